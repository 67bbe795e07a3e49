#pragma once
// A window's state as the X11 window manager sees it, read and written on the
// X server itself: the program's own view of a window can lag behind the
// window manager's, and some states must stand on the window before it is
// mapped, where the window manager reads them when it takes the window on.
// Off X11 (another platform, or a build without xcb) nothing is sent and
// nothing is known: onX11() says which.
//
// What changes a window waits in the connection until x11Flush() sends it;
// what asks the server waits for its answer.

#include <cstdint>
#include <qwindowdefs.h>
#include <vector>

namespace plat::ui {

// True where the program talks to an X server.
bool onX11();

// The window's WM_STATE: 0 withdrawn (or none set), 1 normal, 3 iconic.
// 0 off X11.
std::uint32_t x11WmState(WId window);

// True when the window's own _NET_WM_STATE holds the named state.
bool x11HasNetWmState(WId window, const char *state);

// Writes the window's own _NET_WM_STATE anew: the states it holds, less those
// named in remove, with those named in add appended where missing. A window
// manager reads it when it maps the window (Qt adds its states to it).
void x11EditNetWmState(WId window, const std::vector<const char *> &add, const std::vector<const char *> &remove = {});

// Asks the window manager to add two states to a window it manages already.
void x11RequestNetWmStates(WId window, const char *first, const char *second);

// Asks the window manager to minimise a window it manages, as a taskbar entry
// does (the ICCCM WM_CHANGE_STATE request): the window's other states stay.
void x11RequestIconic(WId window);

// The window's WM_HINTS, where it has them, say it starts as a normal window.
void x11StartAsNormal(WId window);

// Moves the keys to the window, as a program holding the focus may (time 0:
// now), or as the window manager offered them at that time.
void x11GiveFocus(WId window, std::uint32_t time = 0);

// Raises the window to the top of the windows beside it where one of them
// covers it (a stacking request of mode TopIf). A window manager takes it as
// a stacking request; a plain raise from a program (XRaiseWindow, Qt's
// raise()) IceWM takes as a request for attention instead: it raises the
// window, marks it as demanding attention and gives it a flashing taskbar
// entry of its own until the window is next activated.
void x11RaiseWhereCovered(WId window);

// The windows the window manager manages, from the bottom of its stack to
// the top (_NET_CLIENT_LIST_STACKING); empty where it names none.
std::vector<WId> x11StackingOrder();

// Sends what waits in the connection to the X server.
void x11Flush();

// True when the native event (as a native event filter receives it from the
// xcb platform) is the window manager's message of the given WM_PROTOCOLS
// protocol: "WM_DELETE_WINDOW", its request to close a window (a close button,
// Alt+F4, a taskbar's Close), or "WM_TAKE_FOCUS", its offer of the keys to a
// window that takes them itself. Sets the window it is for and, when asked,
// the time of the message.
bool x11IsProtocolMessage(const void *nativeEvent, const char *protocol, WId *window, std::uint32_t *time = nullptr);

// True when the native event is the keys arriving at a window from another
// window (a FocusIn that is neither the pointer's nor a keyboard grab's start
// or end): whoever moved them, the window manager or a program setting the
// focus itself. Sets the window.
bool x11IsFocusArrival(const void *nativeEvent, WId *window);

} // namespace plat::ui
