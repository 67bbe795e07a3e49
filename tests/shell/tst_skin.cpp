// The skin engine on its own: skin folders, tile counts, the window's size,
// region and painted frame, and the docking drag's arithmetic.

#include "common/skin/docking.h"
#include "common/skin/skin.h"
#include "platform/errors.h"
#include "platform/profile.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <map>

using namespace skin;

// Declaring the type lets a TwipsBox travel through the data tables below as a QVariant, for
// addColumn and QFETCH. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(skin::TwipsBox)

namespace {

// Full alpha is included because QImage::pixel reports 255 for an RGB32 image, so a pixel read
// back compares equal without masking.
constexpr QRgb Magenta = 0xFFFF00FF;

QImage solid(int w, int h, QRgb c)
{
    // RGB32 keeps no alpha of its own, so whatever alpha the colour argument has, the pixels read
    // back as opaque.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// A skin folder with edges of the given sizes (w x h per edge number), each
// edge a colour of its own; the top-left corner's outer pixel is magenta.
struct SkinFolder {
    // The directory is deleted together with this object, so a test keeps its SkinFolder alive for
    // as long as it reads files from it.
    QTemporaryDir tmp;
    // Ends in a slash, so file names are appended directly. Its parent, tmp.path(), serves as the
    // root of all skins for readPrefs.
    QString folder;
    // Indexed by edge number, in the same order as edgeFileNames(). The tests that draw their own
    // bitmaps take the sizes from here.
    std::array<QSize, 8> sizes;

    // For edges 0 to 7 red climbs from 10 to 150 while blue falls from 200 to 60, so a sampled
    // pixel tells which edge it came from. Green stays at 100, so no edge colour can be taken for
    // magenta.
    static QRgb colour(int edge) { return qRgb(10 + 20 * edge, 100, 200 - 20 * edge); }

    // The sizes are chosen to make sums easy to tell apart: the corners add 70 to the width and 35
    // to the height, a top segment adds 10 across and a left segment adds 8 down.
    explicit SkinFolder(std::array<QSize, 8> s = {QSize(30, 20), QSize(40, 20), QSize(30, 15), QSize(40, 15),
                                                  QSize(10, 20), QSize(10, 15), QSize(12, 8), QSize(12, 8)})
        : sizes(s)
    {
        folder = tmp.filePath(QStringLiteral("Skin")) + QLatin1Char('/');
        QDir().mkpath(folder);
        const auto names = edgeFileNames();
        for (int i = 0; i < 8; ++i) {
            QImage img = solid(s[size_t(i)].width(), s[size_t(i)].height(), colour(i));
            // One transparent pixel at the outermost corner is enough to show whether the region
            // cuts the window there.
            if (i == TopLeft)
                img.setPixel(0, 0, Magenta);
            write(names[size_t(i)], img);
        }
        // A plain decimal number, which readPrefs hands back unchanged as backColor. prefsFailures
        // replaces it with a word to provoke a type mismatch.
        plat::writeProfileStrings(folder + QLatin1String("skin.ini"), QStringLiteral("Skin"),
                                  {{QStringLiteral("BackColor"), QStringLiteral("12632256")}});
    }
    // The format is given outright, so it doesn't depend on the name's ending. An existing file is
    // overwritten, which lets a test swap one edge, provided it does so before load().
    void write(const QString &name, const QImage &img) const { QVERIFY(img.save(folder + name, "BMP")); }
    // Reads the files afresh on each call. The regions are made from the loaded bitmaps, so the
    // bitmaps come first; an error thrown on the way reaches the caller, where failure() turns it
    // into text.
    Edges load() const
    {
        Edges e = loadEdgeBitmaps(folder, edgeFileNames());
        buildRegions(e);
        return e;
    }
};

// How an edge bitmap's file stores its pixels.
struct EdgeFileForm {
    // The data rows fill this struct by position, as in {32, 0, 255, 124, true}, so the order of
    // the fields must stay as it is.
    int bpp = 24;           // 8 (a colour table), 24 or 32
    int keyAlpha = 255;     // 32 bits: the fourth byte of the magenta pixels
    int otherAlpha = 255;   // ... and of every other pixel
    // edgeFile writes bit fields only when this is above 40 and the depth is 32 bits.
    int headerSize = 40;    // 124: bit fields with an alpha mask
    bool rgbaOrder = false; // bit fields: red, green, blue, alpha from the high byte down
};

// A bottom-up bitmap file of img (opaque colours, at most 256 of them for 8 bits).
QByteArray edgeFile(const QImage &img, const EdgeFileForm &form)
{
    const int w = img.width(), h = img.height(), bpp = form.bpp;
    // Rows of a bitmap file are padded to a multiple of four bytes. At 24 bits a row 30 pixels
    // wide has 90 bytes of colour: (720 + 31) / 32 is 23, times 4 gives 92.
    const qint64 rowBytes = ((qint64(w) * bpp + 31) / 32) * 4;
    QList<QRgb> table;
    std::map<QRgb, int> index;
    if (bpp == 8) {
        // Gives each colour the next free index when it first appears. try_emplace reports true
        // only for a new colour, and the table's size is read before the append, so index and
        // position agree.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (index.try_emplace(img.pixel(x, y), int(table.size())).second)
                    table.append(img.pixel(x, y));
        // The header's count of used colours stays zero, which means a full table of 256 at this
        // depth. The unused entries are filled with black.
        table.resize(256, qRgb(0, 0, 0));
    }
    const bool fields = bpp == 32 && form.headerSize > 40;
    // Offset of the first pixel: 14 bytes of file header, the info header and 4 bytes per table
    // entry. That is 54 for plain 24 bits, 1078 with a colour table and 138 with the 124-byte
    // header.
    const qint64 headerEnd = 14 + form.headerSize + 4 * table.size();
    // Zero-filled, so header fields not set below and the padding at the end of the rows are
    // already zero.
    QByteArray out(headerEnd + rowBytes * h, '\0');
    auto *d = reinterpret_cast<uchar *>(out.data());
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian(std::uint32_t(out.size()), d + 2);
    qToLittleEndian(std::uint32_t(headerEnd), d + 10);
    qToLittleEndian(std::uint32_t(form.headerSize), d + 14);
    qToLittleEndian(std::int32_t(w), d + 18);
    // A positive height marks the rows as stored from the bottom up, which the pixel loop below
    // has to match.
    qToLittleEndian(std::int32_t(h), d + 22);
    qToLittleEndian(std::uint16_t(1), d + 26);
    qToLittleEndian(std::uint16_t(bpp), d + 28);
    // The compression field: 3 announces colour masks, 0 plain pixels in the usual order.
    qToLittleEndian(std::uint32_t(fields ? 3 : 0), d + 30);
    qToLittleEndian(std::uint32_t(rowBytes * h), d + 34);
    if (fields) {
        // Listed as red, green, blue, alpha. The pixel loop must pack its values by the same
        // choice, or the masks would pick out the wrong bytes.
        const std::array<std::uint32_t, 4> masks =
            form.rgbaOrder ? std::array<std::uint32_t, 4>{0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu}
                           : std::array<std::uint32_t, 4>{0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
        // Offset 54 lies right after the first 40 bytes of the info header. With a 124-byte header
        // the masks are part of it, so headerEnd needs no extra room for them.
        for (int i = 0; i < 4; ++i)
            qToLittleEndian(masks[size_t(i)], d + 54 + 4 * i);
    }
    // Written low byte first, an entry becomes blue, green, red and a zero byte. The table is
    // empty at the other depths, so nothing is written then.
    for (int i = 0; i < table.size(); ++i)
        qToLittleEndian(std::uint32_t(table[i] & 0xFFFFFFu), d + 14 + form.headerSize + 4 * i);
    for (int y = 0; y < h; ++y) {
        // The top row goes last: in an image 20 high, row 0 lands in place 19 of the file.
        uchar *row = d + headerEnd + (h - 1 - y) * rowBytes;
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            if (bpp == 8) {
                // The first pass has entered every colour of the image, so this lookup never adds
                // one.
                row[x] = uchar(index[c]);
            } else if (bpp == 24) {
                row[3 * x] = uchar(qBlue(c));
                row[3 * x + 1] = uchar(qGreen(c));
                row[3 * x + 2] = uchar(qRed(c));
            } else {
                // The key is recognised by its colour alone, since the pixel read from the image
                // has an alpha of 255.
                const std::uint32_t a = (c & 0xFFFFFFu) == TransparentRgb ? form.keyAlpha : form.otherAlpha;
                // With a key alpha of 0, magenta is stored as 0xFF00FF00 in red-green-blue-alpha
                // order and as 0x00FF00FF in the usual one.
                const std::uint32_t v = form.rgbaOrder
                                            ? (std::uint32_t(qRed(c)) << 24 | std::uint32_t(qGreen(c)) << 16 |
                                               std::uint32_t(qBlue(c)) << 8 | a)
                                            : ((c & 0xFFFFFFu) | a << 24);
                qToLittleEndian(v, row + 4 * x);
            }
        }
    }
    return out;
}

// Takes a callable so that the call under test runs inside the try block. The result is the
// error's number, a space and its description, as in "6 Overflow"; exceptions of other types pass
// through and fail the test.
QString failure(const std::function<void()> &f)
{
    try {
        f();
    } catch (const plat::RuntimeError &e) {
        return QString::number(e.number()) + QLatin1Char(' ') + e.description();
    }
    return QStringLiteral("no error");
}

} // namespace

// Needed for the "form" column of edgeFilesReadAsColoursOnly; it too must stand outside the
// anonymous namespace.
Q_DECLARE_METATYPE(EdgeFileForm)

class TestSkin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The wanted size divided by the segment size is rounded to the nearest count, and an exact
    // half goes to the even one: 7.5 becomes 8, 6.5 becomes 6, 0.5 becomes 0. The window then
    // follows from the counts, not from the wanted size.
    void tilesAndWindowSize_data()
    {
        QTest::addColumn<int>("padWidth");
        QTest::addColumn<int>("padHeight");
        QTest::addColumn<int>("across");
        QTest::addColumn<int>("down");
        QTest::addColumn<QSize>("window");
        // Top segment 10 wide, left segment 8 high; corners 30 + 40 wide,
        // 20 + 15 high.
        QTest::newRow("693 x 496") << 693 << 496 << 69 << 62 << QSize(30 + 690 + 40, 20 + 496 + 15);
        QTest::newRow("75: 7.5 goes up to 8") << 75 << 8 << 8 << 1 << QSize(150, 43);
        // Both directions hit a half here: 12 / 8 is 1.5 and goes up to 2, so the window is 6 * 10
        // + 70 wide and 2 * 8 + 35 high.
        QTest::newRow("65: 6.5 goes down to 6") << 65 << 12 << 6 << 2 << QSize(130, 51);
        QTest::newRow("76: 7.6 is 8") << 76 << 4 << 8 << 0 << QSize(150, 35); // 0.5 -> 0
        QTest::newRow("nothing wanted") << 0 << 0 << 0 << 0 << QSize(70, 35);
    }
    void tilesAndWindowSize()
    {
        QFETCH(int, padWidth);
        QFETCH(int, padHeight);
        QFETCH(int, across);
        QFETCH(int, down);
        QFETCH(QSize, window);
        SkinFolder f;
        const Edges e = f.load();
        const Tiles t = tilesFor(e, padWidth, padHeight);
        QCOMPARE(t.across, across);
        QCOMPARE(t.down, down);
        const Geometry g = geometry(e, t);
        QCOMPARE(g.window, window);
        // The client area: inside the left segment and under the top-left
        // corner, as high as the left segments, as wide as the window less
        // both side segments.
        QCOMPARE(g.client, QRect(12, 20, window.width() - 24, down * 8));
    }

