#pragma once
// The back colour of a graphical button (an object button or a colour
// swatch), kept as the system's colour value.

#include <cstdint>

class QPushButton;

namespace arrange {

std::int32_t buttonBack(const QPushButton *b);
void setButtonBack(QPushButton *b, std::int32_t value);

} // namespace arrange
