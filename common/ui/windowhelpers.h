#pragma once
// Small window helpers shared by the programs.

class QWidget;

// Keeps the window above the others, without moving or sizing it.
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
