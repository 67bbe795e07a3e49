#include "common/launchhelp.h"

#include "platform/process.h"
#include "platform/usersettings.h"

#include <QString>

namespace common {

QString HelpProgramPath()
{
    return plat::getSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App")) +
           QLatin1String("/Helpview");
}

bool LaunchHelp()
{
    const QString program = HelpProgramPath();
    // Without a recorded install folder the path would name a program at the
    // root of the file system: nothing is started then.
    if (program.size() == QLatin1String("/Helpview").size())
        return false;
    return plat::startProgram(program);
}

} // namespace common
