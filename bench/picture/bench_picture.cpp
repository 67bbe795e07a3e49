// bench_picture [--quick] [--keep DIR]: times the picture loader against Qt.
//
// Raster: photo-like pictures of 1, 4, 12 and 24 megapixels, written as BMP,
// JPEG, PNG, GIF and TIFF, are loaded with loadPictureFile (and the platform
// loader where it takes the format) and with a plain QImageReader; then drawn
// by LoadPictureGdiPlus into an 800 x 600 box against QImageReader, a smooth
// QImage::scaled and a QPainter over a back colour. Figures are milliseconds
// per source megapixel, best of several runs.
//
// Metafiles: a WMF and an EMF of tens of thousands of records in the mix of a
// clip-art or chart drawing, drawn with Picture::render at 1000 x 1000:
// records drawn per millisecond. When `convert` is installed and its
// ImageMagick has a WMF reader, that reader and ours are timed on a smaller WMF
// of the same mix without text and clipped groups. An ImageMagick built without a metafile reader (Debian's) gives no
// outside reference.
//
// --rle: a run-length bitmap of about 1 KB declaring 8192 x 8192 pixels
// (a table of 16 colours, of 256 without black, and of 256 without black
// whose runs give every colour), and one of 4000 x 3000
// pixels of short runs all over, loaded and drawn into an 800 x 600 box
// (after loading, and by LoadPictureGdiPlus), beside QImageReader; each in a
// process of its own, with its peak memory.
//
// --plain-rows: only 24- and 32-bit BMP files of plain rows, whole and cut
// short, through every loader beside QImageReader.
//
// --quick: 1 and 4 megapixels only, fewer runs. --keep DIR: the files and the
// drawn metafiles are written to DIR and kept.

#include "bench/support/peakmemory.h"
#include "bench/support/runlengthfile.h"
#include "bench/support/timing.h"
#include "platform/errors.h"
#include "platform/picture/metafile.h"
#include "platform/picture/picture.h"
#include "tests/picture/metafilewriter.h"
#include "tools/mkassets/imagefiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "platform/picture/extpicture.h"

using namespace plat::pic;

namespace {

// This stream has a buffer of its own, so the tables flush it after their rows to show progress
// during long runs. The run-length part prints with std::printf instead and leaves this stream
// alone, so the two buffers do not interleave there.
QTextStream out(stdout);
// Each timed lambda adds a width or a pixel of the picture it made. One shared sink is enough, as
// only the write matters and the sum is never read as a result.
volatile qint64 g_sink = 0; // keeps the measured work from being optimised away

using bench::bestInTurn;
using bench::bestMs;
using bench::medianAndMinInTurn;

// A photo-like picture: smooth colour gradients, light noise and a few hard
// edged shapes and words, so that no format compresses it trivially.
QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // The seed must not be zero: the shifts and exclusive-ors below would then give zero for ever
    // and the noise would be a constant -8. Being fixed, it gives the same noise in each run, so
    // figures of different runs compare.
    quint32 seed = 0x9E3779B9u;
    auto noise = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        // The low four bits are 0 to 15, so the noise lies between -8 and 7.
        return int(seed & 15) - 8;
    };
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const double fy = double(y) / h;
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w;
            const int r = int(255 * (0.5 + 0.5 * fx * (1 - fy))) + noise();
            const int g = int(255 * (0.3 + 0.6 * fy * fy)) + noise();
            const int b = int(255 * (0.2 + 0.7 * (1 - fx) * fy + 0.1 * fx)) + noise();
            // Red is the channel that needs the clamp: near the top right corner its base is 254,
            // and noise of 7 makes it 261, which qRgb would cut to its low byte, 5, a dark speck
            // in a bright area. Green and blue bases stay between 51 and 229.
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A fixed seed again, so that shapes and words fall on the same places in each run. It is
    // separate from the noise seed, so a change to the shapes leaves the noise as it is.
    QRandomGenerator rng(7);
    // Shapes and letters grow with the picture, so that each size has a like share of edges: a
    // width of 1152 gives 28 pixels, one of 6000 gives 150. The floor of 8 keeps text and shapes
    // visible in small pictures.
    const int unit = std::max(8, w / 40);
    for (int i = 0; i < 60; ++i) {
        const QColor c(rng.bounded(256), rng.bounded(256), rng.bounded(256));
        // The corner lies inside the picture but the shape may run over the right or bottom edge,
        // where the painter clips it. Sides are from one unit to just under five.
        const QRect r(rng.bounded(w), rng.bounded(h), unit + rng.bounded(unit * 4), unit + rng.bounded(unit * 4));
        p.setPen(QPen(c.darker(), std::max(1, unit / 10)));
        p.setBrush(c);
        if (i % 2)
            p.drawEllipse(r);
        else
            p.drawRect(r);
    }
    QFont f;
    // Drawing text needs the QGuiApplication that main makes before any picture is built.
    f.setPixelSize(unit);
    p.setFont(f);
    p.setPen(Qt::black);
    for (int i = 0; i < 20; ++i)
        p.drawText(rng.bounded(w), rng.bounded(h), QStringLiteral("Record %1").arg(i));
    // Painting is ended by hand so that no painter is still active on the image when it is
    // returned.
    p.end();
    return img;
}

// 3-3-2 colour cube: a quick 256-colour reduction for the GIF file.
assets::IndexedImage indexed332(const QImage &img)
{
    assets::IndexedImage out;
    out.width = img.width();
    out.height = img.height();
    // The index holds red in bits 7 to 5, green in bits 4 to 2 and blue in bits 1 and 0, each
    // stretched to 0..255. Index 204 is red 6, green 3, blue 0, which gives the colour (218, 109,
    // 0). The order must match the packing of the pixels below.
    for (int i = 0; i < 256; ++i)
        out.palette.push_back(qRgb((i >> 5) * 255 / 7, ((i >> 2) & 7) * 255 / 7, (i & 3) * 255 / 3));
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        std::uint8_t *dst = out.pixels.data() + size_t(y) * size_t(out.width);
        // Each channel keeps its top bits, without dithering. The colour (200, 100, 50) gives 6, 3
        // and 0, so the index is 6 * 32 + 3 * 4 + 0 = 204.
        for (int x = 0; x < img.width(); ++x)
            dst[x] = std::uint8_t((qRed(line[x]) >> 5) << 5 | (qGreen(line[x]) >> 5) << 2 | qBlue(line[x]) >> 6);
    }
    return out;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    // Opening for writing empties a file that is already there. The plain-row part relies on this
    // when it writes a shortened file over the whole one at the same path.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool writeRaster(const QString &path, const QImage &img, const QByteArray &format)
{
    // Qt reads GIF but has no writer for it, so this format goes through our own encoder, after
    // the reduction to 256 colours.
    if (format == "gif")
        return writeBytes(path, assets::encodeGif(indexed332(img)));
    // Naming the format keeps the choice independent of the file's suffix. False comes back when
    // Qt has no writer for it, for instance without the TIFF plugin, and the caller then skips the
    // format.
    QImageWriter w(path, format);
    if (format == "jpeg")
        w.setQuality(85);
    if (format == "tiff")
        w.setCompression(1); // LZW, as most TIFF files are written
    return w.write(img);
}

