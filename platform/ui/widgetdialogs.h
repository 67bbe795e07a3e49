#pragma once
// The production dialog provider: real Qt dialogs with the system's icons,
// buttons, texts and titles. Each opens centred over the window it belongs
// to, moved in where its frame would stand out of the screen's free area.

class QWidget;

namespace plat::ui {

// The window a message box or dialog belongs to: the one asked for (its
// top-level window), else the active window, else the program's visible
// topmost window, else any window it shows. A box of a topmost owner is
// topmost too. When a dialog closes, its owner is in front and active again.
QWidget *messageOwner(QWidget *requested);

// Installs the widget provider for the life of the process.
void installWidgetDialogs();

} // namespace plat::ui
