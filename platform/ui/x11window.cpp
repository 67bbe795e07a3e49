#include "platform/ui/x11window.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QInputEvent>
#include <QPointer>
#include <QSocketNotifier>

#if defined(TAB_HAVE_XCB) && QT_CONFIG(xcb)
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
#define TAB_X11_WINDOW 1
#endif

namespace plat::ui {

#ifdef TAB_X11_WINDOW
namespace {

template <class Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

void noteTimes();

xcb_connection_t *connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return nullptr;
    noteTimes();
    return x11->connection();
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const auto cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The root window of the program's screen.
xcb_window_t rootWindow(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The atom of a name, asked of the server once for the program's run (for
// what is asked of every event).
xcb_atom_t knownAtom(xcb_connection_t *c, const char *name)
{
    static std::map<std::string, xcb_atom_t, std::less<>> known;
    auto it = known.find(std::string_view(name));
    if (it == known.end())
        it = known.emplace(name, atom(c, name)).first;
    return it->second;
}

// The window's _NET_WM_STATE atoms as they stand on the window itself.
std::vector<xcb_atom_t> netState(xcb_connection_t *c, xcb_window_t w, xcb_atom_t stateAtom)
{
    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(c, 0, w, stateAtom, XCB_ATOM_ATOM, 0, 1024);
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const int n = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        atoms.assign(data, data + std::max(n, 0));
    }
    return atoms;
}

// Sends the window manager a request about one of its windows: a client
// message of the type named, with its data, to the root window.
void requestOfWindowManager(xcb_connection_t *c, WId window, const char *type, std::array<std::uint32_t, 5> data)
{
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(window);
    e.type = atom(c, type);
    std::copy(data.begin(), data.end(), e.data.data32);
    const xcb_window_t root = rootWindow(c);
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&e));
}

// True when the window manager names the request or state among what it
// supports (the root window's _NET_SUPPORTED), asked of the server now: a
// window manager started after the program counts.
bool wmSupports(xcb_connection_t *c, const char *name)
{
    const auto cookie = xcb_get_property(c, 0, rootWindow(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096);
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return false;
    const int n = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    return std::find(data, data + std::max(n, 0), atom(c, name)) != data + std::max(n, 0);
}

// Selects on the connection the raw key and button presses of the master
// devices on the root window (on), or no longer (off): the connection's own
// selection, another client's stays as it is.
void selectRawPresses(xcb_connection_t *c, bool on)
{
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } select{};
    select.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    select.head.mask_len = 1;
    select.mask = on ? XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS : 0;
    xcb_input_xi_select_events(c, rootWindow(c), 1, &select.head);
}

// The user's presses anywhere on the server, watched on a connection of the
// program's own: Qt's connection hands the program its events in order, so
// what the user did after the event the program is handling waits behind
// it there. This connection is read as its events come and, when asked, up
// to the moment of asking.
class UserPresses {
public:
    static void start()
    {
        if (!one)
            one = new UserPresses;
    }
    // The server time of the user's latest press, 0 where none was seen.
    static std::uint32_t latest()
    {
        start();
        return one->latestUpToNow();
    }

private:
    UserPresses()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(m_c, &xcb_input_id);
        if (!ext || !ext->present)
            return;
        m_opcode = ext->major_opcode;
        // Raw events reach every client that asks for them, whatever grab is
        // on, from version 2.1 on.
        const ReplyPtr<xcb_input_xi_query_version_reply_t> version(
            xcb_input_xi_query_version_reply(m_c, xcb_input_xi_query_version(m_c, 2, 2), nullptr), &std::free);
        if (!version || (version->major_version == 2 && version->minor_version < 1))
            return;
        selectRawPresses(m_c, true);
        xcb_flush(m_c);
        m_watching = true;
        // Read as they come, so that they never pile up.
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_c), QSocketNotifier::Read, qApp);
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { take(); });
    }

    std::uint32_t latestUpToNow()
    {
        if (!m_watching)
            return 0;
        // The answer to a question comes after every event the server sent
        // before it.
        const ReplyPtr<xcb_get_input_focus_reply_t> sync(
            xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr), &std::free);
        take();
        return m_latest;
    }

    void take()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
            if ((event->response_type & 0x7f) == XCB_GE_GENERIC &&
                reinterpret_cast<const xcb_ge_generic_event_t *>(event)->extension == m_opcode) {
                const auto *raw = reinterpret_cast<const xcb_input_raw_key_press_event_t *>(event);
                if ((raw->event_type == XCB_INPUT_RAW_KEY_PRESS || raw->event_type == XCB_INPUT_RAW_BUTTON_PRESS) &&
                    (!m_latest || std::int32_t(raw->time - m_latest) > 0))
                    m_latest = raw->time;
            }
            std::free(event);
        }
    }

    static inline UserPresses *one = nullptr;
    xcb_connection_t *m_c = nullptr;
    std::uint8_t m_opcode = 0;
    bool m_watching = false;
    QSocketNotifier *m_notifier = nullptr;
    std::uint32_t m_latest = 0;
};

} // namespace
#endif

