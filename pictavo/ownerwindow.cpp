#include "pictavo/ownerwindow.h"

#include "pictavo/gifwindow.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "pictavo/viewerwindow.h"
#include "platform/units.h"
#include "platform/usersettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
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

namespace {

// The windows the program shows over the main window and that a minimise takes
// away with it: the viewer, the settings and link name dialogs, the About box
// and the boxes waiting for an answer, each owned by the main window or by a
// window it owns.
QList<QWidget *> windowsOver(QWidget *main)
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == main || !w->isVisible() || w->isMinimized() || w->windowType() == Qt::Popup ||
            w->windowType() == Qt::ToolTip)
            continue;
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (p == main) {
                found.append(w);
                break;
            }
    }
    return found;
}

} // namespace

void OwnerWindow::resizeHandler()
{
    if (!m_form1)
        return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
        // The program goes as a whole, whichever way it was minimised: the
        // grid and every window shown over it. A second hiding state (from
        // maximised to minimised) finds them hidden already and keeps what
        // the first one hid: only the restore forgets it.
        ViewerWindow *viewer = m_form1->viewer();
        for (QWidget *w : windowsOver(m_form1)) {
            if (w == viewer)
                m_viewerHidden = viewer;
            else
                m_hiddenWindows.append(w);
        }
        m_form1->hide();
        if (m_viewerHidden)
            m_viewerHidden->hide();
        for (const QPointer<QWidget> &w : std::as_const(m_hiddenWindows)) {
            // A box that waits for an answer is minimised: hiding it would
            // answer it.
            if (qobject_cast<QDialog *>(w))
                w->setWindowState(w->windowState() | Qt::WindowMinimized);
            else
                w->hide();
        }
        return;
    }
    move(-width(), y());
    // Back in the order they stood: the grid, the viewer over it, then the
    // dialogs and the About box. The window on top takes the keys: a dialog
    // that waits for an answer before any other.
    m_form1->show();
    QWidget *front = m_form1;
    ViewerWindow *viewer = m_viewerHidden.data();
    m_viewerHidden = nullptr;
    if (viewer) {
        viewer->show();
        front = viewer;
    }
    for (const QPointer<QWidget> &w : std::as_const(m_hiddenWindows))
        if (w) {
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->show();
            front = w;
        }
    m_hiddenWindows.clear();
    if (QWidget *modal = QApplication::activeModalWidget())
        front = modal;
    front->raise();
    front->activateWindow();
    if (!viewer)
        return;
    // The viewer takes the focus back once it is on the screen: the GIF
    // window when it plays (a minimise command says so; from the taskbar its
    // being shown does), else the viewer itself.
    GifWindow *gif = viewer->gifWindow();
    const std::uint8_t mode = state().ViewerMode;
    const bool gifInFront = gif && (mode == 0 ? gif->isVisible() : mode != 2);
    if (gifInFront)
        gif->Timer1->start();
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
