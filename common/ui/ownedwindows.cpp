#include "common/ui/ownedwindows.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#if defined(TAB_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define TAB_OWNED_XCB 1
#endif

namespace common::ui {

namespace {

const char *const OffTaskbarMark = "tab_offtaskbar";

#ifdef TAB_OWNED_XCB
xcb_connection_t *connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const auto cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(c, cookie, nullptr),
                                                                         &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's _NET_WM_STATE as it stands.
std::vector<xcb_atom_t> netState(xcb_connection_t *c, xcb_window_t w, xcb_atom_t stateAtom)
{
    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(c, 0, w, stateAtom, XCB_ATOM_ATOM, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                          &std::free);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const int n = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < n; ++i)
            atoms.push_back(data[i]);
    }
    return atoms;
}

// WM_STATE of the window: 0 withdrawn (or none), 1 normal, 3 iconic.
std::uint32_t wmState(xcb_connection_t *c, xcb_window_t w)
{
    const xcb_atom_t wmStateAtom = atom(c, "WM_STATE");
    const auto cookie = xcb_get_property(c, 0, w, wmStateAtom, wmStateAtom, 0, 2);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                          &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
}
#endif

// Before the window is mapped: what the window manager reads when it takes
// the window on (Qt keeps states it finds there). Shown as a normal window,
// and, for a window kept off the taskbar, with the skip states.
void prepareMap(QWidget *window, bool offTaskbar)
{
#ifdef TAB_OWNED_XCB
    xcb_connection_t *c = connection();
    if (!c || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const auto w = xcb_window_t(window->winId());
    const xcb_atom_t stateAtom = atom(c, "_NET_WM_STATE");
    std::vector<xcb_atom_t> atoms = netState(c, w, stateAtom);
    std::erase(atoms, atom(c, "_NET_WM_STATE_HIDDEN"));
    const auto add = [&](const char *name) {
        const xcb_atom_t a = atom(c, name);
        if (std::find(atoms.begin(), atoms.end(), a) == atoms.end())
            atoms.push_back(a);
    };
    if (offTaskbar) {
        add("_NET_WM_STATE_SKIP_TASKBAR");
        add("_NET_WM_STATE_SKIP_PAGER");
    }
    // (Qt writes these only later, once the window is mapped already.)
    if (window->windowFlags() & Qt::WindowStaysOnTopHint) {
        add("_NET_WM_STATE_ABOVE");
        add("_NET_WM_STATE_STAYS_ON_TOP");
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, stateAtom, XCB_ATOM_ATOM, 32, std::uint32_t(atoms.size()),
                        atoms.data());
    // WM_HINTS: flags, input, initial_state, ... (nine values); the initial
    // state says normal.
    const auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(xcb_get_property_reply(c, cookie, nullptr),
                                                                          &std::free);
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 9 * 4) {
        std::array<std::uint32_t, 9> hints{};
        std::memcpy(hints.data(), xcb_get_property_value(reply.get()), sizeof(hints));
        constexpr std::uint32_t StateHint = 1u << 1;
        constexpr std::uint32_t NormalState = 1;
        hints[0] |= StateHint;
        hints[2] = NormalState;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints.data());
    }
    xcb_flush(c);
#else
    Q_UNUSED(window);
    Q_UNUSED(offTaskbar);
#endif
}

class OffTaskbar final : public QObject {
public:
    explicit OffTaskbar(QWidget *window) : QObject(window) { setObjectName(QLatin1String(OffTaskbarMark)); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The show event comes before the window is mapped.
        if (event->type() == QEvent::Show && watched == parent())
            prepareMap(static_cast<QWidget *>(watched), true);
        return false;
    }
};

bool keptOffTaskbar(QWidget *window)
{
    return window->findChild<QObject *>(QLatin1String(OffTaskbarMark), Qt::FindDirectChildrenOnly) != nullptr;
}

// True once the window manager has let the window go (WM_STATE withdrawn),
// or where no window manager can be asked.
bool withdrawn(QWidget *window)
{
#ifdef TAB_OWNED_XCB
    if (xcb_connection_t *c = connection())
        return wmState(c, xcb_window_t(window->winId())) == 0;
#else
    Q_UNUSED(window);
#endif
    return true;
}

// Shows a hidden window whose state may still say minimised as a normal
// window. Clearing the state maps the window at once: it is marked first.
void showHiddenAsNormal(QWidget *window)
{
    if (window->windowState() & Qt::WindowMinimized) {
        prepareMap(window, keptOffTaskbar(window));
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    window->show();
}

} // namespace

void KeepOffTaskbar(QWidget *window)
{
    if (!window || keptOffTaskbar(window))
        return;
    window->installEventFilter(new OffTaskbar(window));
    if (window->isVisible())
        prepareMap(window, true); // takes effect at its next showing
}

void ShowRestored(QWidget *window)
{
    if (!window)
        return;
    if (!window->isVisible() || !(window->windowState() & Qt::WindowMinimized)) {
        showHiddenAsNormal(window);
        return;
    }
    // Still minimised: withdrawn first, and shown again once the window
    // manager has let it go (it answers within moments; the wait is bounded).
    window->hide();
    QPointer<QWidget> w = window;
    auto *timer = new QTimer(window);
    timer->setInterval(10);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, window, [w, timer, clock] {
        if (!w)
            return;
        if (!withdrawn(w) && clock->elapsed() < 2000)
            return;
        timer->stop();
        timer->deleteLater();
        if (!w->isVisible())
            showHiddenAsNormal(w);
    });
    timer->start();
}

} // namespace common::ui
