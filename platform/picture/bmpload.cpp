// Bitmap files read by the extended picture object itself, and the test that
// tells what the fourth byte of 32-bit pixels holds.

#include "platform/picture/bytes_p.h"
#include "platform/picture/dib_p.h"
#include "platform/picture/extpicture_p.h"

#include <QtEndian>

#include <climits>
#include <cstring>

namespace plat::pic {

using detail::Bytes;

AlphaKind ClassifyAlpha(const void *pixels, int width, int height)
{
    if (!pixels || width <= 0 || height <= 0)
        return AlphaKind::None;
    const auto *p = static_cast<const unsigned char *>(pixels);
    const qint64 n = qint64(width) * height;
    enum : unsigned { Colour = 1, Opaque = 2, Translucent = 16, Zero = 256 };
    unsigned marks = 0;
    std::uint32_t prev = qFromLittleEndian<std::uint32_t>(p) ^ 1u; // the first pixel is always examined
    for (qint64 i = 0; i < n; ++i) {
        const std::uint32_t v = qFromLittleEndian<std::uint32_t>(p + i * 4);
        if (v == prev)
            continue;
        const std::uint32_t a = v >> 24, r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        if (v == 0) {
            marks |= Zero;
        } else if (a == 0) {
            if ((marks & Translucent) || (marks & (Colour | Opaque)) == (Colour | Opaque))
                return AlphaKind::Straight;
            marks |= Colour;
        } else if (a == 255) {
            if (marks & Colour)
                return AlphaKind::Straight;
            marks |= Opaque;
        } else {
            if (a < b || a < g || a < r)
                return AlphaKind::Straight;
            marks |= Translucent;
        }
        prev = v;
    }
    if (marks == (Opaque | Zero))
        return AlphaKind::Mask;
    if (marks & Translucent)
        return AlphaKind::Premultiplied;
    return AlphaKind::None;
}

namespace detail {

namespace {

constexpr std::uint32_t BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3;

// 32-bit pixels whose bytes are blue, green, red and the fourth byte.
bool plainMasks(const Bytes &b, std::uint32_t compression)
{
    if (compression == BiRgb)
        return true;
    return b.u32(54) == 0x00FF0000 && b.u32(58) == 0x0000FF00 && b.u32(62) == 0x000000FF;
}

} // namespace

StdPicture loadBitmapFile(QByteArrayView bytes, ManagedPictureRecord &record)
{
    const Bytes b(bytes);
    if (b.size() < 54 || b.u8(0) != 'B' || b.u8(1) != 'M')
        return {};
    const qint64 headerSize = b.u32(14);
    const qint64 width = b.i32(18), height = b.i32(22);
    const int bpp = b.u16(28);
    const std::uint32_t compression = b.u32(30);
    const qint64 colorsUsed = b.u32(46);
    if (headerSize < 40 || headerSize > 124 || bpp < 1 || compression >= 4)
        return {};
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return {};
    if (width <= 0 || height == 0 || height == INT_MIN)
        return {};
    const bool topDown = height < 0;
    const qint64 rows = topDown ? -height : height;
    if (width > MaxPictureSide || rows > MaxPictureSide || width * rows > MaxPicturePixels)
        return {};
    const bool rle = compression == BiRle8 || compression == BiRle4;
    if ((compression == BiRle8 && bpp != 8) || (compression == BiRle4 && bpp != 4) || (rle && topDown))
        return {};
    if (compression == BiBitfields && bpp != 16 && bpp != 32)
        return {};
    if (bpp > 8 && colorsUsed > 256)
        return {};

    // Where the pixels lie: the file header's offset when it is sound, else
    // right after the header, masks and colour table.
    qint64 headersEnd = 14 + headerSize;
    if (compression == BiBitfields && headerSize == 40)
        headersEnd += 12;
    qint64 computed = headersEnd;
    if (colorsUsed != 0)
        computed += 4 * colorsUsed;
    else if (bpp <= 8)
        computed += 4LL << bpp;
    const qint64 rowBytes = ((width * bpp + 31) & ~qint64(31)) / 8;
    const qint64 fileOffset = b.u32(10);
    const qint64 lastStart = b.size() - (rle ? 1 : rowBytes);
    const qint64 pixelsAt = fileOffset >= headersEnd && fileOffset <= lastStart ? fileOffset : computed;
    if (!rle && !b.has(pixelsAt, rowBytes * rows))
        return {};
    if (rle && !b.has(pixelsAt, 1))
        return {};
    const unsigned char *bits = b.data() + pixelsAt;
    auto destRow = [&](qint64 fileRow) { return int(topDown ? fileRow : rows - 1 - fileRow); };

    if (bpp == 32 && plainMasks(b, compression)) {
        QImage img(int(width), int(rows), QImage::Format_ARGB32);
        if (img.isNull())
            return {};
        for (qint64 y = 0; y < rows; ++y)
            std::memcpy(img.scanLine(destRow(y)), bits + y * rowBytes, size_t(width * 4));
        switch (ClassifyAlpha(bits, int(width), int(rows))) {
        case AlphaKind::Straight:
            record.Flags = 1;
            return ExtPictureAccess::bitmap(img.convertToFormat(QImage::Format_ARGB32_Premultiplied), 32);
        case AlphaKind::Premultiplied:
        case AlphaKind::Mask:
            record.Flags = 1;
            for (int y = 0; y < img.height(); ++y) { // keep every colour within its alpha
                auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb v = line[x];
                    const int a = qAlpha(v);
                    if (a != 255)
                        line[x] = qRgba(std::min(qRed(v), a), std::min(qGreen(v), a), std::min(qBlue(v), a), a);
                }
            }
            img.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
            return ExtPictureAccess::bitmap(img, 32);
        case AlphaKind::None:
            break;
        }
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] |= 0xFF000000u;
        }
        img.reinterpretAsFormat(QImage::Format_RGB32);
        return ExtPictureAccess::bitmap(img, 32);
    }
    if (bpp == 24 && compression == BiRgb) {
        QImage img(int(width), int(rows), QImage::Format_RGB32);
        if (img.isNull())
            return {};
        for (qint64 y = 0; y < rows; ++y) {
            const unsigned char *s = bits + y * rowBytes;
            auto *d = reinterpret_cast<QRgb *>(img.scanLine(destRow(y)));
            for (qint64 x = 0; x < width; ++x, s += 3)
                d[x] = 0xFF000000u | (std::uint32_t(s[2]) << 16) | (std::uint32_t(s[1]) << 8) | s[0];
        }
        return ExtPictureAccess::bitmap(img, 24);
    }
    // Paletted, 16-bit, bit fields and run-length coded bitmaps: pixels the
    // runs leave out stay black, as in a fresh bitmap.
    DibOptions opt;
    opt.maxPixels = MaxPicturePixels;
    const Bytes info = b.sub(14, b.size() - 14);
    const Bytes pixels = b.sub(pixelsAt, b.size() - pixelsAt);
    QImage img = decodeDib(info, pixels, opt);
    if (img.isNull() || img.width() != width || img.height() != rows)
        return {};
    img = img.convertToFormat(QImage::Format_RGB32);
    return ExtPictureAccess::bitmap(img, 24);
}

