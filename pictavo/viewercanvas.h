#pragma once
// The viewer's picture box: draws its picture stretched to its own size with
// smooth scaling, painting only the part on the screen, so that a picture
// zoomed far beyond the screen costs no more memory than the screen.

#include <QImage>
#include <QWidget>

namespace pictavo {

class ViewerWindow;

class ViewerCanvas : public QWidget {
    Q_OBJECT
public:
    ViewerCanvas(ViewerWindow *viewer, QWidget *parent);

    void setPicture(const QImage *picture);
    // Paints (and keeps) the scaled picture of the current size when the box
    // is no larger than the screen.
    void prepare();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    ViewerWindow *m_viewer;
    const QImage *m_picture = nullptr;
    QImage m_scaled; // the picture at the box's size, while that fits the screen
};

} // namespace pictavo
