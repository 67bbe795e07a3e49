// bench_settings [OUTDIR]: writes two settings files, a database's own after
// its first start (the first-run set and APP, about 20 KB) and the same file
// behind a million junk lines (about 22 MB), and times on each, every run in
// a fresh process (the program itself, started again with --run) so that its
// peak memory (VmHWM) is its own:
//   - ours: what a start costs: the first key read (the file read and
//     parsed), then every key of the first-run set read one by one through
//     the settings reader, then one write (APP);
//   - QSettings: Qt's own INI reader (QSettings IniFormat) reading the file
//     and every key of its section, as an outside reference;
//   - scan: the least the job needs: the file read whole and scanned once,
//     line by line, into a table of the section's keys.
// Then the main program's start (to its first window, offscreen) on a
// database of 10 records with each file as its settings file.
// Figures are the best of three runs. ASSETS_DIR, the install folder the
// database is made from, is the build's unless given:
//   bench_settings [OUTDIR [ASSETS_DIR]]

#include "bench/maincore/benchdb.h"
#include "bench/support/fixedanswerdialogs.h"
#include "bench/support/peakmemory.h"
#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "main/core/recordwindow.h"
#include "main/core/startup.h"
#include "platform/profile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace {

namespace keys = common::keys;

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// A database's settings file after its first start; junkLines lines of
// junk before its section.
bool writeSettingsFile(const QString &path, int junkLines)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(junkLines) * 22 + 32768);
    for (int i = 0; i < junkLines; ++i)
        bytes += QByteArray::number(i).rightJustified(8, '0') + " junk junk junk\r\n";
    bytes += "[Settings]\r\n";
    for (const auto &kv : common::firstRunDefaults())
        bytes += kv.first.toUtf8() + '=' + kv.second.toUtf8() + "\r\n";
    bytes += "APP=/home/someone/databases/Demo/Demo\r\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Child side: bench_settings --run WHICH FILE prints
// "firstKeyMs allKeysMs writeMs keys readPeakKiB peakKiB".
int childRun(const QString &which, const QString &path)
{
    const common::KeyValues set = common::firstRunDefaults();
    double first = 0, all = 0, write = 0;
    int found = 0;
    long readPeak = 0;
    QElapsedTimer t;
    t.start();
    if (which == QLatin1String("ours")) {
        found += common::readSetting(path, keys::ImTop) != QLatin1String("?");
        first = msSince(t);
        for (const auto &kv : set)
            found += common::readSetting(path, kv.first) != QLatin1String("?");
        all = msSince(t);
        readPeak = bench::peakKb();
        QElapsedTimer w;
        w.start();
        common::writeSetting(path, keys::APP, QStringLiteral("/home/someone/databases/Demo/Demo2"));
        write = msSince(w);
    } else if (which == QLatin1String("qsettings")) {
        QSettings s(path, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("Settings"));
        found += s.contains(keys::ImTop);
        first = msSince(t);
        for (const auto &kv : set)
            found += s.value(kv.first).isValid();
        all = msSince(t);
    } else if (which == QLatin1String("scan")) {
        QHash<QString, QString> table;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return 2;
        const QByteArray bytes = f.readAll();
        bool inSection = false;
        qsizetype start = 0;
        while (start < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start).trimmed();
            start = end + 1;
            if (line.startsWith('[')) {
                inSection = line == "[Settings]";
            } else if (inSection) {
                const qsizetype eq = line.indexOf('=');
                if (eq > 0)
                    table.insert(QString::fromUtf8(line.first(eq)).toCaseFolded(),
                                 QString::fromUtf8(line.sliced(eq + 1)));
            }
        }
        found += table.contains(QString(keys::ImTop).toCaseFolded());
        first = msSince(t);
        for (const auto &kv : set)
            found += table.contains(kv.first.toCaseFolded());
        all = msSince(t);
    } else if (which == QLatin1String("start")) {
        // path is the database's settings file: its folder's folder is the
        // database.
        bench::FixedAnswerDialogs dialogs(plat::vbOK, true);
        plat::setDialogProvider(&dialogs);
        const core::StartResult r = core::startMain(
            QFileInfo(path).absoluteDir().absolutePath() + QStringLiteral("/.."), QStringLiteral("Bench"));
        QCoreApplication::processEvents();
        all = first = msSince(t);
        found = r.running;
        delete r.window;
    } else if (which != QLatin1String("idle")) {
        return 2;
    }
    const long peak = bench::peakKb();
    std::printf("%.3f %.3f %.3f %d %ld %ld\n", first, all, write, found, readPeak ? readPeak : peak, peak);
    return 0;
}

