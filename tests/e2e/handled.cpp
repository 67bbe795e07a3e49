// e2e helper: returns once a program has handled everything the X server
// queued for it before (clicks, keys, pointer moves, window manager
// messages), however busy the machine.
//
//   e2e_handled TIMEOUT_MS WINDOW...
//
// The first window that takes pings (_NET_WM_PING in its WM_PROTOCOLS) is
// pinged; the program answers on its only GUI thread, in the order its
// events came, after those before the ping. The answer comes while the
// program reads its queue, before it hands what it read to its windows, so
// each ping is sent twice in a row: the second answer comes only from the
// program's next turn, after its windows had the events of the first and
// whatever they posted to themselves. Exit status 0 when answered, 1 when no
// answer came in time, 2 when no window takes pings.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

bool takesPings(xcb_connection_t *c, xcb_window_t window, xcb_atom_t protocols, xcb_atom_t ping)
{
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, protocols, XCB_ATOM_ATOM, 0, 64), nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int n = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < n; ++i)
        if (atoms[i] == ping)
            return true;
    return false;
}

// Sends one ping carrying token and waits for its answer on the root window.
bool pingOnce(xcb_connection_t *c, xcb_window_t root, xcb_window_t window, xcb_atom_t protocols, xcb_atom_t ping,
              uint32_t token, std::chrono::steady_clock::time_point end)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = ping;
    event.data.data32[1] = token; // the time stamp field, echoed back
    event.data.data32[2] = window;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    for (;;) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            bool answered = false;
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(e);
                answered = m->window == root && m->type == protocols && m->data.data32[0] == ping &&
                           m->data.data32[1] == token && m->data.data32[2] == window;
            }
            std::free(e);
            if (answered)
                return true;
        }
        if (xcb_connection_has_error(c))
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&p, 1, int(std::min<long long>(left.count(), 200)));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atol(argv[1]));
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return 2;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(c, "_NET_WM_PING");
    // The answer is sent to the root window for the window manager: listen
    // there beside it, as xev does (with every event but those only one
    // client may take; with fewer, the X server was seen to hand the answer
    // to other listeners only).
    const uint32_t mask = 0x01FFFFFF & ~uint32_t(XCB_EVENT_MASK_POINTER_MOTION_HINT | XCB_EVENT_MASK_RESIZE_REDIRECT |
                                                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_BUTTON_PRESS);
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_window_t window = XCB_WINDOW_NONE;
    for (int i = 2; i < argc && window == XCB_WINDOW_NONE; ++i) {
        const auto id = xcb_window_t(std::strtoul(argv[i], nullptr, 0));
        if (id != XCB_WINDOW_NONE && takesPings(c, id, protocols, ping))
            window = id;
    }
    if (window == XCB_WINDOW_NONE) {
        xcb_disconnect(c);
        return 2;
    }
    const auto token = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    const bool answered = pingOnce(c, root, window, protocols, ping, token, end) &&
                          pingOnce(c, root, window, protocols, ping, token + 1, end);
    xcb_disconnect(c);
    return answered ? 0 : 1;
}
