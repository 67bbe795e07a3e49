// Frame decoding: indexes, interlacing, damaged data, the frame strip layout,
// the progress calls, and Qt's own GIF reader as an outside reference.

#include "pictavo/picture/gifdecoder.h"
#include "tests/gif/giffixtures.h"
#include "tests/gif/gifwriter.h"
#include "tests/support/scripteddialogs.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtTest>

using gif::FrameStrip;
using gif::GifDecodeImage;
using gif::GifDecodeResult;
using gif::GifFile;
using gif::IGifSink;
using gif::IndexRamp;
using gif::LoadFrames;
using gif::ReadGifData;

using giftest::GifWriter;
using giftest::LzwOptions;
using giftest::randomPixels;
using giftest::randomTable;

namespace {

// Copies only the pixels of each scan line, because QImage may pad lines to a multiple of four
// bytes. The image must have one byte per pixel.
QByteArray indexesOf(const QImage &img)
{
    QByteArray b;
    for (int y = 0; y < img.height(); ++y)
        b.append(reinterpret_cast<const char *>(img.constScanLine(y)), img.width());
    return b;
}

// LZW codes packed by hand, each with its own width.
QByteArray packCodes(const QList<QPair<int, int>> &codes)
{
    assets::CodeWriter out;
    for (const auto &[code, size] : codes)
        out.write(code, size);
    return out.finish();
}

// One image span: descriptor without a local table, code size, data blocks.
QByteArray span(int w, int h, int minCodeSize, const QByteArray &lzw, bool interlaced = false)
{
    // The explicit length keeps the four zero bytes of left and top, which a plain C string would
    // lose.
    QByteArray s("\x2c\0\0\0\0", 5);
    s.append(char(w & 0xff)).append(char(w >> 8)).append(char(h & 0xff)).append(char(h >> 8));
    s.append(char(interlaced ? 0x40 : 0));
    // Written as given, so a row can declare a code size that no valid file has, such as 0 or 12.
    s.append(char(minCodeSize));
    s.append(giftest::subBlocks(lzw));
    return s;
}

// Decodes one span with no file around it. The buffer starts as zeros and has exactly w x h bytes,
// so pixels that the data never reach read as index 0, which the rows for damaged data count on.
QByteArray decodeSpan(const QByteArray &s, int w, int h, GifDecodeResult *result = nullptr)
{
    QByteArray out(qsizetype(w) * h, '\0');
    const GifDecodeResult r = GifDecodeImage(reinterpret_cast<const uchar *>(s.constData()), s.size(),
                                             reinterpret_cast<uchar *>(out.data()), w, h, w);
    if (result)
        *result = r;
    return out;
}

// Turns each call into a line of text, so that one list comparison checks the order, the number
// and the arguments of the calls. GetRenderDC is logged too and leaves its output arguments alone;
// an unexpected call to it would make the comparison fail.
class RecordingSink : public IGifSink {
public:
    QStringList log;
    void GetRenderDC(qint32 id, qint32 index, QPaintDevice *&, QObject *&, bool &, bool &) override
    {
        log << QStringLiteral("GetRenderDC %1 %2").arg(id).arg(index);
    }
    void Rendered(qint32 id, qint32 index, qint32 message, qintptr value) override
    {
        log << QStringLiteral("Rendered %1 %2 %3 %4").arg(id).arg(index).arg(message).arg(value);
    }
};

// The frame's colours as Qt would show them: its palette applied.
QImage coloured(const GifFile &gif, const FrameStrip &strip, int i)
{
    // The copy has its own pixels, so giving it the frame's colours leaves the strip as it was.
    QImage img = strip.frameImage(i).copy();
    img.setColorTable(gif.paletteTable.colorTable(gif.frames[std::size_t(i)].palette));
    return img.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Each slot whose name ends in _data fills a table, and Qt Test runs the slot of the same name
// once per row. The slots share no state, so they can be run singly.
class TestGifDecoder : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void damaged_data();
    void damaged();
    void stripLayout();
    void transparency();
    void progressCalls();
    void memoryLimit();
    void sameAsQt_data();
    void sameAsQt();
};

void TestGifDecoder::roundTrip_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("colours");
    QTest::addColumn<bool>("local");
    QTest::addColumn<bool>("interlaced");
    QTest::addColumn<bool>("clearWhenFull");
    QTest::addColumn<int>("minCodeSize");
    QTest::addColumn<int>("blockSize");

