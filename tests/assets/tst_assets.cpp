// The files the build makes for the install folder: three complete skins
// whose pieces make a seamless window, the two templates with the empty
// record store and the side pictures, the help document, the install
// folder's settings file, and the pictures and icons built into the programs.

#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/profile.h"
#include "skintools/zip/skinfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tools/mkassets/skinart.h"
#include "tools/mkassets/uiart.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSet>
#include <QTest>
#include <sqlite3.h>

namespace {

// TAB_ASSETS_DIR is pasted to "/" when compiled, so it has to be defined as a quoted literal. rel
// is given without a leading slash.
QString assetPath(const QString &rel)
{
    return QStringLiteral(TAB_ASSETS_DIR "/") + rel;
}

// Kept in sorted order, because threeSkins compares it with a sorted folder listing and the order
// counts. A new skin goes in at its sorted place; the data rows of skinIsComplete and
// piecesMakeASeamlessWindow then follow by themselves.
const QStringList SkinNames{QStringLiteral("Default"), QStringLiteral("Graphite"), QStringLiteral("Ocean")};

// Gives a null image when the file is missing, cannot be decoded, or holds another format than
// asked for. Callers therefore check isNull or the size before they look at pixels.
QImage readImage(const QString &path, const QByteArray &format)
{
    QImageReader reader(path);
    // The reader falls back on the content when the suffix does not fit, so a PNG saved as clo.gif
    // reports "png" here and is refused.
    if (reader.format() != format)
        return {};
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// The array follows the order of assets::EdgeFileNames, and skinIsComplete relies on places 0 to 3
// being the top left, top right, bottom left and bottom right corners. A piece that fails to load
// leaves a null image in its place and does not stop the others.
std::array<QImage, 8> readEdges(const QString &skin)
{
    std::array<QImage, 8> edges;
    for (size_t i = 0; i < edges.size(); ++i)
        edges[i] = readImage(
            assetPath(QStringLiteral("Skins/%1/%2").arg(skin, QLatin1String(assets::EdgeFileNames[i]))), "bmp");
    return edges;
}

} // namespace

class TestAssets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void threeSkins()
    {
        QStringList found = QDir(assetPath(QStringLiteral("Skins"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // The comparison is of whole lists, so an extra folder fails the test just as a missing
        // one does.
        found.sort();
        QCOMPARE(found, SkinNames);
    }

    void skinIsComplete_data()
    {
        QTest::addColumn<QString>("skin");
        for (const QString &s : SkinNames)
            QTest::newRow(qPrintable(s)) << s;
    }
    void skinIsComplete()
    {
        QFETCH(QString, skin);
        const QString folder = assetPath(QStringLiteral("Skins/") + skin);

        // The skin installer's rule: exactly ten of its required names, as written.
        const QStringList &required = skinzip::requiredSkinFiles();
        const QStringList files = QDir(folder).entryList(QDir::Files);
        int count = 0;
        // contains is case sensitive by default, so a file whose name differs from the required
        // one only in case is not counted. Files outside the required list are passed over and do
        // no harm.
        for (const QString &f : files)
            count += required.contains(f) ? 1 : 0;
        QCOMPARE(count, 10);

        // Edge bitmaps: 24-bit Windows bitmaps, none all magenta.
        const auto edges = readEdges(skin);
        for (size_t i = 0; i < edges.size(); ++i) {
            // This comes before any pixel is read, since a piece that did not load has no pixels
            // and a height of zero.
            QVERIFY2(!edges[i].isNull(), assets::EdgeFileNames[i]);
            QFile f(folder + QLatin1Char('/') + QLatin1String(assets::EdgeFileNames[i]));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray header = f.read(30);
            // The bits per pixel stand at offset 28 of a Windows bitmap: 14 bytes of file header,
            // then 14 bytes into the info header. The value is stored low byte first, so 24 shows
            // whole in this byte.
            QCOMPARE(int(quint8(header[28])), 24);
            bool opaque = false;
            // Both loops also test opaque, so the scan ends at the first pixel that is not
            // magenta. Magenta marks what is left out of the window, so a piece of nothing else
            // would draw nothing.
            for (int y = 0; y < edges[i].height() && !opaque; ++y)
                for (int x = 0; x < edges[i].width() && !opaque; ++x)
                    opaque = edges[i].pixel(x, y) != assets::Magenta;
            QVERIFY2(opaque, assets::EdgeFileNames[i]);
        }
        // The outer corner pixel of each corner is left out of the window.
        QCOMPARE(edges[0].pixel(0, 0), assets::Magenta);
        QCOMPARE(edges[1].pixel(edges[1].width() - 1, 0), assets::Magenta);
        QCOMPARE(edges[2].pixel(0, edges[2].height() - 1), assets::Magenta);
        QCOMPARE(edges[3].pixel(edges[3].width() - 1, edges[3].height() - 1), assets::Magenta);

        // skin.ini: the back colour and the record window's colours convert.
        const QString ini = folder + QStringLiteral("/skin.ini");
        QStringList keys{QStringLiteral("BackColor")};
        // Number 6 is skipped, which leaves Color0 to Color5 and Color7 to Color12: twelve keys,
        // thirteen with BackColor.
        for (int i = 0; i <= 12; ++i)
            if (i != 6)
                keys << QStringLiteral("Color%1").arg(i);
        for (const QString &key : keys) {
            // The "?" is the value for an absent key, so a failure text such as "Color3 = ?"
            // points to a key that is missing and not to a colour that is badly written.
            const QString value = plat::readProfileString(ini, QStringLiteral("Skin"), key, QStringLiteral("?"));
            try {
                // Only the conversion matters and its result is dropped. A plat::RuntimeError
                // becomes a failure that names the key and its value.
                plat::toColor(value);
            } catch (const plat::RuntimeError &) {
                QFAIL(qPrintable(key + QStringLiteral(" = ") + value));
            }
        }

        // Title button pictures.
        for (const char *name : {"clo.gif", "min.gif"}) {
            const QImage img = readImage(folder + QLatin1Char('/') + QLatin1String(name), "gif");
            QVERIFY2(!img.isNull(), name);
            QCOMPARE(img.size(), QSize(17, 13));
        }
    }

    // Laid out as the skin engine lays them out, the pieces on disk give the
    // window as drawn in one piece: no seams at any tile count. And the only
    // pixels left out of the region are at the ends of a row: no holes.
    void piecesMakeASeamlessWindow_data()
    {
        QTest::addColumn<QString>("skin");
        // across and down are counts of tiles, not pixels. The 1 by 1 row leaves the least between
        // the corners, and 40 by 2 makes the two directions differ, so that a mix-up of the two
        // would show.
        QTest::addColumn<int>("across");
        QTest::addColumn<int>("down");
        for (const QString &s : SkinNames) {
            QTest::newRow(qPrintable(s + QStringLiteral(" first-run size"))) << s << 87 << 62;
            QTest::newRow(qPrintable(s + QStringLiteral(" smallest"))) << s << 1 << 1;
            QTest::newRow(qPrintable(s + QStringLiteral(" wide and low"))) << s << 40 << 2;
        }
    }
    void piecesMakeASeamlessWindow()
    {
        QFETCH(QString, skin);
        QFETCH(int, across);
        QFETCH(int, down);
        const QList<assets::SkinDesign> designs = assets::skinDesigns();
        // design is an iterator into designs, so the list has to stay alive and unchanged for the
        // rest of the test.
        const auto design =
            std::find_if(designs.begin(), designs.end(), [&](const assets::SkinDesign &d) { return d.name == skin; });
        QVERIFY(design != designs.end());

        const QRgb fill = design->backColor.rgb();
        // built comes from the bitmaps on disk and drawn from the design in memory. Bitmaps that
        // no longer match the design therefore fail here, even if they fit each other.
        const QImage built = assets::assembleFrame(readEdges(skin), across, down, fill);
        // An RGB32 image reports alpha 255 for its pixels, so alpha left over from the drawing
        // cannot upset the comparison of whole colour values below.
        const QImage drawn = assets::renderSkinFrame(*design, across, down).convertToFormat(QImage::Format_RGB32);
        // The loops take their bounds from built and use them on drawn too, so the sizes must
        // agree first.
        QCOMPARE(built.size(), drawn.size());
        for (int y = 0; y < built.height(); ++y) {
            // leftRun and rightRun count the magenta pixels at the two ends of the row. In a row
            // of 10 with two on the left and one on the right, magenta at x from 2 to 8 is a hole.
            int leftRun = 0;
            while (leftRun < built.width() && built.pixel(leftRun, y) == assets::Magenta)
                ++leftRun;
            int rightRun = 0;
            // The bound keeps the two runs from overlapping. In a row that is magenta throughout,
            // leftRun is the full width, rightRun stays 0, and no pixel counts as a hole.
            while (rightRun < built.width() - leftRun &&
                   built.pixel(built.width() - 1 - rightRun, y) == assets::Magenta)
                ++rightRun;
            for (int x = 0; x < built.width(); ++x) {
                // Magenta pixels are compared as well, so the pieces must leave out exactly the
                // pixels that the drawing leaves out.
                if (built.pixel(x, y) != drawn.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("seam at %1,%2").arg(x).arg(y)));
                if (x >= leftRun && x < built.width() - rightRun && built.pixel(x, y) == assets::Magenta)
                    QFAIL(qPrintable(QStringLiteral("hole at %1,%2").arg(x).arg(y)));
            }
        }
    }

    void templates_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("skinnable") << QStringLiteral("resource");
        QTest::newRow("plain") << QStringLiteral("resource2");
    }
    void templates()
    {
        QFETCH(QString, folder);
        // The three side pictures share the height of 57 and differ only in width. Both templates
        // must hold the same set.
        const QList<QPair<QString, int>> sides{
            {QStringLiteral("S.gif"), 225}, {QStringLiteral("M.gif"), 289}, {QStringLiteral("L.gif"), 369}};
        for (const auto &[name, width] : sides) {
            const QImage img = readImage(assetPath(folder + QLatin1Char('/') + name), "gif");
            QVERIFY2(!img.isNull(), qPrintable(name));
            QCOMPARE(img.size(), QSize(width, 57));
        }
        // The picture browser's panel pictures.
        for (const char *name : {"pictavo-box.png", "pictavo-boxopen.png", "pictavo-exit.png"}) {
            const QImage img = readImage(assetPath(folder + QLatin1Char('/') + QLatin1String(name)), "png");
            QVERIFY2(!img.isNull(), name);
            QCOMPARE(img.size(), QSize(32, 32));
        }

        // The record store: opened as the programs open it (never created),
        // an empty table Stars with its key and the eight text fields.
        sqlite3 *db = nullptr;
        const QByteArray path = QFile::encodeName(assetPath(folder + QStringLiteral("/Container.mdb")));
        // Opening read-only makes a missing file an error instead of a new empty database. SQLite
        // reads the content later, so a file that is no database gets past this line and fails at
        // the prepare below.
        QCOMPARE(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('Stars') ORDER BY cid", -1, &st,
                                    nullptr),
                 SQLITE_OK);
        QStringList columns;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            const QString type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            const int pk = sqlite3_column_int(st, 2);
            // pk is 0 for a column outside the primary key. ID with type INTEGER and pk 1 becomes
            // "ID INTEGER key", while Name with TEXT and 0 becomes "Name TEXT".
            columns << QStringLiteral("%1 %2%3").arg(name, type, pk ? QStringLiteral(" key") : QString());
        }
        // The statement is released before st is used again for the count. sqlite3_close refuses
        // to close while a statement is still open.
        sqlite3_finalize(st);
        QCOMPARE(columns,
                 QStringList({QStringLiteral("ID INTEGER key"), QStringLiteral("Name TEXT"), QStringLiteral("St1 TEXT"),
                              QStringLiteral("St2 TEXT"), QStringLiteral("St3 TEXT"), QStringLiteral("St4 TEXT"),
                              QStringLiteral("St5 TEXT"), QStringLiteral("St6 TEXT"), QStringLiteral("Foto TEXT")}));
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT count(*) FROM Stars", -1, &st, nullptr), SQLITE_OK);
        // count(*) gives one row even for an empty table, so a row is expected here, and the zero
        // is in its column.
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(st, 0), 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    // The record window's and the restore tool's pictures and the programs'
    // icons: real pictures of their size, drawn (not empty), each its own;
    // the restore tool's decoration is lines on a transparent ground.
    void builtinArt_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("drawnPart"); // at least one pixel in this many is drawn
        for (const QString &name : assets::windowPictureNames()) {
            // The two named pictures have sizes of their own and the remaining ones are 16 by 16.
            // A new window picture of another size needs its own case here.
            const QSize size = name == QLatin1String("picture-frame")        ? QSize(64, 64)
                               : name == QLatin1String("restore-decoration") ? QSize(600, 200)
                                                                             : QSize(16, 16);
            // The decoration is thin lines, so one pixel in 50 is enough: 600 * 200 / 50 = 2400. A
            // 16 by 16 picture needs 256 / 4 = 64 drawn pixels.
            QTest::newRow(qPrintable(name)) << QStringLiteral("art/%1.png").arg(name) << size
                                            << (name == QLatin1String("restore-decoration") ? 50 : 4);
        }
        for (const QString &program : assets::iconPrograms())
            QTest::newRow(qPrintable(program))
                << QStringLiteral("art/icons/%1.png").arg(assets::iconStem(program)) << QSize(32, 32) << 4;
        QTest::newRow("skinnable template icon") << QStringLiteral("resource/icon.png") << QSize(32, 32) << 4;
        QTest::newRow("plain template icon") << QStringLiteral("resource2/icon.png") << QSize(32, 32) << 4;
    }
    void builtinArt()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(int, drawnPart);
        const QImage img = readImage(assetPath(file), "png");
        QVERIFY2(!img.isNull(), qPrintable(file));
        QCOMPARE(img.size(), size);
        int drawn = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 128) {
                    ++drawn;
                    colours.insert(img.pixel(x, y));
                }
        QVERIFY2(drawn >= size.width() * size.height() / drawnPart, qPrintable(QString::number(drawn)));
        // A flat shape in one or two colours fails. The set holds whole values with alpha, so two
        // strengths of the same colour count as two.
        QVERIFY(colours.size() >= 3);
    }
    void builtinArtDiffers()
    {
        QSet<QByteArray> seen;
        QStringList files;
        for (const QString &name : assets::windowPictureNames())
            files << QStringLiteral("art/%1.png").arg(name);
        for (const QString &program : assets::iconPrograms())
            files << QStringLiteral("art/icons/%1.png").arg(assets::iconStem(program));
        for (const QString &f : files) {
            QFile file(assetPath(f));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // Files are compared byte by byte, and the message names the later one of two equal
            // files.
            QVERIFY2(!seen.contains(bytes), qPrintable(f));
            seen.insert(bytes);
        }
        // A database's shortcut icon is its edition's program icon.
        const auto bytes = [](const QString &f) {
            QFile file(assetPath(f));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // The skinnable template goes with ZAV and the plain one with Tabplain. The files must be
        // equal to the byte, so an icon that is redrawn has to be copied to its template too.
        QCOMPARE(bytes(QStringLiteral("resource/icon.png")), bytes(QStringLiteral("art/icons/ZAV.png")));
        QCOMPARE(bytes(QStringLiteral("resource2/icon.png")), bytes(QStringLiteral("art/icons/Tabplain.png")));
    }

    void helpAndSettings()
    {
        QFile help(assetPath(QStringLiteral("Help.chm")));
        QVERIFY(help.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(help.readAll());
        // Despite its ending the file is an HTML page, and nothing, not even a blank line, may
        // stand before the doctype.
        QVERIFY(page.startsWith(QLatin1String("<!DOCTYPE html>")));
        // Every program has its place in the help.
        for (const QString &program : assets::iconPrograms())
            QVERIFY2(page.contains(program), qPrintable(program));

        const QString ini = assetPath(QStringLiteral("Morvane.INI"));
        const auto read = [&](const char *key) {
            // The "?" tells an absent key from one with an empty value. errSkinn has to be in the
            // file with nothing after it, since "?" would fail the last check.
            return plat::readProfileString(ini, QStringLiteral("Settings"), QLatin1String(key), QStringLiteral("?"));
        };
        QCOMPARE(read("Skinn"), QStringLiteral("Default"));
        // The default skin must also exist as a folder, so renaming one means changing the
        // settings file as well.
        QVERIFY(QFileInfo(assetPath(QStringLiteral("Skins/") + read("Skinn"))).isDir());
        // No skin waits for repair.
        QCOMPARE(read("errSkinn"), QString());
    }
};

// The test class is declared in this source file, so the moc output is included right after this
// line.
TAB_TEST_MAIN(TestAssets)
#include "tst_assets.moc"
