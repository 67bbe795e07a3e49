#include "platform/usersettings.h"
#include "platform/profile.h"
#include "platform/safepath.h"

#include <QDir>
#include <QFileInfo>

namespace plat {

QString userSettingsFile(const QString &application)
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/Tabulon/") + application + QLatin1String(".ini");
}

namespace {

// The per-user file lies outside every database: a user may keep it
// elsewhere and link it here, so its link is followed (the profile code
// itself never reads or writes through one).
QString followedUserFile(const QString &application)
{
    QString file = userSettingsFile(application);
    for (int depth = 0; depth < 40 && QFileInfo(file).isSymLink(); ++depth)
        file = QFileInfo(file).symLinkTarget();
    return file;
}

} // namespace

QString getSetting(const QString &application, const QString &section, const QString &key, const QString &defaultValue)
{
    if (!isSafeFileName(application))
        return defaultValue;
    return readProfileString(followedUserFile(application), section, key, defaultValue, 32767);
}

bool saveSetting(const QString &application, const QString &section, const QString &key, const QString &value)
{
    if (!isSafeFileName(application))
        return false;
    const QString file = followedUserFile(application);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    return writeProfileString(file, section, key, value);
}

} // namespace plat
