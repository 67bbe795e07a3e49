// The GIF reader: what it keeps of valid, odd and damaged files.

#include "pictavo/picture/gifreader.h"
#include "tests/gif/gifwriter.h"
#include "tests/support/scripteddialogs.h"

#include <QTemporaryDir>
#include <QtTest>

using gif::GifFile;
using gif::GifFrame;
using gif::kGifMaxFrames;
using gif::ReadGifData;
using gif::ReadGifFile;

using giftest::GifWriter;

namespace {

// Four colours in both tables, so the default indices from pixels() fit either one. No colour
// occurs in both, which lets a single entry tell which table a palette column came from.
const QList<QRgb> kGlobal = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
const QList<QRgb> kLocal = {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(10, 11, 12)};

// Colour indices counting up and starting again: with 4 colours the bytes run 0, 1, 2, 3, 0, 1 and
// so on, 100 bytes for 10 x 10. The product is taken in qsizetype, so it does not overflow int.
QByteArray pixels(int w, int h, int colours = 4)
{
    QByteArray b(qsizetype(w) * h, '\0');
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = char(i % colours);
    return b;
}

// Everything the reader keeps, except the positions, in one line.
QString describe(const GifFile &gif, int n)
{
    QString s = QStringLiteral("n=%1 size=%2x%3 loop=%4 restore=%5 bg=%6")
                    .arg(n)
                    .arg(gif.Width)
                    .arg(gif.Height)
                    .arg(gif.LoopCount)
                    .arg(gif.restoreToPrevious)
                    .arg(gif.backgroundIndex);
    for (const GifFrame &f : gif.frames) {
        s += QStringLiteral(" | %1,%2,%3x%4 d%5 p%6 s%7")
                 .arg(f.left)
                 .arg(f.top)
                 .arg(f.width)
                 .arg(f.height)
                 .arg(f.delay)
                 .arg(f.palette)
                 .arg(f.disposal);
        // Written for frames with the flag set, which keeps transparent index 0 (" t0") apart from
        // no transparency.
        if (f.transparentFlag)
            s += QStringLiteral(" t%1").arg(f.transparentIndex);
    }
    return s;
}

// The last argument is the background index and comes back as bg=2 where a frame is read. A
// refused file gives bg=0, so the line also shows that nothing of its header was kept.
GifWriter basic(const char *signature = "GIF89a")
{
    return GifWriter(10, 10, kGlobal, signature, 2);
}

} // namespace

// Builds GIF files in memory with GifWriter, reads them back and compares what was kept. scan()
// turns the result into one line of text for each row of scan_data(); the other slots check what
// that line leaves out: palette colours, byte positions, reading from disk and the frame limit.
// Damaged input keeps the whole frames before the damage or comes back empty.
class TestGifReader : public QObject {
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
    void paletteColumns();
    void positionsAndSpans();
    void fromFile();
    void frameLimit();
};

