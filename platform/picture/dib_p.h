#pragma once
// Device-independent bitmaps as metafiles carry them: a BITMAPINFO (header,
// masks, colour table) and the pixel bits, which may lie apart.

#include "platform/picture/bytes_p.h"

#include <QImage>

#include <functional>
#include <vector>

namespace plat::pic::detail {

struct DibOptions {
    qint64 maxPixels = 16LL * 1024 * 1024;
    bool paletteIndexes = false; // colour table holds 16-bit palette indexes (DIB_PAL_COLORS)
    bool keepAlpha = false;      // the fourth byte of 32-bit pixels is (premultiplied) alpha
    bool maskAlpha = false;      // a bit-field bitmap's own alpha mask gives (straight) alpha
};

// Size in bytes of the header, masks and colour table that precede the bits
// when they follow one another, or -1 when the header is not understood.
qint64 dibInfoSize(const Bytes &info, bool paletteIndexes);

// Decodes the bitmap. Rows that the bits do not cover stay transparent, as do
// the pixels a run-length bitmap's runs leave out; a header that is not
// understood or a bitmap above the cap gives a null image. complete (when
// given) tells whether the bits reached the bitmap's end: false for bits cut
// short (rows left over, or runs that stop without their end code).
QImage decodeDib(const Bytes &info, const Bytes &bits, const DibOptions &opt, bool *complete = nullptr);

// A run-length bitmap (8 or 4 bits a pixel) as it is stored: 8-bit colour
// indexes, a byte a pixel, with a colour table of 256 entries (those the file
// does not give are black; index 0 and the first black one may trade
// places); the pixels the runs leave out are black, and the memory they take
// is not touched. With a table of 256 colours without black, an entry that no
// run gives is made black for them; only when the runs give every one of 256
// colours do pixels left out give 24-bit colours instead (Format_BGR888, in
// zeroed memory that the runs alone touch). Null for any other header or a
// bitmap above maxPixels; complete as for decodeDib.
QImage decodeRunLength(const Bytes &info, const Bytes &bits, qint64 maxPixels, bool *complete = nullptr);

// A run-length bitmap's rows in colour, as decodeRunLength shows them, in
// the order the file stores them (the bottom row first): row(y, pixels) with
// y counted from the top and width pixels of three bytes, blue first (valid
// for the call only). Rows that no run reaches are left out: they are black.
// Only one row is held, whatever size the header declares. False, with no
// row given, when decodeRunLength would give a null picture; complete as
// for decodeDib.
bool decodeRunLengthRows(const Bytes &info, const Bytes &bits, qint64 maxPixels,
                         const std::function<void(qint64, const unsigned char *)> &row, bool *complete = nullptr);

// A packed DIB: header, colour table and bits one after another.
QImage decodePackedDib(const Bytes &packed, const DibOptions &opt);

// Writing, for bitmap and icon files: the 40-byte BITMAPINFOHEADER at `at`,
// and the rows of `src` (ARGB32 or RGB32, as the caller wants the alpha)
// bottom-up as 24- or 32-bit pixels. With a mask (an icon's AND mask, rows of
// maskRow bytes), 32-bit pixels of alpha 0 set their mask bit.
void writeDibHeader(unsigned char *at, qint64 width, qint64 height, int bits, qint64 imageSize);
void writeDibRows(const QImage &src, int bits, unsigned char *pixels, qint64 rowBytes, unsigned char *mask = nullptr,
                  qint64 maskRow = 0);

} // namespace plat::pic::detail
