// How long the record window's searches take, beside outside references.
//
//   bench_search [ASSETS_DIR]
//
// 1. The search panel: 50,000 and 100,000 records, a narrow and a broad text
//    in the title and in a text field. The window's search (the store's query,
//    the sort, the result list laid out) beside the SQLite C API running the
//    same LIKE on the same file and collecting the values, and beside the
//    sqlite3 shell printing them. Rounds alternate; median and minimum of the
//    ratio window / C API.
//    Also a broad search's time by step: query, sort, list.
// 2. Showing the n-th hit of a broad search, n = 1, 100, 10,000, at 10,000,
//    50,000 and 100,000 records (median of alternating rounds).
// 3. The find window's all-records scan with its timer at 0 over 1,000 and
//    10,000 bodies (every record matching, and 10% matching), per record:
//    the whole step, and the step beyond showing the record (the same rows
//    shown without counting), beside grep -oi PATTERN FILES | wc -l.

#include "bench/maincore/benchdb.h"
#include "bench/support/fixedanswerdialogs.h"
#include "common/controls.h"
#include "main/core/recordwindow.h"
#include "main/core/startup.h"
#include "main/records/recordfiles.h"
#include "main/records/recordstore.h"
#include "main/shell/findreplacewindow.h"
#include "main/shell/shell.h"
#include "platform/dialogs.h"
#include "platform/usersettings.h"
#include "tools/mkdb/makedatabase.h"

#include <algorithm>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>
#include <vector>

namespace {

// All four tables write to this one buffered stream and flush it after each row, so a finished row
// can be read while the next, slower one is still being measured.
QTextStream out(stdout);

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Takes the vector by value, so sorting leaves the caller's samples in round order. The middle is
// index size / 2: the fourth smallest of 7 rounds, the fifth of 9. An even count would give the
// upper of the two middle values, and an empty vector gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double minimum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// The folder name, such as /Search50000, is also spelled out in breakdownTable and hitTable, which
// look for it to reuse a store made earlier in the same run. Change the name in all three places
// together.
QString makeDb(const QString &parent, const QString &assets, int records)
{
    return benchdb::make(parent + QStringLiteral("/Search%1").arg(records), assets, records);
}

// The reference: SQLite's own LIKE on the same file, values collected as text.
int sqliteLike(const QString &store, const char *column, const QString &text, double *elapsed)
{
    QElapsedTimer t;
    t.start();
    sqlite3 *db = nullptr;
    // Opened read-only, so the reference run cannot change the store that the window is searched
    // on.
    sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // A column name cannot be a bound parameter, so it is joined into the statement; callers pass
    // only fixed names. The text to search for is bound below.
    const QByteArray sql = QByteArray("SELECT ") + column + " FROM Stars WHERE " + column + " LIKE ?";
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    // "er" becomes "%er%", a match anywhere in the value. A % or _ inside the text would itself
    // act as a wildcard.
    const QByteArray pattern = "%" + text.toUtf8() + "%";
    sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
    QStringList values;
    while (sqlite3_step(st) == SQLITE_ROW)
        values.append(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0)));
    // The statement has to be finalized first: sqlite3_close refuses to close a connection that
    // still has one. The clock stops after the close, so opening, preparing and closing all count
    // towards the reference.
    sqlite3_finalize(st);
    sqlite3_close(db);
    *elapsed = ms(t);
    return int(values.size());
}

// Times the whole life of the shell process, its start and exit included. What it prints goes to
// the null device, so no terminal or pipe slows it down and nothing mixes with the table.
double sqliteShell(const QString &store, const char *column, const QString &text)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    // The first % of '%%2%' is not followed by a digit, so it stays as it is and only %2 is
    // replaced: Name and er give Name LIKE '%er%'. The text is placed between the quotes
    // unescaped, so it must hold no single quote.
    p.start(QStringLiteral("sqlite3"),
            {store, QStringLiteral("SELECT %1 FROM Stars WHERE %1 LIKE '%%2%';").arg(QLatin1String(column), text)});
    p.waitForFinished(-1);
    return ms(t);
}

