#pragma once
// Small picture files of every format, made in memory for the tests.

#include "tests/picture/metafilewriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <utility>

namespace testing {

// Writes the bytes to a file of that name in the folder and gives its path;
// stops the test program where it cannot, as no test can go on without it.
inline QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

inline QByteArray encode(const QImage &img, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format, quality);
    return bytes;
}

inline QImage solid(int w, int h, const QColor &c, QImage::Format f = QImage::Format_RGB32)
{
    QImage img(w, h, f);
    img.fill(c);
    return img;
}

// GIF89a with a four-colour table; each frame w x h of one colour index, the
// given index transparent (or -1). Codes are written as literals, with a
// clear code every two, so the code width stays at three bits.
inline QByteArray gif(int w, int h, const QList<int> &frameIndexes, int transparent)
{
    QByteArray b("GIF89a");
    putU16(b, unsigned(w));
    putU16(b, unsigned(h));
    b.append(char(0x81));
    b.append('\0');
    b.append('\0');
    b.append(QByteArray("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff", 12));
    for (int index : frameIndexes) {
        b.append(QByteArray("\x21\xf9\x04", 3));
        b.append(char(transparent >= 0 ? 1 : 0));
        putU16(b, 10);
        b.append(char(transparent >= 0 ? transparent : 0));
        b.append('\0');
        b.append(char(0x2c));
        putU16(b, 0);
        putU16(b, 0);
        putU16(b, unsigned(w));
        putU16(b, unsigned(h));
        b.append('\0');
        b.append(char(2)); // minimum code size
        QByteArray data;
        std::uint32_t acc = 0;
        int bits = 0;
        auto code = [&](int c) {
            acc |= std::uint32_t(c) << bits;
            bits += 3;
            while (bits >= 8) {
                data.append(char(acc & 0xff));
                acc >>= 8;
                bits -= 8;
            }
        };
        for (int i = 0; i < w * h; ++i) {
            if (i % 2 == 0)
                code(4);
            code(index);
        }
        code(5);
        if (bits > 0)
            data.append(char(acc & 0xff));
        for (int at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            b.append(char(block.size()));
            b += block;
        }
        b.append('\0');
    }
    b.append(char(0x3b));
    return b;
}

// Little-endian TIFF, one uncompressed 8-bit grey page per size.
inline QByteArray tiff(const QList<QSize> &pages)
{
    QByteArray b("II*\0", 4);
    putU32(b, 8);
    for (int i = 0; i < pages.size(); ++i) {
        const QSize s = pages[i];
        const int entries = 9;
        const int ifdAt = b.size();
        const int dataAt = ifdAt + 2 + entries * 12 + 4;
        const bool last = i + 1 == pages.size();
        const int nextAt = last ? 0 : dataAt + s.width() * s.height();
        putU16(b, entries);
        auto entry = [&](int tag, int type, std::uint32_t value) {
            putU16(b, unsigned(tag));
            putU16(b, unsigned(type));
            putU32(b, 1);
            if (type == 3) {
                putU16(b, value);
                putU16(b, 0);
            } else {
                putU32(b, value);
            }
        };
        entry(256, 4, std::uint32_t(s.width()));
        entry(257, 4, std::uint32_t(s.height()));
        entry(258, 3, 8);
        entry(259, 3, 1);
        entry(262, 3, 1);
        entry(273, 4, std::uint32_t(dataAt));
        entry(277, 3, 1);
        entry(278, 4, std::uint32_t(s.height()));
        entry(279, 4, std::uint32_t(s.width() * s.height()));
        putU32(b, std::uint32_t(nextAt));
        b += QByteArray(s.width() * s.height(), char(40 * (i + 1)));
    }
    return b;
}

