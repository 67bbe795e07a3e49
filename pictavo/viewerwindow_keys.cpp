// The full-screen viewer: zoom, scroll bars and drag; steps through the
// folder, the slide show and the keys.

#include "pictavo/gifwindow.h"
#include "pictavo/nestedwait.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "pictavo/viewercanvas.h"
#include "pictavo/viewerwindow.h"
#include "platform/dialogs.h"
#include "platform/ui/windowrules.h"

#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace pictavo {

// ---- zoom ----

void ViewerWindow::pZoomIn()
{
    // A zoom step the model turns down only beeps: nothing is redrawn and the focus stays where it
    // was.
    if (!m_zoom.zoomIn()) {
        beep();
        return;
    }
    pRedraw();
    if (VScroll1->isVisible() || HScroll1->isVisible())
        VScroll2->setFocus();
}

void ViewerWindow::pZoomOut()
{
    if (!m_zoom.zoomOut()) {
        beep();
        return;
    }
    pRedraw();
    if (VScroll1->isVisible() || HScroll1->isVisible())
        VScroll2->setFocus();
}

// ---- drag ----

void ViewerWindow::canvasPress(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        popupMenu(e->globalPosition().toPoint());
        return;
    }
    // buttons() holds everything pressed at this moment, so a left press while another button is
    // down starts no drag.
    if (e->buttons() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_zoom.press(e->position().x(), e->position().y());
    // The pointer is chosen after press() has taken the start point: 5 shows the arrows for both
    // directions, 7 the vertical ones, 9 the horizontal ones, and any other value keeps the plain
    // arrow.
    switch (m_zoom.dragPointer()) {
    case 5:
        Image1->setCursor(Qt::SizeAllCursor);
        break;
    case 7:
        Image1->setCursor(Qt::SizeVerCursor);
        break;
    case 9:
        Image1->setCursor(Qt::SizeHorCursor);
        break;
    default:
        Image1->setCursor(Qt::ArrowCursor);
    }
}

void ViewerWindow::canvasMove(QMouseEvent *e)
{
    // Moves count only between a left press and its release, and pressing a second button pauses
    // the drag, as buttons() is then no longer the left one alone.
    if (!m_dragging || e->buttons() != Qt::LeftButton)
        return;
    m_zoom.move(e->position().x(), e->position().y());
    applyZoom();
}

void ViewerWindow::canvasRelease(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        m_dragging = false;
        Image1->setCursor(Qt::ArrowCursor);
    }
}

// ---- steps ----

void ViewerWindow::moveTo(int index)
{
    m_zoom.show(m_zoom.picture()); // both bars hidden, their memory cleared
    Image1->hide();
    VScroll1->hide();
    HScroll1->hide();
    if (QListWidget *list = fileList())
        list->setCurrentRow(index);
    scheduleRender();
    pShowCurrent();
}

void ViewerWindow::pNextPicture()
{
    QListWidget *list = fileList();
    if (!list || list->count() == 0)
        return;
    const int i = list->currentRow();
    // Wraps at the end: with 5 pictures row 4 goes to 0. With no current row (-1) it also goes to
    // 0.
    moveTo(i >= list->count() - 1 ? 0 : i + 1);
}

void ViewerWindow::pPrevPicture()
{
    QListWidget *list = fileList();
    if (!list || list->count() == 0)
        return;
    // Row 0 gives -1, which wraps to the last picture; no current row gives -2 and ends there too.
    const int i = list->currentRow() - 1;
    moveTo(i < 0 ? list->count() - 1 : i);
}

void ViewerWindow::pbUp()
{
    QListWidget *list = fileList();
    if (!list)
        return;
    // The step only decides whether to move, beep or stop. Its index is compared with the current
    // row, while the row to show is worked out again by pNextPicture, wrap included.
    const view::Step s = view::stepForward(list->currentRow(), list->count(), StopAtEnd, BeepAtEnd);
    if (s.index != list->currentRow())
        pNextPicture();
    if (s.beep)
        beep();
    // Ends the show where it stands: unlike stopSlideShow, the picture is not hidden and rendered
    // again.
    if (s.stopShow) {
        Timer2->stop();
        m_slideRunning = false;
    }
}

void ViewerWindow::pbDown()
{
    QListWidget *list = fileList();
    if (!list)
        return;
    const view::Step s = view::stepBackward(list->currentRow(), list->count(), StopAtEnd, BeepAtEnd);
    if (s.index != list->currentRow())
        pPrevPicture();
    if (s.beep)
        beep();
}

// ---- slide show ----

