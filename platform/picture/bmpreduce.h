#pragma once
// A large bitmap file of 24-bit rows or of runs, or a PNG file of 8-bit
// colours, reduced while its rows are read: a band of rows at a time is read
// and averaged into the smaller picture, so that only the band and the result
// are held, never the picture at its own size.

#include <functional>
#include <optional>
#include <QColor>
#include <QImage>
#include <QIODevice>
#include <QSize>

namespace plat::pic {

// The size a picture of its own size (pixels) is reduced to.
using ReduceFit = std::function<QSize(const QSize &ownPixels)>;

struct BitmapReduction {
    QSize own;             // the picture's own size
    QSize size;            // the size it is reduced to
    qint64 heldPixels = 0; // what reading holds at once, in 32-bit pixels: a band of rows and the result
};

// How the bitmap file in source (read from its start) is reduced for fit.
// Nothing when the file is not a 24-bit bitmap of plain rows or a run-length
// bitmap that the extended picture object takes, or fit does not make both
// sides smaller. A run-length file is read whole (it is small for what it
// declares) and only one row of its picture is held.
std::optional<BitmapReduction> bitmapReduction(QIODevice &source, const ReduceFit &fit);

// The picture of that file reduced for fit (Format_RGB32): each pixel the
// average of the area of the picture it covers, the rows after the end of a
// file cut short black, as the picture at its own size shows them. A null
// image when bitmapReduction gives nothing or a row cannot be read.
QImage reducedBitmap(QIODevice &source, const ReduceFit &fit, QSize *own = nullptr);

// The same for a PNG file of 8-bit colours (with alpha or without), rows not
// interlaced, as its header chunk (the first 33 bytes) tells it: nothing for
// any other PNG file. Nothing more is read before the rows.
std::optional<BitmapReduction> pngReduction(QIODevice &source, const ReduceFit &fit);

// That PNG file reduced for fit, drawn over back (Format_RGB32), as the
// picture at its own size drawn over back and reduced shows it, in one pass
// over the file (its chunks walked as its rows are read; bytes after its end
// chunk left unread). A null image when pngReduction gives nothing, when the
// file turns out to hold a transparent colour, and when it is damaged or cut
// short; damaged (when given) is set when that was found only after every
// row was read, in the chunks after them, where the reader of the whole
// picture finds it too.
QImage reducedPng(QIODevice &source, const ReduceFit &fit, const QColor &back, QSize *own = nullptr,
                  bool *damaged = nullptr);

} // namespace plat::pic
