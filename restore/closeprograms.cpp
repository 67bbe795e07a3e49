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
    if (common::IsProcessRunning(designer))
        common::CloseProcessByName(designer, timeoutMs);
    const QString program = databaseProgramName(appName);
    if (!program.isEmpty() && common::IsProcessRunning(program))
        common::CloseProcessByName(program, timeoutMs);
}

} // namespace restore
