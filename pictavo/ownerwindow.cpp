#include "pictavo/ownerwindow.h"

#include "pictavo/gifwindow.h"
#include "pictavo/linknamedialog.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "pictavo/viewerwindow.h"
#include "platform/units.h"
#include "platform/usersettings.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>

namespace pictavo {

OwnerWindow *Main(const QString &ownFolder)
{
    state().IniPath = QDir(ownFolder).filePath(QStringLiteral("Morvane.INI"));
    state().ProductFolder =
        plat::getSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"));
    auto *owner = new OwnerWindow;
    owner->setAttribute(Qt::WA_DeleteOnClose, false);
    owner->load();
    return owner;
}

// The owner window carries only the taskbar entry: a one-pixel window without
// a frame below every other window, left of the screen. Window managers that
// pull windows back onto the screen leave at most that pixel, under the main
// window.
OwnerWindow::OwnerWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint)
{
    setObjectName(QStringLiteral("Form0"));
    setWindowTitle(QStringLiteral("Pictavo JQ"));
}

void OwnerWindow::load()
{
    resize(1, 1);
    move(-width(), 0);
    show();
    m_form1 = new ThumbnailGridWindow;
    m_form1->owner = this;
    m_form1->load();
    m_form1->show();
}

void OwnerWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        resizeHandler();
}

void OwnerWindow::resizeHandler()
{
    if (!m_form1)
        return;
    // The viewer counts only when a minimise command said it was in front.
    ViewerWindow *viewer = (state().ViewerMode == 2 || state().ViewerMode == 3) ? m_form1->viewer() : nullptr;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
        m_form1->hide();
        if (viewer)
            viewer->hide();
        // An open link name dialog goes with the grid it belongs to.
        LinkNameDialog *dialog = m_form1->frmEdit();
        m_linkDialogHidden = dialog->isVisible();
        if (m_linkDialogHidden)
            dialog->hide();
        return;
    }
    move(-width(), y());
    m_form1->show();
    // The window that was in front comes back in front, and active.
    QWidget *front = viewer ? static_cast<QWidget *>(viewer) : m_form1;
    if (viewer)
        viewer->show();
    if (m_linkDialogHidden) {
        m_linkDialogHidden = false;
        front = m_form1->frmEdit();
        front->show();
    }
    front->raise();
    front->activateWindow();
    if (!viewer)
        return;
    // The window in front takes the focus back once it is on the screen.
    if (state().ViewerMode == 3 && viewer->gifWindow())
        viewer->gifWindow()->Timer1->start();
    else
        viewer->Timer3->start();
}

void OwnerWindow::closeEvent(QCloseEvent *event)
{
    setWindowState(Qt::WindowNoState);
    if (state().ViewerMode != 0 && m_form1 && m_form1->viewer()) {
        if (GifWindow *gif = m_form1->viewer()->gifWindow())
            gif->close();
        m_form1->viewer()->close();
    }
    state().ViewerMode = 0;
    resizeHandler();
    event->ignore();
    if (m_form1)
        m_form1->close();
}

} // namespace pictavo
