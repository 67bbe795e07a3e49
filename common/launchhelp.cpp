#include "common/launchhelp.h"

#include "platform/process.h"
#include "platform/usersettings.h"

#include <QString>

bool LaunchHelp()
{
    const QString install =
        plat::getSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"));
    // Without a recorded install folder the path would name a program at the
    // root of the file system: nothing is started then.
    if (install.isEmpty())
        return false;
    return plat::startProgram(install + QLatin1String("/Helpview"));
}
