/*
 * A filter object, owned by the window it watches, sets the no-focus flag on the native window
 * when a modal window blocks it and clears it on unblocking.
 */
#include "pictavo/blockedfocus.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace pictavo {

namespace {

class BlockedFocus final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowBlocked || type == QEvent::WindowUnblocked)
            if (QWindow *handle = static_cast<QWidget *>(watched)->windowHandle())
                handle->setFlag(Qt::WindowDoesNotAcceptFocus, type == QEvent::WindowBlocked);
        // The event is only observed, so the widget still handles it.
        return false;
    }
};

} // namespace

void keepFocusWithModalWindows(QWidget *window)
{
    window->installEventFilter(new BlockedFocus(window));
}

} // namespace pictavo
