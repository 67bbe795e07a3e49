// Start-up of the picture browser: the folder handed over in `dest`, the
// settings applied at load, the question for a folder without pictures, and
// the hand-over cleared when the browser closes.

#include "pictavofixture.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using testing::OwnerDeleter;
using testing::PictavoFixture;

using testing::ScriptedDialogs;

// Drives the picture browser from its stored settings to its closing and checks the state, windows
// and messages that result. A test puts pictures and keys into a PictavoFixture first, because
// start() acts on what it finds there, and then reaches the main window through owner->form1(). Qt
// Test runs a slot that has a _data twin once per row of it. Messages land in the shared
// ScriptedDialogs, so an answer has to be queued before the call that asks, and what was shown is
// counted afterwards.
class TestPictavoStart : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test and every data row. ScriptedDialogs is one shared
    // instance, so without the reset a message or an unused answer of one row would count in the
    // next.
    void init() { ScriptedDialogs::instance().reset(); }

    void destChoosesFolder_data()
    {
        QTest::addColumn<QString>("dest"); // "<pics>" the picture folder, "<file>" a file, "<none>" no key
        QTest::addColumn<bool>("shown");
        QTest::newRow("existing folder") << "<pics>" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("missing key") << "<none>" << false;
        QTest::newRow("a file") << "<file>" << false;
        QTest::newRow("no such folder") << "/no/such/folder/anywhere" << false;
    }
    void destChoosesFolder()
    {
        QFETCH(QString, dest);
        QFETCH(bool, shown);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        if (dest == QLatin1String("<none>")) {
            // The raw write gives an INI file that exists and has a [Settings] section but no dest
            // key, which differs from dest being empty. The QFile closes at the end of this block,
            // so the bytes are written out before start() runs.
            QFile ini(QDir(fx.resource).filePath(QStringLiteral("Morvane.INI")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[Settings]\r\nrows=4\r\n");
        } else if (dest == QLatin1String("<pics>")) {
            fx.setKeys({{"dest", fx.pictures}});
        } else if (dest == QLatin1String("<file>")) {
            // The file lies inside the picture folder, yet the row expects the fallback folder: a
            // path to a file is not turned into the folder that holds it.
            fx.setKeys({{"dest", QDir(fx.pictures).filePath(QStringLiteral("a.png"))}});
        } else {
            fx.setKeys({{"dest", dest}});
        }
        auto owner = fx.start();
        // Declared after fx, so it is destroyed first, while the fixture still exists.
        OwnerDeleter d{owner};
        QCOMPARE(pictavo::state().IniPath, QDir(fx.resource).filePath(QStringLiteral("Morvane.INI")));
        const QString expected = shown ? fx.pictures : pictavo::fallbackFolder();
        QCOMPARE(pictavo::state().CurrentFolder, expected);
        QCOMPARE(owner->form1()->folder(), expected);
        QVERIFY(QFileInfo(pictavo::fallbackFolder()).isDir());
        if (shown)
            QCOMPARE(owner->form1()->File2->count(), 1);
        // Falling back is silent: a dest that cannot be used brings up no message either.
        QCOMPARE(ScriptedDialogs::instance().shown().size(), 0);
    }

    void loadAppliesSettings_data()
    {
        QTest::addColumn<QString>("showmb");
        QTest::addColumn<QString>("slsh");
        QTest::addColumn<QString>("gformc");
        QTest::addColumn<QString>("inw");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<QString>("caption");
        // 8421504 is 128 * 65536 + 128 * 256 + 128, so all three channels are 128.
        QTest::newRow("first run") << "1"
                                   << "1"
                                   << "8421504"
                                   << ">" << 1000 << QColor(128, 128, 128) << ">";
        // The colour has red in its lowest byte: &H000000FF gives QColor(255, 0, 0), not blue. The
        // interval is stored in seconds and kept in milliseconds, 60 becoming 60000.
        QTest::newRow("no button, 60 s, hex") << "0"
                                              << "60"
                                              << "&H000000FF"
                                              << "<" << 60000 << QColor(255, 0, 0) << "<";
        // Values that are no numbers give one second and the grey of the first run, an Inw other
        // than the two arrows gives "<", and a showmb of "?" leaves the button shown, since the
        // test expects it hidden for "0" alone.
        QTest::newRow("missing numbers") << "?"
                                         << "x"
                                         << "grey"
                                         << "?" << 1000 << QColor(128, 128, 128) << "<";
    }
    void loadAppliesSettings()
    {
        QFETCH(QString, showmb);
        QFETCH(QString, slsh);
        QFETCH(QString, gformc);
        QFETCH(QString, inw);
        QFETCH(int, interval);
        QFETCH(QColor, back);
        QFETCH(QString, caption);
        PictavoFixture fx;
        fx.setKeys({{"showmb", showmb}, {"slsh", slsh}, {"gformc", gformc}, {"Inw", inw}, {"anigifp", "1"}});
        fx.addPicture(QStringLiteral("a.png"));
        // ByTheTimer leaves the first build to Timer6, which is why the timer can still be found
        // active at the end of this test.
        auto owner = fx.start(PictavoFixture::FirstBuild::ByTheTimer);
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QCOMPARE(pictavo::state().SlideInterval, interval);
        QCOMPARE(pictavo::state().AnimatedGifSetting, QStringLiteral("1"));
        QCOMPARE(pictavo::state().LinkIndex, -1);
        QCOMPARE(f->frameColour(), back);
        QCOMPARE(f->Label3->text(), caption);
        // The sizes from here on assume a screen of 1024 x 768 pixels; on another screen these
        // comparisons fail.
        QCOMPARE(pictavo::state().ScreenWidthPx, 1024);
        QCOMPARE(pictavo::state().ScreenHeightPx, 768);
        QCOMPARE(f->geometry(), QRect(0, 0, 1024, 768));
        QCOMPARE(owner->windowTitle(), QStringLiteral("Pictavo JQ"));
        // The owner is never shown: its caption is the main window's title.
        QVERIFY(!owner->isVisible());
        QCOMPARE(f->windowTitle(), owner->windowTitle());
        QCOMPARE(f->btn_1->text(), QStringLiteral("__"));
        QCOMPARE(f->btn_1->toolTip(), QStringLiteral("Minimize"));
        // The minimise button takes the top 17 pixels of the scroll bar's column, which starts at
        // 1024 - 17 = 1007. With the button the bar starts at 17 and is 768 - 17 = 751 high;
        // without it the bar has the full 768.
        if (showmb == QLatin1String("0")) {
            QVERIFY(f->btn_1->isHidden());
            QCOMPARE(f->VScroll1->geometry(), QRect(1007, 0, 17, 768));
        } else {
            QVERIFY(!f->btn_1->isHidden());
            QCOMPARE(f->VScroll1->geometry(), QRect(1007, 17, 17, 751));
        }
        QVERIFY(f->Timer6->isActive());
        QVERIFY(f->VScroll1->isHidden());
    }

    void closeClearsDest_data()
    {
        QTest::addColumn<bool>("fromOwner");
        QTest::newRow("main window") << false;
        QTest::newRow("taskbar entry") << true;
    }
    void closeClearsDest()
    {
        QFETCH(bool, fromOwner);
        PictavoFixture fx;
        // "?" is neither of the two arrows, so finding "<" after the close proves that the program
        // wrote the key itself.
        fx.setKeys({{"Inw", "?"}});
        fx.addPicture(QStringLiteral("a.png"));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        QSignalSpy ended(owner->form1(), &pictavo::ThumbnailGridWindow::programEnded);
        // Qt delivers a close event to a hidden widget too, so closing the owner works although it
        // is not shown. Both ways must end the program through the main window's signal, and once,
        // not once per window.
        if (fromOwner)
            owner->close();
        else
            owner->form1()->close();
        QCOMPARE(ended.count(), 1);
        // A null and an empty QString compare equal, so this holds whichever of the two key()
        // returns for a cleared value.
        QCOMPARE(fx.key(QStringLiteral("dest")), QString());
        QCOMPARE(fx.key(QStringLiteral("Inw")), QStringLiteral("<"));
    }

    // The minimise command minimises the main window, which carries the
    // program's taskbar entry; its restore brings it back, still the owner's
    // caption as its title.
    void minimiseAndRestoreTheMainWindow()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QVERIFY(f->isVisible());
        f->MinimiseProgram(0);
        QVERIFY(f->isMinimized());
        QVERIFY(owner->programMinimised());
        QVERIFY(!owner->isVisible());
        // Stands in for the restore from the taskbar by setting the window's state directly.
        f->setWindowState(Qt::WindowNoState);
        QVERIFY(f->isVisible() && !f->isMinimized());
        // Changing the title after the restore shows that the main window follows the owner's
        // caption, and does not just keep a copy from the start.
        owner->setWindowTitle(QStringLiteral("Other"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Other"));
    }

    // A click on show before the start's timer for the first build (a busy
    // machine starts slowly) builds the grid once: the timer, when it comes,
    // neither takes the grid down again nor asks about the marks made since.
    void showBeforeTheFirstBuildTimerBuildsOnce()
    {
        PictavoFixture fx;
        for (const char *name : {"a.png", "b.png"})
            fx.addPicture(QString::fromLatin1(name));
        auto owner = fx.start(PictavoFixture::FirstBuild::ByTheTimer);
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QVERIFY(f->Timer6->isActive());
        // Builds while Timer6 is still pending, the order that a slow start produces.
        PictavoFixture::build(f);
        QCOMPARE(f->cellCount(), 2);
        QVERIFY(f->isEnabled());
        // No tick is left to come: it would start a take-down of the grid.
        QVERIFY(!f->Timer6->isActive());
        // Lets events that are already due run first, so that a Timer2 started by one of them
        // would be caught by the next check.
        QCoreApplication::processEvents();
        QVERIFY(!f->Timer2->isActive());
        QVERIFY(ScriptedDialogs::instance().takeShown().isEmpty());
    }

    void emptyFolderAsksToClose_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(plat::vbYes);
        QTest::newRow("no") << int(plat::vbNo);
    }
    void emptyFolderAsksToClose()
    {
        QFETCH(int, answer);
        PictavoFixture fx;
        // The folder is not empty on disk; it counts as empty because it holds no picture.
        fx.addBytes(QStringLiteral("readme.txt"), "not a picture");
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QSignalSpy ended(f, &pictavo::ThumbnailGridWindow::programEnded);
        // Queued before the timer's slot is called, because the question is asked and answered
        // inside that call.
        ScriptedDialogs::instance().answerMessage(answer);
        f->Timer6_Timer();
        QVERIFY(!f->Timer6->isActive());
        const auto shown = ScriptedDialogs::instance().takeShown();
        // Nothing is taken from the list before this, so a count of one also rules out a question
        // asked earlier, during start().
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("  No images in the own folder of this record!\r\n\r\n"
                                               "Do you want to close: 'Pictavo'?"));
        QCOMPARE(shown[0].style, 36);
        QCOMPARE(shown[0].title, QString());
        QCOMPARE(ended.count(), answer == plat::vbYes ? 1 : 0);
        // Holds for both answers: after "no" the window must be usable again, with an empty grid.
        QVERIFY(f->isEnabled());
        QCOMPARE(f->cellCount(), 0);
        // Ending through the question leaves the hand-over in place.
        QCOMPARE(fx.key(QStringLiteral("dest")), fx.pictures);
    }
};

// The moc file included below is needed because a class with Q_OBJECT is defined in this .cpp;
// without it the meta-object code would be missing at link time.
TAB_TEST_MAIN(TestPictavoStart)
#include "tst_pictavo_start.moc"
