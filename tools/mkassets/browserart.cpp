/*
 * Draws three small pictures with QPainter and hands them out as PNG bytes under fixed file names.
 * The drawing functions start from the same transparent canvas and rely on paint order, as later
 * shapes cover earlier ones. png() then encodes each finished image in memory, so nothing here
 * touches the disk.
 */
#include "tools/mkassets/browserart.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace assets {

namespace {

// The mid tone fills the front, the dark one the right side and the light one the lid, so the box
// looks lit from above.
const QColor Cardboard(196, 150, 92);
const QColor CardboardDark(150, 105, 55);
const QColor CardboardLight(222, 184, 130);
const QColor Outline(90, 60, 30);

QImage blank()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so this fill is what makes the unpainted part
    // transparent.
    img.fill(Qt::transparent);
    return img;
}

QImage closedBox()
{
    QImage img = blank();
    QPainter p(&img);
    p.setPen(QPen(Outline, 1));
    p.setBrush(Cardboard);
    p.drawPolygon(QPolygon({QPoint(3, 12), QPoint(22, 12), QPoint(22, 29), QPoint(3, 29)}));
    p.setBrush(CardboardDark);
    p.drawPolygon(QPolygon({QPoint(22, 12), QPoint(29, 6), QPoint(29, 23), QPoint(22, 29)}));
    p.setBrush(CardboardLight);
    p.drawPolygon(QPolygon({QPoint(3, 12), QPoint(10, 6), QPoint(29, 6), QPoint(22, 12)}));
    p.setPen(QPen(QColor(230, 220, 190), 2)); // tape over the lid
    p.drawLine(QPoint(12, 12), QPoint(19, 6));
    return img;
}

QImage openBox()
{
    QImage img = blank();
    QPainter p(&img);
    p.setPen(QPen(Outline, 1));
    p.setBrush(CardboardDark.darker(130)); // the inside
    p.drawPolygon(QPolygon({QPoint(3, 14), QPoint(10, 8), QPoint(29, 8), QPoint(22, 14)}));
    // The front and the side meet the inside along the rim; the flaps come last, hinged on the
    // rim's left and right edges.
    p.setBrush(Cardboard);
    p.drawPolygon(QPolygon({QPoint(3, 14), QPoint(22, 14), QPoint(22, 30), QPoint(3, 30)}));
    p.setBrush(CardboardDark);
    p.drawPolygon(QPolygon({QPoint(22, 14), QPoint(29, 8), QPoint(29, 24), QPoint(22, 30)}));
    p.setBrush(CardboardLight); // the flaps, opened
    p.drawPolygon(QPolygon({QPoint(3, 14), QPoint(0, 5), QPoint(7, 1), QPoint(10, 8)}));
    p.drawPolygon(QPolygon({QPoint(22, 14), QPoint(26, 4), QPoint(31, 2), QPoint(29, 8)}));
    return img;
}

QImage exitImage()
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(22, 22));
    p.drawLine(QPointF(22, 10), QPointF(10, 22));
    return img;
}

QByteArray png(const QImage &img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, and save() needs a device that is open for writing.
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

} // namespace

QList<QPair<QString, QByteArray>> browserPictures()
{
    return {{QStringLiteral("pictavo-box.png"), png(closedBox())},
            {QStringLiteral("pictavo-boxopen.png"), png(openBox())},
            {QStringLiteral("pictavo-exit.png"), png(exitImage())}};
}

} // namespace assets
