#pragma once
// Reading one file's picture, the loader chosen by the last three letters of
// the name: for a thumbnail (reduced to the size its cell shows) and for the
// full-screen viewer (at its own size). Every function here may run off the
// user-interface thread.

#include "platform/picture/picture.h"

#include <functional>
#include <optional>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace pictavo {

enum class ThumbLoader {
    GdiPlus,     // EMF, PNG, TIF
    MultiFormat, // BMP, ICO: a damaged file gives an empty picture
    Platform,    // everything else (JPG, JPEG, GIF, WMF, CUR)
};

ThumbLoader loaderFor(const QString &fileName);

struct ThumbPicture {
    QImage image;   // null: no picture (the cell stays empty)
    QSize ownTwips; // the picture's own size in twips
};

// The size in pixels a picture of its own size (pixels) is kept at; an empty
// function keeps the own size.
using ThumbFit = std::function<QSize(const QSize &ownPixels)>;

// Nothing when the loader fails (a damaged or unreadable file); for the
// multi-format loader a failure gives an empty picture instead. The picture
// is opaque: the drawing loader flattens it on `back`, the others are
// composited over it. With `fit` it is reduced to the fitted size (a JPEG is
// then decoded at that size, a bitmap of 24-bit rows or a PNG of 8-bit colours
// reduced a band of rows at a time, never whole).
std::optional<ThumbPicture> loadThumbPicture(const plat::pic::NativePath &path, ThumbLoader loader, const QColor &back,
                                             const ThumbFit &fit = {});

// The pixels the decoding of a file's thumbnail holds at once, from the size
// its header announces (a JPEG, a bitmap of 24-bit rows or a PNG of 8-bit
// colours reduced while it is read holds fewer: the thumbnail, and for the
// others a band of rows); 0 when
// the header does not tell it (the loaders then refuse the file).
qint64 decodingPixels(const plat::pic::NativePath &path, const ThumbFit &fit);

} // namespace pictavo
