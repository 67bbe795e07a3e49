#pragma once
// Shared pieces of the extended picture object.

#include "platform/picture/bytes_p.h"
#include "platform/picture/extpicture.h"

#include <QIODevice>

#include <functional>

namespace plat::pic {

struct ExtPictureAccess {
    static StdPicture bitmap(QImage image, int bits);
    static StdPicture icon(QImage image, int bits, bool cursor, QPoint hotSpot);
    static StdPicture metafile(const QByteArray &data, int type, QSize pixels);
    static std::shared_ptr<ManagedPictureRecord> &record(const StdPicture &p) { return p->m_record; }
    static bool &hooked(const StdPicture &p) { return p->m_hooked; }
    static bool &transparentColour(const StdPicture &p) { return p->m_transparentColour; }
    static QByteArray &original(const StdPicture &p) { return p->m_original; }
};

namespace detail {

// The alpha test fed piece by piece (rows in the order they are stored).
class AlphaWalk {
public:
    void feed(const void *pixels, qint64 count);
    AlphaKind result() const;
    // Every pixel fed was opaque (the fourth byte 255).
    bool allOpaque() const { return m_marks == Opaque; }

private:
    enum : unsigned { Colour = 1, Opaque = 2, Translucent = 16, Zero = 256 };
    void walk(const unsigned char *pixels, qint64 count);

    unsigned m_marks = 0;
    std::uint32_t m_prev = 0;
    bool m_started = false;
    bool m_done = false; // proven straight
};

// Where a bitmap file's pixels are and how they are laid out, from its first
// bytes (at least header and masks) and the file's size. False when our own
// reader does not take the file. A file of plain rows that ends before its
// last row is taken: rowsInFile tells how many whole rows it holds.
struct BitmapLayout {
    qint64 width = 0, rows = 0, rowBytes = 0, pixelsAt = 0;
    qint64 rowsInFile = 0; // whole rows the file holds (all of them but for a file cut short)
    int bpp = 0;
    std::uint32_t compression = 0;
    bool topDown = false, rle = false;
    bool plainRows = false; // 24-bit, or 32-bit with blue, green, red in the low bytes
};
bool bitmapLayout(QByteArrayView head, qint64 fileSize, BitmapLayout &layout);

// A bitmap of plain rows as every reader of the system shows it. The rows the
// file holds are read by readRow (rowBytes bytes; for 32 bits the first
// width * 4 are enough) in the order the file stores them; the rows after a
// file's end are black. Of 32-bit pixels the alpha test of the rows read
// decides: with alpha the image is premultiplied (alpha says which kind),
// without it opaque. With coloursOnly the fourth byte plays no part: the
// colours as stored, opaque. A null image when a row cannot be read.
struct PlainBitmap {
    QImage image; // Format_ARGB32_Premultiplied with alpha, else Format_RGB32
    AlphaKind alpha = AlphaKind::None;
};
PlainBitmap decodePlainBitmap(const BitmapLayout &layout, const std::function<bool(unsigned char *)> &readRow,
                              bool coloursOnly = false);

// An image of width x height pixels, not yet filled. A large one asks the
// system for large memory pages: the first touch of each small page costs
// more than the pixels written into it.
QImage freshImage(qint64 width, qint64 height, QImage::Format format);

// A readRow for decodePlainBitmap from source, placed at the first row: the
// rows are read in large blocks (a few reads, whatever the row size).
std::function<bool(unsigned char *)> blockRowReader(QIODevice &source, const BitmapLayout &layout);

// The same as a picture object; record.Flags becomes 1 for a bitmap drawn
// with its alpha.
StdPicture decodePlainRows(const BitmapLayout &layout, const std::function<bool(unsigned char *)> &readRow,
                           ManagedPictureRecord &record);

// Bitmap file ("BM") decoded by our own reader. Null when the file is not one
// this reader takes or is damaged; the caller then tries the plain loader.
// record.Flags becomes 1 for a bitmap drawn with its alpha.
StdPicture loadBitmapFile(QByteArrayView bytes, ManagedPictureRecord &record);

// Icon or cursor file; cx, cy and depth are in-out as the sizes and depth used.
StdPicture loadIconFile(QByteArrayView bytes, int &cx, int &cy, int iconSize, int &depth, bool keep,
                        ManagedPictureRecord &record);

// The pixels of the image loadIconFile decodes from the icon or cursor file b
// with the picture browser's options (IconSize -1, no wanted size, depth 0),
// from that image's own header, in 32-bit pixels (a PNG of 16 bits a channel
// counts twice): 0 when it decodes none.
qint64 iconFilePixels(const FileBytes &b);

// A one-image icon file of image (premultiplied or opaque), bits 24 or 32.
// 32-bit colours are written straight (un-premultiplied) with a mask bit
// where alpha is 0; 24-bit images get an all-opaque mask.
QByteArray writeIconFile(const QImage &image, int bits);

// A bottom-up BMP file with a 54-byte header of image, 24 or 32 bits.
QByteArray writeBmpFile(const QImage &image, int bits);

} // namespace detail
} // namespace plat::pic
