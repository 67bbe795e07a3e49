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

// Which reader makes a file's thumbnail, decided once from its header:
// the whole picture, or one that reduces while it reads (a JPEG decoded at
// the fitted size, a bitmap of 24-bit rows or of runs, or a PNG of 8-bit
// colours, reduced a band of rows at a time).
enum class ThumbReader { Whole, ScaledJpeg, ReducedBitmap, ReducedPng };

struct ThumbPlan {
    ThumbReader reader = ThumbReader::Whole;
    qint64 pixels = 0;      // what that reader holds at once, in pixels: its charge
    qint64 wholePixels = 0; // the picture at its own size: the charge of the whole reader
};

// The plan for path read by loader and reduced by fit, from the file's
// headers alone (the file is opened once for it). The sizes come from the
// header; 0 when it does not tell them (the loaders then refuse the file).
// The whole picture's reader is charged the picture as its reader decodes it
// (a PNG of 16 bits a channel twice its pixels) and the bytes of the file
// its loader holds (plat::pic::loaderHeldBytes), four to a pixel. A PNG found
// damaged as it is read is handed to the whole picture's reader, or refused
// where that reader refuses it too.
ThumbPlan planThumb(const plat::pic::NativePath &path, ThumbLoader loader, const ThumbFit &fit);

// Nothing when the loader fails (a damaged or unreadable file); for the
// multi-format loader a failure gives an empty picture instead. The picture
// is opaque: the drawing loader flattens it on `back`, the others are
// composited over it. With `fit` it is reduced to the fitted size by the
// reader the plan chose. A reducing reader that finds the file damaged part
// way hands it to the whole picture's reader; beforeWhole is called first
// (it waits for the whole picture's charge; false: nothing is read).
std::optional<ThumbPicture> loadThumbPicture(const plat::pic::NativePath &path, ThumbLoader loader, const QColor &back,
                                             const ThumbFit &fit, const ThumbPlan &plan,
                                             const std::function<bool()> &beforeWhole = {});

// The same with the plan made here.
std::optional<ThumbPicture> loadThumbPicture(const plat::pic::NativePath &path, ThumbLoader loader, const QColor &back,
                                             const ThumbFit &fit = {});

// The pixels the planned reader of a file's thumbnail holds at once
// (planThumb's pixels for the loader its name chooses).
qint64 decodingPixels(const plat::pic::NativePath &path, const ThumbFit &fit);

} // namespace pictavo
