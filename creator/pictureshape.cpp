/*
 * Draws the window's background and turns a picture into the region of its visible pixels. The two
 * share a convention: the picture's corners keep the fill colour, and regionFromPicture treats the
 * top left pixel's colour as transparent unless given another.
 */
#include "creator/pictureshape.h"

#include <QPainter>
#include <QPainterPath>

namespace creator {

QImage backgroundPicture()
{
    QImage img(907, 312, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 255));
    QPainter p(&img);
    // Smoothed edges would blend with the magenta, and those mixed pixels would count as visible
    // and leave a coloured fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    // A plate with rounded ends and a darker rim.
    QPainterPath plate;
    plate.addRoundedRect(QRectF(20, 60, 867, 200), 90, 90);
    p.fillPath(plate, QColor(0x8C, 0x6A, 0x3F));
    QPainterPath face;
    face.addRoundedRect(QRectF(30, 70, 847, 180), 80, 80);
    QLinearGradient g(0, 70, 0, 250);
    g.setColorAt(0, QColor(0xF4, 0xE6, 0xC8));
    g.setColorAt(1, QColor(0xC8, 0xAE, 0x82));
    p.fillPath(face, g);
    // The band the minimise button sits on.
    QPainterPath tab;
    tab.addRoundedRect(QRectF(690, 70, 100, 30), 12, 12);
    p.fillPath(tab, QColor(0x8C, 0x6A, 0x3F));
    return img;
}

QRegion regionFromPicture(const QImage &picture, std::optional<QRgb> transparent)
{
    QRegion region;
    if (picture.isNull())
        return region;
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    const QRgb clear = (transparent ? *transparent : img.pixel(0, 0)) & 0xFFFFFF;
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        int start = -1;
        for (int x = 0; x < w; ++x) {
            const bool see = (row[x] & 0xFFFFFF) != clear;
            if (see && start < 0) {
                start = x;
            } else if (!see && start >= 0) {
                // The run ends before x: visible columns 3 to 7 are closed at x = 8 as a strip 5
                // wide.
                region += QRect(start, y, x - start, 1);
                start = -1;
            }
        }
        // A run that reaches the right edge meets no clear pixel, so it is closed here.
        if (start >= 0)
            region += QRect(start, y, w - start, 1);
    }
    return region;
}

} // namespace creator
