// Bitmap files read by the extended picture object itself, and the test that
// tells what the fourth byte of 32-bit pixels holds.

#include "platform/picture/bytes_p.h"
#include "platform/picture/dib_p.h"
#include "platform/picture/extpicture_p.h"

#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <sys/mman.h>
#include <vector>

namespace plat::pic {

using detail::Bytes;

namespace detail {

// Takes the pixels in as many calls as the caller likes: the marks, the previous pixel and m_done
// carry over, so feeding row by row gives the same answer as feeding all at once. Once m_done is
// set the answer is Straight and further pixels are ignored.
void AlphaWalk::feed(const void *pixels, qint64 count)
{
    const auto *p = static_cast<const unsigned char *>(pixels);
    if (m_done || count <= 0)
        return;
    if (!m_started) {
        // Flipping the lowest bit makes a value that differs from the first pixel, so walk cannot
        // skip that pixel as a repeat.
        m_prev = qFromLittleEndian<std::uint32_t>(p) ^ 1u; // the first pixel is always examined
        m_started = true;
    }
    // Blocks whose pixels are all opaque, or all of alpha 0 while nothing
    // opaque or translucent has been seen, change the marks as a whole: no
    // pixel of theirs can end the test. Other blocks are walked pixel by pixel.
    constexpr qint64 Block = 256;
    for (qint64 at = 0; at < count && !m_done; at += Block) {
        const qint64 n = std::min(Block, count - at);
        const unsigned char *b = p + at * 4;
        // The AND has a top byte of 0xFF just when each alpha is 255, the OR has a top byte of 0
        // just when each alpha is 0, and the minimum is 0 when some pixel is wholly zero.
        std::uint32_t all = 0xFFFFFFFFu, any = 0, least = 0xFFFFFFFFu;
        for (qint64 i = 0; i < n; ++i) {
            std::uint32_t v;
            std::memcpy(&v, b + i * 4, 4);
            v = qFromLittleEndian(v);
            all &= v;
            any |= v;
            least = std::min(least, v);
        }
        const std::uint32_t last = qFromLittleEndian<std::uint32_t>(b + (n - 1) * 4);
        if ((all >> 24) == 0xFF) {
            if (m_marks & Colour) {
                m_done = true;
                return;
            }
            m_marks |= Opaque;
            // The next block may go to walk, which compares its first pixel with this one.
            m_prev = last;
        } else if ((any >> 24) == 0 && !(m_marks & (Opaque | Translucent))) {
            // One block can set both marks: 0x00000000 beside 0x00102030 gives Zero and Colour.
            if (any != 0)
                m_marks |= Colour;
            if (least == 0)
                m_marks |= Zero;
            m_prev = last;
        } else {
            walk(b, n);
        }
    }
}

// Examines a pixel only where the value changes. The skip also decides results: after an opaque
// pixel, a run of 0x00102030 sets Colour once and passes, but a following 0x00102031 finds Colour
// and Opaque both set and ends the test as Straight.
void AlphaWalk::walk(const unsigned char *p, qint64 count)
{
    std::uint32_t prev = m_prev;
    unsigned marks = m_marks;
    for (qint64 i = 0; i < count; ++i) {
        const std::uint32_t v = qFromLittleEndian<std::uint32_t>(p + i * 4);
        if (v == prev)
            continue;
        const std::uint32_t a = v >> 24, r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        if (v == 0) {
            marks |= Zero;
        } else if (a == 0) {
            if ((marks & Translucent) || (marks & (Colour | Opaque)) == (Colour | Opaque)) {
                m_done = true;
                return;
            }
            marks |= Colour;
        } else if (a == 255) {
            if (marks & Colour) {
                m_done = true;
                return;
            }
            marks |= Opaque;
        } else {
            // A premultiplied colour cannot exceed its alpha: with alpha 0x80 a red of 0x80
            // passes, while 0x90 proves the pixels straight.
            if (a < b || a < g || a < r) {
                m_done = true;
                return;
            }
            marks |= Translucent;
        }
        prev = v;
    }
    // The early returns above skip this write-back, which does no harm because result() looks at
    // m_done before the marks.
    m_prev = prev;
    m_marks = marks;
}

AlphaKind AlphaWalk::result() const
{
    if (m_done)
        return AlphaKind::Straight;
    // Needs exactly these two marks. Pixels that are all zero, all opaque, or opaque with a single
    // run of colour at alpha 0 fall through to None.
    if (m_marks == (Opaque | Zero))
        return AlphaKind::Mask;
    if (m_marks & Translucent)
        return AlphaKind::Premultiplied;
    return AlphaKind::None;
}

} // namespace detail

AlphaKind ClassifyAlpha(const void *pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0)
        return AlphaKind::None;
    detail::AlphaWalk walk;
    // Widened before multiplying, as the product of two ints may not fit an int.
    walk.feed(pixels, qint64(width) * height);
    return walk.result();
}