void TestGifReader::scan_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QByteArray px = pixels(10, 10);
    const QByteArray one = basic().image(0, 0, 10, 10, px).trailer().bytes();
    const QString oneFrame = QStringLiteral("n=1 size=10x10 loop=0 restore=0 bg=2 | 0,0,10x10 d0 p0 s0");

    QTest::newRow("19 bytes") << one.left(19) << "n=0 size=0x0 loop=0 restore=0 bg=0";
    {
        // 13 bytes of header, a global table of 4 entries, nothing after it.
        const QByteArray header = basic().bytes();
        // 13 + 4 * 3 = 25 bytes, so this file has its whole colour table and lacks just an image.
        // A failure here returns at once, and the rows below would not be added.
        QVERIFY(header.size() >= 20);
        QTest::newRow("header only") << header << "n=0 size=0x0 loop=0 restore=0 bg=0";
    }
    QTest::newRow("GIF87a") << basic("GIF87a").image(0, 0, 10, 10, px).trailer().bytes() << oneFrame;
    QTest::newRow("GIF89A in capitals") << basic("GIF89A").image(0, 0, 10, 10, px).trailer().bytes() << oneFrame;
    QTest::newRow("gIf87a mixed case") << basic("gIf87a").image(0, 0, 10, 10, px).trailer().bytes() << oneFrame;
    QTest::newRow("GIF90a refused") << basic("GIF90a").image(0, 0, 10, 10, px).trailer().bytes()
                                    << "n=0 size=0x0 loop=0 restore=0 bg=0";
    QTest::newRow("no trailer") << basic().image(0, 0, 10, 10, px).bytes() << oneFrame;

    QTest::newRow("loop 65535") << basic().netscapeLoop(65535).image(0, 0, 10, 10, px).trailer().bytes()
                                << QStringLiteral("n=1 size=10x10 loop=65535 restore=0 bg=2 | 0,0,10x10 d0 p0 s0");
    QTest::newRow("two loop blocks, last wins")
        << basic().netscapeLoop(7).image(0, 0, 10, 10, px).netscapeLoop(3).trailer().bytes()
        << QStringLiteral("n=1 size=10x10 loop=3 restore=0 bg=2 | 0,0,10x10 d0 p0 s0");
    {
        // First sub-block of 2 bytes: the earlier count stays.
        const QByteArray bad("\x21\xff\x0bNETSCAPE2.0\x02\x01\x05\x00", 18);
        // The block holds the sub-block 01 05 and its terminator, one byte short of the usual 01,
        // low byte, high byte. Reading a count anyway would replace the 9.
        QTest::newRow("loop sub-block of 2 bytes")
            << basic().netscapeLoop(9).raw(bad).image(0, 0, 10, 10, px).trailer().bytes()
            << QStringLiteral("n=1 size=10x10 loop=9 restore=0 bg=2 | 0,0,10x10 d0 p0 s0");
    }
    {
        QByteArray lower("\x21\xff\x0bnetscape2.0\x03\x01\x04\x00\x00", 19);
        QTest::newRow("netscape in small letters")
            << basic().raw(lower).image(0, 0, 10, 10, px).trailer().bytes()
            << QStringLiteral("n=1 size=10x10 loop=4 restore=0 bg=2 | 0,0,10x10 d0 p0 s0");
        // The literal is split because A is a hex digit: written together, "\x0bA" would be read
        // as one longer escape. The size is given because the bytes contain zeros.
        QByteArray other("\x21\xff\x0b"
                         "ANIMEXTS1.0\x03\x01\x04\x00\x00",
                         19);
        QTest::newRow("other application block")
            << basic().raw(other).image(0, 0, 10, 10, px).trailer().bytes() << oneFrame;
    }
    // The file counts hundredths of a second and the reader keeps ten times that: 65535 gives
    // 655350, which no longer fits 16 bits.
    QTest::newRow("delay 65535, disposal, transparency")
        << basic().graphicControl(2, 65535, 3).image(0, 0, 10, 10, px).trailer().bytes()
        << QStringLiteral("n=1 size=10x10 loop=0 restore=0 bg=2 | 0,0,10x10 d655350 p0 s2 t3");
    QTest::newRow("disposal 3 sets restore flag")
        << basic().graphicControl(3, 5).image(0, 0, 10, 10, px).image(0, 0, 10, 10, px).trailer().bytes()
        << QStringLiteral("n=2 size=10x10 loop=0 restore=1 bg=2 | 0,0,10x10 d50 p0 s3 | 0,0,10x10 d0 p0 s0");
    QTest::newRow("disposal 4 keeps two bits")
        << basic().graphicControl(4, 1).image(0, 0, 10, 10, px).trailer().bytes()
        << QStringLiteral("n=1 size=10x10 loop=0 restore=0 bg=2 | 0,0,10x10 d10 p0 s0");
    // The second block replaces the first whole: delay 2 gives d20, with disposal 2 and index 1.
    // The comment does not part it from its image, and the block after the image finds no image to
    // apply to.
    QTest::newRow("last control block before an image wins, comment between")
        << basic()
               .graphicControl(1, 1)
               .graphicControl(2, 2, 1)
               .comment("x")
               .image(0, 0, 10, 10, px)
               .graphicControl(1, 9)
               .trailer()
               .bytes()
        << QStringLiteral("n=1 size=10x10 loop=0 restore=0 bg=2 | 0,0,10x10 d20 p0 s2 t1");
    {
        // Block size byte 9: the fields are still read at their fixed offsets.
        const QByteArray gce("\x21\xf9\x09\x09\x0a\x00\x05\x00", 8);
        // Packed byte 0x09 is 00001001 in binary: bits 2 to 4 give disposal 2 and bit 0 sets
        // transparency. The delay 0a 00 is 10, kept as 100, and the index is 5.
        QTest::newRow("control block size byte ignored")
            << basic().raw(gce).image(0, 0, 10, 10, px).trailer().bytes()
            << QStringLiteral("n=1 size=10x10 loop=0 restore=0 bg=2 | 0,0,10x10 d100 p0 s2 t5");
    }
    // The size comes from the frames' far edges, 1 + 3 = 4 and 2 + 4 = 6, and not from the 10 x 10
    // screen in the header.
    QTest::newRow("frames inside the screen give the smaller size")
        << basic().image(1, 2, 3, 4, pixels(3, 4)).trailer().bytes()
        << QStringLiteral("n=1 size=4x6 loop=0 restore=0 bg=2 | 1,2,3x4 d0 p0 s0");
    QTest::newRow("a frame beyond the screen widens it")
        << basic().image(0, 0, 10, 10, px).image(8, 9, 5, 3, pixels(5, 3)).trailer().bytes()
        << QStringLiteral("n=2 size=13x12 loop=0 restore=0 bg=2 | 0,0,10x10 d0 p0 s0 | 8,9,5x3 d0 p0 s0");
    QTest::newRow("zero bytes between blocks")
        << basic()
               .raw(QByteArray(5, '\0'))
               .image(0, 0, 10, 10, px)
               .raw(QByteArray(2, '\0'))
               .image(0, 0, 10, 10, px)
               .trailer()
               .bytes()
        << QStringLiteral("n=2 size=10x10 loop=0 restore=0 bg=2 | 0,0,10x10 d0 p0 s0 | 0,0,10x10 d0 p0 s0");
    QTest::newRow("unknown introducer ends the scan")
        << basic().image(0, 0, 10, 10, px).raw("\x42").image(0, 0, 10, 10, px).trailer().bytes() << oneFrame;
    {
        const QByteArray two = basic().image(0, 0, 10, 10, px).image(0, 0, 10, 10, px).trailer().bytes();
        QTest::newRow("truncated last image") << two.left(two.size() - 8) << oneFrame;
        // Two bytes off removes the trailer and the zero that ends the image data. A missing
        // trailer alone costs nothing, as "no trailer" shows, but without that zero the image is
        // not counted.
        QTest::newRow("cut before the terminator of the last image") << two.left(two.size() - 2) << oneFrame;
        QTest::newRow("cut inside the first image") << one.left(one.size() - 6) << "n=0 size=0x0 loop=0 restore=0 bg=0";
        // A descriptor without its packed byte.
        QTest::newRow("cut inside a descriptor") << two.left(one.size() - 1 + 6) << oneFrame;
    }
    {
        // No global table here. The first image brings its own and is whole, yet the second has no
        // colours to use, and that empties the whole result.
        GifWriter w(10, 10);
        w.image(0, 0, 4, 4, pixels(4, 4), kLocal).image(0, 0, 4, 4, pixels(4, 4)).trailer();
        QTest::newRow("an image without any colour table") << w.bytes() << "n=0 size=0x0 loop=0 restore=0 bg=0";
    }
    {
        const QByteArray table = basic().bytes().left(13 + 6);
        QByteArray shortTable = table + QByteArray(1, '\0');
        QTest::newRow("global table cut short") << shortTable << "n=0 size=0x0 loop=0 restore=0 bg=0";
    }
    {
        // A local table running past the end of the file.
        QByteArray b = basic().image(0, 0, 10, 10, px).bytes();
        // Packed byte 0x87 announces a local table of 2^(7 + 1) = 256 colours, or 768 bytes, and
        // 30 follow. The frame before it stays.
        b += QByteArray("\x2c\0\0\0\0\x02\0\x02\0\x87", 10) + QByteArray(30, '\x01');
        QTest::newRow("local table cut short") << b << oneFrame;
    }
}