// The Qt way of drawing a file into a box: read, smooth scale, draw over the
// back colour.
QImage qtBox(const QString &path, const QSize &box, const QColor &back)
{
    const QImage src = QImageReader(path).read();
    QImage outImg(box, QImage::Format_RGB32);
    outImg.fill(back);
    QPainter p(&outImg);
    // The aspect ratio is ignored, so the scaled picture fills the box to its edges and the back
    // colour shows only where the source is transparent.
    p.drawImage(QPoint(0, 0), src.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.end();
    return outImg;
}

struct PictureSize {
    // A rounded label for the tables. The figures are divided by the real product instead: "1 MP"
    // is 1152 x 864 = 0.995 million pixels.
    const char *name;
    int w, h;
};

void rasterBench(const QString &dir, bool quick)
{
    QList<PictureSize> sizes = {
        {"1 MP", 1152, 864}, {"4 MP", 2304, 1728}, {"12 MP", 4000, 3000}, {"24 MP", 6000, 4000}};
    // Quick mode takes the first two entries, so the list must stay ordered from small to large.
    if (quick)
        sizes = sizes.mid(0, 2);
    const QList<QByteArray> formats = {"bmp", "jpeg", "png", "gif", "tiff"};
    const QSize box(800, 600);
    const QColor back(0xF0, 0xF0, 0xE0);

    out << "Raster pictures: milliseconds per megapixel of the file, best of N runs\n"
        << "  load: ours = loadPictureFile, platform = loadPlatformPictureFile (refuses PNG and TIFF),\n"
        << "        Qt = QImageReader(path).read()\n"
        << "  box:  ours = LoadPictureGdiPlus(path) into 800x600 over a back colour,\n"
        << "        Qt = QImageReader read + QImage::scaled(smooth) + QPainter over the back colour\n\n";
    out << QString::asprintf("%-6s %-5s %8s %3s | %7s %8s %7s %6s | %7s %7s %6s\n", "size", "fmt", "file MB", "N",
                             "ours", "platform", "Qt", "ratio", "ours", "Qt", "ratio");
    out << QString::asprintf("%-6s %-5s %8s %3s | %31s | %22s\n", "", "", "", "", "load ms/MP", "box ms/MP");
    out << QString(90, QLatin1Char('-')) << "\n";
    out.flush();

    for (const PictureSize &s : sizes) {
        // The picture is drawn once for each size and shared by the five formats, so that they
        // differ in encoding only.
        const QImage img = photo(s.w, s.h);
        const double mp = double(s.w) * s.h / 1e6;
        // Larger pictures take fewer rounds to keep the run short: 4 MP (3.98) still gets 9, while
        // 12 and 24 MP get 5.
        const int runs = quick ? 3 : (mp <= 4.5 ? 9 : 5);
        for (const QByteArray &fmt : formats) {
            const QString path =
                dir + QStringLiteral("/photo_%1x%2.%3").arg(s.w).arg(s.h).arg(QString::fromLatin1(fmt));
            // A format that cannot be written costs one line of the table, not the whole run.
            if (!writeRaster(path, img, fmt)) {
                out << QString::asprintf("%-6s %-5s cannot be written\n", s.name, fmt.constData());
                continue;
            }
            const double fileMb = double(QFileInfo(path).size()) / (1024.0 * 1024.0);

            // Both loaders must see the picture whole before they are timed.
            Picture check;
            try {
                check = loadPictureFile(path);
            } catch (const plat::RuntimeError &e) {
                out << QString::asprintf("%-6s %-5s our loader failed: %d %s\n", s.name, fmt.constData(), e.number(),
                                         qPrintable(e.description()));
                continue;
            }
            const QImage qtCheck = QImageReader(path).read();
            // A loader that gives a smaller or empty picture would look fast, so a wrong size on
            // either side takes the row out of the comparison.
            if (check.pixelSize != QSize(s.w, s.h) || qtCheck.size() != QSize(s.w, s.h)) {
                out << QString::asprintf("%-6s %-5s wrong size: ours %dx%d, Qt %dx%d\n", s.name, fmt.constData(),
                                         check.pixelSize.width(), check.pixelSize.height(), qtCheck.width(),
                                         qtCheck.height());
                continue;
            }
            // The picture loaded for the check is let go here, so that it is not held while the
            // loaders are timed.
            check = {};

            bool platformTakes = true;
            try {
                // One untimed trial call decides whether the platform loader joins the rounds. An
                // exception thrown inside the timed rounds would end the whole benchmark.
                loadPlatformPictureFile(path);
            } catch (const plat::RuntimeError &) {
                platformTakes = false; // PNG and TIFF: refused, as the system loader refused them
            }
            // The ways are taken in turn within each round, so that a busy
            // moment of the machine does not fall on one of them only.
            QList<std::function<void()>> ways = {
                [&] { g_sink = g_sink + loadPictureFile(path).image.width(); },
                [&] { g_sink = g_sink + QImageReader(path).read().width(); },
                [&] { g_sink = g_sink + LoadPictureGdiPlus(QVariant(path), false, box, back).pixel(10, 10); },
                [&] { g_sink = g_sink + qtBox(path, box, back).pixel(10, 10); },
            };
            // The platform loader is added last, so that the first four results keep their places
            // whether it takes part or not.
            if (platformTakes)
                ways.append([&] { g_sink = g_sink + loadPlatformPictureFile(path).image.width(); });
            // The results come in the order of the ways: our load, Qt's load, our box, Qt's box
            // and, when it takes the format, the platform loader. Inserting a way anywhere but at
            // the end shifts the indexes below.
            const QList<double> best = bestInTurn(runs, ways);
            const double ours = best[0], qt = best[1], oursBox = best[2], qtBoxMs = best[3];
            // A value below zero stands for a loader that refused the file, and the table prints a
            // word in its place.
            const double platform = platformTakes ? best[4] : -1;

            const QString plat = platform < 0 ? QStringLiteral("refused") : QString::asprintf("%.2f", platform / mp);
            // Times are divided by the megapixels, but the ratios are taken from the raw times, as
            // the size cancels out. 30 ms against 40 ms gives 0.75.
            out << QString::asprintf("%-6s %-5s %8.2f %3d | %7.2f %8s %7.2f %6.2f | %7.2f %7.2f %6.2f\n", s.name,
                                     fmt.constData(), fileMb, runs, ours / mp, qPrintable(plat), qt / mp, ours / qt,
                                     oursBox / mp, qtBoxMs / mp, oursBox / qtBoxMs);
            out.flush();
        }
    }
    out << "  ratio = ours / Qt (below 1: ours is faster)\n\n";
}

// ---------------------------------------------------------------------------
// Metafiles

// Record counts by kind, for the mix line.
using Mix = QMap<QString, qint64>;

// The mix of a clip-art or chart drawing: mostly polylines, polygons and
// rectangles, pen and brush changes between them, short labels, a few small
// bitmaps and clipped groups.
enum class Element {
    Polyline,
    Polygon,
    Rectangle,
    Ellipse,
    RoundRect,
    // One element for three kinds of record. Each metafile maker picks among the three itself, and
    // the two list them in a different order.
    ArcPieChord,
    Line,
    Text,
    Blit,
    Pen,
    Brush,
    Font,
    ClipGroup
};

// Picks an element with a chance in proportion to its weight. The weights count elements, not
// records: a line writes two records and a pen change three, so the printed mix of records differs
// from this table.
Element pickElement(QRandomGenerator &rng)
{
    struct W {
        Element e;
        int weight;
    };
    static const W table[] = {{Element::Polyline, 18}, {Element::Polygon, 14},  {Element::Rectangle, 10},
                              {Element::Ellipse, 4},   {Element::RoundRect, 3}, {Element::ArcPieChord, 3},
                              {Element::Line, 12},     {Element::Text, 10},     {Element::Blit, 2},
                              {Element::Pen, 6},       {Element::Brush, 5},     {Element::Font, 2},
                              {Element::ClipGroup, 2}};
    int total = 0;
    for (const W &w : table)
        total += w.weight;
    // The weights add up to 91, so r is 0 to 90 and the walk takes off each weight in turn. With r
    // = 35: 35 - 18 = 17, then 17 - 14 = 3, and 3 is below 10, so a rectangle is chosen.
    int r = rng.bounded(total);
    for (const W &w : table) {
        if (r < w.weight)
            return w.e;
        r -= w.weight;
    }
    // The loop has already returned for every r below the total. This line only gives the function
    // a value on its last path.
    return Element::Rectangle;
}

QImage smallBitmap(QRandomGenerator &rng)
{
    // The side is 16 to 32 pixels. The callers keep 40 pixels clear at the right and bottom edges,
    // so a bitmap of 32 still fits inside the drawing.
    const int side = 16 + rng.bounded(17);
    QImage img(side, side, QImage::Format_RGB32);
    const QRgb a = qRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256));
    // Squares of 4 x 4 pixels alternate between one random colour and a gradient, so a bitmap has
    // both hard edges and changing colours. At no more than 1024 pixels, setPixel is fast enough.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            img.setPixel(x, y, ((x / 4 + y / 4) & 1) ? a : qRgb(x * 255 / side, y * 255 / side, 128));
    return img;
}

QColor randomColour(QRandomGenerator &rng)
{
    return QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256));
}

