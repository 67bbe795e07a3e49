// The keys that arrive at a window a waiting (modal) window blocks go on to
// the waiting window, also where the window manager refuses the program's
// request to activate it. Runs on an X display of its own with no window
// manager (see main()): the test plays one that says it activates windows on
// request and never does (IceWM refuses such a request at times while it
// restores a program's windows), and moves the keys itself as a window
// manager does. The keys are read with xdotool, apart from the code under
// test. The requests the program sends the window manager are watched on
// the root window as a window manager sees them.

#include "platform/ui/windowrules.h"
#include "platform/ui/x11window.h"
#include "tests/support/owndisplay.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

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

// Another program's window, a plain one of the X server's own making.
class OtherProgram {
public:
    OtherProgram()
    {
        m_process.start(QStringLiteral("xmessage"),
                        {QStringLiteral("-geometry"), QStringLiteral("+600+400"), QStringLiteral("-title"),
                         QStringLiteral("other program"), QStringLiteral("another program")});
        if (m_process.waitForStarted())
            m_window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--name"), QStringLiteral("^other program$")})
                           .section(QLatin1Char('\n'), 0, 0)
                           .toULongLong();
    }
    ~OtherProgram()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;
    WId window() const { return m_window; }

private:
    QProcess m_process;
    WId m_window = 0;
};

// Calls a function with each event a widget gets, as it gets it.
class EventWatch final : public QObject {
public:
    EventWatch(QWidget *widget, std::function<void(QEvent *)> seen) : m_seen(std::move(seen))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_seen(event);
        return false;
    }

private:
    std::function<void(QEvent *)> m_seen;
};

// A main window that stays when the window manager asks it to close.
class StayingWindow final : public QWidget {
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// The root window as the window manager watches it, on a connection of its
// own: the activation requests programs send it, and the order of the
// windows on the screen.
class RootWatch {
public:
    RootWatch() : m_c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        // Both masks that requests to the window manager are sent with.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, sizeof name - 1, name), nullptr);
        if (reply)
            m_activeAtom = reply->atom;
        std::free(reply);
        requests();
    }
    ~RootWatch() { xcb_disconnect(m_c); }
    RootWatch(const RootWatch &) = delete;
    RootWatch &operator=(const RootWatch &) = delete;

    bool ok() const { return !xcb_connection_has_error(m_c) && m_activeAtom != XCB_ATOM_NONE; }

