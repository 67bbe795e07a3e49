/*
 * Stretches the label's pixmap over its whole rectangle with smooth scaling, and paints nothing
 * while there is none.
 */
#include "pictavo/thumbcell.h"

#include <QPainter>
#include <QPixmap>

namespace pictavo {

ThumbLabel::ThumbLabel(QWidget *parent) : QLabel(parent)
{
}

void ThumbLabel::paintEvent(QPaintEvent *)
{
    const QPixmap pm = pixmap();
    if (pm.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), pm);
}

} // namespace pictavo