namespace detail {

namespace {

constexpr std::uint32_t BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3;

// Any pixel of a Format_ARGB32 image that is not opaque.
bool hasTranslucentPixel(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return true;
    }
    return false;
}

// 32-bit pixels whose bytes are blue, green, red and the fourth byte.
bool plainMasks(const Bytes &b, std::uint32_t compression)
{
    if (compression == BiRgb)
        return true;
    // Offset 54 is the 14-byte file header plus 40 bytes: the masks follow a 40-byte header there,
    // and longer headers hold them at the same place.
    return b.u32(54) == 0x00FF0000 && b.u32(58) == 0x0000FF00 && b.u32(62) == 0x000000FF;
}

} // namespace

// Works from the first bytes of a file; fileSize is the length of the whole file, which may be far
// more than head holds. On false the layout may be partly filled and must not be used.
bool bitmapLayout(QByteArrayView head, qint64 fileSize, BitmapLayout &l)
{
    const Bytes b(head);
    if (b.size() < 54 || b.u8(0) != 'B' || b.u8(1) != 'M')
        return false;
    const qint64 headerSize = b.u32(14);
    l.width = b.i32(18);
    const qint64 height = b.i32(22);
    l.bpp = b.u16(28);
    l.compression = b.u32(30);
    const qint64 colorsUsed = b.u32(46);
    if (headerSize < 40 || headerSize > 124 || l.bpp < 1 || l.compression >= 4)
        return false;
    if (l.bpp != 1 && l.bpp != 4 && l.bpp != 8 && l.bpp != 16 && l.bpp != 24 && l.bpp != 32)
        return false;
    if (l.width <= 0 || height == 0 || height == INT_MIN)
        return false;
    l.topDown = height < 0;
    l.rows = l.topDown ? -height : height;
    // Both factors come from 32-bit fields, so their product fits a qint64. The test stands before
    // callers allocate anything from these sizes.
    if (l.width > MaxPictureSide || l.rows > MaxPictureSide || l.width * l.rows > MaxPicturePixels)
        return false;
    l.rle = l.compression == BiRle8 || l.compression == BiRle4;
    if ((l.compression == BiRle8 && l.bpp != 8) || (l.compression == BiRle4 && l.bpp != 4) || (l.rle && l.topDown))
        return false;
    if (l.compression == BiBitfields && l.bpp != 16 && l.bpp != 32)
        return false;
    if (l.bpp > 8 && colorsUsed > 256)
        return false;

    // Where the pixels lie: the file header's offset when it is sound, else
    // right after the header, masks and colour table.
    qint64 headersEnd = 14 + headerSize;
    // Three masks of four bytes follow a 40-byte header; longer headers include them in their own
    // size.
    if (l.compression == BiBitfields && headerSize == 40)
        headersEnd += 12;
    // Example: an 8-bit file with a 40-byte header and colorsUsed 0 has a full table of 256
    // entries, so the pixels start at 14 + 40 + 1024 = 1078.
    qint64 computed = headersEnd;
    if (colorsUsed != 0)
        computed += 4 * colorsUsed;
    else if (l.bpp <= 8)
        computed += 4LL << l.bpp;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, rounded up to 128, so 16
    // bytes.
    l.rowBytes = ((l.width * l.bpp + 31) & ~qint64(31)) / 8;
    const qint64 fileOffset = b.u32(10);
    // The last offset that still leaves one whole row, or one byte of runs, in the file. A header
    // offset beyond it, or one pointing into the headers, is replaced by the computed start.
    const qint64 lastStart = fileSize - (l.rle ? 1 : l.rowBytes);
    l.pixelsAt = fileOffset >= headersEnd && fileOffset <= lastStart ? fileOffset : computed;
    // A start equal to fileSize passes for plain rows: rowsInFile is then 0 and the picture comes
    // out all black.
    if (l.pixelsAt < 0 || l.pixelsAt > fileSize)
        return false;
    if (l.rle && l.pixelsAt >= fileSize)
        return false;
    // A file cut short (an interrupted copy) holds fewer rows than it says;
    // rows of plain pixels are read as far as it goes.
    l.rowsInFile = l.rle ? l.rows : std::min(l.rows, (fileSize - l.pixelsAt) / l.rowBytes);
    l.plainRows = (l.bpp == 32 && (l.compression == BiRgb || plainMasks(b, l.compression))) ||
                  (l.bpp == 24 && l.compression == BiRgb);
    // 32-bit bit fields cut short are read here as whole ones are, their
    // alpha mask included; other layouts cut short go to the platform's
    // reader, as before.
    return l.rle || l.plainRows || l.rowsInFile == l.rows || (l.bpp == 32 && l.compression == BiBitfields);
}

