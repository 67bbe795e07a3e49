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

// True when the window carries that mark (tests; false off X11).
bool keptOffTaskbar(const QWidget *window);

} // namespace pictavo