    // The limits are enforced by geometry, not by tilesFor. 4000 tiles across would need 40070
    // pixels, and -20 tiles would give a width of 70 - 200 = -130; each has its own error.
    void absurdSizesFail()
    {
        SkinFolder f;
        const Edges e = f.load();
        QCOMPARE(failure([&] { geometry(e, {4000, 1}); }), QStringLiteral("6 Overflow"));
        QCOMPARE(failure([&] { geometry(e, {-20, 1}); }), QStringLiteral("380 Invalid property value"));
        // Gives 3277 tiles across and 4096 down without complaint, as only counts are worked out
        // here.
        QCOMPARE(failure([&] { (void)tilesFor(e, 32767, 32767); }), QStringLiteral("no error"));
    }

    // Changing skins keeps the inner size rather than the counts: the old counts times the old
    // segment sizes are divided by the new segments. The half in 34.5 goes to the even number here
    // too.
    void keptTilesFollowANewSkin()
    {
        SkinFolder f;
        const Edges e = f.load();                     // top segment 10, left segment 8
        const Tiles t = tilesKept({69, 62}, 5, 4, e); // 345 / 10 = 34.5 -> 34, 248 / 8 = 31
        QCOMPARE(t.across, 34);
        QCOMPARE(t.down, 31);
    }

