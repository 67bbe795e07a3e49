// The extended picture object after loading: pictures from pictures, the
// conversions into bitmap and icon, sub-images, records and saving.

#include "platform/errors.h"
#include "platform/picture/extpicture.h"
#include "tests/picture/bitmapfiles.h"
#include "tests/picture/metafilescenes.h"
#include "tests/picture/picturefiles.h"
#include "tests/support/scripteddialogs.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace testing;
using namespace plat::pic;

namespace {

// A 32-bit bitmap file with straight alpha: opaque left column, translucent rest, one transparent corner.
QByteArray alphaBmp()
{
    // The corner test comes first, so pixel (3, 2) is zero in its colour as well as its alpha. The
    // other pixels hold 200, 100, 50 unscaled beside alpha 255 or 128, and later tests work out
    // their expected values from these numbers.
    return bmpFile({.width = 4, .height = 3, .bpp = 32}, [](int x, int y) -> std::uint32_t {
        if (x == 3 && y == 2)
            return 0;
        return qRgba(200, 100, 50, x == 0 ? 255 : 128);
    });
}

} // namespace

// Qt Test runs the slots on one object, so ext and m_dir carry over from slot to slot. A new slot
// needs file names that the others do not use, and must not count on ext holding no records when
// it starts.
class ExtPictureUseTest : public QObject {
    Q_OBJECT

    ExtPicture ext;
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes) { return testing::writeFile(m_dir, name, bytes); }

