// bench_pictavo MODE [N]: the picture browser's figures. Photos of 4000 x 3000
// pixels (JPEG quality 90) are made afresh into a temporary folder of this
// run; every measurement runs in a process of its own, so that the peak
// memory (VmHWM) belongs to that measurement alone.
//   grid N [ROUNDS]  the program's full time, from its process start to the
//                    last cell of a folder of N photos placed (the start
//                    delay included), beside a reference process that
//                    decodes the same photos at the thumbnail size on all
//                    cores and keeps the thumbnails, as the grid must;
//                    ROUNDS (3) alternating rounds, medians
//   decode N         the grid's decoding workers alone, without the window
//                    (BENCH_DROP: each thumbnail dropped once ready)
//   viewer N         key press to the next (and previous) photo painted
//   gif              a 200-frame 640 x 480 GIF opened in the GIF window
//   bitmaps [N] [SIDE] N (8) 24-bit bitmaps of SIDE x SIDE (8192)
//                    pixels through the thumbnail loader, beside a reference
//                    that reads each with QImageReader and reduces it on all
//                    cores; time and peak memory of each, and of a process
//                    that loads nothing
//   pngs [N] [W] [H] N (16) PNG photos of W x H (6000 x 4000) pixels, 24 bits,
//                    through the thumbnail loader; time and peak memory, and
//                    of a process that loads nothing
//   rle [SIDE]       a run-length bitmap of about 1 KB that declares SIDE x
//                    SIDE (8192) pixels: loadPictureFile, the thumbnail loader
//                    and QImageReader, each in a process of its own
//   cutpngs [N] [W] [H] [CUT]  N (12) such PNGs of W x H (6000 x 4000), each
//                    cut by CUT bytes at its end (1; 12: without its end
//                    chunk), as an interrupted copy leaves them: the
//                    thumbnail loader's time and peak memory, beside
//                    QImageReader reading each and reducing it on all cores
//   tailpngs [N] [W] [H] [TAIL]  N (16) such PNGs of W x H (6000 x 4000),
//                    each with TAIL (1) bytes after its end chunk (data
//                    other tools append): the same measurements
//   icons [N] [W] [H] N (12) icon files (.ico) each holding one PNG of W x H
//                    (6000 x 4000) pixels, 24 bits, its directory entry
//                    saying 256 x 256: the thumbnail loader's time and peak
//                    memory, beside QImageReader reading each and reducing
//                    it on all cores, and a process that loads nothing
//   textpngs [N] [W] [H] [MB]  N (12) PNGs of W x H (997 x 613), 24 bits,
//                    each with a text chunk (tEXt) of MB (50) MB before its
//                    image data, beside their clean twins (the same PNGs
//                    without it): the same measurements for each folder
//   paddedcursors [N] [MB]  N (12) cursors (.cur), and the same files as
//                    icons (.ico), each a PNG of 16 x 16 followed by MB (200)
//                    MB inside its directory entry, beside their clean twins
//                    (the entry holding the PNG alone)
//   emptychunkpngs [N] [CHUNKS]  N (12) PNGs of 997 x 613, 24 bits, each
//                    with CHUNKS (2000000) empty chunks of a private type
//                    before its image data, beside their clean twins
//   exifpngs [N] [W] [H] [MB]  as textpngs, with an eXIf chunk of MB (50) MB
//   textcursors [N] [MB]  N (12) cursors (.cur), and the same files as icons
//                    (.ico), each a PNG of 16 x 16 with a text chunk (tEXt)
//                    of MB (50) MB before its image data, beside their clean
//                    twins
//   exifcursors [N] [MB]  the same with an eXIf chunk of MB (50) MB
//   deeppngs [N] [SIDE]  N (12) PNGs of SIDE x SIDE (4096) pixels, 16 bits a
//                    channel with alpha, beside their 8-bit twins
// Of the crafted files (textpngs, emptychunkpngs and the modes after them)
// the first three are also drawn one after another at their own size as
// pictool render draws them (a process of its own), and each measurement
// tells the bytes its process read and its openings of the folder's files.
// BENCH_FOLDER=DIR: bitmaps, pngs and icons make their files in DIR and keep them
// (then "bench_pictavo --child thumbs DIR" measures the loader alone there).
// BENCH_TRACE shows how the grid's ticks place the cells over time;
// BENCH_SIZE_FIRST makes the reference read each photo's size first.

#include "bench/support/fixedanswerdialogs.h"
#include "bench/support/peakmemory.h"
#include "bench/support/runlengthfile.h"
#include "bench/support/timing.h"
#include "common/inifunctions.h"
#include "pictavo/gifwindow.h"
#include "pictavo/ownerwindow.h"
#include "pictavo/state.h"
#include "pictavo/thumbbuild.h"
#include "pictavo/thumbnailgridwindow.h"
#include "pictavo/viewerwindow.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "tests/gif/gifwriter.h"
#include "tests/support/fileaccess.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Since main() began: the in-program part of a measurement.
QElapsedTimer sinceMain;

// N photos made into a temporary folder of this run and removed with it.
struct Photos {
    QTemporaryDir dir;
    explicit Photos(int n)
    {
        if (!dir.isValid()) {
            std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(dir.errorString()));
            std::exit(1);
        }
        QThreadPool pool;
        for (int i = 0; i < n; ++i) {
            const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
            pool.start([path, i] {
                QImage img(4000, 3000, QImage::Format_RGB32);
                QPainter p(&img);
                QLinearGradient g(0, 0, 4000, 3000);
                g.setColorAt(0, QColor::fromHsv((i * 37) % 360, 200, 220));
                g.setColorAt(1, QColor::fromHsv((i * 37 + 180) % 360, 160, 90));
                p.fillRect(img.rect(), g);
                QRandomGenerator rng(quint32(i + 1));
                for (int k = 0; k < 400; ++k)
                    p.fillRect(QRect(rng.bounded(4000), rng.bounded(3000), rng.bounded(300), rng.bounded(300)),
                               QColor::fromRgb(rng.generate()));
                p.end();
                img.save(path, "JPEG", 90);
            });
        }
        pool.waitForDone();
    }
    QString path() const { return dir.path(); }
};

