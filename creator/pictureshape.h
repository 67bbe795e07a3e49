#pragma once
// The creator's window takes the shape of its background picture: every
// pixel of the transparent colour is left out of the window.

#include <optional>
#include <QImage>
#include <QRegion>

namespace creator {

// The window's background picture (907 x 312 pixels; its top-left pixel holds
// the transparent colour).
QImage backgroundPicture();

// The union of the runs of pixels that differ from the transparent colour
// (the colour of pixel (0, 0) when none is given). Empty when every pixel is
// transparent.
QRegion regionFromPicture(const QImage &picture, std::optional<QRgb> transparent = std::nullopt);

} // namespace creator
