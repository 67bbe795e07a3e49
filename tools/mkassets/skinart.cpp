/*
 * Paints the window skins from the figures and colours in a SkinDesign. renderSkinFrame works out
 * a small complete frame pixel by pixel, with insideDistance for the shape and baseColor for the
 * surface; skinEdges cuts it into eight pieces, and assembleFrame puts such pieces together at a
 * chosen size. The order of the eight is shared with EdgeFileNames and must change in all three
 * places together. The buttons, the ini values and the side picture are made separately, the side
 * picture without a design.
 */
#include "tools/mkassets/skinart.h"

#include <algorithm>
#include <cmath>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace assets {

const std::array<const char *, 8> EdgeFileNames = {
    "top_left.bmp",     "top_right.bmp",       "bottom_left.bmp",    "bottom_right.bmp",
    "hsegment_top.bmp", "hsegment_bottom.bmp", "vsegment_right.bmp", "vsegment_left.bmp",
};

namespace {

QColor mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Signed distance of a pixel centre from the outline of the window shape
// (a rectangle with rounded top and bottom corners), positive inside.
double insideDistance(double px, double py, int w, int h, int rTop, int rBottom)
{
    // With radius 12 the pixel centre (0.5, 0.5) is hypot(11.5, 11.5) = 16.3 away from (12, 12),
    // so the result is -4.3, outside.
    auto arc = [&](double cx, double cy, double r) { return r - std::hypot(px - cx, py - cy); };
    // The corner squares are tested before the straight sides. Where they meet the two agree: at
    // px = rTop the arc gives rTop - (rTop - py) = py, the distance from the top edge.
    if (py < rTop && px < rTop)
        return arc(rTop, rTop, rTop);
    if (py < rTop && px > w - rTop)
        return arc(w - rTop, rTop, rTop);
    if (py > h - rBottom && px < rBottom)
        return arc(rBottom, h - rBottom, rBottom);
    if (py > h - rBottom && px > w - rBottom)
        return arc(w - rBottom, h - rBottom, rBottom);
    return std::min({px, w - px, py, h - py});
}

// The title band, row by row.
QColor bandColor(const SkinDesign &s, int y)
{
    const int t = s.titleHeight;
    // Row 0 takes bandTop and row t - 1 takes bandBottom; a title height of 1 would divide by
    // zero.
    QColor c = mix(s.bandTop, s.bandBottom, double(y) / double(t - 1));
    const double half = t / 2.0;
    // The gloss fades to nothing at mid height. A bandGloss of 0.55 mixes in 0.55 * 0.6 = 0.33
    // white at row 0 and half of that a quarter of the way down.
    if (y < half)
        c = mix(c, Qt::white, s.bandGloss * 0.6 * (1.0 - y / half));
    // Row 0 disappears under the outline, so row 1 is the first one seen and gets the highlight.
    if (y == 1)
        c = mix(c, Qt::white, 0.35);
    // Put on last so that the gloss does not lighten it. An invalid colour means no line; row t -
    // 1 below it belongs to the bevel.
    if (s.accentLine.isValid() && (y == t - 3 || y == t - 2))
        c = s.accentLine;
    return c;
}

// The side and bottom borders by depth from the outer edge (0 = outline).
QColor frameColor(const SkinDesign &s, int depth, int width)
{
    if (depth == 1)
        return s.frameLight;
    // The middle of the pixel as a part of the width. At width 18, depth 9 gives 9.5 / 18 = 0.53,
    // past 0.35, so the colour is (0.53 - 0.35) / 0.65 = 0.27 of the way from mid to dark.
    const double t = (depth + 0.5) / width;
    if (t < 0.35)
        return mix(s.frameLight, s.frameMid, t / 0.35);
    return mix(s.frameMid, s.frameDark, (t - 0.35) / 0.65);
}

QColor baseColor(const SkinDesign &s, int x, int y, int w, int h)
{
    const int k = s.sideWidth;
    const int top = s.titleHeight;
    const int bottom = s.bottomHeight;
    // The sunken edge around the client area.
    if (y == top - 1 && x >= k - 1 && x <= w - k)
        return s.bevelDark;
    if (y == h - bottom && x >= k - 1 && x <= w - k)
        return s.bevelLight;
    // The rows were tested first, so the two upper corner pixels of the bevel are dark and the two
    // lower ones light.
    if (x == k - 1 && y >= top - 1 && y < h - bottom)
        return s.bevelDark;
    if (x == w - k && y >= top - 1 && y < h - bottom)
        return s.bevelLight;

    if (y < top)
        return bandColor(s, y);
    if (y >= h - bottom) {
        // Counted from the bottom row. With both borders 18 wide, x = 3 and depthY = 6 give 3/18 <
        // 6/18, so the side's colour is used; equal parts go to the bottom border.
        const int depthY = h - 1 - y;
        // Mitred joint: the nearer edge, relative to its border width, wins.
        if (x < k && double(x) / k < double(depthY) / bottom)
            return frameColor(s, x, k);
        if (x >= w - k && double(w - 1 - x) / k < double(depthY) / bottom)
            return frameColor(s, w - 1 - x, k);
        return frameColor(s, depthY, bottom);
    }
    if (x < k)
        return frameColor(s, x, k);
    if (x >= w - k)
        return frameColor(s, w - 1 - x, k);
    return s.backColor;
}

void drawEmblem(QPainter &p, const SkinDesign &s)
{
    const double rad = s.titleHeight / 2.0 - 6.0;
    // For titleHeight 30 and topRadius 12, rad is 9 and the centre (21, 14.5), so the disc spans x
    // 12 to 30 and fits a corner 48 wide.
    const QPointF centre(s.topRadius / 2.0 + 6.0 + rad, s.titleHeight / 2.0 - 0.5);
    QRadialGradient fill(centre - QPointF(rad / 3, rad / 3), rad * 1.4);
    fill.setColorAt(0, s.emblem.lighter(135));
    fill.setColorAt(1, s.emblem.darker(125));
    p.setPen(QPen(s.emblem.darker(180), 1.0));
    p.setBrush(fill);
    p.drawEllipse(centre, rad, rad);

    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting straight up because y grows downwards; even ones
        // lie on the outer radius and odd ones on the inner, which makes a five-pointed star.
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = (i % 2 == 0) ? rad * 0.68 : rad * 0.28;
        const QPointF pt = centre + QPointF(std::cos(a) * r, std::sin(a) * r);
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(s.emblemStar);
    p.drawPath(star);
}

QImage buttonPicture(const SkinDesign &s, const QColor &top, const QColor &bottom, bool close)
{
    const QSize size(17, 13);
    const QRectF body(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);

    QImage art(size, QImage::Format_ARGB32);
    // The antialiased rim blends into this colour, so rim pixels that are made opaque later match
    // the skin's background.
    art.fill(s.backColor);
    {
        // The block ends the painter before the pixels are read and changed below.
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, size.height());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setPen(QPen(bottom.darker(150), 1.0));
        p.setBrush(g);
        p.drawRoundedRect(body, 3.5, 3.5);
        // Gloss on the upper half.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRoundedRect(QRectF(1.5, 1.5, size.width() - 3.0, size.height() / 2.0 - 1.0), 2.5, 2.5);
        if (close) {
            p.setPen(QPen(s.glyph, 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5.5, 3.5), QPointF(11.5, 9.5));
            p.drawLine(QPointF(11.5, 3.5), QPointF(5.5, 9.5));
        } else {
            // The pen is still off from the gloss, so the bar gets no outline.
            p.setBrush(s.glyph);
            p.drawRect(QRectF(5, 8, 7, 2));
        }
    }
    // The same outline in white on transparent. art is opaque from its fill on, so how far the
    // button covers a pixel has to be read from the alpha here.
    QImage mask(size, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.0));
        p.setBrush(Qt::white);
        p.drawRoundedRect(body, 3.5, 3.5);
    }
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // A pixel covered less than half becomes fully transparent, the others opaque.
            // quantize has the same threshold, so the GIF keeps this choice.
            if (qAlpha(mask.pixel(x, y)) < 128)
                art.setPixel(x, y, 0);
            else
                art.setPixel(x, y, art.pixel(x, y) | 0xFF000000u);
        }
    }
    return art;
}

