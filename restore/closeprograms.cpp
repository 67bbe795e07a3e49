/*
 * Takes only the file name from APP and rebuilds its path beside the database, then closes first
 * the designer and next that program.
 */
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

QString ownProgram(const QString &appName, const QString &resourceFolder)
{
    const QString program = databaseProgramName(appName);
    if (program.isEmpty())
        return QString();
    // With resourceFolder /db/Res and APP /old/My, the parent of /db/Res is /db and the result
    // /db/My.
    return QFileInfo(QDir(resourceFolder).absolutePath()).absolutePath() + QLatin1Char('/') + program;
}

void closeRunningPrograms(const QString &appName, const QString &resourceFolder, int timeoutMs)
{
    // Empty ends here, while "?" still closes the designer.
    if (appName.isEmpty())
        return;
    const QDir resource(resourceFolder);
    common::CloseProgramAt(resource.filePath(QStringLiteral("Vuduzor")), timeoutMs);
    if (const QString program = ownProgram(appName, resourceFolder); !program.isEmpty())
        common::CloseProgramAt(program, timeoutMs);
}

} // namespace restore
