#pragma once
// The program has one taskbar entry, the owner window's: every other window
// it shows (the grid, the viewer, dialogs, boxes) is kept out of the taskbar
// and the pager, so that the entry stands for the whole program.

class QWidget;

namespace pictavo {

// Marks the window as one without a taskbar or pager entry of its own. Call
// it before the window is mapped (from its show event): window managers
// forget the mark when a window is hidden.
void keepOffTaskbar(QWidget *window);

// Moves the keys from the program's active window straight to another of its
// windows, as a program holding the focus may. Window managers that leave
// windows without a taskbar entry out of their own focus choices (openbox)
// would otherwise, when the active window goes, give the keys to another
// program rather than to the window under it. Does nothing while no window of
// the program is active.
void handFocusTo(QWidget *window);

// True when the window carries that mark (tests; false off X11).
bool keptOffTaskbar(const QWidget *window);

} // namespace pictavo