private slots:
    void subImages()
    {
        const QByteArray threePages = tiff({QSize(4, 3), QSize(5, 4), QSize(6, 5)});
        // The trailing true asks for the source to be kept, which is what makes the other pages
        // reachable. The same bytes loaded with the default arguments further down report zero
        // sub-images.
        const StdPicture first = ext.LoadPicture(threePages, -1, 0, 0, 0, true);
        QVERIFY(first);
        QCOMPARE(ext.PictureType(first), 8);
        QCOMPARE(ext.SubImageCount(first), 3);
        QCOMPARE(ext.SubImageIndex(first), 1);
        QCOMPARE(ext.SubImage(first, 4), first); // out of range: unchanged
        QCOMPARE(ext.SubImage(first, 0), first);
        QCOMPARE(ext.SubImageIndex(first), 1);
        // Moving to another TIFF page builds a new picture. The checks on first's own index have
        // to come before this call, because it takes the record away from first.
        const StdPicture second = ext.SubImage(first, 2);
        QVERIFY(second && second != first);
        QCOMPARE(second->pixelSize(), QSize(5, 4));
        QCOMPARE(ext.SubImageIndex(second), 2);
        QCOMPARE(ext.SubImageCount(second), 3);
        QCOMPARE(ext.SubImageCount(first), 0); // the record moved to the page
        // Page two is recognised by its grey level as well as its size, so a page of the right
        // size with the wrong content would fail.
        QCOMPARE(qGray(second->render().pixel(1, 1)), 80);
        // Not kept: page one, no sub-images.
        const StdPicture plain = ext.LoadPicture(threePages);
        QCOMPARE(ext.SubImageCount(plain), 0);
        QCOMPARE(plain->pixelSize(), QSize(4, 3));

        // A GIF changes only its index.
        const StdPicture anim = ext.LoadPicture(gif(4, 4, {0, 1, 2}, -1), -1, 0, 0, 0, true);
        QCOMPARE(ext.SubImageCount(anim), 3);
        QCOMPARE(ext.SubImage(anim, 3), anim);
        QCOMPARE(ext.SubImageIndex(anim), 3);
    }

    void recordsLiveWithTheirPictures()
    {
        // The counter is static and covers pictures outside this slot, so the test compares
        // against a starting value instead of zero.
        const int before = ExtPicture::managedRecordCount();
        {
            StdPicture a = ext.LoadPicture(alphaBmp());
            StdPicture copy = a;
            QVERIFY(ext.IsManaged(a));
            QCOMPARE(ExtPicture::managedRecordCount(), before + 1);
            // Dropping one of two references must leave the record alone; the count may fall when
            // copy, the last one, is reset.
            a.reset();
            QCOMPARE(ExtPicture::managedRecordCount(), before + 1); // still referenced
            copy.reset();
            QCOMPARE(ExtPicture::managedRecordCount(), before);
            // Unlike a and copy, b is not reset by hand: leaving the scope has to release its
            // record too.
            StdPicture b = ext.LoadPicture(alphaBmp());
            QCOMPARE(ExtPicture::managedRecordCount(), before + 1);
        }
        QCOMPARE(ExtPicture::managedRecordCount(), before); // released with the last reference
    }

    void fromPictures()
    {
        const StdPicture alpha = ext.LoadPicture(alphaBmp());
        const StdPicture again = ext.LoadPicture(alpha);
        QVERIFY(again && again != alpha);
        QVERIFY(ext.IsManaged(again));
        // Pixel (2, 0) lies outside the opaque left column, so a value of 128 shows that
        // translucency survived the second load and was not flattened to 255.
        QCOMPARE(qAlpha(again->render().pixel(2, 0)), 128);

        const QByteArray three = iconDirectory(1,
                                               {iconDib(solid(16, 16, Qt::red, QImage::Format_ARGB32)),
                                                iconDib(solid(32, 32, Qt::green, QImage::Format_ARGB32))},
                                               {QSize(16, 16), QSize(32, 32)}, {32, 32});
        const StdPicture icon = ext.LoadPicture(three);
        // The source holds 16 and 32 pixel images and the request is for 48, so the result has to
        // follow the requested size and not that of a stored image.
        const StdPicture bigger = ext.LoadPicture(icon, 4, 0, 48, 48);
        QCOMPARE(bigger->type(), 3);
        QCOMPARE(bigger->pixelSize(), QSize(48, 48));

        // A GIF with a transparent colour from the plain loader gets real alpha.
        const StdPicture gifPic = ext.LoadPicture(gif(4, 4, {1}, 1));
        // This confirms that the input is flagged as transparent before it is loaded again;
        // otherwise the alpha check below could pass for another reason.
        QCOMPARE(gifPic->attributes() & 2, 2);
        const StdPicture deep = ext.LoadPicture(gifPic);
        QVERIFY(ext.IsManaged(deep));
        QCOMPARE(qAlpha(deep->render().pixel(1, 1)), 0);
    }

    void conversions()
    {
        // An icon into a 32-bit bitmap of the icon's size.
        const QImage half = [] {
            // The icon starts out opaque blue and its left 16 columns are then cleared to zero, so
            // the probe at (3, 3) falls in the transparent half.
            QImage i = solid(32, 32, QColor(0, 0, 255), QImage::Format_ARGB32);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 16; ++x)
                    i.setPixel(x, y, 0);
            return i;
        }();
        // The last argument picks the kind of the result: 1 gives a bitmap and 3, used further
        // down, an icon. Both match what type() then reports.
        const StdPicture bmpFromIcon = ext.LoadPicture(iconFile(1, 32, 32, iconDib(half)), -1, 0, 0, 0, false, 1);
        QCOMPARE(bmpFromIcon->type(), 1);
        QCOMPARE(bmpFromIcon->pixelSize(), QSize(32, 32));
        QVERIFY(ext.IsManaged(bmpFromIcon)); // it has transparent pixels
        QCOMPARE(qAlpha(bmpFromIcon->render().pixel(3, 3)), 0);
        const StdPicture opaqueIcon = ext.LoadPicture(
            iconFile(1, 8, 8, iconDib(solid(8, 8, Qt::red, QImage::Format_ARGB32))), -1, 0, 0, 0, false, 1);
        QVERIFY(!ext.IsManaged(opaqueIcon)); // none: no record

        // A 24-bit bitmap into an icon of its size, opaque.
        const StdPicture iconFromBmp =
            ext.LoadPicture(encode(solid(20, 10, QColor(9, 99, 199)), "BMP"), -1, 0, 0, 0, false, 3);
        QCOMPARE(iconFromBmp->type(), 3);
        QCOMPARE(iconFromBmp->pixelSize(), QSize(20, 10));
        // The last pixel of the last row would show a row or column lost in the conversion. qRgb
        // sets alpha to 255, so the comparison demands an opaque pixel as well.
        QCOMPARE(iconFromBmp->render().pixel(19, 9), qRgb(9, 99, 199));

        // Translucent pixels keep their colour through the icon (divided by alpha once).
        const StdPicture alphaIcon = ext.LoadPicture(alphaBmp(), -1, 0, 0, 0, false, 3);
        QCOMPARE(alphaIcon->type(), 3);
        const QColor c = alphaIcon->render().pixelColor(2, 0);
        QCOMPARE(c.alpha(), 128);
        // The tolerance covers 8-bit rounding: 200 at alpha 128 premultiplies to 100, and 100 *
        // 255 / 128 gives back 199. A second division would push red far past 200.
        QVERIFY2(std::abs(c.red() - 200) <= 2 && std::abs(c.green() - 100) <= 2, qPrintable(c.name()));

        // A WMF drawn into a bitmap at its own size: drawn pixels opaque, the rest transparent.
        const StdPicture wmf = ext.LoadPicture(wmfScene(FilledRect), -1, 0, 0, 0, false, 1);
        QVERIFY(wmf);
        QCOMPARE(wmf->type(), 1);
        const StdPicture plainWmf = ext.LoadPicture(wmfScene(FilledRect));
        QCOMPARE(wmf->pixelSize(), plainWmf->pixelSize());
        const QImage drawn = wmf->render();
        int opaque = 0, clear = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const int a = qAlpha(drawn.pixel(x, y));
                QVERIFY(a == 0 || a == 255);
                (a ? opaque : clear)++;
            }
        QVERIFY(opaque > 0);
        // A record is expected exactly when some pixel stayed clear, so the test holds whether or
        // not the rectangle covers the whole picture.
        QCOMPARE(ext.IsManaged(wmf), clear > 0);
    }

    void saveBitmaps()
    {
        // A 24-bit picture saved to a path reads back identically.
        QImage img(7, 5, QImage::Format_RGB32);
        // Red grows with x and green with y, so no two pixels are alike, and swapped rows, columns
        // or colour channels would show in the comparison.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                img.setPixel(x, y, qRgb(x * 30, y * 40, 200 - x * y));
        const StdPicture pic = ext.LoadPicture(encode(img, "BMP"));
        const QString path = m_dir.filePath("out.bmp");
        ext.SavePicture(pic, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        // The headers take 14 + 40 = 54 bytes. A row of 7 pixels needs 21 bytes and is padded to
        // 24, a multiple of four, and there are 5 rows.
        QCOMPARE(saved.size(), 54 + 24 * 5);
        // Bytes 10 to 13 of a BMP give the offset of the pixel data, little-endian: 0x36 is 54,
        // right behind the two headers.
        QCOMPARE(saved.mid(10, 4), QByteArray("\x36\0\0\0", 4));
        QCOMPARE(QImage::fromData(saved, "BMP").convertToFormat(QImage::Format_RGB32), img);
        // A second decoder reads the file when one is installed; without it this part is skipped
        // and the slot can still pass.
        const QString magick = QStandardPaths::findExecutable(QStringLiteral("convert"));
        if (!magick.isEmpty()) {
            const QString ppm = m_dir.filePath("magick.ppm");
            QCOMPARE(QProcess::execute(magick, {path, "-depth", "8", ppm}), 0);
            QCOMPARE(QImage(ppm, "PPM").convertToFormat(QImage::Format_RGB32), img);
        }

        // Alpha: 32-bit premultiplied bits, or 24 bits over the back colour.
        const StdPicture alpha = ext.LoadPicture(alphaBmp());
        QByteArray deep;
        ext.SavePicture(alpha, deep, false, true);
        // Byte 28 is the bit count: 14 bytes of file header, then offset 14 in the info header.
        QCOMPARE(int(uchar(deep[28])), 32);
        const int lastRowAt = 54;                             // bottom-up: the first row written is the picture's last
        QCOMPARE(int(uchar(deep[lastRowAt + 3 * 4 + 3])), 0); // (3, 2) transparent
        QCOMPARE(int(uchar(deep[lastRowAt + 1 * 4 + 3])), 128); // (1, 2) translucent
        QCOMPARE(int(uchar(deep[lastRowAt + 1 * 4 + 2])), 100); // red premultiplied: 200 * 128 / 255
        QByteArray flat;
        // The back colour has red in its low byte and blue in its high one, so 0xFF0000 is blue.
        // Pixel (3, 2) is fully transparent and must come out as exactly that colour.
        ext.SavePicture(alpha, flat, false, false, 0xFF0000); // blue back
        QCOMPARE(int(uchar(flat[28])), 24);
        QCOMPARE(QImage::fromData(flat, "BMP").pixel(3, 2), qRgb(0, 0, 255));

        // To a picture.
        StdPicture copy;
        ext.SavePicture(alpha, copy, true);
        QVERIFY(copy);
        QCOMPARE(copy->type(), 1);
        QCOMPARE(copy->pixelSize(), QSize(4, 3));
    }

    void saveKeptAndIcons()
    {
        const QByteArray jpeg = encode(solid(9, 9, QColor(40, 80, 120)), "JPEG");
        const StdPicture kept = ext.LoadPicture(write("a.jpg", jpeg), -1, 0, 0, 0, true);
        QCOMPARE(ext.PictureType(kept), 5);
        const QString out = m_dir.filePath("a-copy.jpg");
        ext.SavePicture(kept, out);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // JPEG is lossy, so byte equality shows that the kept source was written out and the
        // pixels were not encoded again.
        QCOMPARE(f.readAll(), jpeg);

        const StdPicture icon =
            ext.LoadPicture(iconFile(1, 16, 16, iconDib(solid(16, 16, QColor(0, 255, 0, 200), QImage::Format_ARGB32))));
        QByteArray ico;
        ext.SavePicture(icon, ico);
        const QImage back = QImage::fromData(ico, "ICO");
        QCOMPARE(back.size(), QSize(16, 16));
        QCOMPARE(back.pixelColor(5, 5).alpha(), 200);
        QCOMPARE(back.pixelColor(5, 5).green(), 255);

        QByteArray emf;
        const QByteArray emfData = emfScene(Text);
        ext.SavePicture(ext.LoadPicture(emfData), emf);
        // The EMF was loaded without the keep argument, yet its own bytes must come back
        // unchanged.
        QCOMPARE(emf, emfData);
    }

    void saveFailures()
    {
        const StdPicture pic = ext.LoadPicture(encode(solid(3, 3, Qt::red), "BMP"));
        // Nothing to save, nowhere to save: nothing happens.
        ext.SavePicture(StdPicture(), m_dir.filePath("never.bmp"));
        ext.SavePicture(pic, QString());
        QVERIFY(!QFile::exists(m_dir.filePath("never.bmp")));

        const QString folder = m_dir.filePath("locked");
        QVERIFY(QDir().mkpath(folder));
        const QString old = folder + "/old.bmp";
        QFile oldFile(old);
        QVERIFY(oldFile.open(QIODevice::WriteOnly));
        oldFile.write("old bytes");
        oldFile.close();
        // The folder loses its write permission while old.bmp keeps its own. Writing over the file
        // in place would still work, so the expected error depends on the save having to create or
        // replace an entry in the folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        bool raised = false;
        try {
            ext.SavePicture(pic, old);
        } catch (const plat::RuntimeError &e) {
            raised = true;
            QCOMPARE(e.number(), int(plat::ErrPermissionDenied));
        }
        // The permission comes back before the checks below can leave the slot, since the
        // temporary directory cannot delete files from a folder it may not write to.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (::geteuid() != 0) // the superuser writes anywhere
            QVERIFY(raised);
        QFile check(old);
        QVERIFY(check.open(QIODevice::ReadOnly));
        if (raised) {
            QCOMPARE(check.readAll(), QByteArray("old bytes"));
            // Hidden files are listed too, so a partly written temporary file left behind by the
            // failed save would show up here.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.bmp"});
        }

        bool missing = false;
        try {
            ext.SavePicture(pic, m_dir.filePath("no/such/folder/x.bmp"));
        } catch (const plat::RuntimeError &e) {
            // Another error number leaves missing false, so a save that fails for the wrong reason
            // still fails the test.
            missing = e.number() == plat::ErrPathNotFound;
        }
        QVERIFY(missing);
        QCOMPARE(QString(SavePictureErrorSource), QStringLiteral("SavePicture"));
    }
};

TAB_TEST_MAIN_CORE(ExtPictureUseTest)
#include "tst_extpictureuse.moc"
