// bench_pictavo MODE [N]: one measurement per process, so that the peak
// memory (VmHWM) belongs to that measurement alone. Photos of 4000 x 3000
// pixels (JPEG quality 90) are made once into /tmp/pictavo-bench-N.
//   grid N       time until every cell of a folder of N photos is placed
//   reference N  the same photos decoded at the thumbnail size on all cores
//                (BENCH_LOADER: through the grid's loader instead of Qt's reader)
//   decode N     the grid's decoding workers alone, without the window
//                (BENCH_DROP: each thumbnail dropped once ready)
//   viewer N     key press to the next (and previous) photo painted
//   gif          a 200-frame 640 x 480 GIF opened in the GIF window
// Run the modes in alternating rounds and take medians. BENCH_TRACE shows
// how the grid's ticks place the cells over time.

#include "bench/support/fixedanswerdialogs.h"
#include "common/inifunctions.h"
#include "pictavo/gifwindow.h"
#include "pictavo/ownerwindow.h"
#include "pictavo/state.h"
#include "pictavo/thumbbuild.h"
#include "pictavo/thumbnailgridwindow.h"
#include "pictavo/viewerwindow.h"
#include "platform/dialogs.h"
#include "tests/gif/gifwriter.h"

#include <atomic>
#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

namespace {

long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

QString photoFolder(int n)
{
    const QString dir = QStringLiteral("/tmp/pictavo-bench-%1").arg(n);
    QDir().mkpath(dir);
    QThreadPool pool;
    for (int i = 0; i < n; ++i) {
        const QString path = QDir(dir).filePath(QStringLiteral("photo%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        if (QFile::exists(path))
            continue;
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
            img.save(path + QStringLiteral(".part"), "JPEG", 90);
            QFile::rename(path + QStringLiteral(".part"), path);
        });
    }
    pool.waitForDone();
    return dir;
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

int grid(int n)
{
    const QString dir = photoFolder(n);
    Resource res(dir);
    QElapsedTimer t;
    pictavo::OwnerWindow *owner = nullptr;
    pictavo::ThumbnailGridWindow *f = startBrowser(res, owner);
    t.start();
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
    f->Image2_Click(); // the real 12 ms timer places the cells
    const qint64 clicked = t.elapsed();
    QList<int> trace;
    qint64 next = 100;
    while (!f->GridLoaded) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (t.elapsed() >= next) {
            trace << f->LoadCursor;
            next += 100;
        }
    }
    const qint64 ms = t.elapsed();
    if (qEnvironmentVariableIsSet("BENCH_TRACE")) {
        std::printf("click %lld ms; %d ticks taking %lld ms; cells placed every 100 ms:", clicked, ticks,
                    tickNs / 1000000);
        for (int c : trace)
            std::printf(" %d", c);
        std::printf("\n");
    }
    std::printf("grid %d photos: %lld ms, cells %d, peak %ld MB\n", n, ms, f->cellCount(), peakKb() / 1024);
    delete f;
    delete owner;
    return 0;
}

int reference(int n)
{
    const QString dir = photoFolder(n);
    QElapsedTimer t;
    t.start();
    std::atomic<int> done{0};
    QThreadPool pool;
    pool.setMaxThreadCount(QThread::idealThreadCount());
    for (const QString &name : QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
        const QString path = QDir(dir).filePath(name);
        pool.start([path, &done] {
            QImageReader r(path);
            if (qEnvironmentVariableIsSet("BENCH_SIZE_FIRST"))
                (void)r.size();
            r.setScaledSize(QSize(297, 222)); // the grid's thumbnail size on this screen
            if (!r.read().isNull())
                ++done;
        });
    }
    pool.waitForDone();
    std::printf("reference %d photos: %lld ms, decoded %d, peak %ld MB\n", n, t.elapsed(), done.load(),
                peakKb() / 1024);
    return 0;
}

// The build's decoding alone, without the window: where the time of the grid goes.
int decodeOnly(int n)
{
    const QString dir = photoFolder(n);
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    QElapsedTimer t;
    t.start();
    {
        pictavo::ThumbBuild build(dir, files, Qt::gray, [](const QSize &) { return QSize(297, 222); });
        build.waitReady(0, 600000);
        const qint64 firstMs = t.elapsed();
        const bool drop = qEnvironmentVariableIsSet("BENCH_DROP");
        for (int i = 0; i < files.size(); ++i) {
            build.waitReady(i, 600000);
            if (drop)
                build.take(i);
        }
        std::printf("first ready %lld ms\n", firstMs);
        std::printf("decode %d photos: %lld ms, peak %ld MB\n", n, t.elapsed(), peakKb() / 1024);
    }
    return 0;
}

int viewer(int n)
{
    const QString dir = photoFolder(n);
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
                peakKb() / 1024);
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
    const long beforeKb = peakKb();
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
                first, t.elapsed(), peakKb() / 1024, beforeKb / 1024);
    v->close();
    delete f;
    delete owner;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    bench::FixedAnswerDialogs dialogs(plat::vbNo);
    plat::setDialogProvider(&dialogs);
    pictavo::setScreenTwipsOverride(QSize(19200, 15360));
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("grid");
    const int n = argc > 2 ? std::atoi(argv[2]) : 100;
    if (mode == QLatin1String("grid"))
        return grid(n);
    if (mode == QLatin1String("reference"))
        return reference(n);
    if (mode == QLatin1String("decode"))
        return decodeOnly(n);
    if (mode == QLatin1String("viewer"))
        return viewer(n);
    if (mode == QLatin1String("gif"))
        return gifWindow();
    std::fprintf(stderr, "usage: bench_pictavo grid|reference|viewer|gif [N]\n");
    return 2;
}
