// The thumbnail build with its decoding workers: cells placed in file order in
// a folder of mixed and damaged files, the same thumbnails as decoding one file
// at a time, transparent pictures on the grid's colour, thumbnails that are not
// greyed while the window is disabled, large photos decoded only at the size
// of their cells, names that lead to no regular file, bitmaps with alpha cut
// short, bitmaps and PNGs reduced while their rows are read (also PNGs with
// bytes after their end chunk), and the budget of pixels in decoding at once,
// icons and cursors charged the image they decode and the bytes their loaders
// hold, PNGs whose chunks run past their file's end refused without a large
// allocation, and PNGs sized by their header without their text.

#include "pictavo/imagefile.h"
#include "pictavo/thumbbuild.h"
#include "pictavo/thumbload.h"
#include "pictavofixture.h"
#include "platform/picture/bmpreduce.h"
#include "platform/units.h"
#include "tests/gif/gifwriter.h"
#include "tests/picture/alphabitmaps.h"
#include "tests/picture/picturefiles.h"
#include "tests/support/fileaccess.h"
#include "tests/support/residentpeak.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <QBuffer>
#include <QColorSpace>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <tuple>

using testing::BuiltBrowser;
using testing::OwnerDeleter;
using testing::PictavoFixture;

using testing::ScriptedDialogs;

namespace {

QImage transparentPicture(QSize size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, size.width() / 2, size.height()), QColor(10, 200, 30));
    p.end();
    return img;
}

// The threads this process runs now.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A GIF whose right half is transparent.
QByteArray halfTransparentGif(int w, int h)
{
    giftest::GifWriter g(w, h, {qRgb(10, 200, 30), qRgb(0, 0, 0)});
    g.graphicControl(0, 0, 1);
    QByteArray idx(w * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            idx[y * w + x] = 1;
    g.image(0, 0, w, h, idx).trailer();
    return g.bytes();
}

// Sharp stripes, a gradient and noise: every weight of the reduction shows.
std::uint32_t busyPixel(int x, int y)
{
    const std::uint32_t h = (std::uint32_t(x) * 73856093u) ^ (std::uint32_t(y) * 19349663u);
    const std::uint32_t b = (x / 3 + y / 5) % 2 ? 240 : 15;
    const std::uint32_t g = std::uint32_t(x * 255 / 1000 + y) & 0xff;
    const std::uint32_t r = (h >> 7) & 0xff;
    return (r << 16) | (g << 8) | b;
}

// One picture of sixteen colours in sharp diagonal stripes, as a bitmap file
// of any depth and compression: 8 or 4 bits a pixel (runs when rle), or 24.
QByteArray stripedBitmap(int w, int h, int bpp, bool rle)
{
    const QList<QRgb> table = testing::testPalette(16);
    const auto index = [](int x, int y) { return testing::testIndex(x, y, 16); };
    QByteArray bits;
    const int rowBytes = ((w * bpp + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) { // bottom-up
        if (rle) {
            for (int x = 0; x < w; x += 2) {
                const int n = std::min(2, w - x), a = index(x, y), b = n > 1 ? index(x + 1, y) : a;
                if (bpp == 4) {
                    bits.append(char(n)).append(char((a << 4) | b));
                } else {
                    bits.append(char(1)).append(char(a));
                    if (n > 1)
                        bits.append(char(1)).append(char(b));
                }
            }
            bits.append('\0').append('\0');
            continue;
        }
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            const int v = index(x, y);
            if (bpp == 24) {
                const QRgb c = table[v];
                row[x * 3] = char(qBlue(c));
                row[x * 3 + 1] = char(qGreen(c));
                row[x * 3 + 2] = char(qRed(c));
            } else if (bpp == 8) {
                row[x] = char(v);
            } else {
                row[x / 2] = char(uchar(row[x / 2]) | (x % 2 ? v : v << 4));
            }
        }
        bits += row;
    }
    if (rle)
        bits.append('\0').append('\1');
    QByteArray colours;
    for (const QRgb c : bpp <= 8 ? table : QList<QRgb>())
        testing::putU32(colours, std::uint32_t(c & 0xFFFFFFu));
    QByteArray file("BM");
    const int bitsAt = 54 + int(colours.size());
    testing::putU32(file, std::uint32_t(bitsAt + bits.size()));
    testing::putU32(file, 0);
    testing::putU32(file, std::uint32_t(bitsAt));
    for (const std::uint32_t v : {40u, std::uint32_t(w), std::uint32_t(h)})
        testing::putU32(file, v);
    testing::putU16(file, 1);
    testing::putU16(file, unsigned(bpp));
    const std::uint32_t compression = rle ? (bpp == 8 ? 1u : 2u) : 0u;
    for (const std::uint32_t v :
         {compression, std::uint32_t(rle ? bits.size() : 0), 2835u, 2835u, std::uint32_t(bpp <= 8 ? 16 : 0), 0u})
        testing::putU32(file, v);
    return file + colours + bits;
}

// That picture reduced to size, each pixel the exact average of the area it
// covers.
QImage stripedAreaAverage(int w, int h, QSize size)
{
    const QList<QRgb> table = testing::testPalette(16);
    QImage out(size, QImage::Format_RGB32);
    for (int oy = 0; oy < size.height(); ++oy)
        for (int ox = 0; ox < size.width(); ++ox) {
            // The cell covers [ox * w / dw, (ox + 1) * w / dw) of the picture.
            const double x0 = double(ox) * w / size.width(), x1 = double(ox + 1) * w / size.width();
            const double y0 = double(oy) * h / size.height(), y1 = double(oy + 1) * h / size.height();
            double sum[3] = {0, 0, 0}, area = 0;
            for (int y = int(y0); y < int(std::ceil(y1)); ++y)
                for (int x = int(x0); x < int(std::ceil(x1)); ++x) {
                    const double wgt = (std::min<double>(x + 1, x1) - std::max<double>(x, x0)) *
                                       (std::min<double>(y + 1, y1) - std::max<double>(y, y0));
                    const QRgb c = table[testing::testIndex(x, y, 16)];
                    sum[0] += wgt * qRed(c);
                    sum[1] += wgt * qGreen(c);
                    sum[2] += wgt * qBlue(c);
                    area += wgt;
                }
            out.setPixel(ox, oy, qRgb(qRound(sum[0] / area), qRound(sum[1] / area), qRound(sum[2] / area)));
        }
    return out;
}

// A picture of w x h as a PNG file's bytes.
QByteArray pngOf(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, 0xFF000000u | busyPixel(x, y));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.convertToFormat(format).save(&buf, "PNG");
    return bytes;
}

// A 32-bit bitmap image of an icon (its info header, colour rows, an empty
// AND mask) of w x h.
QByteArray iconBitmapOf(int w, int h)
{
    QByteArray b;
    for (const std::uint32_t v : {40u, std::uint32_t(w), std::uint32_t(h * 2)})
        testing::putU32(b, v);
    testing::putU16(b, 1);
    testing::putU16(b, 32);
    for (int i = 0; i < 6; ++i)
        testing::putU32(b, 0);
    QByteArray rows(qsizetype(w) * h * 4, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = 0xFF000000u | busyPixel(x, y);
            std::memcpy(rows.data() + (qsizetype(y) * w + x) * 4, &v, 4);
        }
    return b + rows + QByteArray(qsizetype((w + 31) / 32) * 4 * h, '\0');
}

