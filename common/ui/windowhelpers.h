#pragma once
// Small window helpers shared by the programs.

class QRegion;
class QWidget;

namespace common::ui {

// Gives a window its shape and hands it to the window system at once: a
// shape otherwise waits in the connection until something else is sent, so
// the screen can show the old shape for as long as nothing else happens.
void SetWindowShape(QWidget *window, const QRegion &shape);

// Keeps the window above the others, without moving or sizing it; a shaped
// window keeps its shape.
void MakeTopmost(QWidget *window);

// Switches the window's caption bar (its frame) off when it has one, on when
// it has none.
void ToggleCaption(QWidget *window);

// Refuses any sizing of the window that the program did not ask for, with the
// system's explanation of how to change the size. Returns true when the guard
// was installed. The program changes the size itself through
// setGuardedSize().
bool StopSizing(QWidget *window);
void setGuardedSize(QWidget *window, int width, int height);

// Places a control in its parent by left, top, width and height in twips,
// each turned into pixels on its own.
void placeInTwips(QWidget *control, double left, double top, double width, double height);

} // namespace common::ui
