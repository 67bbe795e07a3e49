/*
 * Reduces an image to a palette with indices, and writes GIF and BMP files byte by byte in memory.
 * quantize counts the distinct opaque colours, takes them as they are or sends them through
 * medianCut and nearest, and then maps the pixels. encodeGif needs that result to have a filled
 * palette and one index per pixel, and passes the indices on to lzwEncode and subBlocks.
 * encodeBmp24 stands apart and shares just the little-endian helpers.
 */
#include "tools/mkassets/imagefiles.h"
#include "tools/mkassets/gifcodes.h"

#include <algorithm>
#include <array>
#include <QtEndian>
#include <unordered_map>

namespace assets {

namespace {

struct ColorCount {
    QRgb rgb;
    std::uint64_t count;
};

int channel(QRgb c, int ch)
{
    return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c);
}

// Median cut over the distinct colours (weighted by how often they occur):
// the box with the widest channel range is split at its weighted median
// until there are maxColors boxes or no box can be split.
std::vector<QRgb> medianCut(std::vector<ColorCount> colors, size_t maxColors)
{
    // A half-open range of colors. The boxes divide the vector between them without gaps or
    // overlap, so sorting inside one leaves the others valid.
    struct ColorBox {
        size_t begin, end;
    };
    // Returns the largest spread over red, green and blue and stores its channel; on a tie the
    // earlier channel stays.
    auto widest = [&](const ColorBox &b, int &bestChannel) {
        int best = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (size_t i = b.begin; i < b.end; ++i) {
                lo = std::min(lo, channel(colors[i].rgb, ch));
                hi = std::max(hi, channel(colors[i].rgb, ch));
            }
            if (hi - lo > best) {
                best = hi - lo;
                bestChannel = ch;
            }
        }
        return best;
    };

    std::vector<ColorBox> boxes{{0, colors.size()}};
    while (boxes.size() < maxColors) {
        // An index past the end means that no box can be split.
        size_t pick = boxes.size();
        int pickChannel = 0, pickRange = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].end - boxes[i].begin < 2)
                continue;
            int ch = 0;
            const int range = widest(boxes[i], ch);
            if (range > pickRange) {
                pickRange = range;
                pickChannel = ch;
                pick = i;
            }
        }
        if (pick == boxes.size())
            break;
        ColorBox box = boxes[pick];
        // Colours with equal channel values keep their order, so the split and the palette do not
        // depend on the library's way of sorting.
        std::stable_sort(colors.begin() + qsizetype(box.begin), colors.begin() + qsizetype(box.end),
                         [&](const ColorCount &a, const ColorCount &b) {
                             return channel(a.rgb, pickChannel) < channel(b.rgb, pickChannel);
                         });
        std::uint64_t total = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += colors[i].count;
        std::uint64_t run = 0;
        // The cut falls after the colour that brings the running count to half of the total, but
        // before the last colour at the latest, so both parts hold at least one. Counts 1, 5 and 2
        // have the total 8: after the second colour run is 6, 12 >= 8, and the parts get two
        // colours and one.
        size_t split = box.begin + 1;
        for (size_t i = box.begin; i < box.end - 1; ++i) {
            run += colors[i].count;
            split = i + 1;
            if (run * 2 >= total)
                break;
        }
        boxes[pick] = {box.begin, split};
        boxes.push_back({split, box.end});
    }

    std::vector<QRgb> palette;
    for (const ColorBox &b : boxes) {
        std::uint64_t r = 0, g = 0, bl = 0, n = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            r += std::uint64_t(qRed(colors[i].rgb)) * colors[i].count;
            g += std::uint64_t(qGreen(colors[i].rgb)) * colors[i].count;
            bl += std::uint64_t(qBlue(colors[i].rgb)) * colors[i].count;
            n += colors[i].count;
        }
        // Weighted mean, with n / 2 added to round to the nearest value: 10 and 11 once each give
        // (21 + 1) / 2 = 11. A box without colours would divide by zero.
        palette.push_back(qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((bl + n / 2) / n)));
    }
    return palette;
}

