/*
 * Builds four pop-up menus and routes their items either straight to slots of the main window or
 * to handlers here that add a check, a message or a follow-up step. The constructor creates all
 * items first and then connects them. Handlers read the current selection and file from the main
 * window each time they run, so the menus hold no copy of that state. Showing and hiding the link
 * list share one toggle slot, so code that calls it must first know which state the list is in.
 */
#include "pictavo/popupmenus.h"

#include "common/openfile.h"
#include "common/ui/about.h"
#include "pictavo/imagefile.h"
#include "pictavo/linknamedialog.h"
#include "pictavo/settingsdialog.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "platform/dialogs.h"
#include "platform/process.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>

namespace pictavo {

namespace {

// The object name is set apart from the caption, so the item can still be found by name after its
// caption changes, as setLinkListShown does with mnuSllist.
QAction *item(QMenu *menu, const char *name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

// The owner becomes the Qt parent, so the menu is deleted together with it.
QMenu *menu(QWidget *owner, const char *name, const QString &caption)
{
    auto *m = new QMenu(caption, owner);
    m->setObjectName(QLatin1String(name));
    return m;
}

} // namespace

PopupMenus::PopupMenus(ThumbnailGridWindow *main) : QWidget(nullptr), m_main(main)
{
    setObjectName(QStringLiteral("frmMenu"));

    mnumenu = menu(this, "mnumenu", QStringLiteral("Menu"));
    mnumenu->addSeparator();
    mnuAllist = item(mnumenu, "mnuAllist", QStringLiteral("Add to Link List"));
    mnuSllist = item(mnumenu, "mnuSllist", QStringLiteral("Show Link List"));
    mnumenu->addSeparator();
    mnuSet = item(mnumenu, "mnuSet", QStringLiteral("Settings"));
    mnuHelp = item(mnumenu, "mnuHelp", QStringLiteral("Help") + QString(18, QLatin1Char(' ')));
    mnuHelp->setShortcut(QKeySequence(Qt::Key_F1));
    mnuHelp->setShortcutContext(Qt::WidgetShortcut); // shown only; F1 is handled on release
    mnuAbout = item(mnumenu, "mnuAbout", QStringLiteral("About"));
    mnumenu->addSeparator();
    mnuMinimize = item(mnumenu, "mnuMinimize", QStringLiteral("Minimize"));
    mnuExit = item(mnumenu, "mnuExit", QStringLiteral("Exit"));

    mnuLinkList = menu(this, "mnuLinkList", QStringLiteral("MenuLL"));
    mnuLinkList->addSeparator();
    mHllist = item(mnuLinkList, "mHllist", QStringLiteral("Hide Link List"));
    mnuLinkList->addSeparator();
    mnuEllist = item(mnuLinkList, "mnuEllist", QStringLiteral("Edit Link Name"));
    mnuRllist = item(mnuLinkList, "mnuRllist", QStringLiteral("Remove Link Name"));
    mnuFllist = item(mnuLinkList, "mnuFllist", QStringLiteral("Find Link Name"));
    mnuLinkList->addSeparator();
    mnuAz = item(mnuLinkList, "mnuAz", QStringLiteral(" A > Z"));
    mnuZa = item(mnuLinkList, "mnuZa", QStringLiteral(" Z > A"));
    mnuOfo2 = item(mnuLinkList, "mnuOfo2", QStringLiteral("Open Folder"));

    mnuSaveimg0 = menu(this, "mnuSaveimg0", QStringLiteral("SaveImg"));
    mnuFimg = item(mnuSaveimg0, "mnuFimg", QStringLiteral("Find Image"));
    mnuSaveimg00 = item(mnuSaveimg0, "mnuSaveimg00", QStringLiteral("Save Image As"));
    mDelselected = item(mnuSaveimg0, "mDelselected", QStringLiteral("Delete Selected File"));
    mnuImgI = item(mnuSaveimg0, "mnuImgI", QStringLiteral("File Info"));

    mnuFimg0 = menu(this, "mnuFimg0", QStringLiteral("Find Image"));
    mnuFimg00 = item(mnuFimg0, "mnuFimg00", QStringLiteral("Find Image"));

    // Each connection has the main window or this object as its receiver or context, so Qt drops
    // it when that object is destroyed, the lambdas included.
    ThumbnailGridWindow *f = m_main;
    connect(mnuAllist, &QAction::triggered, f, &ThumbnailGridWindow::btnADD_Click);
    connect(mnuSllist, &QAction::triggered, f, &ThumbnailGridWindow::mnuSllist_Click);
    connect(mnuSet, &QAction::triggered, this, &PopupMenus::mnuSet_Click);
    connect(mnuHelp, &QAction::triggered, this, &PopupMenus::mnuHelp_Click);
    connect(mnuAbout, &QAction::triggered, this, &PopupMenus::mnuAbout_Click);
    connect(mnuMinimize, &QAction::triggered, f, [f] { f->MinimiseProgram(); });
    connect(mnuExit, &QAction::triggered, f, [f] { f->close(); });
    // The same slot as mnuSllist: it toggles the list, and this item offers it from the link
    // list's own menu.
    connect(mHllist, &QAction::triggered, f, &ThumbnailGridWindow::mnuSllist_Click);
    connect(mnuEllist, &QAction::triggered, f, &ThumbnailGridWindow::btnEDIT_Click);
    connect(mnuRllist, &QAction::triggered, this, &PopupMenus::mnuRllist_Click);
    connect(mnuFllist, &QAction::triggered, f, &ThumbnailGridWindow::btnFIND_Click);
    connect(mnuAz, &QAction::triggered, f, &ThumbnailGridWindow::btnAz_Click);
    connect(mnuZa, &QAction::triggered, f, &ThumbnailGridWindow::btnZa_Click);
    connect(mnuOfo2, &QAction::triggered, this, &PopupMenus::mnuOfo2_Click);
    connect(mnuFimg, &QAction::triggered, this, &PopupMenus::mnuFimg_Click);
    connect(mnuFimg00, &QAction::triggered, this, &PopupMenus::mnuFimg_Click);
    connect(mnuSaveimg00, &QAction::triggered, this, &PopupMenus::mnuSaveimg00_Click);
    connect(mDelselected, &QAction::triggered, f, &ThumbnailGridWindow::pdelsel);
    connect(mnuImgI, &QAction::triggered, this, &PopupMenus::mnuImgI_Click);
}

// QMenu::popup returns at once, unlike exec, so the chosen item arrives later through its
// triggered signal. The menu is remembered before it is shown, and the QPointer turns null if the
// menu is deleted.
void PopupMenus::popup(QMenu *m, const QPoint &globalPos)
{
    m_lastPopup = m;
    m->popup(globalPos);
}

void PopupMenus::setLinkListShown(bool shown)
{
    // Changes the caption only; showing or hiding the list is left to the main window.
    mnuSllist->setText(shown ? QStringLiteral("Hide Link List") : QStringLiteral("Show Link List"));
}

// Returns while the dialog is still open. The dialog disables the main window as it is built and
// enables it again when it finishes, so nothing has to be undone here, and it deletes itself on
// closing.
void PopupMenus::mnuSet_Click()
{
    auto *dialog = new SettingsDialog(m_main);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void PopupMenus::mnuHelp_Click()
{
    // The program is minimised even when no product folder is known. The check below matters
    // because an empty folder would make QDir form a path relative to the current directory.
    m_main->MinimiseProgram();
    if (!state().ProductFolder.isEmpty())
        plat::startProgram(QDir(state().ProductFolder).filePath(QStringLiteral("Helpview")));
}

void PopupMenus::mnuAbout_Click()
{
    // Allows one About window at a time: the item stays disabled until that window is destroyed.
    // This relies on WA_DeleteOnClose, since a window merely hidden on closing would never emit
    // destroyed and the item would stay grey.
    mnuAbout->setEnabled(false);
    // Owned by the main window, so that the window manager keeps it above.
    auto *about = new common::ui::About(m_main);
    m_about = about;
    about->setAttribute(Qt::WA_DeleteOnClose);
    connect(about, &QObject::destroyed, this, [this] { mnuAbout->setEnabled(true); });
    about->show();
    about->Timer1.start();
    about->Timer3.start();
}

void PopupMenus::mnuRllist_Click()
{
    m_main->btnREMOVE_Click();
    // Once the last link is gone the empty list is hidden. The check that it is shown is
    // essential, because the slot is a toggle and would otherwise open it.
    if (m_main->List0->count() == 0 && m_main->linkListShown())
        m_main->mnuSllist_Click();
}

// Opens the folder of the selected link. List0 holds the names and List1 the folders, matched by
// row, so both lists must keep the same order. With no selection or a folder that no longer
// exists, it shows a message and returns before the program is minimised.
void PopupMenus::mnuOfo2_Click()
{
    const int row = m_main->selectedLink();
    if (row < 0) {
        plat::msgBox(QStringLiteral("Please select a Link Name"));
        return;
    }
    const QString dir = m_main->List1->item(row)->text();
    if (!QFileInfo(dir).isDir()) {
        const links::Message m = links::invalidPath(dir, m_main->List0->item(row)->text());
        plat::msgBox(m.text, m.style, m.title, m_main);
        return;
    }
    m_main->MinimiseProgram();
    common::OpenWithAssociation(dir);
}

void PopupMenus::mnuFimg_Click()
{
    // The dialog comes from the main window instead of being created here, so its label is set on
    // every call.
    LinkNameDialog *d = m_main->frmEdit();
    d->Label0->setText(QStringLiteral("Image Name"));
    d->Label0->adjustSize();
    d->open(QStringLiteral("find2"), QStringLiteral("Find"), 3390, true);
}

void PopupMenus::mnuSaveimg00_Click()
{
    SaveImageAs(m_main->currentFilePath(), m_main);
    m_main->Timer5->start(); // the focus back to the Menu button
}

void PopupMenus::mnuImgI_Click()
{
    // The path is fetched at the moment of the click, so the info concerns the file current then.
    ShowFileInfo(m_main->currentFilePath(), m_main);
}

} // namespace pictavo
