// The extended picture object's loading: icons and cursors, which loader
// takes which data, and the options.

#include "platform/picture/extpicture.h"
#include "tests/picture/bitmapfiles.h"
#include "tests/picture/metafilescenes.h"
#include "tests/picture/picturefiles.h"
#include "tests/support/scripteddialogs.h"

#include <QThreadPool>
#include <QtTest>

using namespace testing;
using namespace plat::pic;

// Qt Test runs the test functions on one instance, so the pictures they load all go through the
// same ext object.
class ExtPictureIconsTest : public QObject {
    Q_OBJECT

    ExtPicture ext;

private slots:
    // Qt Test calls this once, after the last test function; waiting here keeps pool threads from
    // still running when the program exits.
    void cleanupTestCase() { QThreadPool::globalInstance()->waitForDone(); }

    // Against the 16/32/48 icon, the iconSize codes are expected to give sides of 32 for -1, 16
    // for 0, 48 for -2 and 256 for -3, while 4 takes the size from cx and cy.
    void icons_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("iconSize");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("cx");
        QTest::addColumn<int>("cy");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("kind"); // PictureType, or -1: no picture
        QTest::addColumn<QRgb>("centre");

        // Half-transparent red is expected back premultiplied: 255 * 128 / 255 = 128, hence a
        // centre of qRgba(128, 0, 0, 128).
        const QImage red = solid(32, 32, QColor(255, 0, 0, 128), QImage::Format_ARGB32);
        QTest::newRow("one 32-bit image")
            << iconFile(1, 32, 32, iconDib(red)) << -1 << 0 << 0 << 0 << QSize(32, 32) << 3 << qRgba(128, 0, 0, 128);
        // Each size has its own colour, so the centre pixel tells which image was chosen, even
        // after scaling.
        const QByteArray three = iconDirectory(1,
                                               {iconDib(solid(16, 16, Qt::red, QImage::Format_ARGB32)),
                                                iconDib(solid(32, 32, Qt::green, QImage::Format_ARGB32)),
                                                iconDib(solid(48, 48, Qt::blue, QImage::Format_ARGB32))},
                                               {QSize(16, 16), QSize(32, 32), QSize(48, 48)}, {32, 32, 32});
        QTest::newRow("16/32/48, default size") << three << -1 << 0 << 0 << 0 << QSize(32, 32) << 3 << qRgb(0, 255, 0);
        QTest::newRow("16/32/48, small") << three << 0 << 0 << 0 << 0 << QSize(16, 16) << 3 << qRgb(255, 0, 0);
        QTest::newRow("16/32/48, extra large") << three << -2 << 0 << 0 << 0 << QSize(48, 48) << 3 << qRgb(0, 0, 255);
        // A side of 0 takes the value of the other side, so 24 x 24 is wanted; green shows that
        // the 32-pixel image is scaled down for it.
        QTest::newRow("16/32/48, 24 x 0 asked") << three << 4 << 0 << 24 << 0 << QSize(24, 24) << 3 << qRgb(0, 255, 0);
        QTest::newRow("16/32/48, jumbo: largest scaled")
            << three << -3 << 0 << 0 << 0 << QSize(256, 256) << 3 << qRgb(0, 0, 255);
        // The sizes are equal, which leaves the depth to decide. The two paletted images use
        // different palette entries, so the centre colour again names the image.
        const QByteArray depths = iconDirectory(1,
                                                {palettedIconDib(32, 32, 4, 1), palettedIconDib(32, 32, 8, 2),
                                                 iconDib(solid(32, 32, Qt::blue, QImage::Format_ARGB32))},
                                                {QSize(32, 32), QSize(32, 32), QSize(32, 32)}, {4, 8, 32});
        QTest::newRow("depths 4/8/32, depth 8 wanted: the deeper image ends the walk")
            << depths << -1 << 8 << 0 << 0 << QSize(32, 32) << 3 << qRgb(0, 0, 255);
        // Entry 2 belongs to the 8-bit image: asking for 4 gives the next deeper image, just as
        // asking for 8 gives the 32-bit one.
        QTest::newRow("depths 4/8/32, depth 4 wanted")
            << depths << -1 << 4 << 0 << 0 << QSize(32, 32) << 1 << testPalette(256)[2];
        const QByteArray paletted = iconDirectory(1, {palettedIconDib(32, 32, 4, 3), palettedIconDib(32, 32, 8, 5)},
                                                  {QSize(32, 32), QSize(32, 32)}, {4, 8});
        QTest::newRow("paletted only, screen depth: last")
            << paletted << -1 << 0 << 0 << 0 << QSize(32, 32) << 1 << testPalette(256)[5];
        QTest::newRow("png entry") << iconFile(1, 20, 10, encode(solid(20, 10, Qt::yellow), "PNG")) << -1 << 0 << 0 << 0
                                   << QSize(20, 10) << 1 << qRgb(255, 255, 0);
        // The directory has one byte for a side and iconFile() stores 256 as 0, so the loader has
        // to read 0 as 256.
        QTest::newRow("256-pixel entry")
            << iconFile(1, 256, 256, encode(solid(256, 256, QColor(0, 0, 255, 255), QImage::Format_ARGB32), "PNG"))
            << -1 << 0 << 0 << 0 << QSize(256, 256) << 3 << qRgb(0, 0, 255);
        // Byte 4 is the low byte of the entry count. The real directory ends at 6 + 3 * 16 = 54,
        // so entries four to nine would be read out of image data.
        QByteArray lying = three;
        lying[4] = char(9); // nine entries claimed, three held: the plain loader's choice
        QTest::newRow("lying directory") << lying << -1 << 0 << 0 << 0 << QSize() << -1 << QRgb(0);
        // 2048 entries claimed: the count's low 11 bits leave none to choose from.
        QByteArray noEntries = three;
        // The two count bytes, low byte first, make 0x0800 = 2048, and 2048 & 0x7FF is 0.
        noEntries[4] = char(0x00);
        noEntries[5] = char(0x08);
        // At 32774 bytes the file has room for 2048 directory entries, so its length alone gives
        // no reason to refuse it.
        noEntries.resize(6 + 16 * 2048, '\0');
        QTest::newRow("2048 entries") << noEntries << -1 << 0 << 0 << 0 << QSize() << -1 << QRgb(0);
        // The 22 bytes of directory and 39 of data make the 61.
        QTest::newRow("61 bytes") << iconFile(1, 2, 2, QByteArray(39, '\0')) << -1 << 0 << 0 << 0 << QSize() << -1
                                  << QRgb(0);
    }
    void icons()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, iconSize);
        QFETCH(int, depth);
        QFETCH(int, cx);
        QFETCH(int, cy);
        QFETCH(QSize, size);
        QFETCH(int, kind);
        QFETCH(QRgb, centre);
        const StdPicture pic = ext.LoadPicture(file, iconSize, depth, cx, cy, false, 0);
        // A negative kind accepts two outcomes, no picture or an icon from a fallback; the size
        // and centre columns are then not looked at.
        if (kind < 0) {
            QVERIFY(!pic || pic->type() == KindIcon);
            return;
        }
        QVERIFY(pic);
        QCOMPARE(pic->type(), int(KindIcon));
        QCOMPARE(pic->pixelSize(), size);
        QCOMPARE(ext.PictureType(pic), kind == 3 ? 3 : 3);
        QCOMPARE(ext.IsManaged(pic), kind == 3); // only 32-bit images are recorded
        QCOMPARE(pic->render().pixel(size.width() / 2, size.height() / 2), centre);
    }

    void iconMaskAndCursor()
    {
        // An 8-bit image whose AND mask clears its left half.
        QByteArray dib = palettedIconDib(32, 32, 8, 4);
        // The mask ends the image data: 32 rows of 4 bytes, so it starts 128 bytes before the end.
        const int maskAt = dib.size() - 4 * 32;
        // A set mask bit makes its pixel transparent. Two 0xFF bytes in a row cover x = 0 to 15,
        // so the check at x = 3 falls in the masked half and the one at x = 20 outside it.
        for (int y = 0; y < 32; ++y)
            dib[maskAt + y * 4] = char(0xFF), dib[maskAt + y * 4 + 1] = char(0xFF);
        const StdPicture icon = ext.LoadPicture(iconFile(1, 32, 32, dib));
        QVERIFY(icon);
        const QImage drawn = icon->render();
        QCOMPARE(qAlpha(drawn.pixel(3, 5)), 0);
        QCOMPARE(drawn.pixel(20, 5), testPalette(256)[4] | 0xFF000000u);

        // For type 2, iconFile() puts the hot spot into the two fields that hold the planes and
        // the bit count of an icon.
        const StdPicture cursor =
            ext.LoadPicture(iconFile(2, 32, 32, iconDib(solid(32, 32, Qt::black, QImage::Format_ARGB32)), {7, 11}));
        QVERIFY(cursor);
        QVERIFY(cursor->isCursor());
        QCOMPARE(cursor->hotSpot(), QPoint(7, 11));
    }

    // Keeping the original data (the sixth argument) does not keep the whole file: iconSize 0
    // chooses the 16-pixel image, and the saved bytes hold that image alone.
    void keptIcon()
    {
        const QByteArray three = iconDirectory(1,
                                               {iconDib(solid(16, 16, Qt::red, QImage::Format_ARGB32)),
                                                iconDib(solid(32, 32, Qt::green, QImage::Format_ARGB32))},
                                               {QSize(16, 16), QSize(32, 32)}, {32, 32});
        const StdPicture pic = ext.LoadPicture(three, 0, 0, 0, 0, true, 0);
        QVERIFY(pic);
        QByteArray saved;
        ext.SavePicture(pic, saved);
        // The one-image file of the chosen image: 22 bytes of directory, then the image.
        QCOMPARE(saved.size(), 22 + iconDib(solid(16, 16, Qt::red, QImage::Format_ARGB32)).size());
        QCOMPARE(saved.mid(22), iconDib(solid(16, 16, Qt::red, QImage::Format_ARGB32)));
        // The directory must be rewritten and not copied: with two entries the first image could
        // start at 38 at the earliest, while here its offset is 22 and the count is 1.
        QCOMPARE(int(uchar(saved[18])), 22);
        QCOMPARE(int(uchar(saved[4])), 1);
    }

    // Pins down which PictureType() number and which record a file gets. Besides the format, this
    // depends on the keep argument, on alpha in a PNG and on the number of frames in a GIF.
    void loaderTable()
    {
        const QImage img = solid(6, 4, QColor(10, 200, 30));
        // JPEG through the plain loader: no record.
        const StdPicture jpeg = ext.LoadPicture(encode(img, "JPEG"));
        QVERIFY(jpeg);
        QVERIFY(!ext.IsManaged(jpeg));
        QCOMPARE(ext.PictureType(jpeg), 1);
        const StdPicture keptJpeg = ext.LoadPicture(encode(img, "JPEG"), -1, 0, 0, 0, true);
        QCOMPARE(ext.PictureType(keptJpeg), 5);
        // PNG always gets a record: its kind without alpha, 1 with alpha.
        const StdPicture png = ext.LoadPicture(encode(img, "PNG"));
        QVERIFY(ext.IsManaged(png));
        QCOMPARE(ext.PictureType(png), 6);
        const StdPicture alphaPng =
            ext.LoadPicture(encode(solid(4, 4, QColor(0, 0, 255, 100), QImage::Format_ARGB32), "PNG"));
        QCOMPARE(ext.PictureType(alphaPng), 1);
        // Type 1 does not show whether the alpha was kept, so a pixel is read back: 100 went in
        // and 100 must come out.
        QCOMPARE(qAlpha(alphaPng->render().pixel(1, 1)), 100);
        // GIF: the plain loader unless kept with several frames.
        const QByteArray twoFrames = gif(4, 4, {0, 1}, -1);
        const StdPicture plainGif = ext.LoadPicture(twoFrames);
        QCOMPARE(ext.SubImageCount(plainGif), 0);
        QCOMPARE(ext.PictureType(plainGif), 1);
        const StdPicture keptGif = ext.LoadPicture(twoFrames, -1, 0, 0, 0, true);
        QCOMPARE(ext.PictureType(keptGif), 7);
        QCOMPARE(ext.SubImageCount(keptGif), 2);
        // Frames are numbered from 1, and the first is current after loading.
        QCOMPARE(ext.SubImageIndex(keptGif), 1);
        const StdPicture oneFrameKept = ext.LoadPicture(gif(4, 4, {0}, -1), -1, 0, 0, 0, true);
        QCOMPARE(ext.PictureType(oneFrameKept), 7); // the plain loader keeps the bytes
        QCOMPARE(ext.SubImageCount(oneFrameKept), 0);
        // EMF stays an enhanced metafile.
        const StdPicture emf = ext.LoadPicture(emfScene(Text));
        QVERIFY(emf);
        QCOMPARE(emf->type(), 4);
        QCOMPARE(ext.PictureType(emf), 4);
        // Sources that give nothing.
        QVERIFY(!ext.LoadPicture(QString()));
        QVERIFY(!ext.LoadPicture(QStringLiteral("   ")));
        // One byte is too short for the two-byte mark of a bitmap file, and the text in the next
        // check starts like no picture format; both must give a null picture.
        QVERIFY(!ext.LoadPicture(QByteArray("B")));
        QVERIFY(!ext.LoadPicture(QByteArray("not a picture at all")));
        QVERIFY(!ext.LoadPicture(StdPicture()));
    }

    // Options out of range are brought into range and do not make the load fail. The first check
    // passes iconSize 4, as cx and cy count only with a custom size.
    void optionNormalisation()
    {
        const QByteArray three = iconDirectory(1,
                                               {iconDib(solid(16, 16, Qt::red, QImage::Format_ARGB32)),
                                                iconDib(solid(32, 32, Qt::green, QImage::Format_ARGB32))},
                                               {QSize(16, 16), QSize(32, 32)}, {32, 32});
        // 5000 acts as 904 (its low 12 bits); -7 acts as 0, which takes the other side.
        QCOMPARE(ext.LoadPicture(three, 4, 0, 5000, -7)->pixelSize(), QSize(904, 904));
        // RequiredFormat 2 acts as 0.
        QCOMPARE(ext.LoadPicture(three, -1, 0, 0, 0, false, 2)->type(), 3);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file; without
// it the meta-object code would be missing at link time.
TAB_TEST_MAIN_CORE(ExtPictureIconsTest)
#include "tst_extpictureicons.moc"
