#include "pictavo/gridmouse.h"

namespace pictavo {

namespace {

// Runs a copy of the action: the control that holds it may go with it.
template <typename Action, typename... Args> void run(const Action &action, Args... args)
{
    const Action copy = action;
    copy(args...);
}

} // namespace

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
    if (event->button() == Qt::LeftButton && actions.doubleClick) {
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
    // it wherever the pointer went meanwhile.
    if (m_pressed) {
        event->accept();
        return true;
    }
    if (!actions.move)
        return false;
    event->accept();
    run(actions.move);
    return true;
}

void ClickGate::changed(const QWidget *control, const QEvent *event)
{
    if (event->type() == QEvent::Hide || (event->type() == QEvent::EnabledChange && !control->isEnabled()))
        m_pressed = false;
}

} // namespace pictavo