// One measurement in a process of its own ("--child MODE FOLDER"), its output
// passed on. The child writes "done" the moment its job is complete; the
// returned time runs from the process start to that line (-1 without it).
double runChild(const QString &mode, const QString &folder)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, folder});
    double full = -1;
    QByteArray pending;
    auto take = [&] {
        pending += p.readAllStandardOutput();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            if (line == "done")
                full = t.nsecsElapsed() / 1e6;
            else
                std::printf("  %s\n", line.constData());
        }
    };
    while (p.state() != QProcess::NotRunning) {
        if (p.waitForReadyRead(600000))
            take();
        else if (p.state() != QProcess::NotRunning) {
            std::fprintf(stderr, "%s: no output for 10 minutes\n", qPrintable(mode));
            p.kill();
        }
    }
    p.waitForFinished();
    take();
    std::fflush(stdout);
    return full;
}

void signalDone()
{
    std::printf("done\n");
    std::fflush(stdout);
}

// A resource folder whose settings hand the photo folder to the browser.
struct Resource {
    QTemporaryDir root;
    explicit Resource(const QString &pictures)
    {
        pictavo::state().IniPath = root.filePath(QStringLiteral("Morvane.INI"));
        const QList<QPair<QString, QString>> keys = {
            {"dest", pictures}, {"showmb", "1"},  {"rows", "4"},   {"frameprop", "1"}, {"gformc", "8421504"},
            {"slsh", "1"},      {"anigifp", "1"}, {"showll", "0"}, {"beeps", "0"},     {"sautor", "0"}};
        for (const auto &kv : keys)
            common::WriteIni(pictavo::state().IniPath, pictavo::SettingsSection, kv.first, kv.second);
    }
};

// The browser started on the resource folder with its timer 6 stopped; the
// caller deletes the grid window and the owner.
pictavo::ThumbnailGridWindow *startBrowser(const Resource &res, pictavo::OwnerWindow *&owner)
{
    owner = pictavo::Main(res.root.path());
    pictavo::ThumbnailGridWindow *f = owner->form1();
    f->Timer6->stop();
    return f;
}

// Builds the grid and waits until it is loaded.
void loadGrid(pictavo::ThumbnailGridWindow *f)
{
    f->Image2_Click();
    while (!f->GridLoaded)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The program as it starts: its start delay (timer 6) builds the grid.
int grid(const QString &dir)
{
    Resource res(dir);
    pictavo::OwnerWindow *owner = pictavo::Main(res.root.path());
    pictavo::ThumbnailGridWindow *f = owner->form1();
    const qint64 started = sinceMain.elapsed();
    qint64 tickNs = 0;
    int ticks = 0;
    if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
        QObject::disconnect(f->Timer1, nullptr, nullptr, nullptr);
        QObject::connect(f->Timer1, &QTimer::timeout, f, [&] {
            QElapsedTimer tt;
            tt.start();
            f->Timer1_Timer();
            tickNs += tt.nsecsElapsed();
            ++ticks;
        });
    }
    QList<int> trace;
    qint64 next = started + 100;
    while (!f->GridLoaded) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (sinceMain.elapsed() >= next) {
            trace << f->LoadCursor;
            next += 100;
        }
    }
    signalDone();
    const qint64 ms = sinceMain.elapsed();
    if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
        std::printf("window up %lld ms; %d ticks taking %lld ms; cells placed every 100 ms:", started, ticks,
                    tickNs / 1000000);
        for (int c : trace)
            std::printf(" %d", c);
        std::printf("\n");
    }
    std::printf("grid: %lld ms from main(), cells %d, peak %ld MB\n", ms, f->cellCount(), bench::peakKb() / 1024);
    delete f;
    delete owner;
    return 0;
}

// The same photos decoded at the thumbnail size on all cores, the thumbnails kept.
int reference(const QString &dir)
{
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    QList<QImage> thumbs(names.size());
    QThreadPool pool;
    pool.setMaxThreadCount(QThread::idealThreadCount());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString path = QDir(dir).filePath(names[i]);
        QImage *slot = &thumbs[i];
        pool.start([path, slot] {
            QImageReader r(path);
            if (qEnvironmentVariableIsSet("BENCH_SIZE_FIRST"))
                (void)r.size();
            r.setScaledSize(QSize(297, 222)); // the grid's thumbnail size on this screen
            *slot = r.read();
        });
    }
    pool.waitForDone();
    signalDone();
    const qint64 ms = sinceMain.elapsed();
    const auto decoded = std::count_if(thumbs.cbegin(), thumbs.cend(), [](const QImage &i) { return !i.isNull(); });
    std::printf("reference: %lld ms from main(), decoded %d, peak %ld MB\n", ms, int(decoded), bench::peakKb() / 1024);
    return 0;
}

using bench::median;

