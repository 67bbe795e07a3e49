// The extended picture object's loading: the alpha test and bitmap files of
// every layout against Qt's reader.

#include "platform/picture/extpicture.h"
#include "tests/picture/bitmapfiles.h"
#include "tests/picture/metafilescenes.h"
#include "tests/picture/picturefiles.h"
#include "tests/support/scripteddialogs.h"

#include <QThreadPool>
#include <QtTest>

// Layouts name only the fields that differ from the defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace testing;
using namespace plat::pic;

namespace {

// The low byte goes first, so a pixel 0xAARRGGBB lies in memory as blue, green, red, alpha, the
// order of a 32-bit bitmap file: 0x80FF0000 becomes 00 00 FF 80.
QByteArray pixelBytes(const QList<std::uint32_t> &px)
{
    QByteArray b;
    for (std::uint32_t v : px)
        putU32(b, v);
    return b;
}

// Naming the format keeps Qt from trying its other readers. Data it cannot read gives a null
// image, not an error.
QImage viaQt(const QByteArray &bytes)
{
    return QImage::fromData(bytes, "BMP");
}

} // namespace

// Test data columns hold their values through Qt's meta-type system, so these types are declared
// to it, at global scope and before the tests use them.
Q_DECLARE_METATYPE(BmpLayout)
Q_DECLARE_METATYPE(AlphaKind)

class ExtPictureLoadTest : public QObject {
    Q_OBJECT

    ExtPicture ext;

private slots:
    // Large conversions run on Qt's worker threads: they are ended before
    // the leak check at exit, which cannot stop threads that are ending.
    void cleanupTestCase() { QThreadPool::globalInstance()->waitForDone(); }

