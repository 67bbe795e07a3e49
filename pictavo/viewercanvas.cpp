#include "pictavo/viewercanvas.h"

#include "pictavo/viewerwindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

namespace pictavo {

ViewerCanvas::ViewerCanvas(ViewerWindow *viewer, QWidget *parent) : QWidget(parent), m_viewer(viewer)
{
    setObjectName(QStringLiteral("Image1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ViewerCanvas::setPicture(const QImage *picture)
{
    m_picture = picture;
    m_scaled = QImage();
    update();
}

void ViewerCanvas::prepare()
{
    if (!m_picture || m_picture->isNull() || size().isEmpty()) {
        m_scaled = QImage();
        return;
    }
    const QSize screen = parentWidget() ? parentWidget()->size() : size();
    if (width() > screen.width() || height() > screen.height()) {
        m_scaled = QImage();
        return;
    }
    if (m_scaled.size() != size())
        m_scaled = m_picture->size() == size()
                       ? *m_picture
                       : m_picture->scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ViewerCanvas::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QColor back = palette().color(QPalette::Window);
    if (!m_picture || m_picture->isNull()) {
        p.fillRect(event->rect(), back);
        return;
    }
    prepare();
    if (!m_scaled.isNull()) {
        p.drawImage(event->rect().topLeft(), m_scaled, event->rect());
        return;
    }
    // Larger than the screen: only the part that is painted is scaled.
    const QRect part = event->rect();
    const double sx = double(m_picture->width()) / width();
    const double sy = double(m_picture->height()) / height();
    const QRectF source(part.x() * sx, part.y() * sy, part.width() * sx, part.height() * sy);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(part), *m_picture, source);
}

void ViewerCanvas::mousePressEvent(QMouseEvent *event)
{
    m_viewer->canvasPress(event);
}

void ViewerCanvas::mouseMoveEvent(QMouseEvent *event)
{
    m_viewer->canvasMove(event);
}

void ViewerCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    m_viewer->canvasRelease(event);
}

void ViewerCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click of the left button closes the viewer. Any other button's
    // second press in a row comes as a double click too: it is a press (two
    // right clicks open the menu twice and leave the viewer open).
    if (event->button() == Qt::LeftButton)
        m_viewer->closeByClick();
    else
        mousePressEvent(event);
}

} // namespace pictavo