struct Measurement {
    double first = -1, all = -1, write = -1;
    int keys = 0;
    long readPeakKb = 0, peakKb = 0;
};

// Runs one case in a fresh process, on a copy of the file (a write changes
// it).
Measurement measure(const QString &which, const QString &path)
{
    const QString copy = path + QStringLiteral(".run");
    QFile::remove(copy);
    if (!path.isEmpty() && !QFile::copy(path, copy))
        return {};
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), which, copy});
    Measurement r;
    if (p.waitForFinished(-1) && p.exitCode() == 0) {
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (f.size() == 6)
            r = {f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toInt(), f[4].toLong(), f[5].toLong()};
    }
    QFile::remove(copy);
    return r;
}

Measurement best(const QString &which, const QString &path)
{
    Measurement b;
    for (int i = 0; i < 3; ++i) {
        const Measurement r = measure(which, path);
        if (b.all < 0 || (r.all >= 0 && r.all < b.all))
            b = r;
    }
    return b;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--run") == 0)
        return childRun(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QTextStream out(stdout);
    QTemporaryDir tmp;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const Measurement idle = measure(QStringLiteral("idle"), QString());
    out << QString::asprintf("baseline peak of a run that reads nothing: %.1f MiB\n", double(idle.peakKb) / 1024.0);
    out << "best of 3 runs; peak = VmHWM of the run's own process; keys = the first-run set ("
        << common::firstRunDefaults().size() << " keys)\n";
    out << "first key = the file read and parsed; per key = each further key; read peak = after every key, "
           "before the write\n";
    out << "file             MiB | reader     first key ms  all keys ms  per key us  read peak MiB  write ms  peak "
           "MiB  found\n";
    const struct {
        const char *name;
        int junk;
    } files[] = {{"normal", 0}, {"1M junk lines", 1000000}};
    for (const auto &f : files) {
        const QString path = dir + QStringLiteral("/bench-settings-%1.INI").arg(f.junk);
        if (!writeSettingsFile(path, f.junk)) {
            out << "cannot write " << path << "\n";
            return 1;
        }
        const double mib = double(QFile(path).size()) / (1024.0 * 1024.0);
        for (const char *reader : {"ours", "qsettings", "scan"}) {
            const Measurement m = best(QLatin1String(reader), path);
            const double perKeyUs = (m.all - m.first) * 1000.0 / double(common::firstRunDefaults().size());
            out << QString::asprintf("%-14s %5.1f | %-10s %12.1f %12.1f %11.2f %14.1f %9s %9.1f %6d\n", f.name, mib,
                                     reader, m.first, m.all, perKeyUs, double(m.readPeakKb) / 1024.0,
                                     m.write >= 0 && QLatin1String(reader) == QLatin1String("ours")
                                         ? qPrintable(QString::number(m.write, 'f', 1))
                                         : "-",
                                     double(m.peakKb) / 1024.0, m.keys);
            out.flush();
        }
    }

    // The main program's start on a database with each file as its settings.
    const QString assets = app.arguments().value(2, QStringLiteral(TAB_ASSETS_DEFAULT));
    benchdb::useHome(dir, assets);
    const QString db = benchdb::make(dir + QStringLiteral("/db"), assets, 10);
    const QString ini = db + QStringLiteral("/resource/Morvane.INI");
    out << "\nmain program start to its first window (offscreen), database of 10 records\n";
    out << "file                 | start ms  peak MiB  started\n";
    for (const auto &f : files) {
        const QString path = dir + QStringLiteral("/bench-settings-%1.INI").arg(f.junk);
        Measurement b;
        for (int i = 0; i < 3; ++i) {
            QFile::remove(ini);
            if (!QFile::copy(path, ini))
                return 1;
            QProcess p;
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), QStringLiteral("start"), ini});
            if (!p.waitForFinished(-1) || p.exitCode() != 0)
                continue;
            const QList<QByteArray> v = p.readAllStandardOutput().trimmed().split(' ');
            if (v.size() == 6 && (b.all < 0 || v[1].toDouble() < b.all))
                b = {v[0].toDouble(), v[1].toDouble(), 0, v[3].toInt(), v[4].toLong(), v[5].toLong()};
        }
        out << QString::asprintf("%-20s | %8.1f %9.1f %8s\n", f.name, b.all, double(b.peakKb) / 1024.0,
                                 b.keys ? "yes" : "no");
        out.flush();
        QFile::remove(path);
    }
    return 0;
}
