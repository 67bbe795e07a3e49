// The plain window's menus, help launcher and capture area.

#include "tests/maincore/twinrecords.h"
#include "tests/plain/plainfixture.h"
#include "tests/support/ownprocesses.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/waits.h"

#include "common/launchhelp.h"
#include "main/shell/capture.h"
#include "platform/dialogs.h"
#include "platform/picture/picture.h"
#include "platform/usersettings.h"

#include <QAction>
#include <QDirIterator>
#include <QMenu>
#include <QTemporaryDir>

using testing::iniValue;
using testing::Plain;
using testing::PlainDatabase;
using testing::ScriptedDialogs;
using testing::setIni;

namespace {

// An install folder whose Helpview records each start in help.log.
struct HelpInstall {
    QTemporaryDir dir;
    explicit HelpInstall(bool withProgram = true)
    {
        if (withProgram) {
            QFile f(dir.filePath(QStringLiteral("Helpview")));
            f.open(QIODevice::WriteOnly);
            f.write("#!/bin/sh\necho started >> help.log\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        plat::saveSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"), dir.path());
    }
    int starts() const
    {
        QFile f(dir.filePath(QStringLiteral("help.log")));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
    // Every start made so far has run to its end and is counted.
    bool allEnded() const
    {
        return QTest::qWaitFor([this] { return !testing::scriptRuns(dir.filePath(QStringLiteral("Helpview"))); },
                               testing::ProgramWaitMs);
    }
};

QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QStringList bitmapsUnder(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, {QStringLiteral("*.bmp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

class TestPlainWindow : public testing::StartTest {
    Q_OBJECT

private Q_SLOTS:
    // The plain edition's record window with its shell: a twin (a title
    // another record holds in other letter case) reached by the search
    // panel or the list is the record saved or deleted, never the other.
    void twinShownIsTheTwinSavedOrDeleted_data()
    {
        using Reach = testing::TwinRecords::Reach;
        QTest::addColumn<Reach>("reach");
        QTest::addColumn<bool>("remove");
        QTest::newRow("search, save") << Reach::Search << false;
        QTest::newRow("search, delete") << Reach::Search << true;
        QTest::newRow("list, save") << Reach::List << false;
        QTest::newRow("list, delete") << Reach::List << true;
    }
    void twinShownIsTheTwinSavedOrDeleted()
    {
        using testing::TwinRecords;
        QFETCH(TwinRecords::Reach, reach);
        QFETCH(bool, remove);
        PlainDatabase db(0);
        const TwinRecords twins(db, false);
        Plain run(db);
        QVERIFY(run.pad);
        twins.reachAndDeleteOrSave(run.pad.get(), reach, remove, false);
    }

    // The Tools menu of the plain window: help with its key in the caption,
    // and nothing else than the skinnable edition offers.
    void toolsMenu()
    {
        PlainDatabase db(1);
        Plain run(db);
        QVERIFY(run.form1);
        QCOMPARE(captions(run.form1->mTools),
                 (QStringList{"Vuduzor Database", "_____________", "Help           (F1)", "About",
                              "Form cupture(save in own folder)", "Last Edition", "Exit"}));
    }

    // F1 with any shift state, from any control, and the menu item start
    // the help program of the install folder as recorded at that moment;
    // the window stays as it is.
    void helpLauncher()
    {
        PlainDatabase db(1);
        Plain run(db);
        HelpInstall first;
        QTest::keyRelease(run->txtMain[0], Qt::Key_F1);
        QTRY_COMPARE_WITH_TIMEOUT(first.starts(), 1, testing::ProgramWaitMs);
        QTest::keyRelease(run->List1, Qt::Key_F1, Qt::ShiftModifier);
        QTest::keyRelease(run->txt[0], Qt::Key_F1, Qt::ControlModifier | Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(first.starts(), 3, testing::ProgramWaitMs);
        QTest::keyRelease(run->txt[0], Qt::Key_F2);
        QVERIFY(!run->isMinimized());

        HelpInstall second; // a new install folder, no restart
        run.form1->mHelp->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(second.starts(), 1, testing::ProgramWaitMs);
        QVERIFY(first.allEnded());
        QCOMPARE(first.starts(), 3);
        QVERIFY(!run->isMinimized());
    }

    // Without a recorded install folder or without the program nothing is
    // started and the user is told.
    void helpMissing_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::newRow("no install folder") << false;
        QTest::newRow("no help program") << true;
    }
    void helpMissing()
    {
        QFETCH(bool, recorded);
        HelpInstall install(false);
        if (!recorded)
            plat::saveSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"), QString());
        QVERIFY(!common::LaunchHelp());
        PlainDatabase db(1);
        // (The database fixture records its own install folder.)
        const QString app = recorded ? install.dir.path() : QString();
        plat::saveSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"), app);
        Plain run(db);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        QTest::keyRelease(run->txtMain[0], Qt::Key_F1);
        run.form1->mHelp->trigger();
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 2);
        // The message names the program that was not found.
        for (const auto &s : shown)
            QCOMPARE(s.text,
                     QStringLiteral("Unexpected error. Err 53 : File not found: ") + app + QStringLiteral("/Helpview"));
    }

    // The layout designer gets the place where the window stands now.
    void arrangeHandsOverThePlace()
    {
        PlainDatabase db(1);
        Plain run(db);
        run->move(45, 30);
        run->Place.top = 999; // not followed: the window's own place counts
        run->Place.left = 999;
        ScriptedDialogs::instance().answerMessage(plat::vbOK); // no Vuduzor in the test database
        run.form1->mArrange->trigger();
        ScriptedDialogs::instance().takeShown();
        QCOMPARE(iniValue(db, "LO"), QStringLiteral("68"));
        QCOMPARE(iniValue(db, "FTop"), QStringLiteral("450"));
        QCOMPARE(iniValue(db, "FLeft"), QStringLiteral("675"));
    }

    void pictureFilter_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("skinned");
        QTest::addColumn<QString>("plain");
        QTest::newRow("lower") << ".gif"
                               << "Record Files(*.gif)|*.gif"
                               << "Record Files(*.gif)|*.gif";
        QTest::newRow("upper") << ".BMP"
                               << "Record Files(*.bmp)|*.bmp"
                               << "Record Files(*.bmp)|*.bmp";
        QTest::newRow("mixed") << ".Jpg"
                               << "Record Files(*.jpeg)|*.jpeg"
                               << "Record Files(*.jpg)|*.jpg";
        QTest::newRow("other") << ".png"
                               << "Record Files(*.jpeg)|*.jpeg"
                               << "Record Files(*.jpeg)|*.jpeg";
    }
    void pictureFilter()
    {
        QFETCH(QString, ext);
        QFETCH(QString, skinned);
        QFETCH(QString, plain);
        QCOMPARE(shell::MenuWindow::pictureFilter(ext), skinned);
        QCOMPARE(shell::MenuWindow::pictureFilter(ext, true), plain);
    }

    void captureRect_data()
    {
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("default size") << QSize(692, 518) << QRect(2, 28, 688, 488);
        QTest::newRow("tiny window") << QSize(2, 20) << QRect(2, 28, 0, 0);
        QTest::newRow("odd") << QSize(101, 77) << QRect(2, 28, 97, 47);
    }
    void captureRect()
    {
        QFETCH(QSize, outer);
        QFETCH(QRect, rect);
        QCOMPARE(plain::plainCaptureRect(outer), rect);
    }

    // The capture menu item writes the fixed inner area of the window into
    // the record's image folder, with the stamp shown and no title buttons.
    void captureWritesTheInnerArea()
    {
        PlainDatabase db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("body")));
        Plain run(db);
        QVERIFY(run.form1);
        QCOMPARE(run->List1->currentRow(), 0);
        const QImage direct = plain::CapturePlainWindow(run.pad.get());
        QCOMPARE(direct.size(), QSize(688, 488));
        // The area starts 2 pixels right of and 28 below the frame's corner.
        const QImage client = run->grab().toImage();
        const QPoint frameToClient = run->geometry().topLeft() - run->frameGeometry().topLeft();
        const QPoint offset = QPoint(2, 28) - frameToClient;
        QCOMPARE(direct.pixel(10, 10), client.pixel(QPoint(10, 10) + offset));
        QCOMPARE(direct.pixel(400, 300), client.pixel(QPoint(400, 300) + offset));

        run.form1->mScrinshot->trigger();
        QVERIFY(run->Label2[17]->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(bitmapsUnder(db.folder + QLatin1String("/resource/history")).size(), 1,
                                  testing::ProgramWaitMs);
        const QString file = bitmapsUnder(db.folder + QLatin1String("/resource/history")).first();
        QVERIFY(file.endsWith(QLatin1String("/Alpha/2024.03.05 14.07 09.bmp")));
        QCOMPARE(QImage(file).size(), QSize(688, 488));
        QVERIFY(!run->Label2[17]->isVisible());
        QVERIFY(run->Frame[0]->isVisible());
        QVERIFY(!run->bMin->isVisible());
        QVERIFY(!run->cmbExit->isVisible());
    }

    // A close keeps the window's place; the size is never written.
    void closeKeepsThePlace()
    {
        PlainDatabase db(1);
        Plain run(db);
        run->move(30, 60);
        run->close();
        QCOMPARE(iniValue(db, "FTop"), QStringLiteral("900"));
        QCOMPARE(iniValue(db, "FLeft"), QStringLiteral("450"));
        QCOMPARE(iniValue(db, "FWidth"), QStringLiteral("10380"));
    }
};

TAB_TEST_MAIN(TestPlainWindow)
#include "tst_plain_window.moc"