SkinDesign defaultSkin()
{
    SkinDesign s;
    // mkassets names the skin's folder after this, so it must differ between skins and be valid in
    // a path.
    s.name = QStringLiteral("Default");
    s.titleHeight = 30;
    s.bottomHeight = 18;
    s.sideWidth = 18;
    // The corner pieces must contain the emblem and the rounded corners; a curve reaching past
    // them would be repeated with the tiles.
    s.cornerWidth = 48;
    s.tileWidth = 8;
    s.tileHeight = 8;
    s.topRadius = 12;
    s.bottomRadius = 6;
    s.outline = QColor(0x1B2F4D);
    s.bandTop = QColor(0x5B8FD0);
    s.bandBottom = QColor(0x1E4F94);
    s.bandGloss = 0.55;
    s.frameLight = QColor(0x9DB8DE);
    s.frameMid = QColor(0x4F79B5);
    s.frameDark = QColor(0x2A4C80);
    s.bevelDark = QColor(0x1B2F4D);
    s.bevelLight = QColor(0xC9D8EE);
    s.emblem = QColor(0xF2B233);
    s.emblemStar = Qt::white;
    s.closeTop = QColor(0xE8766C);
    s.closeBottom = QColor(0xA8281F);
    s.minTop = QColor(0x7AA6DE);
    s.minBottom = QColor(0x2C5A9C);
    s.glyph = Qt::white;
    s.backColor = QColor(0xE9EEF5);
    // skinIniValues reads these by index. Place 6 is an invalid colour because it is skipped
    // there; it has to stay so that the later ones do not shift.
    s.colors = {QColor(0x1F3A60), QColor(0xE9EEF5), QColor(0x1F3A60), QColor(0xFFFFFF), QColor(0x101820),
                QColor(0xE9EEF5), QColor(),         QColor(0xDCE5F1), QColor(0x1F3A60), QColor(0x1F3A60),
                QColor(0xDCE5F1), QColor(0xC7D6EB), QColor(0xD3DFEF)};
    return s;
}