QByteArray randomWord(QRandomGenerator &rng)
{
    static const char *words[] = {"Total",    "North",  "Q3 2024", "Sales",  "Index",       "12.5%",
                                  "Region 4", "Budget", "Axis",    "Legend", "Revenue (k)", "Other"};
    // The words are plain ASCII, so the WMF maker can write the bytes as they are and the EMF
    // maker can turn them into a QString as Latin-1.
    return words[rng.bounded(int(std::size(words)))];
}

// A random walk of n points, each at most `spread` from the one before on either axis, so that
// shapes stay local instead of crossing the whole drawing.
QList<QPoint> randomPoints(QRandomGenerator &rng, int n, int span, int spread)
{
    QList<QPoint> pts;
    QPoint p(rng.bounded(span), rng.bounded(span));
    for (int i = 0; i < n; ++i) {
        pts.append(p);
        // The upper end of bounded() is exclusive, hence the + 1, which makes steps of -spread and
        // +spread equally possible.
        p += QPoint(rng.bounded(-spread, spread + 1), rng.bounded(-spread, spread + 1));
        // Points that would leave the drawing are put on its edge, so coordinates are 0 to span
        // inclusive. The largest span used is 15000, which fits the signed 16-bit coordinates of
        // both kinds of point record.
        p.setX(std::clamp(p.x(), 0, span));
        p.setY(std::clamp(p.y(), 0, span));
    }
    return pts;
}

QRect randomRect(QRandomGenerator &rng, int span, int minSide, int maxSide)
{
    // Sides run from minSide to maxSide - 1. maxSide must not exceed span, or the bounds for the
    // position could fall to zero or below. The largest asked for is 400 pixels in a drawing of
    // 1000.
    const int w = rng.bounded(minSide, maxSide), h = rng.bounded(minSide, maxSide);
    return QRect(rng.bounded(span - w), rng.bounded(span - h), w, h);
}

// Opens a clipped group (save, clip to a random rectangle) or closes the one
// open (restore), in either metafile writer; gives the records written.
template <typename Writer> int toggleClip(Writer &w, int &clipOpen, QRandomGenerator &rng, int span, int unit)
{
    // clipOpen is 0 or 1: a group is closed before another can be opened, so saved states never
    // nest. The makers close a group that is still open at their end.
    if (clipOpen) {
        // -1 means the state saved last, which takes the clip away together with the other changes
        // since the save.
        w.restoreDc(-1);
        --clipOpen;
        return 1;
    }
    const QRect r = randomRect(rng, span, 100 * unit, 400 * unit);
    w.saveDc();
    w.intersectClipRect(r.left(), r.top(), r.right(), r.bottom());
    ++clipOpen;
    return 2;
}

// A placeable WMF of about `target` records; 15 logical units a pixel at 96
// dots per inch, 1000 x 1000 pixels. `plain`: without text and clipped
// groups, the records an outside WMF reader is timed on.
QByteArray makeWmf(int target, Mix *mix, qint64 *written, bool plain = false)
{
    testing::WmfWriter w;
    QRandomGenerator rng(2024);
    // Twips: 1440 units an inch over 96 dots an inch is 15 units a pixel, and 1000 pixels are
    // 15000 units. Sizes below are written in pixels times u.
    const int u = 15, span = 1000 * u;
    qint64 n = 0;
    // Keeps the total and the count for each kind in step. A call must follow each record written,
    // with the number of records in k, or the loop's target and the printed mix go wrong.
    auto count = [&](const char *kind, int k = 1) {
        (*mix)[QString::fromLatin1(kind)] += k;
        n += k;
    };
    // Object slots, taken lowest free first as the player does.
    QList<bool> used;
    // A WMF names no slot when it creates an object, so the writer must work out the number the
    // player will give it. Taking any but the lowest free slot would make later selections name
    // another object.
    auto take = [&] {
        for (int i = 0; i < used.size(); ++i)
            if (!used[i]) {
                used[i] = true;
                return i;
            }
        used.append(true);
        return int(used.size() - 1);
    };
    int pen = -1, brush = -1, font = -1;
    // Creates and selects the new object before the old one is deleted, so the object in use is
    // never the one removed. Pen, brush and font start in slots 0, 1 and 2; the next pen takes 3
    // and frees 0, the next brush takes 0 and frees 1. The table thus never needs more than four
    // slots.
    auto change = [&](int &current, const std::function<void()> &create) {
        create();
        const int slot = take();
        w.selectObject(slot);
        int deleted = 0;
        if (current >= 0) {
            w.deleteObject(current);
            used[current] = false;
            deleted = 1;
        }
        current = slot;
        // Creating and selecting make two records, and deleting a predecessor makes a third. The
        // first object of each kind has none to delete.
        count("objects", 2 + deleted);
    };
    auto newPen = [&] {
        change(pen, [&] {
            // Style 0 stands three times among the six, so it is drawn for half of the pens.
            const int styles[] = {0, 0, 0, 1, 2, 5};
            const int style = styles[rng.bounded(6)], width = rng.bounded(3) * u; // 0 (one pixel), 1 or 2 pixels
            w.createPen(style, width, randomColour(rng));
        });
    };
    auto newBrush = [&] {
        change(brush, [&] {
            const int style = rng.bounded(10) == 0 ? 2 : 0; // some hatched
            const QColor colour = randomColour(rng);
            // The last number is drawn for each brush, hatched or not, so a brush always takes the
            // same number of draws from the generator.
            w.createBrush(style, colour, rng.bounded(6));
        });
    };
    auto newFont = [&] {
        change(font, [&] {
            static const char *faces[] = {"Arial", "Times New Roman", "Courier New"};
            // Heights are 10 to 23 pixels. The negative sign below is the GDI way of asking for
            // the height of the characters instead of that of the whole line cell.
            const int height = 10 + rng.bounded(14);
            const char *face = faces[rng.bounded(3)];
            // bounded(3) is zero one time in three, so a third of the fonts get weight 700 and the
            // others 400.
            w.createFont(-height * u, face, rng.bounded(3) ? 400 : 700);
        });
    };

    w.setBkMode(1);
    w.setTextAlign(0);
    count("state", 2);
    // A pen and a brush are in place before the first shape, so that no shape depends on the
    // player's default objects.
    newPen();
    newBrush();
    if (!plain)
        newFont();
    int clipOpen = 0;
    // The loop counts records, not elements. The last element may add up to three, and a group
    // still open adds one more, so the total can pass the target by at most three.
    while (n < target) {
        const Element e = pickElement(rng);
        // Left-out elements are drawn again from the generator without writing anything. The plain
        // drawing is therefore a different one of the same mix, not the full one with some records
        // taken out.
        if (plain && (e == Element::Text || e == Element::Font || e == Element::ClipGroup))
            continue;
        switch (e) {
        case Element::Polyline: {
            // 4 to 12 points. The record holds their number and then the x and y of each as 16-bit
            // values, which is why the points are packed by hand into the tail.
            const QList<QPoint> pts = randomPoints(rng, rng.bounded(4, 13), span, 60 * u);
            QByteArray tail;
            for (const QPoint &p : pts) {
                testing::putU16(tail, unsigned(p.x()));
                testing::putU16(tail, unsigned(p.y()));
            }
            w.record(testing::WmfRecord::Polyline, {int(pts.size())}, tail);
            count("polylines");
            break;
        }
        case Element::Polygon:
            w.polygon(randomPoints(rng, rng.bounded(3, 11), span, 50 * u));
            count("polygons");
            break;
        case Element::Rectangle: {
            const QRect r = randomRect(rng, span, 5 * u, 120 * u);
            w.rectangle(r.left(), r.top(), r.right(), r.bottom());
            count("rectangles");
            break;
        }
        case Element::Ellipse: {
            const QRect r = randomRect(rng, span, 5 * u, 80 * u);
            w.ellipse(r.left(), r.top(), r.right(), r.bottom());
            count("ellipses, round rects, arcs");
            break;
        }
        case Element::RoundRect: {
            const QRect r = randomRect(rng, span, 20 * u, 120 * u);
            // WMF stores the parameters of a call from last to first: the corner's height and
            // width, then bottom, right, top and left. The corners are 8 pixels each way.
            w.record(testing::WmfRecord::RoundRect, {8 * u, 8 * u, r.bottom(), r.right(), r.top(), r.left()});
            count("ellipses, round rects, arcs");
            break;
        }
        case Element::ArcPieChord: {
            const QRect r = randomRect(rng, span, 20 * u, 100 * u);
            const testing::WmfRecord funcs[] = {testing::WmfRecord::Arc, testing::WmfRecord::Pie,
                                                testing::WmfRecord::Chord};
            // Last to first again: the end point (y, x), the start point (y, x), then the
            // rectangle. The two points need not lie on the curve; they give directions from its
            // centre, so an end point beyond the right edge is valid.
            w.record(funcs[rng.bounded(3)], {r.top(), r.center().x() + r.width(), r.bottom(), r.left(), r.bottom(),
                                             r.right(), r.top(), r.left()});
            count("ellipses, round rects, arcs");
            break;
        }
        case Element::Line: {
            const QList<QPoint> pts = randomPoints(rng, 2, span, 100 * u);
            w.moveTo(pts[0].x(), pts[0].y());
            w.lineTo(pts[1].x(), pts[1].y());
            count("moveto/lineto", 2);
            break;
        }
        case Element::Text:
            // One label in four changes the text colour first, which makes two records of it and
            // is counted under "state".
            if (rng.bounded(4) == 0) {
                w.setTextColor(randomColour(rng));
                count("state");
            }
            // Labels start at least 100 pixels from the right edge and 20 from the bottom, which
            // leaves room for the words.
            w.textOut(rng.bounded(span - 100 * u), rng.bounded(span - 20 * u), randomWord(rng));
            count("text");
            break;
        case Element::Blit: {
            const QImage bmp = smallBitmap(rng);
            // The target is the bitmap's size times 15 units, so at 1000 x 1000 pixels one bitmap
            // pixel covers one pixel of the drawing.
            w.stretchDib(
                QRect(rng.bounded(span - 40 * u), rng.bounded(span - 40 * u), bmp.width() * u, bmp.height() * u), bmp);
            count("DIB blits");
            break;
        }
        case Element::Pen:
            newPen();
            break;
        case Element::Brush:
            newBrush();
            break;
        case Element::Font:
            newFont();
            break;
        case Element::ClipGroup:
            // The helper writes the records and returns how many: 2 when it opens a group, 1 when
            // it closes one.
            count("state", toggleClip(w, clipOpen, rng, span, u));
            break;
        }
    }
    // A group left open by the loop is closed here, so that each save in the file has its restore.
    if (clipOpen) {
        w.restoreDc(-1);
        count("state");
    }
    // 15000 units at 1440 an inch are 10.42 inches, which is 1000 pixels at 96 dots an inch.
    QByteArray bytes = w.finish(true, QRect(0, 0, span, span), 1440);
    // The header names the object table's size: the slots used, not the objects made.
    const int at = 22 + 10;
    // The field lies behind the 22 bytes of the placeable header and the first 10 of the standard
    // one, and is 16 bits wide, low byte first. The placeable header's checksum covers only that
    // header, so the change does not spoil it.
    bytes[at] = char(used.size() & 0xff);
    bytes[at + 1] = char((used.size() >> 8) & 0xff);
    *written = n;
    return bytes;
}

