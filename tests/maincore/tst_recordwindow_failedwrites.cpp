// The record window's saves that fail and are told in its own words: the
// body that cannot be written ("Error in save process!"), the record store
// and the record's files that do not take an edit ("Unexpected error. Err
// ..."), a record folder that is a link. Each is told once, and the
// program's process ends with exit code 1; once the cause is gone the same
// save goes through and the process ends with 0.

#include "tests/maincore/dbfixture.h"
#include "tests/support/programexit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testfiles.h"

#include "common/controls.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFile>

using testing::Database;
using testing::Running;
using testing::ScriptedDialogs;

// One data-driven test puts a single obstacle in the way of a save and checks the message, the
// exit code and the still open edit. Each row opens the window on a database with the record
// "rec", types an edit, sets up its obstacle, then saves through save(), which runs the waiting
// timer at once. Where the obstacle can be removed, a function stored while setting it up takes it
// away and the same save is repeated. The queued dialog answers and the note that a failure was
// told outlive a row, so init() clears both.
class TestRecordWindowFailedWrites : public QObject {
    Q_OBJECT

    static ScriptedDialogs &dialogs() { return ScriptedDialogs::instance(); }

    // Runs a one-shot timer's work now instead of waiting for it.
    static void fire(QTimer &timer)
    {
        // A failed QVERIFY returns from this helper only; the test is marked as failed but the
        // caller runs on. The signal is invoked by name because QTimer does not let other classes
        // emit it, and the connected slots run before the call returns.
        QVERIFY(timer.isActive());
        QMetaObject::invokeMethod(&timer, "timeout");
    }

    static void save(Running &run)
    {
        // The click only starts a timer, and the saving is that timer's work. AddMode is read
        // after the click: -1 means Timer44 is waiting, any other value Timer33. A wrong choice
        // fails in fire() on the inactive timer.
        run->cmdSave->click();
        fire(run->AddMode == -1 ? run->Timer44 : run->Timer33);
    }

private Q_SLOTS:
    void init()
    {
        dialogs().reset();
        plat::resetWriteFailureTold();
    }
    void cleanup() { QVERIFY(dialogs().allAnswered()); }

