#include "common/ui/ownedwindows.h"

#include "platform/ui/windowrules.h"
#include "platform/ui/x11window.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace common::ui {

namespace {

// Before the window is mapped: what the window manager reads when it takes
// the window on (Qt keeps states it finds there). Shown as a normal window,
// and, for a window kept off the taskbar, without an entry of its own.
void prepareMap(QWidget *window)
{
    if (!plat::ui::onX11() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    if (plat::ui::keptOffTaskbar(window))
        plat::ui::markOffTaskbar(window);
    const WId w = window->winId();
    std::vector<const char *> add;
    // (Qt writes these only later, once the window is mapped already.)
    if (window->windowFlags() & Qt::WindowStaysOnTopHint) {
        add.push_back("_NET_WM_STATE_ABOVE");
        add.push_back("_NET_WM_STATE_STAYS_ON_TOP");
    }
    plat::ui::x11EditNetWmState(w, add, {"_NET_WM_STATE_HIDDEN"});
    plat::ui::x11StartAsNormal(w);
    plat::ui::x11Flush();
}

// True once the window manager has let the window go, or where no window
// manager can be asked.
bool withdrawn(QWidget *window)
{
    return !plat::ui::onX11() || plat::ui::wmState(window) == plat::ui::WmState::Withdrawn;
}

// Shows a hidden window whose state may still say minimised as a normal
// window. Clearing the state maps the window at once: it is marked first.
void showHiddenAsNormal(QWidget *window)
{
    if (window->windowState() & Qt::WindowMinimized) {
        prepareMap(window);
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    window->show();
}

} // namespace

void ShowRestored(QWidget *window)
{
    if (!window)
        return;
    if (!window->isVisible() || !(window->windowState() & Qt::WindowMinimized)) {
        showHiddenAsNormal(window);
        return;
    }
    // Still minimised: withdrawn first, and shown again once the window
    // manager has let it go (it answers within moments; the wait is bounded).
    window->hide();
    QPointer<QWidget> w = window;
    auto *timer = new QTimer(window);
    timer->setInterval(10);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, window, [w, timer, clock] {
        if (!w)
            return;
        if (!withdrawn(w) && clock->elapsed() < 2000)
            return;
        timer->stop();
        timer->deleteLater();
        if (!w->isVisible())
            showHiddenAsNormal(w);
    });
    timer->start();
}

} // namespace common::ui