bool onX11()
{
#ifdef TAB_X11_WINDOW
    return connection() != nullptr;
#else
    return false;
#endif
}

std::uint32_t x11WmState(WId window)
{
#ifdef TAB_X11_WINDOW
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    const xcb_atom_t wmStateAtom = atom(c, "WM_STATE");
    const auto cookie = xcb_get_property(c, 0, xcb_window_t(window), wmStateAtom, wmStateAtom, 0, 2);
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || reply->type != wmStateAtom || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
#else
    Q_UNUSED(window);
    return 0;
#endif
}

bool x11HasNetWmState(WId window, const char *state)
{
#ifdef TAB_X11_WINDOW
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const std::vector<xcb_atom_t> atoms = netState(c, xcb_window_t(window), atom(c, "_NET_WM_STATE"));
    return std::find(atoms.begin(), atoms.end(), atom(c, state)) != atoms.end();
#else
    Q_UNUSED(window);
    Q_UNUSED(state);
    return false;
#endif
}

void x11EditNetWmState(WId window, const std::vector<const char *> &add, const std::vector<const char *> &remove)
{
#ifdef TAB_X11_WINDOW
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const auto w = xcb_window_t(window);
    const xcb_atom_t stateAtom = atom(c, "_NET_WM_STATE");
    std::vector<xcb_atom_t> atoms = netState(c, w, stateAtom);
    for (const char *name : remove)
        std::erase(atoms, atom(c, name));
    for (const char *name : add) {
        const xcb_atom_t a = atom(c, name);
        if (a != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end())
            atoms.push_back(a);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, stateAtom, XCB_ATOM_ATOM, 32, std::uint32_t(atoms.size()),
                        atoms.data());
#else
    Q_UNUSED(window);
    Q_UNUSED(add);
    Q_UNUSED(remove);
#endif
}

void x11RequestNetWmStates(WId window, const char *first, const char *second)
{
#ifdef TAB_X11_WINDOW
    if (xcb_connection_t *c = connection())
        requestOfWindowManager(c, window, "_NET_WM_STATE",
                               {1 /* add */, atom(c, first), atom(c, second), 1 /* from an application */, 0});
#else
    Q_UNUSED(window);
    Q_UNUSED(first);
    Q_UNUSED(second);
#endif
}

void x11RequestIconic(WId window)
{
#ifdef TAB_X11_WINDOW
    if (xcb_connection_t *c = connection())
        requestOfWindowManager(c, window, "WM_CHANGE_STATE", {3 /* IconicState */, 0, 0, 0, 0});
#else
    Q_UNUSED(window);
#endif
}

void x11StartAsNormal(WId window)
{
#ifdef TAB_X11_WINDOW
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const auto w = xcb_window_t(window);
    // WM_HINTS: flags, input, initial_state, ... (nine values).
    const auto cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9);
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 9 * 4) {
        std::array<std::uint32_t, 9> hints{};
        std::memcpy(hints.data(), xcb_get_property_value(reply.get()), sizeof(hints));
        constexpr std::uint32_t StateHint = 1u << 1;
        constexpr std::uint32_t NormalState = 1;
        hints[0] |= StateHint;
        hints[2] = NormalState;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints.data());
    }
#else
    Q_UNUSED(window);
#endif
}

void x11GiveFocus(WId window, std::uint32_t time)
{
#ifdef TAB_X11_WINDOW
    xcb_connection_t *c = connection();
    if (c && time != XCB_CURRENT_TIME)
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window), time);
#else
    Q_UNUSED(window);
    Q_UNUSED(time);
#endif
}

void x11KeysAreIn(WId window)
{
#ifdef TAB_X11_WINDOW
    xcb_connection_t *c = connection();
    if (!c)
        return;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(window);
    e.type = atom(c, "_NET_ACTIVE_WINDOW");
    // Sent to the window alone, with no event mask: the program itself is
    // the one client to get it.
    xcb_send_event(c, 0, xcb_window_t(window), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&e));