// The pixels are uninitialised, so the caller must write each row. The advice is given here,
// before the first write, because that write is what brings the memory pages in.
QImage freshImage(qint64 width, qint64 height, QImage::Format format)
{
    QImage img(int(width), int(height), format);
    constexpr qint64 LargeFrom = 8LL << 20;
    constexpr std::uintptr_t Page = 2 << 20; // a large page
    if (img.isNull() || img.sizeInBytes() < LargeFrom)
        return img;
    // The whole large pages within the pixels; only advice, whatever comes of it.
    const auto at = reinterpret_cast<std::uintptr_t>(img.bits());
    // The start is rounded up and the end down, so memory next to the image is not touched by the
    // advice. Pixels of 8 MiB starting at 3 MiB give the range from 4 to 10 MiB.
    const std::uintptr_t from = (at + Page - 1) & ~(Page - 1);
    const std::uintptr_t to = (at + std::uintptr_t(img.sizeInBytes())) & ~(Page - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    return img;
}

// Expects a layout with plainRows set. readRow is called once for each row present, in file order,
// and must fill rowBytes bytes; if it returns false the result has a null image. Rows of 32 bits
// are read straight into the image, those of 24 bits through a buffer because of their padding and
// smaller pixels.
PlainBitmap decodePlainBitmap(const BitmapLayout &l, const std::function<bool(unsigned char *)> &readRow,
                              bool coloursOnly)
{
    auto destRow = [&](qint64 fileRow) { return int(l.topDown ? fileRow : l.rows - 1 - fileRow); };
    const qint64 read = std::clamp<qint64>(l.rowsInFile, 0, l.rows);
    // The rows after the file's end: black, opaque whatever the alpha test of
    // the rows read finds (0xFF000000 is the same pixel premultiplied or not).
    auto blackenRest = [&](QImage &img) {
        for (qint64 y = read; y < l.rows; ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(destRow(y)));
            std::fill(line, line + img.width(), qRgb(0, 0, 0));
        }
    };
    PlainBitmap out;
    if (l.bpp == 32 && coloursOnly) {
        QImage img = freshImage(l.width, l.rows, QImage::Format_RGB32);
        if (img.isNull())
            return {};
        for (qint64 y = 0; y < read; ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(destRow(y)));
            if (!readRow(reinterpret_cast<unsigned char *>(line)))
                return {};
            // Converts in place: each pixel is read as little-endian and stored as a QRgb with its
            // fourth byte replaced by 255.
            for (qint64 x = 0; x < l.width; ++x)
                line[x] = qFromLittleEndian<std::uint32_t>(line + x) | 0xFF000000u;
        }
        blackenRest(img);
        out.image = img;
        return out;
    }
    if (l.bpp == 32) {
        QImage img = freshImage(l.width, l.rows, QImage::Format_ARGB32);
        if (img.isNull())
            return {};
        AlphaWalk walk; // the rows read, in the order they are stored
        for (qint64 y = 0; y < read; ++y) {
            unsigned char *line = img.scanLine(destRow(y));
            if (!readRow(line))
                return {};
            walk.feed(line, l.width);
        }
        blackenRest(img);
        out.alpha = read > 0 ? walk.result() : AlphaKind::None;
        switch (out.alpha) {
        case AlphaKind::Straight:
            img.convertTo(QImage::Format_ARGB32_Premultiplied); // in place
            break;
        case AlphaKind::Premultiplied:
        case AlphaKind::Mask:
            // The clamp is needed although walk tests colours against alpha: colour at alpha 0
            // seen before the first translucent pixel is let through. Such a 0x00102030 becomes 0
            // here, as the premultiplied format demands.
            for (int y = 0; y < img.height(); ++y) { // keep every colour within its alpha
                auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb v = line[x];
                    const int a = qAlpha(v);
                    if (a != 255)
                        line[x] = qRgba(std::min(qRed(v), a), std::min(qGreen(v), a), std::min(qBlue(v), a), a);
                }
            }
            // Changes the label and leaves the pixels alone; a conversion would multiply the
            // colours by alpha a second time.
            img.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
            break;
        case AlphaKind::None:
            // Format_RGB32 expects 255 in the fourth byte, so whatever the file held there is
            // overwritten, unless the walk found it to be 255 throughout.
            for (int y = 0; y < img.height() && !walk.allOpaque(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    line[x] |= 0xFF000000u;
            }
            img.reinterpretAsFormat(QImage::Format_RGB32);
            break;
        }
        out.image = img;
        return out;
    }
    QImage img = freshImage(l.width, l.rows, QImage::Format_RGB32);
    if (img.isNull())
        return {};
    std::vector<unsigned char> row(size_t(l.rowBytes));
    for (qint64 y = 0; y < read; ++y) {
        if (!readRow(row.data()))
            return {};
        const unsigned char *s = row.data();
        auto *d = reinterpret_cast<QRgb *>(img.scanLine(destRow(y)));
        for (qint64 x = 0; x < l.width; ++x, s += 3)
            d[x] = 0xFF000000u | (std::uint32_t(s[2]) << 16) | (std::uint32_t(s[1]) << 8) | s[0];
    }
    blackenRest(img);
    out.image = img;
    return out;
}