    void regionLeavesMagentaOut()
    {
        // Each row has its hole in a different place: at the left edge, in the middle and at the
        // right edge. Together the rows still reach all four sides, so the bounding box stays 6 x
        // 3.
        QImage img = solid(6, 3, qRgb(1, 2, 3));
        img.setPixel(0, 0, Magenta);
        img.setPixel(1, 0, Magenta);
        img.setPixel(3, 1, Magenta);
        img.setPixel(5, 2, 0xFF00FF); // no alpha: still magenta
        const QRegion r = regionFromBitmap(img);
        QVERIFY(!r.contains(QPoint(0, 0)));
        QVERIFY(!r.contains(QPoint(1, 0)));
        QVERIFY(r.contains(QPoint(2, 0)));
        QVERIFY(r.contains(QPoint(5, 0))); // a run that reaches the right edge
        QVERIFY(!r.contains(QPoint(3, 1)));
        QVERIFY(r.contains(QPoint(2, 1)) && r.contains(QPoint(4, 1)));
        QVERIFY(!r.contains(QPoint(5, 2)));
        QCOMPARE(r.boundingRect(), QRect(0, 0, 6, 3));
        // A near-magenta pixel is opaque.
        QImage near = solid(1, 1, qRgb(255, 1, 255));
        // Only an exact match is transparent; a green level of 1 is enough to keep the pixel.
        QVERIFY(!regionFromBitmap(near).isEmpty());
        // Nothing is left of an all-magenta bitmap. loadingFailures shows that a skin with such an
        // edge is refused.
        QVERIFY(regionFromBitmap(solid(4, 4, Magenta)).isEmpty());
    }