// An EMF of about `target` records: 1000 x 1000 device pixels, one unit a
// pixel, 16-bit point records as drawing programs write them.
QByteArray makeEmf(int target, Mix *mix, qint64 *written)
{
    const int span = 1000;
    // An EMF gives its frame in hundredths of a millimetre: 1000 pixels * 2540 / 96 is 26458.
    testing::EmfWriter w(QRect(0, 0, span * 2540 / 96, span * 2540 / 96));
    QRandomGenerator rng(2024);
    qint64 n = 0;
    auto count = [&](const char *kind, int k = 1) {
        (*mix)[QString::fromLatin1(kind)] += k;
        n += k;
    };
    // Handles: pens alternate between 1 and 2, brushes 3 and 4, fonts 5 and 6.
    int pen = 0, brush = 0, font = 0;
    // Unlike in WMF, the record that creates an object names its handle, so no slot table is
    // needed. With first = 1 the pens go 0, 1, 2, 1, 2 and so on; the new one is selected before
    // the old one is deleted. Handle 0 belongs to the metafile itself, so it can stand for "none
    // yet" here.
    auto change = [&](int &current, int first, const std::function<void(int)> &create) {
        const int next = current == first ? first + 1 : first;
        create(next);
        w.selectObject(std::uint32_t(next));
        int deleted = 0;
        if (current) {
            w.deleteObject(current);
            deleted = 1;
        }
        current = next;
        count("objects", 2 + deleted);
    };
    auto newPen = [&] {
        change(pen, 1, [&](int ih) {
            const int styles[] = {0, 0, 0, 1, 2, 5};
            const int style = styles[rng.bounded(6)], width = rng.bounded(3);
            w.createPen(ih, style, width, randomColour(rng));
        });
    };
    auto newBrush = [&] {
        change(brush, 3, [&](int ih) {
            const int style = rng.bounded(10) == 0 ? 2 : 0;
            const QColor colour = randomColour(rng);
            w.createBrush(ih, style, colour, rng.bounded(6));
        });
    };
    auto newFont = [&] {
        change(font, 5, [&](int ih) {
            static const char *faces[] = {"Arial", "Times New Roman", "Courier New"};
            const int height = 10 + rng.bounded(14);
            const char *face = faces[rng.bounded(3)];
            w.createFont(ih, -height, QString::fromLatin1(face), rng.bounded(3) ? 400 : 700);
        });
    };
    // Writes the polyline and polygon records with 16-bit points: the bounding rectangle, the
    // number of points, then the pairs. The caller counts the record.
    auto points16 = [&](testing::EmfRecord type, const QList<QPoint> &pts) {
        QByteArray tail;
        for (const QPoint &p : pts) {
            testing::putU16(tail, unsigned(p.x()));
            testing::putU16(tail, unsigned(p.y()));
        }
        // For whole-number polygons boundingRect() reaches from the smallest to the largest
        // coordinate, so b.right() is the largest x itself, as the inclusive bounds of an EMF
        // need.
        const QRect b = QPolygon(pts).boundingRect();
        w.record(type, {b.left(), b.top(), b.right(), b.bottom(), pts.size()}, tail);
    };

    w.setBkMode(1);
    w.setTextAlign(0);
    count("state", 2);
    newPen();
    newBrush();
    newFont();
    int clipOpen = 0;
    while (n < target) {
        switch (pickElement(rng)) {
        case Element::Polyline:
            points16(testing::EmfRecord::Polyline16, randomPoints(rng, rng.bounded(4, 13), span, 60));
            count("polylines");
            break;
        case Element::Polygon:
            points16(testing::EmfRecord::Polygon16, randomPoints(rng, rng.bounded(3, 11), span, 50));
            count("polygons");
            break;
        case Element::Rectangle: {
            const QRect r = randomRect(rng, span, 5, 120);
            w.rectangle(r.left(), r.top(), r.right(), r.bottom());
            count("rectangles");
            break;
        }
        case Element::Ellipse: {
            const QRect r = randomRect(rng, span, 5, 80);
            w.ellipse(r.left(), r.top(), r.right(), r.bottom());
            count("ellipses, round rects, arcs");
            break;
        }
        case Element::RoundRect: {
            const QRect r = randomRect(rng, span, 20, 120);
            // EMF parameters stand in the order of the call, not reversed as in WMF: the
            // rectangle, then the corner's width and height.
            w.record(testing::EmfRecord::RoundRect, {r.left(), r.top(), r.right(), r.bottom(), 8, 8});
            count("ellipses, round rects, arcs");
            break;
        }
        case Element::ArcPieChord: {
            const QRect r = randomRect(rng, span, 20, 100);
            const testing::EmfRecord types[] = {testing::EmfRecord::Arc, testing::EmfRecord::Chord,
                                                testing::EmfRecord::Pie};
            // The same start and end points as in the WMF maker, here in the order start (x, y),
            // end (x, y).
            w.record(types[rng.bounded(3)], {r.left(), r.top(), r.right(), r.bottom(), r.left(), r.bottom(),
                                             r.center().x() + r.width(), r.top()});
            count("ellipses, round rects, arcs");
            break;
        }
        case Element::Line: {
            const QList<QPoint> pts = randomPoints(rng, 2, span, 100);
            w.moveTo(pts[0].x(), pts[0].y());
            w.lineTo(pts[1].x(), pts[1].y());
            count("moveto/lineto", 2);
            break;
        }
        case Element::Text:
            if (rng.bounded(4) == 0) {
                w.setTextColor(randomColour(rng));
                count("state");
            }
            w.textOutW(rng.bounded(span - 100), rng.bounded(span - 20), QString::fromLatin1(randomWord(rng)));
            count("text");
            break;
        case Element::Blit: {
            const QImage bmp = smallBitmap(rng);
            w.stretchDiBits(QRect(rng.bounded(span - 40), rng.bounded(span - 40), bmp.width(), bmp.height()), bmp);
            count("DIB blits");
            break;
        }
        case Element::Pen:
            newPen();
            break;
        case Element::Brush:
            newBrush();
            break;
        case Element::Font:
            newFont();
            break;
        case Element::ClipGroup:
            // The unit is 1 because this drawing has one logical unit to a pixel; clip rectangles
            // are 100 to 399 pixels a side, as in the WMF.
            count("state", toggleClip(w, clipOpen, rng, span, 1));
            break;
        }
    }
    if (clipOpen) {
        w.restoreDc(-1);
        count("state");
    }
    *written = n;
    return w.finish(16);
}

