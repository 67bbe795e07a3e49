#include "main/core/startup.h"
#include "main/core/appstate.h"
#include "main/core/defaults.h"
#include "main/core/recordwindow.h"
#include "main/core/skinwindow.h"

#include "common/inifunctions.h"
#include "common/ui/windowhelpers.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/units.h"
#include "platform/usersettings.h"

#include <QDir>
#include <QFileInfo>

namespace core {

namespace {

QString setting(const QString &key)
{
    return ReadIni(app().iniPath, QStringLiteral("Settings"), key, QStringLiteral("?"));
}

} // namespace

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

StartResult startMain(const QString &folder, const QString &exeName)
{
    AppState &a = app();
    a = AppState();
    resetProgramEnded();
    a.appFolder = folder;
    a.exeName = exeName;

    // 2. Never in the install folder.
    if (QFileInfo(folder + QLatin1String("/Help.chm")).isFile())
        return {};

    // 3, 4. The settings file and its first-run set.
    a.iniPath = folder + QLatin1String("/resource/Morvane.INI");
    ensureFirstRunDefaults(a.iniPath);

    try {
        // 5. Window place (twips) and wanted size (pixels).
        a.padTop = plat::toLong(setting(QStringLiteral("FTop")));
        a.padLeft = plat::toLong(setting(QStringLiteral("FLeft")));
        a.padWidth = plat::toInt(setting(QStringLiteral("FWidth")));
        a.padHeight = plat::toInt(setting(QStringLiteral("FHeight")));

        // 6. The edge bitmap names.
        SetEdgeNames();

        // 7 to 10. The skin: the folder named exactly by Skinn, else the
        // first one listed.
        a.skinName = setting(QStringLiteral("Skinn"));
        a.productFolder = plat::getSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"));
        a.skinsPath = a.productFolder + QLatin1String("/Skins/");
        a.sharedIniPath = a.productFolder + QLatin1String("/Morvane.INI");
        const int i = ScanSkins();
        a.skinName = QFileInfo(a.skinsPath + a.skinFolderNames.value(i)).isDir() && !a.skinFolderNames.value(i).isEmpty()
                         ? a.skinFolderNames.value(i)
                         : a.skinFolderNames.value(0);

        // 11. The skin builds and loads the record window; a skin that
        // fails ends the program.
        RecordWindow *pad = ApplySkin();
        if (!pad)
            return {0, false, nullptr};

        // 12. Where the other programs find this program again.
        WriteIni(a.iniPath, QStringLiteral("Settings"), QStringLiteral("APP"), folder + QLatin1Char('/') + exeName);

        // 13, 14. Find state and options.
        a.findComboFilled = false;
        a.matchScanActive = 0;
        a.matchLines = 0;
        a.matchAnswer = QStringLiteral("no");
        a.findMatchCase = plat::toByte(setting(QStringLiteral("CHB1")));
        a.findOneClick = plat::toByte(setting(QStringLiteral("CHB2")));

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