// An icon (type 1) or cursor (type 2) file of the images, each with the width
// and height its directory entry gives (a byte each; 256 is 0).
struct IconPart {
    QByteArray image;
    int width = 0, height = 0;
};
QByteArray iconFileOf(int type, const QList<IconPart> &parts)
{
    QByteArray b;
    testing::putU16(b, 0);
    testing::putU16(b, unsigned(type));
    testing::putU16(b, unsigned(parts.size()));
    qsizetype at = 6 + 16 * parts.size();
    QByteArray images;
    for (const IconPart &p : parts) {
        b.append(char(p.width & 0xff));
        b.append(char(p.height & 0xff));
        b.append('\0');
        b.append('\0');
        testing::putU16(b, 1);
        testing::putU16(b, 32);
        testing::putU32(b, std::uint32_t(p.image.size()));
        testing::putU32(b, std::uint32_t(at));
        at += p.image.size();
        images += p.image;
    }
    return b + images;
}

// The largest difference of a channel between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
        }
    return most;
}
} // namespace

class TestPictavoThumbs : public QObject {
    Q_OBJECT
private slots:
    void init() { ScriptedDialogs::instance().reset(); }

    void mixedFolderMatchesOneAtATime()
    {
        PictavoFixture fx;
        fx.setKeys({{"gformc", "&H00336699"}});
        fx.addPicture(QStringLiteral("a.png"), QSize(900, 300));
        fx.addBytes(QStringLiteral("b.png"), "\x89PNG\r\n\x1a\n broken");
        fx.addPicture(QStringLiteral("c.jpg"), QSize(1600, 1200), "JPEG");
        fx.addBytes(QStringLiteral("d.jpg"), "\xFF\xD8\xFF not really");
        fx.addPicture(QStringLiteral("e.bmp"), QSize(300, 900), "BMP");
        fx.addBytes(QStringLiteral("f.bmp"), "BM broken");
        fx.addBytes(QStringLiteral("g.gif"), halfTransparentGif(50, 50));
        QVERIFY(transparentPicture(QSize(400, 200)).save(QDir(fx.pictures).filePath(QStringLiteral("h.png"))));
        fx.addPicture(QStringLiteral("i.tif"), QSize(640, 480), "TIFF");
        for (int i = 0; i < 12; ++i)
            fx.addPicture(QStringLiteral("z%1.jpg").arg(i, 2, 10, QLatin1Char('0')), QSize(200 + 40 * i, 300), "JPEG");
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        PictavoFixture::build(f);
        QCOMPARE(f->cellCount(), f->File2->count());
        QVERIFY(f->GridLoaded);
        const QColor back = f->frameColour();
        QCOMPARE(back, QColor(0x99, 0x66, 0x33));
        for (int k = 1; k <= f->cellCount(); ++k) {
            const QString name = f->File2->item(k - 1)->text();
            QCOMPARE(f->cell(k).hit->toolTip(), name);
            const pictavo::grid::Rect t = f->templateCell();
            const auto fit = [t](const QSize &own) {
                const pictavo::grid::Rect r =
                    pictavo::grid::fitThumbnail(own.height() * 15, own.width() * 15,
                                                pictavo::grid::Rect{0, 0, t.width, t.height}, t.width, t.height);
                return QSize(plat::twipsToPixels(r.width), plat::twipsToPixels(r.height));
            };
            const auto one = pictavo::ThumbBuild::loadOne(QDir(fx.pictures).filePath(name), back, fit);
            QCOMPARE(f->cell(k).picture.isNull(), !one || one->image.isNull());
            if (one && !one->image.isNull()) {
                QCOMPARE(f->cell(k).picture, one->image);
                QCOMPARE(f->cell(k).ownTwips, one->ownTwips);
                QCOMPARE(f->cell(k).picture.size(), f->cell(k).thumb->size());
            }
        }
        const QStringList damaged = {"b.png", "d.jpg", "f.bmp"};
        for (int k = 1; k <= f->cellCount(); ++k)
            if (damaged.contains(f->File2->item(k - 1)->text()))
                QVERIFY(f->cell(k).thumb->pixmap().isNull());
        QCOMPARE(ScriptedDialogs::instance().shown().size(), 0);
    }

