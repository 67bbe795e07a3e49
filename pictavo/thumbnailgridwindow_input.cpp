// Keys, mouse and pop-up menus of the main window.

#include "pictavo/linknamedialog.h"
#include "pictavo/ownerwindow.h"
#include "pictavo/popupmenus.h"
#include "pictavo/screencapture.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "platform/process.h"
#include "platform/ui/windowrules.h"
#include "platform/units.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace pictavo {

LinkNameDialog *ThumbnailGridWindow::frmEdit()
{
    if (!m_frmEdit)
        m_frmEdit = new LinkNameDialog(this);
    return m_frmEdit;
}

void ThumbnailGridWindow::disableUnder(QWidget *dialog)
{
    setEnabled(false);
    dialog->setEnabled(true);
}

void ThumbnailGridWindow::enableAfterDialog()
{
    setEnabled(true);
    // The window manager hands the keys on as the dialog goes: where it gave
    // them to another window of the program, the grid asks for them, in
    // answer to the user's answer to the dialog. What the window manager
    // grants comes in front with the keys; where it gave them to another
    // program, that program keeps them.
    QTimer::singleShot(0, this, [this, time = plat::ui::userEventTime()] {
        if (!QApplication::activeModalWidget() && QApplication::activeWindow() != this)
            plat::ui::askForKeys(this, plat::ui::Keys::Activate, plat::ui::Answering::User, time);
    });
}

PopupMenus *ThumbnailGridWindow::frmMenu()
{
    if (!m_frmMenu)
        m_frmMenu = new PopupMenus(this);
    return m_frmMenu;
}

plat::pic::NativePath ThumbnailGridWindow::currentFilePath() const
{
    return filePathAt(File2->currentRow());
}

void ThumbnailGridWindow::keyReleased(int key)
{
    switch (key) {
    case Qt::Key_F1:
        MinimiseProgram(0);
        if (!state().ProductFolder.isEmpty())
            plat::startProgram(QDir(state().ProductFolder).filePath(QStringLiteral("Helpview")));
        break;
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Control:
        if (File2->currentRow() > 0)
            File2->setCurrentRow(File2->currentRow() - 1);
        break;
    case Qt::Key_Alt:
        if (File2->currentRow() + 1 < File2->count())
            File2->setCurrentRow(File2->currentRow() + 1);
        break;
    case Qt::Key_Shift:
        if (Timer3->isActive()) {
            Timer3->stop();
            Timer4->start();
        } else if (m_panelLeft > -1) {
            Timer3->start();
        } else {
            Timer4->start();
        }
        break;
    default:
        break;
    }
}

void ThumbnailGridWindow::MinimiseProgram(std::uint8_t viewerMode)
{
    if (owner)
        captureScreenInto(owner);
    if (owner)
        owner->minimise(viewerMode);
    else
        state().ViewerMode = viewerMode;
}

void ThumbnailGridWindow::Image4_Click()
{
    close();
}

void ThumbnailGridWindow::btn0_Click()
{
    Timer3->start();
}

void ThumbnailGridWindow::btn1_Click()
{
    MinimiseProgram(0);
}

void ThumbnailGridWindow::btnmenu_Click()
{
    PopupMenus *m = frmMenu();
    if (List0->count() > 0) {
        m->mnuSllist->setEnabled(true);
        state().LinkIndex = List0->currentRow();
    } else {
        m->mnuSllist->setEnabled(false);
    }
    const QPoint at = btnmenu->mapToGlobal(QPoint(btnmenu->width(), 0));
    m->popup(m->mnumenu, at);
}

void ThumbnailGridWindow::Frame1_RightDown(const QPoint &globalPos)
{
    PopupMenus *m = frmMenu();
    m->mnuSllist->setEnabled(List0->count() > 0);
    m->popup(m->mnumenu, globalPos);
}

void ThumbnailGridWindow::File2_Click()
{
    if (deleteRunActive())
        return;
    if (GridLoaded)
        ScrollToSelected();
}

void ThumbnailGridWindow::File2_DblClick()
{
    if (!GridLoaded)
        return;
    MarkSelectedCell();
    pShowViewer();
}

void ThumbnailGridWindow::File2_RightDown(const QPoint &globalPos)
{
    PopupMenus *m = frmMenu();
    if (!GridLoaded) {
        m->popup(m->mnuFimg0, globalPos);
        return;
    }
    UpdateDeleteCaption();
    m->mDelselected->setEnabled(File2->currentRow() >= 0);
    m->popup(m->mnuSaveimg0, globalPos);
}