    QTest::newRow("global 4 colours") << 17 << 9 << 4 << false << false << true << -1 << 255;
    QTest::newRow("local 4-colour table") << 17 << 9 << 4 << true << false << true << -1 << 255;
    QTest::newRow("2 colours") << 31 << 7 << 2 << false << false << true << -1 << 255;
    // With code size 1 the clear code is 2 and the end code 3, the smallest layout LZW can have
    // here. The next row goes the other way: two colours coded with size 8, so codes start at 9
    // bits.
    QTest::newRow("2 colours, code size 1") << 31 << 7 << 2 << false << false << true << 1 << 255;
    QTest::newRow("2 colours, code size 8") << 31 << 7 << 2 << true << false << true << 8 << 255;
    // 60000 pixels in runs of at most five fill the 4096 codes of the table, so this row and the
    // next differ in what happens once it is full.
    QTest::newRow("256 colours, table resets") << 300 << 200 << 256 << false << false << true << -1 << 255;
    QTest::newRow("256 colours, full table kept") << 300 << 200 << 256 << false << false << false << -1 << 255;
    QTest::newRow("16 colours, full table kept") << 256 << 256 << 16 << true << false << false << -1 << 255;
    QTest::newRow("one-byte sub-blocks") << 40 << 30 << 8 << false << false << true << -1 << 1;
    // The heights step through the passes: 1 has only row 0, 2 leaves the second and third passes
    // empty, 5 is the first to give the second pass a row, and 9 is the first with two rows in the
    // first pass.
    for (int h : {1, 2, 3, 4, 5, 8, 9, 17})
        QTest::addRow("interlaced, height %d", h) << 5 << h << 4 << false << true << true << -1 << 255;
    QTest::newRow("interlaced local 256") << 120 << 77 << 256 << true << true << true << -1 << 255;
    QTest::newRow("one column") << 1 << 300 << 4 << false << false << true << -1 << 255;
}

void TestGifDecoder::roundTrip()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, colours);
    QFETCH(bool, local);
    QFETCH(bool, interlaced);
    QFETCH(bool, clearWhenFull);
    QFETCH(int, minCodeSize);
    QFETCH(int, blockSize);

    // The seed comes from the size, so a row gets the same pixels on every run.
    const QByteArray px = randomPixels(width, height, colours, quint32(width * 1000 + height));
    const QList<QRgb> table = randomTable(colours, 7);
    // In the local rows the global table holds a single colour, so it can't stand in for the table
    // the image was written with.
    GifWriter w(width, height, local ? QList<QRgb>{qRgb(1, 1, 1)} : table);
    LzwOptions lzw;
    lzw.clearWhenFull = clearWhenFull;
    lzw.minCodeSize = minCodeSize;
    lzw.subBlockSize = blockSize;
    w.image(0, 0, width, height, px, local ? table : QList<QRgb>{}, interlaced, lzw).trailer();

    GifFile gif;
    QCOMPARE(ReadGifData(w.bytes(), gif), 1);
    FrameStrip strip;
    QVERIFY(LoadFrames(gif, strip));
    QCOMPARE(strip.frameImage(0).size(), QSize(width, height));
    QCOMPARE(indexesOf(strip.frameImage(0)), px);

    // The decoder says the data were whole.
    const QByteArray s = gif.file.mid(gif.spans[0].start, gif.spans[0].length);
    // LoadFrames also succeeds on damaged data, as damaged() expects, so its result can't show
    // that the stream was whole. The span is decoded once more on its own to get the decoder's
    // verdict.
    GifDecodeResult result;
    decodeSpan(s, width, height, &result);
    QCOMPARE(result, GifDecodeResult::Complete);
}