#else
    Q_UNUSED(window);
#endif
}

void x11RequestActivation(WId window, std::uint32_t time, WId current)
{
#ifdef TAB_X11_WINDOW
    xcb_connection_t *c = connection();
    if (!c || time == XCB_CURRENT_TIME)
        return;
    if (wmSupports(c, "_NET_ACTIVE_WINDOW"))
        requestOfWindowManager(c, window, "_NET_ACTIVE_WINDOW",
                               {1 /* from an application */, time, std::uint32_t(current), 0, 0});
    else
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(window), time);
#else
    Q_UNUSED(window);
    Q_UNUSED(time);
    Q_UNUSED(current);
#endif
}

WId x11RootWindow()
{
#ifdef TAB_X11_WINDOW
    xcb_connection_t *c = connection();
    return c ? WId(rootWindow(c)) : 0;
#else
    return 0;
#endif
}

bool x11UserPressedSince(std::uint32_t time)
{
#ifdef TAB_X11_WINDOW
    if (!connection())
        return false;
    const std::uint32_t latest = UserPresses::latest();
    return latest && x11TimeAfter(latest, time);
#else
    Q_UNUSED(time);
    return false;
#endif
}

WId x11FocusWindow()
{
#ifdef TAB_X11_WINDOW
    xcb_connection_t *c = connection();
    if (!c)
        return 0;
    const ReplyPtr<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr),
                                                      &std::free);
    // None is 0; PointerRoot (1) names no window either.
    if (!reply || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return 0;
    return WId(reply->focus);
#else
    return 0;
#endif
}

#ifdef TAB_X11_WINDOW
namespace {

std::uint32_t latestTime = 0;
std::uint32_t latestUserTime = 0;
int userPressWatches = 0;
// The times of the user's keys and buttons the program received and has not
// handled yet, oldest first: Qt takes every event waiting on its connection
// before it hands any of them to the program, so what the user did after
// the key or click the program answers (an Alt+Tab that took the keys to
// another program) is received before that key or click is handled.
std::deque<std::uint32_t> receivedUserTimes;

// Notes the time of every event the program receives, from the first use of
// the X server on (see x11EventTime), and the time of each key or click of
// the user's as the program handles it (see x11UserEventTime): Qt hands the
// program a key or click with the time the server gave it.
class EventTimes final : public QObject, public QAbstractNativeEventFilter {
public:
    using QObject::QObject;
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type == "xcb_generic_event_t")
            x11NoteEventTime(message);
        return false;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (event->spontaneous())
                handled(std::uint32_t(static_cast<const QInputEvent *>(event)->timestamp()));
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Only the time of a key or click received from the server counts: one
    // Qt hands on again (to a parent, to the widget after its window) was
    // counted at its first handling, and events the program makes for
    // itself carry times of their own.
    static void handled(std::uint32_t time)
    {
        const auto at = std::find(receivedUserTimes.begin(), receivedUserTimes.end(), time);
        if (at == receivedUserTimes.end())
            return;
        receivedUserTimes.erase(receivedUserTimes.begin(), at + 1);
        if (latestUserTime == 0 || x11TimeAfter(time, latestUserTime))
            latestUserTime = time;
    }
};

void noteTimes()
{
    static QPointer<EventTimes> one;
    if (one || !qApp)
        return;
    one = new EventTimes(qApp);
    qApp->installNativeEventFilter(one);
    qApp->installEventFilter(one);
    UserPresses::start();
}

// The XInput extension's events come as generic events of its opcode.
std::uint8_t inputOpcode(xcb_connection_t *c)
{
    static const std::uint8_t opcode = [c] {
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_input_id);
        return ext && ext->present ? ext->major_opcode : std::uint8_t(0);
    }();
    return opcode;
}

// The XInput event in a generic event, where it is one.
const xcb_input_raw_key_press_event_t *inputEvent(const xcb_generic_event_t *event)
{
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return nullptr;
    xcb_connection_t *c = connection();
    const auto *ge = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
    if (!c || !inputOpcode(c) || ge->extension != inputOpcode(c))
        return nullptr;
    // Every XInput 2 event starts with its type, device and time.
    return reinterpret_cast<const xcb_input_raw_key_press_event_t *>(event);
}

} // namespace
#endif