    void windowRegionCutsTheCornersAndKeepsTheClient()
    {
        SkinFolder f;
        // Magenta outer corner pixels of the top-right piece too.
        QImage tr = solid(40, 20, SkinFolder::colour(TopRight));
        tr.setPixel(39, 0, Magenta);
        // The file must be replaced before load(), because the regions are built from what is on
        // disk at that time.
        f.write(QStringLiteral("top_right.bmp"), tr);
        const Edges e = f.load();
        const Tiles t{5, 3};
        // The window is 70 + 50 = 120 wide and 35 + 24 = 59 high, so the cut pixel of the
        // top-right piece lies at (119, 0).
        const Geometry g = geometry(e, t);
        const QRegion r = windowRegion(e, t, g.client);
        QVERIFY(!r.contains(QPoint(0, 0)));
        QVERIFY(!r.contains(QPoint(g.window.width() - 1, 0)));
        QVERIFY(r.contains(QPoint(1, 0)));
        QVERIFY(r.contains(QPoint(g.window.width() - 1, 1)));
        // No edge bitmap covers the middle, so this point is in the region only because the client
        // rectangle is joined to it.
        QVERIFY(r.contains(g.client.center()));
        QCOMPARE(r.boundingRect(), QRect(QPoint(0, 0), g.window));
    }

    void narrowBottomSegmentsLeaveGaps()
    {
        // The bottom segments step by the top segment's width: a bottom
        // segment of 6 under a top segment of 10 leaves 4 pixels open.
        SkinFolder f({QSize(30, 20), QSize(40, 20), QSize(30, 15), QSize(40, 15), QSize(10, 20), QSize(6, 15),
                      QSize(12, 8), QSize(12, 8)});
        const Edges e = f.load();
        const Tiles t{3, 2};
        // The window is 100 x 51. The bottom segments start at x = 30, 40 and 50 and cover six
        // pixels each, so the first one fills 30 to 35 and leaves 36 to 39 open.
        const Geometry g = geometry(e, t);
        const QRegion r = windowRegion(e, t, g.client);
        const int y = g.window.height() - 1;
        QVERIFY(r.contains(QPoint(30, y)));
        QVERIFY(r.contains(QPoint(35, y)));
        QVERIFY(!r.contains(QPoint(36, y)));
        QVERIFY(!r.contains(QPoint(39, y)));
        QVERIFY(r.contains(QPoint(40, y)));
        // The painted frame must have the same gaps as the region, with nothing drawn in them.
        const QImage frame = paintFrame(e, t, g.window.width(), QRect(QPoint(0, 0), g.window));
        QCOMPARE(qAlpha(frame.pixel(37, y)), 0);
        QCOMPARE(frame.pixel(35, y) | 0xFF000000u, SkinFolder::colour(BottomSegment) | 0xFF000000u);
    }