QString mixLine(const Mix &mix, qint64 total)
{
    // The map is ordered by name, so the pairs are copied with the count in front to be sorted
    // with the commonest kind first. `total` must not be zero; 12500 of 50000 gives 25.0%.
    QList<std::pair<qint64, QString>> parts;
    for (auto it = mix.cbegin(); it != mix.cend(); ++it)
        parts.append({it.value(), it.key()});
    std::sort(parts.begin(), parts.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList items;
    for (const auto &[k, name] : parts)
        items << QStringLiteral("%1 %2%").arg(name).arg(100.0 * double(k) / double(total), 0, 'f', 1);
    return items.join(QStringLiteral(", "));
}

// Plays the bytes straight onto a scratch image, because the players return the number of records
// they went through and Picture::render gives only the picture. It is called once outside the
// timing.
qint64 recordsPlayed(const QByteArray &data, bool wmf, const QSize &size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    const QRectF target(QPointF(0, 0), QSizeF(size));
    const qint64 n = wmf ? playWmf(p, target, data) : playEmf(p, target, data);
    p.end();
    return n;
}

// Best wall time of `runs` runs of a program, in milliseconds; -1 when it
// cannot be run or fails.
double bestProcessMs(const QString &program, const QStringList &args, int runs)
{
    // Starts at infinity so that the first run always replaces it. `runs` must be at least 1, or
    // infinity itself is returned.
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) {
        QProcess proc;
        proc.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer t;
        // The clock starts before the process does, so its start-up is part of the time. The
        // caller measures that share on its own and takes it off.
        t.start();
        proc.start(program, args);
        // One failing run makes the whole measurement -1, whatever the earlier ones gave. A run of
        // over two minutes counts as failed, and the QProcess destructor then ends the program.
        if (!proc.waitForFinished(120000) || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0)
            return -1;
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

// Whether this ImageMagick reads WMF files: a "WMF" line of `convert -list
// format` whose mode has an r.
bool hasWmfReader(const QString &convert)
{
    QProcess list;
    list.start(convert, {QStringLiteral("-list"), QStringLiteral("format")});
    if (!list.waitForFinished(120000))
        return false;
    const QStringList lines = QString::fromLatin1(list.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // The columns are format, module, mode and description, and a format name may carry a
        // star. simplified() removes the indent and joins the gaps, so "  WMF*  WMF  r--  ..."
        // splits into WMF*, WMF and r--.
        const QStringList cols = line.simplified().split(QLatin1Char(' '));
        if (cols.size() >= 3 && QString(cols[0]).remove(QLatin1Char('*')) == QLatin1String("WMF") &&
            cols[2].startsWith(QLatin1Char('r')))
            return true;
    }
    return false;
}

void metafileBench(const QString &dir, bool quick, bool keep)
{
    const int target = quick ? 20000 : 50000;
    const QSize size(1000, 1000);
    const int runs = quick ? 3 : 7;

    out << "Metafiles: Picture::render at " << size.width() << "x" << size.height()
        << " (antialiased, transparent back), best of " << runs << " runs\n";
    out << QString::asprintf("%-4s %8s %8s %9s %9s %10s %10s\n", "fmt", "records", "played", "file KB", "load ms",
                             "render ms", "records/ms");
    out << QString(64, QLatin1Char('-')) << "\n";

    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    // Each format is made, loaded and timed by itself; one that fails to load is reported and the
    // other still runs.
    for (const bool wmf : {true, false}) {
        Mix mix;
        qint64 written = 0;
        const QByteArray data = wmf ? makeWmf(target, &mix, &written) : makeEmf(target, &mix, &written);
        const QString path = dir + (wmf ? QStringLiteral("/drawing.wmf") : QStringLiteral("/drawing.emf"));
        writeBytes(path, data);
        Picture pic;
        try {
            // Loaded once outside the timing and kept, so that the render figure below holds
            // drawing alone while loading has its own column.
            pic = loadPictureFile(path);
        } catch (const plat::RuntimeError &e) {
            out << (wmf ? "wmf" : "emf") << " cannot be loaded: " << e.number() << " " << e.description() << "\n";
            continue;
        }
        // The speed is worked out from this count, the records the player really went through, and
        // not from the number written.
        const qint64 played = recordsPlayed(data, wmf, size);
        const double loadMs = bestMs(runs, [&] { g_sink = g_sink + loadPictureFile(path).pixelSize.width(); });
        const double renderMs = bestMs(runs, [&] { g_sink = g_sink + pic.render(size).pixel(500, 500); });
        out << QString::asprintf("%-4s %8lld %8lld %9.0f %9.2f %10.1f %10.1f\n", wmf ? "WMF" : "EMF",
                                 static_cast<long long>(written), static_cast<long long>(played),
                                 double(data.size()) / 1024.0, loadMs, renderMs, double(played) / renderMs);
        out << "     mix: " << mixLine(mix, written) << "\n";
        out.flush();
        // The kept picture is rendered again on white, since the timed one has a transparent back
        // and would be hard to look at. This comes after the timing.
        if (keep)
            pic.render(size, Qt::white)
                .save(dir + (wmf ? QStringLiteral("/drawing_wmf.png") : QStringLiteral("/drawing_emf.png")));
    }
    out << "  records = records written (header and end record not counted); played = records the player went "
           "through\n\n";

    // The results of our own player are printed by now, so leaving early here and below loses only
    // the outside comparison.
    if (convert.isEmpty()) {
        out << "ImageMagick: convert not found, no outside reference\n";
        return;
    }
    if (!hasWmfReader(convert)) {
        out << "ImageMagick: this ImageMagick has no metafile reader (no readable WMF in `convert -list format`), "
               "no outside reference\n";
        return;
    }
    // The outside reference runs on a drawing of the same mix without text
    // and clipped groups, which not every WMF reader draws.
    Mix mix;
    qint64 written = 0;
    // It draws some hundred times slower: a smaller file keeps the run short.
    const QByteArray data = makeWmf(quick ? 2000 : 5000, &mix, &written, true);
    const QString path = dir + QStringLiteral("/drawing_plain.wmf");
    writeBytes(path, data);
    const qint64 played = recordsPlayed(data, true, size);
    Picture pic;
    try {
        pic = loadPictureFile(path);
    } catch (const plat::RuntimeError &e) {
        out << "The plain WMF cannot be loaded: " << e.number() << " " << e.description() << "\n";
        return;
    }
    const double ours = bestMs(runs, [&] { g_sink = g_sink + pic.render(size).pixel(500, 500); });
    // 15000 x 15000 units at 1440 an inch: 96 dots per inch gives 1000 x 1000.
    const QString density = QStringLiteral("96");
    // Asks convert for the size it gives the drawing, so that the printed line shows whether both
    // readers drew the same number of pixels. A failure leaves the text empty and stops nothing.
    QProcess probe;
    probe.start(convert, {QStringLiteral("-density"), density, path, QStringLiteral("-format"), QStringLiteral("%wx%h"),
                          QStringLiteral("info:")});
    probe.waitForFinished(120000);
    const QString imSize = QString::fromLatin1(probe.readAllStandardOutput()).trimmed();
    const int imRuns = quick ? 3 : 5;
    // Making a single white pixel and discarding it costs little besides starting the program, so
    // it measures the start-up share of the next figure.
    const double startup = bestProcessMs(
        convert, {QStringLiteral("-size"), QStringLiteral("1x1"), QStringLiteral("xc:white"), QStringLiteral("null:")},
        imRuns);
    // The density stands before the file name because it has to be set when the file is read.
    // Output to null: keeps the encoding of a picture out of the time.
    const double im =
        bestProcessMs(convert, {QStringLiteral("-density"), density, path, QStringLiteral("null:")}, imRuns);
    out << "Outside reference: ImageMagick (libwmf) on a WMF of the same mix without text and clipping, " << written
        << " records\n     mix: " << mixLine(mix, written) << "\n";
    if (im < 0) {
        out << "  convert failed on it\n";
        return;
    }
    if (keep) {
        pic.render(size, Qt::white).save(dir + QStringLiteral("/drawing_plain_wmf.png"));
        QProcess::execute(convert, {QStringLiteral("-density"), density, path,
                                    dir + QStringLiteral("/drawing_plain_imagemagick.png")});
    }
    // A failed start-up measurement is -1 and is treated as 0. With 900 ms in all and 40 ms of
    // start-up 860 remain; with -1 the full 900 stay.
    const double imNet = im - std::max(0.0, startup);
    out << QString::asprintf("  convert -density 96 FILE null: (output %s), best of %d process runs: %.1f ms, less "
                             "%.1f ms process start-up = %.1f ms, %.1f records/ms\n",
                             qPrintable(imSize), imRuns, im, startup, imNet, double(played) / imNet);
    // Our figure is the drawing of a picture already loaded, while the time for convert includes
    // reading the file.
    out << QString::asprintf("  ours, Picture::render at 1000x1000, best of %d: %.1f ms, %.1f records/ms "
                             "(ImageMagick takes %.0f times as long)\n",
                             runs, ours, double(played) / ours, imNet / ours);
    out << "  ImageMagick has an EMF reader only on Windows: no reference for EMF\n";
}

// A horizontal gradient with light noise, and green stepping by 7 from row to row. With alpha the
// pixels are straight, not premultiplied: alpha is 64 to 127 and blue is 128, so each pixel has a
// colour above its alpha. Without it qRgb sets the fourth byte to 255.
QImage noisy(int w, int h, bool alpha)
{
    QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits of the generator add 0 to 15; its low bits would repeat after a
            // few steps. The mask lets the sum wrap at the right edge, where 255 + 1 becomes 0.
            // max() avoids a division by zero for a width of 1.
            const int g = (x * 255 / std::max(1, w - 1) + int(seed >> 28)) & 0xff;
            line[x] = alpha ? qRgba(g, (y * 7) & 0xff, 128, 64 + int(seed >> 26)) : qRgb(g, (y * 7) & 0xff, 128);
        }
    }
    return img;
}

