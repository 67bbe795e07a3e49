#include "common/ui/dragwindow.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace common::ui {

namespace {

// Follows the mouse while the button that started the move is held, then
// removes itself. A move event without that button (its release went
// elsewhere) ends the move as well, so the window never follows a pointer
// with no button held.
class MouseFollower final : public QObject {
public:
    MouseFollower(QWidget *w, Qt::MouseButton button)
        : QObject(w), m_window(w), m_button(button), m_offset(QCursor::pos() - w->frameGeometry().topLeft())
    {
        setObjectName(QStringLiteral("tab_mousefollower"));
        w->grabMouse();
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_window) {
            finish();
            return false;
        }
        if (event->type() == QEvent::MouseMove) {
            const auto *me = static_cast<QMouseEvent *>(event);
            if (!(me->buttons() & m_button)) {
                finish();
                return false;
            }
            m_window->move(me->globalPosition().toPoint() - m_offset);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == m_button || !(me->buttons() & m_button)) {
                finish();
                return true;
            }
        }
        return false;
    }

private:
    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        setObjectName(QString()); // no longer the window's move
        if (m_window)
            m_window->releaseMouse();
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_window;
    Qt::MouseButton m_button;
    QPoint m_offset;
    bool m_done = false;
};

} // namespace

void DragWindow(QWidget *window, Qt::MouseButton button)
{
    if (!window)
        return;
    QWidget *top = window->window();
    if (button == Qt::NoButton)
        return; // nothing to drag with
    // The window follows the pointer here for every button, never through
    // the window system's move: that move, asked for by a press whose
    // release came with it (a tap, a click of zero length), starts after the
    // button is up and then follows the pointer with no button held.
    if (top->findChild<QObject *>(QStringLiteral("tab_mousefollower"), Qt::FindDirectChildrenOnly))
        return; // already moving
    new MouseFollower(top, button);
}

} // namespace common::ui