    void paintedFramePlacesEveryPiece()
    {
        SkinFolder f;
        const Edges e = f.load();
        const Tiles t{4, 3};
        const Geometry g = geometry(e, t); // 110 x 59
        const QImage frame = paintFrame(e, t, g.window.width(), QRect(QPoint(0, 0), g.window));
        // Setting the alpha bits compares colours alone. Where it matters whether a pixel was
        // painted at all, the test looks at qAlpha instead.
        const auto at = [&](int x, int y) { return frame.pixel(x, y) | 0xFF000000u; };
        const auto c = [](int edge) { return SkinFolder::colour(edge) | 0xFF000000u; };
        QCOMPARE(at(1, 1), c(TopLeft));
        QCOMPARE(at(0, 0), Magenta); // painted as it is; the region hides it
        // x = 65 lies in the last of the four top segments, which covers 60 to 69.
        QCOMPARE(at(30 + 3 * 10 + 5, 5), c(TopSegment));
        QCOMPARE(at(70 + 39, 19), c(TopRight));
        // y = 43 is the last row of the third left segment, as the segments fill 20 to 43 under
        // the corner.
        QCOMPARE(at(0, 20 + 23), c(LeftSegment));
        QCOMPARE(at(109, 20 + 23), c(RightSegment));
        QCOMPARE(at(50, 58), c(BottomSegment));
        QCOMPARE(at(0, 58), c(BottomLeft));
        QCOMPARE(at(109, 58), c(BottomRight));
        QCOMPARE(qAlpha(frame.pixel(50, 30)), 0); // the client area is not painted
        // Part of the window: the same pixels at their place in the part.
        const QRect part(100, 40, 10, 19);
        const QImage piece = paintFrame(e, t, g.window.width(), part);
        QCOMPARE(piece.size(), part.size());
        // (9, 3) in the part is (109, 43) in the window, since the part starts at (100, 40).
        QCOMPARE(piece.pixel(9, 3) | 0xFF000000u, at(109, 43));
        // The right segments follow the inner width when painting.
        const QImage narrow = paintFrame(e, t, 100, QRect(QPoint(0, 0), g.window));
        QCOMPARE(narrow.pixel(99, 30) | 0xFF000000u, c(RightSegment));
        QCOMPARE(narrow.pixel(88, 30) | 0xFF000000u, c(RightSegment));
        QCOMPARE(qAlpha(narrow.pixel(100, 30)), 0);
    }

    void loadingFailures_data()
    {
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QString>("notABitmap");
        QTest::addColumn<bool>("allMagenta");
        QTest::addColumn<QString>("reason"); // %1: the skin folder
        // The files are removed in the opposite order, so the expected name shows that the search
        // follows the order of the edge numbers.
        QTest::newRow("two edges missing: the first one is named")
            << QStringList{QStringLiteral("bottom_right.bmp"), QStringLiteral("top_left.bmp")} << QString() << false
            << QStringLiteral("1 Image file %1top_left.bmp not found!");
        // The name is right and the file exists, but its content is a PNG, so the loader must look
        // at the content.
        QTest::newRow("a png under a bitmap's name")
            << QStringList() << QStringLiteral("vsegment_left.bmp") << false
            << QStringLiteral("1 Could not load image file: %1vsegment_left.bmp");
        QTest::newRow("all magenta") << QStringList() << QString() << true
                                     << QStringLiteral("1 Could not create region data");
    }
    void loadingFailures()
    {
        QFETCH(QStringList, remove);
        QFETCH(QString, notABitmap);
        QFETCH(bool, allMagenta);
        QFETCH(QString, reason);
        SkinFolder f;
        for (const QString &name : remove)
            QVERIFY(QFile::remove(f.folder + name));
        if (!notABitmap.isEmpty())
            QVERIFY(solid(4, 4, qRgb(1, 1, 1)).save(f.folder + notABitmap, "PNG"));
        if (allMagenta)
            f.write(QStringLiteral("hsegment_bottom.bmp"), solid(10, 15, Magenta));
        // The region error names no folder. Calling arg() on a text without a place marker would
        // only produce a warning, so it is left out there.
        QCOMPARE(failure([&] { f.load(); }), reason.contains(QLatin1String("%1")) ? reason.arg(f.folder) : reason);
    }

