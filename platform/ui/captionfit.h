#pragma once
// Captions shown whole in the room their controls give them. The substitute
// faces are not always as narrow as the classic ones the windows were laid
// out for: a caption wider than its control is drawn in a condensed stretch
// of the same face first and, where that is not enough, in a smaller size,
// down to the smallest size that can still be read. A caption is never
// shortened; one that fits keeps its font untouched, and one that does not
// fit even at the smallest size is cut at the control's edge, as the classic
// controls cut it.

#include <QFont>
#include <QString>

class QApplication;
class QWidget;

namespace plat::ui {

// A control whose property of this name is true sizes itself to its caption
// (an auto-sized label, one placed with adjustSize): it is never fitted.
inline constexpr const char *SizesItself = "captionSizesItself";

// The narrowest stretch tried before the size goes down (per cent).
constexpr int NarrowestStretch = 75;

// The smallest size, in pixels, a caption is made: below it the letters can
// no longer be read. A font that is smaller by design keeps its own size.
constexpr int SmallestCaptionPixels = 8;

// The font in which text (each of its lines) shows whole in width pixels:
// font itself when it fits; else font with the largest stretch down to
// NarrowestStretch that fits; else that stretch with the largest smaller size
// that fits. The size goes no lower than SmallestCaptionPixels (or font's own
// size where that is smaller): when the text does not fit even then, that
// smallest font is given, and the text is cut at the edge.
QFont fitFont(const QFont &font, const QString &text, int width);

// Whether the program gives the control its size (from the settings or the
// window's fixed design) and has given it: only such a control is fitted,
// and only once it has that size. A control that sizes itself to its caption
// is never fitted: one marked SizesItself, a window of its own (a tool tip),
// one Qt lays out (a message box's text and buttons, every dialog's controls),
// one not sized yet. It grows to its caption instead, and a message box
// wraps a long text.
bool sizedByProgram(const QWidget *control);

// The room, in pixels, that a control gives its caption; -1 for a control
// whose caption is not fitted (not sized by the program, no caption, word
// wrap, rich text, a picture). Labels, check boxes, option buttons and push
// buttons.
int captionRoom(const QWidget *control);

// Gives a control the font in which its caption shows whole, starting from
// the font the program gave it (the design font, given back once the caption
// fits again or the control is no longer fitted). A tab bar is fitted as a
// whole: all its tabs in its width.
void fitCaption(QWidget *control);

// Fits every caption of the application now and whenever a control is
// shown, resized, repainted (a new caption) or given a new font.
void installCaptionFitting(QApplication &app);

} // namespace plat::ui
