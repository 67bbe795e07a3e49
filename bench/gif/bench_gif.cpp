// bench_gif [OUTDIR]: writes a few GIF files (a long animation of small
// frames, a long animation of larger frames, one very large frame) and times
// reading and decoding every frame with the GIF reader and decoder, against
// QImageReader reading every frame of the same file. Each run happens in a
// child process, so its peak memory can be measured on its own.

#include "pictavo/picture/gifdecoder.h"
#include "pictavo/picture/gifreader.h"
#include "tests/gif/gifwriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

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

struct Run {
    double ms = -1;
    long peakKb = 0;
    int frames = 0;
};

int runOurs(const QString &path)
{
    GifFile gif;
    const int n = ReadGifFile(path, gif);
    FrameStrip strip;
    if (n <= 0 || !LoadFrames(gif, strip))
        return -1;
    return strip.frameCount();
}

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

// Runs fn(path) in a child process: wall time and the child's peak memory.
Run measure(int (*fn)(const QString &), const QString &path)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        QElapsedTimer t;
        t.start();
        const int frames = fn(path);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const double msg[2] = {ms, double(frames)};
        if (write(fds[1], msg, sizeof msg) != sizeof msg)
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    double msg[2] = {-1, 0};
    const bool got = read(fds[0], msg, sizeof msg) == sizeof msg;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run r;
    if (got) {
        r.ms = msg[0];
        r.frames = int(msg[1]);
    }
    r.peakKb = usage.ru_maxrss;
    return r;
}

Run best(int (*fn)(const QString &), const QString &path, int repeats)
{
    Run b;
    for (int i = 0; i < repeats; ++i) {
        const Run r = measure(fn, path);
        if (b.ms < 0 || (r.ms >= 0 && r.ms < b.ms))
            b = r;
    }
    return b;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();

    struct Case {
        const char *name;
        int w, h, frames;
    };
    const Case cases[] = {
        {"500 frames 320x240", 320, 240, 500},
        {"300 frames 640x480", 640, 480, 300},
        {"1 frame 4000x4000", 4000, 4000, 1},
    };
    // The peak of a child that does nothing but start, to subtract by eye.
    const Run idle = measure([](const QString &) { return 0; }, QString());
    out << "baseline child peak " << idle.peakKb / 1024 << " MiB\n";
    out << "case                     file MiB | ours ms  peak MiB | Qt ms    peak MiB | frames\n";
    for (const Case &c : cases) {
        const QString path = dir + QStringLiteral("/bench-%1x%2x%3.gif").arg(c.w).arg(c.h).arg(c.frames);
        if (!QFile::exists(path) && !writeAnimation(path, c.w, c.h, c.frames)) {
            out << "cannot write " << path << "\n";
            return 1;
        }
        const Run ours = best(runOurs, path, 3);
        const Run qt = best(runQt, path, 3);
        out << QString::asprintf("%-24s %8.1f | %7.0f %9.0f | %7.0f %9.0f | %d / %d\n", c.name,
                                 double(QFileInfo(path).size()) / 1048576.0, ours.ms, ours.peakKb / 1024.0, qt.ms,
                                 qt.peakKb / 1024.0, ours.frames, qt.frames);
        out.flush();
    }
    return 0;
}