// An icon directory of one entry holding data (a PNG or a DIB); type 1 icon,
// 2 cursor with the hot spot.
inline QByteArray iconFile(int type, int w, int h, const QByteArray &data, QPoint hotSpot = {}, int bitCount = 32)
{
    QByteArray b;
    putU16(b, 0);
    putU16(b, unsigned(type));
    putU16(b, 1);
    b.append(char(w >= 256 ? 0 : w));
    b.append(char(h >= 256 ? 0 : h));
    b.append('\0');
    b.append('\0');
    putU16(b, type == 2 ? unsigned(hotSpot.x()) : 1);
    putU16(b, type == 2 ? unsigned(hotSpot.y()) : unsigned(bitCount));
    putU32(b, std::uint32_t(data.size()));
    putU32(b, 22);
    return b + data;
}

// A PNG chunk: its length, type and data, then its check (CRC-32).
inline QByteArray pngChunk(const char *type, const QByteArray &data, qint64 length = -1)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    const QByteArray typed = QByteArray(type, 4) + data;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : typed)
        crc = table[(crc ^ std::uint8_t(ch)) & 0xff] ^ (crc >> 8);
    crc ^= 0xFFFFFFFFu;
    const auto be = [](std::uint32_t v) {
        const char b[4] = {char(v >> 24), char((v >> 16) & 0xff), char((v >> 8) & 0xff), char(v & 0xff)};
        return QByteArray(b, 4);
    };
    return be(std::uint32_t(length < 0 ? data.size() : length)) + typed + be(crc);
}

// PNGs whose chunks do not fit in the file, as a hostile or damaged file has
// them: a chunk declares 0x7FFFFFFF bytes (what a reader would allocate for
// it) and 100 follow, then an end chunk. The first is 153 bytes.
inline QList<std::pair<const char *, QByteArray>> overrunPngs()
{
    const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    const QByteArray header = pngChunk("IHDR", QByteArray("\0\0\0\x64\0\0\0\x64\x08\x02\0\0\0", 13));
    const QByteArray end = pngChunk("IEND", {});
    const auto overrun = [](const char *type) {
        return pngChunk(type, QByteArray(100, '\0'), 0x7FFFFFFF).left(8 + 100);
    };
    const QByteArray whole = encode(solid(100, 100, QColor(10, 200, 30)), "PNG");
    const qsizetype endAt = whole.size() - end.size();
    return {
        {"a text chunk before the image data", signature + header + overrun("tEXt") + end},
        {"the image data chunk", signature + header + overrun("IDAT") + end},
        {"a text chunk after the image data", whole.left(endAt) + overrun("tEXt") + end},
        {"a compressed text chunk before the image data", signature + header + overrun("zTXt") + end},
    };
}

// The image of a cursor or icon as a 32-bit DIB with its AND mask.
inline QByteArray iconDib(const QImage &src)
{
    const QImage img = src.convertToFormat(QImage::Format_ARGB32);
    QByteArray b;
    putU32(b, 40);
    putU32(b, std::uint32_t(img.width()));
    putU32(b, std::uint32_t(img.height() * 2));
    putU16(b, 1);
    putU16(b, 32);
    for (int i = 0; i < 6; ++i)
        putU32(b, 0);
    for (int y = img.height() - 1; y >= 0; --y)
        for (int x = 0; x < img.width(); ++x)
            putU32(b, img.pixel(x, y));
    const int maskStride = ((img.width() + 31) / 32) * 4;
    b += QByteArray(maskStride * img.height(), '\0');
    return b;
}

// A JPEG with an EXIF block that asks for a quarter turn (orientation 6).
inline QByteArray jpegWithOrientation(const QImage &img)
{
    const QByteArray jpg = encode(img, "JPEG", 90);
    QByteArray tiffPart("II*\0", 4);
    putU32(tiffPart, 8);
    putU16(tiffPart, 1);
    putU16(tiffPart, 0x0112);
    putU16(tiffPart, 3);
    putU32(tiffPart, 1);
    putU16(tiffPart, 6);
    putU16(tiffPart, 0);
    putU32(tiffPart, 0);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiffPart;
    QByteArray app1("\xff\xe1", 2);
    app1.append(char(((payload.size() + 2) >> 8) & 0xff));
    app1.append(char((payload.size() + 2) & 0xff));
    return jpg.left(2) + app1 + payload + jpg.mid(2);
}

} // namespace testing