    // The rows define the kinds. Mask has just opaque and all-zero pixels; Premultiplied has
    // translucent pixels with no channel above its alpha; Straight has a channel above its alpha
    // beside alpha that is in use; None has alpha that says nothing. Order can matter too, as the
    // rows with colourless alpha show.
    void classifyAlpha_data()
    {
        QTest::addColumn<QList<std::uint32_t>>("pixels");
        QTest::addColumn<int>("width");
        QTest::addColumn<AlphaKind>("kind");
        using L = QList<std::uint32_t>;
        QTest::newRow("no pixels") << L{} << 0 << AlphaKind::None;
        QTest::newRow("opaque only") << L{0xFF102030, 0xFF405060} << 2 << AlphaKind::None;
        QTest::newRow("zero only") << L{0, 0, 0} << 3 << AlphaKind::None;
        // The channels exceed their alpha here as well, but alpha is zero throughout and so counts
        // as unused.
        QTest::newRow("colours without alpha") << L{0x00102030, 0x00405060} << 2 << AlphaKind::None;
        QTest::newRow("opaque and zero") << L{0xFF102030, 0, 0xFF102030, 0} << 2 << AlphaKind::Mask;
        QTest::newRow("one translucent first pixel") << L{0x80404040} << 1 << AlphaKind::Premultiplied;
        QTest::newRow("premultiplied with zeros and opaque")
            << L{0, 0xFF00FF00, 0x80800000, 0x40004000} << 4 << AlphaKind::Premultiplied;
        // Red 0xFF is above alpha 0x80, which cannot happen in a premultiplied pixel.
        QTest::newRow("colour above alpha") << L{0xFF000000, 0x80FF0000} << 2 << AlphaKind::Straight;
        // The next row has the same two pixels in the other order and expects None, so a change to
        // the scan order or to its early exits shows up here.
        QTest::newRow("colourless alpha then opaque") << L{0x00FF0000, 0xFF000000} << 2 << AlphaKind::Straight;
        QTest::newRow("opaque then colourless alpha") << L{0xFF000000, 0x00FF0000} << 2 << AlphaKind::None;
        // One more opaque pixel after the colourless one turns the None of the row above into
        // Straight.
        QTest::newRow("opaque, colourless alpha, opaque")
            << L{0xFF000000, 0x00FF0000, 0xFF000001} << 3 << AlphaKind::Straight;
        QTest::newRow("translucent then colourless alpha") << L{0x80404040, 0x00FF0000} << 2 << AlphaKind::Straight;
        QTest::newRow("equal neighbours skipped")
            << L{0x80404040, 0x80404040, 0x80404040, 0} << 2 << AlphaKind::Premultiplied;
        // The deciding pixel, with red 0xFF above alpha 0x20, ends the second row, so a scan of
        // the first row alone would miss it.
        QTest::newRow("two rows") << L{0xFF000000, 0xFF000000, 0, 0x20FF2020} << 2 << AlphaKind::Straight;
        // Large pictures: the pixel that decides lies far from the start.
        const auto run = [](int n, std::uint32_t first) {
            L l;
            // Adding 0 to 6 makes neighbours differ, so a shortcut for equal neighbours cannot
            // skip the run. It touches just the blue byte, and 0x40 to 0x46 stays below an alpha
            // of 0x80.
            for (int i = 0; i < n; ++i)
                l.append(first + std::uint32_t(i % 7));
            return l;
        };
        QTest::newRow("many opaque, then colourless alpha, then opaque")
            << run(1000, 0xFF102030) + run(300, 0x00102030) + run(700, 0xFF405060) << 100 << AlphaKind::Straight;
        QTest::newRow("many colourless alpha, then opaque")
            << run(1000, 0x00102030) + run(1000, 0xFF102030) << 100 << AlphaKind::Straight;
        // The two-pixel row of this pattern expects None; a long run of differing colourless
        // pixels after the opaque ones expects Straight.
        QTest::newRow("many opaque, then colourless alpha")
            << run(1000, 0xFF102030) + run(1000, 0x00102030) << 100 << AlphaKind::Straight;
        QTest::newRow("many colourless alpha and zeros")
            << run(1000, 0x00102030) + L(1000, 0u) + run(1000, 0x00405060) << 100 << AlphaKind::None;
        QTest::newRow("many opaque, then zeros") << run(1000, 0xFF102030) + L(1000, 0u) << 100 << AlphaKind::Mask;
        QTest::newRow("many zeros, then opaque") << L(1000, 0u) + run(1000, 0xFF102030) << 100 << AlphaKind::Mask;
        QTest::newRow("many translucent, then colourless alpha")
            << run(1000, 0x80404040) + run(1000, 0x00102030) << 100 << AlphaKind::Straight;
        // The translucent pixel is the last of 2000; a scan that stopped early would answer None.
        QTest::newRow("many opaque, then one translucent")
            << run(1999, 0xFF102030) + L{0x80404040} << 100 << AlphaKind::Premultiplied;
    }
    void classifyAlpha()
    {
        QFETCH(QList<std::uint32_t>, pixels);
        QFETCH(int, width);
        QFETCH(AlphaKind, kind);
        const QByteArray bytes = pixelBytes(pixels);
        // Keeps the row without pixels from dividing by zero. The pixel count must be a multiple
        // of the width, or the pixels left over would not be tested.
        const int height = width ? int(pixels.size()) / width : 0;
        // Any alignment: the pixels of a file may start at an odd offset.
        QByteArray shifted = "x" + bytes;
        QCOMPARE(ClassifyAlpha(shifted.constData() + 1, width, height), kind);
    }

