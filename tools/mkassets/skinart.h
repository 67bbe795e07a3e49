#pragma once
// The pictures of the generated assets: the skins that come with the system
// (edge bitmaps, title button pictures, skin.ini values) and the side
// pictures of the layout designer.
//
// A skin frame is drawn once as a whole window and then cut into the eight
// edge pieces; every row of the top and bottom bands and every column of the
// side borders is drawn the same along its length, so the pieces tile without
// seams at any window size. Pixels outside the rounded outline are magenta,
// which the skin engine leaves out of the window region.

#include <array>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

namespace assets {

constexpr QRgb Magenta = 0xFFFF00FF;

// The edge bitmap names, in the skin engine's order (0 top-left corner,
// 1 top-right, 2 bottom-left, 3 bottom-right, 4 top segment, 5 bottom
// segment, 6 right segment, 7 left segment).
extern const std::array<const char *, 8> EdgeFileNames;

struct SkinDesign {
    QString name;
    // Geometry in pixels.
    int titleHeight;  // height of the top band (and of the top corners)
    int bottomHeight; // height of the bottom band (and of the bottom corners)
    int sideWidth;    // width of the left and right borders
    int cornerWidth;  // width of every corner piece
    int tileWidth;    // width of the top and bottom segments
    int tileHeight;   // height of the left and right segments
    int topRadius;    // rounding of the two top corners
    int bottomRadius; // rounding of the two bottom corners
    // Colours.
    QColor outline;
    QColor bandTop, bandBottom;
    double bandGloss;  // 0..1, strength of the highlight on the upper half of the band
    QColor accentLine; // drawn under the band when valid
    QColor frameLight, frameMid, frameDark;
    QColor bevelDark, bevelLight; // the sunken edge around the client area
    QColor emblem, emblemStar;
    QColor closeTop, closeBottom, minTop, minBottom, glyph;
    // skin.ini: BackColor and the record window's colours.
    QColor backColor;
    std::array<QColor, 13> colors; // Color0 .. Color12; Color6 is not written
};

// The three skins that come with the system; "Default" first.
QList<SkinDesign> skinDesigns();

// The whole frame of a window with the given tile counts, drawn directly.
// The client area is filled with the back colour.
QImage renderSkinFrame(const SkinDesign &skin, int tilesAcross, int tilesDown);

// The eight edge pieces, index = edge number.
std::array<QImage, 8> skinEdges(const SkinDesign &skin);

// Puts edge pieces together as the skin engine lays them out (region
// positions), with the client area left as fill.
QImage assembleFrame(const std::array<QImage, 8> &edges, int tilesAcross, int tilesDown, QRgb fill);

// Pictures of the title buttons (close and minimise), 17 x 13 pixels, with a
// transparent surround.
QImage closeButtonPicture(const SkinDesign &skin);
QImage minimiseButtonPicture(const SkinDesign &skin);

// The keys of section [Skin] of skin.ini in writing order.
QList<QPair<QString, QString>> skinIniValues(const SkinDesign &skin);
// A colour as the system writes it: "&H00BBGGRR".
QString colorText(const QColor &c);

// The layout designer's picture of the record window's list panel for the
// list width 'S', 'M' or 'L'.
QImage sidePicture(char size);

} // namespace assets
