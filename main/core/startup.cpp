#include "main/core/startup.h"
#include "main/core/appstate.h"
#include "main/core/recordwindow.h"
#include "main/core/skinwindow.h"

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "common/ui/windowhelpers.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/units.h"
#include "platform/usersettings.h"

#include <QDir>
#include <QFileInfo>

namespace keys = common::keys;

namespace core {

int ScanSkins()
{
    AppState &a = app();
    a.skinFolderNames.clear();
    int found = 0;
    const QStringList entries = QDir(a.skinsPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &e : entries) {
        if (a.skinFolderNames.size() >= 101)
            throw plat::RuntimeError(plat::ErrSubscript);
        a.skinFolderNames.append(e);
        if (e == a.skinName)
            found = int(a.skinFolderNames.size()) - 1;
    }
    return found;
}

Prepared prepareStart(const QString &folder, const QString &exeName, bool plain)
{
    AppState &a = app();
    a = AppState();
    a.plain = plain;
    resetProgramEnded();
    a.appFolder = folder;
    a.exeName = exeName;

    // Never in the install folder.
    if (QFileInfo(folder + QLatin1String("/Help.chm")).isFile())
        return Prepared::InstallFolder;

    // The settings file and its first-run set.
    a.iniPath = folder + QLatin1String("/resource/Morvane.INI");
    if (common::reportLinkedSettingsFile({a.iniPath}))
        return Prepared::LinkedSettings;
    common::ensureFirstRunDefaults(a.iniPath, plain ? common::plainFirstRunDefaults() : common::firstRunDefaults());
    const QStringList unreadable = common::unreadableSettings(a.iniPath);
    if (!unreadable.isEmpty())
        plat::msgBox(common::unreadableSettingsMessage(unreadable), plat::vbExclamation);
    return Prepared::Ready;
}

void readWindowPlace()
{
    AppState &a = app();
    a.padTop = plat::toLong(setting(keys::FTop));
    a.padLeft = plat::toLong(setting(keys::FLeft));
}

void registerAndReadFindOptions()
{
    AppState &a = app();
    common::writeSetting(a.iniPath, keys::APP, a.appFolder + QLatin1Char('/') + a.exeName);
    a.findComboFilled = false;
    a.matchScanActive = 0;
    a.matchLines = 0;
    a.matchAnswer = QStringLiteral("no");
    a.findMatchCase = plat::toByte(setting(keys::CHB1));
    a.findOneClick = plat::toByte(setting(keys::CHB2));
}

StartResult startMain(const QString &folder, const QString &exeName)
{
    // 2 to 4. Not in the install folder; the settings file, first-run set.
    if (const Prepared p = prepareStart(folder, exeName, false); p != Prepared::Ready)
        return {refusedStartExitCode(p), false, nullptr};
    AppState &a = app();

    try {
        // 5. Window place (twips) and wanted size (pixels).
        readWindowPlace();
        a.padWidth = plat::toInt(setting(keys::FWidth));
        a.padHeight = plat::toInt(setting(keys::FHeight));

        // 6. The edge bitmap names.
        SetEdgeNames();

        // 7 to 10. The skin: the folder named exactly by Skinn, else the
        // first one listed.
        a.skinName = setting(keys::Skinn);
        a.productFolder =
            plat::getSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"));
        a.skinsPath = a.productFolder + QLatin1String("/Skins/");
        a.sharedIniPath = a.productFolder + QLatin1String("/Morvane.INI");
        const int i = ScanSkins();
        a.skinName =
            QFileInfo(a.skinsPath + a.skinFolderNames.value(i)).isDir() && !a.skinFolderNames.value(i).isEmpty()
                ? a.skinFolderNames.value(i)
                : a.skinFolderNames.value(0);

        // 11. The skin builds and loads the record window; a skin that
        // fails ends the program.
        RecordWindow *pad = ApplySkin();
        if (!pad)
            return {0, false, nullptr};

        // 12 to 14. APP, find state and options.
        registerAndReadFindOptions();

        // 15. Show the window at its place.
        pad->move(plat::twipsToPixels(a.padLeft), plat::twipsToPixels(a.padTop));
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
