#pragma once
// Moving a borderless window with the mouse.

class QWidget;

// Starts the move of the window with the mouse from a button press on its
// background; the move ends with the button's release. Uses the window
// system's move when it offers one, else follows the mouse itself.
void DragWindow(QWidget *window);