// Opens the record window on a store and looks up its find window. Only pad is deleted here; find
// is just a pointer obtained through it and must not be used afterwards. Pass this struct by
// reference, since a copy would delete pad a second time.
struct SearchWindows {
    core::RecordWindow *pad = nullptr;
    shell::FindReplaceWindow *find = nullptr;
    explicit SearchWindows(const QString &folder)
    {
        pad = core::startMain(folder, QStringLiteral("Bench")).window;
        shell::attach(pad);
        find = shell::findWindowOf(pad);
        // Lets the events queued by start-up run now, so that they do not fall into the first
        // timed step.
        QCoreApplication::processEvents();
    }
    ~SearchWindows() { delete pad; }
};

// The window's search from the click to the listed, painted results.
double windowSearch(SearchWindows &w, int field, const QString &text, int *hits)
{
    core::RecordWindow *pad = w.pad;
    // Results left from the previous round are cleared before the clock starts, so each round
    // begins without a filled list.
    if (pad->cmdClear->isVisible() || pad->List2->count() > 0)
        pad->cmdClear->click();
    // Opening the panel and filling in field and text are also untimed; the clock covers only the
    // click on bFind and what follows from it.
    pad->cmdFind->click();
    pad->cboFind->setCurrentIndex(field);
    pad->txtFind->setText(text);
    QElapsedTimer t;
    t.start();
    pad->bFind->click();
    // repaint paints at once instead of queuing a paint, and processEvents then runs work that was
    // put off, so both end up inside the measured time.
    pad->repaint();
    QCoreApplication::processEvents();
    const double e = ms(t);
    *hits = pad->List2->count();
    return e;
}

void searchTable(const QString &assets, const QString &home)
{
    out << "search panel: window / SQLite C API (same LIKE), alternating rounds\n";
    out << "records\tfield\ttext\thits\twindow ms (median)\tC API ms\tshell ms\tratio median (min)\n";
    // field is the index in the window's cboFind and column is the database column the reference
    // reads. The two must mean the same field, or the hit counts will not agree.
    struct SearchCase {
        int field;
        const char *column;
        const char *text;
    };
    // Narrow: one word of 32 in one title position; broad: a common letter pair.
    const SearchCase cases[] = {{0, "Name", "garden"}, {0, "Name", "er"}, {1, "St1", "oto"}, {1, "St1", "o"}};
    for (int n : {50000, 100000}) {
        const QString folder = makeDb(home, assets, n);
        const QString store = folder + QLatin1String("/resource/Container.mdb");
        SearchWindows w(folder);
        for (const SearchCase &c : cases) {
            std::vector<double> win, api, ratio;
            int hits = 0, refHits = 0;
            for (int round = 0; round < 7; ++round) {
                double a = 0;
                const double x = windowSearch(w, c.field, QString::fromLatin1(c.text), &hits);
                refHits = sqliteLike(store, c.column, QString::fromLatin1(c.text), &a);
                win.push_back(x);
                api.push_back(a);
                // The ratio is taken within a round, so a slow spell of the machine tends to
                // cancel out: 30 ms beside 10 ms and 60 ms beside 20 ms both give 3. The median of
                // these ratios need not equal the ratio of the two medians.
                ratio.push_back(x / a);
            }
            // Run once per case, after the alternating rounds, so this column is a single sample
            // and not a median.
            const double shellMs = sqliteShell(store, c.column, QString::fromLatin1(c.text));
            // "(!)" after the count marks a case where the window and the reference found
            // different numbers of rows in the last round; its times do not compare equal work.
            out << n << '\t' << c.column << '\t' << c.text << '\t' << hits << (hits == refHits ? "" : "(!)") << '\t'
                << QString::number(median(win), 'f', 1) << '\t' << QString::number(median(api), 'f', 1) << '\t'
                << QString::number(shellMs, 'f', 1) << '\t' << QString::number(median(ratio), 'f', 2) << " ("
                << QString::number(minimum(ratio), 'f', 2) << ")\n";
            out.flush();
        }
    }
}

