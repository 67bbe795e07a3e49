#pragma once
// The rules every program's windows follow towards the window manager, each
// written once: a window without a taskbar entry of its own, a window's state
// as the window manager sees it, a waiting window brought in front of the
// windows it blocks and given their keys, the window manager's close of a
// blocked window, a window's frame kept inside the screen, and the gate that
// lets a key act on its release only where it went down.

#include <QEvent>
#include <QKeyEvent>
#include <QMargins>
#include <QRect>
#include <QSet>

#include <cstdint>
#include <functional>

class QWidget;

namespace plat::ui {

// What the window manager says of a window: asked of the X server where there
// is one (the program's own view can lag behind a window manager that
// minimises a window and the windows it owns together), else the program's
// own view.
enum class WmState { Withdrawn, Normal, Iconic };
WmState wmState(const QWidget *window);

// The window gets no taskbar or pager entry of its own: the program's entry
// stands for it. Holds for every later showing of the window (the marks
// stand on the window before each mapping, and are asked for again after a
// state change: window managers forget them on a minimise).
void keepOffTaskbar(QWidget *window);
// True when keepOffTaskbar() was called for the window.
bool keptOffTaskbar(const QWidget *window);
// Writes the marks on the window once, for its next mapping (a dialog made
// for one question, a window about to be shown afresh).
void markOffTaskbar(QWidget *window);

// A window about to be shown again beside the window that owns it (restored
// with it) comes back without the keys, which stay in the owner, in the
// field that had them: it asks the window manager not to activate it, and
// where one activates it all the same as it maps it (IceWM gives a window
// mapped over its active owner the keys) they are handed back to the owner.
// Holds until the user turns to the window or the program (the pointer on
// the window, a key or a click anywhere: the window manager's title bar,
// taskbar and window switcher too) or the window is hidden; the user's own
// activation of the window gives it the keys as usual.
void showWithoutKeys(QWidget *window);

// Minimises a window as its taskbar entry does: the window manager is asked,
// and the window keeps its other states (full screen, maximised) through the
// minimise and its restore. The program learns of the minimise when the
// window manager has made it. (A minimise that also takes a state away makes
// the window manager report the state's change first, on its own: the window
// would seem restored for a moment, and what a restore does would undo the
// minimise.) Off X11 the window's state is set at once.
void minimise(QWidget *window);

// Minimises a window that goes with the program's main window, unless the
// window manager has it minimised already: one that takes a window and the
// windows it owns down at once (openbox) has, and a request of the program's
// own that reached it after the user had restored the program would take the
// program down again.
void minimiseWithProgram(QWidget *window);

// The one way the programs ask for the keys or a raise: every request to
// activate one of their windows, to raise it or to move the keys to it goes
// through askForKeys, and nothing else of the programs asks the window
// manager or the X server for either (no activateWindow(), no raise() of a
// window, no focus call of its own).
//
// A request is made only while the program holds the keys (the server's
// focus in one of its windows, asked at the moment of the request), or, for
// a request that answers the user's own key or click in the program, where
// the user has pressed no key or button anywhere since that key or click
// (the window manager moved the keys on its own, as a dialog went); it
// carries the time of the event it answers, never the server's current
// time. A late program (a busy machine) thus never takes the keys from the
// program the user turned to meanwhile, whatever the window manager makes of
// an old request. A
// window is raised only together with the keys, never over a program that
// holds them, and never as a request for the user's attention (IceWM takes a
// plain raise from a program as one and gives the window a flashing taskbar
// entry of its own).
enum class Keys {
    Activate,         // the window manager asked to make the window the active one
    ActivateAndRaise, // the same, the window raised in front of what covers it
    Move,             // the keys moved from the program's window that has them, by the program itself
};
enum class Answering {
    Program, // one of the program's own rules: only while it holds the keys
    User,    // the user's latest key or click in the program
};
// True when the request went out. time: the time of the event the request
// answers; 0 takes the latest event the program handled (Program) or the
// user's latest key or click in it (User). A window not on the screen yet
// gets the request once it is, where the rule still allows it then.
bool askForKeys(QWidget *window, Keys what, Answering answering = Answering::Program, std::uint32_t time = 0);
// The time of the user's key or click the program is handling now (0 off
// X11). A request made later in answer to it (once a dialog has gone) takes
// the time now and passes it to askForKeys: by then the program may have
// handled the user's next key, one that took the keys elsewhere.
std::uint32_t userEventTime();

// Runs act once the program holds the keys: at once where it holds them now,
// else when they next come to one of its windows (the user comes back to the
// program), unless context has gone. For what a window does for itself that
// the window manager answers with a raise (a window taking its own size back
// from full screen, or back from a minimise of its own): done while the user
// is in another program, it would put the window over that program.
void whenProgramHoldsKeys(QObject *context, std::function<void()> act);

// Brings a window that waits for an answer back in front of the windows it
// blocks: the windows it belongs to restored where minimised, the window
// itself restored, and where the program holds the keys, raised and made
// active (askForKeys).
void bringInFront(QWidget *waiting);

// A close the window manager asks of a window of the program (its taskbar
// entry's Close, Alt+F4) while a modal window blocks it goes to that modal
// window: it comes in front and is asked to close (a box takes it as its
// cancel answer; a window that refuses its close stays). Qt drops such a
// request otherwise. A window nothing blocks gets its close as usual.
void passCloseToWaitingWindows();
// The one rule that gives a waiting window the keys, in every program: the
// keys that reach a window a modal window blocks go on to that modal window,
// as Qt's modal handling does for a plain program. A blocked window still
// takes the keys for the window manager (its taskbar entry, its window list,
// Alt+Tab or a click on it activate it); the keys that arrive at it go to the
// modal window on the spot (a window manager may refuse the program's
// request to activate it), and a blocked window that became the active one
// while the modal window was minimised brings that window back in front and
// active. Only while the program has the keys, at the time of the event it
// answers: keys the user took to another program meanwhile stay there.
void passFocusToWaitingWindows();
// The modal window that blocks a window, the one its close goes to; none
// where nothing blocks it (a window modal window blocks only the windows it
// stands over; no window blocks itself or the windows it owns).
QWidget *waitingWindowOver(const QWidget *window);

// Where a window's client area goes so that its frame (the client area with
// the frame's margins around it) lies inside an area: where it stands when
// the frame does, else moved the least way in. A frame wider or taller than
// the area keeps its left or top edge inside, where its title bar is.
QPoint clientInside(const QRect &client, const QMargins &frame, const QRect &area);

// A window acts on a key when it is released, and only when the key went
// down in the same window: the Esc that dismissed a box over it, or the Alt
// of a slow Alt+F4 on a box, is released after the box has gone and must not
// act in the window too. Keys held when the window loses the keys (another
// window or program activated, the window hidden) are forgotten: their
// releases go elsewhere. Auto-repeated presses and releases are ignored.
class KeyReleaseGate {
public:
    // For an event filter that sees the window's events and its widgets' key
    // events (an application filter may see one key event once per widget it
    // travels through: it counts once). True where the event was a key's;
    // act(key) runs on a real release whose press the gate saw.
    template <typename Act> bool filter(QEvent *event, Act act)
    {
        int released = 0;
        const bool wasKey = take(event, &released);
        if (released)
            act(released);
        return wasKey;
    }
    // Forgets every key held; also for a part of the window that stops
    // taking keys while the window keeps them (disabled, or hidden for
    // another page of the window).
    void forget() { m_down.clear(); }

private:
    // True where the event was a key's; *released is the key of a real
    // release whose press the gate saw, else 0.
    bool take(QEvent *event, int *released);
    bool firstDelivery(const QKeyEvent *k);

    QSet<int> m_down;
    const QKeyEvent *m_lastEvent = nullptr;
    int m_lastType = 0;
    int m_lastKey = 0;
    quint64 m_lastTime = 0;
};

} // namespace plat::ui
