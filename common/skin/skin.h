#pragma once
// The skin engine: a skin folder's settings and edge bitmaps, the tile
// counts that size a skinned window, the window's region (the bitmaps
// without their magenta pixels) and its painted frame. Everything here is in
// pixels and works on images and regions only; the windows that wear a skin
// (the record window, the skin chooser) apply the results.
//
// A skin folder holds the eight edge bitmaps (edge numbers below), skin.ini
// with section [Skin] (BackColor and the record window's colours) and the
// title button pictures clo.gif and min.gif.

#include <array>
#include <cstdint>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <vector>

namespace skin {

enum Edge : int {
    TopLeft = 0,
    TopRight = 1,
    BottomLeft = 2,
    BottomRight = 3,
    TopSegment = 4,    // repeated across the top
    BottomSegment = 5, // repeated across the bottom
    RightSegment = 6,  // repeated down the right side
    LeftSegment = 7,   // repeated down the left side
};
constexpr int EdgeCount = 8;

// Pixels of this colour (red 255, green 0, blue 255) are left out of the
// window's region.
constexpr unsigned TransparentRgb = 0xFF00FFu;

// The largest window side in pixels; a skin and size that give more fail
// with an overflow.
constexpr int MaxWindowSide = 32767;

// The edge bitmap file names, index = edge number.
std::array<QString, EdgeCount> edgeFileNames();

// The path of the file named name in folder, found without regard to case
// (as the system's directory listing finds it); hidden files and anything
// that is not a regular file are not found. Empty when there is none, or
// when name is not a plain file name.
QString findFile(const QString &folder, const QString &name);

// A skin's folder, its settings file and its back colour.
struct Prefs {
    QString folderPath; // skinsPath + skinName + "/"
    QString iniPath;    // folderPath + "skin.ini"
    std::int32_t backColor = 0;
};

// Reads BackColor of the skin skinName under skinsPath (which ends in "/").
// Throws plat::RuntimeError 1 "Can't find <ini path>!" when skin.ini is not
// there, 13 when BackColor is missing or not a number, 6 when it does not
// fit 32 bits.
Prefs readPrefs(const QString &skinsPath, const QString &skinName);

// The one read of a program's current skin: readPrefs into prefs, whose
// folder and settings file name skinName's even when the read throws.
void loadPrefs(Prefs &prefs, const QString &skinsPath, const QString &skinName);

// The loaded edges of one skin.
struct Edges {
    std::array<QImage, EdgeCount> bitmaps;  // opaque RGB32, index = edge number
    std::array<QRegion, EdgeCount> regions; // each bitmap's non-magenta pixels
    bool isNull() const { return bitmaps[0].isNull(); }
    int width(int edge) const { return bitmaps[size_t(edge)].width(); }
    int height(int edge) const { return bitmaps[size_t(edge)].height(); }
};

// Loads the eight bitmaps named by names from folderPath (which ends in "/"),
// in edge order; the first failing one stops the loading. Throws
// plat::RuntimeError 1 "Image file <path> not found!" for a missing file and
// "Could not load image file: <path>" for one that is no Windows bitmap or
// whose file ends before its last row.
// The regions are left empty (buildRegions makes them).
Edges loadEdgeBitmaps(const QString &folderPath, const std::array<QString, EdgeCount> &names);

// Makes every edge's region. Throws plat::RuntimeError 1 "Could not create
// region data" for a bitmap whose pixels are all magenta.
void buildRegions(Edges &edges);

// The region of a bitmap's pixels that are not magenta: per row, one
// rectangle per run of such pixels.
QRegion regionFromBitmap(const QImage &bitmap);

// The nearest whole number to wanted / piece, halves to the even number.
// Throws plat::RuntimeError 11 for a piece of size 0.
std::int32_t tileCount(double wanted, int piece);

struct Tiles {
    std::int32_t across = 0; // copies of the top and bottom segments
    std::int32_t down = 0;   // copies of the left and right segments
};

// The tile counts of a window of about padWidth x padHeight pixels.
Tiles tilesFor(const Edges &edges, int padWidth, int padHeight);
// The tile counts that keep a window of old tiles about the same size when
// the skin changes from one whose top segment was oldTopWidth wide and whose
// left segment was oldLeftHeight high.
Tiles tilesKept(const Tiles &old, int oldTopWidth, int oldLeftHeight, const Edges &edges);

// The window's size and its client area (the part inside the frame).
struct Geometry {
    QSize window;
    QRect client;
};
// Throws plat::RuntimeError 6 when a side passes MaxWindowSide and 380
// "Invalid property value" when a size comes out negative.
Geometry geometry(const Edges &edges, const Tiles &tiles);

// One copy of an edge bitmap placed in the window.
struct Piece {
    int edge;
    QPoint at;
};
// Every piece of the frame in drawing order: the four corners, then each
// copy of the top and bottom segments, then each copy of the left and right
// segments. The right segments stand at the right edge of the top-right
// corner for the region; for painting they stand at innerWidth - their width.
std::vector<Piece> regionPieces(const Edges &edges, const Tiles &tiles);
std::vector<Piece> paintPieces(const Edges &edges, const Tiles &tiles, int innerWidth);

// The window's region: the client rectangle joined with every piece's region.
QRegion windowRegion(const Edges &edges, const Tiles &tiles, const QRect &client);

// The painted frame for the part area of a window whose inner width is
// innerWidth: each piece a straight copy of its bitmap; what no piece covers
// is transparent. The image is area's size, its origin at area's top left.
QImage paintFrame(const Edges &edges, const Tiles &tiles, int innerWidth, const QRect &area);

} // namespace skin
