#pragma once
// Rounded corners for a borderless window: the window keeps only a rectangle
// of its own size whose corners are arcs of a 40 x 40 pixel ellipse.

class QWidget;

namespace common::ui {

void RoundCorners(QWidget *window);

} // namespace common::ui