    void toldAndEndsWithOne_data()
    {
        // The cause must match one of the strings compared in the test exactly; a misspelt one
        // would set up no obstacle and the save would go through.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("newTitle"); // the title the edit gives the record
        QTest::addColumn<QString>("told");     // the start of the message
        QTest::newRow("body on a full disk") << "full disk"
                                             << "rec"
                                             << "Error in save process!";
        QTest::newRow("a folder in the body's place") << "body folder"
                                                      << "rec"
                                                      << "Error in save process!";
        QTest::newRow("the store cannot make its journal") << "store journal"
                                                           << "rec"
                                                           << "Unexpected error. Err 3343 : ";
        QTest::newRow("a folder in the store's place") << "store folder"
                                                       << "rec"
                                                       << "Unexpected error. Err 3343 : ";
        // This row and the next change the title, because only a new title makes the save move the
        // record's files.
        QTest::newRow("a file in the way of the moved record") << "file in the way"
                                                               << "renamed"
                                                               << "Unexpected error. Err 75 : ";
        QTest::newRow("a folder in the change journal's place") << "journal folder"
                                                                << "renamed"
                                                                << "Unexpected error. Err 75 : ";
        QTest::newRow("the record is gone from the store") << "row gone"
                                                           << "rec"
                                                           << "Unexpected error. Err 3021 : No current record.";
        QTest::newRow("the record folder is a link") << "folder link"
                                                     << "rec"
                                                     << "The folder of this record is a link to another place:\n";
    }
    void toldAndEndsWithOne()
    {
        QFETCH(QString, cause);
        QFETCH(QString, newTitle);
        QFETCH(QString, told);
        const bool fullDisk = cause == QLatin1String("full disk");
        // Only the full-disk row depends on this, so the other rows still run where namespaces are
        // refused.
        if (fullDisk && !testing::inOwnMountNamespace())
            QSKIP("the system allows no user namespace for a disk of the test's own");
        Database db(0);
        testing::addPlainRecord(db, QStringLiteral("rec"), QString(), true);
        const rec::RecordPaths paths(db.folder);
        // Declared between db and run, so on leaving the test the window goes first, then the
        // disk, then the database folder beneath it.
        std::optional<testing::SmallDisk> disk;
        if (fullDisk) {
            disk.emplace(paths.recordsRoot(), 64 * 1024);
            QVERIFY(disk->isMounted());
        }
        Running run(db);
        QVERIFY(run.pad);
        // The start-up timer's work is done now, so that it cannot run later in the middle of the
        // edit.
        if (run->Timer1.isActive())
            fire(run->Timer1);
        run->bEdit->click();
        run->txt2[0]->setText(newTitle);
        const QString body(4000, QLatin1Char('b'));
        run->txtMain[1]->setText(body);

        const QString aside = db.tmp.filePath(QStringLiteral("aside"));
        const QString store = paths.storeFile();
        const QString clash = paths.recordFolder(QStringLiteral("rec")) + QLatin1String("/renamed.txt");
        // Stays empty when the cause cannot be undone; the test then ends after the first save.
        std::function<void()> giveRoom;
        if (fullDisk) {
            QVERIFY(disk->fill());
            giveRoom = [&] { QVERIFY(disk->makeRoom()); };
        } else if (cause == QLatin1String("body folder")) {
            // A folder under the body's name cannot be opened as a file. The old body is not put
            // back afterwards, as the second save writes a new one; rmdir takes only an empty
            // folder, so the failed save must have left nothing in it.
            QVERIFY(QFile::remove(paths.bodyFile(QStringLiteral("rec"))));
            QVERIFY(QDir().mkdir(paths.bodyFile(QStringLiteral("rec"))));
            giveRoom = [&] { QVERIFY(QDir().rmdir(paths.bodyFile(QStringLiteral("rec")))); };
        } else if (cause == QLatin1String("store journal")) {
            QVERIFY(QDir().mkdir(store + QLatin1String("-journal")));
            giveRoom = [&] { QVERIFY(QDir().rmdir(store + QLatin1String("-journal"))); };
        } else if (cause == QLatin1String("store folder")) {
            // The store is moved, not deleted, so the second save finds the same record in it
            // again.
            QVERIFY(QFile::rename(store, aside));
            QVERIFY(QDir().mkdir(store));
            giveRoom = [&] { QVERIFY(QDir().rmdir(store) && QFile::rename(aside, store)); };
        } else if (cause == QLatin1String("file in the way")) {
            // The record folder can move, its body cannot.
            QVERIFY(testing::writeBytes(clash, ""));
            QVERIFY(QDir().mkpath(paths.historyRoot() + QLatin1String("/rec")));
            giveRoom = [&] { QVERIFY(QFile::remove(clash)); };
        } else if (cause == QLatin1String("journal folder")) {
            QVERIFY(QDir().mkdir(paths.changeJournal()));
            giveRoom = [&] { QVERIFY(QDir().rmdir(paths.changeJournal())); };
        } else if (cause == QLatin1String("row gone")) {
            // A second handle deletes the row behind the open window, which still shows the
            // record. No giveRoom is set, since the row does not come back.
            auto other = testing::openStore(db);
            QVERIFY(other);
            QVERIFY(other->remove(other->find(QStringLiteral("rec"))->id));
        } else if (cause == QLatin1String("folder link")) {
            const QString folder = paths.recordFolder(QStringLiteral("rec"));
            QVERIFY(QDir().rename(folder, aside));
            QVERIFY(QFile::link(aside, folder));
            // folder is copied into the function because it belongs to this branch and is gone
            // when giveRoom runs; what is captured by reference lives until the test ends.
            giveRoom = [&, folder] { QVERIFY(QFile::remove(folder) && QDir().rename(aside, folder)); };
        }

        // One answer for one message: cleanup() fails if it is left unused.
        dialogs().answerMessage(plat::vbOK);
        save(run);
        // Takes the messages out of the list, so the later takeShown() counts only those of the
        // second save.
        const auto shown = dialogs().takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.startsWith(told), qPrintable(shown[0].text));
        QVERIFY(common::vb::visible(run->Frame[3])); // the edit stays open
        // What the program's process ends with.
        QCOMPARE(testing::programExitCodeNow(), 1);
        if (!giveRoom)
            return;

        // The cause gone, the same save goes through; a program that told
        // nothing ends with 0.
        giveRoom();
        // Without this the failure told by the first save would still count and the exit code
        // would stay 1.
        plat::resetWriteFailureTold();
        save(run);
        QCOMPARE(dialogs().takeShown().size(), 0);
        QVERIFY(!common::vb::visible(run->Frame[3]));
        // 4000 one-byte letters and the closing line break make 4002 bytes. The path comes from
        // the new title, so for "renamed" this also shows that the body moved.
        QCOMPARE(testing::fileBytes(paths.bodyFile(newTitle)), body.toUtf8() + "\r\n");
        QCOMPARE(testing::programExitCodeNow(), 0);
    }
};

TAB_TEST_MAIN_SMALLDISK(TestRecordWindowFailedWrites)
#include "tst_recordwindow_failedwrites.moc"
