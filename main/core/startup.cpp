#include "main/core/startup.h"
#include "main/core/appstate.h"
#include "main/core/recordwindow.h"
#include "main/core/skinwindow.h"

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "common/ui/windowhelpers.h"
#include "platform/atomicfile.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/units.h"
#include "platform/usersettings.h"

#include <QDir>
#include <QFileInfo>

namespace keys = common::keys;

namespace core {

int ScanSkins(const QString &skinsFolder, const QString &skinName, QStringList &folderNames)
{
    folderNames.clear();
    int found = 0;
    const QStringList entries = QDir(skinsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &e : entries) {
        if (folderNames.size() >= 101)
            throw plat::RuntimeError(plat::ErrSubscript);
        folderNames.append(e);
        if (e == skinName)
            found = int(folderNames.size()) - 1;
    }
    return found;
}

Prepared prepareStart(const QString &folder, const QString &exeName, bool plain)
{
    AppState &a = state();
    a = AppState();
    a.plain = plain;
    resetProgramEnded();
    a.paths = rec::RecordPaths(folder);
    a.exeName = exeName;

    // Never in the install folder.
    if (QFileInfo(folder + QLatin1String("/Help.chm")).isFile())
        return Prepared::InstallFolder;

    // The settings file and its first-run set.
    const QString ini = a.settingsFile();
    if (common::reportLinkedSettingsFile({ini}))
        return Prepared::LinkedSettings;
    if (common::reportUndecodableSettingsFile({ini}))
        return Prepared::UndecodableSettings;
    // A first-run set that could not be written (a full disk) is told with
    // its file and cause: nothing could be read from the file afterwards.
    int error = 0;
    common::ensureFirstRunDefaults(ini, plain ? common::plainFirstRunDefaults() : common::firstRunDefaults(), &error);
    if (error != 0) {
        plat::tellFailedWrite(plat::writeErrorMessage(ini, error), plat::vbCritical);
        return Prepared::SettingsNotWritten;
    }
    const QStringList unreadable = common::unreadableSettings(ini);
    if (!unreadable.isEmpty())
        plat::msgBox(common::unreadableSettingsMessage(unreadable), plat::vbExclamation);
    return Prepared::Ready;
}

WindowPlace readWindowPlace()
{
    WindowPlace place;
    place.top = plat::toLong(setting(keys::FTop));
    place.left = plat::toLong(setting(keys::FLeft));
    return place;
}

FindOptions registerAndReadFindOptions()
{
    const AppState &a = state();
    common::writeSetting(a.settingsFile(), keys::APP, a.paths.databaseFolder() + QLatin1Char('/') + a.exeName);
    FindOptions options;
    options.matchCase = plat::toByte(setting(keys::CHB1));
    options.oneClick = plat::toByte(setting(keys::CHB2));
    return options;
}

StartResult startMain(const QString &folder, const QString &exeName)
{
    // 2 to 4. Not in the install folder; the settings file, first-run set.
    if (const Prepared p = prepareStart(folder, exeName, false); p != Prepared::Ready)
        return {refusedStartExitCode(p), false, nullptr};
    AppState &a = state();

    try {
        // 5. Window place (twips) and wanted size (pixels).
        WindowPlace place = readWindowPlace();
        place.width = plat::toInt(setting(keys::FWidth));
        place.height = plat::toInt(setting(keys::FHeight));

        // 7 to 10. The skin: the folder named exactly by Skinn, else the
        // first one listed.
        const QString wanted = setting(keys::Skinn);
        a.productFolder =
            plat::getSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"));
        QStringList skins;
        const int i = ScanSkins(a.skinsFolder(), wanted, skins);
        const QString skinName = QFileInfo(a.skinsFolder() + skins.value(i)).isDir() && !skins.value(i).isEmpty()
                                     ? skins.value(i)
                                     : skins.value(0);

        // 6, 11. The skin with its edge bitmap names builds and loads the
        // record window; a skin that fails ends the program.
        RecordWindow *pad = ApplySkin(skinName, place);
        if (!pad)
            return {0, false, nullptr};

        // 12 to 14. APP and the find options.
        pad->FindOpts = registerAndReadFindOptions();

        // 15. Show the window at its place.
        pad->move(plat::twipsToPixels(pad->Place.left), plat::twipsToPixels(pad->Place.top));
        pad->show();
        // The first activation does not wait for the window manager: without
        // one, no window is ever activated.
        pad->activate();
        if (programEnded()) { // the skin failed at the first activation
            delete pad;
            return {0, false, nullptr};
        }
        return {0, true, pad};
    } catch (const plat::RuntimeError &e) {
        plat::msgBox(e.unexpectedMessage(), plat::vbCritical);
        return {1, false, nullptr};
    }
}

} // namespace core
