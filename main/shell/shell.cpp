#include "main/shell/shell.h"
#include "main/core/recordwindow.h"
#include "main/shell/findreplacewindow.h"
#include "main/shell/menuwindow.h"

#include "common/ui/ownedwindows.h"
#include "platform/ui/windowrules.h"

#include <QPushButton>

namespace shell {

namespace {

// The find window hides while the record window is minimised by its own
// button and comes back with it, when it is open, as a normal window (it may
// have been minimised on its own before), without the keys: they stay in the
// record window the restore activated, in the field that had them (a window
// manager gives a window mapped afresh the keys, IceWM even after its owner
// took them). Through a minimise the window manager makes it stays mapped:
// the window manager takes it down with its owner and brings it back, and a
// window mapped afresh would take the keys or demand attention.
class FindWindowChrome final : public QObject, public core::RecordWindow::ChromeHost {
public:
    FindWindowChrome(FindReplaceWindow *find, QObject *parent) : QObject(parent), m_find(find) {}
    void setFindWindowShown(bool shown) override
    {
        if (m_find->FindOpen != -1)
            return;
        if (!shown)
            m_find->hide();
        else if (m_find->isHidden()) {
            plat::ui::showWithoutKeys(m_find);
            common::ui::ShowRestored(m_find);
        }
    }

private:
    FindReplaceWindow *m_find;
};

} // namespace

void attach(core::RecordWindow *pad)
{
    // Each part of the shell plugs itself in here.

    // The hidden menu window: the pop-up menus, the capture and the body
    // snapshot. The navigation state was set before it was there.
    auto *menus = new MenuWindow(pad);
    pad->setMenuHost(menus);
    pad->setCaptureHost(menus);
    menus->setNavItemsEnabled(pad->List1->count() > 0);
    QObject::connect(pad->cmbFolder, &QPushButton::clicked, menus, &MenuWindow::cmbFolder_Click);

    // The find and replace window; the body menu's Find item opens it.
    FindReplaceWindow *find = attachFind(pad);
    menus->find.open = [find] { find->showFind(true); };
    menus->find.isOpen = [find] { return find->FindOpen == -1; };
    menus->find.setShown = [find](bool shown) {
        if (shown)
            common::ui::ShowRestored(find);
        else
            find->hide();
    };
    QObject::connect(find, &FindReplaceWindow::enableFindMenu, menus, [menus] { menus->mFind->setEnabled(true); });
    pad->setChromeHost(new FindWindowChrome(find, pad));
}

} // namespace shell
