// The keys that arrive at a window a waiting (modal) window blocks go on to
// the waiting window, also where the window manager refuses the program's
// request to activate it. Runs on an X display of its own with no window
// manager (see main()): the test plays one that says it activates windows on
// request and never does (IceWM refuses such a request at times while it
// restores a program's windows), and moves the keys itself as a window
// manager does. The keys are read with xdotool, apart from the code under
// test.

#include "platform/ui/windowrules.h"
#include "platform/ui/x11window.h"
#include "tests/support/owndisplay.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace {

QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(10000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The window that has the keys on the server.
WId keysOnServer()
{
    return WId(xdotool({QStringLiteral("getwindowfocus")}).toULongLong());
}

// The keys moved to a window by another client, as a window manager moves
// them, with no offer (WM_TAKE_FOCUS) to the program, at the server's time
// of the move; then the window is named the active one on the root window,
// as every window manager of the desktop standard does.
void moveKeysTo(WId window)
{
    const QString id = QString::number(window);
    xdotool({QStringLiteral("windowfocus"), id});
    QProcess::execute(QStringLiteral("xprop"),
                      {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_ACTIVE_WINDOW"),
                       QStringLiteral("32i"), QStringLiteral("-set"), QStringLiteral("_NET_ACTIVE_WINDOW"), id});
}
void moveKeysTo(const QWidget &w)
{
    moveKeysTo(w.winId());
}

// Every request the program made has reached the server, and every event
// that came back has been handled.
void settle()
{
    for (int i = 0; i < 4; ++i) {
        xdotool({QStringLiteral("getwindowfocus")});
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

} // namespace

class TestKeysToWaiting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!plat::ui::onX11())
            QSKIP("needs an X display");
        plat::ui::passFocusToWaitingWindows();
    }

    void theKeysGoOnToTheWaitingWindow_data()
    {
        QTest::addColumn<QString>("dialogModality");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("keys");
        QTest::newRow("application modal dialog, the main window") << "application" << false << "main"
                                                                   << "dialog";
        QTest::newRow("application modal dialog, another main window") << "application" << false << "other"
                                                                       << "dialog";
        QTest::newRow("window modal dialog, the main window") << "window" << false << "main"
                                                              << "dialog";
        QTest::newRow("window modal dialog, another main window: it keeps them") << "window" << false << "other"
                                                                                 << "other";
        QTest::newRow("a box over a window modal dialog, the dialog") << "window" << true << "dialog"
                                                                      << "box";
        QTest::newRow("a box over a window modal dialog, the main window") << "window" << true << "main"
                                                                           << "box";
    }
    void theKeysGoOnToTheWaitingWindow()
    {
        QFETCH(QString, dialogModality);
        QFETCH(bool, box);
        QFETCH(QString, given);
        QFETCH(QString, keys);
        QWidget main;
        QWidget other;
        QWidget dialog(&main, Qt::Dialog);
        QWidget boxWindow(&dialog, Qt::Dialog);
        const QMap<QString, QWidget *> named{
            {"main", &main}, {"other", &other}, {"dialog", &dialog}, {"box", &boxWindow}};
        main.setGeometry(50, 50, 400, 300);
        other.setGeometry(600, 50, 300, 200);
        dialog.setGeometry(100, 100, 250, 150);
        boxWindow.setGeometry(150, 150, 150, 80);
        main.show();
        other.show();
        dialog.setWindowModality(dialogModality == QLatin1String("window") ? Qt::WindowModal : Qt::ApplicationModal);
        dialog.show();
        QWidget *waiting = &dialog;
        if (box) {
            boxWindow.setWindowModality(Qt::WindowModal);
            boxWindow.show();
            waiting = &boxWindow;
        }
        for (QWidget *w : named)
            if (w->isVisible())
                QVERIFY(QTest::qWaitForWindowExposed(w));
        // The waiting window has the keys, as it has once shown.
        moveKeysTo(*waiting);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), waiting, 10000);
        settle();
        QCOMPARE(keysOnServer(), waiting->winId());

        moveKeysTo(*named.value(given));
        const WId expected = named.value(keys)->winId();
        QTRY_COMPARE_WITH_TIMEOUT(keysOnServer(), expected, 10000);
        // Still there once every step the arrival set off has been taken.
        settle();
        QCOMPARE(keysOnServer(), expected);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), named.value(keys), 10000);
    }

    // A window shown again beside its owner without the keys (Find after a
    // restore) that the window manager activates as it maps it hands the
    // keys back to its owner: also where the move carried no time and no
    // event came after it, and where the owner is mapped only after the
    // window took the keys, as a window manager restoring the windows one by
    // one may do. Once the user has pressed a key, the window keeps them.
    void aWindowShownWithoutKeysHandsThemBack_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("toOwner");
        QTest::newRow("the owner on the screen") << "" << true;
        QTest::newRow("the owner mapped after") << "owner mapped after" << true;
        QTest::newRow("the user pressed a key first") << "key first" << false;
    }
    void aWindowShownWithoutKeysHandsThemBack()
    {
        QFETCH(QString, step);
        QFETCH(bool, toOwner);
        QWidget main;
        QWidget find(&main, Qt::Tool);
        main.setGeometry(50, 50, 400, 300);
        find.setGeometry(500, 100, 250, 150);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        moveKeysTo(main);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &main, 10000);
        if (step == "owner mapped after") {
            xdotool({QStringLiteral("windowunmap"), QStringLiteral("--sync"), QString::number(main.winId())});
            QTRY_VERIFY_WITH_TIMEOUT(!main.windowHandle()->isExposed(), 10000);
            QVERIFY(main.isVisible());
        }
        plat::ui::showWithoutKeys(&find);
        find.show();
        QVERIFY(QTest::qWaitForWindowExposed(&find));
        settle();
        if (step == "key first") {
            xdotool({QStringLiteral("key"), QStringLiteral("shift")});
            settle();
        }
        // The window manager's move, at the server's time, with nothing after;
        // the program handles no event until the keys are read.
        xdotool({QStringLiteral("windowfocus"), QString::number(find.winId())});
        QCOMPARE(keysOnServer(), find.winId());
        settle();
        if (step == "owner mapped after") {
            QCOMPARE(keysOnServer(), find.winId());
            xdotool({QStringLiteral("windowmap"), QStringLiteral("--sync"), QString::number(main.winId())});
            QVERIFY(QTest::qWaitForWindowExposed(&main));
        }
        const WId expected = toOwner ? main.winId() : find.winId();
        QTRY_COMPARE_WITH_TIMEOUT(keysOnServer(), expected, 10000);
        settle();
        QCOMPARE(keysOnServer(), expected);
    }

    // A program that handles its events late (a busy machine) handles the
    // keys' arrival at a blocked window after the user took them on to
    // another program: they stay there, and what the user types reaches the
    // program the user sees.
    void keysTakenOnToAnotherProgramStayThere()
    {
        QWidget main;
        QWidget dialog(&main, Qt::Dialog);
        main.setGeometry(50, 50, 400, 300);
        dialog.setGeometry(100, 100, 250, 150);
        main.show();
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        moveKeysTo(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &dialog, 10000);
        settle();

        QProcess other;
        other.start(QStringLiteral("xmessage"),
                    {QStringLiteral("-geometry"), QStringLiteral("+600+400"), QStringLiteral("-title"),
                     QStringLiteral("other program"), QStringLiteral("another program")});
        QVERIFY(other.waitForStarted());
        const WId otherWindow =
            xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QStringLiteral("^other program$")})
                .section(QLatin1Char('\n'), 0, 0)
                .toULongLong();
        QVERIFY(otherWindow != 0);
        // The window manager's two moves, one after the other, before the
        // program handles the first (the test handles no event meanwhile).
        moveKeysTo(main);
        moveKeysTo(otherWindow);
        settle();
        QCOMPARE(keysOnServer(), otherWindow);
        other.kill();
        other.waitForFinished();
    }
};

int main(int argc, char *argv[])
{
    // The test plays a window manager on its display: it writes the root
    // window's list of what the window manager supports, and the user's
    // desktop must never get that. It runs on an X display of its own with
    // no window manager (tests/e2e/ondisplay.sh, which names the window
    // manager it started: none); started any other way it starts itself
    // again there, and where no X server can be started for it, it says so
    // and ends as skipped.
    testing::runOnDisplayOfItsOwn(argc, argv, "none");
    testing::prepareTestEnvironment();
    // The test is about the real window system: its own X display.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The window manager the test plays: it names window activation among
    // what it supports, so the program asks it to activate the waiting
    // window rather than moving the keys itself, and the request goes
    // unanswered.
    if (std::system("xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED _NET_ACTIVE_WINDOW") != 0)
        return 1;
    QApplication app(argc, argv);
    TestKeysToWaiting test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keystowaiting.moc"
