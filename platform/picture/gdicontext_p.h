#pragma once
// The drawing state a metafile's records act on (mapping, objects, colours,
// clipping, saved states, the path bracket), and the drawing primitives both
// metafile players share. Everything lands on a QPainter.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

#include <vector>

namespace plat::pic::detail {

enum MapMode { MmText = 1, MmLoMetric, MmHiMetric, MmLoEnglish, MmHiEnglish, MmTwips, MmIsotropic, MmAnisotropic };

struct GdiPen {
    int style = 0; // PS_SOLID ... PS_NULL 5, plus end cap and join bits
    double width = 0;
    QColor color = Qt::black;
    bool geometric = false;
};

struct GdiBrush {
    enum Style { Solid = 0, Null = 1, Hatched = 2, Pattern = 3 };
    int style = Solid;
    QColor color = Qt::white;
    int hatch = 0;
    QImage pattern;
};

struct GdiFont {
    QString face;
    double height = 0;
    double width = 0;
    int escapement = 0;
    int weight = 400;
    bool italic = false, underline = false, strikeOut = false;
};

struct GdiObject {
    enum Kind { Empty, Pen, Brush, Font, Palette, Region };
    Kind kind = Empty;
    GdiPen pen;
    GdiBrush brush;
    GdiFont font;
    QRegion region; // logical units for WMF
};

struct DcState {
    int mapMode = MmText;
    QPointF winOrg, vpOrg;
    QSizeF winExt{1, 1}, vpExt{1, 1};
    QTransform world;
    GdiPen pen;
    GdiBrush brush;
    GdiFont font;
    QColor textColor = Qt::black, bkColor = Qt::white;
    int bkMode = 2;   // OPAQUE
    int polyFill = 1; // ALTERNATE
    int textAlign = 0;
    int rop2 = 13;        // R2_COPYPEN
    int stretchMode = 1;  // BLACKONWHITE: no smoothing; HALFTONE (4) smooths
    int arcDirection = 1; // counter-clockwise
    QPointF cur;
    bool hasClip = false;
    QRegion clip; // output pixels
};

struct PlayLimits {
    qint64 maxRecords = 4'000'000;
    int maxSaveDepth = 256;
    int maxObjects = 4096;
    qint64 maxBitmapPixels = 16LL * 1024 * 1024;
    int maxClipRects = 4096;
};

class GdiContext {
public:
    GdiContext(QPainter &painter, const QRectF &target, const PlayLimits &limits);

    DcState s;
    const PlayLimits limits;

    // Device (reference device pixels) to output; metafile players set it.
    QTransform deviceToOutput;
    // Pixels of the reference device per millimetre (fixed mapping modes).
    QSizeF devicePixelsPerMm{96.0 / 25.4, 96.0 / 25.4};
    // WMF playback keeps every mapping mode window-to-viewport.
    bool forceScaledMapping = false;

    QTransform logicalToOutput() const;

    // Drawing state.
    void saveDc();
    void restoreDc(int relative);
    void setMapMode(int mode);

    // Clipping, in logical units except where said.
    void intersectClipRect(const QRectF &logical);
    void excludeClipRect(const QRectF &logical);
    void offsetClip(const QPointF &logical);
    void setClipDevice(const QRegion &deviceRegion, int mode); // RGN_AND 1 .. RGN_COPY 5
    void setClipLogical(const QRegion &logicalRegion);
    void resetClip();

    // Shapes, in logical units. Closed shapes are filled with the brush and
    // outlined with the pen; inside a path bracket they go into the path.
    void moveTo(const QPointF &p);
    void lineTo(const QPointF &p);
    void polyline(const QPolygonF &pts);
    void polylineTo(const QPolygonF &pts);
    void polyBezier(const QPolygonF &pts, bool fromCurrent);
    void polygons(const std::vector<QPolygonF> &polys);
    void polyPolyline(const std::vector<QPolygonF> &polys);
    void rectangle(const QRectF &r);
    void roundRect(const QRectF &r, const QSizeF &corner);
    void ellipse(const QRectF &r);
    enum ArcKind { Arc, Chord, Pie, ArcTo };
    void arc(ArcKind kind, const QRectF &box, const QPointF &start, const QPointF &end);
    void angleArc(const QPointF &centre, double radius, double startDeg, double sweepDeg);
    void setPixel(const QPointF &p, const QColor &c);

    // Regions: device units (EMF) or logical units (WMF) as the caller gives.
    void fillRegion(const QRegion &r, const GdiBrush &brush, bool device);
    void frameRegion(const QRegion &r, const GdiBrush &brush, const QSizeF &stroke, bool device);
    void invertRegion(const QRegion &r, bool device);

    // Text. dx: advances in logical units, one per character, or empty.
    enum { EtoOpaque = 2, EtoClipped = 4 };
    void text(const QPointF &ref, const QString &str, const std::vector<double> &dx, int options, const QRectF &rect,
              bool hasRect);

    // Bitmaps. rop is the ternary raster operation.
    void bitBlt(const QRectF &dest, const QImage &src, const QRectF &srcRect, std::uint32_t rop);
    void patBlt(const QRectF &dest, std::uint32_t rop);
    void alphaBlend(const QRectF &dest, const QImage &src, const QRectF &srcRect, int constantAlpha);

    // Path bracket.
    void beginPath();
    void endPath() { m_inPath = false; }
    void closeFigure();
    void abortPath();
    void fillPath(bool fill, bool stroke);
    void selectClipPath(int mode);

private:
    bool usable(const QTransform &t) const;
    void prepare(const QTransform &t);
    QPen makePen(const QTransform &t) const;
    QBrush makeBrush(const GdiBrush &b, const QTransform &t) const;
    void draw(const QPainterPath &logical, bool fill, bool stroke);
    void drawOutput(const QPainterPath &output, bool fill, bool stroke, double penScale);
    QRegion toOutputRegion(const QRegion &r, bool device) const;
    void capClip();
    void combineClip(const QRegion &outputRegion, int mode);
    QFont makeFont(double outPx, double outWidthPx) const;

    QPainter &m_p;
    QRectF m_target;
    std::vector<DcState> m_stack;
    bool m_inPath = false;
    QPainterPath m_path; // output pixels
};

QColor colorRef(std::uint32_t v);

} // namespace plat::pic::detail
