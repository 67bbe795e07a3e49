// How long the record window takes to start and to show a record, beside a
// bare reference that does the least the same job needs.
//
//   bench_recordwindow [ASSETS_DIR] [--steps]   (--steps: only the stepping)
//
// Start-up: from the program's start-up call to the filled record list, for
// 100, 10,000 and 50,000 records, beside a bare Qt program that lists the
// same titles from SQLite into a QListWidget of uniform item sizes, the two
// in turn. First-run settings: the 823 keys in one replacement of the file
// beside one write of the same file.
// Showing a record: select to picture painted, with 100 and 50,000 records,
// and a 12-megapixel JPEG beside its small t_ copy.
// Stepping through records with Next: per record, 50,000 records without
// titles equal but for case, and the same store with 500 of its rows given
// the title of their neighbour in other letter case (each with folders of
// its own), stepping over the twins.

#include "bench/maincore/benchdb.h"
#include "bench/support/fixedanswerdialogs.h"
#include "common/dbsettings.h"
#include "main/core/recordwindow.h"
#include "main/core/startup.h"
#include "main/records/recordfiles.h"
#include "main/records/recordstore.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/profile.h"
#include "platform/usersettings.h"
#include "tools/mkdb/makedatabase.h"

#include <algorithm>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>
#include <vector>

namespace {

QTextStream out(stdout);

template <typename F> double bestOf(int runs, F &&f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = qMin(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// The bare reference: the same titles from SQLite into a shown QListWidget
// with uniform item sizes, as the record window's list.
double bareListingOnce(const QString &store)
{
    QElapsedTimer t;
    t.start();
    QListWidget list;
    list.setUniformItemSizes(true); // as the record window's lists
    sqlite3 *db = nullptr;
    sqlite3_open_v2(store.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT Name FROM Stars ORDER BY ID", -1, &st, nullptr);
    QStringList titles;
    while (sqlite3_step(st) == SQLITE_ROW)
        titles << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    list.addItems(titles);
    list.show();
    QCoreApplication::processEvents();
    return t.nsecsElapsed() / 1e6;
}

QString makeDb(const QString &parent, const QString &assets, int records, bool pictures)
{
    return benchdb::make(parent + QStringLiteral("/Bench%1%2").arg(records).arg(pictures ? "p" : ""), assets, records,
                         pictures);
}

double startUpOnce(const QString &folder)
{
    QElapsedTimer t;
    t.start();
    core::StartResult r = core::startMain(folder, QStringLiteral("Bench"));
    QCoreApplication::processEvents();
    const double e = t.nsecsElapsed() / 1e6;
    delete r.window;
    return e;
}

struct Alternating {
    double a = 0, b = 0, ratio = 0, minRatio = 0;
};

// The two arms in turn, seven rounds: medians and the ratio's median and minimum.
Alternating startUpBesideBare(const QString &folder)
{
    delete core::startMain(folder, QStringLiteral("Bench")).window; // the first run, untimed
    std::vector<double> a, b, r;
    for (int round = 0; round < 7; ++round) {
        a.push_back(startUpOnce(folder));
        b.push_back(bareListingOnce(folder + QLatin1String("/resource/Container.mdb")));
        r.push_back(a.back() / b.back());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(a), median(b), median(r), *std::min_element(r.begin(), r.end())};
}

// Best time to select a row and paint the window; rows spread over the
// table, or always row 0 (after stepping away from it untimed).
double showRecord(const QString &folder, bool firstRowOnly = false)
{
    core::StartResult r = core::startMain(folder, QStringLiteral("Bench"));
    core::RecordWindow *pad = r.window;
    const int n = pad->List1->count();
    int row = 0;
    double best = 1e300;
    for (int i = 0; i < 20; ++i) {
        if (firstRowOnly) {
            pad->List1->setCurrentRow(1);
            row = 0;
        } else {
            row = (row + n / 3 + 1) % n;
        }
        QElapsedTimer t;
        t.start();
        pad->List1->setCurrentRow(row);
        pad->repaint();
        best = qMin(best, t.nsecsElapsed() / 1e6);
    }
    delete pad;
    return best;
}

// A copy of the store's database in which every hundredth row (from the
// second) takes the title of the row before it in lower case, with a
// record folder of its own (the folder of its old title, renamed).
QString withTwins(const QString &parent, const QString &from)
{
    const QString folder = parent + QLatin1String("/BenchTwins");
    if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, folder}) != 0)
        qFatal("cannot copy %s", qPrintable(from));
    const rec::RecordPaths paths(folder), exact = paths.exactNames();
    auto store = rec::RecordStore::open(paths.storeFile());
    const QList<rec::Row> rows = store->rows();
    sqlite3_exec(store->handle(), "BEGIN", nullptr, nullptr, nullptr);
    for (qsizetype i = 1; i < rows.size(); i += 100) {
        rec::Row twin = rows[i];
        twin.name = rows[i - 1].name.toLower();
        if (twin.name == rows[i - 1].name)
            twin.name = rows[i - 1].name.toUpper();
        const QString old = paths.recordFolder(rows[i].name);
        QDir().rename(old + QLatin1Char('/') + rows[i].name + QLatin1String(".txt"),
                      old + QLatin1Char('/') + twin.name + QLatin1String(".txt"));
        QDir().rename(old + QLatin1Char('/') + rows[i].name + QLatin1String("_db.txt"),
                      old + QLatin1Char('/') + twin.name + QLatin1String("_db.txt"));
        QDir().rename(old, exact.recordFolder(twin.name));
        if (!store->update(twin))
            qFatal("cannot store a twin");
    }
    sqlite3_exec(store->handle(), "COMMIT", nullptr, nullptr, nullptr);
    return folder;
}

// Mean time of one Next (select, show, paint) over the first steps records.
double stepThrough(const QString &folder, int steps)
{
    core::StartResult r = core::startMain(folder, QStringLiteral("Bench"));
    core::RecordWindow *pad = r.window;
    pad->List1->setCurrentRow(0);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < steps; ++i) {
        pad->cmdNext_Click();
        pad->repaint();
    }
    const double each = t.nsecsElapsed() / 1e6 / steps;
    if (pad->List1->currentRow() != steps)
        qFatal("stepping stopped at row %d", pad->List1->currentRow());
    delete pad;
    return each;
}

