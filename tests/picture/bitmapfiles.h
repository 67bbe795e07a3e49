/*
 * Builds bitmap, icon and cursor files in memory from a description of their layout. The bitmap
 * builder makes colour table, pixel bits and header separately and joins them last, because the
 * sizes and offsets at the front depend on all three. Paletted layouts take their pixels from
 * testIndex and their colours from testPalette, so a test can call the same two functions to work
 * out the colour expected at a point. The icon builder puts a directory before finished images,
 * such as those of palettedIconDib.
 */
#pragma once
// Bitmap and icon files of every layout, built byte by byte for the tests.

#include "tests/picture/metafilewriter.h"

#include <QImage>
#include <QList>

namespace testing {

struct BmpLayout {
    int width = 5;
    int height = 4; // negative: rows stored top-down
    int bpp = 24;
    int compression = 0;        // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
    int headerSize = 40;        // 12 (OS/2), 40, 108, 124
    int gap = 0;                // bytes between the colour table and the pixels
    QList<std::uint32_t> masks; // bit fields: red, green, blue (and alpha)
};

// A palette of n distinct colours.
inline QList<QRgb> testPalette(int n)
{
    QList<QRgb> p;
    // The factors are odd, so each channel alone differs for every i below 256; entry 1 is (80,
    // 129, 158). With n = 0 the list is empty, and bmpFile then writes no table.
    for (int i = 0; i < n; ++i)
        p.append(qRgb((i * 67 + 13) & 0xff, (i * 29 + 100) & 0xff, (i * 151 + 7) & 0xff));
    return p;
}

// The colour index a test bitmap has at x, y.
inline int testIndex(int x, int y, int colours)
{
    return (x * 3 + y * 5) % colours;
}

// Pixels of a bitmap, per layout: paletted layouts take testIndex, 16, 24 and
// 32 bits take pixel(x, y) (32 bits as stored, the fourth byte included).
template <typename Pixel> QByteArray bmpFile(const BmpLayout &l, Pixel pixel)
{
    const int w = l.width, h = std::abs(l.height);
    const bool paletted = l.bpp <= 8;
    const int colours = paletted ? (1 << l.bpp) : 0;
    QByteArray table;
    for (QRgb c : testPalette(colours)) {
        table.append(char(qBlue(c)));
        table.append(char(qGreen(c)));
        table.append(char(qRed(c)));
        if (l.headerSize != 12)
            table.append('\0');
    }
    QByteArray bits;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 15 bytes, stored as 16.
    const int rowBytes = ((w * l.bpp + 31) / 32) * 4;
    auto fileRow = [&](int r) { return l.height < 0 ? r : h - 1 - r; };
    // Run-length rows use testIndex, which divides by colours, so these layouts need a paletted
    // bpp: 8 for RLE8, 4 for RLE4, whose indexes must fit half a byte.
    if (l.compression == 1 || l.compression == 2) {
        for (int r = 0; r < h; ++r) {
            const int y = fileRow(r);
            for (int x = 0; x < w; x += 2) {
                const int n = std::min(2, w - x);
                // r counts rows as stored, y as seen. An odd width leaves a last run of one pixel,
                // where b repeats a.
                const int a = testIndex(x, y, colours), b = n > 1 ? testIndex(x + 1, y, colours) : a;
                if (l.compression == 1) {
                    bits.append(char(1));
                    bits.append(char(a));
                    if (n > 1) {
                        bits.append(char(1));
                        bits.append(char(b));
                    }
                } else {
                    bits.append(char(n));
                    bits.append(char((a << 4) | b));
                }
            }
            // 0, 0 ends a row, the last one too; 0, 1 after the loop ends the bitmap.
            bits.append('\0');
            bits.append('\0');
        }
        bits.append('\0');
        bits.append('\1');
    } else {
        for (int r = 0; r < h; ++r) {
            const int y = fileRow(r);
            QByteArray row(rowBytes, '\0');
            for (int x = 0; x < w; ++x) {
                if (paletted) {
                    const int v = testIndex(x, y, colours);
                    const int bitPos = x * l.bpp;
                    // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and
                    // x = 1 by 0, both into byte 0.
                    row[bitPos / 8] = char(uchar(row[bitPos / 8]) | (v << (8 - l.bpp - bitPos % 8)));
                } else {
                    const std::uint32_t v = pixel(x, y);
                    for (int k = 0; k < l.bpp / 8; ++k)
                        row[x * (l.bpp / 8) + k] = char((v >> (8 * k)) & 0xff);
                }
            }
            bits += row;
        }
    }
    QByteArray header;
    // The short header has no compression field and gets the height without its sign, so it can
    // describe only plain, bottom-up layouts.
    if (l.headerSize == 12) {
        putU32(header, 12);
        putU16(header, unsigned(w));
        putU16(header, unsigned(h));
        putU16(header, 1);
        putU16(header, unsigned(l.bpp));
    } else {
        putU32(header, std::uint32_t(l.headerSize));
        putU32(header, std::uint32_t(w));
        putU32(header, std::uint32_t(l.height));
        putU16(header, 1);
        putU16(header, unsigned(l.bpp));
        putU32(header, std::uint32_t(l.compression));
        putU32(header, std::uint32_t(l.compression == 1 || l.compression == 2 ? bits.size() : 0));
        putU32(header, 2835);
        putU32(header, 2835);
        putU32(header, 0);
        putU32(header, 0);
        QByteArray extra;
        // After a 40-byte header the masks follow as extra bytes; in a longer one they are its
        // first fields, and zeros fill the rest, up to 84 bytes for a header of 124.
        for (std::uint32_t m : l.masks)
            putU32(extra, m);
        if (l.headerSize > 40) {
            extra.resize(l.headerSize - 40, '\0');
            if (l.headerSize >= 108)
                putU32(extra, 0); // keeps the size; colour space stays 0 (calibrated RGB)
            extra.resize(l.headerSize - 40);
        }
        header += extra;
    }
    QByteArray file("BM");
    // header.size() counts masks that follow a 40-byte header, so the pixel offset stays right
    // with them.
    const int offBits = 14 + header.size() + table.size() + l.gap;
    putU32(file, std::uint32_t(offBits + bits.size()));
    putU32(file, 0);
    putU32(file, std::uint32_t(offBits));
    return file + header + table + QByteArray(l.gap, '\x5a') + bits;
}

// One icon or cursor file holding several images (DIBs or PNGs).
inline QByteArray iconDirectory(int type, const QList<QByteArray> &images, const QList<QSize> &sizes,
                                const QList<int> &depths, QPoint hotSpot = {})
{
    QByteArray b;
    putU16(b, 0);
    putU16(b, unsigned(type));
    putU16(b, unsigned(images.size()));
    // Image data starts after the 6-byte head and 16 bytes an entry: with two images the first
    // lies at 38.
    std::uint32_t at = 6 + 16 * std::uint32_t(images.size());
    for (int i = 0; i < images.size(); ++i) {
        // One byte holds a side, and 0 stands for 256.
        b.append(char(sizes[i].width() >= 256 ? 0 : sizes[i].width()));
        b.append(char(sizes[i].height() >= 256 ? 0 : sizes[i].height()));
        b.append('\0');
        b.append('\0');
        // These two fields hold the hot spot in a cursor, the same for every image here, but
        // planes and bit depth in an icon. A depth missing from the list is written as 0.
        putU16(b, type == 2 ? unsigned(hotSpot.x()) : 1);
        putU16(b, type == 2 ? unsigned(hotSpot.y()) : unsigned(depths.value(i)));
        putU32(b, std::uint32_t(images[i].size()));
        putU32(b, at);
        at += std::uint32_t(images[i].size());
    }
    for (const QByteArray &img : images)
        b += img;
    return b;
}

// A paletted icon image (4 or 8 bits) of w x h in colour index fill, with an
// empty AND mask.
inline QByteArray palettedIconDib(int w, int h, int bpp, int fill)
{
    QByteArray b;
    putU32(b, 40);
    putU32(b, std::uint32_t(w));
    // An icon image states twice its height, as the AND mask follows the colour rows.
    putU32(b, std::uint32_t(h * 2));
    putU16(b, 1);
    putU16(b, unsigned(bpp));
    for (int i = 0; i < 6; ++i)
        putU32(b, 0);
    for (QRgb c : testPalette(1 << bpp)) {
        b.append(char(qBlue(c)));
        b.append(char(qGreen(c)));
        b.append(char(qRed(c)));
        b.append('\0');
    }
    const int rowBytes = ((w * bpp + 31) / 32) * 4;
    for (int y = 0; y < h; ++y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            const int bitPos = x * bpp;
            // fill must be below 1 << bpp, or its bits run into the neighbouring pixel.
            row[bitPos / 8] = char(uchar(row[bitPos / 8]) | (fill << (8 - bpp - bitPos % 8)));
        }
        b += row;
    }
    // Mask rows have one bit a pixel and are padded to 4 bytes too; zero bits leave every pixel
    // opaque.
    b += QByteArray(((w + 31) / 32) * 4 * h, '\0');
    return b;
}

} // namespace testing
