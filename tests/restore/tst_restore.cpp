// RESTORE: each save point and the factory defaults replace the settings
// file whole; the database's program is closed before and started again
// after; a missing program goes to the fallback opener.

#include "common/dbsettings.h"
#include "common/processcheck.h"
#include "common/ui/xpbutton.h"
#include "platform/profile.h"
#include "platform/usersettings.h"
#include "restore/closeprograms.h"
#include "restore/openorplay.h"
#include "restore/restoresettings.h"
#include "restore/restorewindow.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/ownprocesses.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"
#include "tests/support/waits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace restore;
using testing::writeBytes;

namespace {

QByteArray readFile(const QString &path)
{
    return testing::fileBytes(path, "<missing>");
}

// A program that waits, with the given executable name (a copy of sleep);
// its path, or nothing where it cannot be made.
[[nodiscard]] QString standIn(const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (!QFile::copy(QStringLiteral("/bin/sleep"), path) ||
        !QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner))
        return QString();
    return path;
}

} // namespace

class TestRestore : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    QString m_res;

    // An install folder with its two main programs (of the same size), as
    // the user's install; its path, or nothing where it cannot be made.
    QString makeInstall()
    {
        const QString install = m_tmp.path() + QStringLiteral("/install");
        if (!QDir().mkpath(install) || !writeBytes(install + QStringLiteral("/ZAV"), "skinnable edition") ||
            !writeBytes(install + QStringLiteral("/Tabplain"), "plain edition...."))
            return QString();
        plat::saveSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"), install);
        return install;
    }

    // The settings file holds exactly the edition's factory set and APP.
    static void checkFactorySet(const QString &ini, bool plainSet, const QString &app)
    {
        const QList<plat::ProfileDocument::Entry> entries = plat::loadProfile(ini).entries();
        const common::KeyValues defaults = plainSet ? common::plainFirstRunDefaults() : common::firstRunDefaults();
        QCOMPARE(entries.size(), defaults.size() + (app.isEmpty() ? 0 : 1));
        for (qsizetype i = 0; i < defaults.size(); ++i) {
            QCOMPARE(entries[i].key, defaults[i].first);
            QCOMPARE(entries[i].value, defaults[i].second);
        }
        if (!app.isEmpty()) {
            QCOMPARE(entries.last().key, QStringLiteral("APP"));
            QCOMPARE(entries.last().value, app);
        }
        QCOMPARE(common::isPlainEdition(ini), plainSet);
    }

