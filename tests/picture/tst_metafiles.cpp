// The WMF and EMF players: pixel probes on files written record by record, and
// damaged files that must end quickly without reading outside their bytes.

#include "tests/picture/metafilescenes.h"
#include "tests/support/scripteddialogs.h"

#include "platform/errors.h"
#include "platform/picture/metafile.h"
#include "platform/picture/picture.h"

#include <QtTest>

using namespace testing;
using plat::pic::Picture;

namespace {

// A default QSize is invalid, which selects the picture's own size. The white background is what
// the probes for unpainted places compare against.
QImage renderBytes(const QByteArray &bytes, QSize size = {})
{
    const Picture pic = plat::pic::loadPicture(bytes);
    return pic.render(size.isValid() ? size : pic.pixelSize, Qt::white);
}

// Compares channel by channel and ignores alpha. The default tolerance of 40 leaves room for
// smoothed edges; probes that must rule out blending pass a smaller one.
bool near(QRgb a, const QColor &b, int tol = 40)
{
    return std::abs(qRed(a) - b.red()) <= tol && std::abs(qGreen(a) - b.green()) <= tol &&
           std::abs(qBlue(a) - b.blue()) <= tol;
}

// QRect's bottom() and right() are the last row and column inside the rectangle, hence the
// inclusive loops. The rectangle must lie within the image, because pixel() is not valid outside
// it.
int darkPixels(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 100)
                ++n;
    return n;
}

} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name without the
// ending, which then runs once per row and reads its columns with QFETCH.
class MetafileTest : public QObject {
    Q_OBJECT

private slots:
    void probes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("scene");
        const std::pair<Scene, const char *> scenes[] = {{FilledRect, "filled rectangle"},
                                                         {LineEnd, "line end"},
                                                         {Text, "text"},
                                                         {Blit, "blit"},
                                                         {Anisotropic, "anisotropic"},
                                                         {ClipRect, "clip rect"},
                                                         {SaveRestore, "save restore"},
                                                         {FillModes, "fill modes"}};
        // Both formats write the same scenes and go through the same probes, so the two players
        // must agree on geometry and colour. A new scene needs an entry here and a case in
        // probes().
        for (const auto &[scene, name] : scenes) {
            QTest::addRow("wmf %s", name) << wmfScene(scene) << int(scene);
            QTest::addRow("emf %s", name) << emfScene(scene) << int(scene);
        }
    }
    void probes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, scene);
        const Picture pic = plat::pic::loadPicture(bytes);
        QCOMPARE(pic.pixelSize, QSize(192, 96));
        // 15 twips make one pixel at 96 dots per inch: 192 * 15 = 2880 and 96 * 15 = 1440.
        QCOMPARE(pic.twips, QSize(2880, 1440));
        const QImage img = pic.render(pic.pixelSize, Qt::white);
        auto at = [&](int x, int y) { return img.pixel(x, y); };
        switch (Scene(scene)) {
        case FilledRect:
            QVERIFY(near(at(50, 40), Red));
            QVERIFY(near(at(12, 12), Red));
            // The probes bracket the edges and do not hit them exactly: the right edge must lie
            // between 98 and 104 and the bottom one between 78 and 84, which leaves room for
            // rounding in the mapping.
            QVERIFY(near(at(98, 78), Red));
            QVERIFY(near(at(104, 40), Qt::white));
            QVERIFY(near(at(50, 84), Qt::white));
            break;
        case LineEnd:
            QVERIFY(near(at(20, 50), Blue, 60));
            // This point and the white one at x = 160 bracket the place where the line stops; (80,
            // 57) limits its thickness.
            QVERIFY(near(at(147, 50), Blue, 60));
            QVERIFY(near(at(160, 50), Qt::white));
            QVERIFY(near(at(80, 57), Qt::white));
            break;
        case Text: {
            // Glyph shapes depend on the installed fonts, so the text is checked by the amount of
            // ink inside its box and by the absence of ink to the right of it and below.
            const int inBox = darkPixels(img, QRect(10, 10, 80, 22));
            QVERIFY2(inBox > 40, qPrintable(QString::number(inBox)));
            QCOMPARE(darkPixels(img, QRect(100, 0, 92, 96)), 0);
            QCOMPARE(darkPixels(img, QRect(0, 40, 192, 56)), 0);
            break;
        }
        case Blit:
            // The four quadrants differ in colour, so an image drawn upside down or mirrored fails
            // at once.
            QVERIFY(near(at(40, 40), Red));
            QVERIFY(near(at(80, 40), Green));
            QVERIFY(near(at(40, 80), Blue));
            QVERIFY(near(at(80, 80), Yellow));
            QVERIFY(near(at(58, 58), Red, 8)); // stretched without smoothing, as the default stretch mode does
            // (58, 58) and (61, 58) sit on either side of the colour change. With a tolerance of
            // 8, a blend of red and green would fail at these points.
            QVERIFY(near(at(61, 58), Green, 8));
            QVERIFY(near(at(10, 10), Qt::white));
            QVERIFY(near(at(110, 60), Qt::white));
            break;
        case Anisotropic:
            QVERIFY(near(at(90, 44), Green));
            QVERIFY(near(at(2, 2), Green));
            QVERIFY(near(at(102, 44), Qt::white));
            QVERIFY(near(at(90, 52), Qt::white));
            break;
        case ClipRect:
            QVERIFY(near(at(50, 50), Red));
            QVERIFY(near(at(94, 10), Red));
            QVERIFY(near(at(98, 50), Qt::white));
            QVERIFY(near(at(150, 50), Qt::white));
            break;
        case SaveRestore: // the clip was undone by the restore
            QVERIFY(near(at(50, 50), Red));
            QVERIFY(near(at(150, 50), Red));
            break;
        case FillModes:
            QVERIFY(near(at(30, 30), Blue));
            QVERIFY(near(at(110, 30), Blue));
            QVERIFY(near(at(150, 50), Blue)); // overlap of the winding pair is filled
            QVERIFY(near(at(170, 70), Blue));
            // This point lies between filled ones, so a player that simply painted the whole area
            // would fail here.
            QVERIFY(near(at(80, 40), Qt::white));
            break;
        }
    }

    void scaledRendering_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("wmf") << wmfScene(FilledRect);
        QTest::newRow("emf") << emfScene(FilledRect);
    }
    void scaledRendering()
    {
        QFETCH(QByteArray, bytes);
        // Twice the size, and a squeezed height: the frame always fills the target.
        const QImage big = renderBytes(bytes, QSize(384, 192));
        // These are the points of the unscaled test doubled: (98, 78) becomes (196, 156), and
        // (104, 40) becomes (208, 80).
        QVERIFY(near(big.pixel(196, 156), Red));
        QVERIFY(near(big.pixel(208, 80), Qt::white));
        const QImage squeezed = renderBytes(bytes, QSize(192, 48));
        // At half the height, row 38 stands for row 76, inside the rectangle, and row 42 for row
        // 84, below it. The width is unchanged.
        QVERIFY(near(squeezed.pixel(50, 38), Red));
        QVERIFY(near(squeezed.pixel(50, 42), Qt::white));
    }

    void nonPlaceableWmfTakesWindowExtent()
    {
        WmfWriter w;
        w.setMapMode(8);
        w.setWindowOrg(0, 0);
        w.setWindowExt(200, 100);
        w.createPen(5, 0, Qt::black);
        w.createBrush(0, Red);
        // A WMF gives no handle when it creates an object: each takes the lowest free slot. The
        // pen made first is 0 and the brush 1, so the order of the create calls matters.
        w.selectObject(0);
        w.selectObject(1);
        w.rectangle(100, 0, 200, 100);
        // finish(false) leaves out the placeable header, so the window extent is what gives the
        // size: 200 x 100 units become as many pixels, or 3000 x 1500 twips.
        const Picture pic = plat::pic::loadPicture(w.finish(false));
        QCOMPARE(pic.format, plat::pic::PictureFormat::Wmf);
        QCOMPARE(pic.pixelSize, QSize(200, 100));
        QCOMPARE(pic.twips, QSize(3000, 1500));
        const QImage img = pic.render(pic.pixelSize, Qt::white);
        QVERIFY(near(img.pixel(150, 50), Red));
        QVERIFY(near(img.pixel(50, 50), Qt::white));
    }

    void unknownRecordsAreSkipped()
    {
        WmfWriter w;
        // The unknown record comes first, so the reader has to step over it by its stated size to
        // find the records that draw.
        w.record(WmfRecord(0x0999), {1, 2, 3, 4});
        w.createPen(5, 0, Qt::black);
        w.createBrush(0, Red);
        w.selectObject(0);
        w.selectObject(1);
        // The frame has 15 units to a pixel, so the rectangle covers pixels 10 to 100 across and
        // 10 to 80 down, and the probe at (50, 40) is well inside.
        w.rectangle(10 * 15, 10 * 15, 100 * 15, 80 * 15);
        QVERIFY(near(renderBytes(w.finish(true, QRect(0, 0, 2880, 1440))).pixel(50, 40), Red));

        // An EMF frame is measured in hundredths of a millimetre: 5080 x 2540 is 2 x 1 inches, or
        // 192 x 96 pixels at 96 dots per inch.
        EmfWriter e(QRect(0, 0, 5080, 2540));
        e.record(EmfRecord(4000), {1, 2, 3});
        e.record(EmfRecord::Comment, {4, 0x2B464D45, 0, 0});
        e.createBrush(1, 0, Red);
        e.selectObject(1);
        e.rectangle(10, 10, 100, 80);
        QVERIFY(near(renderBytes(e.finish()).pixel(50, 40), Red));
    }

    void damaged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The cut keeps the 22-byte placeable header and the 18-byte standard one and drops the
        // end record. The rows built on it have none, so the reader must also stop by itself when
        // the bytes run out.
        const QByteArray wmfHead = WmfWriter().finish(true, QRect(0, 0, 1440, 1440)).left(22 + 18);
        auto wmf = [&](const QByteArray &records) { return wmfHead + records; };
        // The size is written as given and not checked against the parameters, which is how a row
        // can lie about it. An honest size is 3 words for size and function plus one for each
        // parameter.
        auto rec = [](WmfRecord func, std::uint32_t words, std::initializer_list<int> params) {
            QByteArray b;
            putU32(b, words);
            putU16(b, unsigned(func));
            for (int p : params)
                putU16(b, unsigned(p) & 0xffff);
            return b;
        };
        // A reader that advances by the stated size would stay on the first record for good. The
        // sound record behind it gives a reader that goes on something to find.
        QTest::newRow("wmf record size 0")
            << wmf(rec(WmfRecord::Rectangle, 0, {10, 10, 0, 0}) + rec(WmfRecord::Rectangle, 7, {10, 10, 0, 0}));
        // Sizes count 16-bit words, so doubling this one to get bytes overflows 32 bits and leaves
        // 0xFFFFFFFE.
        QTest::newRow("wmf record beyond file") << wmf(rec(WmfRecord::Rectangle, 0xFFFFFFFF, {10, 10, 0, 0}));
        // The size of 8 words is true, but the count promises 65535 points where two follow. Read
        // as a signed 16-bit number the count is -1.
        QTest::newRow("wmf polygon count huge") << wmf(rec(WmfRecord::Polygon, 8, {65535, 0, 0, 100, 100}));
        QTest::newRow("wmf polypolygon counts huge")
            << wmf(rec(WmfRecord::PolyPolygon, 10, {3, 65535, 65535, 65535, 0, 0, 5}));
        QTest::newRow("wmf text count huge") << wmf(rec(WmfRecord::TextOut, 6, {65535, 0, 0}));
        // The 7 words end with the options: neither the rectangle nor the five characters follow.
        QTest::newRow("wmf exttext rect missing") << wmf(rec(WmfRecord::ExtTextOut, 7, {0, 0, 5, 6}));
        {
            QByteArray many;
            for (int i = 0; i < 200000; ++i)
                many += rec(WmfRecord::SaveDc, 3, {});
            many += rec(WmfRecord::RestoreDc, 4, {-150000});
            QTest::newRow("wmf deep save nesting") << wmf(many);
        }
        {
            QByteArray many;
            // 70000 objects are more than the 65536 values a 16-bit object index can name.
            for (int i = 0; i < 70000; ++i)
                many += rec(WmfRecord::CreateBrushIndirect, 7, {0, 0xff, 0, 0});
            QTest::newRow("wmf objects beyond table") << wmf(many);
        }
        {
            // A DIB that claims 60000 x 60000 pixels at 24 bits with almost no bits.
            QByteArray dib;
            // Size, width and height, then planes, bit count and 24 zero bytes make a complete
            // 40-byte header with no pixels behind it. The claimed image needs 60000 * 60000 * 3
            // bytes, about 10.8 billion, which does not fit in 32 bits.
            for (std::uint32_t v : {40u, 60000u, 60000u})
                putU32(dib, v);
            putU16(dib, 1);
            putU16(dib, 24);
            dib += QByteArray(24, '\0');
            // The words are 3 for the record head, 11 parameters and half the bitmap's bytes, here
            // 3 + 11 + 20 = 34. The bitmap is appended separately, so its length must be counted
            // here for the record to span it.
            QByteArray r =
                rec(WmfRecord::StretchDib, 3 + 11 + dib.size() / 2, {0x20, 0xCC, 0, 100, 100, 0, 0, 100, 100, 0, 0});
            QTest::newRow("wmf huge bitmap") << wmf(r + dib);
            QByteArray rle = dib;
            rle[14] = 8; // 8 bits, run-length coded: a few bytes could expand to all pixels
            rle[16] = 1;
            // Each pair is a run of 255 pixels of value 1, so the six bytes give 765 pixels out of
            // 3.6 billion.
            rle += QByteArray("\xff\x01\xff\x01\xff\x01", 6);
            QTest::newRow("wmf huge rle bitmap") << wmf(
                rec(WmfRecord::StretchDib, 3 + 11 + rle.size() / 2, {0x20, 0xCC, 0, 100, 100, 0, 0, 100, 100, 0, 0}) +
                rle);
        }
        QTest::newRow("wmf region scans huge")
            << wmf(rec(WmfRecord::CreateRegion, 3 + 11 + 2, {0, 6, 0, 0, 0, 65535, 0, 0, 0, 100, 100, 65535, 0}));

        // finish() completes the file after the odd records, so these rows damage the contents of
        // a record and not the end of the file.
        auto emf = [](const std::function<void(EmfWriter &)> &f) {
            EmfWriter w(QRect(0, 0, 2540, 2540));
            f(w);
            return w.finish();
        };
        QTest::newRow("emf polygon count huge") << emf([](EmfWriter &w) {
            // At 8 bytes a point, this count wraps to 0xFFFFFFF8 in 32 bits. The record holds a
            // single point.
            w.record(EmfRecord::Polygon, {0, 0, 0, 0, 0xFFFFFFFF, 1, 2});
        });
        QTest::newRow("emf polypolygon huge") << emf([](EmfWriter &w) {
            // 0x40000000 polygon counts of 4 bytes take exactly 2^32 bytes, which is 0 in 32-bit
            // arithmetic, so a length check done in that width would let it pass.
            w.record(EmfRecord::PolyPolygon, {0, 0, 0, 0, 0x40000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
        });
        QTest::newRow("emf text beyond record") << emf([](EmfWriter &w) {
            w.record(EmfRecord::ExtTextOutW,
                     {0, 0, 0, 0, 1, 0, 0, 5, 5, 0x7FFFFFFF, 0x7FFFFFF0, 0, 0, 0, 0, 0, 0x7FFFFFF0});
        });
        QTest::newRow("emf blit offsets beyond record") << emf([](EmfWriter &w) {
            // Offset plus length overflows for the bits: 0xFFFFFFF0 + 0x7FFFFFFF wraps to
            // 0x7FFFFFEF. For the header, 0x7FFFFFF0 + 40 turns negative as a signed 32-bit
            // number.
            w.record(EmfRecord::StretchDiBits,
                     {0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 0x7FFFFFF0, 40, 0xFFFFFFF0, 0x7FFFFFFF, 0, 0xCC0020, 10, 10});
        });
        QTest::newRow("emf region count huge") << emf([](EmfWriter &w) {
            // The region claims 0x7FFFFFFF rectangles, but its 48 bytes are a 32-byte header and
            // one rectangle of 16.
            w.record(EmfRecord::ExtSelectClipRgn, {48, 5, 32, 1, 0x7FFFFFFF, 0, 0, 0, 100, 100, 0, 0, 10, 10});
        });
        QTest::newRow("emf deep save nesting") << emf([](EmfWriter &w) {
            for (int i = 0; i < 100000; ++i)
                w.saveDc();
            w.restoreDc(-99999);
            w.restoreDc(7);
        });
        QTest::newRow("emf handles beyond table") << emf([](EmfWriter &w) {
            for (int i = 0; i < 50000; ++i)
                w.createBrush(i % 70000 + 1, 0, Red);
            w.selectObject(0x7FFFFFFF);
            w.deleteObject(-5);
        });
        QTest::newRow("emf world transform not finite") << emf([](EmfWriter &w) {
            // The first record brings in a NaN and an infinity. The second holds the largest
            // finite float, so multiplying it into a transform can overflow to infinity even from
            // ordinary values.
            w.record(EmfRecord::SetWorldTransform, {0x7FC00000, 0, 0, 0x7F800000, 0, 0});
            w.record(EmfRecord::ModifyWorldTransform, {0x7F7FFFFF, 0, 0, 0x7F7FFFFF, 0, 0, 2});
            w.rectangle(0, 0, 10, 10);
        });
        QTest::newRow("emf extreme mapping") << emf([](EmfWriter &w) {
            w.setMapMode(8);
            w.setWindowExt(1, 1);
            // One logical unit now spans 2^31 - 1 device units, so the ellipse's corners at 5 land
            // near 10^10, beyond the range of an int.
            w.setViewportExt(0x7FFFFFFF, 0x7FFFFFFF);
            w.createPen(1, 1, 100000, Red);
            w.selectObject(1);
            w.ellipse(-5, -5, 5, 5);
            w.createFont(2, -0x7FFFFFFF, QStringLiteral("Arial"));
            w.selectObject(2);
            w.textOutW(0, 0, QStringLiteral("x"));
            w.setMapMode(1);
            w.record(EmfRecord::AngleArc, {0, 0, 0xFFFFFFFF, 0x7F800000, 0x7F800000});
        });
        QTest::newRow("emf record size 0") << [] {
            QByteArray b = EmfWriter(QRect(0, 0, 2540, 2540)).finish();
            QByteArray r;
            putU32(r, std::uint32_t(EmfRecord::Rectangle));
            putU32(r, 0);
            return b.left(88) + r + b.mid(88);
        }();
        QTest::newRow("emf record beyond file") << [] {
            QByteArray b = EmfWriter(QRect(0, 0, 2540, 2540)).finish();
            QByteArray r;
            putU32(r, std::uint32_t(EmfRecord::Rectangle));
            // Added to the position 88, this size wraps in 32 bits to 72, back inside the header.
            // It is a multiple of four, so an alignment check alone would not reject it.
            putU32(r, 0xFFFFFFF0);
            return b.left(88) + r;
        }();
    }
    void damaged()
    {
        QFETCH(QByteArray, bytes);
        // A damaged file that sends the reader round in circles never ends:
        // the test then fails on its time limit.
        try {
            // Two outcomes pass: a picture that renders at the requested size, however little it
            // shows, or a RuntimeError with number 481. Another kind of exception leaves the slot
            // and fails the row.
            const Picture pic = plat::pic::loadPicture(bytes);
            const QImage img = pic.render(QSize(64, 64), Qt::white);
            QCOMPARE(img.size(), QSize(64, 64));
        } catch (const plat::RuntimeError &e) {
            QCOMPARE(e.number(), 481);
        }
    }

    // A file cut short plays the records it holds whole and drops the rest:
    // cut before its drawing record it draws nothing, cut after it (only the
    // end record missing) it draws the whole picture. Every cut in between
    // ends without reading past the bytes it was given.
    void truncatedFilesDrawWhatTheyCan_data()
    {
        QTest::addColumn<QByteArray>("whole");
        QTest::addColumn<int>("endRecordBytes");
        // The end record takes 3 words, or 6 bytes, in a WMF and 20 bytes in an EMF; the test cuts
        // the file by this amount.
        QTest::newRow("wmf blit") << wmfScene(Blit) << 6;
        QTest::newRow("wmf text") << wmfScene(Text) << 6;
        QTest::newRow("emf blit") << emfScene(Blit) << 20;
        QTest::newRow("emf text") << emfScene(Text) << 20;
    }
    void truncatedFilesDrawWhatTheyCan()
    {
        QFETCH(QByteArray, whole);
        QFETCH(int, endRecordBytes);
        // The first four bytes are the placeable WMF key. They choose the player, because this
        // test calls the players directly and does not go through loadPicture().
        const bool wmf = whole.startsWith(QByteArray("\xd7\xcd\xc6\x9a", 4));
        const QImage blank = [] {
            QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            return img;
        }();
        // draw() overwrites this on each call with what the player returns, so it has to be read
        // before the next draw.
        qint64 played = 0;
        auto draw = [&](qsizetype n) {
            QImage img = blank;
            QPainter p(&img);
            const QByteArrayView bytes = QByteArrayView(whole).first(n);
            played = wmf ? plat::pic::playWmf(p, img.rect(), bytes) : plat::pic::playEmf(p, img.rect(), bytes);
            return img;
        };
        const QImage full = draw(whole.size());
        // If the whole file drew nothing, full and blank would be equal and the comparisons below
        // would prove nothing.
        QVERIFY(full != blank);

        // Without its end record the file draws all the same.
        QCOMPARE(draw(whole.size() - endRecordBytes), full);

        // Records are played whole or not at all: fewer bytes never play more
        // records, and no cut draws anything but the whole picture or nothing.
        qint64 before = 0;
        int drawn = 0;
        // Records are made of 2-byte words in a WMF and 4-byte units in an EMF. A step of 3 shifts
        // against both, so the cuts fall inside these units as well as between them.
        for (qsizetype n = 0; n < whole.size(); n += 3) {
            const QImage img = draw(n);
            QVERIFY2(played >= before, qPrintable(QString::number(n)));
            before = played;
            QVERIFY2(img == blank || img == full, qPrintable(QString::number(n)));
            drawn += img == full;
        }
        // The end record is at least 6 bytes long, so steps of 3 must hit a length that holds the
        // drawing record whole.
        QVERIFY(drawn > 0);
        QCOMPARE(draw(whole.size() - endRecordBytes - 1), blank); // the drawing record cut by a byte
    }
};

TAB_TEST_MAIN(MetafileTest)
#include "tst_metafiles.moc"