int nearest(const std::vector<QRgb> &palette, QRgb c)
{
    int best = 0;
    int bestDistance = INT32_MAX;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(c);
        const int dg = qGreen(palette[i]) - qGreen(c);
        const int db = qBlue(palette[i]) - qBlue(c);
        const int d = dr * dr + dg * dg + db * db;
        // Strictly less, so the first of equally near entries wins. The largest distance, 3 * 255
        // * 255 = 195075, fits an int.
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

void putLe16(QByteArray &b, int v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void putLe32(QByteArray &b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

} // namespace

IndexedImage quantize(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    IndexedImage out;
    out.width = image.width();
    out.height = image.height();
    out.pixels.resize(size_t(out.width) * size_t(out.height));

    // Position of a colour in colors, which keeps the order of first appearance; the palette thus
    // does not follow the hash order.
    std::unordered_map<QRgb, size_t> seen;
    std::vector<ColorCount> colors;
    bool transparent = false;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) < 128) {
                transparent = true;
                continue;
            }
            // Alpha is set to 255 so that pixels differing just in alpha count as one colour.
            const QRgb c = line[x] | 0xFF000000u;
            auto [it, added] = seen.try_emplace(c, colors.size());
            if (added)
                colors.push_back({c, 0});
            ++colors[it->second].count;
        }
    }

    // One of the 256 places is kept for the transparent index.
    const size_t maxColors = transparent ? 255 : 256;
    std::unordered_map<QRgb, std::uint8_t> index;
    // An image without opaque pixels comes this way too, so medianCut gets no empty list.
    if (colors.size() <= maxColors) {
        for (const ColorCount &c : colors) {
            index[c.rgb] = std::uint8_t(out.palette.size());
            out.palette.push_back(c.rgb);
        }
    } else {
        out.palette = medianCut(colors, maxColors);
        for (const ColorCount &c : colors)
            index[c.rgb] = std::uint8_t(nearest(out.palette, c.rgb));
    }
    if (transparent) {
        // Appended last, at position 255 at most, so the indices given out above stay right and
        // this one fits a byte.
        out.transparentIndex = int(out.palette.size());
        out.palette.push_back(qRgb(0, 0, 0));
    }
    // The palette is still empty here for an image without pixels; encodeGif asserts at least one
    // entry.
    if (out.palette.empty())
        out.palette.push_back(qRgb(0, 0, 0));

    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const size_t at = size_t(y) * size_t(out.width) + size_t(x);
            out.pixels[at] =
                qAlpha(line[x]) < 128 ? std::uint8_t(out.transparentIndex) : index.at(line[x] | 0xFF000000u);
        }
    }
    return out;
}

QByteArray encodeGif(const IndexedImage &image)
{
    Q_ASSERT(!image.palette.empty() && image.palette.size() <= 256);
    Q_ASSERT(image.pixels.size() == size_t(image.width) * size_t(image.height));
    // The table size is the smallest power of two that holds the palette, at least 2 entries: 5
    // colours give 3 bits and a table of 8.
    int tableBits = 1;
    while ((size_t(1) << tableBits) < image.palette.size())
        ++tableBits;
    // GIF asks for a code size of at least 2, even for two colours.
    const int minCodeSize = std::max(2, tableBits);

    QByteArray gif("GIF89a");
    putLe16(gif, image.width);
    putLe16(gif, image.height);
    gif.append(char(0x80 | ((tableBits - 1) << 4) | (tableBits - 1))); // global table, its size
    gif.append(char(0));                                               // background index
    gif.append(char(0));                                               // square pixels
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = size_t(i) < image.palette.size() ? image.palette[size_t(i)] : qRgb(0, 0, 0);
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    if (image.transparentIndex >= 0) {
        // This block must stand before the image descriptor it applies to.
        const char gce[] = {'\x21', '\xF9', '\x04', '\x01', '\x00', '\x00', char(image.transparentIndex), '\x00'};
        gif.append(gce, sizeof gce);
    }
    gif.append(char(0x2C));
    putLe16(gif, 0);
    putLe16(gif, 0);
    putLe16(gif, image.width);
    putLe16(gif, image.height);
    gif.append(char(0)); // no local table, not interlaced

    gif.append(char(minCodeSize));
    const QByteArray indexes(reinterpret_cast<const char *>(image.pixels.data()), qsizetype(image.pixels.size()));
    gif.append(subBlocks(lzwEncode(indexes, minCodeSize)));
    gif.append(char(0x3B));
    return gif;
}

QByteArray encodeBmp24(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    // Rows are padded to a multiple of 4 bytes: at width 5, 15 + 3 = 18 is cut down to 16, which
    // leaves one byte of padding.
    const std::uint32_t rowBytes = (std::uint32_t(w) * 3 + 3) & ~3u;
    const std::uint32_t dataBytes = rowBytes * std::uint32_t(h);
    constexpr std::uint32_t headerBytes = 14 + 40;

    QByteArray bmp;
    bmp.reserve(qsizetype(headerBytes + dataBytes));
    bmp.append("BM", 2);
    putLe32(bmp, headerBytes + dataBytes);
    putLe32(bmp, 0);
    putLe32(bmp, headerBytes);
    putLe32(bmp, 40);
    putLe32(bmp, std::uint32_t(w));
    putLe32(bmp, std::uint32_t(h)); // positive: rows bottom up
    putLe16(bmp, 1);                // planes
    putLe16(bmp, 24);               // bits per pixel
    putLe32(bmp, 0);                // no compression
    putLe32(bmp, dataBytes);
    putLe32(bmp, 3780); // 96 dots per inch
    putLe32(bmp, 3780);
    putLe32(bmp, 0);
    putLe32(bmp, 0);
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            bmp.append(char(qBlue(line[x])));
            bmp.append(char(qGreen(line[x])));
            bmp.append(char(qRed(line[x])));
        }
        for (std::uint32_t pad = std::uint32_t(w) * 3; pad < rowBytes; ++pad)
            bmp.append(char(0));
    }
    return bmp;
}

} // namespace assets
