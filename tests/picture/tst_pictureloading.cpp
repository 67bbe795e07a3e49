// The picture loader over every format, the platform loader's refusals, the
// GDI+ loader's drawing and errors, the size limits, the files that are read
// at all and how far, bitmaps with alpha cut short through every reader,
// run-length bitmaps kept as colour indexes, and the BMP save.

#include "tests/picture/alphabitmaps.h"
#include "tests/picture/bitmapfiles.h"
#include "tests/picture/metafilescenes.h"
#include "tests/picture/picturefiles.h"
#include "tests/support/residentpeak.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include "platform/errors.h"
#include "platform/picture/bmpreduce.h"
#include "platform/picture/extpicture.h"
#include "platform/picture/picture.h"
#include "platform/picture/pngchunks_p.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <sys/stat.h>

using namespace testing;
using plat::pic::Picture;
using plat::pic::PictureFormat;

Q_DECLARE_METATYPE(plat::pic::PictureFormat)

namespace {

QByteArray pngWithAlpha(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    return encode(img, "PNG");
}

int errorOf(const std::function<void()> &f, QString *text = nullptr)
{
    try {
        f();
    } catch (const plat::RuntimeError &e) {
        if (text)
            *text = e.description();
        return e.number();
    }
    return 0;
}

// A picture of 40 x 30 whose every row differs and holds no black.
QRgb patternPixel(int x, int y)
{
    return qRgb(40 + y * 6, 220 - y * 5, 30 + x * 5);
}

QImage pattern()
{
    QImage img(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, patternPixel(x, y));
    return img;
}

// Where a bitmap file's rows start, and how long each is.
qint64 bitmapDataStart(const QByteArray &bmp)
{
    return qint64(uchar(bmp[10])) | qint64(uchar(bmp[11])) << 8 | qint64(uchar(bmp[12])) << 16;
}

// Gives the memory the next allocations hand out other contents (the
// allocator fills each block with the byte's complement; AddressSanitizer's
// allocator fills blocks with its own byte instead).
void perturbMemory(int byte)
{
    mallopt(M_PERTURB, byte);
}

QImage opaque(const QImage &img)
{
    return img.convertToFormat(QImage::Format_RGB32);
}

// The picture as each reader of the system gives it: the loader from bytes
// and streaming from the file, the platform's loader, the GDI+ loader at its
// own size, and the extended picture object from bytes and from the file.
// Empty where a reader refuses the file; "refused" when every one does.
QList<QImage> everyReader(const QByteArray &bytes, const QString &path, QString *refusals)
{
    QList<QImage> out;
    QStringList refused;
    const auto attempt = [&](const char *reader, const std::function<QImage()> &load) {
        try {
            const QImage img = load();
            if (img.isNull())
                refused << QLatin1String(reader);
            else
                out << opaque(img);
        } catch (const plat::RuntimeError &) {
            refused << QLatin1String(reader);
        }
    };
    const plat::pic::ExtPicture ext;
    attempt("bytes", [&] { return plat::pic::loadPicture(bytes).image; });
    attempt("file", [&] { return plat::pic::loadPictureFile(path).image; });
    if (plat::pic::sniffFormat(bytes) != PictureFormat::Png && plat::pic::sniffFormat(bytes) != PictureFormat::Tiff)
        attempt("platform", [&] { return plat::pic::loadPlatformPictureFile(path).image; });
    attempt("gdi+", [&] { return plat::pic::LoadPictureGdiPlus(path, true, {}, QColor(0x12, 0x34, 0x56)); });
    attempt("ext bytes", [&] {
        const plat::pic::StdPicture p = ext.LoadPicture(bytes);
        return p ? p->render() : QImage();
    });
    attempt("ext file", [&] {
        const plat::pic::StdPicture p = ext.LoadPicture(plat::pic::NativePath(path));
        return p ? p->render() : QImage();
    });
    *refusals = refused.join(QLatin1Char(' '));
    return out;
}

// A PNG of 16 x 16 with extra chunks after its header chunk (IHDR).
QByteArray smallPngWith(const QByteArray &chunks)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, (patternPixel(x, y) & 0xFFFFFF) | (uint(x * 16) << 24));
    const QByteArray plain = encode(img, "PNG");
    return plain.left(33) + chunks + plain.mid(33);
}

// Chunks of the kinds a reader keeps in memory though no picture shows them,
// each far larger than what is kept of them.
QByteArray largeTextChunk(int mb = 16)
{
    return pngChunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(mb * 1024 * 1024, 'x'));
}
QByteArray largeExifChunk(int mb = 16)
{
    return pngChunk("eXIf", QByteArray("MM\0*", 4) + QByteArray(mb * 1024 * 1024, '\0'));
}
QByteArray largePaletteChunk() // a suggested palette (sPLT) of a million entries
{
    return pngChunk("sPLT", QByteArray("Many\0\x08", 6) + QByteArray(6 * 1024 * 1024, '\x40'));
}
// Compressed texts of 8 KB each that inflate to 7.5 MB each (what libpng
// inflates a chunk to at most): 64 KB of them are 60 MB of text.
QByteArray compressedTextChunks()
{
    const QByteArray inflated = qCompress(QByteArray(7500 * 1024, 'x'), 9).mid(4); // the zlib stream alone
    QByteArray chunks;
    for (int i = 0; i < 8; ++i)
        chunks += pngChunk("zTXt", QByteArray("Comment") + char('0' + i) + QByteArray("\0\0", 2) + inflated);
    return chunks;
}

// A device over bytes that counts the reads asked of it: opened unbuffered,
// every read of a reader reaches it, as every read reaches a picture file.
// Buffered, Qt's buffer stands between them, as for a file Qt opens.
class CountingDevice : public QIODevice {
public:
    explicit CountingDevice(const QByteArray &bytes, bool buffered = false) : m_bytes(bytes)
    {
        open(buffered ? QIODevice::ReadOnly : QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    qint64 reads = 0, bytesRead = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        ++reads;
        const qint64 n = std::clamp<qint64>(m_bytes.size() - pos(), 0, maxSize);
        std::memcpy(data, m_bytes.constData() + pos(), size_t(n));
        bytesRead += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};

} // namespace

class PictureLoadingTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes) { return testing::writeFile(m_dir, name, bytes); }
    QString link(const QString &name, const QString &target)
    {
        const QString path = m_dir.filePath(name);
        return QFile::link(target, path) ? path : QString();
    }
    QString fifo(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    }

