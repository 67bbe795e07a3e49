#pragma once
// Skinpick, the skin chooser: lists the skin folders of the install folder,
// shows the chosen skin on its own window, deletes a skin (at least three stay)
// and keeps the choice as Skinn of the install folder's Morvane.INI. A skin
// that will not load, a protected skin and a deletion that fails are handed to
// the repair program Skinmend, and the chooser ends.

#include "common/programend.h"
#include "common/skin/skin.h"

#include <array>
#include <cstdint>
#include <QString>
#include <QStringList>

namespace skinpick {

class ChooserWindow;

// The chooser's module-level state.
struct PickerState {
    QString programFolder; // the folder the chooser runs from, no trailing "/"
    QString SharedIniPath; // programFolder + "/Morvane.INI"
    QString SkinName;      // Skinn at first, then the skin chosen in the list
    QString SkinsPath;     // programFolder + "/Skins/"
    std::array<QString, skin::EdgeCount> EdgeNames;
    skin::Prefs SkinPrefs;        // of SkinName, read before the skin loads
    ChooserWindow *pad = nullptr; // the window, once made
};
PickerState &state();

// The programs that use the skins and block a deletion while they run.
QStringList blockingPrograms();

// Starts the chooser from programFolder: reads Skinn, builds the window with
// that skin and shows it. Returns the window (owned by the caller), or
// nullptr when the skin could not be loaded and was handed to the repair
// program.
ChooserWindow *startPicker(const QString &programFolder);

// The names of the folders in the skins folder, in the listing's order.
// Names that could reach outside the folder, and names the settings file
// could not give back as they are (too long), are left out.
QStringList skinFolderNames(const QString &skinsPath);

// The skin name as the skins folder spells it: the exact name when there is
// such a folder, else the first folder whose name differs only in case, else
// the name unchanged.
QString resolveSkinName(const QString &skinsPath, const QString &name);

void SetEdgeNames();
// Loads SkinName into the window. On failure it shows why and hands the skin
// to the repair program; then it returns false and the program has ended.
bool ApplyPickerSkin();

// Hand-overs to Skinmend. Each ends the program; Skinn is not written.
void HandOverToRepair();
void HandOverProtectedSkin(const QString &skinToDelete);

// How the program ends at once (common/programend). By default the process
// exits; tests put in a recorder. programEnded() tells whether an end was
// asked for since the last start.
using common::programEnded;
using common::setProgramEnd;

} // namespace skinpick
