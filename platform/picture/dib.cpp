/*
 * Turns device-independent bitmaps into images, and writes the header and rows of new ones. Each
 * decoder first passes its info bytes through readHeader, whose DibHeader then settles where the
 * colour table and masks lie, how rows are ordered and which branch reads the bits. Run-length
 * bits go through decodeRle, which hands single pixels to a callback, so the same walk can fill a
 * 32-bit image, an indexed image or one row at a time, or merely count. Embedded JPEG and PNG bits
 * are given to Qt's image reader. Sizes are checked against the caller's pixel limit before
 * picture memory is allocated.
 */
#include "platform/picture/dib_p.h"
#include "platform/picture/pngchunks_p.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace plat::pic::detail {

namespace {

// Values of the header's compression field as stored in the file; readHeader copies that field
// unchanged and it is compared with these directly.
enum : std::uint32_t {
    BiRgb = 0,
    BiRle8 = 1,
    BiRle4 = 2,
    BiBitfields = 3,
    BiJpeg = 4,
    BiPng = 5,
    BiAlphaBitfields = 6
};

// The header fields in one form for the 12-byte and the longer headers. A negative height means
// the rows are stored top-down; the colour table starts at headerSize + maskBytes.
struct DibHeader {
    std::uint32_t headerSize = 0;
    qint64 width = 0, height = 0;
    int bitCount = 0;
    std::uint32_t compression = BiRgb;
    std::uint32_t clrUsed = 0;
    bool core = false;
    qint64 maskBytes = 0;    // masks stored after a 40-byte header
    qint64 paletteCount = 0; // entries stored in the colour table
};

// Fills h from either header form and returns false for one the decoders cannot use. A header
// longer than 40 bytes needs only its first 40 present here, as Bytes reads anything missing later
// as 0.
bool readHeader(const Bytes &info, DibHeader &h)
{
    h.headerSize = info.u32(0);
    if (h.headerSize == 12) {
        if (!info.has(0, 12))
            return false;
        h.core = true;
        h.width = info.u16(4);
        h.height = info.i16(6);
        h.bitCount = info.u16(10);
    } else if (h.headerSize >= 40 && h.headerSize <= 1024) {
        if (!info.has(0, 40))
            return false;
        h.width = info.i32(4);
        h.height = info.i32(8);
        h.bitCount = info.u16(14);
        h.compression = info.u32(16);
        h.clrUsed = info.u32(32);
        // Only a 40-byte header has its masks after it, where they push the colour table back;
        // longer headers hold them inside headerSize.
        if (h.headerSize == 40 && h.compression == BiBitfields)
            h.maskBytes = 12;
        else if (h.headerSize == 40 && h.compression == BiAlphaBitfields)
            h.maskBytes = 16;
    } else {
        return false;
    }
    switch (h.bitCount) {
    case 0: // only for JPEG or PNG bits
        if (h.compression != BiJpeg && h.compression != BiPng)
            return false;
        break;
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    // Height may be negative but not zero. The one negative value refused is that whose magnitude
    // does not fit in 32 signed bits.
    if (h.width <= 0 || h.height == 0 || h.height == std::numeric_limits<std::int32_t>::min())
        return false;
    if (h.clrUsed > 65536)
        return false;
    // A count of 0 means a full table for indexed pixels: 4 bits give 1 << 4 = 16 entries. For
    // direct colours a stored table is counted too, because the pixels of a packed bitmap start
    // after it.
    if (h.bitCount >= 1 && h.bitCount <= 8)
        h.paletteCount = h.clrUsed ? h.clrUsed : (1u << h.bitCount);
    else
        h.paletteCount = h.clrUsed;
    return true;
}

// Bytes per table entry: 2 for a palette index, 3 for the blue, green and red of a 12-byte header,
// 4 otherwise.
qint64 entrySize(const DibHeader &h, bool paletteIndexes)
{
    return paletteIndexes ? 2 : (h.core ? 3 : 4);
}

int maskShift(std::uint32_t mask)
{
    return mask ? std::countr_zero(mask) : 0;
}
int maskBits(std::uint32_t mask)
{
    return mask ? std::popcount(mask >> maskShift(mask)) : 0;
}

// Scales the field of v under mask to 0..255. Wider fields drop their low bits; narrower ones are
// scaled with rounding, so that the largest value reaches 255: of 5 bits, 31 gives (31 * 255 + 15)
// / 31 = 255 and 16 gives 4095 / 31 = 132.
int expand(std::uint32_t v, std::uint32_t mask)
{
    // Without a mask, max below would be 0 and the division would fail.
    if (!mask)
        return 0;
    const int bits = maskBits(mask);
    const std::uint32_t raw = (v & mask) >> maskShift(mask);
    if (bits >= 8)
        return int(raw >> (bits - 8));
    const std::uint32_t max = (1u << bits) - 1;
    return int((raw * 255 + max / 2) / max);
}

// Decodes bits that are a whole JPEG or PNG file. The first bytes must match the format the header
// promised before a reader is made.
QImage decodeEmbedded(const Bytes &bits, const char *format, const DibOptions &opt)
{
    const bool jpeg = qstrcmp(format, "jpeg") == 0;
    if (jpeg ? !(bits.u8(0) == 0xFF && bits.u8(1) == 0xD8) : !bits.view().startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    QByteArray copy(reinterpret_cast<const char *>(bits.data()), bits.size());
    QBuffer buf(&copy);
    if (!buf.open(QIODevice::ReadOnly))
        return {};
    std::optional<PngForReader> png;
    // png is declared before the reader so that it outlives it: the reader keeps a pointer to its
    // device.
    if (!jpeg)
        png.emplace(buf);
    QImageReader r(png ? &png->device() : &buf, format);
    r.setAutoTransform(false);
    const QSize s = r.size();
    // The size is asked for before the pixels are decoded, since the embedded file states its own,
    // which may differ from the one in the bitmap header. An unknown size is refused.
    if (!s.isValid() || qint64(s.width()) * s.height() > opt.maxPixels)
        return {};
    QImage img;
    if (!r.read(&img))
        return {};
    return img.convertToFormat(QImage::Format_ARGB32);
}

// Run-length coded 8- or 4-bit bits into palette indexes, each handed to
// put(x, y, index) with y counted from the file's first row; every write is
// checked against the image. False when the data end before the bitmap does
// (no end-of-bitmap code and rows left).
template <typename Put> bool decodeRle(const Bytes &bits, bool four, qint64 w, qint64 h, Put put)
{
    // Within a row x only grows, and it returns to 0 only as y goes up; y never goes down. So a
    // pixel is given at most once and a finished row is never returned to, which runLengthColours
    // and decodeRunLengthRows depend on.
    qint64 x = 0, y = 0, p = 0;
    auto next = [&](std::uint8_t v) {
        if (x >= 0 && x < w && y >= 0 && y < h)
            put(x, y, v);
        ++x;
    };
    while (p + 1 < bits.size() && y < h) {
        const std::uint8_t count = bits.u8(p), value = bits.u8(p + 1);
        p += 2;
        if (count > 0) {
            // A run stops at the right edge. With 4 bits the two halves of the byte alternate,
            // high half first: count 5 with value 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count && x < w; ++i)
                next(four ? ((i & 1) ? (value & 0x0f) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // delta
            // The delta code is followed by two more bytes, the steps right and down; pixels
            // stepped over are never handed to put.
            if (!bits.has(p, 2))
                return false;
            x += bits.u8(p);
            y += bits.u8(p + 1);
            p += 2;
        } else { // absolute run of 'value' pixels, padded to a word
            const qint64 n = value;
            const qint64 bytes = four ? (n + 1) / 2 : n;
            if (!bits.has(p, bytes))
                return false;
            for (qint64 i = 0; i < n; ++i) {
                const std::uint8_t b = bits.u8(p + (four ? i / 2 : i));
                next(four ? ((i & 1) ? (b & 0x0f) : (b >> 4)) : b);
            }
            // Skips the padding as well: five 8-bit pixels take 5 bytes and p moves 6; five 4-bit
            // pixels take 3 bytes and p moves 4.
            p += (bytes + 1) & ~qint64(1);
        }
    }
    // Data without an end code still count as whole when the line ends have carried y past the
    // last row.
    return y >= h;
}

// The colour table as 256 colours: entries the table does not hold are black.
std::array<QRgb, 256> colourTable(const DibHeader &h, const Bytes &info, bool paletteIndexes)
{
    std::array<QRgb, 256> palette{};
    const qint64 tableAt = h.headerSize + h.maskBytes;
    const qint64 esz = entrySize(h, paletteIndexes);
    for (qint64 i = 0; i < 256; ++i) {
        // Both tests are needed: the header may declare fewer than 256 entries, and the bytes may
        // end before the declared ones do.
        if (i < h.paletteCount && info.has(tableAt + i * esz, esz)) {
            const qint64 o = tableAt + i * esz;
            if (paletteIndexes) {
                const int g = info.u16(o) & 0xff; // no palette here: show the index as grey
                palette[size_t(i)] = qRgb(g, g, g);
            } else {
                // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is not
                // read.
                palette[size_t(i)] = qRgb(info.u8(o + 2), info.u8(o + 1), info.u8(o));
            }
        } else {
            palette[size_t(i)] = qRgb(0, 0, 0);
        }
    }
    if (h.bitCount == 1 && h.paletteCount == 0)
        palette[1] = qRgb(255, 255, 255);
    return palette;
}

// True when the compression fits the bit count and the rows are stored bottom-up; a top-down
// run-length bitmap is refused.
bool runLengthHeader(const DibHeader &h)
{
    return ((h.compression == BiRle8 && h.bitCount == 8) || (h.compression == BiRle4 && h.bitCount == 4)) &&
           h.height > 0;
}

// A run-length bitmap's colour table and how its indexes are stored. The
// pixels the runs leave out are black: they keep index 0, which the table
// swaps with an index whose colour is black. black: that index, or -1 when
// the table holds no black and every index is given by some run; given: how
// many pixels the runs give, counted only when the table holds no black
// (else -1).
struct RunLengthColours {
    std::array<QRgb, 256> palette{};
    // Maps an index from the file to the index written in the image, so that it still finds its
    // colour after the swap in palette.
    std::array<std::uint8_t, 256> stored{};
    int black = -1;
    qint64 given = -1;
};

// Looks for black in the table first; only without it are the runs walked an extra time, to learn
// which indexes they give and how many pixels.
RunLengthColours runLengthColours(const DibHeader &h, const Bytes &info, const Bytes &bits)
{
    RunLengthColours c;
    const qint64 w = h.width, rows = h.height;
    std::array<QRgb, 256> &palette = c.palette;
    int &black = c.black;
    palette = colourTable(h, info, false);
    for (int i = 0; i < 256 && black < 0; ++i)
        if (palette[size_t(i)] == qRgb(0, 0, 0))
            black = i;
    if (black < 0) {
        // No black in the table: an index that no run gives becomes black,
        // when some pixels are left out.
        std::array<bool, 256> used{};
        qint64 count = 0;
        decodeRle(bits, h.compression == BiRle4, w, rows, [&](qint64, qint64, std::uint8_t v) {
            used[v] = true;
            ++count;
        });
        c.given = count;
        // No pixel is counted twice, so a smaller count means that some pixels were left out. If
        // all 256 indexes are taken as well, black stays -1 and decodeRunLength turns to whole
        // colours.
        if (count < w * rows) {
            for (int i = 0; i < 256 && black < 0; ++i)
                if (!used[size_t(i)]) {
                    palette[size_t(i)] = qRgb(0, 0, 0);
                    black = i;
                }
        }
    }
    for (int i = 0; i < 256; ++i)
        c.stored[size_t(i)] = std::uint8_t(i);
    // With black at 5, entries 0 and 5 change places: untouched zero bytes now show black, and a
    // file index 0 is stored as 5, where its own colour went. Black already at 0 needs no swap.
    if (black > 0) {
        std::swap(palette[0], palette[size_t(black)]);
        std::swap(c.stored[0], c.stored[size_t(black)]);
    }
    return c;
}

} // namespace

// Bytes from the start of the header to the first pixel byte in a packed bitmap, or -1 for an
// unusable header. A 40-byte header with 8-bit pixels and no count gives 40 + 256 * 4 = 1064, or
// 552 with 2-byte palette indexes.
qint64 dibInfoSize(const Bytes &info, bool paletteIndexes)
{
    DibHeader h;
    if (!readHeader(info, h))
        return -1;
    return qint64(h.headerSize) + h.maskBytes + h.paletteCount * entrySize(h, paletteIndexes);
}

QImage decodeDib(const Bytes &info, const Bytes &bits, const DibOptions &opt, bool *complete)
{
    // Starts true and turns false only when the bits end before the bitmap does, so a null image
    // returned before the bits are read leaves it true.
    if (complete)
        *complete = true;
    DibHeader h;
    if (!readHeader(info, h))
        return {};
    const qint64 w = h.width, absH = h.height < 0 ? -h.height : h.height;
    // Each side is limited before the product is compared; this also holds for embedded files,
    // whose own size is checked again in decodeEmbedded.
    if (w > 65535 || absH > 65535 || w * absH > opt.maxPixels)
        return {};
    if (h.compression == BiJpeg)
        return decodeEmbedded(bits, "jpeg", opt);
    if (h.compression == BiPng)
        return decodeEmbedded(bits, "png", opt);
    const bool topDown = h.height < 0;

    const std::array<QRgb, 256> palette = colourTable(h, info, opt.paletteIndexes);

    // Masks for 16- and 32-bit pixels.
    std::uint32_t rm = 0, gm = 0, bm = 0, am = 0;
    const bool fields = h.compression == BiBitfields || h.compression == BiAlphaBitfields;
    if (fields) {
        const qint64 at = 40; // masks follow the 40 standard bytes, inside larger headers too
        rm = info.u32(at);
        gm = info.u32(at + 4);
        bm = info.u32(at + 8);
        // A fourth mask is read when the compression names one or the header is long enough, at 56
        // bytes, to hold it at offset 52.
        if (h.compression == BiAlphaBitfields || h.headerSize >= 56)
            am = info.u32(at + 12);
    } else if (h.bitCount == 16) {
        // Without stored masks, 16-bit pixels have five bits per channel and the top bit is
        // ignored.
        rm = 0x7c00;
        gm = 0x03e0;
        bm = 0x001f;
    } else if (h.bitCount == 32) {
        rm = 0x00ff0000;
        gm = 0x0000ff00;
        bm = 0x000000ff;
        am = opt.keepAlpha ? 0xff000000 : 0;
    }
    if (fields && h.bitCount != 16 && h.bitCount != 32)
        return {};
    // With am at 0 every pixel comes out opaque. The alpha mask survives only if the caller wants
    // alpha or the compression itself declares it.
    if (!opt.keepAlpha && !(opt.maskAlpha && fields) && h.compression != BiAlphaBitfields)
        am = 0;

    QImage img(int(w), int(absH), QImage::Format_ARGB32);
    if (img.isNull())
        return {};
    // Rows the data do not reach and pixels the runs leave out stay transparent here, whereas
    // decodeRunLength shows them black.
    img.fill(Qt::transparent);
    // Turns a row's place in the file into its place in the image, which counts from the top.
    auto rowOf = [&](qint64 fileRow) { return int(topDown ? fileRow : absH - 1 - fileRow); };

    if (h.compression == BiRle8 || h.compression == BiRle4) {
        if ((h.compression == BiRle8 && h.bitCount != 8) || (h.compression == BiRle4 && h.bitCount != 4) || topDown)
            return {};
        // Taking the pointer once spares a scanLine call for each pixel; perLine is therefore
        // counted in pixels, not bytes.
        QRgb *const base = reinterpret_cast<QRgb *>(img.bits());
        const qint64 perLine = img.bytesPerLine() / 4;
        const bool whole = decodeRle(bits, h.compression == BiRle4, w, absH, [&](qint64 x, qint64 y, std::uint8_t v) {
            base[rowOf(y) * perLine + x] = palette[v];
        });
        if (complete)
            *complete = whole;
        return img;
    }
    if (h.compression != BiRgb && !fields)
        return {};

    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes.
    const qint64 stride = ((w * h.bitCount + 31) / 32) * 4;
    // Only whole rows are decoded; a last row cut short is left transparent.
    const qint64 rows = std::min<qint64>(absH, stride ? bits.size() / stride : 0);
    if (complete)
        *complete = rows == absH;
    for (qint64 y = 0; y < rows; ++y) {
        const Bytes row = bits.sub(y * stride, stride);
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(rowOf(y)));
        for (qint64 x = 0; x < w; ++x) {
            switch (h.bitCount) {
            case 1:
                // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 5.
                line[x] = palette[(row.u8(x >> 3) >> (7 - (x & 7))) & 1];
                break;
            case 4:
                line[x] = palette[(row.u8(x >> 1) >> ((x & 1) ? 0 : 4)) & 0x0f];
                break;
            case 8:
                line[x] = palette[row.u8(x)];
                break;
            case 24:
                line[x] = qRgb(row.u8(x * 3 + 2), row.u8(x * 3 + 1), row.u8(x * 3));
                break;
            case 16:
            case 32: {
                const std::uint32_t v = h.bitCount == 16 ? row.u16(x * 2) : row.u32(x * 4);
                const int a = am ? expand(v, am) : 255;
                int r = expand(v, rm), g = expand(v, gm), b = expand(v, bm);
                if (am && opt.keepAlpha) { // premultiplied source: keep the channels within alpha
                    r = std::min(r, a);
                    g = std::min(g, a);
                    b = std::min(b, a);
                    line[x] = qRgba(r, g, b, a);
                } else {
                    line[x] = qRgba(r, g, b, a);
                }
                break;
            }
            }
        }
    }
    // Only the label changes, not the pixels: the channels were already held within alpha above,
    // as the premultiplied format requires.
    if (opt.keepAlpha && h.bitCount == 32)
        return img.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied) ? img : QImage();
    return img;
}

// Decodes to an 8-bit indexed image where it can, a quarter of the memory decodeDib takes, and to
// 24-bit colours only when black has no index to stand on.
QImage decodeRunLength(const Bytes &info, const Bytes &bits, qint64 maxPixels, bool *complete)
{
    if (complete)
        *complete = true;
    DibHeader h;
    if (!readHeader(info, h) || !runLengthHeader(h))
        return {};
    const qint64 w = h.width, rows = h.height;
    if (w > 65535 || rows > 65535 || w * rows > maxPixels)
        return {};
    const RunLengthColours c = runLengthColours(h, info, bits);
    const std::array<QRgb, 256> &palette = c.palette;
    const std::array<std::uint8_t, 256> &stored = c.stored;
    const int black = c.black;
    if (black < 0 && c.given < w * rows) {
        // Pixels left out, and every one of 256 colours given without black:
        // only whole colours can show them black. 24-bit colours in zeroed
        // memory: black is zero, and the pages no run reaches cost nothing.
        const qint64 colourLine = (w * 3 + 3) & ~qint64(3);
        auto *const colours = static_cast<uchar *>(std::calloc(size_t(colourLine * rows), 1));
        if (!colours)
            return {};
        QImage shown(
            colours, int(w), int(rows), qsizetype(colourLine), QImage::Format_BGR888, [](void *p) { std::free(p); },
            colours);
        // The image frees the memory through its cleanup function; a null image has not taken it
        // over, so it is freed here.
        if (shown.isNull()) {
            std::free(colours);
            return {};
        }
        const bool whole = decodeRle(bits, h.compression == BiRle4, w, rows, [&](qint64 x, qint64 y, std::uint8_t v) {
            uchar *const p = colours + (rows - 1 - y) * colourLine + x * 3;
            const QRgb colour = palette[stored[v]];
            p[0] = uchar(qBlue(colour));
            p[1] = uchar(qGreen(colour));
            p[2] = uchar(qRed(colour));
        });
        if (complete)
            *complete = whole;
        return shown;
    }
    // Zeroed memory that is not written before it is needed: the pages that
    // no run reaches cost nothing.
    const qint64 perLine = (w + 3) & ~qint64(3);
    // Lines are padded to 4 bytes, so a width of 5 takes 8.
    auto *const base = static_cast<uchar *>(std::calloc(size_t(perLine * rows), 1));
    if (!base)
        return {};
    QImage img(
        base, int(w), int(rows), qsizetype(perLine), QImage::Format_Indexed8, [](void *p) { std::free(p); }, base);
    if (img.isNull()) {
        std::free(base);
        return {};
    }
    // The table has all 256 entries, so whatever byte a run stores has a colour.
    img.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
    const bool whole = decodeRle(bits, h.compression == BiRle4, w, rows, [&](qint64 x, qint64 y, std::uint8_t v) {
        base[(rows - 1 - y) * perLine + x] = stored[v]; // stored bottom-up
    });
    if (complete)
        *complete = whole;
    return img;
}

// Hands the picture over row by row while holding a single line. Rows come bottom first, numbered
// from the top, and a row in which no run gives a pixel is not handed over at all: the caller must
// take it as black. The line holds blue, green, red bytes and is reused, so it must be used or
// copied during the call.
bool decodeRunLengthRows(const Bytes &info, const Bytes &bits, qint64 maxPixels,
                         const std::function<void(qint64, const unsigned char *)> &row, bool *complete)
{
    if (complete)
        *complete = true;
    DibHeader h;
    if (!readHeader(info, h) || !runLengthHeader(h))
        return false;
    const qint64 w = h.width, rows = h.height;
    if (w > 65535 || rows > 65535 || w * rows > maxPixels)
        return false;
    // The colours the runs give are the table's own (decodeRunLength only
    // moves entries that no run gives); the pixels left out are black.
    const std::array<QRgb, 256> palette = colourTable(h, info, false);
    std::vector<unsigned char> line(size_t(w * 3), 0);
    qint64 current = -1, from = w, to = -1; // the file row being filled, and the pixels written in it
    // Passes on the row being filled, if anything was written in it, then blacks out just the span
    // from..to, so that a short run in a wide row costs little and nothing shows through in the
    // next row.
    auto hand = [&] {
        if (to < 0)
            return;
        row(rows - 1 - current, line.data());
        std::fill(line.begin() + from * 3, line.begin() + (to + 1) * 3, 0);
        from = w;
        to = -1;
    };
    const bool whole = decodeRle(bits, h.compression == BiRle4, w, rows, [&](qint64 x, qint64 y, std::uint8_t v) {
        // The first pixel of another row means the previous one is finished, as decodeRle never
        // goes back.
        if (y != current) {
            hand();
            current = y;
        }
        const QRgb c = palette[v];
        unsigned char *p = line.data() + x * 3;
        p[0] = std::uint8_t(qBlue(c));
        p[1] = std::uint8_t(qGreen(c));
        p[2] = std::uint8_t(qRed(c));
        from = std::min(from, x);
        to = std::max(to, x);
    });
    // No later pixel follows the last row to push it out, so it is handed over here.
    hand();
    if (complete)
        *complete = whole;
    return true;
}

// For a bitmap whose pixels directly follow its header, masks and colour table; the info part must
// be there in full, while the pixels may be cut short.
QImage decodePackedDib(const Bytes &packed, const DibOptions &opt)
{
    const qint64 infoSize = dibInfoSize(packed, opt.paletteIndexes);
    if (infoSize < 0 || !packed.has(0, infoSize))
        return {};
    return decodeDib(packed.sub(0, infoSize), packed.sub(infoSize, packed.size() - infoSize), opt);
}

// Writes a 40-byte header, but not its compression field (offset 16) or the bytes from 24 on: the
// caller must pass them zeroed, which means plain rows. A positive height declares bottom-up rows,
// the order writeDibRows writes.
void writeDibHeader(unsigned char *at, qint64 width, qint64 height, int bits, qint64 imageSize)
{
    qToLittleEndian(std::uint32_t(40), at);
    qToLittleEndian(std::uint32_t(width), at + 4);
    qToLittleEndian(std::uint32_t(height), at + 8);
    qToLittleEndian(std::uint16_t(1), at + 12);
    qToLittleEndian(std::uint16_t(bits), at + 14);
    qToLittleEndian(std::uint32_t(imageSize), at + 20);
}

// Writes src bottom-up as 32-bit pixels, or as 24-bit ones for other values of bits. src must have
// 32-bit pixels, as its lines are read as QRgb. Row padding is not written, and mask bits are only
// ever set, so both buffers should arrive zeroed.
void writeDibRows(const QImage &src, int bits, unsigned char *pixels, qint64 rowBytes, unsigned char *mask,
                  qint64 maskRow)
{
    const qint64 w = src.width(), h = src.height();
    for (qint64 y = 0; y < h; ++y) {
        const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(int(h - 1 - y)));
        unsigned char *row = pixels + y * rowBytes;
        for (qint64 x = 0; x < w; ++x) {
            const QRgb v = s[x];
            if (bits == 32) {
                qToLittleEndian(std::uint32_t(v), row + x * 4);
                // Marks fully transparent pixels only, leftmost pixel in the top bit: x = 10 sets
                // 0x20 in byte 1. The mask is filled for 32-bit output alone.
                if (mask && qAlpha(v) == 0)
                    mask[y * maskRow + x / 8] |= std::uint8_t(0x80 >> (x & 7));
            } else {
                row[x * 3] = std::uint8_t(qBlue(v));
                row[x * 3 + 1] = std::uint8_t(qGreen(v));
                row[x * 3 + 2] = std::uint8_t(qRed(v));
            }
        }
    }
}

} // namespace plat::pic::detail
