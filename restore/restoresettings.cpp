#include "restore/restoresettings.h"
#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "common/settingskeys.h"
#include "platform/atomicfile.h"
#include "platform/profile.h"
#include "platform/safepath.h"

#include <cerrno>
#include <QFileInfo>

namespace restore {

QString settingsFile(const QString &folder)
{
    return folder + QLatin1String("/Morvane.INI");
}

QString readAppName(const QString &folder)
{
    const QString ini = settingsFile(folder);
    if (!QFileInfo::exists(ini))
        return QString();
    return common::readSetting(ini, common::keys::APP);
}

bool refuseLinkedSettings(const QString &folder)
{
    return common::reportLinkedSettingsFile(
        {settingsFile(folder), folder + QLatin1String("/1.INI"), folder + QLatin1String("/2.INI")});
}

bool restoreSettings(const QString &folder, int mode, const QString &appName, int *error)
{
    const QString ini = settingsFile(folder);
    if (mode == RestoreBeforeLast || mode == RestoreLast) {
        const QString point = folder + (mode == RestoreLast ? QLatin1String("/2.INI") : QLatin1String("/1.INI"));
        if (!QFileInfo(point).isFile())
            return true;
        const std::optional<QByteArray> bytes = plat::readFileNoLink(point);
        if (!bytes) {
            if (error)
                *error = EIO;
            return false;
        }
        // The save point replaces the settings file in one step: no moment
        // without a settings file, no half-copied one.
        return plat::writeFileNoLink(ini, *bytes, error);
    }
    if (mode != RestoreFactory)
        return true;
    if (appName.isEmpty()) {
        if ((QFileInfo(ini).isSymLink() || QFileInfo::exists(ini)) && !plat::removeFile(ini, folder)) {
            if (error)
                *error = EACCES;
            return false;
        }
        return true;
    }
    const QString section = common::keys::Section;
    // The factory set of the database's own edition: the plain edition keeps
    // its window size in twips and has no skin, so the skinnable set would
    // leave it a window of a few pixels.
    const bool plainEdition = common::isPlainEdition(ini);
    plat::ProfileDocument doc;
    const common::KeyValues defaults = plainEdition ? common::plainFirstRunDefaults() : common::firstRunDefaults();
    for (const auto &kv : defaults)
        doc.setValue(section, kv.first, kv.second);
    // "?" means the key was missing: the main program writes its own APP at
    // its next start.
    if (appName != QLatin1String("?"))
        doc.setValue(section, common::keys::APP, common::iniValueOnOneLine(appName));
    return plat::writeFileNoLink(ini, doc.serialize(), error);
}

} // namespace restore