void extBench(const QString &dir, bool quick)
{
    out << "\nLarge BMP files through loadPictureFile (streamed by the reader after the header checks) beside "
           "QImageReader,\n"
        << "alternating rounds, milliseconds per megapixel (median / minimum)\n";
    out << "(before: the whole file read into memory, then loadPicture on the bytes)\n";
    out << QString::asprintf("%-6s %-6s %3s | %15s %15s %15s | %13s %13s\n", "size", "bits", "N", "loadPictureFile",
                             "before", "QImageReader", "ratio med/min", "before/Qt");
    struct S {
        const char *name;
        int w, h;
    };
    QList<S> big = {{"12 MP", 4000, 3000}, {"24 MP", 6000, 4000}};
    if (quick)
        big = {{"4 MP", 2304, 1728}};
    for (const S &s : big) {
        const QString path = dir + QStringLiteral("/large.bmp");
        writeRaster(path, noisy(s.w, s.h, false), "bmp");
        const double mp = double(s.w) * s.h / 1e6;
        const int runs = quick ? 3 : 9;
        // Each result is a pair, the median first and the minimum second, in the order of the
        // lambdas: our reader, the whole file read first, Qt.
        const auto r = medianAndMinInTurn(runs, {[&] { g_sink = g_sink + (loadPictureFile(path).image.width()); },
                                                 [&] {
                                                     QFile f(path);
                                                     f.open(QIODevice::ReadOnly);
                                                     g_sink = g_sink + (loadPicture(f.readAll()).image.width());
                                                 },
                                                 [&] {
                                                     QImageReader reader(path);
                                                     QImage img;
                                                     reader.read(&img);
                                                     g_sink = g_sink + (img.width());
                                                 }});
        out << QString::asprintf(
            "%-6s %-6s %3d | %7.2f / %5.2f %7.2f / %5.2f %7.2f / %5.2f | %5.2f / %5.2f %5.2f / %5.2f\n", s.name, "24",
            runs, r[0].first / mp, r[0].second / mp, r[1].first / mp, r[1].second / mp, r[2].first / mp,
            r[2].second / mp, r[0].first / r[2].first, r[0].second / r[2].second, r[1].first / r[2].first,
            r[1].second / r[2].second);
        out.flush();
        // The file is removed even when a folder is kept: at 24 MP and three bytes a pixel it is
        // about 72 MB. The next size uses the same name.
        QFile::remove(path);
    }

    out << "\nExtPicture::LoadPicture(path) beside QImageReader on the same BMP files, ms per megapixel\n"
        << "(median / minimum of alternating rounds; 32-bit files carry straight alpha, which ours premultiplies)\n";
    out << QString::asprintf("%-6s %-6s %3s | %15s %15s | %13s\n", "size", "bits", "N", "ExtPicture", "QImageReader",
                             "ratio med/min");
    QList<S> sizes = {{"8 MP", 3264, 2448}, {"24 MP", 6000, 4000}};
    if (quick)
        sizes = {{"2 MP", 1632, 1224}};
    const ExtPicture ext;
    for (const S &s : sizes) {
        for (int bits : {24, 32}) {
            const QString path = dir + QStringLiteral("/ext.bmp");
            const QImage img = noisy(s.w, s.h, bits == 32);
            // Qt writes 24 bits for opaque pictures; a 32-bit file is written here.
            QByteArray file;
            if (bits == 24) {
                writeRaster(path, img, "bmp");
            } else {
                // 14 bytes of file header and 40 of bitmap header come before the pixels, hence 54
                // here and as the pixel offset below.
                const std::uint32_t size = std::uint32_t(54 + s.w * s.h * 4);
                file.reserve(qsizetype(size));
                // Appends the low n bytes of v, lowest first, as BMP fields are stored: put(54, 4)
                // gives 54, 0, 0, 0.
                auto put = [&](std::uint32_t v, int n) {
                    for (int i = 0; i < n; ++i)
                        file.append(char((v >> (8 * i)) & 0xff));
                };
                file.append("BM");
                put(size, 4);
                put(0, 4);
                put(54, 4);
                put(40, 4);
                put(std::uint32_t(s.w), 4);
                put(std::uint32_t(s.h), 4);
                put(1, 2);
                put(32, 2);
                put(0, 4);
                put(size - 54, 4);
                put(0, 16);
                // A positive height means that the bottom row comes first. Rows of four bytes a
                // pixel need no padding, and on a little-endian machine a QRgb lies in memory as
                // blue, green, red, alpha, the order the file wants, so whole rows are copied.
                for (int y = s.h - 1; y >= 0; --y)
                    file.append(reinterpret_cast<const char *>(img.constScanLine(y)), s.w * 4);
                writeBytes(path, file);
            }
            const double mp = double(s.w) * s.h / 1e6;
            const int runs = quick ? 3 : 7;
            const auto r = medianAndMinInTurn(runs, {[&] {
                                                         const StdPicture pic = ext.LoadPicture(path);
                                                         // An empty result adds -1 instead of being followed.
                                                         g_sink = g_sink + (pic ? pic->pixelSize().width() : -1);
                                                     },
                                                     [&] {
                                                         QImageReader reader(path);
                                                         // Inside this lambda the name hides the output
                                                         // stream, so nothing can be printed from here.
                                                         QImage out;
                                                         reader.read(&out);
                                                         g_sink = g_sink + (out.width());
                                                     }});
            out << QString::asprintf("%-6s %-6d %3d | %7.2f / %5.2f %7.2f / %5.2f | %5.2f / %5.2f\n", s.name, bits,
                                     runs, r[0].first / mp, r[0].second / mp, r[1].first / mp, r[1].second / mp,
                                     r[0].first / r[1].first, r[0].second / r[1].second);
            out.flush();
            QFile::remove(path);
        }
    }

    out << "\nClassifyAlpha on " << (quick ? "2000x2000" : "8000x8000")
        << " pictures of each outcome (varying pixels; the proof of straight alpha is the last pixel)\n";
    const int side = quick ? 2000 : 8000;
    const qint64 n = qint64(side) * side;
    // One buffer serves all four cases; at 8000 x 8000 it is 64 million values of four bytes, 256
    // MB.
    std::vector<std::uint32_t> px(static_cast<size_t>(n));
    struct AlphaCase {
        const char *name;
        std::function<std::uint32_t(qint64)> pixel;
    };
    // No case can be settled early. The opaque one has alpha 255 throughout, the mask has alpha
    // 255 or a pixel of zero, and the straight one hides its only telling pixel, alpha 16 under
    // colour 255, at the very end.
    const QList<AlphaCase> outcomes = {
        {"none (opaque)", [](qint64 i) { return 0xFF000000u | std::uint32_t(i * 2654435761u & 0xFFFFFF); }},
        {"premultiplied",
         [](qint64 i) {
             // Alpha runs from 64 to 191, and the colours are a half and a third of it, so no
             // colour exceeds its alpha. Pixel 1 has alpha 65, red 32 and blue 21.
             const std::uint32_t a = 64 + std::uint32_t(i % 128);
             return (a << 24) | ((a / 2) << 16) | ((i & 1) ? a / 3 : 0);
         }},
        {"mask", [](qint64 i) { return (i % 3) ? 0xFF000000u | std::uint32_t(i & 0xFFFF) : 0u; }},
        {"straight", [n](qint64 i) { return i == n - 1 ? 0x10FFFFFFu : 0xFF000000u | std::uint32_t(i & 0xFFFFF); }},
    };
    for (const AlphaCase &o : outcomes) {
        // The pixels are filled outside the timing, since the calls through std::function would
        // outweigh the scan.
        for (qint64 i = 0; i < n; ++i)
            px[size_t(i)] = o.pixel(i);
        AlphaKind kind = AlphaKind::None;
        // The result is kept and printed, so the table also shows which kind was found for each
        // case.
        const double ms = bestMs(quick ? 2 : 3, [&] { kind = ClassifyAlpha(px.data(), side, side); });
        // Pixels / 1000 / ms is millions of pixels a second: 64,000,000 pixels in 40 ms are 1600.
        out << QString::asprintf("  %-14s -> 0x%06X  %8.1f ms  %7.1f Mpixels/s\n", o.name, unsigned(kind), ms,
                                 double(n) / 1e3 / ms);
        out.flush();
    }
}