// Where a broad search's time goes: the store's query, the sort, the list.
void breakdownTable(const QString &assets, const QString &home)
{
    out << "\nbroad search at 100,000 records, by step (median ms of 7)\n";
    out << "text\thits\tquery\tsort keys + sort\tlist filled\tC API\n";
    const QString folder = home + QStringLiteral("/Search100000");
    // The store is built only if the search table has not already made it in this run, so this
    // table also works when chosen alone.
    if (!QDir(folder).exists())
        makeDb(home, assets, 100000);
    const QString store = folder + QLatin1String("/resource/Container.mdb");
    auto db = rec::RecordStore::open(store);
    for (const char *text : {"er", "garden"}) {
        std::vector<double> q, so, li, api;
        qsizetype hits = 0;
        for (int round = 0; round < 7; ++round) {
            QElapsedTimer t;
            t.start();
            // Here the wildcard is an asterisk: "er" is passed as "*er*", the counterpart of the
            // reference's "%er%".
            const QList<rec::Hit> found =
                db->likeValues(rec::Field::Name, QLatin1Char('*') + QLatin1String(text) + QLatin1Char('*'));
            q.push_back(ms(t));
            hits = found.size();
            t.restart();
            // order holds indexes into found, not values. The strings are gathered in that order
            // in the next step, so that copying counts as list time.
            const std::vector<qsizetype> order = rec::orderByValue(found);
            so.push_back(ms(t));
            t.restart();
            QStringList values;
            for (qsizetype i : order)
                values.append(found[i].value);
            // A new list for each round, so none starts with items from the last. It is destroyed
            // at the end of the round, after its time has been taken.
            QListWidget list;
            list.setUniformItemSizes(true);
            list.addItems(values);
            list.show();
            QCoreApplication::processEvents();
            li.push_back(ms(t));
            double a = 0;
            sqliteLike(store, "Name", QString::fromLatin1(text), &a);
            api.push_back(a);
        }
        out << text << '\t' << hits << '\t' << QString::number(median(q), 'f', 1) << '\t'
            << QString::number(median(so), 'f', 1) << '\t' << QString::number(median(li), 'f', 1) << '\t'
            << QString::number(median(api), 'f', 1) << '\n';
        out.flush();
    }
}

void hitTable(const QString &assets, const QString &home)
{
    out << "\nshowing the n-th hit of a broad search (median ms)\n";
    out << "records\tn=1\tn=100\tn=10000\n";
    for (int n : {10000, 50000, 100000}) {
        const QString folder = home + QStringLiteral("/Search%1").arg(n);
        if (!QDir(folder).exists())
            makeDb(home, assets, n);
        SearchWindows w(folder);
        int hits = 0;
        // One untimed search fills List2 for all three positions below; hits then tells which of
        // them exist.
        windowSearch(w, 1, QStringLiteral("o"), &hits);
        out << n;
        for (int nth : {1, 100, 10000}) {
            std::vector<double> t;
            for (int round = 0; round < 9; ++round) {
                // Positions count from 1 and rows from 0, so n=10000 needs row 9999. With fewer
                // hits the rounds add only placeholders, and the same test below prints "-"
                // instead of their median.
                if (nth - 1 >= hits) {
                    t.push_back(-1);
                    continue;
                }
                // Selecting the row that is already current would change nothing and measure
                // nothing. So each round first moves to row 0, or to row 1 when row 0 is the one
                // to be timed.
                w.pad->List2->setCurrentRow(nth - 1 == 0 ? 1 : 0); // away from it, untimed
                QElapsedTimer timer;
                timer.start();
                w.pad->List2->setCurrentRow(nth - 1);
                w.pad->repaint();
                t.push_back(ms(timer));
            }
            out << '\t' << (nth - 1 < hits ? QString::number(median(t), 'f', 2) : QStringLiteral("-"));
        }
        out << '\n';
        out.flush();
    }
}

// A database whose bodies hold the pattern in every record or in one of ten.
QString scanDb(const QString &home, const QString &assets, int records, bool everyRecord, QStringList *bodies)
{
    mkdb::MakeOptions o;
    o.folder = home + QStringLiteral("/Scan%1%2").arg(records).arg(everyRecord ? "all" : "tenth");
    o.records = records;
    o.install = assets;
    const mkdb::MakeResult r = mkdb::makeDatabase(o);
    if (!r.ok)
        qFatal("mkdb: %s", qPrintable(r.error));
    auto store = rec::RecordStore::open(o.folder + QLatin1String("/resource/Container.mdb"));
    const rec::RecordPaths paths(o.folder);
    const QStringList titles = store->titles();
    for (int i = 0; i < titles.size(); ++i) {
        QByteArray body;
        for (int line = 0; line < 20; ++line)
            body += "The quick brown fox jumps over the lazy dog, line " + QByteArray::number(line) + ".\r\n";
        // With everyRecord false, rows 0, 10, 20 and so on match: 100 of 1,000. Each matching body
        // holds the word twice in different letter case, so the search has to ignore case to count
        // both.
        if (everyRecord || i % 10 == 0)
            body += "A Lantern by the lantern.\r\n";
        QFile f(paths.bodyFile(titles[i]));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(body);
        // Paths are appended and the list is not cleared, so the caller passes an empty one for
        // each store.
        bodies->append(paths.bodyFile(titles[i]));
    }
    return o.folder;
}