private slots:
    void init()
    {
        QDir(m_tmp.path()).removeRecursively();
        m_res = m_tmp.path() + QStringLiteral("/db/resource");
        QDir().mkpath(m_res);
    }

    void savePoints_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("point");
        QTest::newRow("last") << int(RestoreLast) << "2.INI";
        QTest::newRow("before last") << int(RestoreBeforeLast) << "1.INI";
    }
    void savePoints()
    {
        QFETCH(int, mode);
        QFETCH(QString, point);
        QVERIFY(writeBytes(m_res + QStringLiteral("/Morvane.INI"), "[Settings]\r\nExtra=1\r\nAPP=x\r\n"));
        QVERIFY(writeBytes(m_res + QStringLiteral("/1.INI"), "[Settings]\r\nImTop=1\r\n"));
        QVERIFY(writeBytes(m_res + QStringLiteral("/2.INI"), "[Settings]\r\nImTop=2\r\n"));
        QVERIFY(restoreSettings(m_res, mode, QStringLiteral("x")));
        QCOMPARE(readFile(m_res + QStringLiteral("/Morvane.INI")), readFile(m_res + QLatin1Char('/') + point));
        // A missing save point changes nothing.
        QFile::remove(m_res + QLatin1Char('/') + point);
        QVERIFY(writeBytes(m_res + QStringLiteral("/Morvane.INI"), "keep"));
        QVERIFY(restoreSettings(m_res, mode, QStringLiteral("x")));
        QCOMPARE(readFile(m_res + QStringLiteral("/Morvane.INI")), QByteArray("keep"));
    }

    void factoryDefaults_data()
    {
        QTest::addColumn<QByteArray>("ver");
        QTest::addColumn<bool>("plainSet");
        QTest::addColumn<QString>("width");
        QTest::newRow("skinnable") << QByteArray("zkv1s") << false << "693";
        QTest::newRow("plain") << QByteArray("zkv1s_") << true << "10380";
        // Nothing tells the edition (no program, no install): no set.
        QTest::newRow("no edition") << QByteArray() << false << "";
    }
    void factoryDefaults()
    {
        QFETCH(QByteArray, ver);
        QFETCH(bool, plainSet);
        QFETCH(QString, width);
        const QString ini = m_res + QStringLiteral("/Morvane.INI");
        QVERIFY(writeBytes(ini, "[Settings]\r\n" + (ver.isEmpty() ? QByteArray() : "ver=" + ver + "\r\n") +
                                    "FWidth=9000\r\nOwn=1\r\nAPP=/p/db/db\r\n"));
        QCOMPARE(readAppName(m_res), QStringLiteral("/p/db/db"));
        QVERIFY(restoreSettings(m_res, RestoreFactory, readAppName(m_res)));
        if (width.isEmpty()) {
            QVERIFY(!QFileInfo::exists(ini));
            return;
        }
        const QList<plat::ProfileDocument::Entry> entries = plat::loadProfile(ini).entries();
        const common::KeyValues defaults = plainSet ? common::plainFirstRunDefaults() : common::firstRunDefaults();
        QCOMPARE(entries.size(), defaults.size() + 1);
        for (qsizetype i = 0; i < defaults.size(); ++i) {
            QCOMPARE(entries[i].key, defaults[i].first);
            QCOMPARE(entries[i].value, defaults[i].second);
        }
        QCOMPARE(entries.last().key, QStringLiteral("APP"));
        QCOMPARE(entries.last().value, QStringLiteral("/p/db/db"));
        QCOMPARE(plat::readProfileString(ini, "Settings", "ver", "?"),
                 QString::fromLatin1(plainSet ? "zkv1s_" : "zkv1s"));
        QCOMPARE(plat::readProfileString(ini, "Settings", "FWidth", "?"), width);
        QCOMPARE(plat::readProfileString(ini, "Settings", "Skinn", "?"),
                 QString::fromLatin1(plainSet ? "?" : "Default"));

        // Without a settings file at start: none afterwards.
        QVERIFY(restoreSettings(m_res, RestoreFactory, QString()));
        QVERIFY(!QFileInfo::exists(ini));
        QCOMPARE(readAppName(m_res), QString());
    }

    // First repairs a settings file that cannot be decoded (the main
    // program refuses to start with it): the database gets its own edition's
    // set, the edition told by a save point or else by the program, and APP
    // names the database's program.
    void firstRepairsASettingsFileThatCannotBeDecoded_data()
    {
        QTest::addColumn<QByteArray>("point2");
        QTest::addColumn<QByteArray>("point1");
        QTest::addColumn<QString>("program"); // the program in the database folder, "" for none
        QTest::addColumn<QString>("copyOf");  // the install's edition it is a copy of
        QTest::addColumn<bool>("plainSet");
        QTest::addColumn<QString>("app"); // APP afterwards, "" for none, "-" for no settings file
        const QByteArray plainPoint = "[Settings]\r\nver=zkv1s_\r\nAPP=/elsewhere/Recipes/Recipes\r\n";
        const QByteArray skinnablePoint = "[Settings]\r\nver=zkv1s\r\nAPP=/elsewhere/db/db\r\n";
        const QByteArray damaged = QByteArray("[Settings]\r\nver=zkv1s\r\n") + '\0';
        QTest::newRow("plain, the newest save point tells") << plainPoint << skinnablePoint << "db"
                                                            << "ZAV" << true << "db";
        QTest::newRow("skinnable, the newest save point tells") << skinnablePoint << plainPoint << "db"
                                                                << "Tabplain" << false << "db";
        QTest::newRow("plain, the older save point tells") << damaged << plainPoint << "db"
                                                           << "" << true << "db";
        QTest::newRow("plain, its program tells") << QByteArray() << QByteArray() << "db"
                                                  << "Tabplain" << true << "db";
        QTest::newRow("skinnable, its program tells") << QByteArray() << QByteArray() << "db"
                                                      << "ZAV" << false << "db";
        QTest::newRow("a program of another name, named by a save point") << plainPoint << QByteArray() << "Recipes"
                                                                          << "" << true << "Recipes";
        // A program that is not a copy of the install's (made by an earlier
        // build of it) tells nothing: no set, the program writes its own.
        QTest::newRow("its program tells nothing") << QByteArray() << QByteArray() << "db"
                                                   << "" << false << "-";
        QTest::newRow("nothing tells") << QByteArray() << QByteArray() << ""
                                       << "" << false << "-";
    }
    void firstRepairsASettingsFileThatCannotBeDecoded()
    {
        QFETCH(QByteArray, point2);
        QFETCH(QByteArray, point1);
        QFETCH(QString, program);
        QFETCH(QString, copyOf);
        QFETCH(bool, plainSet);
        QFETCH(QString, app);
        const QString install = makeInstall();
        QVERIFY(!install.isEmpty());
        const QString db = m_tmp.path() + QStringLiteral("/db");
        if (!program.isEmpty())
            QVERIFY(writeBytes(db + QLatin1Char('/') + program, copyOf.isEmpty()
                                                                    ? QByteArray("a program")
                                                                    : readFile(install + QLatin1Char('/') + copyOf)));
        if (!point2.isEmpty())
            QVERIFY(writeBytes(m_res + QStringLiteral("/2.INI"), point2));
        if (!point1.isEmpty())
            QVERIFY(writeBytes(m_res + QStringLiteral("/1.INI"), point1));
        // A plain database's file, cut by a closing zero byte.
        const QString ini = settingsFile(m_res);
        QVERIFY(writeBytes(ini, QByteArray("[Settings]\r\nver=zkv1s_\r\nAPP=/p/db/db\r\nImTop=5\r\n") + '\0'));
        QVERIFY(!plat::loadProfile(ini).isDecoded());

        const QString appName = readAppName(m_res);
        if (app == QLatin1String("-")) {
            QCOMPARE(appName, program.isEmpty() ? QStringLiteral("?") : db + QLatin1Char('/') + program);
            QVERIFY(restoreSettings(m_res, RestoreFactory, appName));
            QVERIFY(!QFileInfo::exists(ini));
            return;
        }
        QCOMPARE(appName, app.isEmpty() ? QStringLiteral("?") : db + QLatin1Char('/') + app);
        QVERIFY(restoreSettings(m_res, RestoreFactory, appName));
        checkFactorySet(ini, plainSet, app.isEmpty() ? QString() : db + QLatin1Char('/') + app);
    }

    // First on a settings file that does not say its edition (empty, cut
    // short, without ver), also in a database folder renamed since, without
    // a save point: the database's program, a copy of the install's ZAV or
    // Tabplain, tells the edition and becomes APP. Once the install has been
    // rebuilt or moved the program is a copy of nothing there: then no set is
    // written (one of the other edition would leave the program unusable),
    // and the program writes its own at its next start.
    void firstFindsTheEditionTheFileDoesNotSay_data()
    {
        QTest::addColumn<QString>("edition"); // the install's program the database's is a copy of
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("program"); // its name in the database folder "db"
        QTest::addColumn<QString>("install"); // "as copied", "rebuilt" or "moved" since
        for (const char *install : {"as copied", "rebuilt", "moved"}) {
            for (const char *edition : {"ZAV", "Tabplain"}) {
                for (const char *damage : {"empty", "cut short", "without ver"})
                    QTest::addRow("%s, %s, install %s", edition, damage, install)
                        << edition << damage << "db" << install;
                for (const char *damage : {"empty", "cut short"})
                    QTest::addRow("%s, %s, renamed folder, install %s", edition, damage, install)
                        << edition << damage << "Recipes" << install;
            }
        }
    }
    void firstFindsTheEditionTheFileDoesNotSay()
    {
        QFETCH(QString, edition);
        QFETCH(QString, damage);
        QFETCH(QString, program);
        QFETCH(QString, install);
        const QString installFolder = makeInstall();
        QVERIFY(!installFolder.isEmpty());
        const QString db = m_tmp.path() + QStringLiteral("/db");
        QVERIFY(writeBytes(m_tmp.path() + QStringLiteral("/db/notes.txt"), "not a program"));
        QVERIFY(writeBytes(db + QLatin1Char('/') + program, readFile(installFolder + QLatin1Char('/') + edition)));
        if (install == QLatin1String("rebuilt")) {
            // Both programs of the install are built anew, of the same sizes.
            QVERIFY(writeBytes(installFolder + QStringLiteral("/ZAV"), "skinnable editioN"));
            QVERIFY(writeBytes(installFolder + QStringLiteral("/Tabplain"), "plain edition...!"));
        } else if (install == QLatin1String("moved")) {
            // The install's folder moved on: its registered place is empty.
            QVERIFY(QDir().rename(installFolder, m_tmp.path() + QStringLiteral("/install moved")));
        }
        const bool known = install == QLatin1String("as copied");
        const bool plain = edition == QLatin1String("Tabplain");
        // The file as the edition's program leaves it, then damaged.
        QByteArray bytes = "[Settings]\r\n";
        for (const auto &[key, value] : plain ? common::plainFirstRunDefaults() : common::firstRunDefaults())
            if (damage != QLatin1String("without ver") || key != QLatin1String("ver"))
                bytes += (key + QLatin1Char('=') + value + QLatin1String("\r\n")).toUtf8();
        bytes += "APP=" + (db + QLatin1Char('/') + program).toUtf8() + "\r\n";
        if (damage == QLatin1String("empty"))
            bytes.clear();
        else if (damage == QLatin1String("cut short"))
            bytes.truncate(bytes.size() / 2);
        const QString ini = settingsFile(m_res);
        QVERIFY(writeBytes(ini, bytes));

        const QString appName = readAppName(m_res);
        // A program of another name than the folder is found by its bytes
        // only, and only where it still is a copy of the install's.
        const bool found = known || program == QLatin1String("db");
        QCOMPARE(appName, found ? db + QLatin1Char('/') + program : QStringLiteral("?"));
        QCOMPARE(databaseEdition(m_res, appName), known ? std::optional<bool>(plain) : std::nullopt);
        QVERIFY(restoreSettings(m_res, RestoreFactory, appName));
        if (known)
            checkFactorySet(ini, plain, appName);
        else
            QVERIFY(!QFileInfo::exists(ini));
    }

    // The settings file and the save points are never read or written
    // through a symbolic link: RESTORE names the file and ends; a restore
    // that meets one anyway writes nothing.
    void linkedFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::newRow("settings file, last") << "Morvane.INI" << int(RestoreLast);
        QTest::newRow("settings file, factory") << "Morvane.INI" << int(RestoreFactory);
        QTest::newRow("save point 1.INI") << "1.INI" << int(RestoreBeforeLast);
        QTest::newRow("save point 2.INI") << "2.INI" << int(RestoreLast);
    }
    void linkedFilesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QVERIFY(writeBytes(m_res + QStringLiteral("/Morvane.INI"), "[Settings]\r\nAPP=x\r\n"));
        QVERIFY(writeBytes(m_res + QStringLiteral("/1.INI"), "[Settings]\r\nImTop=1\r\n"));
        QVERIFY(writeBytes(m_res + QStringLiteral("/2.INI"), "[Settings]\r\nImTop=2\r\n"));
        const QString userFile = m_tmp.path() + QStringLiteral("/user.txt");
        QVERIFY(writeBytes(userFile, "[Settings]\nmine=1\n"));
        const QString link = m_res + QLatin1Char('/') + name;
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link(userFile, link));
        const QByteArray settings = readFile(m_res + QStringLiteral("/Morvane.INI"));

        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        QVERIFY(refuseLinkedSettings(m_res));
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("The settings file of this database is a link to another place: ") +
                                    link + QStringLiteral(". Nothing was changed."));

        QVERIFY(!restoreSettings(m_res, mode, QStringLiteral("x")));
        QCOMPARE(readFile(userFile), QByteArray("[Settings]\nmine=1\n"));
        QCOMPARE(readFile(m_res + QStringLiteral("/Morvane.INI")), settings);
        QVERIFY(QFileInfo(link).isSymLink());
    }

    void noLinkNoMessage()
    {
        QVERIFY(writeBytes(m_res + QStringLiteral("/Morvane.INI"), "[Settings]\r\nAPP=x\r\n"));
        QVERIFY(!refuseLinkedSettings(m_res));
        QVERIFY(testing::ScriptedDialogs::instance().takeShown().isEmpty());
    }

    // A window dragged partly off the screen is pulled back by the next move
    // of the mouse over it, with no button held.
    void pulledBackOnTheScreen()
    {
        RestoreWindow w(m_res, QString());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        w.move(screen.x() - 50, screen.y() - 30);
        const QPoint over(300, 150);
        QVERIFY(!w.childAt(over));
        QTest::mouseMove(&w, over);
        QTRY_COMPARE(w.pos(), screen.topLeft());
        w.move(screen.right(), screen.bottom());
        QTest::mouseMove(&w, over + QPoint(1, 1));
        QTRY_COMPARE(w.pos(),
                     QPoint(screen.x() + screen.width() - w.width(), screen.y() + screen.height() - w.height() - 30));
    }

    void programName_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "/p/db/db"
                               << "db";
        QTest::newRow("blank and dot") << "/p/my d.b/my d.b"
                                       << "my d.b";
        QTest::newRow("missing") << "?"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void programName()
    {
        QFETCH(QString, app);
        QFETCH(QString, name);
        QCOMPARE(databaseProgramName(app), name);
    }

    void closesAndReopens()
    {
        const QString dbFolder = m_tmp.path() + QStringLiteral("/db");
        const QString name = QStringLiteral("My db.x%1").arg(QCoreApplication::applicationPid());
        const QString program = standIn(dbFolder, name);
        QProcess running;
        running.start(program, {QStringLiteral("60")});
        QVERIFY(running.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(common::IsProcessRunning(name), testing::ProgramWaitMs);

        closeRunningPrograms(dbFolder + QLatin1Char('/') + name, m_res, 2000);
        QVERIFY(running.waitForFinished(5000));
        QVERIFY(!common::IsProcessRunning(name));

        // Reopening starts the program itself (a script that leaves a mark).
        const QString script = dbFolder + QStringLiteral("/again");
        QVERIFY(writeBytes(script, "#!/bin/sh\ntouch started\n"));
        QVERIFY(QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner));
        OpenOrPlayFile(script, m_res);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dbFolder + QStringLiteral("/started")), testing::ProgramWaitMs);
    }

    // A restore closes the programs of its own database only, known by the
    // files they run: not the program of a database whose name differs only
    // in case, not the designer of another database.
    void closesOnlyItsOwnDatabasesPrograms()
    {
        const QString mine = m_tmp.path() + QStringLiteral("/Recipes");
        const QString other = m_tmp.path() + QStringLiteral("/recipes");
        QVERIFY(QDir().mkpath(mine + QStringLiteral("/resource")));
        QVERIFY(QDir().mkpath(other + QStringLiteral("/resource")));
        QProcess running[4];
        const QString programs[4] = {standIn(mine, QStringLiteral("Recipes")),
                                     standIn(mine + QStringLiteral("/resource"), QStringLiteral("Vuduzor")),
                                     standIn(other, QStringLiteral("recipes")),
                                     standIn(other + QStringLiteral("/resource"), QStringLiteral("Vuduzor"))};
        for (int i = 0; i < 4; ++i) {
            running[i].start(programs[i], {QStringLiteral("60")});
            QVERIFY(running[i].waitForStarted());
        }
        QTRY_COMPARE_WITH_TIMEOUT(testing::ownChildProcesses(QStringLiteral("recipes")).size(), 2,
                                  testing::ProgramWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(testing::ownChildProcesses(QStringLiteral("Vuduzor")).size(), 2,
                                  testing::ProgramWaitMs);

        closeRunningPrograms(mine + QStringLiteral("/Recipes"), mine + QStringLiteral("/resource"), 2000);
        QVERIFY(running[0].waitForFinished(5000));
        QVERIFY(running[1].waitForFinished(5000));
        QCOMPARE(running[2].state(), QProcess::Running);
        QCOMPARE(running[3].state(), QProcess::Running);
        running[2].kill();
        running[3].kill();
        QVERIFY(running[2].waitForFinished(5000));
        QVERIFY(running[3].waitForFinished(5000));
    }

    // A database program whose path is longer than the 254 characters of
    // other values: RESTORE reads it whole, closes the running program,
    // starts it again and keeps the whole path in APP.
    void longProgramPathIsClosedAndStartedAgain_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("Last") << int(RestoreLast);
        QTest::newRow("First") << int(RestoreFactory);
    }
    void longProgramPathIsClosedAndStartedAgain()
    {
        QFETCH(int, button);
        const QString dbFolder = m_tmp.path() + QLatin1Char('/') + QString(40, QLatin1Char('f')) + QLatin1Char('/') +
                                 QString(120, QLatin1Char('n'));
        const QString res = dbFolder + QStringLiteral("/resource");
        QVERIFY(QDir().mkpath(res));
        const QString program = dbFolder + QLatin1Char('/') + QString(120, QLatin1Char('n'));
        QVERIFY(program.size() > 280);
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/startmark"), program));
        const QString ini = settingsFile(res);
        QVERIFY(common::writeSettings(ini, {{QStringLiteral("ver"), QStringLiteral("zkv1s")},
                                            {QStringLiteral("ImTop"), QStringLiteral("0")},
                                            {QStringLiteral("APP"), program}}));
        QVERIFY(QFile::copy(ini, res + QStringLiteral("/2.INI")));
        const QString mark = dbFolder + QStringLiteral("/started");
        QProcess running;
        running.start(program, {QStringLiteral("60")});
        QVERIFY(running.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(readFile(mark), QByteArray("started\n"), testing::ProgramWaitMs);

        RestoreWindow w(res, readAppName(res));
        w.show();
        QTest::mouseClick(w.button(button), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(w.running());
        // The window's steps run in this event loop: wait while it turns.
        QTRY_COMPARE_WITH_TIMEOUT(running.state(), QProcess::NotRunning, testing::ProgramWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(readFile(mark), QByteArray("started\nstarted\n"), testing::ProgramWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!w.running(), testing::ProgramWaitMs);
        QCOMPARE(plat::loadProfile(ini).value(QStringLiteral("Settings"), QStringLiteral("APP")), program);
        QVERIFY(!QFile::exists(res + QStringLiteral("/e.txt")));
        QVERIFY(w.close());
    }

    // A copied database whose program has not run in its new place still
    // names the original's program in APP: the run closes and starts again
    // the copy's own program, and the original's is left alone.
    void aCopiedDatabaseReopensItsOwnProgram_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("Last") << int(RestoreLast);
        QTest::newRow("First") << int(RestoreFactory);
    }
    void aCopiedDatabaseReopensItsOwnProgram()
    {
        QFETCH(int, button);
        const QString marker = QCoreApplication::applicationDirPath() + QStringLiteral("/startmark");
        const QString original = m_tmp.path() + QStringLiteral("/Recipes");
        const QString copy = m_tmp.path() + QStringLiteral("/Recipes copy");
        for (const QString &db : {original, copy}) {
            QVERIFY(QDir().mkpath(db + QStringLiteral("/resource")));
            QVERIFY(QFile::copy(marker, db + QStringLiteral("/Recipes")));
        }
        const QString res = copy + QStringLiteral("/resource");
        const QString ini = settingsFile(res);
        QVERIFY(common::writeSettings(ini, {{QStringLiteral("ver"), QStringLiteral("zkv1s_")},
                                            {QStringLiteral("ImTop"), QStringLiteral("0")},
                                            {QStringLiteral("APP"), original + QStringLiteral("/Recipes")}}));
        QVERIFY(QFile::copy(ini, res + QStringLiteral("/2.INI")));
        QProcess running;
        running.start(copy + QStringLiteral("/Recipes"), {QStringLiteral("60")});
        QVERIFY(running.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(readFile(copy + QStringLiteral("/started")), QByteArray("started\n"),
                                  testing::ProgramWaitMs);

        RestoreWindow w(res, readAppName(res));
        w.show();
        QTest::mouseClick(w.button(button), Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_COMPARE_WITH_TIMEOUT(running.state(), QProcess::NotRunning, testing::ProgramWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(readFile(copy + QStringLiteral("/started")), QByteArray("started\nstarted\n"),
                                  testing::ProgramWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!w.running(), testing::ProgramWaitMs);
        QVERIFY(!QFileInfo::exists(original + QStringLiteral("/started")));
        QVERIFY(!QFile::exists(res + QStringLiteral("/e.txt")));
        QCOMPARE(common::isPlainEdition(ini), true);
        QVERIFY(w.close());
    }

    void missingProgramGoesToFallback()
    {
        const QString e = m_res + QStringLiteral("/e");
        QVERIFY(writeBytes(e, "#!/bin/sh\ncp e.txt seen.txt\n"));
        QVERIFY(QFile::setPermissions(e, QFile::permissions(e) | QFileDevice::ExeOwner));
        OpenOrPlayFile(m_tmp.path() + QStringLiteral("/gone/gone"), m_res);
        QCOMPARE(readFile(m_res + QStringLiteral("/e.txt")),
                 (m_tmp.path() + QStringLiteral("/gone/gone\r\n")).toUtf8());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_res + QStringLiteral("/seen.txt")), testing::ProgramWaitMs);
        // Without e nothing happens and nothing is shown.
        QFile::remove(e);
        OpenOrPlayFile(QString(), m_res);
        QCOMPARE(readFile(m_res + QStringLiteral("/e.txt")), QByteArray("\r\n"));
        QVERIFY(testing::ScriptedDialogs::instance().takeShown().isEmpty());
    }

    // e.txt is a file of the database: a link in its place (a received
    // database) is never written through; the run tells it and what the
    // link points at stays as it was.
    void aLinkedNoteIsNeverFollowed()
    {
        const QString outside = m_tmp.path() + QStringLiteral("/outside.txt");
        QVERIFY(writeBytes(outside, "mine\n"));
        QVERIFY(QFile::link(outside, m_res + QStringLiteral("/e.txt")));
        auto &dialogs = testing::ScriptedDialogs::instance();
        dialogs.answerMessage(plat::vbOK);
        OpenOrPlayFile(QString(), m_res);
        QCOMPARE(readFile(outside), QByteArray("mine\n"));
        QVERIFY(QFileInfo(m_res + QStringLiteral("/e.txt")).isSymLink());
        QStringList shown;
        for (const testing::ShownDialog &d : dialogs.takeShown())
            shown << d.text;
        QCOMPARE(shown, QStringList{"Unexpected error. Err 75 : Path/File access error: " + m_res + "/e.txt"});
    }

    // The disk fills up while the settings file or e.txt is written: each
    // keeps its bytes, nothing is left beside it, and the run tells why.
    void aFullDiskIsToldAndChangesNothing()
    {
        const QByteArray settings("[Settings]\r\nImTop=0\r\n");
        const QByteArray note("earlier\r\n");
        QVERIFY(writeBytes(m_res + QStringLiteral("/2.INI"), "[Settings]\r\nImTop=2\r\n" + QByteArray(200, ';')));
        QVERIFY(writeBytes(m_res + QStringLiteral("/Morvane.INI"), settings));
        QVERIFY(writeBytes(m_res + QStringLiteral("/e.txt"), note));
        const QStringList before = QDir(m_res).entryList(QDir::Files | QDir::Hidden);
        const QString missing = m_tmp.path() + QStringLiteral("/db/") + QString(40, QLatin1Char('n'));
        RestoreWindow w(m_res, missing);
        w.show();
        auto &dialogs = testing::ScriptedDialogs::instance();
        dialogs.answerMessage(plat::vbOK);
        dialogs.answerMessage(plat::vbOK);
        {
            const testing::FileSizeLimit limit(30);
            QVERIFY(limit.isSet());
            QTest::mouseClick(w.button(1), Qt::LeftButton, {}, QPoint(10, 10));
            QTRY_COMPARE_WITH_TIMEOUT(w.restoreStep(), 100, testing::ProgramWaitMs);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!w.running(), testing::ProgramWaitMs);
        QStringList shown;
        for (const testing::ShownDialog &d : dialogs.takeShown())
            shown << d.text;
        QCOMPARE(shown, (QStringList{"Unexpected error. Err 61 : Disk full: " + m_res + "/Morvane.INI",
                                     "Unexpected error. Err 61 : Disk full: " + m_res + "/e.txt"}));
        QCOMPARE(readFile(m_res + QStringLiteral("/Morvane.INI")), settings);
        QCOMPARE(readFile(m_res + QStringLiteral("/e.txt")), note);
        QCOMPARE(QDir(m_res).entryList(QDir::Files | QDir::Hidden), before);
        QVERIFY(w.close());
    }

    void windowRun()
    {
        QVERIFY(writeBytes(m_res + QStringLiteral("/2.INI"), "[Settings]\r\nImTop=2\r\n"));
        QVERIFY(writeBytes(m_res + QStringLiteral("/Morvane.INI"), "[Settings]\r\nImTop=0\r\n"));
        RestoreWindow w(m_res, m_tmp.path() + QStringLiteral("/db/none"));
        QVERIFY(w.button(1)->isEnabled());
        QCOMPARE(w.button(1)->caption(), QStringLiteral("Last"));
        QVERIFY(!w.button(0)->isEnabled());
        QCOMPARE(w.button(0)->caption(), QString());
        QVERIFY(w.button(2)->isEnabled());
        w.show();
        // The picture buttons show their pictures, and greyed ones while a
        // run refuses them: they never vanish.
        const QList<QToolButton *> pictures = {w.findChild<QToolButton *>(QStringLiteral("ImgBtn0")),
                                               w.findChild<QToolButton *>(QStringLiteral("ImgBtn1"))};
        const auto shown = [](QToolButton *b) { return b->grab().toImage(); };
        QList<QImage> idle;
        for (QToolButton *b : pictures) {
            QVERIFY(b && b->isEnabled());
            QVERIFY(!b->icon().isNull());
            QVERIFY(b->text().isEmpty());
            idle << shown(b);
        }
        QVERIFY(idle[0] != idle[1]);
        QTest::mouseClick(w.button(1), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(w.running());
        QVERIFY(!w.close()); // refused while running
        for (int i = 0; i < 2; ++i) {
            QVERIFY(!pictures[i]->isEnabled());
            QVERIFY(pictures[i]->isVisible());
            const QImage greyed = shown(pictures[i]);
            QVERIFY(greyed != idle[i]);
            QSet<QRgb> colours;
            for (int y = 0; y < greyed.height(); ++y)
                for (int x = 0; x < greyed.width(); ++x)
                    colours.insert(greyed.pixel(x, y));
            QVERIFY(colours.size() > 3);
        }
        QTRY_COMPARE_WITH_TIMEOUT(w.restoreStep(), 100, testing::ProgramWaitMs);
        QCOMPARE(readFile(m_res + QStringLiteral("/Morvane.INI")), readFile(m_res + QStringLiteral("/2.INI")));
        QCOMPARE(readFile(m_res + QStringLiteral("/e.txt")), (m_tmp.path() + QStringLiteral("/db/none\r\n")).toUtf8());
        QTRY_VERIFY_WITH_TIMEOUT(!w.running(), testing::ProgramWaitMs);
        QVERIFY(w.close());
    }
};

TAB_TEST_MAIN(TestRestore)
#include "tst_restore.moc"
