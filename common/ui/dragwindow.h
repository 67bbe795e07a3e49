#pragma once
// Moving a borderless window with the mouse.

#include <Qt>

class QWidget;

namespace common::ui {

// Starts the move of the window with the mouse from a button press on its
// background, with any button; the move ends with that button's release.
// Uses the window system's move for the left button when it offers one, else
// follows the mouse itself.
void DragWindow(QWidget *window, Qt::MouseButton button);
// The same with the button held now.
void DragWindow(QWidget *window);

} // namespace common::ui