void TestGifDecoder::damaged_data()
{
    QTest::addColumn<QByteArray>("spanBytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QByteArray>("expected");
    // The sign chooses the check in damaged(). A value of zero or more must match exactly, pixels
    // included; a negated one means that only some leading pixels of the expected row survive.
    // Negating Damaged works only while its value is above 0.
    QTest::addColumn<int>("result");

    const int damaged = int(GifDecodeResult::Damaged);
    const int undecodable = int(GifDecodeResult::Undecodable);
    // Code size 2: clear 4, end 5; after three codes the codes are 4 bits wide.
    QTest::newRow("code beyond the table")
        << span(4, 2, 2, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {15, 4}, {1, 4}})) << 4 << 2
        << QByteArray("\1\2\3\0\0\0\0\0", 8) << damaged;
    // The end code comes after two of eight pixels, which counts as damage even though the stream
    // is well formed.
    QTest::newRow("end code early") << span(4, 2, 2, packCodes({{4, 3}, {1, 3}, {2, 3}, {5, 3}})) << 4 << 2
                                    << QByteArray("\1\2\0\0\0\0\0\0", 8) << damaged;
    // The second 3 defines string 6 as two pixels of index 3, so the codes 3, 3, 6 give four
    // pixels before the data run out.
    QTest::newRow("data end without end code") << span(4, 2, 2, packCodes({{4, 3}, {3, 3}, {3, 3}, {6, 3}})) << 4 << 2
                                               << QByteArray("\3\3\3\3\0\0\0\0", 8) << damaged;
    // After a clear there is no previous string from which 6 could be built. No pixel comes out,
    // which makes the result Undecodable and not Damaged.
    QTest::newRow("string code right after a clear")
        << span(4, 2, 2, packCodes({{4, 3}, {6, 3}, {1, 3}})) << 4 << 2 << QByteArray(8, '\0') << undecodable;
    QTest::newRow("no data") << span(4, 2, 2, QByteArray()) << 4 << 2 << QByteArray(8, '\0') << undecodable;
    // Data bytes are present in this row and the next, so the code size alone has to stop the
    // decoder.
    QTest::newRow("code size 0") << span(4, 2, 0, QByteArray("\xff\xff", 2)) << 4 << 2 << QByteArray(8, '\0')
                                 << undecodable;
    QTest::newRow("code size 12") << span(4, 2, 12, QByteArray("\xff\xff", 2)) << 4 << 2 << QByteArray(8, '\0')
                                  << undecodable;
    // Interlaced, 1 x 8: data rows 0, 4, 2 arrive before the damage.
    QTest::newRow("interlaced, damaged after three rows")
        << span(1, 8, 2, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {15, 4}}), true) << 1 << 8
        << QByteArray("\1\0\3\0\2\0\0\0", 8) << damaged;
    {
        // A valid stream cut in its middle keeps its start (an empty expected
        // row means: some leading pixels of the source, zeros after them).
        QByteArray px(64, '\0');
        // The indexes run from 1 to 3 and are never 0, so the first zero in the output shows where
        // decoding stopped.
        for (int i = 0; i < 64; ++i)
            px[i] = char(1 + i % 3);
        const QByteArray lzw = giftest::lzwEncode(px, 2, true);
        // The codes are cut before they are split into sub-blocks, so the block structure stays
        // whole and only the code stream ends early.
        QTest::newRow("stream cut short") << span(8, 8, 2, lzw.left(lzw.size() / 2)) << 8 << 8 << px << -damaged;
    }
    {
        QByteArray s = span(4, 2, 2, packCodes({{4, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {5, 3}}));
        // Takes the terminator and two of the three data bytes. The length byte still says 3, but
        // the one byte left holds just the clear code and a single code 1.
        s.chop(3); // the span ends inside its data: the decoder stays within it
        QTest::newRow("span cut inside its data") << s << 4 << 2 << QByteArray(8, '\1') << -damaged;
    }
    // Two pixels fill the image, so the third code is left over and the result is still Complete.
    QTest::newRow("more data than pixels") << span(2, 1, 2, packCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}})) << 2
                                           << 1 << QByteArray("\1\2", 2) << int(GifDecodeResult::Complete);
}