// A bottom-up 32-bit bitmap file with a 40-byte header of img's pixels as
// they are held (the fourth byte as given).
QByteArray bmp32(const QImage &img)
{
    const int w = img.width(), h = img.height();
    // The product is worked out in 64 bits before it is cut to the 32-bit field. 4000 x 3000 gives
    // 48,000,054 bytes.
    const std::uint32_t size = std::uint32_t(54 + qint64(w) * h * 4);
    QByteArray file;
    file.reserve(qsizetype(size));
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            file.append(char((v >> (8 * i)) & 0xff));
    };
    file.append("BM");
    put(size, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(std::uint32_t(w), 4);
    put(std::uint32_t(h), 4);
    put(1, 2);
    put(32, 2);
    put(0, 4);
    put(size - 54, 4);
    put(0, 16);
    for (int y = h - 1; y >= 0; --y)
        file.append(reinterpret_cast<const char *>(img.constScanLine(y)), w * 4);
    return file;
}

// Plain-row bitmaps (24 bits, and 32 bits with the fourth byte 255, 0 or
// straight alpha), whole and cut short by half their rows: loadPictureFile,
// the picture object and LoadPictureGdiPlus into a box, beside QImageReader
// on the same file.
void plainRowsBench(const QString &dir, bool quick)
{
    out << "\nPlain-row BMP files, ms (median / minimum of alternating rounds)\n"
        << "  file = loadPictureFile, ext = ExtPicture::LoadPicture(path), box = LoadPictureGdiPlus into 800x600,\n"
        << "  Qt = QImageReader(path).read()\n";
    out << QString::asprintf("%-6s %-14s %-5s %3s | %15s %15s %15s %15s | %6s %6s\n", "size", "pixels", "file", "N",
                             "file", "ext", "box", "Qt", "file/Qt", "ext/Qt");
    struct S {
        const char *name;
        int w, h;
    };
    const S s = quick ? S{"4 MP", 2304, 1728} : S{"12 MP", 4000, 3000};
    const ExtPicture ext;
    const QColor back(0xF0, 0xF0, 0xE0);
    for (int kind = 0; kind < 4; ++kind) {
        const char *names[] = {"24 bits", "32 alpha 255", "32 alpha 0", "32 straight"};
        // Kinds 1 and 2 start from opaque pixels with a fourth byte of 255, and kind 2 clears it
        // below. Only kind 3 asks for varying alpha.
        QImage img = noisy(s.w, s.h, kind == 3);
        QByteArray whole;
        const QString path = dir + QStringLiteral("/plain.bmp");
        // The 24-bit file comes from Qt's writer and is read back, because the bytes are needed in
        // memory to be cut.
        if (kind == 0) {
            writeRaster(path, img, "bmp");
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            whole = f.readAll();
        } else {
            if (kind == 2)
                for (int y = 0; y < img.height(); ++y) {
                    auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
                    for (int x = 0; x < img.width(); ++x)
                        line[x] &= 0x00FFFFFFu;
                }
            whole = bmp32(img);
        }
        for (const bool cut : {false, true}) {
            // Rows of 24 bits are padded to a multiple of four bytes: 4000 pixels are 96000 bits,
            // or 3000 words, or 12000 bytes.
            const qint64 rowBytes = kind == 0 ? ((qint64(s.w) * 24 + 31) / 32) * 4 : qint64(s.w) * 4;
            // The extra byte makes the file end inside a row, not between two. A 32-bit file of
            // 4000 x 3000 shrinks from 48,000,054 to 24,000,053 bytes, while its header still
            // declares 3000 rows. As rows are stored bottom-up, the missing ones are at the top of
            // the picture.
            const QByteArray bytes = cut ? whole.left(whole.size() - rowBytes * (s.h / 2) - 1) : whole;
            writeBytes(path, bytes);
            const int runs = quick ? 3 : 9;
            const auto r = medianAndMinInTurn(
                runs, {[&] { g_sink = g_sink + loadPictureFile(path).image.width(); },
                       [&] {
                           const StdPicture pic = ext.LoadPicture(path);
                           g_sink = g_sink + (pic ? pic->pixelSize().width() : -1);
                       },
                       [&] {
                           g_sink =
                               g_sink + LoadPictureGdiPlus(QVariant(path), false, QSize(800, 600), back).pixel(1, 1);
                       },
                       [&] {
                           QImageReader reader(path);
                           QImage o;
                           reader.read(&o);
                           g_sink = g_sink + o.width();
                       }});
            out << QString::asprintf(
                "%-6s %-14s %-5s %3d | %7.1f / %5.1f %7.1f / %5.1f %7.1f / %5.1f %7.1f / %5.1f | %6.2f %6.2f\n", s.name,
                names[kind], cut ? "cut" : "whole", runs, r[0].first, r[0].second, r[1].first, r[1].second, r[2].first,
                r[2].second, r[3].first, r[3].second, r[0].first / r[3].first, r[1].first / r[3].first);
            out.flush();
        }
        QFile::remove(path);
    }
}

