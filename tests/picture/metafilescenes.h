/*
 * Writes each scene twice, once as WMF records and once as EMF records, so that both files show
 * the same drawing at the same pixels. Each function picks the records by scene, feeds them to a
 * writer in playing order and returns the finished bytes. Order matters: an object is created
 * before it is selected, and selected before the shape that uses it. A change to one function's
 * scene needs the same change in the other.
 */
#pragma once
// The drawings the metafile tests probe, in WMF and in EMF; also the seeds of
// the players' fuzz corpus.

#include "tests/picture/metafilewriter.h"

namespace testing {

const QColor Red(255, 0, 0), Green(0, 160, 0), Blue(0, 0, 255), Yellow(255, 255, 0);

inline QImage fourColours()
{
    // Four different corners show up a picture that is flipped, mirrored or has red and blue
    // swapped. The Blit scenes stretch each pixel to 40 x 40.
    QImage img(2, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, Red.rgb());
    img.setPixel(1, 0, Green.rgb());
    img.setPixel(0, 1, Blue.rgb());
    img.setPixel(1, 1, Yellow.rgb());
    return img;
}

// The same drawing in both formats. WMF: placeable, 2880 x 1440 twips, so 15
// logical units a pixel; EMF: 192 x 96 device pixels, one unit a pixel.
enum Scene { FilledRect, LineEnd, Text, Blit, Anisotropic, ClipRect, SaveRestore, FillModes };

inline QByteArray wmfScene(Scene scene)
{
    WmfWriter w;
    const int u = 15;
    switch (scene) {
    case FilledRect:
        // WMF objects have no number of their own in the file: each takes the lowest free slot.
        // The pen made first is therefore 0 and the brush 1, and swapping the two lines swaps the
        // slots. Pen style 5 draws no outline.
        w.createPen(5, 0, Qt::black);
        w.createBrush(0, Red);
        w.selectObject(0);
        w.selectObject(1);
        w.rectangle(10 * u, 10 * u, 100 * u, 80 * u);
        break;
    case LineEnd:
        w.createPen(0, 4 * u, Blue);
        w.selectObject(0);
        w.moveTo(10 * u, 50 * u);
        w.lineTo(150 * u, 50 * u);
        break;
    case Text:
        // A negative height asks for the height of the characters, not of the cell: 20 pixels
        // here.
        w.createFont(-20 * u, "Arial");
        w.selectObject(0);
        w.setBkMode(1);
        w.setTextColor(Qt::black);
        w.textOut(10 * u, 10 * u, "HHHH");
        break;
    case Blit:
        w.stretchDib(QRect(20 * u, 20 * u, 80 * u, 80 * u), fourColours());
        break;
    case Anisotropic:
        // The mode comes first, since extents count only in a mode that lets them be set. The
        // window of 100 x 100 is stretched over 192 x 96 pixels, so the square of 50 shows as 96 x
        // 48; its coordinates are not multiplied by u.
        w.setMapMode(8);
        w.setWindowOrg(0, 0);
        w.setWindowExt(100, 100);
        w.createPen(5, 0, Qt::black);
        w.createBrush(0, Green);
        w.selectObject(0);
        w.selectObject(1);
        w.rectangle(0, 0, 50, 50);
        break;
    case ClipRect:
    case SaveRestore:
        w.createPen(5, 0, Qt::black);
        w.createBrush(0, Red);
        w.selectObject(0);
        w.selectObject(1);
        // Pen and brush are selected before the save, so the restore drops only the clip.
        if (scene == SaveRestore)
            w.saveDc();
        w.intersectClipRect(0, 0, 96 * u, 96 * u);
        if (scene == SaveRestore)
            w.restoreDc(-1);
        // The ellipse covers the whole picture: with the clip only the left 96 pixels turn red,
        // after the restore all of it.
        w.ellipse(-100 * u, -100 * u, 300 * u, 200 * u);
        break;
    case FillModes:
        w.createPen(5, 0, Qt::black);
        w.createBrush(0, Blue);
        w.selectObject(0);
        w.selectObject(1);
        // Two squares overlapping in 40..60 x 20..60, in one polygon each.
        w.polygon({{20 * u, 20 * u}, {60 * u, 20 * u}, {60 * u, 60 * u}, {20 * u, 60 * u}});
        w.record(WmfRecord::SetPolyFillMode, {2}); // winding
        // The parameters are the number of polygons and the points of each. Both run the same way
        // round, so winding fills their overlap, 130..160 x 40..60, which the alternate mode would
        // leave empty.
        w.record(WmfRecord::PolyPolygon, {2, 4, 4}, [&] {
            QByteArray b;
            for (QPoint p : {QPoint(100, 20), QPoint(160, 20), QPoint(160, 60), QPoint(100, 60), QPoint(130, 40),
                             QPoint(180, 40), QPoint(180, 80), QPoint(130, 80)}) {
                putU16(b, unsigned(p.x() * u));
                putU16(b, unsigned(p.y() * u));
            }
            return b;
        }());
        break;
    }
    return w.finish(true, QRect(0, 0, 192 * u, 96 * u), 1440);
}

inline QByteArray emfScene(Scene scene)
{
    // In hundredths of a millimetre this is 2 x 1 inches, the size of the WMF's 2880 x 1440 twips.
    EmfWriter w(QRect(0, 0, 5080, 2540));
    switch (scene) {
    case FilledRect:
        w.selectObject(0x80000008); // NULL_PEN
        // EMF records name their handle themselves, counting from 1; the stock pen needs none, so
        // the brush can be 1.
        w.createBrush(1, 0, Red);
        w.selectObject(1);
        w.rectangle(10, 10, 100, 80);
        break;
    case LineEnd:
        w.createPen(1, 0, 4, Blue);
        w.selectObject(1);
        w.moveTo(10, 50);
        w.lineTo(150, 50);
        break;
    case Text:
        w.createFont(1, -20, QStringLiteral("Arial"));
        w.selectObject(1);
        w.setBkMode(1);
        w.setTextColor(Qt::black);
        w.textOutW(10, 10, QStringLiteral("HHHH"));
        break;
    case Blit:
        w.stretchDiBits(QRect(20, 20, 80, 80), fourColours());
        break;
    case Anisotropic:
        w.setMapMode(8);
        w.setWindowExt(100, 100);
        // Here the file sets the viewport itself, giving the same 96 x 48 pixels as the WMF scene.
        w.setViewportExt(192, 96);
        w.selectObject(0x80000008);
        w.createBrush(1, 0, Green);
        w.selectObject(1);
        w.rectangle(0, 0, 50, 50);
        break;
    case ClipRect:
    case SaveRestore:
        w.selectObject(0x80000008);
        w.createBrush(1, 0, Red);
        w.selectObject(1);
        if (scene == SaveRestore)
            w.saveDc();
        w.intersectClipRect(0, 0, 96, 96);
        if (scene == SaveRestore)
            w.restoreDc(-1);
        w.ellipse(-100, -100, 300, 200);
        break;
    case FillModes: {
        w.selectObject(0x80000008);
        w.createBrush(1, 0, Blue);
        w.selectObject(1);
        w.polygon({{20, 20}, {60, 20}, {60, 60}, {20, 60}});
        w.record(EmfRecord::SetPolyFillMode, {2}); // winding
        QByteArray pts;
        for (QPoint p : {QPoint(100, 20), QPoint(160, 20), QPoint(160, 60), QPoint(100, 60), QPoint(130, 40),
                         QPoint(180, 40), QPoint(180, 80), QPoint(130, 80)}) {
            putU32(pts, std::uint32_t(p.x()));
            putU32(pts, std::uint32_t(p.y()));
        }
        // An empty bounds rectangle comes first, then 2 polygons, 8 points in all, and 4 points
        // for each.
        w.record(EmfRecord::PolyPolygon, {0, 0, -1, -1, 2, 8, 4, 4}, pts);
        break;
    }
    }
    return w.finish();
}

} // namespace testing
