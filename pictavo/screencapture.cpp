/*
 * Grabs the primary screen and installs the picture as the window's background brush, using a
 * plain grey one of the window's size when there is no screen or the grab fails.
 */
#include "pictavo/screencapture.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace pictavo {

void captureScreenInto(QWidget *window)
{
    if (!window)
        return;
    QScreen *screen = QGuiApplication::primaryScreen();
    QPixmap copy = screen ? screen->grabWindow(0) : QPixmap();
    if (copy.isNull()) {
        // A failed copy hands over a grey picture.
        copy = QPixmap(window->size().isEmpty() ? QSize(1, 1) : window->size());
        copy.fill(QColor(0xC0, 0xC0, 0xC0));
    }
    QPalette pal = window->palette();
    pal.setBrush(QPalette::Window, QBrush(copy));
    window->setPalette(pal);
    // Without this, a child widget would not paint its palette's Window brush.
    window->setAutoFillBackground(true);
}

} // namespace pictavo
