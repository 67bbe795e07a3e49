#include "main/shell/shell.h"
#include "main/core/recordwindow.h"
#include "main/shell/findreplacewindow.h"
#include "main/shell/menuwindow.h"

#include "common/ui/ownedwindows.h"

#include <QPushButton>

namespace shell {

namespace {

// The find window hides while the record window is minimised and comes back
// with it, when it is open, as a normal window whichever way the two were
// minimised (a window manager may take the find window down with its owner,
// or on its own).
class FindWindowChrome final : public QObject, public core::RecordWindow::ChromeHost {
public:
    FindWindowChrome(FindReplaceWindow *find, QObject *parent) : QObject(parent), m_find(find) {}
    void setFindWindowShown(bool shown) override
    {
        if (m_find->FindOpen != -1)
            return;
        if (shown)
            common::ui::ShowRestored(m_find);
        else
            m_find->hide();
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