SkinDesign graphiteSkin()
{
    SkinDesign s;
    s.name = QStringLiteral("Graphite");
    s.titleHeight = 28;
    s.bottomHeight = 16;
    s.sideWidth = 18;
    s.cornerWidth = 44;
    s.tileWidth = 8;
    s.tileHeight = 8;
    s.topRadius = 7;
    s.bottomRadius = 4;
    s.outline = QColor(0x121416);
    s.bandTop = QColor(0x5F646B);
    s.bandBottom = QColor(0x2B2E33);
    s.bandGloss = 0.35;
    s.accentLine = QColor(0xF08A24);
    s.frameLight = QColor(0x8A9099);
    s.frameMid = QColor(0x50555C);
    s.frameDark = QColor(0x2E3136);
    s.bevelDark = QColor(0x1A1C1F);
    s.bevelLight = QColor(0xA9AEB5);
    s.emblem = QColor(0xF08A24);
    s.emblemStar = Qt::white;
    s.closeTop = QColor(0xF3A04E);
    s.closeBottom = QColor(0xC4620F);
    s.minTop = QColor(0x878D95);
    s.minBottom = QColor(0x43474D);
    s.glyph = Qt::white;
    s.backColor = QColor(0xDDDFE2);
    s.colors = {QColor(0x2E3135), QColor(0xDDDFE2), QColor(0x2E3135), QColor(0xFFFFFF), QColor(0x1A1C1F),
                QColor(0xDDDFE2), QColor(),         QColor(0xCFD2D6), QColor(0x2E3135), QColor(0x2E3135),
                QColor(0xCFD2D6), QColor(0xBFC3C8), QColor(0xCACDD1)};
    return s;
}

