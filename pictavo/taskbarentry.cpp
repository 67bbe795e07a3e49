#include "pictavo/taskbarentry.h"

#include <QApplication>
#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QWidget>

#if defined(TAB_HAVE_XCB) && QT_CONFIG(xcb)
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#define TAB_TASKBAR_XCB 1
#endif

namespace pictavo {

#ifdef TAB_TASKBAR_XCB
namespace {

xcb_connection_t *connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's _NET_WM_STATE atoms as they stand on the window itself.
QList<xcb_atom_t> stateAtoms(xcb_connection_t *c, xcb_window_t id, xcb_atom_t netState)
{
    QList<xcb_atom_t> atoms;
    const xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, id, netState, XCB_ATOM_ATOM, 0, 1024);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return atoms;
    const int n = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < n; ++i)
        atoms.append(data[i]);
    return atoms;
}

} // namespace
#endif

void keepOffTaskbar(QWidget *window)
{
#ifdef TAB_TASKBAR_XCB
    xcb_connection_t *c = connection();
    if (!c || !window || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t netState = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip[] = {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    // Both ways, as the window may be on its way in or out: the window's own
    // property, which a window manager reads when it maps the window and Qt
    // adds its states to, and a request to the window manager for a window
    // it manages already.
    QList<xcb_atom_t> atoms = stateAtoms(c, id, netState);
    for (xcb_atom_t a : skip)
        if (!atoms.contains(a))
            atoms.append(a);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netState, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.constData());
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = id;
    e.type = netState;
    e.data.data32[0] = 1; // add
    e.data.data32[1] = skip[0];
    e.data.data32[2] = skip[1];
    e.data.data32[3] = 1; // from an application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&e));
    xcb_flush(c);
#else
    Q_UNUSED(window);
#endif
}

void handFocusTo(QWidget *window)
{
#ifdef TAB_TASKBAR_XCB
    xcb_connection_t *c = connection();
    if (!c || !window || !window->isWindow() || !window->isVisible() || window->isMinimized() ||
        !window->testAttribute(Qt::WA_WState_Created) || !QApplication::activeWindow() ||
        QApplication::activeWindow() == window)
        return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window->winId()), XCB_CURRENT_TIME);
    xcb_flush(c);
#else
    Q_UNUSED(window);
#endif
}

bool keptOffTaskbar(const QWidget *window)
{
#ifdef TAB_TASKBAR_XCB
    xcb_connection_t *c = connection();
    if (!c || !window || !window->testAttribute(Qt::WA_WState_Created))
        return false;
    return stateAtoms(c, xcb_window_t(window->winId()), atom(c, "_NET_WM_STATE"))
        .contains(atom(c, "_NET_WM_STATE_SKIP_TASKBAR"));
#else
    Q_UNUSED(window);
    return false;
#endif
}

} // namespace pictavo
