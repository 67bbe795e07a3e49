#pragma once
// 32-bit bitmap files with an alpha channel, whole and cut short as an
// interrupted copy leaves them, and the picture every reader must show of
// them: the rows the file holds with their alpha, black rows after its end.

#include "tests/picture/bitmapfiles.h"

#include <QImage>
#include <QPainter>
#include <QString>

namespace testing {

enum class AlphaScene {
    Disc,        // a red disc on a transparent background: every pixel opaque or zero
    Translucent, // straight alpha: colours above their alpha, alpha across the picture
};

// The stored pixel (blue, green, red, alpha from the low byte) at x, y of a
// picture of w x h.
inline std::uint32_t alphaScenePixel(AlphaScene scene, int x, int y, int w, int h)
{
    if (scene == AlphaScene::Disc) {
        const double dx = x - (w - 1) / 2.0, dy = y - (h - 1) / 2.0, r = std::min(w, h) / 2.0 - 1;
        return dx * dx + dy * dy <= r * r ? 0xFFFF0000u : 0u;
    }
    const std::uint32_t a = std::uint32_t(40 + (x * 200) / std::max(1, w - 1));
    return (a << 24) | (std::uint32_t(std::min<int>(255, 60 + y * 7)) << 16) | (std::uint32_t(x * 5 & 0xff) << 8) |
           0x30u;
}

struct AlphaBitmapCase {
    QByteArray bytes; // the file as it lies on the disk
    QImage expected;  // premultiplied: what the reader shows over a transparent back
    int rowsKept = 0; // rows of the file's start that are whole
};

// Where the rows of the bitmaps made here start: after a 40-byte header, or
// after a 124-byte one that names its masks, alpha included.
inline qint64 alphaBitmapStart(bool alphaMask)
{
    return alphaMask ? 14 + 124 : 14 + 40;
}

// A w x h bitmap (rows bottom-up, or top-down) cut to `keep` bytes (-1:
// whole); with alphaMask its header names the fourth byte alpha, with
// rgbaOrder too it names masks of red, green, blue and alpha from the high
// byte down (the same picture, stored in that order).
inline AlphaBitmapCase alphaBitmap(AlphaScene scene, int w, int h, bool topDown, qint64 keep, bool alphaMask = false,
                                   bool rgbaOrder = false)
{
    BmpLayout l;
    l.width = w;
    l.height = topDown ? -h : h;
    l.bpp = 32;
    if (alphaMask) {
        l.headerSize = 124;
        l.compression = 3;
        l.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        if (rgbaOrder)
            l.masks = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
    }
    const QByteArray whole = bmpFile(l, [&](int x, int y) {
        const std::uint32_t v = alphaScenePixel(scene, x, y, w, h);
        return alphaMask && rgbaOrder ? (v << 8) | (v >> 24) : v;
    });
    AlphaBitmapCase c;
    c.bytes = keep < 0 ? whole : whole.left(keep);
    const qint64 start = alphaBitmapStart(alphaMask);
    c.rowsKept = int(std::clamp<qint64>((c.bytes.size() - start) / (qint64(w) * 4), 0, h));
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const int fileRow = topDown ? y : h - 1 - y;
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, fileRow < c.rowsKept ? alphaScenePixel(scene, x, y, w, h) : qRgb(0, 0, 0));
    }
    c.expected = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return c;
}

// The picture drawn over an opaque colour, as the readers that flatten draw it.
inline QImage overColour(const QImage &premultiplied, const QColor &back)
{
    QImage out(premultiplied.size(), QImage::Format_RGB32);
    out.fill(back);
    QPainter p(&out);
    p.drawImage(0, 0, premultiplied);
    p.end();
    return out;
}

// The cut cases: whole, one byte short, one row short, half the rows.
inline QList<std::pair<QString, qint64>> alphaBitmapCuts(int w, int h, bool alphaMask = false)
{
    const qint64 start = alphaBitmapStart(alphaMask), size = start + qint64(w) * 4 * h;
    return {{QStringLiteral("whole"), -1},
            {QStringLiteral("cut by a byte"), size - 1},
            {QStringLiteral("cut by a row"), size - qint64(w) * 4},
            {QStringLiteral("cut by half"), start + qint64(w) * 4 * (h / 2)}};
}

} // namespace testing
