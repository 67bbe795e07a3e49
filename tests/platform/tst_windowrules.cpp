// The window rules every program shares. The key-release gate: a key acts on
// its release only where its press was seen, once per key, and a press seen
// before the window lost the keys (another window or program activated, the
// window hidden) is forgotten, as its release goes elsewhere. A window kept
// off the taskbar stays so marked; a window's state without a window manager
// to ask is the program's own view of it; the close of a window a modal
// window blocks goes to that modal window, and so do the keys that reach it.
// A window's frame is kept inside the screen's free area.

#include "platform/ui/windowrules.h"
#include "platform/ui/x11window.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMap>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace {

// A window that acts on key releases through the gate, as the picture
// browser's windows do; `acted` lists the keys it acted on.
class GatedWindow final : public QWidget {
public:
    QList<int> acted;

protected:
    bool event(QEvent *e) override
    {
        if (m_keys.filter(e, [this](int key) { acted.append(key); }))
            return true;
        return QWidget::event(e);
    }

private:
    plat::ui::KeyReleaseGate m_keys;
};

// Returns once the program has handled what was posted before: the
// events and the zero timers queued so far.
[[nodiscard]] bool handled()
{
    auto done = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [done] { *done = true; });
    return QTest::qWaitFor([done] { return *done; }, 60000);
}

// Returns once the program has handled what was posted before and what that
// posted in turn, a few steps deep: an activation the window system reports,
// the rule's answer to it, the activation that answer asks for.
[[nodiscard]] bool settled()
{
    for (int step = 0; step < 4; ++step)
        if (!handled())
            return false;
    return true;
}

} // namespace