// The grid's full time beside the reference's, in alternating rounds.
int gridBesideReference(int n, int rounds)
{
    const Photos photos(n);
    QList<double> grid, ref, ratio;
    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d\n", round);
        const double g = runChild(QStringLiteral("grid"), photos.path());
        std::printf("  grid %d photos: %.0f ms from process start\n", n, g);
        const double r = runChild(QStringLiteral("reference"), photos.path());
        std::printf("  reference %d photos: %.0f ms from process start\n", n, r);
        std::fflush(stdout);
        if (g < 0 || r < 0)
            return 1;
        grid << g;
        ref << r;
        ratio << g / r;
    }
    std::printf("%d photos, medians of %d rounds from process start: grid %.0f ms, reference %.0f ms, ratio %.2f\n", n,
                rounds, median(grid), median(ref), median(ratio));
    return 0;
}

// The build's decoding alone, without the window: where the time of the grid goes.
int decodeOnly(const QString &dir)
{
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    QList<plat::pic::NativePath> paths;
    for (const QString &name : files)
        paths.append(QDir(dir).filePath(name));
    QElapsedTimer t;
    t.start();
    {
        pictavo::ThumbBuild build(paths, Qt::gray, [](const QSize &) { return QSize(297, 222); });
        build.waitReady(0, 600000);
        const qint64 firstMs = t.elapsed();
        const bool drop = qEnvironmentVariableIsSet("BENCH_DROP");
        for (int i = 0; i < files.size(); ++i) {
            build.waitReady(i, 600000);
            if (drop)
                build.take(i);
        }
        signalDone();
        std::printf("first ready %lld ms\n", firstMs);
        std::printf("decode %d photos: %lld ms, peak %ld MB\n", int(files.size()), t.elapsed(), bench::peakKb() / 1024);
    }
    return 0;
}

// The thumbnail size of the benchmarks: a cell of the first grid example.
QSize thumbFit(const QSize &)
{
    return QSize(297, 222);
}

QList<plat::pic::NativePath> filesIn(const QString &dir, const QString &pattern)
{
    QList<plat::pic::NativePath> paths;
    for (const QString &name : QDir(dir).entryList({pattern}, QDir::Files, QDir::Name))
        paths.append(QDir(dir).filePath(name));
    return paths;
}

// The bitmaps, PNGs, icons and cursors of a folder.
QList<plat::pic::NativePath> picturesIn(const QString &dir)
{
    return filesIn(dir, QStringLiteral("*.bmp")) + filesIn(dir, QStringLiteral("*.png")) +
           filesIn(dir, QStringLiteral("*.ico")) + filesIn(dir, QStringLiteral("*.cur"));
}

// "read X MB, N openings" of a measurement since read0, for the folder's files.
QString readFigures(qint64 read0, testing::FolderOpenings &openings)
{
    const qint64 read = testing::bytesReadSoFar();
    return QStringLiteral("read %1 MB, %2 openings")
        .arg(read0 < 0 || read < 0 ? -1.0 : double(read - read0) / (1024 * 1024), 0, 'f', 1)
        .arg(openings.count());
}

// Every bitmap, PNG and icon of the folder through the grid's decoding
// workers, each thumbnail taken and kept as the grid keeps it.
int bitmapThumbs(const QString &dir)
{
    const QList<plat::pic::NativePath> paths = picturesIn(dir);
    testing::FolderOpenings openings(dir);
    const qint64 read0 = testing::bytesReadSoFar();
    QElapsedTimer t;
    t.start();
    int loaded = 0;
    {
        pictavo::ThumbBuild build(paths, Qt::gray, thumbFit);
        QList<QImage> kept;
        for (int i = 0; i < paths.size(); ++i) {
            build.waitReady(i, 600000);
            const std::optional<pictavo::ThumbPicture> r = build.take(i);
            if (r && !r->image.isNull()) {
                kept << r->image;
                ++loaded;
            }
        }
    }
    signalDone();
    std::printf("thumbnail loader: %d of %d thumbnails, %lld ms, peak %ld MB, %s\n", loaded, int(paths.size()),
                t.elapsed(), bench::peakKb() / 1024, qPrintable(readFigures(read0, openings)));
    return 0;
}

// The first three pictures of the folder drawn at their own size one after
// another, as pictool render draws each (the GDI+ loader), nothing kept: the
// peak is the most one picture takes.
int renderEach(const QString &dir)
{
    const QList<plat::pic::NativePath> paths = picturesIn(dir).mid(0, 3);
    testing::FolderOpenings openings(dir);
    const qint64 read0 = testing::bytesReadSoFar();
    QElapsedTimer t;
    t.start();
    int drawn = 0;
    for (const plat::pic::NativePath &path : paths) {
        try {
            if (!plat::pic::LoadPictureGdiPlus(QVariant::fromValue(path), true, QSize(), Qt::white).isNull())
                ++drawn;
        } catch (const plat::RuntimeError &) {
        }
    }
    signalDone();
    std::printf("render at own size, one at a time: %d of %d, %lld ms, peak %ld MB, %s\n", drawn, int(paths.size()),
                t.elapsed(), bench::peakKb() / 1024, qPrintable(readFigures(read0, openings)));
    return 0;
}