void TestGifReader::scan()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    GifFile gif;
    const int n = ReadGifData(bytes, gif);
    QCOMPARE(describe(gif, n), expected);
    QCOMPARE(int(gif.spans.size()), n);
    QCOMPARE(gif.frameCount(), n);
}

void TestGifReader::paletteColumns()
{
    // Two identical local tables are two columns; images without a local
    // table use the global one; the colours land as red * 65536 + green * 256 + blue.
    GifWriter w(8, 8, kGlobal);
    w.image(0, 0, 2, 2, pixels(2, 2), kLocal)
        .image(0, 0, 2, 2, pixels(2, 2))
        .image(0, 0, 2, 2, pixels(2, 2), kLocal)
        .image(0, 0, 2, 2, pixels(2, 2), {qRgb(9, 9, 9), qRgb(8, 8, 8)})
        .trailer();
    GifFile gif;
    QCOMPARE(ReadGifData(w.bytes(), gif), 4);
    QCOMPARE(gif.frames[0].palette, 1);
    QCOMPARE(gif.frames[1].palette, 0);
    QCOMPARE(gif.frames[2].palette, 2);
    QCOMPARE(gif.frames[3].palette, 3);
    QCOMPARE(gif.paletteTable.columnCount(), 4);
    QCOMPARE(gif.paletteTable.entry(0, 0), 0xff0000u);
    QCOMPARE(gif.paletteTable.entry(0, 3), 0xffffffu);
    QCOMPARE(gif.paletteTable.entry(0, 4), 0u);
    QCOMPARE(gif.paletteTable.entry(1, 1), 0x040506u);
    QCOMPARE(gif.paletteTable.column(1), gif.paletteTable.column(2));
    QCOMPARE(gif.paletteTable.entry(3, 1), 0x080808u);
    QCOMPARE(gif.paletteTable.entry(3, 2), 0u);
    // entry() gives the bare colour, 0x070809 for this one, while colorTable() gives opaque QRgb
    // values, with 0xff in the alpha byte.
    QCOMPARE(gif.paletteTable.colorTable(1).at(2), qRgb(7, 8, 9));

    // Without a global table, column 0 is there and black.
    GifWriter l(8, 8);
    l.image(0, 0, 2, 2, pixels(2, 2), kLocal).trailer();
    // The same GifFile is read into again: two columns and not six show that the earlier tables
    // were replaced.
    QCOMPARE(ReadGifData(l.bytes(), gif), 1);
    QCOMPARE(gif.paletteTable.columnCount(), 2);
    QCOMPARE(gif.frames[0].palette, 1);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(gif.paletteTable.entry(0, i), 0u);
}

