#include "skintools/pick/skinpick.h"
#include "skintools/pick/chooserwindow.h"

#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "common/settingskeys.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "platform/safepath.h"

#include <QDir>

namespace keys = common::keys;

namespace skinpick {

namespace {

// Writes what the repair program is to repair, starts it beside the chooser
// and ends the chooser. The repair program learns the skin only from the
// settings file: when the file cannot take it, the failure is told and the
// repair program is not started (it would find nothing to repair).
void handOverAndEnd(const common::KeyValues &handOver)
{
    PickerState &s = state();
    if (s.pad)
        s.pad->handedOver = true;
    if (!common::writeSettingsOrTell(s.SharedIniPath, handOver)) {
        common::endProgram(1);
        return;
    }
    const QString mend = s.programFolder + QLatin1String("/Skinmend");
    if (!plat::startProgram(mend))
        plat::msgBox(QStringLiteral("The skin repair tool could not be started: ") + mend, plat::vbCritical, QString());
    common::endProgram();
}

} // namespace

PickerState &state()
{
    static PickerState s;
    return s;
}

QStringList blockingPrograms()
{
    return {QStringLiteral("Vuduzor"), QStringLiteral("ZAV")};
}

QStringList skinFolderNames(const QString &skinsPath)
{
    QStringList names;
    const QStringList entries = QDir(skinsPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // A skin is chosen by storing its name as Skinn (and handed to the
    // repair program as errSkinn): a name the settings file cannot give back
    // as it is would name another skin, so it is not offered.
    for (const QString &e : entries)
        if (plat::isSafeFileName(e) && common::iniHolds(keys::Section, keys::Skinn, e) &&
            common::iniHolds(keys::Section, keys::errSkinn, e))
            names.append(e);
    return names;
}

QString resolveSkinName(const QString &skinsPath, const QString &name)
{
    const QStringList names = skinFolderNames(skinsPath);
    if (names.contains(name))
        return name;
    for (const QString &n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return name;
}

void SetEdgeNames()
{
    state().EdgeNames = skin::edgeFileNames();
}

bool ApplyPickerSkin()
{
    PickerState &s = state();
    try {
        skin::loadPrefs(s.SkinPrefs, s.SkinsPath, s.SkinName);
        if (!s.pad) {
            // The window's first use loads it.
            s.pad = new ChooserWindow();
            s.pad->load();
            if (common::programEnded())
                return false; // the load handler handed the skin over
        }
        s.pad->LoadSkin();
        s.pad->SetPadSize();
        return true;
    } catch (const plat::RuntimeError &e) {
        plat::msgBox(QStringLiteral("Unable to load skin. \r\nReason: ") + e.description() +
                         QStringLiteral("\r\n\r\nWhen close this message will appear a repair tool,\r\n"
                                        "by it can decide the problem."),
                     plat::vbCritical, QString());
        HandOverToRepair();
        return false;
    }
}

void HandOverToRepair()
{
    handOverAndEnd({{keys::errSkinn, state().SkinName}, {keys::Kmsg, QStringLiteral("d")}});
}

void HandOverProtectedSkin(const QString &skinToDelete)
{
    handOverAndEnd({{keys::Kmsg, QStringLiteral("c")}, {keys::errSkinn, skinToDelete}});
}

ChooserWindow *startPicker(const QString &programFolder)
{
    PickerState &s = state();
    s = PickerState();
    common::resetProgramEnded();
    s.programFolder = programFolder;
    s.SharedIniPath = programFolder + QLatin1String("/Morvane.INI");
    s.SkinsPath = programFolder + QLatin1String("/Skins/");
    // A name that differs from its folder only in case is that folder, spelt
    // as the folder is, so that the list shows it and a deletion names it.
    s.SkinName = resolveSkinName(s.SkinsPath, common::readSetting(s.SharedIniPath, keys::Skinn));
    SetEdgeNames();
    if (!ApplyPickerSkin()) {
        ChooserWindow *pad = s.pad;
        s.pad = nullptr;
        delete pad;
        return nullptr;
    }
    s.pad->show();
    return s.pad;
}

} // namespace skinpick