bool x11TimeAfter(std::uint32_t a, std::uint32_t b)
{
    return std::int32_t(a - b) > 0;
}

std::uint32_t x11EventTime()
{
#ifdef TAB_X11_WINDOW
    return latestTime;
#else
    return 0;
#endif
}

std::uint32_t x11UserEventTime()
{
#ifdef TAB_X11_WINDOW
    return latestUserTime;
#else
    return 0;
#endif
}

void x11NoteEventTime(const void *nativeEvent)
{
#ifdef TAB_X11_WINDOW
    if (!nativeEvent)
        return;
    const auto *event = static_cast<const xcb_generic_event_t *>(nativeEvent);
    std::uint32_t time = 0;
    bool user = false;
    bool closeForTheUser = false;
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
        time = reinterpret_cast<const xcb_key_press_event_t *>(event)->time;
        user = true;
        break;
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        // The same layout for each: the time follows the detail.
        time = reinterpret_cast<const xcb_key_press_event_t *>(event)->time;
        break;
    case XCB_PROPERTY_NOTIFY:
        time = reinterpret_cast<const xcb_property_notify_event_t *>(event)->time;
        break;
    case XCB_CLIENT_MESSAGE: {
        WId window = 0;
        if (!x11IsProtocolMessage(nativeEvent, "WM_TAKE_FOCUS", &window, &time)) {
            // The window manager asks a window to close for the user (Alt+F4,
            // its close button, a taskbar's Close), at the time of their key
            // or click, which the program itself never receives.
            user = closeForTheUser = x11IsProtocolMessage(nativeEvent, "WM_DELETE_WINDOW", &window, &time);
        }
        break;
    }
    case XCB_GE_GENERIC:
        if (const auto *input = inputEvent(event)) {
            time = input->time;
            // The keys and buttons of the program's own windows (Qt takes
            // the pointer through XInput); the raw presses on the root are
            // anyone's.
            switch (input->event_type) {
            case XCB_INPUT_KEY_PRESS:
            case XCB_INPUT_KEY_RELEASE:
            case XCB_INPUT_BUTTON_PRESS:
            case XCB_INPUT_BUTTON_RELEASE:
                user = true;
                break;
            default:
                break;
            }
        }
        break;
    default:
        break;
    }
    if (time == XCB_CURRENT_TIME)
        return;
    if (latestTime == 0 || x11TimeAfter(time, latestTime))
        latestTime = time;
    if (!user)
        return;
    if (closeForTheUser) {
        // Counted as it comes: the window rules pass a close on to the
        // window that waits at once, with no event of Qt's of its own.
        if (latestUserTime == 0 || x11TimeAfter(time, latestUserTime))
            latestUserTime = time;
        return;
    }
    // Counted once the program handles it. A key or click Qt never hands on
    // (one on a window a dialog blocks) is dropped with the first one after
    // it that is handled; a program that handles none leaves a bounded few.
    // (A filter that acts on an event notes it too, before this one.)
    if (!receivedUserTimes.empty() && receivedUserTimes.back() == time)
        return;
    if (receivedUserTimes.size() >= 256)
        receivedUserTimes.pop_front();
    receivedUserTimes.push_back(time);
#else
    Q_UNUSED(nativeEvent);
#endif
}

#ifdef TAB_X11_WINDOW
namespace {
const char *const ServerTimeProperty = "_TAB_SERVER_TIME";

// True when the native event is a change of the window's property of that
// name; sets the change's time where asked.
bool isPropertyChange(const void *nativeEvent, xcb_window_t window, const char *property, std::uint32_t *time)
{
    xcb_connection_t *c = connection();
    if (!c || !nativeEvent)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(nativeEvent);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = static_cast<const xcb_property_notify_event_t *>(nativeEvent);
    if (change->window != window || change->atom != knownAtom(c, property))
        return false;
    if (time)
        *time = change->time;
    return true;
}
} // namespace
#endif

void x11AskServerTime(WId window)
{
#ifdef TAB_X11_WINDOW
    if (xcb_connection_t *c = connection())
        xcb_change_property(c, XCB_PROP_MODE_APPEND, xcb_window_t(window), knownAtom(c, ServerTimeProperty),
                            XCB_ATOM_INTEGER, 32, 0, nullptr);
#else
    Q_UNUSED(window);
#endif
}