    // Edge bitmaps are copied straight: however the file stores them, the
    // same colours and the same region (magenta cut out), whatever alpha it
    // holds in the fourth byte.
    void edgeFilesReadAsColoursOnly_data()
    {
        QTest::addColumn<EdgeFileForm>("form");
        // The alpha fields keep their defaults here and in the 24-bit row; edgeFile uses them for
        // 32 bits only.
        QTest::newRow("8 bits, a colour table") << EdgeFileForm{8};
        QTest::newRow("24 bits") << EdgeFileForm{24};
        QTest::newRow("32 bits, key alpha 0, others 255") << EdgeFileForm{32, 0, 255};
        QTest::newRow("32 bits, key alpha 128, others 255") << EdgeFileForm{32, 128, 255};
        QTest::newRow("32 bits, alpha 255") << EdgeFileForm{32, 255, 255};
        QTest::newRow("32 bits, alpha 128 everywhere") << EdgeFileForm{32, 128, 128};
        QTest::newRow("32 bits, alpha 0 everywhere") << EdgeFileForm{32, 0, 0};
        QTest::newRow("32-bit fields with an alpha mask, key alpha 0") << EdgeFileForm{32, 0, 255, 124};
        QTest::newRow("32-bit fields with an alpha mask, alpha 128 everywhere") << EdgeFileForm{32, 128, 128, 124};
        QTest::newRow("32-bit fields red-green-blue-alpha, key alpha 0") << EdgeFileForm{32, 0, 255, 124, true};
        QTest::newRow("32-bit fields red-green-blue-alpha, alpha 128 everywhere")
            << EdgeFileForm{32, 128, 128, 124, true};
    }
    void edgeFilesReadAsColoursOnly()
    {
        QFETCH(EdgeFileForm, form);
        SkinFolder f;
        const auto names = edgeFileNames();
        std::array<QImage, EdgeCount> drawn;
        for (int i = 0; i < EdgeCount; ++i) {
            // Colours with odd levels (a round trip through alpha shows in
            // them), and magenta at the outer corners and down one column.
            QImage img(f.sizes[size_t(i)], QImage::Format_RGB32);
            // Green never falls below 11, so no pattern pixel equals the key by chance. The
            // pattern has at most 7 * 5 * 3 = 105 colours, and magenta makes 106, well within the
            // 256 of the 8-bit form.
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    img.setPixel(
                        x, y, qRgb(3 + 37 * ((x + 2 * y) % 7), 11 + 41 * ((x + i) % 5), 201 - 13 * i - 51 * (y % 3)));
            // Three pixels along each side fit even the smallest pieces, which are 10 wide or 8
            // high.
            for (int k = 0; k < 3; ++k) {
                img.setPixel(k, 0, Magenta);
                img.setPixel(img.width() - 1 - k, 0, Magenta);
                img.setPixel(0, k, Magenta);
                img.setPixel(img.width() - 1, img.height() - 1 - k, Magenta);
            }
            for (int y = 0; y < img.height(); ++y)
                img.setPixel(img.width() / 2, y, Magenta);
            // The bytes are written directly, since QImage::save offers no choice of header, masks
            // or stored alpha. Truncating drops the bitmap the constructor put there.
            QFile out(f.folder + names[size_t(i)]);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray bytes = edgeFile(img, form);
            QCOMPARE(out.write(bytes), bytes.size());
            // Closing flushes the bytes to disk before load() opens the same file.
            out.close();
            drawn[size_t(i)] = img;
        }
        const Edges e = f.load();
        for (int i = 0; i < EdgeCount; ++i) {
            // The format is checked as well: a format with alpha would let the stored fourth byte
            // show in later painting.
            QCOMPARE(e.bitmaps[size_t(i)].format(), QImage::Format_RGB32);
            QCOMPARE(e.bitmaps[size_t(i)], drawn[size_t(i)]);
            QCOMPARE(e.regions[size_t(i)], regionFromBitmap(drawn[size_t(i)]));
        }
        const Tiles t{3, 2};
        const Geometry g = geometry(e, t);
        const QRegion window = windowRegion(e, t, g.client);
        QVERIFY(!window.contains(QPoint(0, 0)));
        QVERIFY(!window.contains(QPoint(g.window.width() - 1, 0)));
        QVERIFY(window.contains(QPoint(3, 3)));
    }

    // The skin's files are looked up by comparing names, so a skin written with other capitals
    // also loads where the file system tells them apart.
    void edgeNamesFoundWithoutRegardToCase()
    {
        SkinFolder f;
        QVERIFY(QFile::rename(f.folder + QLatin1String("top_left.bmp"), f.folder + QLatin1String("TOP_Left.BMP")));
        QVERIFY(QFile::rename(f.folder + QLatin1String("skin.ini"), f.folder + QLatin1String("skin.INI")));
        QCOMPARE(f.load().width(TopLeft), 30);
        const Prefs p = readPrefs(f.tmp.path() + QLatin1Char('/'), QStringLiteral("Skin"));
        // The path carries the name as it stands on disk, not the lower-case name that was
        // searched for.
        QCOMPARE(p.iniPath, f.folder + QLatin1String("skin.INI"));
        QCOMPARE(p.backColor, 12632256);
        // Only plain names are looked up.
        QCOMPARE(findFile(f.folder, QStringLiteral("../Skin/skin.INI")), QString());
    }

    void prefsFailures()
    {
        SkinFolder f;
        const QString skins = f.tmp.path() + QLatin1Char('/');
        // The root already ends in a slash and an empty skin name adds nothing, so the expected
        // path has two slashes in a row.
        QCOMPARE(failure([&] { readPrefs(skins, QString()); }), QStringLiteral("1 Can't find %1/skin.ini!").arg(skins));
        QCOMPARE(failure([&] { readPrefs(skins, QStringLiteral("Other")); }),
                 QStringLiteral("1 Can't find %1Other/skin.ini!").arg(skins));
        // A name that would step out of the skins' root gets the same "not found" error as a
        // missing skin.
        QCOMPARE(failure([&] { readPrefs(skins, QStringLiteral("..")); }),
                 QStringLiteral("1 Can't find %1../skin.ini!").arg(skins));
        plat::writeProfileStrings(f.folder + QLatin1String("skin.ini"), QStringLiteral("Skin"),
                                  {{QStringLiteral("BackColor"), QStringLiteral("grey")}});
        QCOMPARE(failure([&] { readPrefs(skins, QStringLiteral("Skin")); }), QStringLiteral("13 Type mismatch"));
    }