// The returned function keeps a reference to source, which must outlive it, stand at the first row
// when reading begins and not be moved between calls. Copies of the function share one position
// through the shared Blocks.
std::function<bool(unsigned char *)> blockRowReader(QIODevice &source, const BitmapLayout &l)
{
    struct Blocks {
        std::vector<char> buffer;
        qint64 held = 0, at = 0, rowsLeft = 0;
    };
    auto blocks = std::make_shared<Blocks>();
    blocks->rowsLeft = std::clamp<qint64>(l.rowsInFile, 0, l.rows);
    const qint64 rowBytes = l.rowBytes;
    // Rows of 3000 bytes are read 87 at a time; a row longer than 256 KiB is read alone.
    const qint64 blockRows = std::max<qint64>(1, (256LL << 10) / std::max<qint64>(1, rowBytes));
    return [&source, blocks, rowBytes, blockRows](unsigned char *row) {
        Blocks &b = *blocks;
        if (b.at >= b.held) {
            const qint64 rows = std::min(blockRows, b.rowsLeft);
            if (rows <= 0)
                return false;
            b.buffer.resize(size_t(rows * rowBytes));
            // A short read fails the whole decode: rowsInFile already allows for a cut file, so
            // these bytes were expected to be there.
            if (source.read(b.buffer.data(), rows * rowBytes) != rows * rowBytes)
                return false;
            b.rowsLeft -= rows;
            b.held = rows * rowBytes;
            b.at = 0;
        }
        std::memcpy(row, b.buffer.data() + b.at, size_t(rowBytes));
        b.at += rowBytes;
        return true;
    };
}

