// The generator's GIF and bitmap writers: what they write reads back, pixel
// for pixel, through Qt's own readers.

#include "tests/support/scripteddialogs.h"
#include "tools/mkassets/imagefiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTest>

namespace {

QImage decode(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    // The data must be set before the buffer is opened, as QBuffer ignores setData on an open
    // buffer.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QImage image = reader.read();
    // A failed read gives the reason as a warning and returns a null image. The callers compare
    // sizes first, so the test fails there and not on a pixel access.
    if (image.isNull())
        qWarning("decode: %s", qPrintable(reader.errorString()));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// An image whose colours are drawn from `colors` distinct values.
QImage noise(int w, int h, int colors, quint32 seed, bool withHoles = false)
{
    // The fixed seed gives the same image on each run, so a failing pixel can be found again.
    QRandomGenerator rng(seed);
    QList<QRgb> palette;
    // Blue is the index itself, which keeps up to 256 entries distinct even where the random red
    // and green agree.
    for (int i = 0; i < colors; ++i)
        palette.append(qRgb(int(rng.bounded(256)), int(rng.bounded(256)), i % 256));
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, withHoles && rng.bounded(7) == 0 ? 0 : palette[int(rng.bounded(colors))]);
    return img;
}

// Runs of one colour compress into long strings: exercises the code width
// changes of the compressor with strings rather than single pixels.
QImage stripes(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x / 3) % 4 * 60, (y / 5) % 3 * 90, ((x + y) / 7) % 5 * 50));
    return img;
}

} // namespace

class TestImageFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gifReadsBackExactly_data()
    {
        QTest::addColumn<QImage>("image");
        QImage one(1, 1, QImage::Format_ARGB32);
        one.fill(qRgb(10, 20, 30));
        QTest::newRow("one pixel") << one;
        QTest::newRow("two colours") << noise(7, 5, 2, 1);
        QTest::newRow("three colours, odd size") << noise(13, 11, 3, 2);
        QTest::newRow("sixteen colours") << noise(40, 30, 16, 3);
        // 60000 random pixels rarely repeat a string, so the table of at most 4096 codes fills up
        // and has to start again.
        QTest::newRow("256 colours, table refills many times") << noise(300, 200, 256, 4);
        // 255 colours and the transparent entry together use up the 256 places of a GIF palette.
        QTest::newRow("255 colours and transparent") << noise(120, 90, 255, 5, true);
        QTest::newRow("long runs") << stripes(257, 129);
    }
    void gifReadsBackExactly()
    {
        QFETCH(QImage, image);
        const QImage back = decode(assets::encodeGif(image), "gif");
        QCOMPARE(back.size(), image.size());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb want = image.pixel(x, y);
                const QRgb got = back.pixel(x, y);
                // GIF knows no partial alpha. A pixel below 128 must come back fully transparent,
                // whatever its colour, and any other must come back opaque with its exact colour.
                if (qAlpha(want) < 128 ? qAlpha(got) != 0 : got != (want | 0xFF000000u))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 instead of %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(got, 8, 16)
                                         .arg(want, 8, 16)));
            }
    }

    // More than 256 colours: every pixel takes a palette colour near its own.
    void gifOfManyColoursStaysClose()
    {
        QImage image(256, 64, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x, y * 4, 255 - x));
        const assets::IndexedImage indexed = assets::quantize(image);
        QCOMPARE(indexed.palette.size(), size_t(256));
        // -1 means that no entry is set aside for transparency, as the image is opaque throughout.
        QCOMPARE(indexed.transparentIndex, -1);
        const QImage back = decode(assets::encodeGif(indexed), "gif");
        QCOMPARE(back.size(), image.size());
        int worst = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb a = image.pixel(x, y), b = back.pixel(x, y);
                // The largest difference in any single channel of any pixel, so one bad pixel is
                // enough to fail.
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        QVERIFY2(worst <= 24, qPrintable(QString::number(worst)));
    }

    void bmpReadsBackExactly_data()
    {
        QTest::addColumn<int>("width");
        // Widths 1 to 4 give every amount of row padding.
        for (int w : {1, 2, 3, 4, 31})
            QTest::newRow(qPrintable(QStringLiteral("width %1").arg(w))) << w;
    }
    void bmpReadsBackExactly()
    {
        QFETCH(int, width);
        const QImage image = noise(width, 9, 200, quint32(width));
        const QByteArray bytes = assets::encodeBmp24(image);
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        QCOMPARE(int(quint8(bytes[28])), 24); // bits per pixel
        // 54 bytes of headers, then nine rows, each filled up to a multiple of four bytes. Width 3
        // gives 9 bytes, filled up to 12, so 54 + 12 * 9 = 162.
        QCOMPARE(bytes.size(), 54 + ((width * 3 + 3) / 4 * 4) * 9);
        const QImage back = decode(bytes, "bmp");
        QCOMPARE(back.size(), image.size());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(back.pixel(x, y), image.pixel(x, y));
    }
};

TAB_TEST_MAIN(TestImageFiles)
#include "tst_imagefiles.moc"