    // --- the docking drag ---

    void snapHoldAndRelease()
    {
        // Work area 1280 x 994 pixels (a 30-pixel panel at the bottom); the
        // window 400 x 300 pixels at (100, 8) pixels, dragged from (50, 5).
        DockingHandler d;
        // In twips, 15 to a pixel: the default distance is 10 pixels.
        QCOMPARE(d.snapDistance(), 150);
        // The pointer is given in twips, the work area in pixels. updateDockDrag likewise takes
        // twips and returns the new place in pixels.
        d.startDockDrag(750, 75, QRect(0, 0, 1280, 994));
        QCOMPARE(d.workBottom(), 994 * 15);
        TwipsBox w{1500, 8 * 15, 6000, 4500};
        // Moving one pixel up brings the top 7 pixels from the edge: it snaps.
        auto to = d.updateDockDrag(750, 75 - 15, w);
        QVERIFY(to);
        QCOMPARE(*to, QPoint(100, 0));
        QVERIFY(d.snappedTop());
        // The handler only says where the window should go. The test plays the caller's part and
        // passes the new place in with the next call.
        w.top = 0;
        // The pointer now stands 8 pixels below the press; pulling down up to
        // 10 pixels keeps the window at the top.
        for (int pull = 1; pull <= 10; ++pull) {
            to = d.updateDockDrag(750, 75 + pull * 15, w);
            QVERIFY(to);
            QCOMPARE(to->y(), 0);
        }
        QVERIFY(d.snappedTop());
        // The eleventh pixel releases it: the window follows the pointer.
        to = d.updateDockDrag(750, 75 + 11 * 15, w);
        QVERIFY(to);
        QCOMPARE(*to, QPoint(100, 11));
        QVERIFY(!d.snappedTop());
    }

    // The window follows the pointer from where it was last put: once it has
    // moved there, the same pointer position moves it no further.
    void followPointerCountsFromTheLastPlace()
    {
        DockingHandler d;
        d.startDockDrag(50 * 15, 5 * 15, QRect(0, 0, 1280, 994));
        // The pointer is 80 pixels into the window but was pressed at 50, so the window moves 30
        // to the right. Afterwards it is 50 pixels in again and nothing is left to move.
        const auto to = d.followPointer(QRect(300, 300, 400, 300), QPointF(380, 305));
        QVERIFY(to);
        QCOMPARE(*to, QPoint(330, 300));
        QVERIFY(!d.followPointer(QRect(*to, QSize(400, 300)), QPointF(380, 305)));
        QCOMPARE(d.followPointer(QRect(*to, QSize(400, 300)), QPointF(390, 325)), QPoint(340, 320));
    }

    void noMoveWithoutAWholeTwip()
    {
        DockingHandler d;
        d.startDockDrag(750.2f, 75, QRect(0, 0, 1280, 1024));
        // Neither coordinate has moved on by a whole twip, so no place is returned. A step to 751
        // gives one, even though a twip is far less than a pixel.
        QVERIFY(!d.updateDockDrag(750.4f, 75.4f, {15000, 6000, 6000, 4500}));
        QVERIFY(d.updateDockDrag(751, 75, {15000, 6000, 6000, 4500}));
    }

