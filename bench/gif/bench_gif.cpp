// bench_gif [OUTDIR]: writes a few GIF files (a long animation of small
// frames, a long animation of 640x480 frames, one 4000x4000 frame) and times
// reading and decoding every frame with the GIF reader and decoder, against
// giflib's DGifSlurp (when built with giflib) and QImageReader reading every
// frame of the same file. Each run is a fresh process (the program itself,
// started again with --run), so its peak memory (VmHWM) is its own.

#include "bench/support/peakmemory.h"
#include "pictavo/picture/gifdecoder.h"
#include "pictavo/picture/gifreader.h"
#include "tests/gif/gifwriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#ifdef TAB_BENCH_GIFLIB
#include <gif_lib.h>
#endif

#include <cstdio>
#include <cstring>

namespace {

QList<QRgb> palette(quint32 seed)
{
    QRandomGenerator rng(seed);
    QList<QRgb> t;
    for (int i = 0; i < 256; ++i)
        t.append(qRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
    return t;
}

// A moving pattern with some noise: long strings and short ones, as in
// real animations.
QByteArray framePixels(int w, int h, int frame, QRandomGenerator &rng)
{
    QByteArray b(qsizetype(w) * h, '\0');
    for (int y = 0; y < h; ++y) {
        char *row = b.data() + qsizetype(y) * w;
        for (int x = 0; x < w; ++x) {
            int v = ((x + frame * 3) / 8 + (y + frame) / 6) & 0xff;
            if (rng.bounded(8) == 0)
                v = rng.bounded(256);
            row[x] = char(v);
        }
    }
    return b;
}

bool writeAnimation(const QString &path, int w, int h, int frames)
{
    QRandomGenerator rng(1234);
    giftest::GifWriter out(w, h, palette(1));
    out.netscapeLoop(0);
    for (int i = 0; i < frames; ++i) {
        out.graphicControl(1, 4);
        // Every tenth frame brings its own palette.
        out.image(0, 0, w, h, framePixels(w, h, i, rng), i % 10 == 9 ? palette(quint32(i)) : QList<QRgb>{}, i % 7 == 3);
    }
    out.trailer();
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(out.bytes()) == out.size();
}

struct Measurement {
    double ms = -1;
    long peakKb = 0;
    int frames = 0;
};

int runIdle(const QString &)
{
    return 0;
}

int runOurs(const QString &path)
{
    gif::GifFile gif;
    const int n = gif::ReadGifFile(path, gif);
    gif::FrameStrip strip;
    if (n <= 0 || !gif::LoadFrames(gif, strip))
        return -1;
    return strip.frameCount();
}

#ifdef TAB_BENCH_GIFLIB
int runGiflib(const QString &path)
{
    int error = 0;
    GifFileType *gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    if (!gif)
        return -1;
    const int n = DGifSlurp(gif) == GIF_OK ? gif->ImageCount : -1;
    DGifCloseFile(gif, &error);
    return n;
}
#endif

int runQt(const QString &path)
{
    QImageReader reader(path, "gif");
    reader.setAllocationLimit(0);
    int n = 0;
    while (reader.canRead()) {
        const QImage img = reader.read();
        if (img.isNull())
            break;
        ++n;
    }
    return n;
}

// Child side: bench_gif --run WHICH FILE prints "milliseconds frames peakKiB".
int childRun(const QString &which, const QString &path)
{
    int (*fn)(const QString &) = nullptr;
    if (which == QLatin1String("idle"))
        fn = runIdle;
    else if (which == QLatin1String("ours"))
        fn = runOurs;
    else if (which == QLatin1String("qt"))
        fn = runQt;
#ifdef TAB_BENCH_GIFLIB
    else if (which == QLatin1String("giflib"))
        fn = runGiflib;
#endif
    if (!fn)
        return 2;
    QElapsedTimer t;
    t.start();
    const int frames = fn(path);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("%.3f %d %ld\n", ms, frames, bench::peakKb());
    return 0;
}

// Runs one case in a fresh process.
Measurement measure(const QString &which, const QString &path)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), which, path});
    Measurement r;
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return r;
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    if (f.size() == 3) {
        r.ms = f[0].toDouble();
        r.frames = f[1].toInt();
        r.peakKb = f[2].toLong();
    }
    return r;
}

Measurement best(const QString &which, const QString &path, int repeats)
{
    Measurement b;
    for (int i = 0; i < repeats; ++i) {
        const Measurement r = measure(which, path);
        if (b.ms < 0 || (r.ms >= 0 && r.ms < b.ms))
            b = r;
    }
    return b;
}

QString cell(const Measurement &r)
{
    if (r.ms < 0)
        return QStringLiteral("%1").arg(QStringLiteral("-"), 18);
    return QString::asprintf("%8.0f %9.1f", r.ms, double(r.peakKb) / 1024.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--run") == 0)
        return childRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QTextStream out(stdout);
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();

    struct AnimationCase {
        const char *name;
        int w, h, frames;
    };
    const AnimationCase cases[] = {
        {"500 frames 320x240", 320, 240, 500},
        {"300 frames 640x480", 640, 480, 300},
        {"1 frame 4000x4000", 4000, 4000, 1},
    };
#ifdef TAB_BENCH_GIFLIB
    const bool giflib = true;
#else
    const bool giflib = false;
#endif
    // A process that starts, reads nothing and ends: the part of every peak
    // that is the program itself.
    const Measurement idle = measure(QStringLiteral("idle"), QString());
    out << QString::asprintf("baseline peak of a run that reads nothing: %.1f MiB\n", double(idle.peakKb) / 1024.0);
    out << "best of 3 runs; peak = VmHWM of the run's own process\n";
    out << "case                 file MiB |  ours ms  peak MiB | giflib ms peak MiB |    Qt ms  peak MiB | frames\n";
    for (const AnimationCase &c : cases) {
        const QString path = dir + QStringLiteral("/bench-%1x%2x%3.gif").arg(c.w).arg(c.h).arg(c.frames);
        if (!QFile::exists(path) && !writeAnimation(path, c.w, c.h, c.frames)) {
            out << "cannot write " << path << "\n";
            return 1;
        }
        const Measurement ours = best(QStringLiteral("ours"), path, 3);
        const Measurement gl = giflib ? best(QStringLiteral("giflib"), path, 3) : Measurement();
        const Measurement qt = best(QStringLiteral("qt"), path, 3);
        out << QString::asprintf("%-20s %8.1f | ", c.name, double(QFileInfo(path).size()) / 1048576.0) << cell(ours)
            << " | " << cell(gl) << " | " << cell(qt)
            << QString::asprintf(" | %d / %d / %d\n", ours.frames, gl.frames, qt.frames);
        out.flush();
    }
    return 0;
}
