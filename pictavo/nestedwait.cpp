/*
 * Counts the open waits in a dynamic property of the window itself, so guards on one window add
 * up. A close refused meanwhile sets a second property, and the destructor that brings the count
 * to zero queues that close.
 */
#include "pictavo/nestedwait.h"

#include <QCloseEvent>
#include <QMetaObject>
#include <QWidget>

namespace pictavo {

namespace {

constexpr const char *WaitsProperty = "pictavoNestedWaits";
constexpr const char *CloseProperty = "pictavoCloseAfterWait";

// A property never set reads as 0.
int waits(const QWidget *window)
{
    return window->property(WaitsProperty).toInt();
}

} // namespace

NestedWait::NestedWait(QWidget *window) : m_window(window)
{
    if (window)
        window->setProperty(WaitsProperty, waits(window) + 1);
}

NestedWait::~NestedWait()
{
    // Null when the window was destroyed during the wait; its count went with it.
    QWidget *window = m_window.data();
    if (!window)
        return;
    const int left = waits(window) - 1;
    window->setProperty(WaitsProperty, left);
    if (left > 0 || !window->property(CloseProperty).toBool())
        return;
    // Cleared first, so the refused close is repeated once.
    window->setProperty(CloseProperty, false);
    // After the handler that waited has returned.
    QMetaObject::invokeMethod(
        window, [window] { window->close(); }, Qt::QueuedConnection);
}

bool waitsInNestedLoop(const QWidget *window)
{
    return window && waits(window) > 0;
}

bool postponeCloseWhileWaiting(QWidget *window, QCloseEvent *event)
{
    if (!waitsInNestedLoop(window))
        return false;
    window->setProperty(CloseProperty, true);
    event->ignore();
    return true;
}

} // namespace pictavo
