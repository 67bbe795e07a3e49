// A new database's first start on a full disk, in both editions: the
// first-run set that cannot be written is told with its file and cause, the
// start ends and leaves nothing behind; with room again the next start
// writes the set and runs.

#include "tests/plain/plainfixture.h"
#include "tests/support/programexit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testfiles.h"

#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "platform/dialogs.h"
#include "platform/profile.h"

#include <QDir>

using testing::Database;
using testing::Plain;
using testing::Running;
using testing::ScriptedDialogs;

class TestFullDiskStart : public testing::StartTest {
    Q_OBJECT

private Q_SLOTS:
    void firstStartOnAFullDisk_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::newRow("ZAV") << "ZAV";
        QTest::newRow("Tabplain") << "Tabplain";
    }
    void firstStartOnAFullDisk()
    {
        QFETCH(QString, edition);
        if (!testing::inOwnMountNamespace())
            QSKIP("the system allows no user namespace for a disk of the test's own");
        const bool plain = edition == QLatin1String("Tabplain");
        Database db(2, false, 5, edition);
        QVERIFY(!QFile::exists(db.ini()));
        const QString resource = db.folder + QLatin1String("/resource");
        const testing::SmallDisk disk(resource, 64 * 1024);
        QVERIFY(disk.isMounted());
        QVERIFY(disk.fill());
        const QStringList before = QDir(resource).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        // The start of the edition: whether it runs, and its exit code.
        const auto start = [&] {
            const core::StartResult r = plain ? Plain(db, false).result : Running(db).result;
            return std::pair(r.running, r.exitCode);
        };
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        QCOMPARE(start(), std::pair(false, 1));
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Unexpected error. Err 61 : Disk full: ") + db.ini());
        QCOMPARE(shown[0].style, int(plat::vbCritical));
        // No settings file, no temporary or lock file left.
        QCOMPARE(QDir(resource).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);

        // With room again, the next start writes the set and runs.
        QVERIFY(disk.makeRoom());
        QCOMPARE(start(), std::pair(true, 0));
        QVERIFY(ScriptedDialogs::instance().takeShown().isEmpty());
        const common::KeyValues set = plain ? common::plainFirstRunDefaults() : common::firstRunDefaults();
        QCOMPARE(plat::loadProfile(db.ini()).entries().size(), set.size() + 1);
        QCOMPARE(common::isPlainEdition(db.ini()), plain);
    }

    // The record window's close on a full disk: the place it keeps cannot be
    // written, which is told with the file and its cause; the file keeps its
    // bytes and the program ends with exit code 1. With room the same close
    // writes the place and the program ends with 0.
    void closeOnAFullDisk_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::newRow("ZAV") << "ZAV";
        QTest::newRow("Tabplain") << "Tabplain";
    }
    void closeOnAFullDisk()
    {
        QFETCH(QString, edition);
        if (!testing::inOwnMountNamespace())
            QSKIP("the system allows no user namespace for a disk of the test's own");
        const bool plain = edition == QLatin1String("Tabplain");
        Database db(2, false, 5, edition);
        const auto start = [&] { return plain ? std::move(Plain(db, false).pad) : std::move(Running(db).pad); };
        QVERIFY(start()); // the first start writes the first-run set
        const testing::SmallDisk disk(db.folder + QLatin1String("/resource"), 64 * 1024);
        QVERIFY(disk.isMounted());
        for (const bool room : {false, true}) {
            if (!room)
                QVERIFY(disk.fill());
            else
                QVERIFY(disk.makeRoom());
            plat::resetWriteFailureTold();
            const std::unique_ptr<core::RecordWindow> pad = start();
            QVERIFY(pad);
            QVERIFY(ScriptedDialogs::instance().takeShown().isEmpty());
            // A place of its own, so that the close has something to write.
            const int top =
                common::ReadIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("FTop"), QStringLiteral("0"))
                    .toInt();
            const QByteArray before = testing::fileBytes(db.ini());
            pad->move(pad->x() + 7, pad->y() + 11);
            if (!room)
                ScriptedDialogs::instance().answerMessage(plat::vbOK);
            pad->close();
            const auto shown = ScriptedDialogs::instance().takeShown();
            QCOMPARE(shown.size(), room ? 0 : 1);
            if (!room) {
                QCOMPARE(shown[0].text, QStringLiteral("Unexpected error. Err 61 : Disk full: ") + db.ini());
                QCOMPARE(shown[0].style, int(plat::vbCritical));
                QCOMPARE(testing::fileBytes(db.ini()), before);
            } else {
                QVERIFY(
                    common::ReadIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("FTop"), QStringLiteral("0"))
                        .toInt() != top);
            }
            // What the program's process ends with.
            QCOMPARE(testing::programExitCodeNow(), room ? 0 : 1);
        }
    }
};

TAB_TEST_MAIN_SMALLDISK(TestFullDiskStart)
#include "tst_fulldisk_start.moc"
