#pragma once
// Finding and closing running programs by their executable name.

#include <functional>
#include <QList>
#include <QString>
#include <sys/types.h>

namespace common {

// True when a program of that executable name runs (name compared without
// regard to case, exactly: no wildcards).
bool IsProcessRunning(const QString &exeName);

// Asks every running program started from the executable file at path to
// close (SIGTERM) and ends it when it has not ended after timeoutMs; programs
// of the same name started from other files are left alone.
void CloseProgramAt(const QString &executablePath, int timeoutMs = 5000);

// The lookup the functions above use: the processes of an executable name.
// By default every process of the machine; tests put in one that sees only
// the processes they started themselves. An empty function restores the
// default.
using ProcessFinder = std::function<QList<pid_t>(const QString &exeName)>;
void SetProcessFinder(ProcessFinder finder);

} // namespace common
