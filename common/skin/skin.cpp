/*
 * Loads a skin's settings and edge bitmaps and computes from them the size, region and painted
 * frame of a window. loadEdgeBitmaps fills the bitmaps, buildRegions derives the regions from
 * them, and tilesFor or tilesKept turn a wanted size into tile counts. windowRegion needs the
 * regions, paintFrame only the bitmaps. Both get their pieces from the same list builder, which
 * relies on geometry having refused oversized tile counts first.
 */
#include "common/skin/skin.h"

#include "common/inifunctions.h"
#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"
#include "platform/safepath.h"

#include <QDir>
#include <QPainter>

namespace skin {

// The order must match the Edge numbers, which index this list and the arrays in Edges; the right
// segment comes before the left one.
std::array<QString, EdgeCount> edgeFileNames()
{
    return {QStringLiteral("top_left.bmp"),       QStringLiteral("top_right.bmp"),
            QStringLiteral("bottom_left.bmp"),    QStringLiteral("bottom_right.bmp"),
            QStringLiteral("hsegment_top.bmp"),   QStringLiteral("hsegment_bottom.bmp"),
            QStringLiteral("vsegment_right.bmp"), QStringLiteral("vsegment_left.bmp")};
}

QString findFile(const QString &folder, const QString &name)
{
    if (!plat::isSafeFileName(name))
        return QString();
    const QDir dir(folder);
    if (!dir.exists())
        return QString();
    // An exact spelling wins over others that differ only in case.
    const QStringList entries = dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    if (entries.contains(name))
        return dir.filePath(name);
    // Entries are sorted by name, so among several spellings the first in that order is picked.
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return QString();
}

Prefs readPrefs(const QString &skinsPath, const QString &skinName)
{
    Prefs p;
    p.folderPath = skinsPath + skinName + QLatin1Char('/');
    p.iniPath = p.folderPath + QLatin1String("skin.ini");
    // An empty skin name (no skin folder at all) never reaches another folder.
    const QString found = skinName.isEmpty() || !plat::isSafeFileName(skinName)
                              ? QString()
                              : findFile(p.folderPath, QStringLiteral("skin.ini"));
    if (found.isEmpty())
        throw plat::RuntimeError(1, QStringLiteral("Can't find ") + p.iniPath + QLatin1Char('!'));
    p.iniPath = found;
    // The fallback "?" is no number, so a missing BackColor fails in toLong just like a malformed
    // one.
    p.backColor =
        plat::toLong(common::ReadIni(found, QStringLiteral("Skin"), QStringLiteral("BackColor"), QStringLiteral("?")));
    return p;
}

void loadPrefs(Prefs &prefs, const QString &skinsPath, const QString &skinName)
{
    // Set ahead of the read, because a throw skips the assignment below and would leave the
    // previous skin's paths; backColor then keeps its old value.
    prefs.folderPath = skinsPath + skinName + QLatin1Char('/');
    prefs.iniPath = prefs.folderPath + QLatin1String("skin.ini");
    prefs = readPrefs(skinsPath, skinName);
}

Edges loadEdgeBitmaps(const QString &folderPath, const std::array<QString, EdgeCount> &names)
{
    Edges edges;
    for (int i = 0; i < EdgeCount; ++i) {
        const QString path = folderPath + names[size_t(i)];
        const QString found = findFile(folderPath, names[size_t(i)]);
        if (found.isEmpty())
            throw plat::RuntimeError(1, QStringLiteral("Image file ") + path + QStringLiteral(" not found!"));
        QImage image;
        try {
            // Copied straight: the colours as stored, whatever alpha the file
            // holds. A bitmap cut short is damaged: its frame would show
            // black where its rows are missing.
            const plat::pic::Picture pic = plat::pic::loadBitmapColours(found);
            if (pic.format == plat::pic::PictureFormat::Bmp && !pic.cutShort)
                image = pic.image;
        } catch (const plat::RuntimeError &) {
            // A loading error ends in the same null image as a wrong format or a short file, so
            // the check below reports them alike.
            image = QImage();
        }
        if (image.isNull() || image.width() <= 0 || image.height() <= 0)
            throw plat::RuntimeError(1, QStringLiteral("Could not load image file: ") + path);
        edges.bitmaps[size_t(i)] = image.convertToFormat(QImage::Format_RGB32);
    }
    return edges;
}

QRegion regionFromBitmap(const QImage &bitmap)
{
    const QImage img = bitmap.convertToFormat(QImage::Format_RGB32);
    QRegion result;
    const int w = img.width();
    for (int y = 0; y < img.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        int start = -1;
        // Goes one step past the last pixel so that a run touching the right edge is closed too.
        // In a five pixel row with magenta at 0 and 3, the runs are x 1 with width 2 and, closed
        // at x = 5, x 4 with width 1.
        for (int x = 0; x <= w; ++x) {
            const bool opaque = x < w && (row[x] & 0xFFFFFFu) != TransparentRgb;
            if (opaque) {
                if (start < 0)
                    start = x;
            } else if (start >= 0) {
                result += QRect(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    return result;
}

void buildRegions(Edges &edges)
{
    for (int i = 0; i < EdgeCount; ++i) {
        QRegion r = regionFromBitmap(edges.bitmaps[size_t(i)]);
        if (r.isEmpty())
            throw plat::RuntimeError(1, QStringLiteral("Could not create region data"));
        edges.regions[size_t(i)] = std::move(r);
    }
}

std::int32_t tileCount(double wanted, int piece)
{
    if (piece == 0)
        throw plat::RuntimeError(11, QStringLiteral("Division by zero"));
    // Halves go to the even number: 250 / 100 gives 2, 350 / 100 gives 4. The range is checked
    // while the value is still a double, since converting one that does not fit is undefined.
    const double q = plat::roundHalfEven(wanted / piece);
    if (q > 2147483647.0 || q < -2147483648.0)
        throw plat::RuntimeError(plat::ErrOverflow);
    return std::int32_t(q);
}

Tiles tilesFor(const Edges &edges, int padWidth, int padHeight)
{
    return {tileCount(padWidth, edges.width(TopSegment)), tileCount(padHeight, edges.height(LeftSegment))};
}

Tiles tilesKept(const Tiles &old, int oldTopWidth, int oldLeftHeight, const Edges &edges)
{
    // The old length in pixels is divided by the new segment: 10 tiles of 30 are 300 pixels, which
    // at 40 each gives 7.5, rounded to 8.
    return {tileCount(double(old.across) * oldTopWidth, edges.width(TopSegment)),
            tileCount(double(old.down) * oldLeftHeight, edges.height(LeftSegment))};
}

namespace {

// A size in pixels computed wide, checked before it becomes an int.
int side(std::int64_t v)
{
    if (v > MaxWindowSide)
        throw plat::RuntimeError(plat::ErrOverflow);
    if (v < 0)
        throw plat::RuntimeError(380, QStringLiteral("Invalid property value"));
    return int(v);
}

} // namespace

Geometry geometry(const Edges &e, const Tiles &t)
{
    // Widened to 64 bits so that a huge tile count times a segment size reaches side() without
    // overflowing.
    const std::int64_t across = t.across, down = t.down;
    Geometry g;
    const int w = side(e.width(TopLeft) + across * e.width(TopSegment) + e.width(TopRight));
    const int h = side(e.height(TopLeft) + down * e.height(LeftSegment) + e.height(BottomLeft));
    g.window = QSize(w, h);
    const int clientHeight = side(down * e.height(LeftSegment));
    // With 20 pixel corners, five 10 pixel top segments and 4 pixel side segments, the window is
    // 20 + 50 + 20 = 90 wide and the client 90 - 4 - 4 = 82, starting at x 4.
    const int clientWidth = side(std::int64_t(w) - e.width(LeftSegment) - e.width(RightSegment));
    g.client = QRect(e.width(LeftSegment), e.height(TopLeft), clientWidth, clientHeight);
    return g;
}

namespace {

std::vector<Piece> pieces(const Edges &e, const Tiles &t, int rightSegmentLeft)
{
    const int w0 = e.width(TopLeft), h0 = e.height(TopLeft);
    const int w4 = e.width(TopSegment), h7 = e.height(LeftSegment);
    const int h2 = e.height(BottomLeft), h5 = e.height(BottomSegment);
    const int right = w0 + t.across * w4; // left of the right-hand corners
    const int bottom = h0 + t.down * h7;  // top of the bottom corners
    std::vector<Piece> out;
    // A negative across can pass geometry when the corners are wide enough, so the counts are
    // clamped before the conversion to an unsigned size.
    out.reserve(size_t(4 + 2 * std::max(0, t.across) + 2 * std::max(0, t.down)));
    out.push_back({TopLeft, {0, 0}});
    out.push_back({TopRight, {right, 0}});
    out.push_back({BottomLeft, {0, bottom}});
    out.push_back({BottomRight, {right, bottom}});
    for (int i = 1; i <= t.across; ++i) {
        out.push_back({TopSegment, {w0 + (i - 1) * w4, 0}});
        // Lines the segment up with the lower edge of the bottom-left corner: a corner 20 high and
        // a segment 6 high put it 14 below the corner's top.
        out.push_back({BottomSegment, {w0 + (i - 1) * w4, bottom + h2 - h5}});
    }
    for (int j = 1; j <= t.down; ++j) {
        out.push_back({LeftSegment, {0, h0 + (j - 1) * h7}});
        out.push_back({RightSegment, {rightSegmentLeft, h0 + (j - 1) * h7}});
    }
    return out;
}

} // namespace

std::vector<Piece> regionPieces(const Edges &e, const Tiles &t)
{
    geometry(e, t); // refuses tile counts that no window can have
    return pieces(e, t, e.width(TopLeft) + t.across * e.width(TopSegment) + e.width(TopRight) - e.width(RightSegment));
}

std::vector<Piece> paintPieces(const Edges &e, const Tiles &t, int innerWidth)
{
    geometry(e, t);
    return pieces(e, t, innerWidth - e.width(RightSegment));
}

QRegion windowRegion(const Edges &e, const Tiles &t, const QRect &client)
{
    QRegion region(client);
    // Magenta parts of a piece stay outside the window unless the client or another piece covers
    // them.
    for (const Piece &p : regionPieces(e, t))
        region += e.regions[size_t(p.edge)].translated(p.at);
    return region;
}

QImage paintFrame(const Edges &e, const Tiles &t, int innerWidth, const QRect &area)
{
    QImage out(area.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (area.isEmpty())
        return out;
    QPainter p(&out);
    // Copies pixels instead of blending them, so a later piece replaces an earlier one where they
    // overlap.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const Piece &piece : paintPieces(e, t, innerWidth)) {
        const QImage &bmp = e.bitmaps[size_t(piece.edge)];
        const QRect r(piece.at, bmp.size());
        if (r.intersects(area))
            p.drawImage(piece.at - area.topLeft(), bmp);
    }
    return out;
}

} // namespace skin
