#pragma once
// Closing the programs that would write a database's settings back: the
// layout designer and the database's own program.

#include <QString>

namespace restore {

// The executable name of the database's program from APP (its path):
// the file name. Empty when APP names none.
QString databaseProgramName(const QString &appName);

// Closes every running Vuduzor and the database's program (SIGTERM, then
// SIGKILL after timeoutMs).
void closeRunningPrograms(const QString &appName, int timeoutMs = 5000);

} // namespace restore
