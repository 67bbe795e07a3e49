#include "pictavo/gridmouse.h"

#include <QPointer>

namespace pictavo {

namespace {

// Runs a copy of the action: the control that holds it may go with it.
template <typename Action, typename... Args> void run(const Action &action, Args... args)
{
    const Action copy = action;
    copy(args...);
}

// A press as it landed.
struct Landing {
    QPointer<const QWidget> widget;
    // The widget took the press: it was enabled then, and has not been
    // disabled or hidden since.
    bool taken = false;
    QEvent::Type type = QEvent::None;
    Qt::MouseButton button = Qt::NoButton;
    quint64 time = 0;
    QPoint at;

    // The same press, passed on from the widget it landed on to a widget
    // under it (or seen again by another filter).
    bool passedOnAs(const Landing &other) const
    {
        const QWidget *landed = widget.data();
        return landed && other.widget && (other.widget == landed || other.widget->isAncestorOf(landed)) &&
               other.type == type && other.button == button && other.time == time && other.at == at;
    }
};

// The last press of the program and the one before it.
Landing lastPress;
Landing pressBefore;

} // namespace

void PressLandings::see(const QObject *receiver, const QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) || !receiver->isWidgetType())
        return;
    const auto *widget = static_cast<const QWidget *>(receiver);
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    Landing seen;
    seen.widget = widget;
    seen.taken = widget->isEnabled(); // a disabled widget takes no press
    seen.type = type;
    seen.button = mouse->button();
    seen.time = mouse->timestamp();
    seen.at = mouse->globalPosition().toPoint();
    if (lastPress.passedOnAs(seen))
        return;
    pressBefore = lastPress;
    lastPress = seen;
}

bool PressLandings::doubleClickOnOneWidget()
{
    return lastPress.type == QEvent::MouseButtonDblClick && lastPress.widget &&
           pressBefore.widget == lastPress.widget && lastPress.taken && pressBefore.taken &&
           pressBefore.button == lastPress.button;
}

void PressLandings::forget(const QWidget *control)
{
    for (Landing *press : {&lastPress, &pressBefore}) {
        const QWidget *landed = press->widget.data();
        if (landed && (landed == control || control->isAncestorOf(landed)))
            press->taken = false;
    }
}

bool ClickGate::press(const MouseActions &actions, bool everyButton, QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && actions.click) {
        m_pressed = true;
        return true;
    }
    if (event->button() == Qt::RightButton && actions.rightDown) {
        run(actions.rightDown, event->globalPosition().toPoint());
        return true;
    }
    return everyButton;
}

bool ClickGate::doubleClick(const MouseActions &actions, bool everyButton, QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && actions.doubleClick && PressLandings::doubleClickOnOneWidget()) {
        event->accept();
        run(actions.doubleClick);
        return true;
    }
    return press(actions, everyButton, event);
}

bool ClickGate::release(const QWidget *control, const MouseActions &actions, bool everyButton, QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !actions.click || !m_pressed)
        return everyButton;
    m_pressed = false;
    if (control->rect().contains(event->position().toPoint()))
        run(actions.click);
    return true;
}

bool ClickGate::move(const MouseActions &actions, QMouseEvent *event)
{
    // A move of the press this control holds towards a click: the control
    // takes it and shows what it showed, so that the release comes back to
    // it wherever the pointer went meanwhile. A move with the button up
    // tells that the release went elsewhere: the press is over.
    if (m_pressed && (event->buttons() & Qt::LeftButton)) {
        event->accept();
        return true;
    }
    m_pressed = false;
    if (!actions.move)
        return false;
    event->accept();
    run(actions.move);
    return true;
}

void ClickGate::changed(const QWidget *control, const QEvent *event)
{
    if (event->type() == QEvent::Hide || (event->type() == QEvent::EnabledChange && !control->isEnabled())) {
        m_pressed = false;
        PressLandings::forget(control);
    }
}

} // namespace pictavo
