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

QString getSetting(const QString &application, const QString &section, const QString &key, const QString &defaultValue)
{
    if (!isSafeFileName(application))
        return defaultValue;
    return readProfileString(userSettingsFile(application), section, key, defaultValue, 32767);
}

bool saveSetting(const QString &application, const QString &section, const QString &key, const QString &value)
{
    if (!isSafeFileName(application))
        return false;
    const QString file = userSettingsFile(application);
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    return writeProfileString(file, section, key, value);
}

} // namespace plat