bool x11IsServerTime(const void *nativeEvent, WId window, std::uint32_t *time)
{
#ifdef TAB_X11_WINDOW
    return isPropertyChange(nativeEvent, xcb_window_t(window), ServerTimeProperty, time);
#else
    Q_UNUSED(nativeEvent);
    Q_UNUSED(window);
    Q_UNUSED(time);
    return false;
#endif
}

void x11WatchUserPresses(bool on)
{
#ifdef TAB_X11_WINDOW
    xcb_connection_t *c = connection();
    if (!c || !inputOpcode(c))
        return;
    const bool wasOn = userPressWatches > 0;
    userPressWatches = std::max(0, userPressWatches + (on ? 1 : -1));
    if (wasOn == (userPressWatches > 0))
        return;
    // Qt's own selection (for every device) stays as it is.
    selectRawPresses(c, userPressWatches > 0);
    xcb_flush(c);
#else
    Q_UNUSED(on);
#endif
}

bool x11IsUserPress(const void *nativeEvent)
{
#ifdef TAB_X11_WINDOW
    if (!nativeEvent)
        return false;
    const auto *input = inputEvent(static_cast<const xcb_generic_event_t *>(nativeEvent));
    return input && (input->event_type == XCB_INPUT_RAW_KEY_PRESS || input->event_type == XCB_INPUT_RAW_BUTTON_PRESS);
#else
    Q_UNUSED(nativeEvent);
    return false;
#endif
}

void x11RaiseWhereCovered(WId window)
{
#ifdef TAB_X11_WINDOW
    if (xcb_connection_t *c = connection()) {
        const std::uint32_t mode = XCB_STACK_MODE_TOP_IF;
        xcb_configure_window(c, xcb_window_t(window), XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    }
#else
    Q_UNUSED(window);
#endif
}

std::vector<WId> x11StackingOrder()
{
    std::vector<WId> order;
#ifdef TAB_X11_WINDOW
    xcb_connection_t *c = connection();
    if (!c)
        return order;
    const xcb_window_t root = rootWindow(c);
    const auto cookie = xcb_get_property(c, 0, root, atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 65536);
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_WINDOW) {
        const int n = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_window_t));
        const auto *data = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
        order.assign(data, data + std::max(n, 0));
    }
#endif
    return order;
}

void x11Flush()
{
#ifdef TAB_X11_WINDOW
    if (xcb_connection_t *c = connection())
        xcb_flush(c);
#endif
}

bool x11IsProtocolMessage(const void *nativeEvent, const char *protocol, WId *window, std::uint32_t *time)
{
#ifdef TAB_X11_WINDOW
    xcb_connection_t *c = connection();
    if (!c || !nativeEvent)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(nativeEvent);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *message = static_cast<const xcb_client_message_event_t *>(nativeEvent);
    static const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    if (message->format != 32 || message->type != protocols)
        return false;
    if (message->data.data32[0] != knownAtom(c, protocol))
        return false;
    *window = WId(message->window);
    if (time)
        *time = message->data.data32[1];
    return true;
#else
    Q_UNUSED(nativeEvent);
    Q_UNUSED(protocol);
    Q_UNUSED(window);
    Q_UNUSED(time);
    return false;
#endif
}

bool x11IsRootPropertyChange(const void *nativeEvent, const char *property)
{
#ifdef TAB_X11_WINDOW
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    return isPropertyChange(nativeEvent, rootWindow(c), property, nullptr);
#else
    Q_UNUSED(nativeEvent);
    Q_UNUSED(property);
    return false;
#endif
}

bool x11IsFocusArrival(const void *nativeEvent, WId *window)
{
#ifdef TAB_X11_WINDOW
    if (!nativeEvent)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(nativeEvent);
    if ((event->response_type & 0x7f) != XCB_FOCUS_IN)
        return false;
    const auto *focus = static_cast<const xcb_focus_in_event_t *>(nativeEvent);
    if (focus->mode != XCB_NOTIFY_MODE_NORMAL && focus->mode != XCB_NOTIFY_MODE_WHILE_GRABBED)
        return false;
    switch (focus->detail) {
    case XCB_NOTIFY_DETAIL_ANCESTOR:
    case XCB_NOTIFY_DETAIL_VIRTUAL:
    case XCB_NOTIFY_DETAIL_NONLINEAR:
    case XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL:
        *window = WId(focus->event);
        return true;
    default:
        return false;
    }
#else
    Q_UNUSED(nativeEvent);
    Q_UNUSED(window);
    return false;
#endif
}

} // namespace plat::ui