    void transparentPicturesOnTheGridColour_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "t.png" << QByteArray("PNG");
        QTest::newRow("tif") << "t.tif" << QByteArray("TIFF");
        QTest::newRow("gif") << "t.gif" << QByteArray("GIF");
        QTest::newRow("ico") << "t.ico" << QByteArray("ICO");
    }
    void transparentPicturesOnTheGridColour()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        PictavoFixture fx;
        fx.setKeys({{"gformc", "255"}}); // red
        if (format == "GIF")
            fx.addBytes(name, halfTransparentGif(80, 40));
        else
            QVERIFY(transparentPicture(QSize(80, 40)).save(QDir(fx.pictures).filePath(name), format.constData()));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        const QImage thumb = f->cell(1).picture;
        QVERIFY(!thumb.isNull());
        QCOMPARE(thumb.pixelColor(thumb.width() - 2, thumb.height() / 2), QColor(255, 0, 0));
        QCOMPARE(thumb.pixelColor(1, thumb.height() / 2), QColor(10, 200, 30));
    }

    void thumbnailsNotGreyedDuringTheBuild()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"), QSize(60, 40));
        fx.addPicture(QStringLiteral("b.png"), QSize(60, 40));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        f->Image2_Click();
        QVERIFY(f->waitForNextThumbnail(120000));
        f->Timer1_Timer();
        QVERIFY(f->LoadCursor >= 2);
        if (f->Timer1->isActive())
            QVERIFY(!f->gridPage()->isEnabled());
        const QImage shown = f->cell(1).thumb->grab().toImage();
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(20, 120, 200));
        PictavoFixture::build(f);
    }

    void largePhotoKeepsOnlyItsThumbnail()
    {
        PictavoFixture fx;
        QImage big(4000, 3000, QImage::Format_RGB32);
        big.fill(QColor(200, 40, 40));
        QVERIFY(big.save(QDir(fx.pictures).filePath(QStringLiteral("big.jpg")), "JPEG", 90));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        const auto &c = f->cell(1);
        QCOMPARE(c.ownTwips, QSize(60000, 45000));
        QCOMPARE(pictavo::state().FileWidths[0], 60000);
        QCOMPARE(pictavo::state().FileHeights[0], 45000);
        // 3490 x 2617.5 twips: 233 x 174 pixels.
        QCOMPARE(c.picture.size(), QSize(233, 174));
        QCOMPARE(c.thumb->size(), QSize(233, 174));
        const QColor mid = c.picture.pixelColor(116, 87);
        QVERIFY(qAbs(mid.red() - 200) < 12 && qAbs(mid.green() - 40) < 12);
    }

    // A name in the folder that leads to no regular file (a link to a device
    // that never ends or to a FIFO) is a cell without a thumbnail, in the grid
    // and in the viewer, whichever loader its extension picks; the cells beside
    // it fill. A FIFO itself, a link to a folder and a link to nothing are not
    // listed.
    void entriesThatAreNoFilesGetCellsWithoutThumbnails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("listed");
        QTest::newRow("jpg to /dev/zero") << "b.jpg"
                                          << "/dev/zero" << true;
        QTest::newRow("jpg to /dev/urandom") << "b.jpg"
                                             << "/dev/urandom" << true;
        QTest::newRow("png to /dev/zero") << "b.png"
                                          << "/dev/zero" << true;
        QTest::newRow("png to /dev/urandom") << "b.png"
                                             << "/dev/urandom" << true;
        QTest::newRow("bmp to /dev/zero") << "b.bmp"
                                          << "/dev/zero" << true;
        QTest::newRow("gif to /dev/urandom") << "b.gif"
                                             << "/dev/urandom" << true;
        QTest::newRow("wmf to /dev/zero") << "b.wmf"
                                          << "/dev/zero" << true;
        QTest::newRow("tif to a FIFO") << "b.tif"
                                       << "fifo" << true;
        QTest::newRow("jpg to a folder") << "b.jpg"
                                         << "folder" << false;
        QTest::newRow("jpg to nothing") << "b.jpg"
                                        << "nothing" << false;
    }
    void entriesThatAreNoFilesGetCellsWithoutThumbnails()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(bool, listed);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"), QSize(90, 60));
        fx.addPicture(QStringLiteral("c.jpg"), QSize(60, 90), "JPEG");
        QVERIFY(testing::linkToNoFile(QDir(fx.pictures).filePath(name), target,
                                      fx.root.filePath(QStringLiteral("elsewhere"))));
        const QString fifo = QDir(fx.pictures).filePath(QStringLiteral("d.png"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        QVERIFY(f->GridLoaded);
        QStringList shown;
        for (int i = 0; i < f->File2->count(); ++i)
            shown << f->File2->item(i)->text();
        QCOMPARE(shown, listed ? QStringList({"a.png", name, "c.jpg"}) : QStringList({"a.png", "c.jpg"}));
        QCOMPARE(f->cellCount(), int(shown.size()));
        for (int k : {1, f->cellCount()}) {
            QVERIFY(!f->cell(k).picture.isNull());
            QCOMPARE(f->cell(k).picture.size(), f->cell(k).thumb->size());
        }
        if (listed) {
            QCOMPARE(f->cell(2).hit->toolTip(), name);
            QVERIFY(f->cell(2).picture.isNull());
            QVERIFY(f->cell(2).thumb->pixmap().isNull());

            pictavo::ViewerWindow *v = PictavoFixture::openViewer(f, 1);
            QVERIFY(v);
            if (v->renderPending())
                v->Timer1_Timer();
            QVERIFY(v->picture().isNull());
        }
        QCOMPARE(ScriptedDialogs::instance().shown().size(), 0);
    }

    // A 32-bit bitmap with alpha, whole or cut short, gets the thumbnail that
    // every other reader shows: its rows with their alpha over the grid's
    // colour, black rows after the file's end.
    void cutAlphaBitmapsOnTheGridColour_data()
    {
        QTest::addColumn<int>("scene");
        QTest::addColumn<qint64>("keep");
        QTest::addColumn<bool>("alphaMask");
        QTest::addColumn<bool>("rgbaOrder");
        for (const bool mask : {false, true}) {
            const char *header = mask ? "header with alpha mask" : "plain header";
            for (const auto &[name, keep] : testing::alphaBitmapCuts(32, 24, mask)) {
                QTest::addRow("disc, %s, %s", header, qPrintable(name))
                    << int(testing::AlphaScene::Disc) << keep << mask << false;
                QTest::addRow("translucent, %s, %s", header, qPrintable(name))
                    << int(testing::AlphaScene::Translucent) << keep << mask << false;
            }
        }
        // Masks in another order: the alpha mask gives the alpha, whole or
        // cut short alike.
        for (const auto &[name, keep] : testing::alphaBitmapCuts(32, 24, true)) {
            QTest::addRow("disc, fields red-green-blue-alpha, %s", qPrintable(name))
                << int(testing::AlphaScene::Disc) << keep << true << true;
            QTest::addRow("translucent, fields red-green-blue-alpha, %s", qPrintable(name))
                << int(testing::AlphaScene::Translucent) << keep << true << true;
        }
    }
    void cutAlphaBitmapsOnTheGridColour()
    {
        QFETCH(int, scene);
        QFETCH(qint64, keep);
        QFETCH(bool, alphaMask);
        QFETCH(bool, rgbaOrder);
        const testing::AlphaBitmapCase c =
            testing::alphaBitmap(testing::AlphaScene(scene), 32, 24, false, keep, alphaMask, rgbaOrder);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("alpha.bmp"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(c.bytes) == c.bytes.size());
        out.close();
        const QColor back(255, 0, 0);
        const QImage expected = testing::overColour(c.expected, back);
        const auto one = pictavo::loadThumbPicture(path, pictavo::loaderFor(path), back);
        QVERIFY(one);
        QCOMPARE(one->image, expected);
        pictavo::ThumbBuild build({plat::pic::NativePath(path)}, back, {}, 1);
        QVERIFY(build.waitReady(0, 120000));
        QCOMPARE(build.take(0)->image, expected);
    }

    // The build's workers hold no more pixels in decoding at once than their
    // budget, and still give every thumbnail, also of a picture larger than
    // the whole budget (decoded alone).
    void decodingHeldToItsPixelBudget()
    {
        QTemporaryDir dir;
        QList<plat::pic::NativePath> files;
        QList<QSize> sizes;
        for (int i = 0; i < 12; ++i) {
            const QSize size = i == 5 ? QSize(150, 120) : QSize(60, 50);
            QImage img(size, QImage::Format_RGB32);
            img.fill(QColor(10 * i, 100, 200));
            const QString path = dir.filePath(QStringLiteral("p%1.bmp").arg(i, 2, 10, QLatin1Char('0')));
            QVERIFY(img.save(path, "BMP"));
            files << plat::pic::NativePath(path);
            sizes << size;
        }
        QCOMPARE(pictavo::decodingPixels(files[5], {}), qint64(150 * 120));
        const qint64 budget = 10000; // three small pictures at once, the large one alone
        pictavo::ThumbBuild build(
            files, Qt::gray, [](const QSize &) { return QSize(30, 25); }, 6, budget);
        for (int i = 0; i < files.size(); ++i) {
            QVERIFY(build.waitReady(i, 120000));
            const std::optional<pictavo::ThumbPicture> t = build.take(i);
            QVERIFY(t && !t->image.isNull());
            QCOMPARE(t->image.size(), QSize(30, 25));
            QCOMPARE(t->ownTwips, sizes[i] * 15);
            QCOMPARE(t->image.pixelColor(15, 12), QColor(10 * i, 100, 200));
        }
        // Only the large picture, charged the whole budget, reaches it.
        QCOMPARE(build.peakPixelsInDecoding(), budget);
    }

    // A bitmap of 24-bit rows is reduced while its rows are read: its
    // thumbnail is the whole picture reduced (within the rounding of the
    // smooth reduction), rows top-down or bottom-up, odd sizes, black rows
    // after a cut file's end; its decoding is charged a band of rows and the
    // thumbnail. Other bitmaps, and those the fit does not reduce on both
    // sides, are read whole and charged whole.
    void bitmapsReducedWhileRead_data()
    {
        QTest::addColumn<QSize>("own");
        QTest::addColumn<bool>("topDown");
        QTest::addColumn<int>("bpp");
        QTest::addColumn<qint64>("cutBytes"); // taken off the file's end
        QTest::addColumn<QSize>("fit");
        QTest::addColumn<bool>("chargedLess");
        const QSize photo(3000, 2000), odd(997, 613);
        QTest::newRow("large, bottom-up") << photo << false << 24 << qint64(0) << QSize(297, 198) << true;
        QTest::newRow("large, top-down") << photo << true << 24 << qint64(0) << QSize(297, 198) << true;
        QTest::newRow("large, cut in a row, bottom-up")
            << photo << false << 24 << qint64(9000 * 1234 + 17) << QSize(160, 107) << true;
        QTest::newRow("large, cut in a row, top-down")
            << photo << true << 24 << qint64(9000 * 1234 + 17) << QSize(160, 107) << true;
        QTest::newRow("large, cut after the header")
            << photo << false << 24 << qint64(9000 * 2000) << QSize(160, 107) << true;
        QTest::newRow("odd, bottom-up") << odd << false << 24 << qint64(0) << QSize(101, 67) << false;
        QTest::newRow("odd, top-down") << odd << true << 24 << qint64(0) << QSize(101, 67) << false;
        QTest::newRow("odd, cut") << odd << false << 24 << qint64(2992 * 100 + 5) << QSize(101, 67) << false;
        // (where the sizes are nearly the same, the smooth reduction's fixed
        // point is off by a few levels from the exact average kept here)
        QTest::newRow("odd to nearly its own size") << odd << false << 24 << qint64(0) << QSize(996, 612) << false;
        QTest::newRow("odd to one pixel") << odd << true << 24 << qint64(0) << QSize(1, 1) << false;
        QTest::newRow("tall and narrow") << QSize(33, 2001) << false << 24 << qint64(0) << QSize(7, 400) << false;
        QTest::newRow("one side kept") << QSize(300, 2000) << false << 24 << qint64(0) << QSize(300, 100) << false;
        QTest::newRow("one side enlarged") << QSize(300, 2000) << false << 24 << qint64(0) << QSize(400, 100) << false;
        QTest::newRow("32 bits, read whole") << photo << false << 32 << qint64(0) << QSize(297, 198) << false;
    }
    void bitmapsReducedWhileRead()
    {
        QFETCH(QSize, own);
        QFETCH(bool, topDown);
        QFETCH(int, bpp);
        QFETCH(qint64, cutBytes);
        QFETCH(QSize, fit);
        QFETCH(bool, chargedLess);
        testing::BmpLayout layout;
        layout.width = own.width();
        layout.height = topDown ? -own.height() : own.height();
        layout.bpp = bpp;
        QByteArray file = testing::bmpFile(layout, busyPixel);
        file.chop(cutBytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.bmp"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();
        const pictavo::ThumbFit fitTo = [&](const QSize &) { return fit; };
        // The whole picture, as the loader reads it at its own size, reduced.
        const auto whole = pictavo::loadThumbPicture(path, pictavo::loaderFor(path), Qt::gray);
        QVERIFY(whole && !whole->image.isNull());
        QCOMPARE(whole->image.size(), own);
        const QImage expected = plat::pic::scaledSmoothly(whole->image, fit).convertToFormat(QImage::Format_RGB32);
        const auto t = pictavo::loadThumbPicture(path, pictavo::loaderFor(path), Qt::gray, fitTo);
        QVERIFY(t);
        QCOMPARE(t->image.size(), fit);
        QCOMPARE(t->image.format(), QImage::Format_RGB32);
        QCOMPARE(t->ownTwips, own * 15);
        for (int y = 0; y < fit.height(); ++y)
            for (int x = 0; x < fit.width(); ++x) {
                const QRgb a = t->image.pixel(x, y), b = expected.pixel(x, y);
                const int near = fit.width() + 1 < own.width() ? 2 : 6;
                // A message only for a pixel that differs: one made for every pixel is slow.
                if (!(qAbs(qRed(a) - qRed(b)) <= near && qAbs(qGreen(a) - qGreen(b)) <= near &&
                      qAbs(qBlue(a) - qBlue(b)) <= near))
                    QFAIL(qPrintable(QStringLiteral("%1,%2: %3 against %4").arg(x).arg(y).arg(a, 8, 16).arg(b, 8, 16)));
            }
        const qint64 charged = pictavo::decodingPixels(plat::pic::NativePath(path), fitTo);
        const qint64 ownPixels = qint64(own.width()) * own.height();
        if (chargedLess) {
            // Four mebibytes of rows and the thumbnail with its sums.
            QVERIFY2(charged >= qint64(fit.width()) * fit.height() && charged <= (4 << 20) / 4 + 3000 + 7 * 297 * 198,
                     qPrintable(QString::number(charged)));
            QVERIFY(charged < ownPixels / 3);
        } else if (bpp == 32 || fit.width() >= own.width() || fit.height() >= own.height()) {
            QCOMPARE(charged, ownPixels);
        }
    }

    // A PNG of 8-bit colours is reduced while its rows are read as well: the
    // same thumbnail as the whole picture drawn over the grid's colour and
    // reduced, charged its rows and the thumbnail. Other PNGs (grey, 16-bit)
    // are read whole and charged what their decoding holds (a PNG of 16 bits
    // a channel twice its pixels). The plan reads the header alone, and the
    // file is read once: a damaged one is found as it is read. One whose
    // rows turn out damaged part way is handed to the whole picture's reader
    // only once the whole picture's charge is held; one damaged or cut after
    // its rows is refused there, as the whole picture's reader refuses it
    // (without its end chunk, or cut in that chunk's header); one cut in its
    // end chunk's check is taken, as the whole picture's reader takes it.
    void pngsReducedWhileRead_data()
    {
        QTest::addColumn<QSize>("own");
        QTest::addColumn<int>("format");
        QTest::addColumn<qint64>("cutBytes"); // taken off the file's end
        QTest::addColumn<QSize>("fit");
        QTest::addColumn<bool>("chargedLess");
        QTest::addColumn<bool>("profile");  // a colour profile and gamma of its own
        QTest::addColumn<bool>("badChunk"); // a byte of the rows' data changed: its check fails
        QTest::addColumn<int>("reading");   // 0 reduced, 1 handed to the whole picture's reader, 2 refused
        const QSize photo(3000, 2000), odd(997, 613);
        const QSize small(297, 198), oddSmall(101, 67);
        const int rgb = int(QImage::Format_RGB32), rgba = int(QImage::Format_ARGB32);
        QTest::newRow("large colours") << photo << rgb << qint64(0) << small << true << false << false << 0;
        QTest::newRow("large, alpha") << photo << rgba << qint64(0) << small << true << false << false << 0;
        QTest::newRow("odd colours") << odd << rgb << qint64(0) << oddSmall << false << false << false << 0;
        QTest::newRow("odd, alpha") << odd << rgba << qint64(0) << oddSmall << false << false << false << 0;
        QTest::newRow("odd to nearly its own size")
            << odd << rgba << qint64(0) << QSize(996, 612) << false << false << false << 0;
        QTest::newRow("one side kept") << QSize(300, 2000) << rgb << qint64(0) << QSize(300, 100) << false << false
                                       << false << 1;
        QTest::newRow("grey, read whole")
            << photo << int(QImage::Format_Grayscale8) << qint64(0) << small << false << false << false << 1;
        QTest::newRow("16 bits, read whole")
            << odd << int(QImage::Format_RGBA64) << qint64(0) << oddSmall << false << false << false << 1;
        QTest::newRow("colour profile, alpha") << odd << rgba << qint64(0) << oddSmall << false << true << false << 0;
        QTest::newRow("cut short") << odd << rgb << qint64(5000) << oddSmall << false << false << false << 1;
        QTest::newRow("cut in the last chunk") << odd << rgb << qint64(6) << oddSmall << false << false << false << 2;
        QTest::newRow("large, cut by a byte") << photo << rgb << qint64(1) << small << false << false << false << 0;
        QTest::newRow("large, alpha, cut by a byte")
            << photo << rgba << qint64(1) << small << false << false << false << 0;
        QTest::newRow("large, without its end chunk")
            << photo << rgb << qint64(12) << small << false << false << false << 2;
        QTest::newRow("large, cut in its rows")
            << photo << rgba << qint64(300000) << small << false << false << false << 1;
        QTest::newRow("large, a bad chunk") << photo << rgb << qint64(0) << small << false << false << true << 1;
        QTest::newRow("large, alpha, a bad chunk")
            << photo << rgba << qint64(0) << small << false << false << true << 1;
    }
    void pngsReducedWhileRead()
    {
        QFETCH(QSize, own);
        QFETCH(int, format);
        QFETCH(qint64, cutBytes);
        QFETCH(QSize, fit);
        QFETCH(bool, chargedLess);
        QFETCH(bool, profile);
        QFETCH(bool, badChunk);
        QFETCH(int, reading);
        QImage img(own, QImage::Format_ARGB32);
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x) {
                const std::uint32_t v = busyPixel(x, y);
                const int a = (x / 7 + y / 11) % 3 == 0 ? 255 : (x * 5 + y) & 0xff; // opaque, translucent, clear
                img.setPixel(x, y, (std::uint32_t(a) << 24) | (v & 0xFFFFFF));
            }
        img = img.convertToFormat(QImage::Format(format));
        if (profile)
            img.setColorSpace(QColorSpace(QColorSpace::Primaries::ProPhotoRgb, 1.8f));
        QByteArray file;
        QBuffer buf(&file);
        QVERIFY(buf.open(QIODevice::WriteOnly) && img.save(&buf, "PNG"));
        buf.close();
        QVERIFY(!profile || file.contains("iCCP") || file.contains("gAMA"));
        file.chop(cutBytes);
        if (badChunk) {
            const qsizetype rows = file.indexOf("IDAT");
            QVERIFY(rows > 0 && rows + 8 + 100 < file.size());
            file[rows + 8 + 100] = char(file[rows + 8 + 100] ^ 0x55);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.png"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();
        const QColor back(200, 40, 90);
        const pictavo::ThumbFit fitTo = [&](const QSize &) { return fit; };
        const auto whole = pictavo::loadThumbPicture(path, pictavo::loaderFor(path), back);
        const auto t = pictavo::loadThumbPicture(path, pictavo::loaderFor(path), back, fitTo);
        QCOMPARE(bool(t), bool(whole));

        // The charge: the reader that runs, whatever the damage.
        const qint64 ownPixels = qint64(own.width()) * own.height();
        const qint64 wholeCharge = format == QImage::Format_RGBA64 ? 2 * ownPixels : ownPixels;
        const qint64 charged = pictavo::decodingPixels(plat::pic::NativePath(path), fitTo);
        bool reducible = false, damagedAtTheEnd = false;
        {
            plat::pic::PictureFile f{plat::pic::NativePath(path)};
            reducible = !plat::pic::reducedPng(f, fitTo, back, nullptr, &damagedAtTheEnd).isNull();
        }
        QCOMPARE(reducible, reading == 0);
        QCOMPARE(damagedAtTheEnd, reading == 2);
        if (reading == 2)
            QVERIFY(!whole); // refused by the whole picture's reader as well
        pictavo::ThumbBuild build({plat::pic::NativePath(path)}, back, fitTo, 1);
        QVERIFY(build.waitReady(0, 120000));
        const std::optional<pictavo::ThumbPicture> built = build.take(0);
        QCOMPARE(bool(built), bool(t));
        if (built)
            QCOMPARE(built->image, t->image);
        QCOMPARE(build.peakPixelsInDecoding(), reading == 1 ? wholeCharge : charged);
        if (!whole)
            return; // damaged: no picture either way
        QCOMPARE(whole->image.size(), own);
        const QImage expected = plat::pic::scaledSmoothly(whole->image, fit).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(t->image.size(), fit);
        QCOMPARE(t->image.format(), QImage::Format_RGB32);
        QCOMPARE(t->ownTwips, own * 15);
        const int near = fit.width() + 1 < own.width() ? 2 : 6;
        for (int y = 0; y < fit.height(); ++y)
            for (int x = 0; x < fit.width(); ++x) {
                const QRgb a = t->image.pixel(x, y), b = expected.pixel(x, y);
                // A message only for a pixel that differs: one made for every pixel is slow.
                if (!(qAbs(qRed(a) - qRed(b)) <= near && qAbs(qGreen(a) - qGreen(b)) <= near &&
                      qAbs(qBlue(a) - qBlue(b)) <= near))
                    QFAIL(qPrintable(QStringLiteral("%1,%2: %3 against %4").arg(x).arg(y).arg(a, 8, 16).arg(b, 8, 16)));
            }
        if (chargedLess) {
            // Rows of the picture and the thumbnail with its sums.
            QVERIFY2(charged >= qint64(fit.width()) * fit.height() && charged <= 4 * 3000 + 8 * 297 * 198,
                     qPrintable(QString::number(charged)));
        } else if (format == QImage::Format_Grayscale8 || format == QImage::Format_RGBA64 ||
                   fit.width() >= own.width()) {
            QCOMPARE(charged, wholeCharge);
        }
    }

    // A PNG with bytes after its end chunk (appended by another tool,
    // padding) is still reduced while its rows are read: the same cell as
    // the file without them, charged its rows and the thumbnail, within a
    // budget that the whole picture would fill. Its chunks are walked as its
    // rows are read: one cut in its rows is handed to the whole picture's
    // reader, also when an end chunk or other bytes follow the cut; one
    // whose end chunk's check is not that chunk's is refused after its rows,
    // as the whole picture's reader refuses it.
    void pngsWithBytesAfterTheirEndChunk_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("after"); // added after the end chunk
        QTest::addColumn<qint64>("cutBytes");  // taken off before that
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<bool>("handedOver"); // to the whole picture's reader
        const int rgb = int(QImage::Format_RGB32), rgba = int(QImage::Format_ARGB32);
        QByteArray kilobyte(1024, '\0');
        for (int i = 0; i < kilobyte.size(); ++i)
            kilobyte[i] = char((i * 131 + 7) & 0xff);
        const QByteArray endChunk("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
        QTest::newRow("a byte after its end chunk") << rgb << QByteArray(1, '\x5a') << qint64(0) << true << false;
        QTest::newRow("1 KB after its end chunk") << rgb << kilobyte << qint64(0) << true << false;
        QTest::newRow("alpha, 1 KB after its end chunk") << rgba << kilobyte << qint64(0) << true << false;
        QTest::newRow("a second end chunk after it") << rgb << endChunk << qint64(0) << true << false;
        QTest::newRow("cut in its rows, an end chunk after the cut")
            << rgb << endChunk << qint64(5000) << false << true;
        QTest::newRow("cut in its rows, a byte after the cut")
            << rgb << QByteArray(1, '\x5a') << qint64(5000) << false << true;
        QTest::newRow("cut in its end chunk, 1 KB after the cut") << rgb << kilobyte << qint64(4) << false << false;
    }
    void pngsWithBytesAfterTheirEndChunk()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, after);
        QFETCH(qint64, cutBytes);
        QFETCH(bool, reduced);
        QFETCH(bool, handedOver);
        const QSize own(997, 613), fit(101, 67);
        const QByteArray plain = pngOf(own.width(), own.height(), QImage::Format(format));
        QByteArray file = plain;
        file.chop(cutBytes);
        file += after;
        QTemporaryDir dir;
        const QString plainPath = testing::writeFile(dir, QStringLiteral("plain.png"), plain);
        const QString path = testing::writeFile(dir, QStringLiteral("after.png"), file);
        const QColor back(200, 40, 90);
        const pictavo::ThumbFit fitTo = [&](const QSize &) { return fit; };
        const qint64 ownPixels = qint64(own.width()) * own.height();
        const qint64 charged = pictavo::decodingPixels(plat::pic::NativePath(path), fitTo);
        {
            plat::pic::PictureFile f{plat::pic::NativePath(path)};
            QCOMPARE(!plat::pic::reducedPng(f, fitTo, back).isNull(), reduced);
        }
        // A budget the whole picture would fill.
        const qint64 budget = ownPixels / 2;
        pictavo::ThumbBuild build({plat::pic::NativePath(path)}, back, fitTo, 1, budget);
        QVERIFY(build.waitReady(0, 120000));
        const std::optional<pictavo::ThumbPicture> t = build.take(0);
        QVERIFY2(charged < ownPixels / 3, qPrintable(QString::number(charged)));
        if (!reduced) {
            QVERIFY(!t);
            QCOMPARE(build.peakPixelsInDecoding(), handedOver ? budget : charged);
            return;
        }
        QCOMPARE(build.peakPixelsInDecoding(), charged);
        const auto same = pictavo::loadThumbPicture(plainPath, pictavo::loaderFor(plainPath), back, fitTo);
        QVERIFY(t && same);
        QCOMPARE(t->image.size(), fit);
        QCOMPARE(t->ownTwips, own * 15);
        QCOMPARE(t->image, same->image);
    }

    // An icon or cursor is charged the image its loader decodes, at the
    // size that image's own header gives (a PNG's, a bitmap's), not the
    // directory's one-byte sizes (0: 256): the multi-format loader (.ico)
    // chooses by the images' own sizes and falls back on the platform's
    // reader, which chooses by the directory and decodes a PNG at its own
    // size and a bitmap at the directory's sizes where they are not 0. A PNG
    // of 16 bits a channel is decoded at twice the bytes of 32-bit pixels.
    // Qt's icon reader makes a second picture of a bitmap image, and the
    // multi-format loader reads the file whole: those bytes are charged too,
    // four to a pixel (held); a PNG image is read as it is decoded, to its
    // end chunk. shown: the picture the loader gives at its own size.
    void iconsChargedTheImageDecoded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("pixels");
        QTest::addColumn<qint64>("held"); // bytes: the file, and the image copied out of it
        QTest::addColumn<QSize>("shown");
        const QByteArray photo = pngOf(3000, 2000), png = pngOf(900, 600), small = pngOf(48, 40);
        const QByteArray bitmap = iconBitmapOf(200, 100), tiny = iconBitmapOf(16, 16);
        const QByteArray large = iconBitmapOf(3000, 2000);
        // The multi-format loader's names (.ico, .bmp) hold the file as well.
        const auto row = [](const char *what, const QString &name, const QByteArray &file, qint64 pixels, qint64 copied,
                            QSize shown) {
            const bool whole = name.endsWith(QLatin1String(".ico")) || name.endsWith(QLatin1String(".bmp"));
            QTest::newRow(what) << name << file << pixels << (whole ? file.size() : 0) + copied << shown;
        };
        row("icon, a PNG photo", "photo.ico", iconFileOf(1, {{photo, 0, 0}}), 3000 * 2000, 0, QSize(3000, 2000));
        row("icon, a 32-bit bitmap of 3000 x 2000", "large.ico", iconFileOf(1, {{large, 0, 0}}), 3000 * 2000,
            large.size(), QSize(3000, 2000));
        row("icon, a PNG its directory calls 16 x 16", "small.ico", iconFileOf(1, {{png, 16, 16}}), 900 * 600, 0,
            QSize(900, 600));
        row("icon, a small PNG its directory calls 256 x 256", "tiny.ico", iconFileOf(1, {{small, 0, 0}}), 48 * 40, 0,
            QSize(48, 40));
        row("icon, a bitmap of 16 x 16 and a PNG", "two.ico", iconFileOf(1, {{tiny, 16, 16}, {png, 0, 0}}), 900 * 600,
            tiny.size(), QSize(32, 32));
        row("cursor, a PNG", "photo.cur", iconFileOf(2, {{png, 0, 0}}), 900 * 600, 0, QSize(900, 600));
        const QByteArray deep = pngOf(300, 200, QImage::Format_RGBA64);
        row("cursor, a PNG of 16 bits a channel", "deep.cur", iconFileOf(2, {{deep, 0, 0}}), 2 * 300 * 200, 0,
            QSize(300, 200));
        row("icon, a PNG of 16 bits a channel", "deep.ico", iconFileOf(1, {{deep, 0, 0}}), 2 * 300 * 200, 0,
            QSize(300, 200));
        row("cursor, a bitmap its directory calls 256 x 256", "bitmap.cur", iconFileOf(2, {{bitmap, 0, 0}}), 200 * 100,
            bitmap.size(), QSize(200, 100));
        row("cursor, a bitmap its directory calls 32 x 32", "sized.cur", iconFileOf(2, {{bitmap, 32, 32}}), 32 * 32,
            bitmap.size(), QSize(32, 32));
        row("cursor, a bitmap of 16 x 16 and a PNG", "two.cur", iconFileOf(2, {{tiny, 16, 16}, {png, 0, 0}}), 16 * 16,
            tiny.size(), QSize(16, 16));
        row("icon named as a PNG", "icon.png", iconFileOf(1, {{png, 0, 0}}), 900 * 600, 0, QSize(900, 600));
        row("icon named as a bitmap", "icon.bmp", iconFileOf(1, {{png, 0, 0}}), 900 * 600, 0, QSize(900, 600));
        // A small image followed by a large part of its entry: the PNG is
        // read to its end chunk, the rest of the entry neither read nor
        // charged.
        const QByteArray padded = pngOf(16, 16) + QByteArray(4 * 1024 * 1024, '\x5a');
        row("cursor, a PNG of 16 x 16 and 4 MB in its entry", "padded.cur", iconFileOf(2, {{padded, 16, 16}}), 16 * 16,
            0, QSize(16, 16));
        row("icon, a PNG of 16 x 16 and 4 MB in its entry", "padded.ico", iconFileOf(1, {{padded, 16, 16}}), 16 * 16, 0,
            QSize(16, 16));
        // Damaged: nothing is decoded; the multi-format loader reads the file.
        QByteArray beyond = iconFileOf(1, {{png, 0, 0}});
        beyond.chop(100);
        row("icon, its image beyond the file's end", "beyond.ico", beyond, 0, 0, QSize());
        row("cursor, its image beyond the file's end", "beyond.cur", beyond, 0, 0, QSize());
        row("icon, a PNG cut in its header", "cut.ico", iconFileOf(1, {{png.left(20), 0, 0}}), 0, 0, QSize());
        row("cursor, a PNG cut in its header", "cut.cur", iconFileOf(2, {{png.left(20), 0, 0}}), 0, 0, QSize());
    }
    void iconsChargedTheImageDecoded()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(qint64, pixels);
        QFETCH(qint64, held);
        QFETCH(QSize, shown);
        QTemporaryDir dir;
        const QString path = testing::writeFile(dir, name, file);
        const pictavo::ThumbFit fitTo = [](const QSize &) { return QSize(29, 23); };
        const qint64 charge = pixels + (held + 3) / 4;
        QCOMPARE(pictavo::decodingPixels(plat::pic::NativePath(path), fitTo), charge);
        // What the loader decodes: the picture at its own size.
        const auto whole = pictavo::loadThumbPicture(path, pictavo::loaderFor(path), Qt::gray);
        QCOMPARE(whole && !whole->image.isNull() ? whole->image.size() : QSize(), shown);
        // The build's workers charge it so.
        pictavo::ThumbBuild build({plat::pic::NativePath(path)}, Qt::gray, fitTo, 1);
        QVERIFY(build.waitReady(0, 120000));
        const std::optional<pictavo::ThumbPicture> t = build.take(0);
        QCOMPARE(build.peakPixelsInDecoding(), charge);
        QCOMPARE(t && !t->image.isNull(), shown.isValid());
    }

    // A PNG whose chunks do not fit in its file (a chunk declares 2 GB and
    // the file holds 100 bytes of it) gets an empty cell, whatever loader its
    // name chooses, also as the image of an icon or cursor, and the viewer
    // gets no picture of it; File Information tells its header's size. No
    // path allocates what the chunk declares: the sizing for the plan, the
    // thumbnail's build, the viewer's decoding and File Information keep the
    // process's resident peak low.
    void pngsWhoseChunksRunPastTheirEnd_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        for (const auto &[what, png] : testing::overrunPngs()) {
            for (const char *name : {"p.png", "p.tif", "p.bmp", "p.jpg"})
                QTest::addRow("%s, %s", name, what) << QString::fromLatin1(name) << png;
            QTest::addRow("p.ico, %s", what) << "p.ico" << testing::iconFile(1, 100, 100, png);
            QTest::addRow("p.cur, %s", what) << "p.cur" << testing::iconFile(2, 100, 100, png, QPoint(1, 2));
        }
    }
    void pngsWhoseChunksRunPastTheirEnd()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = testing::writeFile(dir, name, file);
        const pictavo::ThumbFit fitTo = [](const QSize &) { return QSize(29, 23); };
        const testing::ResidentPeak peak;
        if (!peak.isValid())
            QSKIP("the kernel lets this process not reset its resident peak");
        pictavo::ThumbBuild build({plat::pic::NativePath(path)}, Qt::gray, fitTo, 1);
        QVERIFY(build.waitReady(0, 120000));
        const std::optional<pictavo::ThumbPicture> t = build.take(0);
        QVERIFY(!t || t->image.isNull());
        const auto viewed = pictavo::loadThumbPicture(path, pictavo::loaderFor(path), Qt::gray);
        QVERIFY(!viewed || viewed->image.isNull());
        const QString info = pictavo::fileInfoText(plat::pic::NativePath(path));
        QVERIFY2(info.contains(QStringLiteral("Width:  100   picsels\r\nHeight:  100   picsels\r\n")),
                 qPrintable(info));
        QVERIFY2(peak.grownKb() < 64 * 1024, qPrintable(QStringLiteral("%1 KB").arg(peak.grownKb())));
    }

    // A PNG's size for the plan comes from its header: a large text chunk
    // before its image data (nothing a picture shows) is never kept, by the
    // plan nor by the reader that reduces it, and its cell is the one the
    // PNG without it gets.
    void largeTextChunksLeftOutOfThePlan()
    {
        const QSize own(997, 613), fit(101, 67);
        const QByteArray plain = pngOf(own.width(), own.height());
        const QByteArray text =
            testing::pngChunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(16 * 1024 * 1024, 'x'));
        QTemporaryDir dir;
        const QString plainPath = testing::writeFile(dir, QStringLiteral("plain.png"), plain);
        const QString path = testing::writeFile(dir, QStringLiteral("text.png"), plain.left(33) + text + plain.mid(33));
        const pictavo::ThumbFit fitTo = [&](const QSize &) { return fit; };
        const QColor back(200, 40, 90);
        const auto same = pictavo::loadThumbPicture(plainPath, pictavo::loaderFor(plainPath), back, fitTo);
        QVERIFY(same && !same->image.isNull());
        const testing::ResidentPeak peak;
        if (!peak.isValid())
            QSKIP("the kernel lets this process not reset its resident peak");
        const qint64 charged = pictavo::decodingPixels(plat::pic::NativePath(path), fitTo);
        QCOMPARE(charged, pictavo::decodingPixels(plat::pic::NativePath(plainPath), fitTo));
        QVERIFY2(charged < qint64(own.width()) * own.height() / 3, qPrintable(QString::number(charged)));
        pictavo::ThumbBuild build({plat::pic::NativePath(path)}, back, fitTo, 1);
        QVERIFY(build.waitReady(0, 120000));
        const std::optional<pictavo::ThumbPicture> t = build.take(0);
        QVERIFY(t);
        QCOMPARE(t->image, same->image);
        QCOMPARE(t->ownTwips, own * 15);
        QVERIFY2(peak.grownKb() < 16 * 1024, qPrintable(QStringLiteral("%1 KB").arg(peak.grownKb())));
    }

    // Twelve cursors or icons whose PNG of 16 x 16 holds a large chunk that
    // no picture shows (a text, an eXIf chunk, compressed text that inflates
    // to megabytes), as one folder's build decodes them: every thumbnail is
    // the one the clean twin gets, and the build holds no more than the
    // budget charges the files (the multi-format loader of .ico holds each
    // file it reads, and is charged for it) and a little: no reader is handed
    // the chunk. The loaders go by the bytes: also under a PNG's name.
    void craftedCursorsAndIconsWithinTheBudget_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("type"); // 1 an icon, 2 a cursor
        QTest::addColumn<QByteArray>("chunks");
        const qsizetype mb = 8 * 1024 * 1024;
        const QByteArray text = testing::pngChunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(mb, 'x'));
        const QByteArray exif = testing::pngChunk("eXIf", QByteArray("MM\0*", 4) + QByteArray(mb, '\0'));
        QByteArray compressed;
        const QByteArray inflated = qCompress(QByteArray(7500 * 1024, 'x'), 9).mid(4);
        for (int i = 0; i < 2; ++i)
            compressed +=
                testing::pngChunk("zTXt", QByteArray("Comment") + char('0' + i) + QByteArray("\0\0", 2) + inflated);
        QTest::newRow("cursors, a text chunk") << "cur" << 2 << text;
        QTest::newRow("cursors, an eXIf chunk") << "cur" << 2 << exif;
        QTest::newRow("cursors, compressed text") << "cur" << 2 << compressed;
        QTest::newRow("icons, a text chunk") << "ico" << 1 << text;
        QTest::newRow("icons, an eXIf chunk") << "ico" << 1 << exif;
        QTest::newRow("icons named .png, an eXIf chunk") << "png" << 1 << exif;
    }
    void craftedCursorsAndIconsWithinTheBudget()
    {
        QFETCH(QString, suffix);
        QFETCH(int, type);
        QFETCH(QByteArray, chunks);
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(QColor(200, 40, 90, 180));
        QByteArray png;
        QBuffer buf(&png);
        QVERIFY(buf.open(QIODevice::WriteOnly) && img.save(&buf, "PNG"));
        buf.close();
        QTemporaryDir dir;
        const QString cleanPath =
            testing::writeFile(dir, QStringLiteral("clean.") + suffix, iconFileOf(type, {{png, 16, 16}}));
        const QByteArray crafted = iconFileOf(type, {{png.left(33) + chunks + png.mid(33), 16, 16}});
        QList<plat::pic::NativePath> files;
        for (int i = 0; i < 12; ++i)
            files << plat::pic::NativePath(
                testing::writeFile(dir, QStringLiteral("c%1.%2").arg(i, 2, 10, QLatin1Char('0')).arg(suffix), crafted));
        const QColor back(10, 20, 30);
        const pictavo::ThumbFit fitTo = [](const QSize &) { return QSize(12, 12); };
        const auto same = pictavo::loadThumbPicture(cleanPath, pictavo::loaderFor(cleanPath), back, fitTo);
        QVERIFY(same && !same->image.isNull());
        qint64 charged = 0;
        for (const plat::pic::NativePath &f : files)
            charged += pictavo::decodingPixels(f, fitTo);
        const testing::ResidentPeak peak;
        if (!peak.isValid())
            QSKIP("the kernel lets this process not reset its resident peak");
        pictavo::ThumbBuild build(files, back, fitTo);
        for (int i = 0; i < files.size(); ++i) {
            QVERIFY(build.waitReady(i, 120000));
            const std::optional<pictavo::ThumbPicture> t = build.take(i);
            QVERIFY(t);
            QCOMPARE(t->image, same->image);
        }
        const long boundKb = long(charged * 4 / 1024) + 24 * 1024;
        QVERIFY2(peak.grownKb() < boundKb,
                 qPrintable(QStringLiteral("%1 KB, charged %2 pixels in all").arg(peak.grownKb()).arg(charged)));
    }

    // A PNG is opened once for the plan of its thumbnail (its header alone
    // is read) and once for its decoding, and read once, however many chunks
    // it has: the walk over its chunks and its decoding read the file
    // together, reduced while read, read whole, and as a cursor's image. Its
    // cell is the one the same PNG without those chunks gets.
    void manySmallChunksOpenedAndReadOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fitted");
        QTest::newRow("a PNG reduced while read") << "p.png" << true;
        QTest::newRow("a PNG read whole") << "p.png" << false;
        QTest::newRow("a cursor's PNG") << "c.cur" << true;
    }
    void manySmallChunksOpenedAndReadOnce()
    {
        QFETCH(QString, name);
        QFETCH(bool, fitted);
        const QByteArray plain = pngOf(997, 613);
        QByteArray chunks;
        const QByteArray one = testing::pngChunk("prVt", {});
        for (int i = 0; i < 200000; ++i)
            chunks += one;
        const bool cursor = name.endsWith(QLatin1String(".cur"));
        const auto file = [&](const QByteArray &png) { return cursor ? iconFileOf(2, {{png, 0, 0}}) : png; };
        const QByteArray crafted = file(plain.left(33) + chunks + plain.mid(33));
        QTemporaryDir cleanDir, dir;
        const QString cleanPath = testing::writeFile(cleanDir, name, file(plain));
        const QString path = testing::writeFile(dir, name, crafted);
        const pictavo::ThumbFit fitTo = [](const QSize &) { return QSize(101, 67); };
        const QColor back(200, 40, 90);
        const auto build = [&](const QString &p) {
            pictavo::ThumbBuild b({plat::pic::NativePath(p)}, back, fitted ? fitTo : pictavo::ThumbFit(), 1);
            return b.waitReady(0, 120000) ? b.take(0) : std::nullopt;
        };
        const auto same = build(cleanPath);
        QVERIFY(same && !same->image.isNull());
        testing::FolderOpenings openings(dir.path());
        if (!openings.isValid())
            QSKIP("no inotify watch on the test's folder");
        const qint64 before = testing::bytesReadSoFar();
        if (before < 0)
            QSKIP("the kernel tells no counts of bytes read");
        const auto t = build(path);
        const qint64 read = testing::bytesReadSoFar() - before;
        QVERIFY(t);
        QCOMPARE(t->image, same->image);
        QCOMPARE(openings.count(), 2);
        // The plan reads a block of 64 KB at the start, and the decoding
        // one more there beside the file.
        QVERIFY2(read <= crafted.size() + 256 * 1024,
                 qPrintable(QStringLiteral("%1 bytes of %2").arg(read).arg(crafted.size())));
    }

    // A large run-length bitmap (a small file) gets the thumbnail of its
    // colours: reduced a band at a time, it is the same as reduced whole.
    void largeRunLengthBitmapThumbnail()
    {
        const int side = 4096, stripes = 16;
        QByteArray bits;
        for (int y = 0; y < side; ++y) {
            for (int s = 0; s < stripes; ++s) { // 256 pixels of colour s: runs of 255 and 1
                bits.append(char(255)).append(char(s)).append(char(1)).append(char(s));
            }
            bits.append('\0').append('\0');
        }
        bits.append('\0').append('\1');
        QByteArray file("BM");
        const int tableAt = 54, bitsAt = tableAt + stripes * 4;
        testing::putU32(file, std::uint32_t(bitsAt + bits.size()));
        testing::putU32(file, 0);
        testing::putU32(file, std::uint32_t(bitsAt));
        for (const std::uint32_t v : {40u, std::uint32_t(side), std::uint32_t(side)})
            testing::putU32(file, v);
        testing::putU16(file, 1);
        testing::putU16(file, 8);
        for (const std::uint32_t v : {1u, std::uint32_t(bits.size()), 2835u, 2835u, std::uint32_t(stripes), 0u})
            testing::putU32(file, v);
        for (int s = 0; s < stripes; ++s)
            testing::putU32(file, std::uint32_t(qRgb(s * 16, 255 - s * 16, (s * 40) & 255)));
        file += bits;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("runs.bmp"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();
        const QImage own = plat::pic::loadPicture(file).image;
        QCOMPARE(own.format(), QImage::Format_Indexed8);
        const QSize size(300, 300);
        const QImage whole =
            own.convertToFormat(QImage::Format_RGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const auto t =
            pictavo::loadThumbPicture(path, pictavo::loaderFor(path), Qt::gray, [&](const QSize &) { return size; });
        QVERIFY(t);
        QCOMPARE(t->image.size(), size);
        QCOMPARE(t->ownTwips, QSize(side * 15, side * 15));
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = t->image.pixel(x, y), b = whole.pixel(x, y);
                // A message only for a pixel that differs: one made for every pixel is slow.
                if (!(qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 &&
                      qAbs(qBlue(a) - qBlue(b)) <= 2))
                    QFAIL(qPrintable(QStringLiteral("%1,%2: %3 against %4").arg(x).arg(y).arg(a, 8, 16).arg(b, 8, 16)));
            }
    }

    // A picture is reduced in colour, never as colour indexes: the same
    // picture as 8-bit and 4-bit runs, plain 8-bit and 4-bit indexes and
    // 24-bit colours gives cells within a few levels of the exact area
    // average, in its thumbnail and drawn into a box alike.
    void sameCellsWhateverTheCompression_data()
    {
        QTest::addColumn<int>("bpp");
        QTest::addColumn<bool>("rle");
        QTest::addColumn<QSize>("own");
        QTest::addColumn<QSize>("size");
        const QSize own(203, 151), large(1203, 901);
        const QSize cell(37, 29), box(301, 223);
        for (const auto &[name, ownSize, size] : {std::tuple{"small", own, cell}, std::tuple{"large", large, box}}) {
            QTest::addRow("runs of 8 bits, %s", name) << 8 << true << ownSize << size;
            QTest::addRow("runs of 4 bits, %s", name) << 4 << true << ownSize << size;
            QTest::addRow("8 bits, %s", name) << 8 << false << ownSize << size;
            QTest::addRow("4 bits, %s", name) << 4 << false << ownSize << size;
            QTest::addRow("24 bits, %s", name) << 24 << false << ownSize << size;
        }
    }
    void sameCellsWhateverTheCompression()
    {
        QFETCH(int, bpp);
        QFETCH(bool, rle);
        QFETCH(QSize, own);
        QFETCH(QSize, size);
        const QByteArray file = stripedBitmap(own.width(), own.height(), bpp, rle);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stripes.bmp"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        out.close();
        const QImage exact = stripedAreaAverage(own.width(), own.height(), size);
        // Drawn at its own size: every pixel as the table gives it.
        const auto whole = pictavo::loadThumbPicture(path, pictavo::loaderFor(path), Qt::gray);
        QVERIFY(whole && whole->image.size() == own);
        const QList<QRgb> table = testing::testPalette(16);
        QCOMPARE(whole->image.pixel(7, 5), table[testing::testIndex(7, 5, 16)] | 0xFF000000u);
        const auto thumb =
            pictavo::loadThumbPicture(path, pictavo::loaderFor(path), Qt::gray, [&](const QSize &) { return size; });
        QVERIFY(thumb && thumb->image.size() == size);
        QVERIFY2(largestDifference(thumb->image, exact) <= 3,
                 qPrintable(QString::number(largestDifference(thumb->image, exact))));
        // Drawn into a box (a shown picture), from the file and from its bytes.
        for (const QVariant &source : {QVariant(path), QVariant(file)}) {
            const QImage drawn = plat::pic::LoadPictureGdiPlus(source, false, size, Qt::gray);
            QCOMPARE(drawn.size(), size);
            QVERIFY2(largestDifference(drawn, exact) <= 3,
                     qPrintable(QString::number(largestDifference(drawn, exact))));
        }
        // The picture object read whole and drawn at that size.
        const QImage rendered = plat::pic::loadPicture(file).render(size, Qt::gray);
        QVERIFY2(largestDifference(rendered, exact) <= 3,
                 qPrintable(QString::number(largestDifference(rendered, exact))));
    }

    void destroyedWhileDecoding()
    {
        PictavoFixture fx;
        for (int i = 0; i < 30; ++i)
            fx.addPicture(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), QSize(800, 600), "JPEG");
        const int threadsBefore = threadCount();
        auto owner = fx.start();
        pictavo::ThumbnailGridWindow *f = owner->form1();
        f->Image2_Click();
        // The build runs, its workers decoding the folder.
        QVERIFY(f->Timer1->isActive());
        QVERIFY(threadCount() > threadsBefore);
        // Closing the program in the middle of the build stops the workers
        // and waits for them: no thread of the build outlives the window (an
        // idle worker left behind would live on for half a minute).
        delete f;
        owner.reset();
        QTRY_VERIFY_WITH_TIMEOUT(threadCount() <= threadsBefore, 20000);
    }
};

TAB_TEST_MAIN(TestPictavoThumbs)
#include "tst_pictavo_thumbs.moc"
