#pragma once
// Process lookups for tests: only the processes this test started itself
// count, so that nothing else running on the machine changes a result and no
// test closes a program it did not start.

#include <QList>
#include <QString>
#include <sys/types.h>

namespace testing {

// The processes of that executable name (without regard to case) whose
// parent is this test process.
QList<pid_t> ownChildProcesses(const QString &exeName);

// True while a process runs the script at that path (a stand-in program in
// the test's own temporary folder: the path is the test's alone). A program
// started without waiting has been executed once the start returns; when
// this turns false, every such start has run to its end. A check that a
// stand-in was NOT started waits for this before it reads what the
// stand-in writes.
bool scriptRuns(const QString &scriptPath);

} // namespace testing
