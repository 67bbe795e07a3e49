#pragma once
// Windows a program shows beside its main window (a tool window, the find
// window, kept off the taskbar by plat::ui::keepOffTaskbar): a way back from a
// minimise that the window manager keeps even when the program asks for the
// window again.

class QWidget;

namespace common::ui {

// Shows the window as a normal window, also when it was minimised, by the
// program or by the window manager (with its owner, or on its own). A window
// the window manager still keeps minimised is withdrawn and shown afresh: a
// window manager may refuse to bring it back while a box of it is open.
void ShowRestored(QWidget *window);

} // namespace common::ui