// Flags is set to 1 when alpha was found but not cleared otherwise, so the record must come in
// with its starting value. On failure it is left as it was.
StdPicture decodePlainRows(const BitmapLayout &l, const std::function<bool(unsigned char *)> &readRow,
                           ManagedPictureRecord &record)
{
    const PlainBitmap decoded = decodePlainBitmap(l, readRow);
    if (decoded.image.isNull())
        return {};
    if (decoded.alpha != AlphaKind::None)
        record.Flags = 1;
    return ExtPictureAccess::bitmap(decoded.image, l.bpp == 32 ? 32 : 24);
}

// Tries three routes in turn: plain rows, runs, then the general decoder for the rest. Each
// failure gives an empty picture.
StdPicture loadBitmapFile(QByteArrayView bytes, ManagedPictureRecord &record)
{
    BitmapLayout l;
    if (!bitmapLayout(bytes, bytes.size(), l))
        return {};
    const Bytes b(bytes);
    const unsigned char *bits = b.data() + l.pixelsAt;
    if (l.plainRows) {
        qint64 at = 0;
        const qint64 copy = l.bpp == 32 ? l.width * 4 : l.rowBytes;
        return decodePlainRows(
            l,
            [&](unsigned char *row) {
                // Stays within the file because decodePlainBitmap asks for no more than rowsInFile
                // rows.
                std::memcpy(row, bits + at, size_t(copy));
                at += l.rowBytes;
                return true;
            },
            record);
    }
    const Bytes info = b.sub(14, b.size() - 14);
    const Bytes pixels = b.sub(l.pixelsAt, b.size() - l.pixelsAt);
    if (l.rle) { // kept as colour indexes; pixels the runs leave out are black, as in a fresh bitmap
        const QImage img = decodeRunLength(info, pixels, MaxPicturePixels);
        if (img.isNull() || img.width() != l.width || img.height() != l.rows)
            return {};
        return ExtPictureAccess::bitmap(img, img.format() == QImage::Format_Indexed8 ? 8 : 24);
    }
    // Paletted, 16-bit and bit fields bitmaps. Bit fields whose header gives
    // an alpha mask show that alpha, as every reader of the system does.
    DibOptions opt;
    opt.maxPixels = MaxPicturePixels;
    opt.maskAlpha = true;
    QImage img = decodeDib(info, pixels, opt);
    // The loop below computes line numbers from l.rows, so the decoder has to agree with the
    // layout about the size.
    if (img.isNull() || img.width() != l.width || img.height() != l.rows)
        return {};
    // The rows after a cut file's end: black and opaque, as for plain rows.
    for (qint64 f = std::max<qint64>(l.rowsInFile, 0); f < l.rows; ++f) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(int(l.topDown ? f : l.rows - 1 - f)));
        std::fill(line, line + img.width(), qRgb(0, 0, 0));
    }
    // Tested after the missing rows were blackened; being opaque, they cannot make a picture count
    // as translucent.
    if (l.compression == BiBitfields && hasTranslucentPixel(img)) {
        record.Flags = 1;
        return ExtPictureAccess::bitmap(img.convertToFormat(QImage::Format_ARGB32_Premultiplied), 32);
    }
    img = img.convertToFormat(QImage::Format_RGB32);
    return ExtPictureAccess::bitmap(img, 24);
}

// Writes 14 bytes of file header, 40 of bitmap header and then the rows, hence the 54. Returns an
// empty array for a null image or a file beyond INT_MAX bytes.
QByteArray writeBmpFile(const QImage &image, int bits)
{
    const qint64 w = image.width(), h = image.height();
    const qint64 rowBytes = ((w * bits + 31) & ~qint64(31)) / 8;
    const qint64 imageSize = rowBytes * h;
    if (image.isNull() || imageSize + 54 > INT_MAX)
        return {};
    QByteArray out(54 + imageSize, '\0');
    auto *d = reinterpret_cast<unsigned char *>(out.data());
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian(std::uint32_t(54 + imageSize), d + 2);
    qToLittleEndian(std::uint32_t(54), d + 10);
    writeDibHeader(d + 14, w, h, bits, imageSize);
    // Premultiplied colours stay within their alpha, which is the property AlphaWalk tests for
    // when such pixels are read.
    const QImage src = image.convertToFormat(bits == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    writeDibRows(src, bits, d + 54, rowBytes);
    return out;
}

} // namespace detail
} // namespace plat::pic
