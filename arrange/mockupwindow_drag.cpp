// Pressing, dragging and sizing objects on the mock-up, and the blinking
// selection markers.

#include "arrange/mockupwindow.h"

#include "arrange/mockuphelpers.h"
#include "common/settingskeys.h"
#include "platform/dialogs.h"
#include "platform/units.h"

#include <QMouseEvent>
#include <QScrollBar>

namespace keys = common::keys;

namespace arrange {

using namespace mockup;

void MockupWindow::poClear()
{
    common::vb::setVisible(Share1, false);
    for (OutlineShape *r : RBShape)
        common::vb::setVisible(r, false);
}

void MockupWindow::timer2Tick()
{
    // Share1's colour alone decides the next one, so the outlines in the option fields blink in
    // step with it, hidden or not.
    const QColor next = Share1->borderColor() == BlinkRed ? BlinkYellow : BlinkRed;
    Share1->setBorderColor(next);
    for (OutlineShape *r : RBShape)
        r->setBorderColor(next);
}

QFrame *MockupWindow::markerFor(const ObjectRef &o) const
{
    // For an option the result depends on selectedGroup, which press() sets before asking, so
    // release() can find the same marker again.
    return o.kind == PanelKind::Option ? T2[size_t(state().selectedGroup)] : T;
}

void MockupWindow::press(const ObjectRef &o, int button, double x, double y)
{
    DesignerState &s = state();
    if (button == 2) {
        plat::msgBox(QStringLiteral("Please use Left Mouse Button!"), plat::vbInformation, QStringLiteral("Info"),
                     this);
        return;
    }
    if (o.kind == PanelKind::Check || o.kind == PanelKind::Option)
        poClear();
    // The index must be set before openPanel(), which shows the panel for the selected object. An
    // image has none, so the previous index stays.
    if (o.kind != PanelKind::Image)
        s.selectedIndex = o.index;
    toolWindowLink().openPanel(o.kind);
    GrabX = x;
    GrabY = y;
    DragArmed = true;
    m_pressed = true;
    if (o.kind == PanelKind::Option)
        s.selectedGroup = o.index / 6;
    QFrame *m = markerFor(o);
    common::vb::move(m, common::vb::left(o.widget), common::vb::top(o.widget), common::vb::width(o.widget),
                     common::vb::height(o.widget));
    common::vb::setVisible(m, true);
    m->raise();
}

void MockupWindow::moveOver(const ObjectRef &o, int buttons, double x, double y)
{
    setWindowTitle(o.kind == PanelKind::Image ? QStringLiteral("object - Image")
                                              : objectTitle(o.kind) + QString::number(o.index + 1));
    // release() clears m_pressed but not DragArmed, so after one left press a later right-button
    // drag still gets through to the sizing below, although press() turns that button away.
    if (!DragArmed)
        return;
    if (buttons == 1) {
        // x is measured inside the object, so the grabbed point stays under the pointer: an object
        // at left 1000, grabbed at 200 with the pointer now at 260, moves to 1060, where the
        // pointer is at 200 again.
        common::vb::move(o.widget, double(float(common::vb::left(o.widget) - GrabX + x)),
                         double(float(common::vb::top(o.widget) - GrabY + y)), common::vb::width(o.widget),
                         common::vb::height(o.widget));
    } else if (buttons == 2) {
        // A size below zero is refused: the object keeps its last size.
        if (x < 0)
            return;
        // The pointer's distance from the object's top left corner becomes its size. Width is
        // applied before y is tested, so a drag above the top edge still changes the width.
        common::vb::setWidth(o.widget, x);
        if (y < 0)
            return;
        common::vb::setHeight(o.widget, y);
    }
    if (m_pressed) {
        QFrame *m = markerFor(o);
        common::vb::move(m, common::vb::left(o.widget), common::vb::top(o.widget), common::vb::width(m),
                         common::vb::height(m));
    }
}

void MockupWindow::release(const ObjectRef &o)
{
    // A release without a press on an object (the right button held past the
    // message) changes nothing.
    if (!m_pressed)
        return;
    m_pressed = false;
    common::vb::setVisible(markerFor(o), false);
    if (o.kind == PanelKind::Check) {
        // The stored setting decides the value after a drag; a missing key reads as "?", which is
        // no number and gives 0.
        const bool one = readsAsOne(readKey(keys::indexed(keys::CChecked, o.index)));
        Check[size_t(o.index)]->setValue(one ? 1 : 0);
        Checked->setValue(one ? 1 : 0);
    } else if (o.kind == PanelKind::Option) {
        // All 48 are read back, not just this field's six; the pressed one is then set once more,
        // so its value is applied last.
        for (int k = 0; k < 48; ++k)
            rbtn[size_t(k)]->setValue(readsAsTrue(readKey(keys::indexed(keys::RChecked, k))));
        const bool on = readsAsTrue(readKey(keys::indexed(keys::RChecked, o.index)));
        rbtn[size_t(o.index)]->setValue(on);
        Checked2->setValue(on ? 1 : 0);
    }
}

bool MockupWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Focusing a size bar or clicking into the label caption box hides the
    // markers.
    if (event->type() == QEvent::FocusIn && qobject_cast<QScrollBar *>(watched))
        poClear();
    if (event->type() == QEvent::MouseButtonPress && watched == Text0->editor())
        poClear();
    const auto it = m_objects.constFind(watched);
    if (it == m_objects.constEnd())
        return QWidget::eventFilter(watched, event);
    const ObjectRef o = it.value();
    const auto twipsPos = [&](QMouseEvent *me) {
        // An editor inside a text box reports positions of its own, so they are mapped to the box
        // that is moved.
        const QPoint p = static_cast<QWidget *>(watched)->mapTo(o.widget, me->position().toPoint());
        return QPointF(plat::pixelsToTwips(p.x()), plat::pixelsToTwips(p.y()));
    };
    const auto buttonValue = [](Qt::MouseButtons b) {
        // With left and right held together the value is 3, which matches neither 1 nor 2 in
        // moveOver(), so the object stays put.
        return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPointF p = twipsPos(me);
        press(o, buttonValue(me->button()), p.x(), p.y());
        // Returning true keeps the press from the control, so a check box does not toggle while it
        // is being dragged.
        return true;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPointF p = twipsPos(me);
        moveOver(o, buttonValue(me->buttons()), p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        release(o);
        return true;
    case QEvent::MouseButtonDblClick:
        // Qt sends the second press of a double click as this event; swallowing it leaves
        // m_pressed clear, so the release after it does nothing.
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace arrange
