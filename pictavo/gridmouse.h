#pragma once
// The controls of the grid's page take the mouse in their own event
// handlers, as Qt's buttons do. Qt calls none of them for a disabled control,
// so nothing reaches the page while a build or a delete run disables it. A
// click is a press of the left button and its release inside the same
// control, which took input all the while: a control disabled or hidden
// between the two forgets the press, and a release whose press it did not
// take (a press during a build, released after it) does nothing. The pointer
// moves between the two belong to the press: the control takes them and its
// face holds until the release (the show button's faces do not swap under a
// press, which would hide the face Qt hands the release to). A double click
// acts only on the control its first press landed on, which took it and
// took input all the while; elsewhere its second press is a press like any
// other.

#include <functional>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

namespace pictavo {

// What a control does with the mouse; an action left empty does nothing.
struct MouseActions {
    // A click of the left button.
    std::function<void()> click;
    // The second press of a double click of the left button, when the first
    // press landed on the same control. Without it, or when the first press
    // landed elsewhere (the first click moved or hid what was under the
    // pointer), that press is a press like the first (its release clicks
    // again), as for Qt's buttons.
    std::function<void()> doubleClick;
    // A press of the right button, at its place on the screen; a second one
    // in a row comes as a double click and is a press all the same.
    std::function<void(const QPoint &)> rightDown;
    // The pointer moves over the control, no press of a click held on it.
    // The control takes the move: the control under it (the side panel under
    // the show button) does not see it.
    std::function<void()> move;
};

// Where the presses of the mouse landed: the widget each press reached
// first, as Qt's routing chose it (the widget under the pointer, or the one
// holding the mouse). Qt reports a double click for any second press near
// the first in time and place, whatever lies under the pointer by then; a
// control acts on one only when both presses landed on it.
class PressLandings {
public:
    // Every event of the program, before the widget it goes to: the grid
    // window's event filter over the whole program passes them on. A press
    // passed on to the widgets under the one it landed on counts once.
    static void see(const QObject *receiver, const QEvent *event);
    // True while a double click is delivered whose two presses, of the same
    // button, landed on the same widget, which took both: a press on a
    // disabled widget (during a build) lands on none.
    static bool doubleClickOnOneWidget();
    // The control, or the widget of it a press landed on, was disabled or
    // hidden: its presses so far are no first half of a double click.
    static void forget(const QWidget *control);
};

// The press a control took towards a click, and what the control does with
// each mouse event. Each call returns true when the control took the event
// itself, false to leave it to the Qt control it is made from (a list's own
// selecting); an action runs last, as it may take the control down.
class ClickGate {
public:
    bool press(const MouseActions &actions, bool everyButton, QMouseEvent *event);
    bool doubleClick(const MouseActions &actions, bool everyButton, QMouseEvent *event);
    bool release(const QWidget *control, const MouseActions &actions, bool everyButton, QMouseEvent *event);
    bool move(const MouseActions &actions, QMouseEvent *event);
    // The control disabled or hidden: the press is forgotten.
    void changed(const QWidget *control, const QEvent *event);

private:
    bool m_pressed = false;
};

// A control of the grid's page with its mouse actions.
template <class Control> class TakesMouse : public Control {
public:
    using Control::Control;

    MouseActions mouse;
    // Takes every press, release and double click, of any button, whether an
    // action goes with it or not (a cell: nothing reaches the grid under it).
    bool takesEveryButton = false;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!m_gate.press(mouse, takesEveryButton, event))
            Control::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (m_gate.doubleClick(mouse, takesEveryButton, event))
            return;
        if (PressLandings::doubleClickOnOneWidget()) {
            Control::mouseDoubleClickEvent(event);
            return;
        }
        // The first press landed elsewhere: a press of its own for the Qt
        // control too (a list selects the item under it and takes no double
        // click on it, whichever item it took its last press on).
        QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(), event->globalPosition(),
                          event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
        press.setTimestamp(event->timestamp());
        Control::mousePressEvent(&press);
        event->setAccepted(press.isAccepted());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!m_gate.release(this, mouse, takesEveryButton, event))
            Control::mouseReleaseEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_gate.move(mouse, event))
            Control::mouseMoveEvent(event);
    }
    void changeEvent(QEvent *event) override
    {
        m_gate.changed(this, event);
        Control::changeEvent(event);
    }
    void hideEvent(QHideEvent *event) override
    {
        m_gate.changed(this, event);
        Control::hideEvent(event);
    }

private:
    ClickGate m_gate;
};

// The grid's labels and images (the cells, the show button's faces, the exit
// image, the panel edge, the strip), its frames (the thumbnail area, the side
// panel) and its lists (the file list, the link list: their own handling of
// the mouse, but for the right button).
using MouseLabel = TakesMouse<QLabel>;
using MouseFrame = TakesMouse<QFrame>;
using MouseList = TakesMouse<QListWidget>;

} // namespace pictavo
