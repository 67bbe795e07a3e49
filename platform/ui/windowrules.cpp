#include "platform/ui/windowrules.h"

#include "platform/ui/x11window.h"

#include <algorithm>
#include <QAbstractNativeEventFilter>
#include <QApplication>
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

void handFocusTo(QWidget *window)
{
    if (!onX11() || !window || !window->isWindow() || !window->isVisible() || window->isMinimized() ||
        !window->testAttribute(Qt::WA_WState_Created) || !QApplication::activeWindow() ||
        QApplication::activeWindow() == window)
        return;
    x11GiveFocus(window->winId());
    x11Flush();
}

namespace {

// The window that owns a window, none for a main window.
const QWidget *ownerOf(const QWidget *window)
{
    return window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

// The program's window that is the window on the X server, none for another
// program's.
QWidget *windowWithId(WId id)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->testAttribute(Qt::WA_WState_Created) && w->internalWinId() == id)
            return w;
    return nullptr;
}

// Watches a window shown again beside its owner until the user turns to it:
// its first activation before then hands the keys back to the owner.
class KeysWithOwner final : public QObject {
public:
    explicit KeysWithOwner(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            // The user acts: whatever is active has the keys by the user's
            // choice.
            done();
            break;
        case QEvent::Enter:
        case QEvent::Hide:
            if (watched == m_window)
                done();
            break;
        case QEvent::WindowActivate:
            if (watched == m_window) {
                if (const QWidget *owner = ownerOf(m_window))
                    if (owner->isVisible() && !owner->isMinimized() && owner->testAttribute(Qt::WA_WState_Created)) {
                        x11GiveFocus(owner->internalWinId());
                        x11Flush();
                    }
                done();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void done()
    {
        qApp->removeEventFilter(this);
        m_window->removeEventFilter(this);
        deleteLater();
    }

    QWidget *m_window;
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

void raiseWindow(QWidget *window)
{
    if (!window)
        return;
    if (!onX11() || !window->testAttribute(Qt::WA_WState_Created)) {
        window->raise();
        return;
    }
    x11RaiseWhereCovered(window->winId());
    x11Flush();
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
    raiseWindow(waiting);
    waiting->activateWindow();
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

// The program's shown windows that belong under a window, in the order they
// stand: under a waiting window the windows it blocks, under another window
// every window of the program that nothing blocks.
QList<QWidget *> windowsUnder(const QWidget *front)
{
    const QWidget *over = front == QApplication::activeModalWidget() ? front : waitingWindowOver(front);
    QList<QWidget *> under;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const QWindow *handle = w->windowHandle();
        if (w == front || !w->isVisible() || w->isMinimized() || !handle || handle->type() == Qt::Popup ||
            handle->type() == Qt::ToolTip || waitingWindowOver(w) != over || wmState(w) != WmState::Normal)
            continue;
        under.append(w);
    }
    // In the window manager's stacking order, where it tells one.
    const std::vector<WId> order = x11StackingOrder();
    const auto place = [&order](const QWidget *w) {
        const auto it = std::find(order.begin(), order.end(), w->internalWinId());
        return it - order.begin();
    };
    std::stable_sort(under.begin(), under.end(),
                     [&place](const QWidget *a, const QWidget *b) { return place(a) < place(b); });
    return under;
}

} // namespace

void raiseWithProgram(QWidget *front)
{
    if (!front || !front->isVisible() || front->isMinimized())
        return;
    for (QWidget *w : windowsUnder(front))
        raiseWindow(w);
    raiseWindow(front);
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

// The one rule that gives a waiting window the keys: what offers the keys to
// a window that a modal window blocks hands them on to that modal window, as
// Qt's modal handling does for a plain program. The blocked window takes the
// keys like any window (the window manager may activate it from its taskbar
// entry, its window list, Alt+Tab or a click on it), and:
// - the window manager's offer of the keys (WM_TAKE_FOCUS) moves them to the
//   waiting window on the spot, at the offer's time: a window manager may
//   refuse the program's later request to activate it (its activation
//   policy, or a waiting window kept on top, which it does not count among
//   the blocked window's own) and leave the keys with another program;
// - the keys that arrive at a blocked window however they came (a window
//   manager may move them with no offer) go on to the waiting window where
//   it is on the screen, moved by the program itself: Qt asks the window
//   manager to activate it, which it may refuse;
// - a blocked window that became the active one while the waiting window was
//   out of sight (minimised with its program) brings the waiting window back,
//   the windows it belongs to with it, in front and active;
// - the keys that come back to the waiting window, or to a window it blocks,
//   from another program (Alt+Tab, its taskbar entry) bring the windows it
//   blocks in front with it: a window manager raises the window it activates
//   and perhaps the window that owns it, and would leave the program's other
//   windows under the other program. The keys come with them to the waiting
//   window: the windows in front are the ones that take them. The raises ask
//   for no attention (raiseWindow), which IceWM would give each blocked
//   window as a flashing taskbar entry of its own that stays until the
//   window is activated, and a window a modal window blocks never is.
class FocusToWaiting final : public QObject, public QAbstractNativeEventFilter {
public:
    using QObject::QObject;

    // Where another program's window stands over a shown window that the
    // waiting window blocks: those windows raised with the waiting window,
    // which takes the keys.
    static void raiseWithBlocked(QWidget *waiting)
    {
        if (!waiting || !waiting->isVisible() || waiting->isMinimized())
            return;
        const QList<QWidget *> under = windowsUnder(waiting);
        bool covered = false;
        bool seen = false;
        for (const WId id : x11StackingOrder()) {
            if (QWidget *own = windowWithId(id))
                seen = seen || under.contains(own);
            else
                covered = covered || seen;
        }
        if (!covered)
            return;
        raiseWithProgram(waiting);
        x11GiveFocus(waiting->internalWinId());
        x11Flush();
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        WId id = 0;
        std::uint32_t time = 0;
        if (type != "xcb_generic_event_t")
            return false;
        if (x11IsFocusArrival(message, &id)) {
            keysArrived(id);
            return false;
        }
        if (!x11IsProtocolMessage(message, "WM_TAKE_FOCUS", &id, &time))
            return false;
        if (QWidget *w = windowWithId(id)) {
            QWidget *modal = waitingWindowOver(w);
            // Only to a window on the screen: the keys cannot go to one the
            // window manager holds minimised.
            if (modal && modal->isVisible() && !modal->isMinimized() && modal->internalWinId() &&
                wmState(modal) == WmState::Normal) {
                x11GiveFocus(modal->internalWinId(), time);
                x11Flush();
                raiseWithBlocked(modal);
            } else if (!modal && w == QApplication::activeModalWidget()) {
                raiseWithBlocked(w);
            }
        }
        // Qt asks the window manager to activate the modal window as well.
        return false;
    }

    // The keys arrived at a window that a waiting window on the screen
    // blocks: they go on to the waiting window on the spot. Qt asks the
    // window manager to activate it, which a window manager may refuse (IceWM
    // does at times while it restores a program's windows one by one), and
    // the keys would stay where no key acts; they are the program's already,
    // so it moves them itself. On the screen is what the events handled so
    // far say (its map and first expose, no unmap since): the window manager
    // that moved the keys here as it took the waiting window down has
    // unmapped it before. A waiting window that is not on the screen is left
    // to focusWindowChanged: Qt gives the blocked window the keys then.
    static void keysArrived(WId id)
    {
        const QWidget *w = windowWithId(id);
        QWidget *modal = w ? waitingWindowOver(w) : nullptr;
        if (modal && modal->isVisible() && modal->windowHandle() && modal->windowHandle()->isExposed()) {
            x11GiveFocus(modal->internalWinId());
            x11Flush();
        }
    }

    void focusWindowChanged(QWindow *window)
    {
        if (!window || window->type() == Qt::Popup || window->type() == Qt::ToolTip)
            return;
        QWidget *w = widgetOf(window);
        if (w && w == QApplication::activeModalWidget())
            raiseWithBlocked(w);
        QPointer<QWidget> modal = waitingWindowOver(w);
        // Not a window the program is taking down itself, its minimise asked
        // for and still on its way to the window manager.
        if (!modal || (window->windowStates().testFlag(Qt::WindowMinimized) && wmState(w) == WmState::Normal))
            return;
        const bool shown = !w->isMinimized();
        QTimer::singleShot(0, this, [modal, blocked = QPointer<QWidget>(w), shown] {
            if (!modal || !blocked || waitingWindowOver(blocked) != modal)
                return;
            // A window on the screen when it took the keys that the window
            // manager has minimised since (a minimise from the taskbar hands
            // the keys about while it takes the program's windows down): the
            // user's minimise stands.
            if (shown && wmState(blocked) == WmState::Iconic)
                return;
            bringInFront(modal);
            handFocusTo(modal);
            raiseWithBlocked(modal);
        });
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