// The outside reference: QImageReader reads each picture whole and it is
// reduced to the thumbnail size, on all cores, the thumbnails kept.
int bitmapReference(const QString &dir)
{
    const QList<plat::pic::NativePath> paths = picturesIn(dir);
    testing::FolderOpenings openings(dir);
    const qint64 read0 = testing::bytesReadSoFar();
    QElapsedTimer t;
    t.start();
    QList<QImage> thumbs(paths.size());
    QImageReader::setAllocationLimit(1024); // MB: a bitmap of 8192 x 8192 is not refused
    QThreadPool pool;
    for (int i = 0; i < paths.size(); ++i)
        pool.start([&, i] {
            QImageReader r(paths[i].shown());
            const QImage img = r.read();
            if (!img.isNull())
                thumbs[i] = img.scaled(thumbFit(img.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        });
    pool.waitForDone();
    signalDone();
    const auto decoded = std::count_if(thumbs.cbegin(), thumbs.cend(), [](const QImage &i) { return !i.isNull(); });
    std::printf("QImageReader reference: %d of %d, %lld ms, peak %ld MB, %s\n", int(decoded), int(paths.size()),
                t.elapsed(), bench::peakKb() / 1024, qPrintable(readFigures(read0, openings)));
    return 0;
}

// A process that loads nothing: what the others' peaks start from.
int idle()
{
    signalDone();
    std::printf("process that loads nothing: peak %ld MB\n", bench::peakKb() / 1024);
    return 0;
}

// The run-length bitmap of the folder through one reader.
int rleLoad(const QString &mode, const QString &dir)
{
    const plat::pic::NativePath path = filesIn(dir, QStringLiteral("*.bmp")).value(0);
    QElapsedTimer t;
    t.start();
    QString what;
    QSize size;
    if (mode == QLatin1String("rle-load")) {
        what = QStringLiteral("loadPictureFile");
        const plat::pic::Picture pic = plat::pic::loadPictureFile(path);
        size = pic.image.size();
        what += QStringLiteral(" (image %1 bytes a line)").arg(pic.image.bytesPerLine());
    } else if (mode == QLatin1String("rle-thumb")) {
        what = QStringLiteral("thumbnail loader");
        const std::optional<pictavo::ThumbPicture> r = pictavo::ThumbBuild::loadOne(path, Qt::gray, thumbFit);
        size = r ? r->image.size() : QSize();
    } else {
        what = QStringLiteral("QImageReader");
        QImageReader::setAllocationLimit(1024); // MB: not refused for its declared size
        QImageReader r(path.shown());
        const QImage img = r.read();
        size = img.size();
    }
    signalDone();
    std::printf("%s: %dx%d, %lld ms, peak %ld MB\n", qPrintable(what), size.width(), size.height(), t.elapsed(),
                bench::peakKb() / 1024);
    return 0;
}

// A 24-bit bottom-up bitmap of side x side (32-bit ones of 8192 x 8192 are
// above the loaders' file size limit), written row by row.
void writeBitmap(const QString &path, int side, int seed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    const qint64 rowBytes = (qint64(side) * 3 + 3) / 4 * 4, bits = rowBytes * side;
    QByteArray head(54, '\0');
    auto put32 = [&](int at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            head[at + k] = char((v >> (8 * k)) & 0xff);
    };
    head[0] = 'B';
    head[1] = 'M';
    put32(2, std::uint32_t(54 + bits));
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(side));
    put32(22, std::uint32_t(side));
    put32(26, 1 | (24 << 16));
    put32(34, std::uint32_t(bits));
    f.write(head);
    QByteArray row(rowBytes, '\0');
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            row[x * 3] = char((x ^ y) & 0xff);
            row[x * 3 + 1] = char((y * 3) & 0xff);
            row[x * 3 + 2] = char((x * 7 + seed * 40) & 0xff);
        }
        f.write(row);
    }
    if (!f.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// The folder the files of a measurement are made in: BENCH_FOLDER (kept), or
// a temporary one removed with it.
class BenchFolder {
public:
    BenchFolder() : m_kept(qEnvironmentVariable("BENCH_FOLDER"))
    {
        if (!m_kept.isEmpty())
            QDir().mkpath(m_kept);
    }
    QString path() const { return m_kept.isEmpty() ? m_temp.path() : m_kept; }
    QString filePath(const QString &name) const { return QDir(path()).filePath(name); }

private:
    QString m_kept;
    QTemporaryDir m_temp;
};

// A photo-like PNG of w x h, 24 bits: smooth shades with some noise (so that
// it compresses as photos do).
void writePng(const QString &path, int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB888);
    QRandomGenerator rng(quint32(seed + 1));
    for (int y = 0; y < h; ++y) {
        uchar *line = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const int noise = int(rng.bounded(16u));
            line[x * 3] = uchar((x * 255 / w + noise + seed * 30) & 0xff);
            line[x * 3 + 1] = uchar((y * 255 / h + noise) & 0xff);
            line[x * 3 + 2] = uchar(((x + y) * 127 / (w + h) + noise * 2) & 0xff);
        }
    }
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// cut: bytes taken off each file's end (0: whole); tail: bytes added after
// its end chunk.
int pngs(int n, int w, int h, int cut = 0, int tail = 0)
{
    BenchFolder dir;
    for (int i = 0; i < n; ++i) {
        const QString path = dir.filePath(QStringLiteral("photo%1.png").arg(i, 2, 10, QLatin1Char('0')));
        if (!QFile::exists(path)) {
            writePng(path, w, h, i);
            if (cut > 0 && !QFile::resize(path, QFileInfo(path).size() - cut)) {
                std::fprintf(stderr, "cannot cut %s\n", qPrintable(path));
                return 1;
            }
            QFile f(path);
            if (tail > 0 && (!f.open(QIODevice::Append) || f.write(QByteArray(tail, '\x5a')) != tail || !f.flush())) {
                std::fprintf(stderr, "cannot add to %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    const QString state = cut > 0    ? QStringLiteral("cut by %1 bytes").arg(cut)
                          : tail > 0 ? QStringLiteral("%1 bytes after the end chunk").arg(tail)
                                     : QStringLiteral("whole");
    std::printf("%d PNGs of %dx%d, 24 bits, %s, %d cores\n", n, w, h, qPrintable(state), QThread::idealThreadCount());
    if (runChild(QStringLiteral("idle"), dir.path()) < 0 || runChild(QStringLiteral("thumbs"), dir.path()) < 0)
        return 1;
    if ((cut > 0 || tail > 0) && runChild(QStringLiteral("bmpreference"), dir.path()) < 0)
        return 1;
    return 0;
}

// Icon files each holding one PNG photo, the directory entry saying 256 x
// 256 (its one-byte sizes cannot tell more).
int icons(int n, int w, int h)
{
    BenchFolder dir;
    for (int i = 0; i < n; ++i) {
        const QString path = dir.filePath(QStringLiteral("photo%1.ico").arg(i, 2, 10, QLatin1Char('0')));
        if (QFile::exists(path))
            continue;
        const QString png = dir.filePath(QStringLiteral("photo%1.icopng").arg(i, 2, 10, QLatin1Char('0')));
        writePng(png, w, h, i);
        QFile in(png);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(png));
            return 1;
        }
        const QByteArray image = in.readAll();
        in.close();
        QFile::remove(png);
        QByteArray head(22, '\0');
        auto put = [&](int at, std::uint32_t v, int bytes) {
            for (int k = 0; k < bytes; ++k)
                head[at + k] = char((v >> (8 * k)) & 0xff);
        };
        put(2, 1, 2);  // an icon
        put(4, 1, 2);  // of one image
        put(10, 1, 2); // planes
        put(12, 32, 2);
        put(14, std::uint32_t(image.size()), 4);
        put(18, 22, 4);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(head + image) != head.size() + image.size() || !out.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("%d icons each holding a PNG of %dx%d, 24 bits, %d cores\n", n, w, h, QThread::idealThreadCount());
    if (runChild(QStringLiteral("idle"), dir.path()) < 0 || runChild(QStringLiteral("thumbs"), dir.path()) < 0 ||
        runChild(QStringLiteral("bmpreference"), dir.path()) < 0)
        return 1;
    return 0;
}

// A PNG chunk: its length, type, data and check.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    const QByteArray typed = QByteArray(type, 4) + data;
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : typed)
        crc = table[(crc ^ uchar(ch)) & 0xff] ^ (crc >> 8);
    crc ^= 0xFFFFFFFFu;
    QByteArray out;
    for (const quint32 v : {quint32(data.size())})
        for (int k = 3; k >= 0; --k)
            out.append(char((v >> (8 * k)) & 0xff));
    out += typed;
    for (int k = 3; k >= 0; --k)
        out.append(char((crc >> (8 * k)) & 0xff));
    return out;
}

QByteArray readAllOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return f.readAll();
}

