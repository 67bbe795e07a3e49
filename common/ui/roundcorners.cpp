#include "common/ui/roundcorners.h"
#include "common/ui/windowhelpers.h"

#include <QBitmap>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace common::ui {

void RoundCorners(QWidget *window)
{
    if (!window)
        return;
    const int w = window->width();
    const int h = window->height();
    if (w <= 0 || h <= 0)
        return;
    QBitmap mask(w, h);
    mask.fill(Qt::color0);
    QPainter p(&mask);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::color1);
    p.drawRoundedRect(QRect(0, 0, w, h), 20, 20);
    p.end();
    // Through the shape helper, so the shape reaches the native window and
    // survives the window being made topmost.
    SetWindowShape(window, QRegion(mask));
}

} // namespace common::ui
