// mkdb DIR --records N [--pictures] [--body-bytes B] [--seed S] [--install INSTALLDIR] [--edition ZAV|Tabplain]

#include "tools/mkdb/makedatabase.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <QCoreApplication>
#include <QElapsedTimer>

// Returns the exit status for bad arguments, so main can end with "return usage(...)". The two
// lambdas in main drop that result and report the failure by an empty optional.
static int usage(const char *why)
{
    std::fprintf(stderr,
                 "mkdb: %s\nusage: mkdb DIR --records N [--pictures] [--body-bytes B] [--seed S] "
                 "[--install INSTALLDIR] [--edition ZAV|Tabplain]\n",
                 why);
    return 2;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The program's own name comes first in arguments(), so mid(1) leaves just the words the user
    // typed.
    const QStringList args = app.arguments().mid(1);
    mkdb::MakeOptions o;
    bool haveRecords = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Moves the loop's own i on by reference, so the word taken as a value is not read again
        // as an option or a folder. At the last word it prints the message itself and gives
        // nothing back.
        auto value = [&](const char *opt) -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                usage(qPrintable(QStringLiteral("%1 needs a value").arg(QLatin1String(opt))));
                return std::nullopt;
            }
            return args[++i];
        };
        // Checks the range in 64 bits, before the callers narrow the result: 10000000 records and
        // 100000000 body bytes both fit an int. The message is printed by the time nullopt comes
        // back, so the callers just return 2.
        auto number = [&](const char *opt, qint64 min, qint64 max) -> std::optional<qint64> {
            const auto v = value(opt);
            if (!v)
                return std::nullopt;
            bool ok = false;
            const qint64 n = v->toLongLong(&ok);
            if (!ok || n < min || n > max) {
                usage(qPrintable(QStringLiteral("bad value for %1: %2").arg(QLatin1String(opt), *v)));
                return std::nullopt;
            }
            return n;
        };
        if (a == QLatin1String("--records")) {
            const auto n = number("--records", 0, 10000000);
            if (!n)
                return 2;
            o.records = int(*n);
            // Needed because 0 is both the default of o.records and a valid request: "--records 0"
            // makes a database without records, while leaving the option out is an error.
            haveRecords = true;
        } else if (a == QLatin1String("--pictures")) {
            o.pictures = true;
        } else if (a == QLatin1String("--body-bytes")) {
            const auto n = number("--body-bytes", 0, 100000000);
            if (!n)
                return 2;
            o.bodyBytes = int(*n);
        } else if (a == QLatin1String("--seed")) {
            const auto n = number("--seed", 0, std::numeric_limits<qint64>::max());
            if (!n)
                return 2;
            o.seed = quint64(*n);
        } else if (a == QLatin1String("--install")) {
            const auto v = value("--install");
            if (!v)
                return 2;
            o.install = *v;
        } else if (a == QLatin1String("--edition")) {
            const auto v = value("--edition");
            if (!v)
                return 2;
            // Exact case is asked for here, although makeDatabase compares the edition without
            // regard to case.
            if (*v != QLatin1String("ZAV") && *v != QLatin1String("Tabplain"))
                return usage("--edition is ZAV or Tabplain");
            o.edition = *v;
        } else if (a.startsWith(QLatin1String("--"))) {
            // Tested before the folder, so a word that starts with "--" never becomes the folder
            // name.
            return usage(qPrintable(QStringLiteral("unknown option %1").arg(a)));
        } else if (o.folder.isEmpty()) {
            o.folder = a;
        } else {
            return usage("more than one folder given");
        }
    }
    if (o.folder.isEmpty())
        return usage("no database folder given");
    if (!haveRecords)
        return usage("--records N is required");

    QElapsedTimer timer;
    timer.start();
    const mkdb::MakeResult r = mkdb::makeDatabase(o);
    // A failed run ends with status 1, which keeps it apart from the 2 for bad arguments.
    if (!r.ok) {
        std::fprintf(stderr, "mkdb: %s\n", qPrintable(r.error));
        return 1;
    }
    // Notes go to stderr, so stdout carries just the summary line.
    for (const QString &n : r.notes)
        std::fprintf(stderr, "mkdb: %s\n", qPrintable(n));
    std::printf("mkdb: made %s with %d records%s in %.1f s\n", qPrintable(o.folder), o.records,
                o.pictures ? " and pictures" : "", double(timer.elapsed()) / 1000.0);
    return 0;
}
