// bench_records: makes databases of 100, 10,000 and 50,000 records with the
// database maker and times, on each:
//   - opening the record store and listing its titles (RecordStore), against
//     a bare reference that lists the same titles with plain SQLite calls;
//   - finding a record by title (RecordStore::find, through the index kept in
//     memory), against a scan of the table that compares titles in upper case.
// Figures are the median of several runs, in milliseconds.

#include "main/records/recordstore.h"
#include "tools/mkdb/makedatabase.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

QStringList bareTitles(const QString &path)
{
    QStringList out;
    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Name FROM Stars ORDER BY ID", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                out.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                             sqlite3_column_bytes(st, 0)));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// A row by title the way a scan finds it: every row from the first, names in upper case.
qint64 scanFind(sqlite3 *db, const QString &title)
{
    const QString key = rec::titleKey(title);
    sqlite3_stmt *st = nullptr;
    qint64 id = 0;
    if (sqlite3_prepare_v2(db, "SELECT ID, Name FROM Stars ORDER BY ID", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)),
                                                   sqlite3_column_bytes(st, 1));
            if (name.toUpper() == key) {
                id = sqlite3_column_int64(st, 0);
                break;
            }
        }
    }
    sqlite3_finalize(st);
    return id;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString install = dir.filePath(QStringLiteral("install"));
    QDir().mkpath(install + QLatin1String("/resource"));
    {
        sqlite3 *db = nullptr;
        const QByteArray n = QFile::encodeName(install + QLatin1String("/resource/Container.mdb"));
        sqlite3_open(n.constData(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE Stars (ID INTEGER PRIMARY KEY, Name TEXT, St1 TEXT, St2 TEXT, St3 TEXT, "
                     "St4 TEXT, St5 TEXT, St6 TEXT, Foto TEXT)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    std::printf("%8s %10s %12s %12s %12s %12s %12s %12s\n", "records", "mkdb s", "store ms", "bare ms", "index ms",
                "find us", "scan us", "like ms");
    for (int n : {100, 10000, 50000}) {
        mkdb::MakeOptions o;
        o.folder = dir.filePath(QStringLiteral("db%1").arg(n));
        o.records = n;
        o.install = install;
        QElapsedTimer made;
        made.start();
        const mkdb::MakeResult r = mkdb::makeDatabase(o);
        const double mkdbSeconds = double(made.elapsed()) / 1000.0;
        if (!r.ok) {
            std::fprintf(stderr, "bench_records: %s\n", qPrintable(r.error));
            return 1;
        }
        const QString store = o.folder + QLatin1String("/resource/Container.mdb");
        const int runs = n >= 50000 ? 7 : 15;

        qsizetype listed = 0;
        const double storeMs = medianMs(runs, [&] {
            auto s = rec::RecordStore::open(store);
            listed = s->titles().size();
        });
        qsizetype bareListed = 0;
        const double bareMs = medianMs(runs, [&] { bareListed = bareTitles(store).size(); });
        if (listed != n || bareListed != n) {
            std::fprintf(stderr, "bench_records: listed %lld and %lld of %d\n", qlonglong(listed),
                         qlonglong(bareListed), n);
            return 1;
        }

        // Titles to look up, in upper case (the index compares without regard to case).
        QRandomGenerator rng(42);
        QStringList wanted;
        for (int i = 0; i < 1000; ++i)
            wanted << r.titles[int(rng.bounded(n))].toUpper();

        auto s = rec::RecordStore::open(store);
        // The first look-up builds the index.
        const double indexMs = medianMs(1, [&] { s->find(wanted[0]); });
        const double findUs = medianMs(5,
                                       [&] {
                                           for (const QString &t : wanted)
                                               if (!s->find(t))
                                                   std::abort();
                                       }) *
                              1000.0 / wanted.size();
        const int scans = n >= 10000 ? 20 : 1000;
        const double scanUs = medianMs(3,
                                       [&] {
                                           for (int i = 0; i < scans; ++i)
                                               if (!scanFind(s->handle(), wanted[i]))
                                                   std::abort();
                                       }) *
                              1000.0 / scans;
        const double likeMs = medianMs(5, [&] { s->like(rec::Field::Name, QStringLiteral("*ALPHA*")); });

        std::printf("%8d %10.2f %12.2f %12.2f %12.2f %12.2f %12.1f %12.2f\n", n, mkdbSeconds, storeMs, bareMs, indexMs,
                    findUs, scanUs, likeMs);
    }
    return 0;
}