void ViewerWindow::startSlideShow()
{
    if (m_slideRunning)
        return;
    if (m_gif) {
        m_gif->Framep->hide();
        m_gif->hide();
    }
    Image1->hide();
    m_slideRunning = true;
    // An interval of 0 never fires: the show waits until Space stops it.
    const int interval = view::slideInterval(state().SlideInterval);
    Timer2->setInterval(interval);
    if (interval > 0)
        Timer2->start();
}

void ViewerWindow::stopSlideShow()
{
    // Starting the show hid the frame; it comes back only when the setting is the text "1".
    if (m_gif && state().AnimatedGifSetting == QLatin1String("1"))
        m_gif->Framep->show();
    m_slideRunning = false;
    Timer2->stop();
    Timer2->setInterval(300);
    Image1->hide();
    scheduleRender();
}

void ViewerWindow::toggleSlideShow()
{
    if (m_slideRunning)
        stopSlideShow();
    else
        startSlideShow();
}

void ViewerWindow::Timer2_Timer()
{
    // A tick that finds the show already ended switches the timer off instead of stepping.
    if (!m_slideRunning) {
        Timer2->stop();
        return;
    }
    // No step while a message box is open: the show waits for it.
    if (plat::openDialogCount() != 0)
        return;
    if (m_gif && m_gif->isVisible())
        m_gif->picBkg->clearPicture();
    // The show steps as the forward key does, so StopAtEnd and BeepAtEnd rule it too, and pbUp may
    // end it from here.
    pbUp();
}

// ---- keys ----

void ViewerWindow::helpMessage()
{
    // Must be a named local: it lives until the message box has returned.
    const NestedWait wait(this);
    plat::msgBox(fastKeyText(), plat::vbInformation, QStringLiteral("Fast key:"), this);
}

void ViewerWindow::keyReleased(int key)
{
    QListWidget *list = fileList();
    // With one picture or no list, Left and Right zoom instead of stepping, and Space, Alt and
    // Control do nothing.
    const bool several = list && list->count() > 1;
    switch (key) {
    case Qt::Key_Space:
        if (several)
            toggleSlideShow();
        break;
    case Qt::Key_Right:
        several ? pbUp() : pZoomIn();
        break;
    case Qt::Key_Alt:
        if (several)
            pbUp();
        break;
    case Qt::Key_Left:
        several ? pbDown() : pZoomOut();
        break;
    case Qt::Key_Control:
        if (several)
            pbDown();
        break;
    case Qt::Key_Down:
        // The focus moves before the zoom, so it changes even when pZoomIn only beeps or no scroll
        // bar is visible.
        if (several)
            VScroll2->setFocus();
        pZoomIn();
        break;
    case Qt::Key_Up:
        if (several)
            VScroll2->setFocus();
        pZoomOut();
        break;
    case Qt::Key_F1:
        helpMessage();
        break;
    case Qt::Key_Escape: {
        // Copied to a local before close(), so no member is read afterwards, when the viewer may
        // be gone. The QPointer turns null if the grid window is destroyed meanwhile.
        QPointer<ThumbnailGridWindow> main = m_main;
        close();
        if (main) {
            main->show();
            plat::ui::askForKeys(main, plat::ui::Keys::Activate, plat::ui::Answering::User);
        }
        break;
    }
    default:
        break;
    }
}

bool ViewerWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A right press on the viewer while its menu is open comes to the menu,
    // which would only close: the menu opens again where it was pressed, as
    // a right click on the viewer does.
    if (watched == mnuSaveimg2) {
        // Events of the menu are settled in this branch and do not reach m_keys.
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint at = e->globalPosition().toPoint();
        // Left to the menu itself: other buttons, a press on one of its entries, and a press
        // outside the viewer or while it is hidden.
        if (e->button() != Qt::RightButton || mnuSaveimg2->rect().contains(mnuSaveimg2->mapFromGlobal(at)) ||
            !isVisible() || !rect().contains(mapFromGlobal(at)))
            return false;
        mnuSaveimg2->hide();
        // Opening waits for the event loop, so this press is finished with first. The viewer as
        // context drops the call if it is destroyed before then, and the position is copied
        // because the event will be gone.
        QTimer::singleShot(0, this, [this, at] {
            if (isVisible() && !window()->isMinimized())
                popupMenu(at);
        });
        // Swallows the press, so the menu does not act on it as well.
        return true;
    }
    // Only the viewer's own hiding is passed on to m_keys; that of another watched object is not.
    if (event->type() == QEvent::Hide && watched != this)
        return false;
    return m_keys.filter(event, [this](int key) { keyReleased(key); });
}

} // namespace pictavo
