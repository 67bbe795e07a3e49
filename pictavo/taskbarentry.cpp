#include "pictavo/taskbarentry.h"

#include "platform/ui/x11window.h"

#include <QApplication>
#include <QWidget>

namespace pictavo {

void keepOffTaskbar(QWidget *window)
{
    if (!plat::ui::onX11() || !window || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const WId id = window->winId();
    // Both ways, as the window may be on its way in or out: the window's own
    // property, which a window manager reads when it maps the window and Qt
    // adds its states to, and a request to the window manager for a window
    // it manages already.
    plat::ui::x11EditNetWmState(id, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    plat::ui::x11RequestNetWmStates(id, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
    plat::ui::x11Flush();
}

void handFocusTo(QWidget *window)
{
    if (!plat::ui::onX11() || !window || !window->isWindow() || !window->isVisible() || window->isMinimized() ||
        !window->testAttribute(Qt::WA_WState_Created) || !QApplication::activeWindow() ||
        QApplication::activeWindow() == window)
        return;
    plat::ui::x11GiveFocus(window->winId());
    plat::ui::x11Flush();
}

bool keptOffTaskbar(const QWidget *window)
{
    if (!plat::ui::onX11() || !window || !window->testAttribute(Qt::WA_WState_Created))
        return false;
    return plat::ui::x11HasNetWmState(window->winId(), "_NET_WM_STATE_SKIP_TASKBAR");
}

} // namespace pictavo