SkinDesign oceanSkin()
{
    SkinDesign s;
    s.name = QStringLiteral("Ocean");
    s.titleHeight = 32;
    s.bottomHeight = 20;
    s.sideWidth = 20;
    s.cornerWidth = 56;
    s.tileWidth = 8;
    s.tileHeight = 8;
    // The largest top radius of the three designs, yet below titleHeight and cornerWidth, so the
    // curve stays inside the corner piece.
    s.topRadius = 16;
    s.bottomRadius = 10;
    s.outline = QColor(0x06363D);
    s.bandTop = QColor(0x2BB3B8);
    s.bandBottom = QColor(0x0B6277);
    s.bandGloss = 0.5;
    s.accentLine = QColor(0x8FE3DC);
    s.frameLight = QColor(0x7FCFCB);
    s.frameMid = QColor(0x1E8A93);
    s.frameDark = QColor(0x0C5662);
    s.bevelDark = QColor(0x06363D);
    s.bevelLight = QColor(0xBFE7E4);
    s.emblem = QColor(0xFF8A65);
    s.emblemStar = Qt::white;
    s.closeTop = QColor(0xFF9A80);
    s.closeBottom = QColor(0xD6513A);
    s.minTop = QColor(0x4FCBD0);
    s.minBottom = QColor(0x137A86);
    s.glyph = Qt::white;
    s.backColor = QColor(0xE6F5F4);
    s.colors = {QColor(0x0B4F57), QColor(0xE6F5F4), QColor(0x0B4F57), QColor(0xFFFFFF), QColor(0x06343A),
                QColor(0xE6F5F4), QColor(),         QColor(0xD3EDEB), QColor(0x0B4F57), QColor(0x0B4F57),
                QColor(0xD3EDEB), QColor(0xBDE3E0), QColor(0xCBEAE7)};
    return s;
}

} // namespace

QList<SkinDesign> skinDesigns()
{
    return {defaultSkin(), graphiteSkin(), oceanSkin()};
}

QImage renderSkinFrame(const SkinDesign &s, int tilesAcross, int tilesDown)
{
    // The Default skin with 3 tiles each way is 2 * 48 + 3 * 8 = 120 wide and 30 + 3 * 8 + 18 = 72
    // high.
    const int w = 2 * s.cornerWidth + tilesAcross * s.tileWidth;
    const int h = s.titleHeight + tilesDown * s.tileHeight + s.bottomHeight;
    QImage frame(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double d = insideDistance(x + 0.5, y + 0.5, w, h, s.topRadius, s.bottomRadius);
            const QColor base = baseColor(s, x, y, w, h);
            // Up to a distance of 1 the outline colour stands alone, from 1.5 the surface, with a
            // blend between. On straight sides pixel 0 lies at 0.5 and pixel 1 at 1.5, so the
            // outline is one pixel wide there.
            const double t = std::clamp((d - 1.0) * 2.0, 0.0, 1.0);
            frame.setPixel(x, y, mix(s.outline, base, t).rgb());
        }
    }
    {
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        // Clipped to the top-left piece so that no emblem pixel gets into the repeated title tile.
        // It is painted before the magenta pass below, whose exact colour must not be blended.
        p.setClipRect(QRect(0, 0, s.cornerWidth, s.titleHeight));
        drawEmblem(p, s);
    }
    // Everything outside the outline is left out of the window region.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (insideDistance(x + 0.5, y + 0.5, w, h, s.topRadius, s.bottomRadius) <= 0.25)
                frame.setPixel(x, y, Magenta);
    return frame;
}

