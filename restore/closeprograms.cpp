#include "restore/closeprograms.h"
#include "common/processcheck.h"

#include <QFileInfo>

namespace restore {

QString databaseProgramName(const QString &appName)
{
    if (appName.isEmpty() || appName == QLatin1String("?"))
        return QString();
    return QFileInfo(appName).fileName();
}

void closeRunningPrograms(const QString &appName, int timeoutMs)
{
    if (appName.isEmpty())
        return;
    const QString designer = QStringLiteral("Vuduzor");
    if (IsProcessRunning(designer))
        CloseProcessByName(designer, timeoutMs);
    const QString program = databaseProgramName(appName);
    if (!program.isEmpty() && IsProcessRunning(program))
        CloseProcessByName(program, timeoutMs);
}

} // namespace restore
