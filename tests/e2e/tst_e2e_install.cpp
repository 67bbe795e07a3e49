// Checks the install folder that `cmake --install` lays out (made fresh by
// the e2e fixture): programs, help, settings file, skins, templates.

#include "platform/profile.h"
#include "tests/support/scripteddialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTest>
#include <sqlite3.h>

// Checks a finished install tree without changing it. The folder comes from the environment
// variable TAB_E2E_PREFIX, and installed() turns each relative name into a path below it. Qt Test
// runs initTestCase() first and skips the other tests when it fails, so they can count on the
// folder being there. They go beyond presence where it matters: bitmaps are decoded and the
// databases are queried.
class TestE2eInstall : public QObject {
    Q_OBJECT

    static QString installed(const QString &rel)
    {
        return qEnvironmentVariable("TAB_E2E_PREFIX") + QLatin1Char('/') + rel;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(QFileInfo(qEnvironmentVariable("TAB_E2E_PREFIX")).isDir()); }

    void programsArePresentAndExecutable()
    {
        // The names are separated by "|" and relative to the install folder. An unset or empty
        // variable gives an empty list, which must fail here, because the loop below would then
        // check nothing and pass.
        const QStringList programs = qEnvironmentVariable("TAB_PROGRAMS").split(QLatin1Char('|'), Qt::SkipEmptyParts);
        QVERIFY(!programs.isEmpty());
        for (const QString &p : programs) {
            const QFileInfo fi(installed(p));
            QVERIFY2(fi.isFile() && fi.isExecutable(), qPrintable(p));
        }
    }

    void sharedFiles()
    {
        QVERIFY(QFileInfo(installed(QStringLiteral("Help.chm"))).isFile());
        QVERIFY(QFileInfo(installed(QStringLiteral("Morvane.INI"))).isFile());
        // The last argument differs from the expected value, so an answer of "?" fails as well.
        QCOMPARE(plat::readProfileString(installed(QStringLiteral("Morvane.INI")), QStringLiteral("Settings"),
                                         QStringLiteral("Skinn"), QStringLiteral("?")),
                 QStringLiteral("Default"));
        for (const char *t : {"resource", "resource2"})
            for (const char *f : {"Container.mdb", "S.gif", "M.gif", "L.gif", "Picopen"})
                QVERIFY2(QFileInfo(installed(QStringLiteral("%1/%2").arg(QLatin1String(t), QLatin1String(f)))).isFile(),
                         f);
    }

    void skinsAreComplete()
    {
        const QStringList skins = QDir(installed(QStringLiteral("Skins"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(skins.contains(QStringLiteral("Default")));
        // Default and exactly two more: adding or removing a skin means changing this number.
        QCOMPARE(skins.size(), 3);
        for (const QString &s : skins) {
            const QDir dir(installed(QStringLiteral("Skins/") + s));
            const QStringList bmps = dir.entryList({QStringLiteral("*.bmp")}, QDir::Files);
            QCOMPARE(bmps.size(), 8);
            for (const char *f : {"skin.ini", "0.ini", "clo.gif", "min.gif"})
                QVERIFY2(dir.exists(QLatin1String(f)), qPrintable(s + QLatin1Char('/') + QLatin1String(f)));
            for (const QString &b : bmps) {
                // Decodes the whole picture, so a file that merely has the right name does not
                // pass.
                QImageReader r(dir.filePath(b));
                QVERIFY2(!r.read().isNull(), qPrintable(dir.filePath(b)));
            }
        }
    }

    void templateStoreOpensWithStars()
    {
        for (const char *t : {"resource", "resource2"}) {
            sqlite3 *db = nullptr;
            const QByteArray path = installed(QStringLiteral("%1/Container.mdb").arg(QLatin1String(t))).toUtf8();
            // Read-only mode keeps SQLite from creating a missing file, which would hide its
            // absence.
            QCOMPARE(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            sqlite3_stmt *st = nullptr;
            // Preparing the query fails if the table or one of the named columns is missing, so
            // this checks the layout even though there are no rows.
            QCOMPARE(
                sqlite3_prepare_v2(db, "SELECT Name, St1, St2, St3, St4, St5, St6, Foto FROM Stars", -1, &st, nullptr),
                SQLITE_OK);
            QCOMPARE(sqlite3_step(st), SQLITE_DONE); // empty
            // The statement must go before the connection: sqlite3_close() refuses to close while
            // one is still open.
            sqlite3_finalize(st);
            sqlite3_close(db);
        }
    }
};

TAB_TEST_MAIN(TestE2eInstall)
#include "tst_e2e_install.moc"