void writeAll(const QString &path, const QList<QByteArray> &parts)
{
    QFile f(path);
    bool ok = f.open(QIODevice::WriteOnly);
    for (const QByteArray &p : parts)
        ok = ok && f.write(p) == p.size();
    if (!ok || !f.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// The thumbnail loader, QImageReader and a process that loads nothing over
// the folder, under a title.
int measureFolder(const QString &title, const QString &dir, bool render = false)
{
    std::printf("%s\n", qPrintable(title));
    std::fflush(stdout);
    if (runChild(QStringLiteral("idle"), dir) < 0 || runChild(QStringLiteral("thumbs"), dir) < 0 ||
        runChild(QStringLiteral("bmpreference"), dir) < 0)
        return 1;
    if (render && runChild(QStringLiteral("render"), dir) < 0)
        return 1;
    return 0;
}

// Crafted PNGs: a photo-like PNG of w x h with extra put in after its header
// chunk (IHDR), in one folder, and the same PNGs without it in another.
int craftedPngs(int n, int w, int h, const QString &what, const std::function<QList<QByteArray>()> &extra,
                bool render = false)
{
    QTemporaryDir crafted, clean;
    for (int i = 0; i < n; ++i) {
        const QString name = QStringLiteral("photo%1.png").arg(i, 2, 10, QLatin1Char('0'));
        writePng(clean.filePath(name), w, h, i);
        const QByteArray png = readAllOf(clean.filePath(name));
        writeAll(crafted.filePath(name), QList<QByteArray>{png.left(33)} + extra() + QList<QByteArray>{png.mid(33)});
    }
    const QString of =
        QStringLiteral("%1 PNGs of %2x%3, 24 bits, %4 cores").arg(n).arg(w).arg(h).arg(QThread::idealThreadCount());
    if (measureFolder(of + QStringLiteral(", ") + what, crafted.path(), render) != 0)
        return 1;
    return measureFolder(of + QStringLiteral(", their clean twins"), clean.path(), render);
}

int textPngs(int n, int w, int h, int mb)
{
    const QByteArray text = QByteArray("Comment") + '\0' + QByteArray(qsizetype(mb) * 1024 * 1024, 'x');
    const QByteArray chunk = pngChunk("tEXt", text);
    return craftedPngs(
        n, w, h, QStringLiteral("each with a text chunk of %1 MB").arg(mb), [&] { return QList<QByteArray>{chunk}; },
        true);
}

// An eXIf chunk of mb MB: a TIFF header and zeros.
QByteArray exifChunk(int mb)
{
    return pngChunk("eXIf", QByteArray("MM\0*", 4) + QByteArray(qsizetype(mb) * 1024 * 1024 - 4, '\0'));
}

int exifPngs(int n, int w, int h, int mb)
{
    const QByteArray chunk = exifChunk(mb);
    return craftedPngs(
        n, w, h, QStringLiteral("each with an eXIf chunk of %1 MB").arg(mb), [&] { return QList<QByteArray>{chunk}; },
        true);
}

// The head of a cursor (type 2) or icon (type 1) file of one image, its
// directory calling it 16 x 16 and its entry entryBytes long.
QByteArray iconHead(int type, qint64 entryBytes)
{
    QByteArray head(22, '\0');
    auto put = [&](int at, std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            head[at + k] = char((v >> (8 * k)) & 0xff);
    };
    put(2, std::uint32_t(type), 2);
    put(4, 1, 2);
    head[6] = 16;
    head[7] = 16;
    put(10, type == 2 ? 8 : 1, 2);  // hot spot x, or planes
    put(12, type == 2 ? 8 : 32, 2); // hot spot y, or depth
    put(14, std::uint32_t(entryBytes), 4);
    put(18, 22, 4);
    return head;
}

// A cursor (type 2) or icon (type 1) file of one image (iconHead).
QByteArray iconOf(int type, const QByteArray &image)
{
    return iconHead(type, image.size()) + image;
}

// Cursors and icons whose PNG of 16 x 16 holds chunk before its image
// data, beside their clean twins.
int chunkCursors(int n, const QString &what, const QByteArray &chunk)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(QColor(200, 40, 90, 180));
    QByteArray png;
    {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
    }
    const QByteArray crafted = png.left(33) + chunk + png.mid(33);
    for (const auto &[suffix, type] : {std::pair{"cur", 2}, std::pair{"ico", 1}}) {
        QTemporaryDir craftedDir, clean;
        for (int i = 0; i < n; ++i) {
            const QString name = QStringLiteral("c%1.%2").arg(i, 2, 10, QLatin1Char('0')).arg(QLatin1String(suffix));
            writeAll(craftedDir.filePath(name), {iconOf(type, crafted)});
            writeAll(clean.filePath(name), {iconOf(type, png)});
        }
        const QString of = QStringLiteral("%1 %2 files, each a PNG of 16x16, %3 cores")
                               .arg(n)
                               .arg(QLatin1String(suffix))
                               .arg(QThread::idealThreadCount());
        if (measureFolder(of + QStringLiteral(", ") + what, craftedDir.path(), true) != 0 ||
            measureFolder(of + QStringLiteral(", their clean twins"), clean.path(), true) != 0)
            return 1;
    }
    return 0;
}

// PNGs of 16 bits a channel with alpha (as Qt writes Format_RGBA64), beside
// their 8-bit twins: smooth shades, so the files stay small.
int deepPngs(int n, int side)
{
    QTemporaryDir deep, eight;
    for (int i = 0; i < n; ++i) {
        QImage img(side, side, QImage::Format_RGBA64);
        for (int y = 0; y < side; ++y) {
            auto *line = reinterpret_cast<QRgba64 *>(img.scanLine(y));
            for (int x = 0; x < side; ++x)
                line[x] = QRgba64::fromRgba64(quint16(x * 65535 / side), quint16(y * 65535 / side),
                                              quint16((x + y + i * 999) * 16 & 0xffff), 0xffff - quint16(x * 8));
        }
        const QString name = QStringLiteral("deep%1.png").arg(i, 2, 10, QLatin1Char('0'));
        if (!img.save(deep.filePath(name), "PNG") ||
            !img.convertToFormat(QImage::Format_ARGB32).save(eight.filePath(name), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
    }
    const QString of =
        QStringLiteral("%1 PNGs of %2x%2 with alpha, %3 cores, ").arg(n).arg(side).arg(QThread::idealThreadCount());
    if (measureFolder(of + QStringLiteral("16 bits a channel (%1 bytes each)")
                               .arg(QFileInfo(deep.filePath(QStringLiteral("deep00.png"))).size()),
                      deep.path(), true) != 0)
        return 1;
    return measureFolder(of + QStringLiteral("their 8-bit twins"), eight.path(), true);
}

int emptyChunkPngs(int n, int chunks)
{
    const QByteArray one = pngChunk("prVt", {});
    QByteArray all;
    all.reserve(one.size() * qsizetype(chunks));
    for (int i = 0; i < chunks; ++i)
        all += one;
    return craftedPngs(
        n, 997, 613, QStringLiteral("each with %1 empty chunks").arg(chunks), [&] { return QList<QByteArray>{all}; },
        true);
}

// Cursors and icons of one image: a PNG of 16 x 16 and padding bytes after
// it inside its directory entry.
int paddedCursors(int n, int mb)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(QColor(200, 40, 90, 180));
    QByteArray png;
    {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
    }
    const QByteArray padding(qsizetype(mb) * 1024 * 1024, '\x5a');
    const auto write = [&](const QString &path, int type, qint64 padBytes) {
        writeAll(path, {iconHead(type, png.size() + padBytes), png, padBytes > 0 ? padding : QByteArray()});
    };
    for (const auto &[suffix, type] : {std::pair{"cur", 2}, std::pair{"ico", 1}}) {
        QTemporaryDir padded, clean;
        for (int i = 0; i < n; ++i) {
            const QString name = QStringLiteral("c%1.%2").arg(i, 2, 10, QLatin1Char('0')).arg(QLatin1String(suffix));
            write(padded.filePath(name), type, padding.size());
            write(clean.filePath(name), type, 0);
        }
        const QString of = QStringLiteral("%1 %2 files, each a PNG of 16x16, %3 cores")
                               .arg(n)
                               .arg(QLatin1String(suffix))
                               .arg(QThread::idealThreadCount());
        if (measureFolder(of + QStringLiteral(", %1 MB after it in its entry").arg(mb), padded.path()) != 0 ||
            measureFolder(of + QStringLiteral(", their clean twins"), clean.path()) != 0)
            return 1;
    }
    return 0;
}

int bitmaps(int n, int side)
{
    BenchFolder dir;
    for (int i = 0; i < n; ++i)
        writeBitmap(dir.filePath(QStringLiteral("big%1.bmp").arg(i, 2, 10, QLatin1Char('0'))), side, i);
    std::printf("%d bitmaps of %dx%d, 24 bits, %d cores\n", n, side, side, QThread::idealThreadCount());
    if (runChild(QStringLiteral("idle"), dir.path()) < 0 || runChild(QStringLiteral("thumbs"), dir.path()) < 0 ||
        runChild(QStringLiteral("bmpreference"), dir.path()) < 0)
        return 1;
    return 0;
}

// About 1 KB: a few runs on the first rows, then the end of the bitmap.
int runLength(int side)
{
    QTemporaryDir dir;
    QByteArray bits;
    for (int y = 0; y < 100; ++y) {
        for (int k = 0; k < 4; ++k) {
            bits.append(char(200));
            bits.append(char((y + k) & 15));
        }
        bits.append('\0');
        bits.append('\0');
    }
    bits.append('\0');
    bits.append('\1');
    QList<std::uint32_t> table;
    for (int i = 0; i < 16; ++i)
        table.append(std::uint32_t(qRgb(i * 16, 255 - i * 16, (i * 40) & 255)));
    const QByteArray file = bench::runLengthFile(side, side, bits, table);
    QFile f(dir.filePath(QStringLiteral("declared.bmp")));
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size() || !f.flush())
        return 1;
    f.close();
    std::printf("run-length bitmap of %lld bytes declaring %dx%d\n", qint64(file.size()), side, side);
    for (const char *mode : {"idle", "rle-load", "rle-thumb", "rle-reference"})
        if (runChild(QString::fromLatin1(mode), dir.path()) < 0)
            return 1;
    return 0;
}

int viewer(const QString &dir)
{
    Resource res(dir);
    pictavo::OwnerWindow *owner = nullptr;
    pictavo::ThumbnailGridWindow *f = startBrowser(res, owner);
    loadGrid(f);
    f->File2->setCurrentRow(0);
    QElapsedTimer t;
    t.start();
    f->openViewer();
    pictavo::ViewerWindow *v = f->viewer();
    v->Timer1_Timer();
    v->grab();
    std::printf("viewer open: %lld ms\n", t.elapsed());
    QList<qint64> fwd, back;
    for (int i = 0; i < 6; ++i) {
        QThread::msleep(1500); // the neighbours are decoded meanwhile, as while a user looks
        QCoreApplication::processEvents();
        t.restart();
        v->keyReleased(i % 2 ? Qt::Key_Left : Qt::Key_Right);
        v->Timer1_Timer();
        v->grab();
        (i % 2 ? back : fwd) << t.elapsed();
    }
    std::sort(fwd.begin(), fwd.end());
    std::sort(back.begin(), back.end());
    std::printf("viewer step forward median %lld ms, backward median %lld ms, peak %ld MB\n", fwd[1], back[1],
                bench::peakKb() / 1024);
    // Straight on without a pause: the decoding ahead cannot keep up.
    QList<qint64> quick;
    for (int i = 0; i < 5; ++i) {
        t.restart();
        v->keyReleased(Qt::Key_Right);
        v->Timer1_Timer();
        v->grab();
        quick << t.elapsed();
    }
    std::sort(quick.begin(), quick.end());
    std::printf("viewer steps without pause median %lld ms\n", quick[2]);
    signalDone();
    v->close();
    delete f;
    delete owner;
    return 0;
}

int gifWindow()
{
    QTemporaryDir dir;
    giftest::GifWriter g(640, 480, [] {
        QList<QRgb> t;
        for (int i = 0; i < 256; ++i)
            t << qRgb(i, 255 - i, (i * 7) & 255);
        return t;
    }());
    g.netscapeLoop(0);
    for (int i = 0; i < 200; ++i) {
        QByteArray idx(640 * 480, 0);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                idx[y * 640 + x] = char((x / 8 + y / 8 + i) & 255);
        g.graphicControl(1, 4);
        g.image(0, 0, 640, 480, idx);
    }
    g.trailer();
    QFile out(dir.filePath(QStringLiteral("long.gif")));
    out.open(QIODevice::WriteOnly);
    out.write(g.bytes());
    out.close();
    Resource res(dir.path());
    pictavo::OwnerWindow *owner = nullptr;
    pictavo::ThumbnailGridWindow *f = startBrowser(res, owner);
    loadGrid(f);
    const long beforeKb = bench::peakKb();
    f->File2->setCurrentRow(0);
    QElapsedTimer t;
    t.start();
    f->openViewer(); // loads and starts the GIF: its first frame is drawn in LoadGIF
    const qint64 first = t.elapsed();
    pictavo::ViewerWindow *v = f->viewer();
    gif::cGifPlayer *p = v->gifWindow()->player();
    t.restart();
    for (int i = 0; i < 400 && p; ++i)
        p->TimerTick();
    std::printf("gif 200 frames 640x480: first frame %lld ms, 400 frames played %lld ms, peak %ld MB (grid %ld MB)\n",
                first, t.elapsed(), bench::peakKb() / 1024, beforeKb / 1024);
    v->close();
    delete f;
    delete owner;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    sinceMain.start();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    bench::FixedAnswerDialogs dialogs(plat::vbNo);
    plat::setDialogProvider(&dialogs);
    pictavo::setScreenTwipsOverride(QSize(19200, 15360));
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--child") && args.size() == 4) {
        const QString mode = args[2], dir = args[3];
        if (mode == QLatin1String("grid"))
            return grid(dir);
        if (mode == QLatin1String("reference"))
            return reference(dir);
        if (mode == QLatin1String("decode"))
            return decodeOnly(dir);
        if (mode == QLatin1String("viewer"))
            return viewer(dir);
        if (mode == QLatin1String("thumbs"))
            return bitmapThumbs(dir);
        if (mode == QLatin1String("bmpreference"))
            return bitmapReference(dir);
        if (mode == QLatin1String("idle"))
            return idle();
        if (mode == QLatin1String("render"))
            return renderEach(dir);
        if (mode.startsWith(QLatin1String("rle-")))
            return rleLoad(mode, dir);
        return 2;
    }
    const QString mode = args.value(1, QStringLiteral("grid"));
    const int n = args.size() > 2 ? args[2].toInt() : 100;
    if (mode == QLatin1String("grid"))
        return gridBesideReference(n, args.size() > 3 ? std::max(1, args[3].toInt()) : 3);
    if (mode == QLatin1String("decode") || mode == QLatin1String("viewer")) {
        const Photos photos(n);
        return runChild(mode, photos.path()) < 0 ? 1 : 0;
    }
    if (mode == QLatin1String("gif"))
        return gifWindow();
    if (mode == QLatin1String("bitmaps"))
        return bitmaps(args.size() > 2 ? std::max(1, args[2].toInt()) : 8,
                       args.size() > 3 ? std::max(16, args[3].toInt()) : 8192);
    if (mode == QLatin1String("pngs"))
        return pngs(args.size() > 2 ? std::max(1, args[2].toInt()) : 16,
                    args.size() > 3 ? std::max(16, args[3].toInt()) : 6000,
                    args.size() > 4 ? std::max(16, args[4].toInt()) : 4000);
    if (mode == QLatin1String("cutpngs"))
        return pngs(
            args.size() > 2 ? std::max(1, args[2].toInt()) : 12, args.size() > 3 ? std::max(16, args[3].toInt()) : 6000,
            args.size() > 4 ? std::max(16, args[4].toInt()) : 4000, args.size() > 5 ? std::max(1, args[5].toInt()) : 1);
    if (mode == QLatin1String("tailpngs"))
        return pngs(args.size() > 2 ? std::max(1, args[2].toInt()) : 16,
                    args.size() > 3 ? std::max(16, args[3].toInt()) : 6000,
                    args.size() > 4 ? std::max(16, args[4].toInt()) : 4000, 0,
                    args.size() > 5 ? std::max(1, args[5].toInt()) : 1);
    if (mode == QLatin1String("icons"))
        return icons(args.size() > 2 ? std::max(1, args[2].toInt()) : 12,
                     args.size() > 3 ? std::max(16, args[3].toInt()) : 6000,
                     args.size() > 4 ? std::max(16, args[4].toInt()) : 4000);
    if (mode == QLatin1String("rle"))
        return runLength(args.size() > 2 ? std::max(16, args[2].toInt()) : 8192);
    if (mode == QLatin1String("textpngs"))
        return textPngs(
            args.size() > 2 ? std::max(1, args[2].toInt()) : 12, args.size() > 3 ? std::max(16, args[3].toInt()) : 997,
            args.size() > 4 ? std::max(16, args[4].toInt()) : 613, args.size() > 5 ? std::max(1, args[5].toInt()) : 50);
    if (mode == QLatin1String("paddedcursors"))
        return paddedCursors(args.size() > 2 ? std::max(1, args[2].toInt()) : 12,
                             args.size() > 3 ? std::max(1, args[3].toInt()) : 200);
    if (mode == QLatin1String("emptychunkpngs"))
        return emptyChunkPngs(args.size() > 2 ? std::max(1, args[2].toInt()) : 12,
                              args.size() > 3 ? std::max(1, args[3].toInt()) : 2000000);
    if (mode == QLatin1String("exifpngs"))
        return exifPngs(
            args.size() > 2 ? std::max(1, args[2].toInt()) : 12, args.size() > 3 ? std::max(16, args[3].toInt()) : 997,
            args.size() > 4 ? std::max(16, args[4].toInt()) : 613, args.size() > 5 ? std::max(1, args[5].toInt()) : 50);
    if (mode == QLatin1String("textcursors") || mode == QLatin1String("exifcursors")) {
        const int count = args.size() > 2 ? std::max(1, args[2].toInt()) : 12;
        const int mb = args.size() > 3 ? std::max(1, args[3].toInt()) : 50;
        if (mode == QLatin1String("exifcursors"))
            return chunkCursors(count, QStringLiteral("an eXIf chunk of %1 MB in it").arg(mb), exifChunk(mb));
        return chunkCursors(
            count, QStringLiteral("a text chunk of %1 MB in it").arg(mb),
            pngChunk("tEXt", QByteArray("Comment") + '\0' + QByteArray(qsizetype(mb) * 1024 * 1024, 'x')));
    }
    if (mode == QLatin1String("deeppngs"))
        return deepPngs(args.size() > 2 ? std::max(1, args[2].toInt()) : 12,
                        args.size() > 3 ? std::max(16, args[3].toInt()) : 4096);
    std::fprintf(stderr,
                 "usage: bench_pictavo grid N [ROUNDS] | decode N | viewer N | gif | bitmaps [N] [SIDE] | pngs [N] [W] "
                 "[H] | cutpngs [N] [W] [H] [CUT] | tailpngs [N] [W] [H] [TAIL] | icons [N] [W] "
                 "[H] | rle [SIDE] | textpngs [N] [W] [H] [MB] | paddedcursors [N] [MB] | emptychunkpngs [N] "
                 "[CHUNKS] | exifpngs [N] [W] [H] [MB] | textcursors [N] [MB] | exifcursors [N] [MB] | deeppngs [N] "
                 "[SIDE]\n");
    return 2;
}