std::array<QImage, 8> skinEdges(const SkinDesign &s)
{
    constexpr int Tiles = 3;
    // Between the corners the surface does not vary along a side, so the first tile beside a
    // corner can stand for the others.
    const QImage f = renderSkinFrame(s, Tiles, Tiles);
    const int w = f.width();
    const int h = f.height();
    const int c = s.cornerWidth;
    return {
        f.copy(0, 0, c, s.titleHeight),                                    // top_left
        f.copy(w - c, 0, c, s.titleHeight),                                // top_right
        f.copy(0, h - s.bottomHeight, c, s.bottomHeight),                  // bottom_left
        f.copy(w - c, h - s.bottomHeight, c, s.bottomHeight),              // bottom_right
        f.copy(c, 0, s.tileWidth, s.titleHeight),                          // hsegment_top
        f.copy(c, h - s.bottomHeight, s.tileWidth, s.bottomHeight),        // hsegment_bottom
        f.copy(w - s.sideWidth, s.titleHeight, s.sideWidth, s.tileHeight), // vsegment_right
        f.copy(0, s.titleHeight, s.sideWidth, s.tileHeight),               // vsegment_left
    };
}

QImage assembleFrame(const std::array<QImage, 8> &e, int across, int down, QRgb fill)
{
    const int w0 = e[0].width(), h0 = e[0].height();
    const int w1 = e[1].width();
    const int h2 = e[2].height();
    const int w4 = e[4].width();
    const int h5 = e[5].height();
    const int w6 = e[6].width();
    const int h7 = e[7].height();
    // The top row sets the width and the left column the height; the other pieces are expected to
    // match. Three by three tiles of Default give 120 by 72, as in renderSkinFrame.
    QImage out(w0 + across * w4 + w1, h0 + down * h7 + h2, QImage::Format_RGB32);
    out.fill(fill);
    QPainter p(&out);
    p.drawImage(0, 0, e[0]);
    p.drawImage(w0 + across * w4, 0, e[1]);
    p.drawImage(0, h0 + down * h7, e[2]);
    p.drawImage(w0 + across * w4, h0 + down * h7, e[3]);
    for (int i = 1; i <= across; ++i) {
        p.drawImage(w0 + (i - 1) * w4, 0, e[4]);
        p.drawImage(w0 + (i - 1) * w4, h0 + down * h7 + h2 - h5, e[5]);
    }
    for (int j = 1; j <= down; ++j) {
        p.drawImage(0, h0 + (j - 1) * h7, e[7]);
        // Side tiles are narrower than the corners, so the right one is moved over by w1 - w6 to
        // touch the right edge: 48 - 18 = 30 pixels in Default.
        p.drawImage(w0 + across * w4 + w1 - w6, h0 + (j - 1) * h7, e[6]);
    }
    return out;
}

QImage closeButtonPicture(const SkinDesign &s)
{
    return buttonPicture(s, s.closeTop, s.closeBottom, true);
}

QImage minimiseButtonPicture(const SkinDesign &s)
{
    return buttonPicture(s, s.minTop, s.minBottom, false);
}

