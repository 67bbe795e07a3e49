#pragma once
// While a modal window of the program blocks one of its windows (a dialog
// over the grid, a message box over the viewer), the blocked window takes no
// focus of its own: a click on it, or the window manager's choice of it,
// leaves the keys with the window over it. Without this a click on the grid
// outside a dialog made the grid active, and the keys went nowhere.

class QWidget;

namespace pictavo {

void keepFocusWithModalWindows(QWidget *window);

} // namespace pictavo