    // Several widths leave a row short of its 4-byte boundary: 13 one-bit pixels are padded to 32
    // bits, and 5 pixels of 24 bits take 15 bytes, padded to 16.
    void bitmapLayouts_data()
    {
        QTest::addColumn<BmpLayout>("layout");
        QTest::addColumn<bool>("qtReadsIt");
        auto row = [](const char *name, BmpLayout l, bool qt = true) { QTest::newRow(name) << l << qt; };
        row("1 bit", {.width = 13, .height = 5, .bpp = 1});
        row("4 bits", {.width = 7, .height = 3, .bpp = 4});
        row("8 bits", {.width = 9, .height = 4, .bpp = 8});
        row("16 bits", {.width = 6, .height = 3, .bpp = 16});
        row("24 bits", {.width = 5, .height = 4, .bpp = 24});
        // A negative height means that the top row is stored first; the picture must still come
        // out as 5 x 4.
        row("24 bits top-down", {.width = 5, .height = -4, .bpp = 24});
        row("32 bits no alpha", {.width = 4, .height = 3, .bpp = 32});
        // Compression 3 means that masks give the place of the channels. Green has six bits here
        // (0x07E0), while red and blue have five.
        row("16 bits fields 565, 40-byte header",
            {.width = 6, .height = 2, .bpp = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x001F}});
        // The fourth mask is 0, which declares no alpha channel, so the picture is expected to
        // stay unmanaged.
        row("32 bits fields, 124-byte header", {.width = 3,
                                                .height = 3,
                                                .bpp = 32,
                                                .compression = 3,
                                                .headerSize = 124,
                                                .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0}});
        // Compression 1 is run-length coding for 8 bits, and 2 in the next row is the one for 4
        // bits.
        row("RLE8", {.width = 9, .height = 4, .bpp = 8, .compression = 1});
        row("RLE4", {.width = 7, .height = 3, .bpp = 4, .compression = 2});
        // The 12-byte header has 16-bit sides, and its colour table takes three bytes an entry,
        // not four.
        row("OS/2 header", {.width = 6, .height = 4, .bpp = 8, .headerSize = 12});
        // The gap moves the pixels away from the end of the headers, so the row passes only if the
        // file's own pixel offset is used.
        row("gap before pixels", {.width = 5, .height = 3, .bpp = 24, .gap = 37});
        row("gap, 8 bits", {.width = 5, .height = 3, .bpp = 8, .gap = 6});
    }
    void bitmapLayouts()
    {
        QFETCH(BmpLayout, layout);
        QFETCH(bool, qtReadsIt);
        // For 16 bits the value is three 5-bit numbers at bits 0, 5 and 10; otherwise it is a
        // colour with its top byte cleared. That zero byte makes the 32-bit rows count as having
        // no alpha, which the IsManaged() check below needs.
        const QByteArray file = bmpFile(layout, [&](int x, int y) -> std::uint32_t {
            if (layout.bpp == 16)
                return std::uint32_t((x * 7 + y * 3) & 0x1f) | (std::uint32_t((x + y * 11) & 0x1f) << 5) |
                       (std::uint32_t((x * 5 + 1) & 0x1f) << 10);
            return std::uint32_t(qRgb(x * 40 + 3, y * 50 + 9, (x * y * 13) & 0xff)) & 0x00FFFFFF;
        });
        const StdPicture pic = ext.LoadPicture(file, -1, 0, 0, 0, false, 0);
        QVERIFY(pic);
        QCOMPARE(pic->type(), int(KindBitmap));
        QCOMPARE(pic->pixelSize(), QSize(layout.width, std::abs(layout.height)));
        QCOMPARE(ext.IsManaged(pic), false);
        QCOMPARE(ext.PictureType(pic), int(KindBitmap));
        if (qtReadsIt) {
            const QImage qt = viaQt(file).convertToFormat(QImage::Format_RGB32);
            // Fails here if Qt refused the file, so that this does not look like a size mismatch
            // in the loader.
            QVERIFY(!qt.isNull());
            const QImage ours = pic->render().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(ours.size(), qt.size());
            // 5- and 6-bit channels are widened to the full range here (31 -> 255); Qt shifts them
            // (31 -> 248): at most 7 apart.
            const int tolerance = layout.bpp == 16 ? 7 : 0;
            for (int y = 0; y < qt.height(); ++y)
                for (int x = 0; x < qt.width(); ++x) {
                    const QRgb a = ours.pixel(x, y), b = qt.pixel(x, y);
                    QVERIFY2(
                        std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
                            std::abs(qBlue(a) - qBlue(b)) <= tolerance,
                        qPrintable(
                            QStringLiteral("pixel %1,%2: %3 against %4").arg(x).arg(y).arg(a, 8, 16).arg(b, 8, 16)));
                }
        }
        if (layout.bpp <= 8) { // the colour of every pixel comes from the table
            // Checks the paletted layouts again without Qt. The table has 1 << bpp entries, so 2,
            // 16 or 256, and testIndex() gives the entry expected at each position.
            const QImage img = pic->render();
            const QList<QRgb> pal = testPalette(1 << layout.bpp);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    QCOMPARE(img.pixel(x, y), pal[testIndex(x, y, 1 << layout.bpp)] | 0xFF000000u);
        }
    }

    // Of these rows, the one whose alpha bytes are all zero is the only one expected to stay
    // unmanaged.
    void alphaBitmaps_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("mode"); // 0 straight, 1 premultiplied, 2 mask, 3 all-zero alpha, 4 garbage
        QTest::addColumn<bool>("managed");
        QTest::newRow("straight") << 4 << 0 << true;
        QTest::newRow("straight top-down") << -4 << 0 << true;
        QTest::newRow("premultiplied") << 4 << 1 << true;
        QTest::newRow("mask") << 4 << 2 << true;
        QTest::newRow("alpha bytes all zero") << 4 << 3 << false;
        QTest::newRow("garbage alpha") << 4 << 4 << true;
    }
    void alphaBitmaps()
    {
        QFETCH(int, height);
        QFETCH(int, mode);
        QFETCH(bool, managed);
        // Column 0 is opaque; the other columns have alpha 60, 100, 140 and 180 going down the
        // rows. Red 200 is above all four, so the straight form cannot pass for a premultiplied
        // one.
        auto straight = [](int x, int y) { return qRgba(200, 40 * x, 30 * y, x == 0 ? 255 : 60 + 40 * y); };
        auto value = [&](int x, int y) -> std::uint32_t {
            switch (mode) {
            case 0:
                return straight(x, y);
            case 1:
                return qPremultiply(straight(x, y));
            case 2:
                return (x + y) % 2 ? 0u : 0xFF000000u | std::uint32_t(qRgb(x * 50, y * 60, 90));
            case 3:
                return std::uint32_t(qRgb(x * 50, y * 60, 90)) & 0x00FFFFFF;
            default:
                // The products wrap at 32 bits and spread over the four channels. For this mode
                // the loop below compares no pixels; the test is that the file loads and is
                // managed.
                return std::uint32_t(x * 0x9E3779B9u + y * 0x7F4A7C15u);
            }
        };
        const BmpLayout l{.width = 5, .height = height, .bpp = 32};
        const QByteArray file = bmpFile(l, [&](int x, int y) { return value(x, y); });
        const StdPicture pic = ext.LoadPicture(file);
        QVERIFY(pic);
        QCOMPARE(ext.IsManaged(pic), managed);
        // The attribute bit of value 2 must be set for the managed pictures and clear for the one
        // whose alpha is unused.
        QCOMPARE(pic->attributes() & 2, managed ? 2 : 0);
        QCOMPARE(ext.PictureType(pic), int(KindBitmap));
        const QImage drawn = pic->render(); // over transparent: the alpha shows
        // A height of -4 changes the storage order and not the size, so there are four rows in
        // either case.
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 5; ++x) {
                // pixelColor() gives straight colours even from a premultiplied image, where
                // pixel() would give the scaled ones, so the result can be compared with
                // straight().
                const QRgb got = drawn.pixelColor(x, y).rgba();
                switch (mode) {
                case 0:
                case 1: {
                    const QRgb want = straight(x, y);
                    QCOMPARE(qAlpha(got), qAlpha(want));
                    // Premultiplying loses precision: green 40 at alpha 60 is stored as 9 and
                    // comes back as 9 * 255 / 60 = 38, so a difference of 2 is allowed.
                    QVERIFY2(std::abs(qRed(got) - qRed(want)) <= 2 && std::abs(qGreen(got) - qGreen(want)) <= 2,
                             qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                    break;
                }
                case 2:
                    QCOMPARE(qAlpha(got), (x + y) % 2 ? 0 : 255);
                    break;
                // Unused alpha must not hide the picture: the stored colour is expected, fully
                // opaque.
                case 3:
                    QCOMPARE(got, 0xFF000000u | value(x, y));
                    break;
                default:
                    break;
                }
            }
        }
        if (mode == 0) { // rows the right way up whatever the storage order: Qt agrees on straight alpha
            // This copy has the 124-byte header with an alpha mask, which tells Qt that the fourth
            // byte is alpha. The value at (4, 0) is 60 and at (4, 3) it is 180, so rows in the
            // wrong order would be noticed.
            const QImage qt = viaQt(bmpFile(BmpLayout{.width = 5,
                                                      .height = 4,
                                                      .bpp = 32,
                                                      .compression = 3,
                                                      .headerSize = 124,
                                                      .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
                                            [&](int x, int y) { return value(x, y); }));
            QCOMPARE(qAlpha(drawn.pixel(4, 0)), qt.pixelColor(4, 0).alpha());
        }
    }

    // Offsets and sizes that do not fit the file never make a crash.
    void damagedBitmaps_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good =
            bmpFile({.width = 5, .height = 4, .bpp = 24}, [](int x, int y) { return std::uint32_t(x * 40 + y); });
        // Bytes 18 to 21 are the width, low byte first: FF FF 00 00 makes 65535, while the file
        // holds 5 pixels a row.
        QByteArray wide = good;
        wide[18] = char(0xFF);
        wide[19] = char(0xFF);
        wide[20] = char(0);
        wide[21] = char(0);
        QByteArray huge = good;
        // Width and height both become 0x7F7F7F7F, so their product does not fit in 32 bits.
        huge[18] = huge[19] = huge[20] = huge[21] = char(0x7F);
        huge[22] = huge[23] = huge[24] = huge[25] = char(0x7F);
        QByteArray tableCount = bmpFile({.width = 4, .height = 4, .bpp = 8}, [](int, int) { return 0u; });
        // Bytes 46 to 49 are the number of colours used. At four bytes an entry, 0x7FFFFFFF of
        // them is a table size that does not fit in 32 bits.
        tableCount[46] = tableCount[47] = tableCount[48] = char(0xFF);
        tableCount[49] = char(0x7F);
        QByteArray offset = good;
        // Bytes 10 to 13 are the pixel offset; 0xFFFFFFFF also reads as -1 where it is taken as
        // signed.
        offset[10] = offset[11] = offset[12] = offset[13] = char(0xFF);
        QTest::newRow("truncated rows") << good.left(good.size() - 10);
        // The 14-byte file header and the 40-byte info header make 54, so no pixel data is left.
        QTest::newRow("header only") << good.left(54);
        QTest::newRow("width 65535") << wide;
        QTest::newRow("huge sides") << huge;
        QTest::newRow("colours used 2^31") << tableCount;
        QTest::newRow("pixel offset past the end") << offset;
        QTest::newRow("two bytes") << QByteArray("BM");
    }
    // Both a null picture and a loaded one pass; what counts is that the load returns and that the
    // width stays within MaxPictureSide.
    void damagedBitmaps()
    {
        QFETCH(QByteArray, bytes);
        const StdPicture pic = ext.LoadPicture(bytes);
        if (pic) { // a sound fallback: the size fits the data
            QVERIFY(pic->pixelSize().width() <= MaxPictureSide);
        }
    }

    // A pixel offset that is sound is used; one that is not falls back to
    // the position after the colour table.
    void pixelOffset()
    {
        // Three 24-bit pixels are 9 bytes, as many as the gap, so pixels read from right after the
        // headers would take their first row wholly from the gap.
        const BmpLayout l{.width = 3, .height = 2, .bpp = 24, .gap = 9};
        QByteArray file = bmpFile(l, [](int x, int y) { return std::uint32_t(qRgb(x * 80, y * 90, 7)); });
        QCOMPARE(ext.LoadPicture(file)->render().pixel(2, 1), qRgb(160, 90, 7));
        // An offset inside the headers: computed position (the gap bytes show).
        file[10] = char(20);
        // The offset is now 20, inside the 54 header bytes, so reading starts at 54, where the gap
        // begins. Row y = 1 is stored first and gets its three pixels from the nine gap bytes,
        // 0x5a in each channel.
        file[11] = file[12] = file[13] = 0;
        QCOMPARE(ext.LoadPicture(file)->render().pixel(0, 1), qRgb(0x5a, 0x5a, 0x5a));
    }
};

TAB_TEST_MAIN_CORE(ExtPictureLoadTest)
#include "tst_extpictureload.moc"