class TestWindowRules : public QObject {
    Q_OBJECT
private slots:
    // Each row: the events the gate sees, one a word ("p:K" a press of K,
    // "r:K" its release, "P:K"/"R:K" auto-repeated, "d:K" the last key event
    // delivered again, as an application filter sees it once per widget,
    // "deactivate", "hide"), and the keys it acts on.
    void aReleaseActsOnlyAfterItsPress_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QList<int>>("acted");
        const int esc = Qt::Key_Escape;
        const int alt = Qt::Key_Alt;
        QTest::newRow("press and release") << "p:esc r:esc" << QList<int>{esc};
        QTest::newRow("release without its press") << "r:esc" << QList<int>{};
        QTest::newRow("press before a deactivation") << "p:alt deactivate r:alt" << QList<int>{};
        QTest::newRow("press before a hide") << "p:esc hide r:esc" << QList<int>{};
        QTest::newRow("pressed again after a deactivation") << "p:alt deactivate p:alt r:alt" << QList<int>{alt};
        QTest::newRow("auto-repeat") << "p:esc R:esc P:esc R:esc P:esc r:esc" << QList<int>{esc};
        QTest::newRow("two keys, one forgotten") << "p:alt p:esc r:esc r:alt" << QList<int>{esc, alt};
        QTest::newRow("one event seen twice") << "p:esc d:esc r:esc d:esc" << QList<int>{esc};
        QTest::newRow("a second release") << "p:esc r:esc r:esc" << QList<int>{esc};
    }

    void aReleaseActsOnlyAfterItsPress()
    {
        QFETCH(QString, events);
        QFETCH(QList<int>, acted);
        plat::ui::KeyReleaseGate gate;
        QList<int> seen;
        const auto act = [&seen](int key) { seen.append(key); };
        std::unique_ptr<QKeyEvent> last;
        for (const QString &word : events.split(QLatin1Char(' '))) {
            if (word == QLatin1String("deactivate")) {
                QEvent e(QEvent::WindowDeactivate);
                QVERIFY(!gate.filter(&e, act));
                continue;
            }
            if (word == QLatin1String("hide")) {
                QEvent e(QEvent::Hide);
                QVERIFY(!gate.filter(&e, act));
                continue;
            }
            const QChar kind = word.at(0);
            const int key = word.mid(2) == QLatin1String("esc") ? Qt::Key_Escape : Qt::Key_Alt;
            if (kind == QLatin1Char('d')) {
                QVERIFY(last);
                QVERIFY(gate.filter(last.get(), act));
                continue;
            }
            const bool press = kind == QLatin1Char('p') || kind == QLatin1Char('P');
            const bool repeat = kind.isUpper();
            last = std::make_unique<QKeyEvent>(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier,
                                               QString(), repeat);
            QVERIFY(gate.filter(last.get(), act));
        }
        QCOMPARE(seen, acted);
    }

    // In real windows: Esc pressed in the window, another window activated
    // before its release (a box over it took the keys), the release in the
    // window again does nothing; a fresh press and release acts.
    void aPressBeforeTheWindowLostTheKeysIsForgotten()
    {
        GatedWindow w;
        w.resize(200, 100);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyPress(&w, Qt::Key_Escape);
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.close();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyRelease(&w, Qt::Key_Escape);
        QCOMPARE(w.acted, QList<int>{});
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(w.acted, QList<int>{Qt::Key_Escape});
    }

    // Kept off the taskbar: the mark holds for the window from then on.
    void aWindowKeptOffTheTaskbarStaysMarked()
    {
        QWidget w;
        QVERIFY(!plat::ui::keptOffTaskbar(&w));
        plat::ui::keepOffTaskbar(&w);
        plat::ui::keepOffTaskbar(&w); // once is enough
        QVERIFY(plat::ui::keptOffTaskbar(&w));
        QCOMPARE(w.findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        w.show();
        w.hide();
        QVERIFY(plat::ui::keptOffTaskbar(&w));
    }

    // The window a close goes to while a modal window waits: the modal
    // window, for each window it blocks. Windows: "main" with "dialog" over
    // it (modal as the row says), "box" over the dialog, "tool" owned by
    // main, "other" a second main window; the row says how the dialog is
    // modal, names the modal window
    // shown last, the window asked about and the answer ("" none).
    void aCloseGoesToTheModalWindowThatBlocksIt_data()
    {
        QTest::addColumn<QString>("dialogModality");
        QTest::addColumn<QString>("modal");
        QTest::addColumn<QString>("closed");
        QTest::addColumn<QString>("goesTo");
        QTest::newRow("nothing waits") << "none"
                                       << ""
                                       << "main"
                                       << "";
        QTest::newRow("window modal: the window under it") << "window"
                                                           << "dialog"
                                                           << "main"
                                                           << "dialog";
        QTest::newRow("window modal: the dialog itself") << "window"
                                                         << "dialog"
                                                         << "dialog"
                                                         << "";
        QTest::newRow("window modal: another main window") << "window"
                                                           << "dialog"
                                                           << "other"
                                                           << "";
        QTest::newRow("window modal: a window the window under it owns") << "window"
                                                                         << "dialog"
                                                                         << "tool"
                                                                         << "dialog";
        QTest::newRow("application modal: the window under it") << "application"
                                                                << "dialog"
                                                                << "main"
                                                                << "dialog";
        QTest::newRow("application modal: another main window") << "application"
                                                                << "dialog"
                                                                << "other"
                                                                << "dialog";
        QTest::newRow("application modal: a window beside it") << "application"
                                                               << "dialog"
                                                               << "tool"
                                                               << "dialog";
        QTest::newRow("a box over a window modal dialog: the dialog") << "window"
                                                                      << "box"
                                                                      << "dialog"
                                                                      << "box";
        QTest::newRow("a box over a window modal dialog: the main window") << "window"
                                                                           << "box"
                                                                           << "main"
                                                                           << "box";
        QTest::newRow("a box over a window modal dialog: the box") << "window"
                                                                   << "box"
                                                                   << "box"
                                                                   << "";
    }

    void aCloseGoesToTheModalWindowThatBlocksIt()
    {
        QFETCH(QString, dialogModality);
        QFETCH(QString, modal);
        QFETCH(QString, closed);
        QFETCH(QString, goesTo);
        QWidget main;
        QWidget other;
        QWidget tool(&main, Qt::Tool);
        QWidget dialog(&main, Qt::Dialog);
        QWidget box(&dialog, Qt::Dialog);
        const QMap<QString, QWidget *> named{
            {"main", &main}, {"other", &other}, {"tool", &tool}, {"dialog", &dialog}, {"box", &box}};
        for (QWidget *w : {&main, &other, &tool})
            w->show();
        if (dialogModality != QLatin1String("none")) {
            dialog.setWindowModality(dialogModality == QLatin1String("window") ? Qt::WindowModal
                                                                               : Qt::ApplicationModal);
            dialog.show();
        }
        if (modal == QLatin1String("box")) {
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
        }
        QCOMPARE(plat::ui::waitingWindowOver(named.value(closed)), named.value(goesTo));
    }

    // The one rule that gives a waiting window the keys: the window it
    // blocks activated (its taskbar entry, the window list, Alt+Tab), the
    // keys go on to the modal window, brought back where it was minimised
    // with its program; the blocked window itself keeps taking the keys for
    // the window manager. A window the modal window does not block keeps
    // them.
    void theKeysGoOnToTheWaitingWindow_data()
    {
        QTest::addColumn<QString>("dialogModality");
        QTest::addColumn<QString>("modal");
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<QString>("activated");
        QTest::addColumn<QString>("active");
        QTest::newRow("window modal, the window under it") << "window"
                                                           << "dialog" << false << "main"
                                                           << "dialog";
        QTest::newRow("window modal minimised, the window under it") << "window"
                                                                     << "dialog" << true << "main"
                                                                     << "dialog";
        QTest::newRow("window modal, another main window") << "window"
                                                           << "dialog" << false << "other"
                                                           << "other";
        QTest::newRow("application modal, another main window") << "application"
                                                                << "dialog" << false << "other"
                                                                << "dialog";
        QTest::newRow("a box over a dialog, the dialog") << "window"
                                                         << "box" << false << "dialog"
                                                         << "box";
        QTest::newRow("a box over a dialog minimised, the main window") << "window"
                                                                        << "box" << true << "main"
                                                                        << "box";
    }
    void theKeysGoOnToTheWaitingWindow()
    {
        QFETCH(QString, dialogModality);
        QFETCH(QString, modal);
        QFETCH(bool, minimised);
        QFETCH(QString, activated);
        QFETCH(QString, active);
        plat::ui::passFocusToWaitingWindows();
        QWidget main;
        QWidget other;
        QWidget dialog(&main, Qt::Dialog);
        QWidget box(&dialog, Qt::Dialog);
        const QMap<QString, QWidget *> named{{"main", &main}, {"other", &other}, {"dialog", &dialog}, {"box", &box}};
        for (auto it = named.begin(); it != named.end(); ++it)
            it.value()->setObjectName(it.key());
        for (QWidget *w : {&main, &other})
            w->show();
        dialog.setWindowModality(dialogModality == QLatin1String("window") ? Qt::WindowModal : Qt::ApplicationModal);
        dialog.show();
        if (modal == QLatin1String("box")) {
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
        }
        QWidget *waiting = named.value(modal);
        // Settled: what the showing brought about (the keys offered to the
        // main window, the rule handing them on) is over.
        waiting->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), waiting);
        QVERIFY(settled());
        QTRY_COMPARE(QApplication::activeWindow(), waiting);
        if (minimised)
            for (QWidget *w : {&dialog, &box})
                if (w->isVisible())
                    w->setWindowState(Qt::WindowMinimized);
        named.value(activated)->activateWindow();
        const auto ok = [&] {
            if (QApplication::activeWindow() != named.value(active))
                return false;
            for (QWidget *w : {&main, &other, &dialog, &box})
                if (w->isMinimized() ||
                    (w->windowHandle() && w->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus)))
                    return false;
            return true;
        };
        QTRY_VERIFY(ok());
        // Still so once every step the activation set off has been taken.
        QVERIFY(settled());
        QTRY_VERIFY(ok());
    }

    // A window manager that minimises a window a dialog blocks may hand it
    // the keys on the way (its focus moves on as it takes the windows down):
    // the rule does not bring the window back, the user's minimise stands
    // (theKeysGoOnToTheWaitingWindow: a window restored and active does).
    void aMinimiseThatPassesTheKeysStands()
    {
        plat::ui::passFocusToWaitingWindows();
        QWidget main;
        QWidget dialog(&main, Qt::Dialog);
        main.show();
        dialog.setWindowModality(Qt::WindowModal);
        dialog.show();
        dialog.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
        QVERIFY(settled());
        // Minimised once the program has seen it take the keys, as the
        // window manager's minimise comes after its focus change.
        const QMetaObject::Connection minimise =
            connect(qApp, &QGuiApplication::focusWindowChanged, &main, [&main](QWindow *window) {
                if (window == main.windowHandle())
                    main.setWindowState(Qt::WindowMinimized);
            });
        main.activateWindow();
        QTRY_VERIFY(main.isMinimized());
        disconnect(minimise);
        QVERIFY(settled());
        QVERIFY(main.isMinimized());
        QCOMPARE(plat::ui::wmState(&main), plat::ui::WmState::Iconic);
    }

    // Without a window manager to ask, a window's state is the program's
    // own view: hidden, shown, minimised.
    void aWindowsStateWithoutAWindowManager()
    {
        if (plat::ui::onX11())
            QSKIP("asks the X server's window manager");
        QWidget w;
        QCOMPARE(plat::ui::wmState(&w), plat::ui::WmState::Withdrawn);
        w.show();
        QCOMPARE(plat::ui::wmState(&w), plat::ui::WmState::Normal);
        w.setWindowState(Qt::WindowMinimized);
        QCOMPARE(plat::ui::wmState(&w), plat::ui::WmState::Iconic);
        QCOMPARE(plat::ui::wmState(nullptr), plat::ui::WmState::Withdrawn);
    }

    // A window's client area placed so that its frame lies inside an area
    // (a screen's free part, which need not start at 0,0): left where the
    // frame fits, else moved the least way in; a frame larger than the area
    // keeps its top-left corner, where the title bar is, inside.
    void aFrameIsKeptInsideTheArea_data()
    {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("placed");
        // Frame margins of every row: left 4, top 24, right 6, bottom 8.
        const QRect area(0, 0, 1280, 1000);
        QTest::newRow("inside, left where it is") << QRect(300, 200, 500, 400) << area << QPoint(300, 200);
        QTest::newRow("fits exactly in a corner") << QRect(4, 24, 500, 400) << area << QPoint(4, 24);
        QTest::newRow("title bar above the top") << QRect(331, 0, 524, 410) << area << QPoint(331, 24);
        QTest::newRow("client above the top") << QRect(331, -50, 524, 410) << area << QPoint(331, 24);
        QTest::newRow("left border off the left") << QRect(0, 300, 500, 400) << area << QPoint(4, 300);
        QTest::newRow("right border off the right") << QRect(780, 300, 500, 400) << area << QPoint(774, 300);
        QTest::newRow("bottom border over the taskbar") << QRect(300, 600, 500, 400) << area << QPoint(300, 592);
        QTest::newRow("off two sides") << QRect(-100, 700, 500, 400) << area << QPoint(4, 592);
        QTest::newRow("free area not at the origin")
            << QRect(100, 10, 500, 400) << QRect(200, 30, 1080, 970) << QPoint(204, 54);
        QTest::newRow("wider and taller than the area") << QRect(-300, -300, 1400, 1100) << area << QPoint(4, 24);
        QTest::newRow("taller than the area, off the bottom") << QRect(300, 500, 500, 1100) << area << QPoint(300, 24);
    }
    void aFrameIsKeptInsideTheArea()
    {
        QFETCH(QRect, client);
        QFETCH(QRect, area);
        QFETCH(QPoint, placed);
        QCOMPARE(plat::ui::clientInside(client, QMargins(4, 24, 6, 8), area), placed);
    }
};

TAB_TEST_MAIN(TestWindowRules)
#include "tst_windowrules.moc"
