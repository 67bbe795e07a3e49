#pragma once
// State the picture browser's windows share for the whole run.

#include "common/settingskeys.h"

#include <array>
#include <cstdint>
#include <QColor>
#include <QSize>
#include <QString>

namespace pictavo {

// The section of the settings file every key of the browser lives in.
inline const QString SettingsSection = common::keys::Section;

// Own height and width in twips of each file's picture, by file list index.
constexpr int SizeTableEntries = 1001;

// The browser's state for the whole run.
struct BrowserState {
    QString IniPath;             // own folder + "/Morvane.INI"
    QString ProductFolder;       // install folder from the per-user store ("" when missing)
    std::uint8_t ViewerMode = 0; // 0 main window, 2 viewer, 3 viewer with the GIF window

    QString CurrentFolder;
    int ScreenWidthPx = 0;
    int ScreenHeightPx = 0;
    std::int32_t SlideInterval = 0;
    QString AnimatedGifSetting;
    int LinkIndex = -1;
    int MarkCount = 0; // files marked for deletion

    std::array<std::int32_t, SizeTableEntries> FileHeights{};
    std::array<std::int32_t, SizeTableEntries> FileWidths{};
};
BrowserState &state();

// The browser's read of a key of the settings file at IniPath ("?" when
// the key is missing).
QString setting(const QString &key);
// A key as a 16-bit number or as a colour; the first-run value when the
// stored value is missing or is not one.
int settingNumber(const QString &key);
QColor settingColour(const QString &key);

// The screen in twips (15 a pixel). Tests may fix it; an empty size returns
// to the real screen.
QSize screenTwips();
void setScreenTwipsOverride(const QSize &twips);

// The folder shown when the hand-over names none or no existing folder:
// the user's pictures folder when it exists, else the home folder.
QString fallbackFolder();

} // namespace pictavo