    void edgesOfTheWorkArea_data()
    {
        QTest::addColumn<QRect>("work");      // pixels
        QTest::addColumn<TwipsBox>("window"); // twips
        QTest::addColumn<QPoint>("move");     // pointer move, pixels
        QTest::addColumn<int>("snap");        // twips
        QTest::addColumn<QPoint>("expected"); // pixels
        const QRect screen(0, 0, 1280, 1024);
        // After the move the lower edge is at 991, three pixels short of the panel, so the top
        // goes to 994 - 300.
        QTest::newRow("bottom snaps to the panel's top")
            << QRect(0, 0, 1280, 994) << TwipsBox{3000, (994 - 305) * 15, 6000, 4500} << QPoint(0, 2) << 150
            << QPoint(200, 994 - 300);
        QTest::newRow("right edge") << screen << TwipsBox{(1280 - 410) * 15, 3000, 6000, 4500} << QPoint(3, 0) << 150
                                    << QPoint(1280 - 400, 200);
        QTest::newRow("far from every edge")
            << screen << TwipsBox{6000, 6000, 6000, 4500} << QPoint(-3, 4) << 150 << QPoint(397, 404);
        // The left edge ends up at -4 and the right edge at 1278, both within ten pixels of their
        // side. Only one can be met, and the expected 0 settles which.
        QTest::newRow("wider than the work area: the left edge wins")
            << screen << TwipsBox{-5 * 15, 3000, 1282 * 15, 4500} << QPoint(1, 0) << 150 << QPoint(0, 200);
        QTest::newRow("higher than the work area: the top edge wins")
            << screen << TwipsBox{3000, 2 * 15, 6000, 1022 * 15} << QPoint(0, 1) << 150 << QPoint(200, 0);
        QTest::newRow("snap distance 0: only an exact hit")
            << screen << TwipsBox{3000, 3 * 15, 6000, 4500} << QPoint(0, -2) << 0 << QPoint(200, 1);
        QTest::newRow("snap distance 0: exact hit")
            << screen << TwipsBox{3000, 3 * 15, 6000, 4500} << QPoint(0, -3) << 0 << QPoint(200, 0);
        // The left edge moves to 69 and snaps to 64, the start of the work area, not to the
        // screen's own 0.
        QTest::newRow("work area not at the origin") << QRect(64, 0, 1216, 1024) << TwipsBox{70 * 15, 3000, 6000, 4500}
                                                     << QPoint(-1, 0) << 150 << QPoint(64, 200);
    }
    void edgesOfTheWorkArea()
    {
        QFETCH(QRect, work);
        QFETCH(TwipsBox, window);
        QFETCH(QPoint, move);
        QFETCH(int, snap);
        QFETCH(QPoint, expected);
        DockingHandler d;
        d.setSnapDistance(snap);
        d.startDockDrag(300, 150, work);
        // The move is turned from pixels into twips and added to the press point, so only the
        // difference counts towards the result.
        const auto to = d.updateDockDrag(300 + move.x() * 15, 150 + move.y() * 15, window);
        QVERIFY(to);
        QCOMPARE(*to, expected);
    }

    void heldEdgesOutlastTheDrag()
    {
        DockingHandler d;
        d.startDockDrag(300, 150, QRect(0, 0, 1280, 1024));
        // Three pixels to the left put the window exactly on the edge, which counts as snapped.
        QCOMPARE(*d.updateDockDrag(300 - 45, 150, {45, 3000, 6000, 4500}), QPoint(0, 200));
        QVERIFY(d.snappedLeft());
        // A new drag starts held: a small pull does not move the window.
        d.startDockDrag(300, 150, QRect(0, 0, 1280, 1024));
        QVERIFY(d.snappedLeft());
        // The pull of 5 pixels is within the snap distance, so x stays at 0. The two directions
        // are held separately: y still follows by one pixel.
        QCOMPARE(*d.updateDockDrag(300 + 5 * 15, 150 + 15, {0, 3000, 6000, 4500}), QPoint(0, 201));
    }

    void keptOnTheScreenAfterADrag_data()
    {
        QTest::addColumn<TwipsBox>("window");
        QTest::addColumn<QPoint>("expected");
        const int sw = 1280 * 15, sh = 1024 * 15;
        QTest::newRow("on the screen") << TwipsBox{1500, 1500, 6000, 4500} << QPoint(1500, 1500);
        QTest::newRow("off the left and top") << TwipsBox{-300, -15, 6000, 4500} << QPoint(0, 0);
        QTest::newRow("off the right") << TwipsBox{sw - 5000, 1500, 6000, 4500} << QPoint(sw - 6000, 1500);
        // The lowest allowed top is 15360 - 4500 - 450 = 10410 twips. The next row starts exactly
        // there and is left alone.
        QTest::newRow("hanging off the bottom: 450 twips stay free")
            << TwipsBox{1500, sh - 4000, 6000, 4500} << QPoint(1500, sh - 4500 - 450);
        QTest::newRow("just above the free room") << TwipsBox{1500, sh - 4950, 6000, 4500} << QPoint(1500, sh - 4950);
        // The window is 1500 twips too wide, so its right edge is lined up with the screen and the
        // left one hangs out; in the drag above it is the left edge that wins.
        QTest::newRow("wider than the screen") << TwipsBox{-150, 0, sw + 1500, 4500} << QPoint(-1500, 0);
    }
    void keptOnTheScreenAfterADrag()
    {
        QFETCH(TwipsBox, window);
        QFETCH(QPoint, expected);
        // Both the screen size and the result are in twips here, unlike the drag, which answers in
        // pixels.
        QCOMPARE(keepOnScreen(window, QSize(1280 * 15, 1024 * 15)), expected);
    }
};

TAB_TEST_MAIN(TestSkin)
#include "tst_skin.moc"