    struct Request {
        WId window;
        std::uint32_t source;
        std::uint32_t time;
    };
    // The activation requests that reached the root since the last call.
    // The program's own requests are taken first: a question the program
    // asks the server is answered after everything it sent before.
    std::vector<Request> requests()
    {
        plat::ui::x11FocusWindow();
        xcb_get_input_focus_reply_t *sync = xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr);
        std::free(sync);
        std::vector<Request> seen;
        std::vector<xcb_generic_event_t *> events;
        events.swap(m_early);
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_c))
            events.push_back(e);
        for (xcb_generic_event_t *e : events) {
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(e);
                if (m->type == m_activeAtom && m->format == 32)
                    seen.push_back({WId(m->window), m->data.data32[0], m->data.data32[1]});
            }
            std::free(e);
        }
        return seen;
    }

    // The windows on the root from the bottom to the top.
    std::vector<WId> stacking()
    {
        std::vector<WId> order;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            order.assign(children, children + xcb_query_tree_children_length(tree));
        }
        std::free(tree);
        return order;
    }
    // True when window a stands above window b.
    bool above(WId a, WId b)
    {
        const std::vector<WId> order = stacking();
        const auto ia = std::find(order.begin(), order.end(), a);
        const auto ib = std::find(order.begin(), order.end(), b);
        return ia != order.end() && ib != order.end() && ia > ib;
    }

    // The window manager's request to close the window for the user's key
    // it took (Alt+F4), sent at the time of that key: the server's time now,
    // after every key pressed before. Returns that time.
    std::uint32_t closeForTheUser(WId window)
    {
        const xcb_window_t clock = xcb_generate_id(m_c);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, clock, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_property(m_c, XCB_PROP_MODE_APPEND, clock, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(m_c);
        std::uint32_t time = 0;
        while (!time) {
            xcb_generic_event_t *e = xcb_wait_for_event(m_c);
            if (!e)
                return 0;
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
                time = reinterpret_cast<const xcb_property_notify_event_t *>(e)->time;
            else
                m_early.push_back(e);
            if (time)
                std::free(e);
        }
        xcb_destroy_window(m_c, clock);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = xcb_window_t(window);
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = time;
        xcb_send_event(m_c, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(m_c);
        return time;
    }

    // The keys to no window, as a window manager leaves them at times.
    void keysToNobody()
    {
        xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    xcb_connection_t *m_c;
    std::vector<xcb_generic_event_t *> m_early;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_activeAtom = XCB_ATOM_NONE;
};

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

    // A request answering the user's key or click carries that event's time,
    // not the time of a key the user pressed after it: Qt receives every
    // event waiting on its connection before it hands any to the program,
    // so a program held up while the user clicks and then presses Alt (of
    // the Alt+Tab that takes the keys to another program) has received the
    // Alt when it handles the click. Asked at the Alt's time, a request
    // the window manager took for one answering the user's switch itself.
    void theAnsweredEventIsTheOneHandled()
    {
        QWidget main;
        main.setGeometry(50, 50, 400, 300);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        moveKeysTo(main);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &main, 10000);
        settle();

        struct Handled {
            QEvent::Type type;
            std::uint32_t eventTime;
            std::uint32_t answered;
        };
        std::vector<Handled> handled;
        EventWatch watch(&main, [&handled](QEvent *event) {
            if ((event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress) &&
                event->spontaneous())
                handled.push_back({event->type(), std::uint32_t(static_cast<QInputEvent *>(event)->timestamp()),
                                   plat::ui::userEventTime()});
        });
        // The click and the key after it, both received before the program
        // handles either (the test handles no event meanwhile).
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(main.winId()),
                 QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("click"), QStringLiteral("1")});
        xdotool({QStringLiteral("key"), QStringLiteral("shift")});
        keysOnServer();
        QTRY_COMPARE_WITH_TIMEOUT(handled.size(), std::size_t(2), 10000);
        QCOMPARE(handled[0].type, QEvent::MouseButtonRelease);
        QCOMPARE(handled[1].type, QEvent::KeyPress);
        QVERIFY(plat::ui::x11TimeAfter(handled[1].eventTime, handled[0].eventTime));
        QCOMPARE(handled[0].answered, handled[0].eventTime);
        QCOMPARE(handled[1].answered, handled[1].eventTime);
    }

    // The one function that asks for the keys or a raise asks only while the
    // program holds the keys, or, answering the user's own key or click in
    // it, where the user has pressed nothing anywhere since (the window
    // manager moved the keys on its own); its request carries the time of the
    // event it answers. Otherwise nothing at all is sent: no activation, no
    // raise, no move of the keys; a waiting window restored with its program
    // that then finds the keys elsewhere (a late program) stays where it is.
    void askingForTheKeys_data()
    {
        QTest::addColumn<QString>("keysIn");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("user");
        QTest::addColumn<bool>("sent");
        const QStringList whats{"activate", "activate and raise", "move", "bring in front"};
        for (const QString &what : whats) {
            for (const bool user : {false, true}) {
                if (what == QLatin1String("bring in front") && user)
                    continue;
                const QByteArray row = (what + (user ? ", answering the user" : ", the program's rule")).toUtf8();
                // A move of the keys is the program's own, from the window
                // that has them.
                const bool answeringMayTake = user && what != QLatin1String("move");
                QTest::newRow(("keys in the program, " + row).constData()) << "program" << what << user << true;
                QTest::newRow(("keys in another program the user turned to since, " + row).constData())
                    << "other, a key pressed there" << what << user << false;
                QTest::newRow(("keys in another program the window manager gave them, " + row).constData())
                    << "other" << what << user << answeringMayTake;
                QTest::newRow(("keys with nobody, " + row).constData()) << "nobody" << what << user << answeringMayTake;
                QTest::newRow(("keys with nobody after a click elsewhere, " + row).constData())
                    << "nobody, a click elsewhere" << what << user << false;
                // The window manager took the user's key and asked a window
                // of the program to close: the request answers that key.
                QTest::newRow(
                    ("keys with nobody after a close the window manager asked for the user, " + row).constData())
                    << "nobody, a key the window manager closed a window for" << what << user << answeringMayTake;
            }
        }
    }
    void askingForTheKeys()
    {
        QFETCH(QString, keysIn);
        QFETCH(QString, what);
        QFETCH(bool, user);
        QFETCH(bool, sent);
        RootWatch root;
        QVERIFY(root.ok());
        StayingWindow main;
        QWidget target;
        main.setGeometry(50, 50, 400, 300);
        target.setGeometry(100, 100, 200, 150);
        target.show();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QVERIFY(QTest::qWaitForWindowExposed(&target));
        // The program's main window covers the target, and has the keys; a
        // key of the user's in it.
        moveKeysTo(main);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), &main, 10000);
        xdotool({QStringLiteral("key"), QStringLiteral("shift")});
        xdotool({QStringLiteral("windowraise"), QString::number(main.winId())});
        settle();
        QTRY_VERIFY_WITH_TIMEOUT(plat::ui::x11UserEventTime() != 0, 10000);
        QVERIFY(root.above(main.winId(), target.winId()));

        OtherProgram other;
        if (keysIn.startsWith(QLatin1String("other"))) {
            QVERIFY(other.window() != 0);
            moveKeysTo(other.window());
            // The user's key there, after the one in the program.
            if (keysIn.endsWith(QLatin1String("pressed there"))) {
                QTRY_COMPARE_WITH_TIMEOUT(keysOnServer(), other.window(), 10000);
                xdotool({QStringLiteral("key"), QStringLiteral("shift")});
            }
        } else if (keysIn.startsWith(QLatin1String("nobody"))) {
            root.keysToNobody();
            // A click on the desktop, no window's.
            if (keysIn.endsWith(QLatin1String("elsewhere")))
                xdotool({QStringLiteral("mousemove"), QStringLiteral("1200"), QStringLiteral("1000"),
                         QStringLiteral("click"), QStringLiteral("1")});
            if (keysIn.endsWith(QLatin1String("closed a window for"))) {
                xdotool({QStringLiteral("key"), QStringLiteral("shift")});
                const std::uint32_t closeTime = root.closeForTheUser(main.winId());
                QVERIFY(closeTime != 0);
                QTRY_COMPARE_WITH_TIMEOUT(plat::ui::x11UserEventTime(), closeTime, 10000);
            }
        }
        settle();
        const WId keysBefore = keysOnServer();
        root.requests();

        const std::uint32_t eventTime = plat::ui::x11EventTime();
        const std::uint32_t userTime = plat::ui::x11UserEventTime();
        const auto answering = user ? plat::ui::Answering::User : plat::ui::Answering::Program;
        bool asked = false;
        if (what == QLatin1String("activate"))
            asked = plat::ui::askForKeys(&target, plat::ui::Keys::Activate, answering);
        else if (what == QLatin1String("activate and raise"))
            asked = plat::ui::askForKeys(&target, plat::ui::Keys::ActivateAndRaise, answering);
        else if (what == QLatin1String("move"))
            asked = plat::ui::askForKeys(&target, plat::ui::Keys::Move, answering);
        else
            plat::ui::bringInFront(&target);
        const std::vector<RootWatch::Request> requests = root.requests();
        const bool activates = what != QLatin1String("move");
        const bool raises = what == QLatin1String("activate and raise") || what == QLatin1String("bring in front");

        if (what != QLatin1String("bring in front"))
            QCOMPARE(asked, sent);
        if (!sent) {
            QCOMPARE(requests.size(), std::size_t(0));
            QCOMPARE(keysOnServer(), keysBefore);
            QVERIFY(root.above(main.winId(), target.winId()));
            return;
        }
        if (activates) {
            // One request, as an application's, at the time of the event it
            // answers: never the server's current time.
            QCOMPARE(requests.size(), std::size_t(1));
            QCOMPARE(requests.front().window, target.winId());
            QCOMPARE(requests.front().source, 1u);
            QVERIFY(requests.front().time != 0);
            QCOMPARE(requests.front().time, user ? userTime : eventTime);
            // The window manager played here never grants it.
            QCOMPARE(keysOnServer(), keysBefore);
        } else {
            QCOMPARE(requests.size(), std::size_t(0));
            QTRY_COMPARE_WITH_TIMEOUT(keysOnServer(), target.winId(), 10000);
        }
        QCOMPARE(root.above(target.winId(), main.winId()), raises);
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
