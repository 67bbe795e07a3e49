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

} // namespace testing