QString colorText(const QColor &c)
{
    // Red goes into the lowest byte, the reverse of QRgb: 0x1F3A60 becomes &H00603A1F.
    const unsigned value = unsigned(c.blue()) << 16 | unsigned(c.green()) << 8 | unsigned(c.red());
    return QStringLiteral("&H") + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

QList<QPair<QString, QString>> skinIniValues(const SkinDesign &s)
{
    const QColor &b = s.backColor;
    // The same byte order, but written in decimal: 0xE9EEF5 gives 0xF5EEE9 = 16117481.
    const long backValue = long(b.blue()) << 16 | long(b.green()) << 8 | long(b.red());
    QList<QPair<QString, QString>> values{{QStringLiteral("BackColor"), QString::number(backValue)}};
    for (int i = 0; i < 13; ++i) {
        if (i == 6) // the form colour comes from the database, never from a skin
            continue;
        // The number in the key stays the index in colors, so Color5 is followed by Color7.
        values.append({QStringLiteral("Color%1").arg(i), colorText(s.colors[size_t(i)])});
    }
    return values;
}

QImage sidePicture(char size)
{
    // The list panel of the record window at the three list widths (pixels).
    int width = 225, listWidth = 177, arrowsLeft = 195;
    // A size other than M or L keeps the smallest measures.
    if (size == 'M') {
        width = 289;
        listWidth = 241;
        arrowsLeft = 259;
    } else if (size == 'L') {
        width = 369;
        listWidth = 313;
        arrowsLeft = 333;
    }
    const int height = 57;
    const QColor panel(0xE4E8EE), edge(0x8A96A8), buttonFace(0xF4F6F9), ink(0x44505F), select(0x3D6FB6);

    QImage img(width, height, QImage::Format_RGB32);
    img.fill(panel);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    auto button = [&](const QRectF &r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, buttonFace);
        g.setColorAt(1, buttonFace.darker(112));
        p.setPen(QPen(edge, 1.0));
        p.setBrush(g);
        // Half a pixel inwards puts the one-pixel pen on pixel centres, which keeps the straight
        // edges sharp.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    };
    auto textBar = [&](double x, double y, double w, const QColor &c, double h = 3) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // A radius of half the height rounds the ends fully. The bars stand for text, so no font
        // is needed.
        p.drawRoundedRect(QRectF(x, y, w, h), h / 2, h / 2);
    };

    // The menu button and the four small buttons under it.
    button(QRectF(0, 0, 38, 16));
    for (int i = 0; i < 3; ++i)
        textBar(13, 3.5 + i * 3.5, 12, ink, 2);
    button(QRectF(0, 16, 23, 13));
    button(QRectF(24, 16, 13, 13));
    button(QRectF(0, 29, 37, 13));
    button(QRectF(0, 42, 37, 13));
    textBar(6, 21, 11, ink);
    textBar(28.5, 21, 4, ink);
    textBar(7, 34, 23, ink);
    textBar(7, 47, 23, ink);

    // The record list with three rows, the first one selected.
    const QRectF list(40, 0, listWidth, 43);
    p.setPen(QPen(edge, 1.0));
    p.setBrush(Qt::white);
    p.drawRect(list.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(select);
    p.drawRect(QRectF(42, 2, listWidth - 4, 13));
    const double rowText[] = {0.55, 0.72, 0.40};
    for (int row = 0; row < 3; ++row)
        textBar(46, 7 + row * 13, (listWidth - 16) * rowText[row], row == 0 ? QColor(Qt::white) : ink);

    // Previous and next record.
    for (int i = 0; i < 2; ++i) {
        // The arrows overlap the right end of the list, so they must be drawn after it: at the
        // smallest size the list ends at 40 + 177 = 217 and the arrow squares start at 195.
        const QRectF r(arrowsLeft, i * 24, 25, 25);
        QRadialGradient g(r.center() - QPointF(4, 4), 16);
        g.setColorAt(0, buttonFace);
        g.setColorAt(1, buttonFace.darker(118));
        p.setPen(QPen(edge, 1.0));
        p.setBrush(g);
        p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
        QPolygonF arrow;
        const QPointF c = r.center();
        if (i == 0)
            arrow << c + QPointF(-5, 0) << c + QPointF(3, -5) << c + QPointF(3, 5);
        else
            arrow << c + QPointF(5, 0) << c + QPointF(-3, -5) << c + QPointF(-3, 5);
        p.setPen(Qt::NoPen);
        p.setBrush(select);
        p.drawPolygon(arrow);
    }

    // The rows button "-" and the record counter under the list.
    button(QRectF(40, 44, 9, 13));
    textBar(42, 49, 5, ink);
    textBar(64, 49, 14, ink);
    textBar(81, 49, 22, ink);
    return img;
}

} // namespace assets