void TestGifReader::positionsAndSpans()
{
    GifWriter w(10, 10, kGlobal);
    // Sizes taken between the writes are the offsets of the blocks. A frame's position is its
    // control block if it has one (gce1), else its image (img2), while a span starts at the image
    // itself and runs to the end of its data.
    const qint32 gce1 = qint32(w.size());
    w.graphicControl(0, 1).comment("between");
    const qint32 img1 = qint32(w.size());
    w.image(0, 0, 10, 10, pixels(10, 10));
    const qint32 img2 = qint32(w.size());
    w.image(0, 0, 3, 3, pixels(3, 3), kLocal);
    const qint32 end2 = qint32(w.size());
    w.trailer();

    GifFile gif;
    QCOMPARE(ReadGifData(w.bytes(), gif), 2);
    QCOMPARE(gif.frames[0].position, gce1);
    QCOMPARE(gif.frames[1].position, img2);
    QCOMPARE(gif.spans[0].start, img1);
    QCOMPARE(gif.spans[0].length, img2 - img1);
    QCOMPARE(gif.spans[1].start, img2);
    QCOMPARE(gif.spans[1].length, end2 - img2);
    QCOMPARE(quint8(gif.file.at(img2)), quint8(0x2c));
    QCOMPARE(quint8(gif.file.at(end2 - 1)), quint8(0));
}

void TestGifReader::fromFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    GifFile gif;
    QCOMPARE(ReadGifFile(dir.filePath("missing.gif"), gif), 0);
    QCOMPARE(ReadGifFile(dir.path(), gif), 0); // a folder
    QCOMPARE(ReadGifFile(QString(), gif), 0);

    const QByteArray bytes = basic().netscapeLoop(2).image(0, 0, 10, 10, pixels(10, 10)).trailer().bytes();
    QFile f(dir.filePath("a.gif"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    QCOMPARE(ReadGifFile(f.fileName(), gif), 1);
    QCOMPARE(gif.LoopCount, 2);
    QCOMPARE(gif.file, bytes);

    // A failed read leaves nothing of an earlier one behind.
    QCOMPARE(ReadGifFile(dir.filePath("missing.gif"), gif), 0);
    QCOMPARE(gif.frameCount(), 0);
    QCOMPARE(gif.LoopCount, 0);
}

void TestGifReader::frameLimit()
{
    // 32768 images: the last one overflows the frame counter and is dropped.
    GifWriter w(4, 4, kGlobal);
    const QByteArray px = pixels(1, 1);
    // The left edge cycles through 0 to 3, so the one-pixel frames stay inside the 4 x 4 screen.
    for (int i = 0; i < kGifMaxFrames + 1; ++i)
        w.image(i % 4, 0, 1, 1, px);
    w.trailer();
    GifFile gif;
    QCOMPARE(ReadGifData(w.bytes(), gif), kGifMaxFrames);
    QCOMPARE(gif.frameCount(), kGifMaxFrames);
    QCOMPARE(int(gif.spans.size()), kGifMaxFrames);
}

TAB_TEST_MAIN_CORE(TestGifReader)
#include "tst_gifreader.moc"
