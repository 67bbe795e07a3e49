// The main window's two pages: opening the full-screen viewer over the grid
// and closing it, covering the whole screen while it shows, handing the keys
// back to the grid and ending the click that closed it.

#include "pictavo/imagefile.h"
#include "pictavo/nestedwait.h"
#include "pictavo/thumbnailgridwindow.h"
#include "pictavo/viewerwindow.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace pictavo {

void ThumbnailGridWindow::openViewer()
{
    if (File2->currentRow() < 0)
        return; // no current file: nothing to show
    if (m_viewer)
        m_viewer->close();
    coverScreenForViewer();
    m_viewer = new ViewerWindow(this);
    // The viewer's menu saves, describes and minimises as the main window does.
    ViewerWindow *v = m_viewer;
    connect(v, &ViewerWindow::saveImageRequested, this, [v] {
        const NestedWait wait(v);
        SaveImageAs(v->currentPath(), v);
    });
    connect(v, &ViewerWindow::fileInfoRequested, this, [v] {
        const NestedWait wait(v);
        ShowFileInfo(v->currentPath(), v);
    });
    connect(v, &ViewerWindow::minimizeRequested, this, [this](int mode) { MinimiseProgram(std::uint8_t(mode)); });
    m_viewer->load();
    m_viewer->show();
    m_viewer->VScroll2->setFocus();
    // The grid's page goes once the viewer holds the keys: hiding the control
    // that had them would otherwise hand them on within the grid.
    m_gridPage->hide();
}

bool ThumbnailGridWindow::viewerShown() const
{
    return m_viewer && m_viewer->isVisible();
}

bool ThumbnailGridWindow::inViewer(const QWidget *w) const
{
    for (const QWidget *p = w; p && p != this; p = p->parentWidget())
        if (qobject_cast<const ViewerWindow *>(p))
            return true;
    return false;
}

void ThumbnailGridWindow::coverScreenForViewer()
{
    if (m_coversScreen)
        return;
    m_coversScreen = true;
    QWidget *fw = focusWidget();
    m_focusBeforeViewer = fw && !inViewer(fw) ? fw : nullptr;
    m_stateBeforeViewer = windowState() & ~Qt::WindowMinimized;
    m_geometryBeforeViewer = geometry();
    // Over the taskbar and every panel, as the viewer covers the screen.
    setWindowState((windowState() & Qt::WindowMinimized) | Qt::WindowFullScreen);
}

void ThumbnailGridWindow::keepScreenCovered()
{
    if (m_coversScreen && viewerShown() && !isMinimized() && !(windowState() & Qt::WindowFullScreen))
        setWindowState(windowState() | Qt::WindowFullScreen);
}

void ThumbnailGridWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The window manager took full screen away while the viewer shows (its
    // full-screen toggle, a maximise): the viewer asks for it again, once
    // the change has been handled.
    if (event->type() == QEvent::WindowStateChange && m_coversScreen && viewerShown() && !isMinimized() &&
        !(windowState() & Qt::WindowFullScreen))
        QTimer::singleShot(0, this, &ThumbnailGridWindow::keepScreenCovered);
}

void ThumbnailGridWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_gridPage->setGeometry(rect());
}

void ThumbnailGridWindow::viewerClosing(ViewerWindow *viewer)
{
    if ((m_viewer && viewer != m_viewer) || !m_coversScreen)
        return; // a viewer that another has replaced already
    m_coversScreen = false;
    // The grid's page comes back as the grid left it meanwhile, and the keys
    // go back to its control that had them (or that the grid chose while the
    // viewer showed), before the viewer goes.
    m_gridPage->show();
    QWidget *back = m_focusBeforeViewer.data();
    if (back && back->isVisible() && back->isEnabled())
        back->setFocus(Qt::OtherFocusReason);
    else if (QWidget *fw = focusWidget(); fw && inViewer(fw))
        fw->clearFocus();
    m_focusBeforeViewer = nullptr;
    setWindowState((windowState() & Qt::WindowMinimized) | m_stateBeforeViewer);
    if (!(m_stateBeforeViewer & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        setGeometry(m_geometryBeforeViewer);
}

void ThumbnailGridWindow::focusGridControl(QWidget *control)
{
    // Under the viewer a control takes the keys when the viewer has gone.
    if (viewerShown())
        m_focusBeforeViewer = control;
    else
        control->setFocus();
}

ViewerWindow *ThumbnailGridWindow::viewer() const
{
    return m_viewer.data();
}

void ThumbnailGridWindow::consumeRestOfClick()
{
    m_clickRest = QGuiApplication::mouseButtons() != Qt::NoButton ? ClickRest::Release : ClickRest::SecondPress;
}

bool ThumbnailGridWindow::consumedClickEvent(QObject *watched, QEvent *event)
{
    if (m_clickRest == ClickRest::None)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != this)
        return false;
    const auto *me = static_cast<QMouseEvent *>(event);
    const bool allUp = me->buttons() == Qt::NoButton;
    // A press starts a click of its own; the second press of a double click
    // of the left button (the system tells it as a double click) belongs to
    // the closing click. The release of a press on the viewer may never
    // come: the viewer has gone under it.
    if (type == QEvent::MouseButtonPress || (type == QEvent::MouseButtonDblClick && me->button() != Qt::LeftButton)) {
        m_clickRest = ClickRest::None;
        return false;
    }
    if (type == QEvent::MouseButtonDblClick) {
        m_clickRest = ClickRest::SecondRelease;
        return true;
    }
    switch (m_clickRest) {
    case ClickRest::Release:
        if (allUp)
            m_clickRest = ClickRest::SecondPress;
        break;
    case ClickRest::SecondRelease:
        if (allUp)
            m_clickRest = ClickRest::None;
        break;
    case ClickRest::SecondPress:
    case ClickRest::None:
        break;
    }
    return true;
}

} // namespace pictavo
