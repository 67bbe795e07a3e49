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

extern QString IniPath;         // own folder + "/Morvane.INI"
extern QString ProductFolder;   // install folder from the per-user store ("" when missing)
extern std::uint8_t ViewerMode; // 0 main window, 2 viewer, 3 viewer with the GIF window

extern QString CurrentFolder;
extern int ScreenWidthPx;
extern int ScreenHeightPx;
extern std::int32_t SlideInterval;
extern QString AnimatedGifSetting;
extern std::int16_t LinkIndex;
extern int MarkCount; // files marked for deletion

// Own height and width in twips of each file's picture, by file list index.
constexpr int SizeTableEntries = 1001;
extern std::array<std::int32_t, SizeTableEntries> FileHeights;
extern std::array<std::int32_t, SizeTableEntries> FileWidths;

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