void TestGifDecoder::damaged()
{
    QFETCH(QByteArray, spanBytes);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QByteArray, expected);
    QFETCH(int, result);

    GifDecodeResult r;
    const QByteArray out = decodeSpan(spanBytes, width, height, &r);
    if (result >= 0) {
        QCOMPARE(int(r), result);
        QCOMPARE(out, expected);
    } else {
        QCOMPARE(int(r), -result);
        const qsizetype kept = out.indexOf('\0');
        // Needs at least one pixel kept and at least one lost, so neither an empty result nor a
        // seemingly whole picture passes.
        QVERIFY2(kept > 0 && kept < out.size(), qPrintable(QString::number(kept)));
        QCOMPARE(out.left(kept), expected.left(kept));
        QCOMPARE(out.mid(kept), QByteArray(out.size() - kept, '\0'));
    }

    // Through the whole load, the frame keeps the same pixels and the load goes on.
    GifWriter w(width, height, randomTable(4, 1));
    // A sound 1 x 1 image with index 3 follows the span, to show that the load gets past the
    // damage.
    w.raw(spanBytes).image(0, 0, 1, 1, QByteArray(1, '\3')).trailer();
    GifFile gif;
    // Runs only if both images are found. The span cut inside its data takes the first bytes of
    // the next image as its own, so that image can't be found as a separate frame.
    if (ReadGifData(w.bytes(), gif) == 2) {
        FrameStrip strip;
        QVERIFY(LoadFrames(gif, strip));
        QCOMPARE(indexesOf(strip.frameImage(0)), out);
        QCOMPARE(strip.frameImage(1).pixelIndex(0, 0), 3);
    }
}

void TestGifDecoder::stripLayout()
{
    // Frames of different sizes and places, one smaller than the screen.
    GifWriter w(20, 20, randomTable(16, 3));
    const QByteArray a = randomPixels(20, 20, 16, 1), b = randomPixels(5, 3, 16, 2), c = randomPixels(7, 25, 16, 3);
    // The size before the next block is written is the file offset where the first frame's graphic
    // control will start.
    const qint32 gce = qint32(w.size());
    // The third frame reaches below the 20-row screen, and its rows must still all be kept.
    w.graphicControl(0, 4).image(0, 0, 20, 20, a).image(10, 12, 5, 3, b).image(2, 2, 7, 25, c).trailer();
    GifFile gif;
    QCOMPARE(ReadGifData(w.bytes(), gif), 3);
    QCOMPARE(gif.frames[0].position, gce);
    FrameStrip strip;
    QVERIFY(LoadFrames(gif, strip));
    // Frames stand side by side, 20 + 5 + 7 columns, and the tallest sets the height. Their left
    // and top on the screen play no part in the strip.
    QCOMPARE(strip.width(), 32);
    QCOMPARE(strip.height(), 25);
    // LoadFrames replaces the file offset checked above with the frame's first column in the
    // strip, so the offset has to be read before loading.
    QCOMPARE(gif.frames[0].position, 0);
    QCOMPARE(gif.frames[1].position, 20);
    QCOMPARE(gif.frames[2].position, 25);
    QCOMPARE(strip.paletteMarker, -1);
    QVERIFY(strip.TransparencyMask.isEmpty());
    // Each frame decoded at its own size, read back through the strip.
    QCOMPARE(strip.frameImage(1).size(), QSize(5, 3));
    // The frame images carry the plain index ramp; the GIF's own colours stay in the palette
    // table, where coloured() gets them.
    QCOMPARE(strip.frameImage(1).colorTable(), IndexRamp());
    QCOMPARE(strip.pixelIndex(3, 4), quint8(a[4 * 20 + 3]));
    // Column 24 is the fifth column of the second frame, so this is b[14], its last pixel.
    QCOMPARE(strip.pixelIndex(20 + 4, 2), quint8(b[2 * 5 + 4]));
    QCOMPARE(strip.pixelIndex(20 + 4, 3), quint8(0)); // below frame 2
    QCOMPARE(strip.pixelIndex(25 + 6, 24), quint8(c[24 * 7 + 6]));
    // Column 32 is the first one past the right edge. Reads outside the strip give 0.
    QCOMPARE(strip.pixelIndex(32, 0), quint8(0));
    QCOMPARE(strip.pixelIndex(-1, 0), quint8(0));
}