QByteArray writeBmpFile(const QImage &image, int bits)
{
    const qint64 w = image.width(), h = image.height();
    const qint64 rowBytes = ((w * bits + 31) & ~qint64(31)) / 8;
    const qint64 imageSize = rowBytes * h;
    if (image.isNull() || imageSize + 54 > INT_MAX)
        return {};
    QByteArray out(54 + imageSize, '\0');
    auto *d = reinterpret_cast<unsigned char *>(out.data());
    auto put16 = [&](int at, std::uint16_t v) { qToLittleEndian(v, d + at); };
    auto put32 = [&](int at, std::uint32_t v) { qToLittleEndian(v, d + at); };
    d[0] = 'B';
    d[1] = 'M';
    put32(2, std::uint32_t(54 + imageSize));
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(w));
    put32(22, std::uint32_t(h));
    put16(26, 1);
    put16(28, std::uint16_t(bits));
    put32(34, std::uint32_t(imageSize));
    const QImage src = image.convertToFormat(bits == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (qint64 y = 0; y < h; ++y) {
        const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(int(h - 1 - y)));
        unsigned char *row = d + 54 + y * rowBytes;
        for (qint64 x = 0; x < w; ++x) {
            const QRgb v = s[x];
            if (bits == 32) {
                qToLittleEndian(std::uint32_t(v), row + x * 4);
            } else {
                row[x * 3] = std::uint8_t(qBlue(v));
                row[x * 3 + 1] = std::uint8_t(qGreen(v));
                row[x * 3 + 2] = std::uint8_t(qRed(v));
            }
        }
    }
    return out;
}

} // namespace detail
} // namespace plat::pic
