// Icon and cursor files: the directory, the choice of image by size and depth,
// the image itself (a bitmap with its AND mask, or a PNG), and the one-image
// icon file written for conversions and saving.

#include "platform/picture/bytes_p.h"
#include "platform/picture/dib_p.h"
#include "platform/picture/extpicture_p.h"
#include "platform/picture/pngchunks_p.h"

#include <QtEndian>

#include <climits>
#include <cstring>
#include <vector>

namespace plat::pic {

using detail::Bytes;

// Picks one image out of an icon or cursor file, decodes it with its transparency, and can also
// build a one-image icon file from a picture. sortedIconImages validates the directory and orders
// the images by mean size, ResolveIconSize turns the size request into pixels, and chosenIconImage
// then takes one image. The directory must be read first, because both later steps need its image
// count. iconFilePixels and loadIconFile follow this same path, the first reading headers only to
// tell how much a decode would cost, the second decoding the pixels.
void ExtPicture::ResolveIconSize(int &IconSize, int &DesiredIconCx, int &DesiredIconCy, int imageCount)
{
    // A wanted size with one side missing becomes a square, so 0 x 48 turns into 48 x 48. With
    // neither side given the request falls back to the default size, and IconSize is changed for
    // the caller as well.
    if (IconSize == IconDesired) {
        if (DesiredIconCx < 1)
            DesiredIconCx = DesiredIconCy;
        if (DesiredIconCy < 1)
            DesiredIconCy = DesiredIconCx;
        if (DesiredIconCx >= 1 && DesiredIconCy >= 1)
            return;
        IconSize = IconDefault;
    }
    switch (IconSize) {
    case IconDefault:
        // A lone image gets 0 x 0, which loadIconFile takes as leave unscaled. Only with two or
        // more images is there a choice for a wanted size to steer.
        if (imageCount >= 2)
            DesiredIconCx = DesiredIconCy = LargeIconSize;
        else
            DesiredIconCx = DesiredIconCy = 0;
        break;
    case IconSmall:
        DesiredIconCx = DesiredIconCy = SmallIconSize;
        break;
    case IconLarge:
        DesiredIconCx = DesiredIconCy = LargeIconSize;
        break;
    case IconShellSmall:
        DesiredIconCx = DesiredIconCy = ShellSmallIconSize;
        break;
    case IconShellLarge:
        DesiredIconCx = DesiredIconCy = ShellLargeIconSize;
        break;
    case IconExtraLarge:
        DesiredIconCx = DesiredIconCy = ExtraLargeIconSize;
        break;
    case IconJumbo:
        DesiredIconCx = DesiredIconCy = JumboIconSize;
        break;
    default:
        break;
    }
}

namespace detail {

namespace {

// PNG stores its numbers high byte first, while the readers' own u32 is low byte first.
template <class Source> std::uint32_t be32(const Source &b, qint64 at)
{
    return (std::uint32_t(b.u8(at)) << 24) | (std::uint32_t(b.u8(at + 1)) << 16) | (std::uint32_t(b.u8(at + 2)) << 8) |
           b.u8(at + 3);
}

// One directory entry packed into 32 bits: depth in bits 0-7, mean side in 8-18, place in the
// directory in 20-30, the PNG flag in bit 31. A 32 x 32 bitmap of 32 bits in the second entry
// gives 0x102020.
struct IconImage {
    std::uint32_t key = 0;
    int mean() const { return int((key >> 8) & 0x7FF); }
    int depth() const { return int(key & 0xFF); }
    int position() const { return int((key >> 20) & 0x7FF); }
    bool png() const { return key & 0x80000000u; }
};

// Gives a PNG a depth comparable with a bitmap's. Grey with alpha (type 4) ranks as 9, just above
// 8-bit images, and 16-bit grey counts as 8; palette images keep their bit depth.
int pngDepth(int colourType, int bitDepth)
{
    switch (colourType) {
    case 2:
        return 24;
    case 4:
        return 9;
    case 6:
        return 32;
    case 0:
        if (bitDepth == 16)
            return 8;
        return bitDepth;
    default:
        return bitDepth;
    }
}

// The size in pixels of the bitmap image of an icon at [at, at + len) of b,
// from its own header: empty when decodeIconBitmap refuses the image before
// decoding it.
template <class Source> QSize iconBitmapSize(const Source &b, qint64 at, qint64 len)
{
    if (!b.has(at, len))
        return {};
    const qint64 headerSize = b.u32(at);
    if (headerSize < 40 || headerSize > 124 || headerSize > len)
        return {};
    // The stored height counts the colour rows and the mask rows together, so a 32 x 32 image says
    // 64. A height of 1 would halve to nothing, and negative (top-down) heights are refused with
    // it.
    const qint64 width = b.i32(at + 4), fullHeight = b.i32(at + 8);
    const int bpp = b.u16(at + 14);
    if (b.u32(at + 16) != 0 || width <= 0 || fullHeight <= 1)
        return {};
    const qint64 height = fullHeight / 2;
    if (width > MaxPictureSide || height > MaxPictureSide || width * height > MaxPicturePixels)
        return {};
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return {};
    return QSize(int(width), int(height));
}

// The same for a PNG image: the size its header (IHDR) gives.
template <class Source> QSize iconPngSize(const Source &b, qint64 at, qint64 len)
{
    // Width and height occupy bytes 16 to 23, hence at least 24 bytes.
    if (!b.has(at, len) || len < 24)
        return {};
    const qint64 w = be32(b, at + 16), h = be32(b, at + 20);
    if (w <= 0 || h <= 0 || w > MaxPictureSide || h > MaxPictureSide || w * h > MaxPicturePixels)
        return {};
    return QSize(int(w), int(h));
}

// A bitmap image of an icon: colour rows, then the AND mask rows.
QImage decodeIconBitmap(const Bytes &img)
{
    const QSize size = iconBitmapSize(img, 0, img.size());
    if (size.isEmpty())
        return {};
    const qint64 headerSize = img.u32(0);
    const qint64 width = size.width(), height = size.height();
    const int bpp = img.u16(14);
    QByteArray info(reinterpret_cast<const char *>(img.data()), int(headerSize));
    // decodeDib gets the header with the halved height, so that it sees the colour rows alone and
    // not the mask as more picture.
    qToLittleEndian(std::int32_t(height), info.data() + 8);
    // A count of 0 means a full table up to 8 bits a pixel (16 entries at 4 bits) and no table
    // above that. A table declared at a higher depth still has to be stepped over to find the
    // pixels.
    const qint64 colours = img.u32(32) ? img.u32(32) : (bpp <= 8 ? (1LL << bpp) : 0);
    if (colours > 256)
        return {};
    const qint64 tableSize = colours * 4;
    if (!img.has(headerSize, tableSize))
        return {};
    info.append(reinterpret_cast<const char *>(img.data() + headerSize), int(tableSize));
    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, stored in 32 bytes.
    const qint64 rowBytes = ((width * bpp + 31) & ~qint64(31)) / 8;
    const qint64 colourAt = headerSize + tableSize;
    if (!img.has(colourAt, rowBytes * height))
        return {};
    const Bytes colourBits = img.sub(colourAt, rowBytes * height);
    const qint64 maskRow = ((width + 31) / 32) * 4;
    const qint64 maskAt = colourAt + rowBytes * height;
    // A file that ends before its whole mask is still shown, with no pixel masked out.
    const bool hasMask = img.has(maskAt, maskRow * height);

    QImage out;
    if (bpp == 32) {
        out = QImage(int(width), int(height), QImage::Format_ARGB32);
        if (out.isNull())
            return {};
        // Many 32-bit icons leave the fourth byte zero throughout. One nonzero alpha is enough to
        // trust the alpha channel, and the mask is then ignored.
        bool anyAlpha = false;
        for (qint64 y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(int(height - 1 - y)));
            for (qint64 x = 0; x < width; ++x) {
                line[x] = colourBits.u32(y * rowBytes + x * 4);
                anyAlpha = anyAlpha || qAlpha(line[x]) != 0;
            }
        }
        if (anyAlpha)
            return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < out.height(); ++y) { // no alpha in the pixels: the mask decides
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                line[x] |= 0xFF000000u;
        }
    } else {
        DibOptions opt;
        opt.maxPixels = MaxPicturePixels;
        out = decodeDib(Bytes(info.constData(), info.size()), colourBits, opt);
        // The mask loop below writes by the header's width and height, so an image of another size
        // would be written outside its rows.
        if (out.isNull() || out.width() != width || out.height() != height)
            return {};
        out = out.convertToFormat(QImage::Format_ARGB32);
    }
    if (hasMask) {
        for (qint64 y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(int(height - 1 - y)));
            // The leftmost pixel is the highest bit of its mask byte: x = 10 is bit 5 of byte 1. A
            // set bit clears colour and alpha alike.
            for (qint64 x = 0; x < width; ++x)
                if ((img.u8(maskAt + y * maskRow + x / 8) >> (7 - (x & 7))) & 1)
                    line[x] = 0;
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage decodeIconPng(const Bytes &img)
{
    const QSize size = iconPngSize(img, 0, img.size());
    if (size.isEmpty())
        return {};
    QImage out = detail::decodePng(img.view());
    // The limits were checked against the header's size, so a decode that yields another size is
    // refused.
    if (out.isNull() || out.size() != size)
        return {};
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The images of an icon or cursor file's directory ordered by their mean
// size, each image's size and depth read from its own header. False: the
// file gives no picture. count: the entries taken.
template <class Source> bool sortedIconImages(const Source &b, int &count, std::vector<IconImage> &sorted)
{
    const qint64 size = b.size();
    // 62 bytes are the 6-byte file header, one 16-byte entry and the smallest bitmap header of 40.
    if (size < 62)
        return false;
    const int type = b.u16(2);
    count = b.u16(4);
    if ((type != 1 && type != 2) || count < 1 || 6 + 16LL * count > size)
        return false;
    // Keeps the count within the 11 bits that the key has for an entry's position.
    count &= 2047;
    if (count < 1) // 2048, 4096, ... entries claimed leave none
        return false;

    sorted.reserve(size_t(count));
    qint64 total = 6 + 16LL * count;
    for (int i = 0; i < count; ++i) {
        const qint64 e = 6 + 16LL * i;
        const qint64 len = b.u32(e + 8), at = b.u32(e + 12);
        // One bad entry refuses the whole file. The running total also refuses directories whose
        // images add up to more than the file holds, as when many entries share the same bytes.
        if (len < 1 || at + len > size || total + len > size)
            return false;
        total += len;
        IconImage im;
        qint64 w = 0, h = 0;
        int d = 0;
        const bool png = b.u32(at) == 0x474E5089;
        if (png) {
            w = be32(b, at + 16);
            h = be32(b, at + 20);
            d = pngDepth(b.u8(at + 25), b.u8(at + 24));
        } else {
            w = b.i32(at + 4);
            h = std::abs(qint64(b.i32(at + 8)) / 2);
            d = b.u16(at + 14) & 0xFF;
        }
        const int mean = int(((w & 2047) + (h & 2047)) / 2);
        im.key = std::uint32_t(d & 0xFF) | (std::uint32_t(mean & 0x7FF) << 8) | (std::uint32_t(i & 0x7FF) << 20) |
                 (png ? 0x80000000u : 0u);
        auto pos = sorted.begin();
        // Passing over equal means keeps images of one size in file order: means 48, 16, 32, 32
        // end up as entries 1, 2, 3, 0.
        while (pos != sorted.end() && pos->mean() <= im.mean())
            ++pos;
        sorted.insert(pos, im);
    }
    return true;
}

// The image chosen for the sizes cx, cy and the colour depth.
IconImage chosenIconImage(const std::vector<IconImage> &sorted, int count, int cx, int cy, int &depth)
{
    IconImage chosen = sorted.front();
    if (count >= 2) {
        // The caller's depth is filled in here, but only when there is a choice to make.
        if (depth < 1)
            depth = ExtPicture::ScreenDepth;
        const int target = ((cx & 2047) + (cy & 2047)) / 2;
        size_t k = 0;
        // Finds the smallest image at least as large as the target; when there is none, the
        // largest is taken.
        while (k < sorted.size() && sorted[k].mean() < target)
            ++k;
        if (k == sorted.size()) {
            chosen = sorted.back();
        } else {
            chosen = sorted.back();
            // Walks the images as large as sorted[k]. The first one deeper than depth wins,
            // otherwise the last of that size. For target 32 and depth 32, with images 32/8 bits,
            // 32/32 bits and 48/32 bits, the second is chosen.
            for (size_t j = k + 1; j < sorted.size(); ++j) {
                if (sorted[j].mean() > sorted[k].mean()) {
                    chosen = sorted[j - 1];
                    break;
                }
                if (sorted[j].depth() > depth) {
                    chosen = sorted[j];
                    break;
                }
            }
            if (k + 1 == sorted.size())
                chosen = sorted[k];
        }
    }
    return chosen;
}

} // namespace

// Must make the same choice as loadIconFile called with these options, or the count would describe
// another image.
qint64 iconFilePixels(const FileBytes &b)
{
    int count = 0;
    std::vector<IconImage> sorted;
    if (!sortedIconImages(b, count, sorted))
        return 0;
    // The browser's options: IconSize -1, no wanted size, depth 0.
    int iconSize = -1, cx = 0, cy = 0, depth = 0;
    ExtPicture::ResolveIconSize(iconSize, cx, cy, count);
    const IconImage chosen = chosenIconImage(sorted, count, cx, cy, depth);
    if (chosen.position() >= 128)
        return 0;
    const qint64 e = 6 + 16LL * chosen.position();
    const qint64 len = b.u32(e + 8), at = b.u32(e + 12);
    const QSize size = chosen.png() ? iconPngSize(b, at, len) : iconBitmapSize(b, at, len);
    return qint64(size.width()) * size.height() * (chosen.png() ? pngPixelWeight(b.u8(at + 24)) : 1);
}

// cx, cy and depth come back as resolved, even when the image then fails to decode. A null picture
// means the file or the chosen image was refused.
StdPicture loadIconFile(QByteArrayView bytes, int &cx, int &cy, int iconSize, int &depth, bool keep,
                        ManagedPictureRecord &record)
{
    const Bytes b(bytes);
    int count = 0;
    std::vector<IconImage> sorted;
    if (!sortedIconImages(b, count, sorted))
        return {};
    const int type = b.u16(2);

    ExtPicture::ResolveIconSize(iconSize, cx, cy, count);

    const IconImage chosen = chosenIconImage(sorted, count, cx, cy, depth);
    if (chosen.position() >= 128)
        return {};
    const qint64 e = 6 + 16LL * chosen.position();
    const qint64 len = b.u32(e + 8), at = b.u32(e + 12);
    const Bytes image = b.sub(at, len);
    QImage img = chosen.png() ? decodeIconPng(image) : decodeIconBitmap(image);
    if (img.isNull())
        return {};
    QPoint hot;
    // Only cursors hold a hot spot in these entry bytes; in an icon they have another meaning.
    if (type == 2)
        hot = QPoint(b.u16(e + 4), b.u16(e + 6));
    if (cx > 0 && cy > 0 && (img.width() != cx || img.height() != cy)) {
        // Moved before img is replaced, since it needs the old size: x = 8 of 32 becomes 12 of 48.
        hot = QPoint(int(qint64(hot.x()) * cx / img.width()), int(qint64(hot.y()) * cy / img.height()));
        img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (img.isNull())
            return {};
    }
    StdPicture pic = ExtPictureAccess::icon(img, chosen.depth(), type == 2, hot);
    // The kept stream holds the image's original bytes, not the scaled picture. Its entry is
    // copied whole, so size, length and hot spot survive, and only the offset changes to 22, right
    // after the single entry.
    if (keep) {
        QByteArray one(22, '\0');
        auto *d = reinterpret_cast<unsigned char *>(one.data());
        qToLittleEndian(std::uint16_t(type), d + 2);
        qToLittleEndian(std::uint16_t(1), d + 4);
        std::memcpy(d + 6, b.data() + e, 16);
        qToLittleEndian(std::uint32_t(22), d + 18);
        one.append(reinterpret_cast<const char *>(image.data()), int(len));
        record.SourceStream = one;
        record.Flags = 3;
    }
    if (chosen.depth() == 32)
        record.Flags = 3;
    return pic;
}

QByteArray writeIconFile(const QImage &image, int bits)
{
    if (image.isNull() || (bits != 24 && bits != 32))
        return {};
    const qint64 w = image.width(), h = image.height();
    const qint64 rowBytes = ((w * bits + 31) & ~qint64(31)) / 8;
    const qint64 maskRow = ((w + 31) / 32) * 4;
    // 62 bytes of headers, then colour and mask rows: 16 x 16 at 24 bits is 62 + 768 + 64 = 894.
    const qint64 length = 62 + rowBytes * h + maskRow * h;
    if (length > INT_MAX)
        return {};
    QByteArray out(length, '\0');
    auto *d = reinterpret_cast<unsigned char *>(out.data());
    qToLittleEndian(std::uint16_t(1), d + 2);
    qToLittleEndian(std::uint16_t(1), d + 4);
    // The directory has one byte a side, where 0 stands for 256; the bitmap header carries the
    // real size.
    d[6] = w >= 256 ? 0 : std::uint8_t(w);
    d[7] = h >= 256 ? 0 : std::uint8_t(h);
    qToLittleEndian(std::uint16_t(1), d + 10);
    qToLittleEndian(std::uint16_t(bits), d + 12);
    qToLittleEndian(std::uint32_t(length - 22), d + 14);
    qToLittleEndian(std::uint32_t(22), d + 18);
    // The doubled height announces the mask rows, as iconBitmapSize expects when it halves it.
    writeDibHeader(d + 22, w, h * 2, bits, rowBytes * h + maskRow * h);
    // Icons hold straight colours: premultiplied pixels are divided by alpha.
    const QImage src = image.convertToFormat(bits == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    writeDibRows(src, bits, d + 62, rowBytes, d + 62 + rowBytes * h, maskRow);
    return out;
}

} // namespace detail
} // namespace plat::pic