void TestGifDecoder::transparency()
{
    // The transparent index stays in the frame's pixels.
    QByteArray px(16, '\2');
    // One pixel differs from the transparent index 2, so a decoder that replaced or skipped index
    // 2 would change the other fifteen.
    px[0] = 1;
    GifWriter w(4, 4, randomTable(4, 5));
    w.graphicControl(1, 0, 2).image(0, 0, 4, 4, px).trailer();
    GifFile gif;
    QCOMPARE(ReadGifData(w.bytes(), gif), 1);
    FrameStrip strip;
    QVERIFY(LoadFrames(gif, strip));
    QCOMPARE(indexesOf(strip.frameImage(0)), px);
    // A frame with a transparent index gives the strip a mask of 256 zero entries; in
    // stripLayout() no frame has one and the mask stays empty.
    QCOMPARE(strip.TransparencyMask, QList<QRgb>(256, 0));
}

void TestGifDecoder::progressCalls()
{
    GifWriter w(4, 4, randomTable(4, 5));
    // Seven does not divide 100, so the expected values show how the percentage is rounded.
    for (int i = 0; i < 7; ++i)
        w.image(0, 0, 4, 4, randomPixels(4, 4, 4, quint32(i)));
    w.trailer();
    GifFile gif;
    QCOMPARE(ReadGifData(w.bytes(), gif), 7);

    RecordingSink sink;
    FrameStrip strip;
    QVERIFY(LoadFrames(gif, strip, &sink, 42, [&] {
        // Frame 1 is already decoded when it is shown.
        QCOMPARE(strip.frameCount(), 1);
        sink.log << "show";
    }));
    // The show call comes before the first message. Percentages are cut, not rounded: 3 of 7 is
    // 42.86 and gives 42, 6 of 7 is 85.71 and gives 85.
    QCOMPARE(sink.log,
             QStringList({"show", "Rendered 42 1 1 14", "Rendered 42 2 1 28", "Rendered 42 3 1 42",
                          "Rendered 42 4 1 57", "Rendered 42 5 1 71", "Rendered 42 6 1 85", "Rendered 42 7 1 100"}));

    // One frame: one message with 100.
    GifWriter one(4, 4, randomTable(4, 5));
    one.image(0, 0, 4, 4, randomPixels(4, 4, 4, 1)).trailer();
    QCOMPARE(ReadGifData(one.bytes(), gif), 1);
    sink.log.clear();
    QVERIFY(LoadFrames(gif, strip, &sink, 3));
    QCOMPARE(sink.log, QStringList({"Rendered 3 1 1 100"}));

    // Without a sink nothing is called, not even the first-frame show.
    bool shown = false;
    // The callback is passed but must not run, since the sink is null; the load itself still
    // succeeds.
    QVERIFY(LoadFrames(gif, strip, nullptr, 3, [&] { shown = true; }));
    QVERIFY(!shown);
}