void ThumbnailGridWindow::Image1_Click(int k)
{
    if (k < 1 || k > File2->count())
        return;
    CurrentCell = k;
    focusGridControl(File2);
    File2->setCurrentRow(k - 1);
    MarkSelectedCell();
}

void ThumbnailGridWindow::Image1_DblClick(int k)
{
    if (k < 1 || k > File2->count())
        return;
    CurrentCell = k;
    File2->setCurrentRow(k - 1);
    pShowViewer();
}

void ThumbnailGridWindow::Image1_RightDown(int k, const QPoint &globalPos)
{
    if (k < 1 || k > File2->count())
        return;
    File2->setCurrentRow(k - 1);
    if (!GridLoaded)
        return;
    PopupMenus *m = frmMenu();
    UpdateDeleteCaption();
    m->mDelselected->setEnabled(true);
    m->popup(m->mnuSaveimg0, globalPos);
}

void ThumbnailGridWindow::pShowViewer()
{
    openViewer();
}

void ThumbnailGridWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The grid's own background (outside every control): a close request.
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event); // another button's second press is a press
        return;
    }
    // Only where the double click's first press landed too: a second press
    // on the background after a first one elsewhere is a press, which does
    // nothing there.
    const QWidget *under = childAt(event->position().toPoint());
    if ((under == nullptr || under == m_gridPage) && gridActive() && PressLandings::doubleClickOnOneWidget())
        close();
}

bool ThumbnailGridWindow::gridActive() const
{
    return !m_gridPage->isHidden() && m_gridPage->isEnabled();
}

void ThumbnailGridWindow::takeMouse()
{
    Image2->mouse.click = [this] { Image2_Click(); };
    Image3->mouse.click = [this] { Image2_Click(); };
    Image3->mouse.move = [this] {
        if (File2->count() == 0) {
            Image3->setEnabled(false);
            Image2->hide();
        } else {
            Image2->show();
            Image3->hide();
        }
    };
    Frame2->mouse.move = [this] {
        if (GridLoaded)
            return;
        Image2->hide();
        Image3->setVisible(File2->count() > 0);
    };
    Image4->mouse.click = [this] { Image4_Click(); };
    Label3->mouse.click = [this] { togglePanelWidth(); };
    StripLabel->mouse.move = [this] { Timer4->start(); };
    Frame1->mouse.rightDown = [this](const QPoint &at) { Frame1_RightDown(at); };
    Frame1->mouse.doubleClick = [] {}; // a double click on the grid's background does nothing
    File2->mouse.rightDown = [this](const QPoint &at) { File2_RightDown(at); };
    List0->mouse.rightDown = [this](const QPoint &) {
        PopupMenus *m = frmMenu();
        const QPoint at = mapToGlobal(QPoint(List0->width(), Frame2->y() + List0->y() + plat::twipsToPixels(55)));
        m->popup(m->mnuLinkList, at);
    };
}

void ThumbnailGridWindow::cellMouse(MouseLabel *hit, int k)
{
    hit->takesEveryButton = true;
    hit->mouse.click = [this, k] { Image1_Click(k); };
    hit->mouse.doubleClick = [this, k] { Image1_DblClick(k); };
    hit->mouse.rightDown = [this, k](const QPoint &at) { Image1_RightDown(k, at); };
}

bool ThumbnailGridWindow::eventFilter(QObject *watched, QEvent *event)
{
    PressLandings::see(watched, event);
    if (consumedClickEvent(watched, event))
        return true;
    const QEvent::Type type = event->type();
    // The keys held when a build or a delete run disables the grid's page,
    // or the viewer hides it, are forgotten then: their releases, after the
    // page takes keys again, do not act.
    if (watched == m_gridPage && (type == QEvent::EnabledChange || type == QEvent::Hide)) {
        if (!gridActive())
            m_keys.forget();
        return false;
    }
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    // A release acts only when its key went down in this window too, so the
    // Esc that closed a message box does not close the program, nor the Alt
    // of a slow Alt+F4 step the selection.
    // The viewer over the grid takes its keys itself.
    if ((key && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this &&
         !inViewer(static_cast<QWidget *>(watched))) ||
        (watched == this && (type == QEvent::WindowDeactivate || type == QEvent::Hide))) {
        // While the grid's page is disabled or hidden, its keys reach nothing.
        if (key && !gridActive())
            m_keys.forget();
        else
            m_keys.filter(event, [this](int released) { keyReleased(released); });
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pictavo