// Walks the same rows twice in one window, first only showing them and then scanning them. The
// difference of the two times per record is the cost of the scan itself.
void scanTable(const QString &assets, const QString &home)
{
    out << "\nall-records scan, timer at 0 (ms per record)\n";
    out << "records\tmatching\tstep\tshowing only\tstep beyond showing\tgrep per file\n";
    for (int n : {1000, 10000}) {
        for (bool every : {true, false}) {
            QStringList bodies;
            const QString folder = scanDb(home, assets, n, every, &bodies);
            SearchWindows w(folder);
            // Showing every record, as the scan does, without counting.
            QElapsedTimer t;
            t.start();
            for (int row = 0; row < w.pad->List1->count(); ++row) {
                w.pad->List1->setCurrentRow(row);
                QCoreApplication::processEvents();
            }
            const double showing = ms(t) / n;

            w.find->showFind(true);
            w.find->txtFind->setText(QStringLiteral("lantern"));
            w.find->chkFR[2]->setValue(1);
            // Restarted after the find window is shown and filled in, so only the scan is timed.
            t.restart();
            w.find->bAllmaches->click();
            // Calls the timer's handler directly instead of waiting for it to fire, until the scan
            // stops its timer. The guard ends the loop after n + 10 passes, 1,010 for 1,000
            // records, so a timer that stays active cannot hang the run.
            for (int guard = 0; w.find->Timer1.isActive() && guard < n + 10; ++guard) {
                QCoreApplication::processEvents();
                w.find->Timer1_Timer();
            }
            const double step = ms(t) / n;

            QProcess grep;
            QElapsedTimer g;
            g.start();
            grep.setStandardOutputFile(QProcess::nullDevice());
            // The "sh" after the script becomes $0, which "$@" leaves out; without it the first
            // body file would be skipped. The "--" keeps a path from being read as an option.
            grep.start(QStringLiteral("sh"),
                       QStringList{QStringLiteral("-c"), QStringLiteral("grep -oi lantern -- \"$@\" | wc -l"),
                                   QStringLiteral("sh")} +
                           bodies);
            grep.waitForFinished(-1);
            const double grepMs = ms(g) / n;
            out << n << '\t' << (every ? "all" : "10%") << '\t' << QString::number(step, 'f', 3) << '\t'
                << QString::number(showing, 'f', 3) << '\t' << QString::number(step - showing, 'f', 3) << '\t'
                << QString::number(grepMs, 'f', 3) << '\n';
            out.flush();
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Must be set before QApplication is constructed, because the platform plugin is chosen there.
    // With offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The provider is handed over by address, so this object has to outlive the windows the tables
    // open. It is installed before the first of them.
    bench::FixedAnswerDialogs dialogs;
    plat::setDialogProvider(&dialogs);
    const QString assets = app.arguments().value(1, QStringLiteral(TAB_ASSETS_DEFAULT));
    // The stores are made under this temporary directory, which is removed with them when main
    // returns.
    QTemporaryDir home;
    benchdb::useHome(home.path(), assets);
    // Table names start at the second argument, so the assets directory must be given to choose
    // any: DIR hits scan runs those two, and no names run all four. The order is fixed by the
    // tests below, not by the command line.
    const QStringList what = app.arguments().mid(2);
    if (what.isEmpty() || what.contains(QLatin1String("search")))
        searchTable(assets, home.path());
    if (what.isEmpty() || what.contains(QLatin1String("breakdown")))
        breakdownTable(assets, home.path());
    if (what.isEmpty() || what.contains(QLatin1String("hits")))
        hitTable(assets, home.path());
    if (what.isEmpty() || what.contains(QLatin1String("scan")))
        scanTable(assets, home.path());
    return 0;
}