// A run-length bitmap of about 1 KB declaring side x side pixels: a few runs
// on the first rows, then the end of the bitmap; its table has 16 colours
// (the rest black), or 256 without black. everyColour: a first row that
// gives every colour of the table, which leaves no colour for the pixels
// left out.
QByteArray declaredRunLength(int side, bool fullTable, bool everyColour = false)
{
    QByteArray bits;
    if (everyColour) {
        // 256 runs of one pixel each, one for every index, followed by 0 0, the end of the row.
        for (int i = 0; i < 256; ++i) {
            bits.append(char(1));
            bits.append(char(i));
        }
        bits.append('\0');
        bits.append('\0');
    }
    // 100 rows of four runs of 200 pixels, so 800 pixels a row are given and the rest is left out.
    // Each row takes 10 bytes, which keeps the data near 1 KB whatever size is declared. Indexes
    // stay below 16, so both tables cover them.
    for (int y = 0; y < 100; ++y) {
        for (int k = 0; k < 4; ++k) {
            bits.append(char(200));
            bits.append(char((y + k) & 15));
        }
        bits.append('\0');
        bits.append('\0');
    }
    // 0 1 ends the bitmap here, far short of the declared number of rows.
    bits.append('\0');
    bits.append('\1');
    QList<std::uint32_t> table;
    // Blue always has its lowest bit set, so no entry is black. Products above 255 are cut to
    // their low byte by qRgb: entry 16 has red 257, which becomes 1, and blue 641, which becomes
    // 129. The mask drops the alpha that qRgb adds.
    for (int i = 0; i < (fullTable ? 256 : 16); ++i)
        table.append(std::uint32_t(qRgb(i * 16 + 1, 255 - i, (i * 40) | 1)) & 0xFFFFFF);
    return bench::runLengthFile(side, side, bits, table);
}

// A run-length bitmap of width x height pixels of short runs and absolute
// runs all over (noise-like content: data of several MB), a table of 256
// colours.
QByteArray noisyRunLength(int width, int height)
{
    QRandomGenerator rng(7);
    QByteArray bits;
    bits.reserve(qsizetype(width) * height);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            // Runs of 1 to 12 pixels, shortened at the end of the row so that each row gives
            // exactly `width` pixels.
            const int n = std::min(width - x, 1 + int(rng.bounded(12)));
            // An absolute run needs at least three pixels, because 0, 1 and 2 after a zero byte
            // mean end of row, end of bitmap and a jump. Five pixels make 0, 5, five indexes and a
            // zero to fill the word, 8 bytes in all.
            if (n >= 3 && rng.bounded(3) == 0) { // absolute run, padded to a word
                bits.append('\0');
                bits.append(char(n));
                for (int i = 0; i < n; ++i)
                    bits.append(char((x + i + y) & 255));
                if (n & 1)
                    bits.append('\0');
            } else {
                // An encoded run: the count, then the one index that is repeated.
                bits.append(char(n));
                bits.append(char(rng.bounded(256)));
            }
            x += n;
        }
        bits.append('\0');
        bits.append('\0');
    }
    bits.append('\0');
    bits.append('\1');
    QList<std::uint32_t> table;
    for (int i = 0; i < 256; ++i)
        table.append(std::uint32_t(qRgb(i, (i * 7) & 255, 255 - i)) & 0xFFFFFF);
    return bench::runLengthFile(width, height, bits, table);
}

// One reader of one file, in a process of its own: time and peak memory.
int runLengthChild(const QString &mode, const QString &path)
{
    QElapsedTimer t;
    t.start();
    // A mode that matches none of the branches, such as "idle", leaves this at -1 x -1. Its line
    // shows the memory of the bare process, against which the other peaks are to be read.
    QSize size;
    const QSize box(800, 600);
    if (mode == QLatin1String("load")) {
        size = loadPictureFile(path).image.size();
    } else if (mode == QLatin1String("box")) {
        size = loadPictureFile(path).render(box).size();
    } else if (mode == QLatin1String("gdibox")) {
        size = LoadPictureGdiPlus(QVariant(path), false, box, Qt::white).size();
    } else if (mode == QLatin1String("qt") || mode == QLatin1String("qtbox")) {
        // 8192 x 8192 pixels at four bytes each are 256 MB, hence a limit well above that. It
        // holds for the whole process, which is another gain of running each reader in its own.
        QImageReader::setAllocationLimit(1024); // MB: not refused for its declared size
        QImage img = QImageReader(path).read();
        if (mode == QLatin1String("qtbox"))
            img = img.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        size = img.size();
    }
    // The time is taken before anything is printed. The peak, though, covers the life of the
    // process, start-up included.
    const qint64 ms = t.elapsed();
    std::printf("  %-6s %5dx%-5d %7lld ms  peak %5ld MB\n", qPrintable(mode), size.width(), size.height(), ms,
                bench::peakKb() / 1024);
    return 0;
}

void runLengthBench(const QString &dir, const QString &program)
{
    const int side = 8192;
    for (const int kind : {0, 1, 2, 3}) {
        const QString path = dir + QStringLiteral("/declared.bmp");
        // Kinds 0 to 2 declare the same large size with a table of 16 colours, a full table, and a
        // full table with every colour used; kind 3 gives real data for all its pixels.
        const QByteArray file = kind == 3 ? noisyRunLength(4000, 3000) : declaredRunLength(side, kind >= 1, kind == 2);
        writeBytes(path, file);
        if (kind == 3)
            std::printf("run-length bitmap of %lld bytes, 4000x3000 of short runs all over\n", qint64(file.size()));
        else
            std::printf("run-length bitmap of %lld bytes declaring %dx%d, table %s\n", qint64(file.size()), side, side,
                        kind == 2   ? "of 256 colours without black, every one given"
                        : kind == 1 ? "of 256 colours without black"
                                    : "of 16 colours");
        // The children write to the same standard output. Without this flush the heading could
        // still be in our buffer and appear after their lines when the output goes to a file.
        std::fflush(stdout);
        for (const char *mode : {"idle", "load", "qt", "box", "gdibox", "qtbox"}) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            // The benchmark starts itself again with a hidden option. A process's peak memory
            // never goes down, so readers sharing one process would report the highest peak of
            // those before them.
            p.start(program, {QStringLiteral("--rle-child"), QString::fromLatin1(mode), path});
            // Waits without a time limit, so the readers run one after another and do not disturb
            // each other's times, and the file is not replaced while one is reading it.
            p.waitForFinished(-1);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // This has to be set before the application object is made, which reads it. A value given by
    // the user is left alone; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool quick = args.contains(QStringLiteral("--quick"));
    QString keepDir;
    // Index 0 is the program itself, so an option can only be found above it.
    const int keepAt = int(args.indexOf(QStringLiteral("--keep")));
    if (keepAt > 0) {
        if (keepAt + 1 >= args.size()) {
            QTextStream(stderr) << "usage: bench_picture [--quick] [--bmp-only | --plain-rows | --rle] [--keep DIR]\n";
            return 2;
        }
        keepDir = args[keepAt + 1];
        QDir().mkpath(keepDir);
    }
    // The folder and what is in it go away when main returns, so it must live until all parts are
    // done. It is made even when --keep names another folder, and is then left empty.
    QTemporaryDir temp;
    const QString dir = keepDir.isEmpty() ? temp.path() : keepDir;
    // QTemporaryDir gives an empty path when it could not create its folder.
    if (dir.isEmpty()) {
        QTextStream(stderr) << "no folder for the files\n";
        return 1;
    }

    // Looked for before the other modes, so that a child started by the run-length part reads its
    // one file and ends. Both the mode and the path must follow the option.
    const int childAt = int(args.indexOf(QStringLiteral("--rle-child")));
    if (childAt > 0 && childAt + 2 < args.size())
        return runLengthChild(args[childAt + 1], args[childAt + 2]);
    // The single-part modes are tried in this order and the first one found wins; options for the
    // others are then ignored.
    if (args.contains(QStringLiteral("--rle"))) {
        runLengthBench(dir, app.applicationFilePath());
        return 0;
    }
    if (args.contains(QStringLiteral("--plain-rows"))) {
        plainRowsBench(dir, quick);
        return 0;
    }
    // Runs the streamed BMP, ExtPicture and ClassifyAlpha timings alone.
    if (args.contains(QStringLiteral("--bmp-only"))) {
        extBench(dir, quick);
        return 0;
    }
    // The default run has these three parts. The plain-row and run-length parts take place only
    // when their options ask for them.
    rasterBench(dir, quick);
    metafileBench(dir, quick, !keepDir.isEmpty());
    extBench(dir, quick);
    return 0;
}
