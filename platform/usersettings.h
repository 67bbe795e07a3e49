#pragma once
// Per-user values by application, section and key, kept in
// $XDG_CONFIG_HOME/Tabulon/<application>.ini (default ~/.config).

#include <QString>

namespace plat {

QString userSettingsFile(const QString &application);
QString getSetting(const QString &application, const QString &section, const QString &key,
                   const QString &defaultValue = QString());
bool saveSetting(const QString &application, const QString &section, const QString &key, const QString &value);

} // namespace plat
