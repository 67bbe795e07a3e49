#include "platform/ui/windowrules.h"

#include "platform/ui/x11window.h"

#include <algorithm>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace plat::ui {

WmState wmState(const QWidget *window)
{
    if (!window)
        return WmState::Withdrawn;
    if (onX11() && window->testAttribute(Qt::WA_WState_Created)) {
        switch (x11WmState(window->winId())) {
        case 1:
            return WmState::Normal;
        case 3:
            return WmState::Iconic;
        default:
            return WmState::Withdrawn;
        }
    }
    if (!window->isVisible())
        return WmState::Withdrawn;
    return window->isMinimized() ? WmState::Iconic : WmState::Normal;
}

namespace {

const char *const OffTaskbarName = "plat_offtaskbar";

void requestOffTaskbar(QWidget *window)
{
    if (!onX11() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    x11RequestNetWmStates(window->winId(), "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
    x11Flush();
}

class OffTaskbar final : public QObject {
public:
    explicit OffTaskbar(QWidget *window) : QObject(window) { setObjectName(QLatin1String(OffTaskbarName)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        // The show event comes before the window is mapped; a window manager
        // may drop the marks while it minimises the window.
        if (event->type() == QEvent::Show) {
            markOffTaskbar(w);
            // Asked for again once the window manager has the window: one
            // that held it minimised may keep its old states.
            QTimer::singleShot(0, this, [w] {
                if (w->isVisible() && !w->isMinimized())
                    requestOffTaskbar(w);
            });
        } else if (event->type() == QEvent::WindowStateChange && w->isVisible() && !w->isMinimized())
            requestOffTaskbar(w);
        return false;
    }
};

} // namespace

void markOffTaskbar(QWidget *window)
{
    if (!onX11() || !window || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    x11EditNetWmState(window->winId(), {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    x11Flush();
}

void keepOffTaskbar(QWidget *window)
{
    if (!window || keptOffTaskbar(window))
        return;
    window->installEventFilter(new OffTaskbar(window));
    if (window->isVisible()) {
        markOffTaskbar(window);
        requestOffTaskbar(window);
    }
}

bool keptOffTaskbar(const QWidget *window)
{
    return window && window->findChild<QObject *>(QLatin1String(OffTaskbarName), Qt::FindDirectChildrenOnly) != nullptr;
}

namespace {

// The program's window that is the window on the X server, none for another
// program's.
QWidget *windowWithId(WId id)
{
    if (!id)
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->testAttribute(Qt::WA_WState_Created) && w->internalWinId() == id)
            return w;
    return nullptr;
}

// True when the keys are in one of the program's windows, as the X server
// tells now (off X11: one of its windows is active).
bool programHasKeys()
{
    if (!onX11())
        return QGuiApplication::focusWindow() != nullptr;
    const WId focus = x11FocusWindow();
    if (!focus)
        return false;
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [focus](const QWindow *w) { return w->handle() && w->winId() == focus; });
}

// The rule for every request: while the program holds the keys. Answering
// the user's own key or click in the program (at its time), also while
// another program or none holds them, where the user has pressed nothing
// anywhere since: the window manager moved the keys there on its own (as a
// dialog of the program went), not for the user. The program moves the keys
// itself only from its window that has them.
bool mayAskForKeys(Keys what, Answering answering, std::uint32_t time)
{
    if (programHasKeys())
        return true;
    if (what == Keys::Move || answering != Answering::User)
        return false;
    // Off X11 there is no other program to take them from.
    return !onX11() || !x11UserPressedSince(time);
}

// Why the keys were asked for or not: for the end-to-end tests' logs.
Q_LOGGING_CATEGORY(lcKeys, "tab.keys", QtWarningMsg)

// A request for a window not on the screen yet, made once it is (a window
// manager takes no request for a window it does not manage yet), where the
// rule still allows it then; dropped when the window is hidden once shown, or
// another request for it comes first.
class PendingKeys final : public QObject {
public:
    PendingKeys(QWidget *window, Keys what, Answering answering, std::uint32_t time)
        : QObject(window), m_window(window), m_what(what), m_answering(answering), m_time(time)
    {
        setObjectName(QLatin1String(Name));
        window->installEventFilter(this);
        window->windowHandle()->installEventFilter(this);
    }
    static void dropFor(QWidget *window)
    {
        delete window->findChild<PendingKeys *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide) {
            deleteLater();
            m_window->removeEventFilter(this);
        } else if (watched == m_window->windowHandle() && event->type() == QEvent::Expose &&
                   m_window->windowHandle()->isExposed()) {
            m_window->removeEventFilter(this);
            m_window->windowHandle()->removeEventFilter(this);
            QTimer::singleShot(0, m_window, [window = m_window, what = m_what, answering = m_answering, time = m_time] {
                askForKeys(window, what, answering, time);
            });
            deleteLater();
        }
        return false;
    }

private:
    static constexpr const char *Name = "plat_pendingkeys";
    QWidget *m_window;
    Keys m_what;
    Answering m_answering;
    std::uint32_t m_time;
};

} // namespace

bool askForKeys(QWidget *window, Keys what, Answering answering, std::uint32_t time)
{
    if (!window)
        return false;
    window = window->window();
    PendingKeys::dropFor(window);
    if (!onX11()) {
        if (!mayAskForKeys(what, answering, 0) || !window->isVisible() || window->isMinimized())
            return false;
        if (what == Keys::ActivateAndRaise)
            window->raise();
        window->activateWindow();
        return true;
    }
    if (!time)
        time = answering == Answering::User ? x11UserEventTime() : x11EventTime();
    const bool may = time && window->windowHandle() && mayAskForKeys(what, answering, time);
    qCDebug(lcKeys) << "ask" << window->objectName() << window->windowTitle() << int(what)
                    << (answering == Answering::User ? "user" : "program") << time << "focus" << x11FocusWindow()
                    << "held" << programHasKeys() << "pressed since" << (onX11() && time && x11UserPressedSince(time))
                    << (may ? "may" : "refused");
    if (!may)
        return false;
    if (!window->isVisible() || window->isMinimized() || !window->windowHandle()->isExposed()) {
        // The keys move only to a window on the screen; one the window
        // manager is to activate (a window being shown or restored) is asked
        // for once it is there, at the time of the event the request answers.
        if (what != Keys::Move)
            new PendingKeys(window, what, answering, time);
        return false;
    }
    const WId id = window->internalWinId();
    const WId focus = x11FocusWindow();
    switch (what) {
    case Keys::Move:
        if (focus == id) {
            // The keys are there, as the server says; where Qt took them
            // for another window's (one the waiting window blocks, which
            // would lose what is typed), it is told.
            if (QGuiApplication::focusWindow() != window->windowHandle()) {
                x11KeysAreIn(id);
                x11Flush();
            }
            return false;
        }
        x11GiveFocus(id, time);
        break;
    case Keys::ActivateAndRaise:
        x11RaiseWhereCovered(id);
        [[fallthrough]];
    case Keys::Activate:
        x11RequestActivation(id, time, windowWithId(focus) ? focus : 0);
        break;
    }
    x11Flush();
    return true;
}

std::uint32_t userEventTime()
{
    return onX11() ? x11UserEventTime() : 0;
}

namespace {

// The window that owns a window, none for a main window.
const QWidget *ownerOf(const QWidget *window)
{
    return window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

// Watches a window shown again beside its owner until the user turns to it:
// an activation before then is the window manager's own, as it maps the
// window, and hands the keys back to the owner. The user turns to it with a
// key or a click anywhere: in the program, on the window manager's title bar
// or taskbar, in its window switcher (the server reports each press, whoever
// gets it), or with the pointer on the window.
//
// The keys go back at a time after the window manager moved them (the
// server's time, asked once the activation was seen; the move itself carries
// none), and once the owner is on the screen, which a window manager
// restoring the windows one by one may do after the window is active.
class KeysWithOwner final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit KeysWithOwner(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        qApp->installEventFilter(this);
        qApp->installNativeEventFilter(this);
        x11WatchUserPresses(true);
    }
    ~KeysWithOwner() override { stop(); }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        std::uint32_t time = 0;
        if (x11IsUserPress(message))
            done();
        else if (m_handingBack && x11IsServerTime(message, m_window->internalWinId(), &time))
            handBack(time);
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            done();
            break;
        case QEvent::Enter:
        case QEvent::Hide:
            if (watched == m_window)
                done();
            break;
        case QEvent::WindowActivate:
            if (watched == m_window) {
                const QWidget *owner = ownerOf(m_window);
                if (!owner || !owner->isVisible() || owner->isMinimized()) {
                    done();
                    break;
                }
                m_handingBack = true;
                askTime();
            }
            break;
        case QEvent::Expose:
            // The owner on the screen at last: the keys go back now.
            if (m_handingBack && m_owner && watched == m_owner->windowHandle() && m_owner->windowHandle()->isExposed())
                askTime();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void askTime()
    {
        x11AskServerTime(m_window->internalWinId());
        x11Flush();
    }
    // The server's time has come: the keys go back to the owner where the
    // window still has them and the owner is on the screen; until it is,
    // the watch waits for it.
    void handBack(std::uint32_t time)
    {
        QWidget *owner = const_cast<QWidget *>(ownerOf(m_window));
        if (!owner || !owner->isVisible() || owner->isMinimized() || x11FocusWindow() != m_window->internalWinId()) {
            done();
            return;
        }
        if (!owner->windowHandle() || !owner->windowHandle()->isExposed()) {
            m_owner = owner;
            return;
        }
        askForKeys(owner, Keys::Move, Answering::Program, time);
        done();
    }
    void stop()
    {
        if (m_stopped)
            return;
        m_stopped = true;
        qApp->removeNativeEventFilter(this);
        qApp->removeEventFilter(this);
        m_window->removeEventFilter(this);
        x11WatchUserPresses(false);
    }
    void done()
    {
        stop();
        deleteLater();
    }

    QWidget *m_window;
    QPointer<QWidget> m_owner; // the owner the keys wait for, until it is on the screen
    bool m_handingBack = false;
    bool m_stopped = false;
};

const char *const KeysWithOwnerName = "plat_keyswithowner";

} // namespace

void showWithoutKeys(QWidget *window)
{
    if (!window)
        return;
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    if (!onX11() || window->findChild<QObject *>(QLatin1String(KeysWithOwnerName), Qt::FindDirectChildrenOnly))
        return;
    (new KeysWithOwner(window))->setObjectName(QLatin1String(KeysWithOwnerName));
}

void minimise(QWidget *window)
{
    if (!window || window->isMinimized())
        return;
    if (onX11() && window->isVisible() && window->testAttribute(Qt::WA_WState_Created)) {
        x11RequestIconic(window->winId());
        x11Flush();
        return;
    }
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

void minimiseWithProgram(QWidget *window)
{
    if (!window || window->isMinimized() || wmState(window) == WmState::Iconic)
        return;
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

void whenProgramHoldsKeys(QObject *context, std::function<void()> act)
{
    if (programHasKeys()) {
        act();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, context,
                                   [connection, act = std::move(act)](QWindow *window) {
                                       if (!window)
                                           return;
                                       QObject::disconnect(*connection);
                                       act();
                                   });
}

void bringInFront(QWidget *waiting)
{
    if (!waiting)
        return;
    for (QWidget *owner = waiting->parentWidget() ? waiting->parentWidget()->window() : nullptr; owner;
         owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr)
        if (owner->isVisible() && owner->isMinimized())
            owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
    if (waiting->isMinimized())
        waiting->setWindowState(waiting->windowState() & ~Qt::WindowMinimized);
    askForKeys(waiting, Keys::ActivateAndRaise);
}

QWidget *waitingWindowOver(const QWidget *window)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!window || !modal)
        return nullptr;
    window = window->window();
    for (const QWidget *w = window; w; w = ownerOf(w))
        if (w == modal)
            return nullptr;
    if (modal->windowModality() == Qt::ApplicationModal)
        return modal;
    // A window modal window blocks the windows it stands over and every
    // window they own.
    for (const QWidget *w = window; w; w = ownerOf(w))
        for (const QWidget *under = ownerOf(modal); under; under = ownerOf(under))
            if (under == w)
                return modal;
    return nullptr;
}

namespace {

// The close requests of the program's windows go to the modal window that
// blocks them.
class CloseToWaiting final : public QAbstractNativeEventFilter {
public:
    static void install()
    {
        static CloseToWaiting *one = [] {
            auto *f = new CloseToWaiting;
            qApp->installNativeEventFilter(f);
            return f;
        }();
        Q_UNUSED(one);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        WId id = 0;
        if (type != "xcb_generic_event_t" || !x11IsProtocolMessage(message, "WM_DELETE_WINDOW", &id))
            return false;
        const QWidget *window = windowWithId(id);
        QWidget *modal = window ? waitingWindowOver(window) : nullptr;
        if (!modal)
            return false;
        bringInFront(modal);
        const QPointer<QWidget> target = modal;
        QTimer::singleShot(0, qApp, [target] {
            if (target)
                target->close();
        });
        return true;
    }
};

} // namespace

void passCloseToWaitingWindows()
{
    CloseToWaiting::install();
}

namespace {

// The widget of one of the program's windows.
QWidget *widgetOf(const QWindow *window)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

// The one rule that gives a waiting window the keys: what gives the keys to
// a window that a modal window blocks hands them on to that modal window, as
// Qt's modal handling does for a plain program. The blocked window takes the
// keys like any window (the window manager may activate it from its taskbar
// entry, its window list, Alt+Tab or a click on it), and:
// - the keys that arrive at a blocked window, whoever moved them there (a
//   window manager may move them with no offer, and may refuse the program's
//   request to activate the waiting window), go on to the waiting window on
//   the screen, moved by the program itself;
// - a blocked window that became the active one while the waiting window was
//   out of sight (minimised with its program) brings the waiting window back,
//   the windows it belongs to with it, in front and active.
// It acts only while the program has the keys, as the server tells when it
// acts, and asks at the time of the event it answers: a program that handles
// its events late (a busy machine) does nothing for keys the user has taken
// to another program since, and its late request loses to the window
// manager's later focus change. It acts on the keys' arrival only, never on
// their return from a keyboard grab (the window manager's window switcher,
// whose choice the window manager makes once the grab ends). Which windows
// stand in front is the window manager's to say, as for a plain program.
class FocusToWaiting final : public QObject, public QAbstractNativeEventFilter {
public:
    using QObject::QObject;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        x11NoteEventTime(message);
        // The keys arrive at a window, the window manager offers them, or it
        // tells that it made another window active: the window that has the
        // keys now is asked of the server each time, and the last of the
        // three carries a time no older than the focus change itself.
        WId id = 0;
        if (x11IsFocusArrival(message, &id) || x11IsProtocolMessage(message, "WM_TAKE_FOCUS", &id))
            keysArrived(id);
        else if (x11IsRootPropertyChange(message, "_NET_ACTIVE_WINDOW"))
            keysArrived(x11FocusWindow());
        // Qt asks the window manager to activate the modal window as well.
        return false;
    }

    void focusWindowChanged(QWindow *window)
    {
        if (!window || window->type() == Qt::Popup || window->type() == Qt::ToolTip)
            return;
        QWidget *w = widgetOf(window);
        QPointer<QWidget> modal = waitingWindowOver(w);
        // Not a window the program is taking down itself, its minimise asked
        // for and still on its way to the window manager.
        if (!modal || (window->windowStates().testFlag(Qt::WindowMinimized) && wmState(w) == WmState::Normal))
            return;
        const bool shown = !w->isMinimized();
        const std::uint32_t time = x11EventTime();
        QTimer::singleShot(0, this, [modal, blocked = QPointer<QWidget>(w), shown, time] {
            if (!modal || !blocked || waitingWindowOver(blocked) != modal)
                return;
            // A window on the screen when it took the keys that the window
            // manager has minimised since (a minimise from the taskbar hands
            // the keys about while it takes the program's windows down): the
            // user's minimise stands. Keys the user has taken to another
            // program since stay there.
            if ((shown && wmState(blocked) == WmState::Iconic) || !programHasKeys())
                return;
            bringInFront(modal);
            askForKeys(modal, Keys::Move, Answering::Program, time);
        });
    }

private:
    // The keys arrived at a window of the program: at a window that a
    // waiting window on the screen blocks they go on to the waiting window.
    // One that is not on the screen is left to focusWindowChanged: Qt gives
    // the blocked window the keys then.
    static void keysArrived(WId id)
    {
        if (QWidget *w = windowWithId(id))
            askForKeys(waitingWindowOver(w), Keys::Move);
    }
};

} // namespace

void passFocusToWaitingWindows()
{
    static QPointer<FocusToWaiting> one;
    if (one)
        return;
    one = new FocusToWaiting(qApp);
    qApp->installNativeEventFilter(one);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, one, &FocusToWaiting::focusWindowChanged);
}

QPoint clientInside(const QRect &client, const QMargins &frame, const QRect &area)
{
    const QRect framed = client.marginsAdded(frame);
    const auto inside = [](int start, int length, int areaStart, int areaLength) {
        start = std::min(start, areaStart + areaLength - length);
        return std::max(start, areaStart);
    };
    const int x = inside(framed.x(), framed.width(), area.x(), area.width());
    const int y = inside(framed.y(), framed.height(), area.y(), area.height());
    return {x + frame.left(), y + frame.top()};
}

bool KeyReleaseGate::take(QEvent *event, int *released)
{
    *released = 0;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->isAutoRepeat() || !firstDelivery(k))
            return true;
        if (event->type() == QEvent::KeyPress)
            m_down.insert(k->key());
        else if (m_down.remove(k->key()))
            *released = k->key();
        return true;
    }
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        forget();
        return false;
    default:
        return false;
    }
}

bool KeyReleaseGate::firstDelivery(const QKeyEvent *k)
{
    const bool again =
        k == m_lastEvent && int(k->type()) == m_lastType && k->key() == m_lastKey && k->timestamp() == m_lastTime;
    m_lastEvent = k;
    m_lastType = int(k->type());
    m_lastKey = k->key();
    m_lastTime = k->timestamp();
    return !again;
}

} // namespace plat::ui
