#include "restore/closeprograms.h"
#include "common/processcheck.h"

#include <QDir>
#include <QFileInfo>

namespace restore {

QString databaseProgramName(const QString &appName)
{
    if (appName.isEmpty() || appName == QLatin1String("?"))
        return QString();
    return QFileInfo(appName).fileName();
}

void closeRunningPrograms(const QString &appName, const QString &resourceFolder, int timeoutMs)
{
    if (appName.isEmpty())
        return;
    const QDir resource(resourceFolder);
    common::CloseProgramAt(resource.filePath(QStringLiteral("Vuduzor")), timeoutMs);
    const QString program = databaseProgramName(appName);
    if (!program.isEmpty())
        common::CloseProgramAt(QFileInfo(resource.absolutePath()).absolutePath() + QLatin1Char('/') + program,
                               timeoutMs);
}

} // namespace restore
