#pragma once
// Moving a borderless window with the mouse.

#include <Qt>

class QWidget;

namespace common::ui {

// Starts the move of the window with the mouse from a button press on its
// background, with any button; the window follows the pointer only while
// that button is held, and the move ends with its release.
void DragWindow(QWidget *window, Qt::MouseButton button);

} // namespace common::ui
