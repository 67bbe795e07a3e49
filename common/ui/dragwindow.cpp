#include "common/ui/dragwindow.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Follows the mouse until the button is released, then removes itself.
class MouseFollower final : public QObject {
public:
    explicit MouseFollower(QWidget *w)
        : QObject(w), m_window(w), m_offset(QCursor::pos() - w->frameGeometry().topLeft())
    {
        w->grabMouse();
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_window)
            return false;
        if (event->type() == QEvent::MouseMove) {
            const auto *me = static_cast<QMouseEvent *>(event);
            m_window->move(me->globalPosition().toPoint() - m_offset);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            m_window->releaseMouse();
            qApp->removeEventFilter(this);
            deleteLater();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPoint m_offset;
};

} // namespace

void DragWindow(QWidget *window)
{
    if (!window)
        return;
    QWidget *top = window->window();
    if (QWindow *handle = top->windowHandle(); handle && handle->startSystemMove())
        return;
    new MouseFollower(top);
}
