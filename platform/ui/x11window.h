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

// Moves the keys to the window, as a program holding the focus may, at the
// time given: the time of the event the move answers (x11EventTime()), so
// that the server refuses it where the keys have moved on since (the window
// manager's later focus change for the user's later action wins). Nothing is
// sent for time 0: a request at the server's current time would win over
// every change before it.
void x11GiveFocus(WId window, std::uint32_t time);

// Tells the program's own Qt that the keys are in the window, where the
// server's focus is there already and Qt has taken another window of the
// program for the one with the keys (keys typed then go to Qt's choice):
// Qt takes an activation message on its window for the keys' arrival. Only
// the program sees the message; the keys stay where they are.
void x11KeysAreIn(WId window);

// Asks the window manager to make the window the active one, as an
// application does (_NET_ACTIVE_WINDOW), at the time given: the time of the
// event the request answers, which a window manager weighs against the
// user's later actions. The window that has the keys now goes with it (0 for
// none). Where the window manager names no such request among what it
// supports, the keys are moved to the window at that time instead. Nothing
// is sent for time 0.
void x11RequestActivation(WId window, std::uint32_t time, WId current);

// The root window of the program's screen; 0 off X11.
WId x11RootWindow();

// True when the user has pressed a key or a button anywhere on the server
// (in any program, on the window manager's frames, taskbar or switcher) after
// the server time given, as the server tells now: the program watches the
// user's presses on a connection of its own from its first use of the X
// server on, and asks that connection for what came before this moment,
// events the program itself has not handled yet included. False off X11.
bool x11UserPressedSince(std::uint32_t time);

// True when server time a comes after b (the times wrap around).
bool x11TimeAfter(std::uint32_t a, std::uint32_t b);

// The window that has the keys on the server, asked of it now; 0 where none
// (or PointerRoot) has them, and off X11.
WId x11FocusWindow();

// The server time of the latest event the program has handled that carries
// one (its keys and clicks, a property change, the window manager's offer of
// the keys, and the user's presses anywhere while x11WatchUserPresses is on),
// as x11NoteEventTime saw them in the order they came: a program that
// handles its events late handles an old event at an old time. 0 before any.
std::uint32_t x11EventTime();
// The server time of the user's latest own key or button event in one of the
// program's windows (a press or a release) that the program has handled (Qt
// handed it to a window), or of the window manager's latest close asked for
// the user; never a press elsewhere that x11WatchUserPresses reports, nor a
// key received and not handled yet. 0 before any.
std::uint32_t x11UserEventTime();
// Notes the time a native event carries (see x11EventTime). The program
// notes every event it receives from its first use of the X server on; a
// native event filter that acts on an event and was installed before then
// notes it first, so that it sees the event's own time.
void x11NoteEventTime(const void *nativeEvent);
// Asks the server for its time, after everything the program has seen: a
// change of nothing to a property of one of the program's windows, which the
// server reports (x11IsServerTime) with the time it made the change. The
// keys moved by the window manager before that time, a request at that time
// wins over; a change it makes later wins over the request.
void x11AskServerTime(WId window);
// True when the native event is the server's report of x11AskServerTime for
// the window; sets its time.
bool x11IsServerTime(const void *nativeEvent, WId window, std::uint32_t *time);

// While on (the calls are counted), the server reports every key and button
// press of the user to the program, whichever window or program gets it and
// whatever grab is on (XInput's raw events): a press on another program's
// window or on the window manager's frame, title bar or switcher included.
void x11WatchUserPresses(bool on);
// True when the native event is such a report of a key or button press.
bool x11IsUserPress(const void *nativeEvent);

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

// True when the native event is a change of the root window's property of
// that name (the window manager's "_NET_ACTIVE_WINDOW": it has made another
// window the active one).
bool x11IsRootPropertyChange(const void *nativeEvent, const char *property);

// True when the native event is the keys arriving at a window from another
// window (a FocusIn that is neither the pointer's nor a keyboard grab's start
// or end): whoever moved them, the window manager or a program setting the
// focus itself. Sets the window.
bool x11IsFocusArrival(const void *nativeEvent, WId *window);

} // namespace plat::ui
