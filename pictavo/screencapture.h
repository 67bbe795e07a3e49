#pragma once
// The desktop capture: a copy of what the screen shows now, handed to the
// owner window before the program is minimised.

class QWidget;

namespace pictavo {

// Copies the screen into the window's picture (its background).
void captureScreenInto(QWidget *window);

} // namespace pictavo
