#pragma once
// Closing the programs that would write a database's settings back: the
// database's layout designer and the database's own program.

#include <QString>

namespace restore {

// The executable name of the database's program from APP (its path):
// the file name. Empty when APP names none.
QString databaseProgramName(const QString &appName);

// The database's own program: the program APP names, in the folder above
// resourceFolder. A copied database's APP still names the original's
// program until its own has run once; the copy's is the one meant. Empty
// when APP names none.
QString ownProgram(const QString &appName, const QString &resourceFolder);

// Closes the programs of the database whose resource folder is
// resourceFolder: the designer Vuduzor of that folder and the database's
// program in the folder above it (SIGTERM, then SIGKILL after timeoutMs).
// Programs of other databases, however alike their names, keep running.
void closeRunningPrograms(const QString &appName, const QString &resourceFolder, int timeoutMs = 5000);

} // namespace restore
