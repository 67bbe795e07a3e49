// The decoder against giflib: every frame's palette indexes, place, colour
// table and transparent index must be giflib's, and both must be the indexes
// the test wrote.

#include "pictavo/picture/gifdecoder.h"
#include "tests/gif/giffixtures.h"
#include "tests/support/scripteddialogs.h"

#include <QtTest>

#include <gif_lib.h>

#include <cstring>

using giftest::Fixture;

namespace {

// One frame copied out of giflib's memory, so it stays usable after the file is closed. A
// transparent value of -1 means none, as in giflib.
struct GiflibFrame {
    int left = 0, top = 0, width = 0, height = 0;
    QByteArray indexes;
    QList<QRgb> palette;
    int transparent = -1;
};

struct GiflibResult {
    QString error; // empty when DGifSlurp read the whole file
    QList<GiflibFrame> frames;
};

// Read position over bytes it does not own; both must outlive the giflib handle that points here.
struct Source {
    const QByteArray *bytes;
    qsizetype offset;
};

// giflib's read callback. It hands out what is left when less than wanted remains: with 10 bytes
// left, a request for 255 gets 10 and the next one gets 0.
int readFromMemory(GifFileType *gif, GifByteType *buffer, int wanted)
{
    auto *src = static_cast<Source *>(gif->UserData);
    const qsizetype n = qMin<qsizetype>(wanted, src->bytes->size() - src->offset);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, src->bytes->constData() + src->offset, size_t(n));
    src->offset += n;
    return int(n);
}

GiflibResult giflibDecode(const QByteArray &bytes)
{
    GiflibResult r;
    Source src{&bytes, 0};
    int error = 0;
    GifFileType *gif = DGifOpen(&src, readFromMemory, &error);
    if (!gif) {
        r.error = QString::fromUtf8(GifErrorString(error));
        return r;
    }
    // A failed read keeps its message but does not return, so the frames giflib did save are still
    // copied.
    if (DGifSlurp(gif) != GIF_OK)
        r.error = QString::fromUtf8(GifErrorString(gif->Error));
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage &image = gif->SavedImages[i];
        const GifImageDesc &d = image.ImageDesc;
        GiflibFrame f{d.Left, d.Top, d.Width, d.Height, {}, {}, -1};
        if (image.RasterBits)
            f.indexes = QByteArray(reinterpret_cast<const char *>(image.RasterBits), qsizetype(d.Width) * d.Height);
        // A local table takes precedence over the screen's. With neither, map is null and the
        // palette stays empty.
        const ColorMapObject *map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        for (int c = 0; map && c < map->ColorCount; ++c)
            f.palette.append(qRgb(map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue));
        GraphicsControlBlock gcb;
        // Fails for a frame without a graphic control, which leaves -1. giflib itself gives -1
        // when the control has its transparency flag off.
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK)
            f.transparent = gcb.TransparentColor;
        r.frames.append(f);
    }
    // Frees the saved images and colour maps, so it has to come after the copying above.
    DGifCloseFile(gif, &error);
    return r;
}

QByteArray indexesOf(const QImage &img)
{
    // Goes line by line to leave out the padding QImage may have at the end of a line.
    QByteArray b;
    for (int y = 0; y < img.height(); ++y)
        b.append(reinterpret_cast<const char *>(img.constScanLine(y)), img.width());
    return b;
}

} // namespace

class TestGifGiflib : public QObject {
    Q_OBJECT

private slots:
    void sameAsGiflib_data();
    void sameAsGiflib();
};

void TestGifGiflib::sameAsGiflib_data()
{
    QTest::addColumn<Fixture>("fixture");
    for (const Fixture &f : giftest::validFixtures())
        QTest::newRow(qPrintable(f.name)) << f;
}

void TestGifGiflib::sameAsGiflib()
{
    QFETCH(Fixture, fixture);

    const GiflibResult theirs = giflibDecode(fixture.bytes);
    QVERIFY2(theirs.error.isEmpty(), qPrintable(theirs.error));
    gif::GifFile gif;
    const int n = gif::ReadGifData(fixture.bytes, gif);
    gif::FrameStrip strip;
    QVERIFY(gif::LoadFrames(gif, strip));
    // Both counts are checked before the loop, which uses one index for all three frame lists.
    QCOMPARE(n, fixture.frames.size());
    QCOMPARE(theirs.frames.size(), n);

    for (int i = 0; i < n; ++i) {
        const gif::GifFrame &ours = gif.frames[std::size_t(i)];
        const GiflibFrame &g = theirs.frames[i];
        const giftest::FixtureFrame &written = fixture.frames[i];
        const QByteArray decoded = indexesOf(strip.frameImage(i));
        // giflib's DGifSlurp hands interlaced images back in display order, so
        // all three agree row for row.
        QCOMPARE(QList<int>({ours.left, ours.top, ours.width, ours.height}),
                 QList<int>({g.left, g.top, g.width, g.height}));
        QCOMPARE(decoded, g.indexes);
        QCOMPARE(decoded, written.indexes);
        // Without the flag our stored index means nothing, so it is turned into giflib's -1 first.
        QCOMPARE(ours.transparentFlag ? int(ours.transparentIndex) : -1, g.transparent);
        QCOMPARE(g.palette, written.palette);
        // Our colour table may be longer than giflib's, so only the entries giflib has are
        // compared.
        QCOMPARE(gif.paletteTable.colorTable(ours.palette).mid(0, g.palette.size()), g.palette);
    }
}

TAB_TEST_MAIN_CORE(TestGifGiflib)
#include "tst_gifgiflib.moc"