private slots:
    void formats_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<PictureFormat>("format");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSize>("twips");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("pages");
        const QByteArray bmp = encode(solid(7, 5, Qt::red), "BMP");
        QTest::newRow("bmp") << write("a.bmp", bmp) << PictureFormat::Bmp << QSize(7, 5) << QSize(105, 75) << 1 << 1;
        QTest::newRow("bmp named .jpg") << write("t_a.jpg", bmp) << PictureFormat::Bmp << QSize(7, 5) << QSize(105, 75)
                                        << 1 << 1;
        QTest::newRow("jpeg") << write("b.jpeg", encode(solid(8, 6, Qt::blue), "JPEG")) << PictureFormat::Jpeg
                              << QSize(8, 6) << QSize(120, 90) << 1 << 1;
        QTest::newRow("png named .bmp") << write("c.bmp", pngWithAlpha(9, 4)) << PictureFormat::Png << QSize(9, 4)
                                        << QSize(135, 60) << 1 << 1;
        QTest::newRow("gif transparent") << write("d.gif", gif(3, 2, {1}, 1)) << PictureFormat::Gif << QSize(3, 2)
                                         << QSize(45, 30) << 1 << 1;
        QTest::newRow("gif three frames")
            << write("e.gif", gif(4, 4, {0, 1, 2}, -1)) << PictureFormat::Gif << QSize(4, 4) << QSize(60, 60) << 3 << 1;
        QTest::newRow("tiff three pages") << write("f.tif", tiff({QSize(4, 3), QSize(5, 4), QSize(6, 5)}))
                                          << PictureFormat::Tiff << QSize(4, 3) << QSize(60, 45) << 1 << 3;
        QTest::newRow("ico with png image")
            << write("g.ico", iconFile(1, 48, 48, encode(solid(48, 48, Qt::green, QImage::Format_ARGB32), "PNG")))
            << PictureFormat::Ico << QSize(48, 48) << QSize(720, 720) << 1 << 1;
        QTest::newRow("cur") << write("h.cur", iconFile(2, 16, 16, iconDib(solid(16, 16, Qt::red)), QPoint(5, 7)))
                             << PictureFormat::Cur << QSize(16, 16) << QSize(240, 240) << 1 << 1;
        QTest::newRow("wmf placeable") << write("i.wmf", wmfScene(FilledRect)) << PictureFormat::Wmf << QSize(192, 96)
                                       << QSize(2880, 1440) << 1 << 1;
        QTest::newRow("emf") << write("j.emf", emfScene(FilledRect)) << PictureFormat::Emf << QSize(192, 96)
                             << QSize(2880, 1440) << 1 << 1;
        QTest::newRow("jpeg with exif orientation") << write("k.jpg", jpegWithOrientation(solid(8, 4, Qt::blue)))
                                                    << PictureFormat::Jpeg << QSize(8, 4) << QSize(120, 60) << 1 << 1;
    }
    void formats()
    {
        QFETCH(QString, path);
        QFETCH(PictureFormat, format);
        QFETCH(QSize, pixels);
        QFETCH(QSize, twips);
        QFETCH(int, frames);
        QFETCH(int, pages);
        const Picture pic = plat::pic::loadPictureFile(path);
        QCOMPARE(pic.format, format);
        QCOMPARE(pic.pixelSize, pixels);
        QCOMPARE(pic.twips, twips);
        QCOMPARE(pic.frames, frames);
        QCOMPARE(pic.pages, pages);
        if (!pic.isMetafile())
            QCOMPARE(pic.image.size(), pixels);
    }

    void tiffPageIsChosen()
    {
        const QByteArray t = tiff({QSize(4, 3), QSize(5, 4), QSize(6, 5)});
        const Picture third = plat::pic::loadPicture(t, 2);
        QCOMPARE(third.pixelSize, QSize(6, 5));
        QCOMPARE(third.page, 2);
        QCOMPARE(qGray(third.image.pixel(0, 0)), 120);
        QCOMPARE(errorOf([&] { plat::pic::loadPicture(t, 3); }), int(plat::ErrInvalidCall));
    }

    void cursorHotSpotAndTransparency()
    {
        const Picture cur = plat::pic::loadPicture(iconFile(2, 16, 16, iconDib(solid(16, 16, Qt::red)), QPoint(5, 7)));
        QCOMPARE(cur.hotSpot, QPoint(5, 7));
        QCOMPARE(QColor(cur.image.pixel(3, 3)), QColor(Qt::red));

        const Picture g = plat::pic::loadPicture(gif(3, 2, {1}, 1));
        QVERIFY(g.image.hasAlphaChannel());
        QCOMPARE(qAlpha(g.image.pixel(1, 1)), 0);
        const Picture opaque = plat::pic::loadPicture(gif(3, 2, {1}, -1));
        QCOMPARE(QColor(opaque.image.pixel(1, 1)), QColor(0, 255, 0));
    }

    void notPictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << m_dir.filePath("none.bmp") << int(plat::ErrFileNotFound);
        QTest::newRow("folder") << m_dir.path() << int(plat::ErrPathFileAccess);
        QTest::newRow("empty") << write("empty.bmp", {}) << 481;
        QTest::newRow("text") << write("text.jpg", "hello, not a picture") << 481;
        QTest::newRow("damaged png") << write("bad.png", pngWithAlpha(9, 4).left(40)) << 481;
        QTest::newRow("wmf without size") << write("nosize.wmf", WmfWriter().finish(false)) << 481;
        // Only regular files are read, links resolved: a device that never
        // ends, a FIFO that waits for a writer and a folder are refused
        // before anything is read.
        QTest::newRow("link to /dev/zero") << link("zero.bmp", "/dev/zero") << int(plat::ErrPathFileAccess);
        QTest::newRow("link to /dev/urandom") << link("random.jpg", "/dev/urandom") << int(plat::ErrPathFileAccess);
        QTest::newRow("FIFO") << fifo("pipe.png") << int(plat::ErrPathFileAccess);
        QTest::newRow("link to a FIFO") << link("pipe.gif", fifo("pipe2")) << int(plat::ErrPathFileAccess);
        QTest::newRow("link to a folder") << link("folder.wmf", m_dir.path()) << int(plat::ErrPathFileAccess);
        QTest::newRow("link to nothing") << link("dangling.ico", m_dir.filePath("none")) << int(plat::ErrFileNotFound);
        QTest::newRow("link to a picture is read")
            << link("good.bmp", write("real.bmp", encode(solid(2, 2, Qt::red), "BMP"))) << 0;
    }
    void notPictures()
    {
        QFETCH(QString, path);
        QFETCH(int, error);
        QCOMPARE(errorOf([&] { plat::pic::loadPictureFile(path); }), error);
        QCOMPARE(errorOf([&] { plat::pic::loadPlatformPictureFile(path); }), error);
        QCOMPARE(errorOf([&] { plat::pic::LoadPictureGdiPlus(path, true, {}, Qt::white); }), error ? 999 : 0);
    }

    // A regular file is read no further than one byte past the limit, whatever
    // it claims: one that grows after it was opened is followed to its end up
    // to there.
    void pictureFileReadsNoFurtherThanTheLimit()
    {
        const QString path = write("grows.bin", QByteArray(100, 'x'));
        QFile grow(path);
        QVERIFY(grow.open(QIODevice::ReadWrite));

        plat::pic::PictureFile small(path);
        QCOMPARE(small.size(), qint64(100));
        QVERIFY(grow.resize(100 + 300 * 1024));
        QCOMPARE(small.readWhole().size(), qsizetype(100 + 300 * 1024));

        plat::pic::PictureFile big(path);
        QVERIFY(grow.resize(plat::pic::MaxPictureFileBytes + 5 * 1024 * 1024)); // sparse: nothing written
        QByteArray chunk(4 * 1024 * 1024, Qt::Uninitialized);
        qint64 total = 0;
        for (qint64 got; (got = big.read(chunk.data(), chunk.size())) > 0;)
            total += got;
        QCOMPARE(total, plat::pic::MaxPictureFileBytes + 1);
        // Above the limit from the start: refused with the size, unread.
        QString text;
        QCOMPARE(errorOf([&] { plat::pic::PictureFile(path).readWhole(); }, &text), int(plat::ErrOutOfMemory));
        QVERIFY2(text.startsWith("Picture file too large: "), qPrintable(text));
    }

    void sizeLimit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray bmp = encode(solid(2, 2, Qt::red), "BMP");
        setU32(bmp, 18, 40000);
        setU32(bmp, 22, 40000);
        QTest::newRow("bmp header") << bmp;
        QByteArray png = encode(solid(2, 2, Qt::red), "PNG");
        setU32(png, 16, 0x10270000); // 10000 big-endian
        setU32(png, 20, 0x10270000);
        QTest::newRow("png header") << png;
        QTest::newRow("wmf frame") << WmfWriter().finish(true, QRect(0, 0, 32000, 32000), 1);
        QTest::newRow("emf frame") << EmfWriter(QRect(0, 0, 2000000000, 2000000000)).finish();
    }
    void sizeLimit()
    {
        QFETCH(QByteArray, bytes);
        QString text;
        QCOMPARE(errorOf([&] { plat::pic::loadPicture(bytes); }, &text), int(plat::ErrOutOfMemory));
        QVERIFY2(text.startsWith("Picture too large: "), qPrintable(text));
    }

    void platformLoaderRefusesPngAndTiff_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        QTest::newRow("png") << pngWithAlpha(3, 3) << 481;
        QTest::newRow("tiff") << tiff({QSize(2, 2)}) << 481;
        QTest::newRow("bmp") << encode(solid(2, 2, Qt::red), "BMP") << 0;
        QTest::newRow("jpeg") << encode(solid(2, 2, Qt::red), "JPEG") << 0;
        QTest::newRow("gif") << gif(2, 2, {0}, -1) << 0;
        QTest::newRow("ico") << iconFile(1, 16, 16, iconDib(solid(16, 16, Qt::red))) << 0;
        QTest::newRow("wmf") << wmfScene(FilledRect) << 0;
        QTest::newRow("emf") << emfScene(FilledRect) << 0;
    }
    void platformLoaderRefusesPngAndTiff()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        QString text;
        QCOMPARE(errorOf([&] { plat::pic::loadPlatformPicture(bytes); }, &text), error);
        if (error)
            QCOMPARE(text, QStringLiteral("Invalid picture"));
        else
            QCOMPARE(errorOf([&] { plat::pic::loadPicture(bytes); }), 0);
    }

    // Files cut short, as an interrupted copy or download leaves them, made
    // here from whole ones. A picture's pixels never come from whatever the
    // memory held: loaded twice, with the memory given other contents in
    // between, every reader refuses the file or gives the same pixels, the
    // same in every reader. A bitmap shows the rows it holds and black for
    // the rest; the other decoders fill what is missing with one colour of
    // their own.
    void cutFiles_data()
    {
        QTest::addColumn<QByteArray>("whole");
        QTest::addColumn<qint64>("cutAt");
        QTest::addColumn<QString>("expect"); // rows (a bitmap's), filled, refused
        const auto pixel = [](int x, int y) { return std::uint32_t(patternPixel(x, y)); };
        // 40 x 30, rows bottom-up unless the height is negative.
        const auto bitmap = [&](const char *name, int bpp, int height = 30, int compression = 0, int headerSize = 40,
                                const QList<std::uint32_t> &masks = {}) {
            BmpLayout l;
            l.width = 40;
            l.height = height;
            l.bpp = bpp;
            l.compression = compression;
            l.headerSize = headerSize;
            l.masks = masks;
            const QByteArray whole = bmpFile(l, pixel);
            const qint64 start = bitmapDataStart(whole);
            const qint64 rowBytes = (qint64(l.width) * l.bpp + 31) / 32 * 4;
            // A third of the rows and half of the next one.
            const qint64 cut = compression == 1 || compression == 2 ? start + (whole.size() - start) / 3
                                                                    : start + rowBytes * 10 + rowBytes / 2;
            QTest::newRow(name) << whole << cut << "rows";
        };
        bitmap("bmp 24 bits", 24);
        bitmap("bmp 24 bits, rows top-down", 24, -30);
        bitmap("bmp 32 bits", 32);
        bitmap("bmp 32 bits, v5 header", 32, 30, 0, 124);
        bitmap("bmp 16 bits", 16);
        bitmap("bmp 16 bits, bit fields", 16, 30, 3, 40, {0xF800, 0x07E0, 0x001F});
        bitmap("bmp 8 bits", 8);
        bitmap("bmp 4 bits", 4);
        bitmap("bmp 1 bit", 1);
        bitmap("bmp os/2 header", 24, 30, 0, 12);
        bitmap("bmp 8 bits, run-length", 8, 30, 1);
        bitmap("bmp 4 bits, run-length", 4, 30, 2);

        const auto third = [](const QByteArray &whole) { return qint64(whole.size()) / 3; };
        const QImage img = pattern();
        const QByteArray jpeg = encode(img, "JPEG", 100);
        const qint64 scan = jpeg.indexOf("\xff\xda"); // the scan: a third of its data
        QTest::newRow("jpeg") << jpeg << scan + (jpeg.size() - scan) / 3 << "filled";
        const QByteArray png = encode(img, "PNG");
        QTest::newRow("png") << png << third(png) << "refused";
        const QByteArray gif = testing::gif(40, 30, {1}, -1);
        QTest::newRow("gif") << gif << third(gif) << "filled";
        const QByteArray tif = tiff({QSize(40, 30)});
        QTest::newRow("tiff") << tif << third(tif) << "refused";
        const QByteArray ico = iconFile(1, 40, 30, iconDib(img));
        QTest::newRow("ico") << ico << third(ico) << "refused";
        const QByteArray icoPng = iconFile(1, 40, 30, png);
        QTest::newRow("ico with png image") << icoPng << third(icoPng) << "refused";
        const QByteArray cur = iconFile(2, 40, 30, iconDib(img), QPoint(3, 4));
        QTest::newRow("cur") << cur << third(cur) << "refused";
    }
    void cutFiles()
    {
        QFETCH(QByteArray, whole);
        QFETCH(qint64, cutAt);
        QFETCH(QString, expect);
        const QByteArray cut = whole.left(cutAt);
        const QString path = write(QStringLiteral("cut"), cut);
        QString refusedFirst, refusedAgain;
        perturbMemory(0x11);
        const QList<QImage> first = everyReader(cut, path, &refusedFirst);
        perturbMemory(0xEE);
        const QList<QImage> again = everyReader(cut, path, &refusedAgain);
        perturbMemory(0);
        QCOMPARE(refusedAgain, refusedFirst);
        QCOMPARE(again, first);
        if (expect == QLatin1String("refused")) {
            QVERIFY2(first.isEmpty(), qPrintable(QStringLiteral("refused only by: ") + refusedFirst));
            QCOMPARE(errorOf([&] { plat::pic::loadPictureFile(path); }), 481);
            return;
        }
        QVERIFY2(refusedFirst.isEmpty(), qPrintable(QStringLiteral("refused by: ") + refusedFirst));
        for (const QImage &img : first)
            QCOMPARE(img, first[0]);
        const QImage shown = first[0];
        const QImage full = opaque(plat::pic::loadPicture(whole).image);
        QCOMPARE(shown.size(), full.size());
        if (expect == QLatin1String("filled")) {
            // The decoder's own colour where the data end.
            const QRgb fill = shown.pixel(0, shown.height() - 1);
            for (int x = 0; x < shown.width(); ++x)
                QCOMPARE(shown.pixel(x, shown.height() - 1), fill);
            QVERIFY(shown != full);
            return;
        }
        // A bitmap: each row is the whole file's, or black where the data
        // ended (a row cut in its middle keeps what it holds).
        const QRgb black = qRgb(0, 0, 0);
        int kept = 0, blackRows = 0;
        for (int y = 0; y < shown.height(); ++y) {
            bool same = true, allBlack = true;
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb p = shown.pixel(x, y);
                QVERIFY(full.pixel(x, y) != black);
                QVERIFY2(p == full.pixel(x, y) || p == black,
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(p, 8, 16).arg(x).arg(y)));
                same = same && p == full.pixel(x, y);
                allBlack = allBlack && p == black;
            }
            kept += same ? 1 : 0;
            blackRows += allBlack ? 1 : 0;
        }
        QVERIFY2(kept >= 8 && kept <= 12, qPrintable(QString::number(kept)));
        QVERIFY2(blackRows >= 17, qPrintable(QString::number(blackRows)));
        QVERIFY(plat::pic::loadPicture(cut).cutShort);
        QVERIFY(plat::pic::loadPictureFile(path).cutShort);
        QVERIFY(!plat::pic::loadPicture(whole).cutShort);
    }

    // A 32-bit bitmap with alpha, whole and cut short: every reader shows the
    // rows the file holds with their alpha and black rows after its end; none
    // draws the picture opaque.
    void cutAlphaBitmaps_data()
    {
        QTest::addColumn<int>("scene");
        QTest::addColumn<bool>("topDown");
        QTest::addColumn<qint64>("keep");
        QTest::addColumn<bool>("alphaMask");
        QTest::addColumn<bool>("rgbaOrder");
        const int w = 32, h = 24;
        for (const bool mask : {false, true}) {
            const char *header = mask ? "header with alpha mask" : "plain header";
            for (const auto &[name, keep] : alphaBitmapCuts(w, h, mask)) {
                QTest::addRow("disc, %s, %s", header, qPrintable(name))
                    << int(AlphaScene::Disc) << false << keep << mask << false;
                QTest::addRow("translucent, %s, %s", header, qPrintable(name))
                    << int(AlphaScene::Translucent) << false << keep << mask << false;
            }
        }
        QTest::addRow("disc, rows top-down, cut by half")
            << int(AlphaScene::Disc) << true << alphaBitmapCuts(w, h).last().second << false << false;
        // Masks in another order: the alpha mask gives the alpha, whole or
        // cut short alike.
        for (const auto &[name, keep] : alphaBitmapCuts(w, h, true)) {
            QTest::addRow("disc, fields red-green-blue-alpha, %s", qPrintable(name))
                << int(AlphaScene::Disc) << false << keep << true << true;
            QTest::addRow("translucent, fields red-green-blue-alpha, %s", qPrintable(name))
                << int(AlphaScene::Translucent) << false << keep << true << true;
        }
    }
    void cutAlphaBitmaps()
    {
        QFETCH(int, scene);
        QFETCH(bool, topDown);
        QFETCH(qint64, keep);
        QFETCH(bool, alphaMask);
        QFETCH(bool, rgbaOrder);
        const AlphaBitmapCase c = alphaBitmap(AlphaScene(scene), 32, 24, topDown, keep, alphaMask, rgbaOrder);
        QVERIFY(c.rowsKept > 0);
        const QString path = write(QStringLiteral("alpha.bmp"), c.bytes);
        const plat::pic::ExtPicture ext;
        const QColor back(0x12, 0x34, 0x56);
        const QList<std::pair<const char *, std::function<QImage()>>> readers = {
            {"bytes", [&] { return plat::pic::loadPicture(c.bytes).image; }},
            {"file", [&] { return plat::pic::loadPictureFile(path).image; }},
            {"platform", [&] { return plat::pic::loadPlatformPictureFile(path).image; }},
            {"ext bytes", [&] { return ext.LoadPicture(c.bytes)->render(); }},
            {"ext file", [&] { return ext.LoadPicture(plat::pic::NativePath(path))->render(); }},
        };
        for (const auto &[name, read] : readers) {
            const QImage shown = read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QVERIFY2(shown == c.expected, name);
        }
        // The GDI+ loader draws it over its back colour.
        QCOMPARE(plat::pic::LoadPictureGdiPlus(path, true, {}, back), overColour(c.expected, back));
        // The extended picture object records it, so that it is drawn with its alpha.
        QVERIFY(ext.IsManaged(ext.LoadPicture(plat::pic::NativePath(path))));
        QCOMPARE(plat::pic::loadPictureFile(path).cutShort, keep >= 0);
    }

    // A run-length bitmap is kept as it is stored, a byte a pixel: a small
    // file may declare a large picture. Its pixels are those the runs give,
    // black where the runs leave pixels out or the data end.
    void runLengthStaysIndexed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QImage>("expected");
        QTest::addColumn<bool>("indexed");
        const auto file = [](int bpp, int compression) {
            BmpLayout l;
            l.width = 37;
            l.height = 21;
            l.bpp = bpp;
            l.compression = compression;
            return bmpFile(l, [](int, int) { return 0u; });
        };
        // The picture of the runs with the given colour table; black where
        // given is false.
        const auto picture = [](const QList<QRgb> &palette, const std::function<bool(int, int)> &given) {
            QImage img(37, 21, QImage::Format_RGB32);
            for (int y = 0; y < 21; ++y)
                for (int x = 0; x < 37; ++x)
                    img.setPixel(x, y, given(x, y) ? palette[testIndex(x, y, palette.size())] : qRgb(0, 0, 0));
            return img;
        };
        // The file's colour table changed: entry 255 black, or no entry black.
        const auto recoloured = [](QByteArray b, QList<QRgb> *palette, bool black) {
            for (int i = 0; i < 256; ++i) {
                QRgb &c = (*palette)[i];
                c = black ? (i == 255 ? qRgb(0, 0, 0) : c) : (c | 1);
                b[54 + i * 4] = char(qBlue(c));
                b[54 + i * 4 + 1] = char(qGreen(c));
                b[54 + i * 4 + 2] = char(qRed(c));
            }
            return b;
        };
        const auto all = [](int, int) { return true; };
        const auto bottomRow = [](int, int y) { return y == 20; };
        QTest::newRow("8 bits") << file(8, 1) << picture(testPalette(256), all) << true;
        QTest::newRow("4 bits") << file(4, 2) << picture(testPalette(16), all) << true;
        // Ended after the bottom row: the rows above it were left out.
        QByteArray early = file(8, 1);
        const qint64 start = bitmapDataStart(early);
        const qint64 firstRowEnd = early.indexOf(QByteArray("\0\0", 2), start);
        QVERIFY(firstRowEnd > 0 && (firstRowEnd - start) % 2 == 0);
        early = early.left(firstRowEnd) + QByteArray("\0\1", 2);
        QList<QRgb> withBlack = testPalette(256);
        const QByteArray earlyWithBlack = recoloured(early, &withBlack, true);
        QTest::newRow("8 bits, ended after a row") << earlyWithBlack << picture(withBlack, bottomRow) << true;
        QByteArray cut = file(4, 2);
        // The first row's 19 runs of 2 pixels and its end, the second row's runs.
        cut.truncate(bitmapDataStart(cut) + 19 * 2 + 2 + 19 * 2);
        QTest::newRow("4 bits, cut short")
            << cut << picture(testPalette(16), [](int, int y) { return y >= 19; }) << true;
        // A table of 256 colours without black: pixels left out take an
        // entry that no run gives, made black; only when the runs give every
        // colour are they shown in whole colours.
        QList<QRgb> noBlack = testPalette(256);
        const QByteArray wholeNoBlack = recoloured(file(8, 1), &noBlack, false);
        QTest::newRow("8 bits, no black in the table") << wholeNoBlack << picture(noBlack, all) << true;
        QTest::newRow("8 bits, no black in the table, ended after a row")
            << recoloured(early, &noBlack, false) << picture(noBlack, bottomRow) << true;
        BmpLayout wide;
        wide.width = 256;
        wide.height = 2;
        wide.bpp = 8;
        wide.compression = 1;
        QByteArray everyColour = bmpFile(wide, [](int, int) { return 0u; });
        everyColour.truncate(bitmapDataStart(everyColour));
        everyColour += QByteArray("\0\xFF", 2); // the bottom row: indexes 0 to 254, then 255, then the end
        for (int i = 0; i < 255; ++i)
            everyColour += char(i);
        everyColour += QByteArray("\0\1\xFF\0\1", 5);
        everyColour = recoloured(everyColour, &noBlack, false);
        QImage everyPicture(256, 2, QImage::Format_RGB32);
        everyPicture.fill(Qt::black);
        for (int x = 0; x < 256; ++x)
            everyPicture.setPixel(x, 1, noBlack[x]);
        QTest::newRow("8 bits, no black in the table, every colour given, ended after a row")
            << everyColour << everyPicture << false;
    }
    void runLengthStaysIndexed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QImage, expected);
        QFETCH(bool, indexed);
        const QString path = write(QStringLiteral("runs.bmp"), bytes);
        const Picture fromBytes = plat::pic::loadPicture(bytes);
        const Picture fromFile = plat::pic::loadPictureFile(path);
        const plat::pic::ExtPicture ext;
        const plat::pic::StdPicture object = ext.LoadPicture(plat::pic::NativePath(path));
        QVERIFY(object);
        for (const QImage &img : {fromBytes.image, fromFile.image, object->image()}) {
            QCOMPARE(img.format() == QImage::Format_Indexed8, indexed);
            if (indexed)
                QCOMPARE(img.sizeInBytes(), qsizetype(40 * 21)); // a byte a pixel, rows of whole words
            QCOMPARE(img.convertToFormat(QImage::Format_RGB32), expected);
        }
        QCOMPARE(object->bitsPerPixel(), indexed ? 8 : 24);
        QCOMPARE(object->render().convertToFormat(QImage::Format_RGB32), expected);
        QCOMPARE(fromBytes.render(expected.size()).convertToFormat(QImage::Format_RGB32), expected);
    }

    // A large run-length picture drawn into a box is reduced a band of rows
    // at a time: every band lands in its place.
    void largeRunLengthDrawnIntoABox()
    {
        const int side = 4096;
        BmpLayout l;
        l.width = side;
        l.height = side;
        l.bpp = 8;
        l.compression = 1;
        QByteArray file = bmpFile(l, [](int, int) { return 0u; });
        file.truncate(bitmapDataStart(file));
        // The bottom quarter in colour 5, the quarter above it in colour 9,
        // the upper half left out.
        for (int y = 0; y < side / 2; ++y) {
            for (int x = 0; x < side; x += 256) {
                file += char(std::min(255, side - x));
                file += char(y < side / 4 ? 5 : 9);
                if (side - x > 255) {
                    file += char(1);
                    file += char(y < side / 4 ? 5 : 9);
                }
            }
            file += QByteArray("\0\0", 2);
        }
        file += QByteArray("\0\1", 2);
        const Picture pic = plat::pic::loadPicture(file);
        QCOMPARE(pic.image.format(), QImage::Format_Indexed8);
        const QImage box = pic.render(QSize(64, 48), Qt::white);
        const QList<QRgb> table = testPalette(256);
        for (int x : {0, 31, 63}) {
            QCOMPARE(box.pixel(x, 0), qRgb(0, 0, 0));
            QCOMPARE(box.pixel(x, 22), qRgb(0, 0, 0));
            QCOMPARE(box.pixel(x, 26), table[9] | 0xFF000000u);
            QCOMPARE(box.pixel(x, 34), table[9] | 0xFF000000u);
            QCOMPARE(box.pixel(x, 38), table[5] | 0xFF000000u);
            QCOMPARE(box.pixel(x, 47), table[5] | 0xFF000000u);
        }
    }

    // A large run-length picture drawn into a smaller box by
    // LoadPictureGdiPlus is decoded a band of rows at a time, never whole:
    // the box shows the same pixels as the whole picture reduced, whatever
    // the runs leave out (rows ended early, deltas over rows and whole bands,
    // the end of the bitmap, data cut short) and whatever the colour table.
    void runLengthDrawnIntoABoxInBands_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("box");
        // 4096 x 4096: large enough to be reduced in bands.
        const int side = 4096;
        enum End { Whole, EndsAfterRows, CutShort };
        // Rows from the bottom up: full rows of runs, rows ended early, an
        // absolute run, deltas within the picture and over whole bands,
        // blank rows. colours: how many indexes the runs give.
        const auto file = [side](int bpp, int colours, End end, bool blackEntry) {
            BmpLayout l;
            l.width = side;
            l.height = side;
            l.bpp = bpp;
            l.compression = bpp == 8 ? 1 : 2;
            QByteArray f = bmpFile(l, [](int, int) { return 0u; });
            f.truncate(bitmapDataStart(f));
            if (blackEntry) // entry 255 black
                for (int k = 0; k < 3; ++k)
                    f[54 + 255 * 4 + k] = '\0';
            const auto colour = [&](int a, int b) {
                const int i = a % colours, j = b % colours;
                return char(bpp == 8 ? i : (i << 4) | j);
            };
            const auto run = [&](int n, int a, int b) {
                f += char(n);
                f += colour(a, b);
            };
            const auto rowEnd = [&] { f += QByteArray("\0\0", 2); };
            int y = 0;
            bool jumped = false;
            while (y < side) {
                if (end == EndsAfterRows && y >= 700)
                    break;
                if (y >= 1000 && !jumped) { // over several bands at once
                    for (int k = 0; k < 6; ++k)
                        f += QByteArray("\0\2\0\xFF", 4);
                    y += 6 * 255;
                    jumped = true;
                    continue;
                }
                switch (y % 11) {
                case 6: // three runs, the rest of the row left out
                    for (int k = 0; k < 3; ++k)
                        run(100, y + k, y * 3 + k);
                    rowEnd();
                    ++y;
                    break;
                case 7: { // an absolute run of 9 pixels after an encoded one
                    run(40, y, y + 1);
                    f += QByteArray("\0\x09", 2);
                    const int bytes = bpp == 8 ? 9 : 5;
                    for (int k = 0; k < bytes; ++k)
                        f += colour(y + k, y + 2 * k);
                    if (bytes % 2)
                        f += '\0';
                    rowEnd();
                    ++y;
                    break;
                }
                case 8: // a delta 5 pixels on and 2 rows up, within the picture
                    run(50, y, y + 5);
                    f += QByteArray("\0\2\5\2", 4);
                    run(20, y + 7, y);
                    rowEnd();
                    y += 3;
                    break;
                case 9: // blank
                    rowEnd();
                    ++y;
                    break;
                default: // runs across the whole row
                    for (int x = 0, k = 0; x < side; ++k) {
                        const int n = std::min(255 - y % 7, side - x);
                        run(n, y * 7 + k * 13, y + k);
                        x += n;
                    }
                    rowEnd();
                    ++y;
                    break;
                }
            }
            if (end == CutShort)
                f.truncate(bitmapDataStart(f) + (f.size() - bitmapDataStart(f)) / 2 + 1);
            else
                f += QByteArray("\0\1", 2);
            return f;
        };
        const QSize box(61, 47), tallBox(97, 600);
        // Every colour of a table without black given and pixels left out:
        // whole colours, reduced in colour as the indexes are: the same
        // pixels as the whole picture.
        QTest::newRow("8 bits, no black in the table, every colour given") << file(8, 256, Whole, false) << box;
        QTest::newRow("8 bits, black in the table, a taller box") << file(8, 256, Whole, true) << tallBox;
        QTest::newRow("8 bits, black in the table") << file(8, 256, Whole, true) << box;
        QTest::newRow("8 bits, no black in the table, a colour not given") << file(8, 200, Whole, false) << box;
        QTest::newRow("8 bits, ended after 700 rows") << file(8, 256, EndsAfterRows, true) << box;
        QTest::newRow("8 bits, no black in the table, a colour not given, ended after 700 rows")
            << file(8, 255, EndsAfterRows, false) << box;
        QTest::newRow("8 bits, cut short") << file(8, 256, CutShort, true) << box;
        QTest::newRow("4 bits") << file(4, 16, Whole, false) << box;
        QTest::newRow("4 bits, cut short") << file(4, 16, CutShort, false) << tallBox;
        QTest::newRow("4 bits, ended after 700 rows") << file(4, 16, EndsAfterRows, false) << box;
        // The same with three rows of runs, the rest left out.
        BmpLayout l;
        l.width = side;
        l.height = side;
        l.bpp = 8;
        l.compression = 1;
        QByteArray everyColour = bmpFile(l, [](int, int) { return 0u; });
        everyColour.truncate(bitmapDataStart(everyColour));
        for (int y = 0; y < 3; ++y) {
            for (int i = 0; i < 256; ++i)
                everyColour += QByteArray(1, char(16)) + char((i + y * 40) & 255);
            everyColour += QByteArray("\0\0", 2);
        }
        everyColour += QByteArray("\0\1", 2);
        QTest::newRow("8 bits, no black in the table, every colour given, ended after 3 rows")
            << everyColour << QSize(64, 48);
    }
    void runLengthDrawnIntoABoxInBands()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, box);
        const QColor back(0x12, 0x34, 0x56);
        const Picture whole = plat::pic::loadPicture(bytes);
        const QImage expected = whole.render(box, back).convertToFormat(QImage::Format_RGB32);
        const QString path = write(QStringLiteral("bands.bmp"), bytes);
        QCOMPARE(plat::pic::LoadPictureGdiPlus(bytes, false, box, back), expected);
        QCOMPARE(plat::pic::LoadPictureGdiPlus(path, false, box, back), expected);
    }

    void gdiPlusDrawsOnBackColour()
    {
        const QColor back(0x12, 0x34, 0x56);
        const QString png = write("alpha.png", pngWithAlpha(4, 4));
        const QImage own = plat::pic::LoadPictureGdiPlus(png, true, {}, back);
        QCOMPARE(own.size(), QSize(4, 4));
        QVERIFY(!own.hasAlphaChannel());
        QCOMPARE(QColor(own.pixel(0, 0)), QColor(Qt::red));
        QCOMPARE(QColor(own.pixel(2, 2)), back);

        const QImage box = plat::pic::LoadPictureGdiPlus(QVariant(pngWithAlpha(4, 4)), false, QSize(40, 20), back);
        QCOMPARE(box.size(), QSize(40, 20));
        QCOMPARE(QColor(box.pixel(35, 15)), back);

        const QImage tif = plat::pic::LoadPictureGdiPlus(write("p.tif", tiff({QSize(3, 2)})), true, {}, back);
        QCOMPARE(tif.size(), QSize(3, 2));
        const QImage emf =
            plat::pic::LoadPictureGdiPlus(write("p.emf", emfScene(FilledRect)), false, QSize(96, 48), back);
        QCOMPARE(QColor(emf.pixel(25, 20)), QColor(Qt::red));
        QCOMPARE(QColor(emf.pixel(80, 40)), back);
    }

    void gdiPlusErrors_data()
    {
        QTest::addColumn<QVariant>("picFile");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        const QString bad = write("bad.emf", "not an emf at all");
        QTest::newRow("undecodable file") << QVariant(bad) << 999 << QStringLiteral("Error loading picture ") + bad;
        const QString missing = m_dir.filePath("missing.png");
        QTest::newRow("missing file") << QVariant(missing) << 999 << QStringLiteral("Error loading picture ") + missing;
        QTest::newRow("empty bytes") << QVariant(QByteArray()) << 999 << QStringLiteral("Error loading picture");
        QTest::newRow("number") << QVariant(42) << 998 << QStringLiteral("Passed invalid parameter as PicFile");
        QTest::newRow("nothing") << QVariant() << 998 << QStringLiteral("Passed invalid parameter as PicFile");
    }
    void gdiPlusErrors()
    {
        QFETCH(QVariant, picFile);
        QFETCH(int, error);
        QFETCH(QString, text);
        QString got;
        QCOMPARE(errorOf([&] { plat::pic::LoadPictureGdiPlus(picFile, true, {}, Qt::white); }, &got), error);
        QCOMPARE(got, text);
    }

    void savedBmpLoadsBack()
    {
        QImage img = solid(5, 3, Qt::white);
        img.setPixel(4, 2, qRgb(10, 200, 30));
        const QString path = m_dir.filePath("saved.bmp");
        QVERIFY(plat::pic::savePictureBmp(img, path));
        const Picture pic = plat::pic::loadPictureFile(path);
        QCOMPARE(pic.format, PictureFormat::Bmp);
        QCOMPARE(pic.pixelSize, QSize(5, 3));
        QCOMPARE(QColor(pic.image.pixel(4, 2)), QColor(10, 200, 30));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(30).mid(28, 2), QByteArray("\x18\x00", 2)); // 24 bits a pixel
    }

    // A PNG whose chunks do not fit in its file (a chunk declares 2 GB and
    // the file holds 100 bytes of it) is a file cut short: every loader
    // refuses it, as it refuses a PNG cut short, before any library reader is
    // handed it, alone and as the image of an icon or a cursor (which the
    // platform's loader, the record window's, decodes). No loader allocates
    // what the chunk declares: the process's resident peak stays low.
    void pngsWhoseChunksRunPastTheirEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        for (const auto &[what, png] : overrunPngs()) {
            QTest::addRow("%s", what) << png << "p.png";
            QTest::addRow("icon, %s", what) << iconFile(1, 100, 100, png) << "i.ico";
            QTest::addRow("cursor, %s", what) << iconFile(2, 100, 100, png, QPoint(3, 4)) << "c.cur";
        }
    }
    void pngsWhoseChunksRunPastTheirEnd()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        const QString path = write(name, bytes);
        const plat::pic::ExtPicture ext;
        const testing::ResidentPeak peak;
        if (!peak.isValid())
            QSKIP("the kernel lets this process not reset its resident peak");
        QCOMPARE(errorOf([&] { plat::pic::loadPicture(bytes); }), 481);
        QCOMPARE(errorOf([&] { plat::pic::loadPictureFile(path); }), 481);
        QCOMPARE(errorOf([&] { plat::pic::loadPlatformPictureFile(path); }), 481);
        QCOMPARE(errorOf([&] { plat::pic::LoadPictureGdiPlus(path, true, {}, Qt::white); }), 999);
        QCOMPARE(errorOf([&] { plat::pic::LoadPictureGdiPlus(bytes, false, QSize(30, 20), Qt::white); }), 999);
        QVERIFY(!ext.LoadPicture(bytes));
        QVERIFY(!ext.LoadPicture(bytes, -1, 0, 0, 0, true, 0));
        QVERIFY(!ext.LoadPicture(plat::pic::NativePath(path)));
        // Its size is told by its header alone.
        QCOMPARE(plat::pic::announcedPixelSize(path), QSize(100, 100));
        QVERIFY2(peak.grownKb() < 64 * 1024, qPrintable(QStringLiteral("%1 KB").arg(peak.grownKb())));
    }

    // Large text chunks (a PNG's comments: nothing a picture shows) are
    // left out of what a reader is handed: the picture is the same as
    // without them, and no reader keeps their text, which Qt's reader would
    // keep several times over. held: what the loader itself holds of the
    // file (the extended picture object reads it whole).
    void largeTextChunksAreNotKept_data()
    {
        QTest::addColumn<int>("loader");
        QTest::addColumn<bool>("readWhole");
        QTest::newRow("decoded from the file") << 0 << false;
        QTest::newRow("drawn into a box") << 1 << false;
        QTest::newRow("reduced while read") << 2 << false;
        QTest::newRow("the extended picture object") << 3 << true;
        QTest::newRow("decoded from bytes") << 4 << true;
    }
    void largeTextChunksAreNotKept()
    {
        QFETCH(int, loader);
        QFETCH(bool, readWhole);
        QImage img(60, 40, QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, (patternPixel(x % 40, y % 30) & 0xFFFFFF) | (uint(x * 4) << 24));
        const QByteArray plain = encode(img, "PNG");
        const qsizetype textBytes = 16 * 1024 * 1024;
        static const QByteArray text = pngChunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(textBytes, 'x'));
        const QByteArray compressed = pngChunk("zTXt", QByteArray("Title\0\0", 7) + qCompress("words").mid(4));
        const QString path = write("text.png", plain.left(33) + text + compressed + plain.mid(33));
        const QString plainPath = write("plain.png", plain);
        const plat::pic::ExtPicture ext;
        const auto load = [&](const QString &file) {
            switch (loader) {
            case 0:
                return plat::pic::loadPictureFile(file).image.convertToFormat(QImage::Format_ARGB32);
            case 1:
                return plat::pic::LoadPictureGdiPlus(file, false, QSize(30, 20), Qt::white);
            case 2: {
                plat::pic::PictureFile f{plat::pic::NativePath(file)};
                return plat::pic::reducedPng(
                    f, [](const QSize &) { return QSize(30, 20); }, Qt::white);
            }
            case 3: {
                const plat::pic::StdPicture p = ext.LoadPicture(plat::pic::NativePath(file));
                return p ? p->render() : QImage();
            }
            default:
                return plat::pic::loadPicture(testing::fileBytes(file)).image.convertToFormat(QImage::Format_ARGB32);
            }
        };
        const QImage expected = load(plainPath);
        QVERIFY(!expected.isNull());
        const testing::ResidentPeak peak;
        if (!peak.isValid())
            QSKIP("the kernel lets this process not reset its resident peak");
        const QImage shown = load(path);
        const long grownKb = peak.grownKb();
        QCOMPARE(shown, expected);
        const long boundKb = (readWhole ? textBytes / 1024 : 0) + 16 * 1024;
        QVERIFY2(grownKb < boundKb, qPrintable(QStringLiteral("%1 KB").arg(grownKb)));
    }

    // A PNG, alone or as the image of an icon or cursor under any name (the
    // loaders go by its bytes), reaches no reader with chunks that no picture
    // shows beyond a small amount: a large text, eXIf or suggested palette
    // chunk, or compressed text that inflates to megabytes. Every reader
    // gives the picture of the same file without them, and none holds more
    // than the file it reads whole (the extended picture object's, from a
    // path) and a little.
    void largeChunksOfAPngAreNotKept_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type"); // 0 a PNG, 1 an icon, 2 a cursor
        QTest::addColumn<QByteArray>("chunks");
        const QByteArray text = largeTextChunk(), exif = largeExifChunk();
        QTest::newRow("a PNG, an eXIf chunk") << "p.png" << 0 << exif;
        QTest::newRow("a PNG, compressed text") << "p.png" << 0 << compressedTextChunks();
        QTest::newRow("a PNG, a suggested palette") << "p.png" << 0 << largePaletteChunk();
        QTest::newRow("a PNG named .bmp, an eXIf chunk") << "p.bmp" << 0 << exif;
        QTest::newRow("a cursor, a text chunk") << "c.cur" << 2 << text;
        QTest::newRow("a cursor, an eXIf chunk") << "c.cur" << 2 << exif;
        QTest::newRow("a cursor, compressed text") << "c.cur" << 2 << compressedTextChunks();
        QTest::newRow("an icon, a text chunk") << "i.ico" << 1 << text;
        QTest::newRow("an icon, an eXIf chunk") << "i.ico" << 1 << exif;
        QTest::newRow("an icon named .png, a text chunk") << "i.png" << 1 << text;
        QTest::newRow("an icon named .tif, an eXIf chunk") << "i.tif" << 1 << exif;
        QTest::newRow("an icon named .emf, a text chunk") << "i.emf" << 1 << text;
    }
    void largeChunksOfAPngAreNotKept()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QByteArray, chunks);
        const auto file = [&](const QByteArray &extra) {
            const QByteArray png = smallPngWith(extra);
            return type == 0 ? png : iconFile(type, 16, 16, png, QPoint(3, 4));
        };
        const QByteArray crafted = file(chunks), clean = file({});
        const QString path = write(name, crafted);
        const QString cleanPath = write(QStringLiteral("clean-") + name, clean);
        const plat::pic::ExtPicture ext;
        const bool isPng = type == 0;
        const struct {
            const char *reader;
            bool readsWhole; // holds the file it reads
            std::function<QImage(const QByteArray &, const QString &)> load;
        } readers[] = {
            {"bytes", false, [](const QByteArray &b, const QString &) { return plat::pic::loadPicture(b).image; }},
            {"file", false, [](const QByteArray &, const QString &f) { return plat::pic::loadPictureFile(f).image; }},
            {"platform", false, // it refuses a PNG, and streams an icon
             [&](const QByteArray &, const QString &f) {
                 return isPng ? QImage() : plat::pic::loadPlatformPictureFile(f).image;
             }},
            {"gdi+", false,
             [](const QByteArray &, const QString &f) {
                 return plat::pic::LoadPictureGdiPlus(f, true, {}, QColor(0x12, 0x34, 0x56));
             }},
            {"gdi+ box", false,
             [](const QByteArray &, const QString &f) {
                 return plat::pic::LoadPictureGdiPlus(f, false, QSize(9, 7), QColor(0x12, 0x34, 0x56));
             }},
            {"ext bytes", false,
             [&](const QByteArray &b, const QString &) {
                 const plat::pic::StdPicture p = ext.LoadPicture(b);
                 return p ? p->render() : QImage();
             }},
            {"ext file", true,
             [&](const QByteArray &, const QString &f) {
                 const plat::pic::StdPicture p = ext.LoadPicture(plat::pic::NativePath(f));
                 return p ? p->render() : QImage();
             }},
        };
        for (const auto &r : readers) {
            const QImage expected = r.load(clean, cleanPath);
            const testing::ResidentPeak peak;
            if (!peak.isValid())
                QSKIP("the kernel lets this process not reset its resident peak");
            const QImage shown = r.load(crafted, path);
            const long grownKb = peak.grownKb();
            QVERIFY2(!expected.isNull() || (isPng && r.reader == QLatin1String("platform")), r.reader);
            QVERIFY2(shown == expected, r.reader);
            const long boundKb = (r.readsWhole ? crafted.size() / 1024 : 0) + 12 * 1024;
            QVERIFY2(grownKb < boundKb, qPrintable(QStringLiteral("%1: %2 KB").arg(r.reader).arg(grownKb)));
        }
    }

    // A large chunk that no picture shows costs no more reads than Qt's
    // reading of the same file, and a PNG is read once for the walk over its
    // chunks and its decoding, however many chunks it has: from a source
    // that every read of a reader reaches (as every read reaches a picture
    // file), decoded whole or reduced while its rows are read, a PNG is read
    // in blocks, no byte twice, in no more reads than Qt's reader asks of the
    // same bytes held behind Qt's own buffer; and it gives the picture of
    // the same PNG without those chunks.
    void pngReadOnceInBlocks_data()
    {
        QTest::addColumn<QByteArray>("chunks");
        QTest::addColumn<bool>("reduced");
        QByteArray empty;
        for (int i = 0; i < 200000; ++i)
            empty += pngChunk("prVt", {});
        for (const bool reduced : {false, true}) {
            const char *how = reduced ? "reduced while read" : "decoded whole";
            QTest::addRow("an eXIf chunk of 4 MB, %s", how) << largeExifChunk(4) << reduced;
            QTest::addRow("a text chunk of 4 MB, %s", how) << largeTextChunk(4) << reduced;
            QTest::addRow("200000 empty chunks, %s", how) << empty << reduced;
        }
    }
    void pngReadOnceInBlocks()
    {
        QFETCH(QByteArray, chunks);
        QFETCH(bool, reduced);
        QImage img(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, patternPixel(x % 40, y % 30));
        const QByteArray plain = encode(img, "PNG");
        const QByteArray png = plain.left(33) + chunks + plain.mid(33);
        const auto decode = [&](QIODevice &source) {
            if (reduced)
                return plat::pic::reducedPng(
                    source, [](const QSize &) { return QSize(100, 50); }, Qt::white);
            plat::pic::detail::PngForReader handed(source);
            return QImageReader(&handed.device(), "png").read().convertToFormat(QImage::Format_RGB32);
        };
        CountingDevice plainSource(plain);
        const QImage expected = decode(plainSource);
        QVERIFY(!expected.isNull());
        CountingDevice source(png);
        QCOMPARE(decode(source), expected);
        // Qt's reader over the same bytes, through Qt's buffer.
        CountingDevice qtSource(png, true);
        QVERIFY(!QImageReader(&qtSource, "png").read().isNull());
        QVERIFY2(source.bytesRead <= png.size() + 1024,
                 qPrintable(QStringLiteral("%1 bytes of %2").arg(source.bytesRead).arg(png.size())));
        QVERIFY2(source.reads <= qtSource.reads + 8,
                 qPrintable(QStringLiteral("%1 reads, Qt's reader %2").arg(source.reads).arg(qtSource.reads)));
    }

    // A picture drawn at its own size onto the back colour (as the picture
    // browser draws each file it reads whole, and pictool render) holds the
    // decoded picture and the drawing, not a third copy: the decoded picture
    // goes once drawn, and the drawing is made opaque in its own memory. A
    // PNG of 16 bits a channel is decoded at 8 bytes a pixel.
    void drawnAtItsOwnSizeWithoutACopy_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("decodedBytes"); // a pixel
        QTest::newRow("8 bits a channel") << int(QImage::Format_ARGB32) << 4;
        QTest::newRow("16 bits a channel") << int(QImage::Format_RGBA64) << 8;
    }
    void drawnAtItsOwnSizeWithoutACopy()
    {
        QFETCH(int, format);
        QFETCH(int, decodedBytes);
        const QSize own(3000, 2000);
        QImage img(own, QImage::Format_ARGB32);
        for (int y = 0; y < own.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < own.width(); ++x)
                line[x] = qRgba(x & 0xff, y & 0xff, (x + y) & 0xff, 128 + (x & 0x7f));
        }
        const QString path = write("drawn.png", encode(img.convertToFormat(QImage::Format(format)), "PNG"));
        img = QImage();
        const testing::ResidentPeak peak;
        if (!peak.isValid())
            QSKIP("the kernel lets this process not reset its resident peak");
        const QImage drawn = plat::pic::LoadPictureGdiPlus(path, true, {}, QColor(0x12, 0x34, 0x56));
        const long grownKb = peak.grownKb();
        QCOMPARE(drawn.size(), own);
        QCOMPARE(drawn.format(), QImage::Format_RGB32);
        const long pixelsKb = long(own.width()) * own.height() / 1024;
        const long boundKb = pixelsKb * (decodedBytes + 4) * 4 / 3;
        QVERIFY2(grownKb < boundKb, qPrintable(QStringLiteral("%1 KB, the picture %2 KB and the drawing %3 KB")
                                                   .arg(grownKb)
                                                   .arg(pixelsKb * decodedBytes)
                                                   .arg(pixelsKb * 4)));
    }

    // A picture file is read a block at a time, however little a reader asks
    // for at once: a PNG of 20000 empty chunks before its image data (its
    // reader asks for each chunk's header and check apart) is read in a few
    // reads of the file, whether decoded whole or reduced while its rows are
    // read, and decodes as the same PNG without them.
    void manySmallChunksReadInFewReads_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("decoded whole") << false;
        QTest::newRow("reduced while read") << true;
    }
    void manySmallChunksReadInFewReads()
    {
        QFETCH(bool, reduced);
        QImage img(60, 40, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, patternPixel(x % 40, y % 30));
        const QByteArray plain = encode(img, "PNG");
        QByteArray chunks;
        for (int i = 0; i < 20000; ++i)
            chunks += pngChunk("prVt", {});
        const QString path = write("chunks.png", plain.left(33) + chunks + plain.mid(33));
        const QString plainPath = write("plain.png", plain);
        const auto readsSoFar = [] {
            QFile io(QStringLiteral("/proc/self/io"));
            if (!io.open(QIODevice::ReadOnly))
                return qint64(-1);
            for (const QByteArray &line : io.readAll().split('\n'))
                if (line.startsWith("syscr:"))
                    return line.mid(6).trimmed().toLongLong();
            return qint64(-1);
        };
        const auto load = [&](const QString &file) {
            if (!reduced)
                return plat::pic::loadPictureFile(file).image.convertToFormat(QImage::Format_RGB32);
            plat::pic::PictureFile f{plat::pic::NativePath(file)};
            return plat::pic::reducedPng(
                f, [](const QSize &) { return QSize(30, 20); }, Qt::white);
        };
        const qint64 before = readsSoFar();
        if (before < 0)
            QSKIP("the kernel tells no counts of reads");
        const QImage shown = load(path);
        const qint64 reads = readsSoFar() - before;
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, load(plainPath));
        QVERIFY2(reads < 200, qPrintable(QString::number(reads)));
    }

    // The walk over a PNG's chunks before a reader is handed it reads little
    // more than their headers: a PNG of a few hundred image data chunks of
    // 8 KB is read about once, decoded whole or reduced while its rows are
    // read.
    void largeChunksReadAboutOnce_data()
    {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("decoded whole") << false;
        QTest::newRow("reduced while read") << true;
    }
    void largeChunksReadAboutOnce()
    {
        QFETCH(bool, reduced);
        QImage img(1200, 800, QImage::Format_RGB32);
        std::uint32_t v = 12345;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                v = v * 1103515245u + 12345u;
                img.setPixel(x, y, 0xFF000000u | (v >> 8));
            }
        const QByteArray png = encode(img, "PNG");
        QVERIFY2(png.count("IDAT") > 200, qPrintable(QString::number(png.count("IDAT"))));
        const QString path = write("chunks.png", png);
        const auto bytesReadSoFar = [] {
            QFile io(QStringLiteral("/proc/self/io"));
            if (!io.open(QIODevice::ReadOnly))
                return qint64(-1);
            for (const QByteArray &line : io.readAll().split('\n'))
                if (line.startsWith("rchar:"))
                    return line.mid(6).trimmed().toLongLong();
            return qint64(-1);
        };
        const qint64 before = bytesReadSoFar();
        if (before < 0)
            QSKIP("the kernel tells no counts of bytes read");
        QImage shown;
        if (reduced) {
            plat::pic::PictureFile f{plat::pic::NativePath(path)};
            shown = plat::pic::reducedPng(
                f, [](const QSize &) { return QSize(300, 200); }, Qt::white);
        } else {
            shown = plat::pic::loadPictureFile(path).image;
        }
        const qint64 read = bytesReadSoFar() - before;
        QVERIFY(!shown.isNull());
        QVERIFY2(read < png.size() + png.size() / 8 + 64 * 1024,
                 qPrintable(QStringLiteral("%1 of %2").arg(read).arg(png.size())));
    }

    // An RLE8 bitmap whose colour table has two entries but whose pixels use
    // index 200: the picture comes with a full table, so scaling it reads
    // only the table (black for the indexes the file leaves out).
    void shortColourTableIsCompleted()
    {
        QByteArray b("BM");
        const QByteArray bits("\x02\x00\x02\xC8\x00\x00\x02\x01\x02\xC8\x00\x00\x00\x01", 14);
        putU32(b, std::uint32_t(14 + 40 + 8 + bits.size()));
        putU32(b, 0);
        putU32(b, 14 + 40 + 8);
        putU32(b, 40);
        putU32(b, 4);
        putU32(b, 2);
        putU16(b, 1);
        putU16(b, 8);
        putU32(b, 1); // RLE8
        putU32(b, std::uint32_t(bits.size()));
        putU32(b, 0);
        putU32(b, 0);
        putU32(b, 2); // two colours used
        putU32(b, 0);
        b += QByteArray("\x00\x00\xff\x00\x00\xff\x00\x00", 8);
        b += bits;
        const QString path = write("short.bmp", b);
        for (const Picture &pic : {plat::pic::loadPicture(b), plat::pic::loadPictureFile(path)}) {
            if (pic.image.format() == QImage::Format_Indexed8)
                QCOMPARE(pic.image.colorCount(), 256);
            for (int i = 0; i < 50; ++i) {
                const QImage scaled = pic.image.scaled(40 + i, 20 + i, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                QVERIFY(!scaled.isNull());
            }
            QCOMPARE(pic.image.pixel(1, 1), qRgb(255, 0, 0));
            QCOMPARE(pic.image.pixel(3, 1), qRgb(0, 0, 0));
        }
    }
};

TAB_TEST_MAIN(PictureLoadingTest)
#include "tst_pictureloading.moc"