void stepping(const QString &home, const QString &big)
{
    out << "\nstepping through 50,000 records with Next (ms a record, mean of 1,000 steps, best of 3)\n";
    const QString twins = withTwins(home, big);
    double plain = 1e300, twinned = 1e300;
    for (int round = 0; round < 3; ++round) {
        plain = qMin(plain, stepThrough(big, 1000));
        twinned = qMin(twinned, stepThrough(twins, 1000));
    }
    out << "no titles equal but for case\t" << QString::number(plain, 'f', 2) << '\n';
    out << "500 twins among them\t" << QString::number(twinned, 'f', 2) << "\tratio "
        << QString::number(twinned / plain, 'f', 2) << '\n';
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::FixedAnswerDialogs dialogs(plat::vbOK, true);
    plat::setDialogProvider(&dialogs);
    const QString assets = app.arguments().value(1, QStringLiteral(TAB_ASSETS_DEFAULT));
    QTemporaryDir home;
    benchdb::useHome(home.path(), assets);

    if (app.arguments().contains(QLatin1String("--steps"))) {
        stepping(home.path(), makeDb(home.path(), assets, 50000, false));
        return 0;
    }

    out << "start-up to the filled record list (alternating rounds, median ms)\n";
    out << "records\tZAV start-up\tbare Qt + SQLite list\tratio median (min)\n";
    QString big;
    for (int n : {100, 10000, 50000}) {
        const QString folder = makeDb(home.path(), assets, n, false);
        if (n == 50000)
            big = folder;
        const Alternating s = startUpBesideBare(folder);
        out << n << '\t' << QString::number(s.a, 'f', 1) << '\t' << QString::number(s.b, 'f', 1) << '\t'
            << QString::number(s.ratio, 'f', 2) << " (" << QString::number(s.minRatio, 'f', 2) << ")\n";
        out.flush();
    }

    out << "\nfirst-run settings (best of 5, ms)\n";
    const QString ini = home.path() + QLatin1String("/first.INI");
    const double bulk = bestOf(5, [&] {
        QFile::remove(ini);
        common::ensureFirstRunDefaults(ini);
    });
    QFile f(ini);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    f.close();
    const double once = bestOf(5, [&] { plat::writeFileAtomic(ini, bytes); });
    const double single = bestOf(1, [&] {
        QFile::remove(ini);
        for (const auto &kv : common::firstRunDefaults())
            plat::writeProfileString(ini, QStringLiteral("Settings"), kv.first, kv.second);
    });
    out << "823 keys in one replacement\t" << QString::number(bulk, 'f', 2) << "\n"
        << "one write of the same file\t" << QString::number(once, 'f', 2) << "\n"
        << "823 single writes (for scale)\t" << QString::number(single, 'f', 1) << "\n";

    out << "\nshowing a record, select to painted (best of 20, ms)\n";
    const QString small = makeDb(home.path(), assets, 100, true);
    out << "100 records\t" << QString::number(showRecord(small), 'f', 2) << '\n';
    out << "50,000 records\t" << QString::number(showRecord(big), 'f', 2) << '\n';
    stepping(home.path(), big);

    // A 12-megapixel JPEG as the shown picture, beside its t_ copy.
    const QString photoDb = makeDb(home.path(), assets, 2, true);
    const rec::RecordPaths paths(photoDb);
    QImage photo(4000, 3000, QImage::Format_RGB32);
    {
        QPainter p(&photo);
        QLinearGradient g(0, 0, 4000, 3000);
        g.setColorAt(0, Qt::darkBlue);
        g.setColorAt(1, Qt::yellow);
        p.fillRect(photo.rect(), g);
        for (int i = 0; i < 400; ++i)
            p.fillRect((i * 97) % 4000, (i * 61) % 3000, 50, 50, QColor::fromHsv(i % 360, 200, 220));
    }
    core::StartResult r = core::startMain(photoDb, QStringLiteral("Bench"));
    const QString title = r.window->List1->item(0)->text();
    const QString ext = r.window->PhotoExt.isEmpty() ? QStringLiteral(".jpg") : r.window->PhotoExt;
    delete r.window;
    photo.save(paths.resizedPictureFile(title, ext), "JPEG", 90);
    const double fullJpeg = showRecord(photoDb, true);
    photo.scaled(137, 103).save(paths.resizedPictureFile(title, ext), "BMP");
    const double copy = showRecord(photoDb, true);
    out << "12-megapixel JPEG shown\t" << QString::number(fullJpeg, 'f', 1) << '\n';
    out << "its 137x103 t_ copy shown\t" << QString::number(copy, 'f', 2) << '\n';
    return 0;
}