void TestGifDecoder::memoryLimit()
{
    GifWriter w(100, 100, randomTable(4, 5));
    w.image(0, 0, 100, 100, randomPixels(100, 100, 4, 1)).image(0, 0, 100, 100, randomPixels(100, 100, 4, 2)).trailer();
    GifFile gif;
    QCOMPARE(ReadGifData(w.bytes(), gif), 2);
    FrameStrip strip;
    // The two frames need 100 x 100 bytes each. 15000 would hold the first alone, yet the load
    // fails as a whole and leaves no frames; 20000 is just enough, so the limit is inclusive.
    QVERIFY(!LoadFrames(gif, strip, nullptr, 0, {}, 15000));
    QCOMPARE(strip.frameCount(), 0);
    QVERIFY(LoadFrames(gif, strip, nullptr, 0, {}, 20000));

    // A tiny file declaring a huge frame fails cleanly instead of allocating.
    GifWriter huge(1, 1, randomTable(4, 5));
    // 65535 x 65535 is 4294836225 pixels, more than 32-bit signed arithmetic can hold.
    huge.raw(span(65535, 65535, 2, packCodes({{4, 3}, {1, 3}, {5, 3}}))).trailer();
    QCOMPARE(ReadGifData(huge.bytes(), gif), 1);
    // The width follows the frame here, although the screen is declared as 1 x 1.
    QCOMPARE(gif.Width, 65535);
    QVERIFY(!LoadFrames(gif, strip));
}

void TestGifDecoder::sameAsQt_data()
{
    // Qt returns the composed screen for each frame, while the strip holds the bare frame. The two
    // can be compared only because these frames fill the screen and have no transparency.
    QTest::addColumn<QByteArray>("bytes");
    {
        // Full-screen frames, 256 colours, a table reset, a local palette.
        GifWriter w(120, 90, randomTable(256, 11));
        w.netscapeLoop(0);
        w.graphicControl(1, 10).image(0, 0, 120, 90, randomPixels(120, 90, 256, 1));
        w.graphicControl(1, 10).image(0, 0, 120, 90, randomPixels(120, 90, 200, 2), randomTable(200, 12));
        w.graphicControl(1, 10).image(0, 0, 120, 90, randomPixels(120, 90, 256, 3), {}, true);
        QTest::newRow("256 colours") << w.trailer().bytes();
    }
    {
        GifWriter w(64, 40, randomTable(4, 21));
        w.image(0, 0, 64, 40, randomPixels(64, 40, 4, 4), randomTable(4, 22), true);
        w.image(0, 0, 64, 40, randomPixels(64, 40, 4, 5));
        QTest::newRow("interlaced local 4-colour") << w.trailer().bytes();
    }
    {
        GifWriter w(200, 150, randomTable(64, 31));
        LzwOptions keepFull;
        keepFull.clearWhenFull = false;
        w.image(0, 0, 200, 150, randomPixels(200, 150, 64, 6), {}, false, keepFull);
        QTest::newRow("full table kept") << w.trailer().bytes();
    }
}

void TestGifDecoder::sameAsQt()
{
    QFETCH(QByteArray, bytes);
    GifFile gif;
    const int n = ReadGifData(bytes, gif);
    QVERIFY(n > 0);
    FrameStrip strip;
    QVERIFY(LoadFrames(gif, strip));

    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "gif");
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QCOMPARE(reader.imageCount(), n);
    for (int i = 0; i < n; ++i) {
        // Each read() moves on to the next frame, so the loop must take the frames in file order.
        const QImage theirs = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!theirs.isNull(), qPrintable(reader.errorString()));
        // Compares colours, not indexes, with both sides in ARGB32 so that the pixel format makes
        // no difference.
        QCOMPARE(theirs, coloured(gif, strip, i));
    }
}

TAB_TEST_MAIN(TestGifDecoder)
#include "tst_gifdecoder.moc"
