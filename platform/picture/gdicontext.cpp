/*
 * Plays GDI-style drawing commands onto a QPainter. Shapes arrive in logical units and are turned
 * into a QPainterPath, which goes through draw: while a path is open it is collected there in
 * output pixels, otherwise it is painted once prepare has set the painter's transform, clip and
 * mode. The matrix comes from logicalToOutput at the moment of the call, and a call whose matrix
 * fails usable draws nothing. The clip and the collected path are kept in output pixels, so a
 * later change of mapping does not move them. A collected path is used up by fillPath or
 * selectClipPath, which act only when the path is no longer open.
 */
#include "platform/picture/gdicontext_p.h"

#include "platform/units.h"

#include <QFontMetricsF>

#include <cmath>

namespace plat::pic::detail {

namespace {

constexpr double MaxCoordinate = 1.0e7; // output pixels; beyond this a shape is not drawn
constexpr double Pi = 3.14159265358979323846;

bool finite(double v)
{
    return std::isfinite(v);
}

// Both edges are rounded on their own, so rectangles that share an edge before mapping still meet
// without gap or overlap. The 1 is taken off because the second corner of a QRect is inclusive:
// 0.4 to 10.6 gives 0 to 10, 11 pixels wide. A rectangle thinner than its rounding, such as 2.1 to
// 2.4, comes out empty. The clamp keeps the conversion to int in range.
QRect roundedRect(const QRectF &r)
{
    const QRectF n = r.normalized();
    const auto clampc = [](double v) { return int(std::clamp(std::round(v), -MaxCoordinate, MaxCoordinate)); };
    return QRect(QPoint(clampc(n.left()), clampc(n.top())), QPoint(clampc(n.right()) - 1, clampc(n.bottom()) - 1));
}

// op is the byte at bits 16 to 23 of the raster operation code, so 0x00CC0020 arrives as 0xCC. The
// plain copy is SourceOver, which lets an image with alpha blend. For a code not listed, known is
// false and the mode returned is the plain copy; bitBlt relies on both.
QPainter::CompositionMode blitMode(int op, bool &known)
{
    known = true;
    switch (op) {
    case 0xCC:
        return QPainter::CompositionMode_SourceOver;
    case 0xEE:
        return QPainter::RasterOp_SourceOrDestination;
    case 0x88:
        return QPainter::RasterOp_SourceAndDestination;
    case 0x66:
        return QPainter::RasterOp_SourceXorDestination;
    case 0x33:
        return QPainter::RasterOp_NotSource;
    case 0x44:
        return QPainter::RasterOp_SourceAndNotDestination;
    case 0x11:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case 0xBB:
        return QPainter::RasterOp_NotSourceOrDestination;
    case 0x22:
        return QPainter::RasterOp_NotSourceAndDestination;
    case 0x99:
        return QPainter::RasterOp_NotSourceXorDestination;
    default:
        known = false;
        return QPainter::CompositionMode_SourceOver;
    }
}

// Sutherland-Hodgman clipping of a polygon to a rectangle, so that regions
// made from paths never grow beyond the output.
QPolygonF clipPolygon(const QPolygonF &in, const QRectF &r)
{
    QPolygonF poly = in;
    // Each pass cuts against one side and hands its result to the next. Once a pass leaves no
    // points the polygon lies wholly outside and the rest is skipped.
    for (int edge = 0; edge < 4 && !poly.isEmpty(); ++edge) {
        auto inside = [&](const QPointF &p) {
            switch (edge) {
            case 0:
                return p.x() >= r.left();
            case 1:
                return p.x() <= r.right();
            case 2:
                return p.y() >= r.top();
            default:
                return p.y() <= r.bottom();
            }
        };
        // Called only for two points on opposite sides of the edge, so the divisor cannot be 0.
        // With the left edge at 0, a at x = -5 and b at x = 5, t is 0.5 and the cut lies halfway.
        auto cut = [&](const QPointF &a, const QPointF &b) {
            double t = 0;
            switch (edge) {
            case 0:
                t = (r.left() - a.x()) / (b.x() - a.x());
                break;
            case 1:
                t = (r.right() - a.x()) / (b.x() - a.x());
                break;
            case 2:
                t = (r.top() - a.y()) / (b.y() - a.y());
                break;
            default:
                t = (r.bottom() - a.y()) / (b.y() - a.y());
                break;
            }
            return a + (b - a) * t;
        };
        QPolygonF out;
        for (qsizetype i = 0; i < poly.size(); ++i) {
            const QPointF &cur = poly[i];
            // The point before the first is the last one, so the polygon counts as closed without
            // repeating its first point.
            const QPointF &prev = poly[(i + poly.size() - 1) % poly.size()];
            if (inside(cur)) {
                if (!inside(prev))
                    out << cut(prev, cur);
                out << cur;
            } else if (inside(prev)) {
                out << cut(prev, cur);
            }
        }
        poly = out;
    }
    return poly;
}

} // namespace

QColor colorRef(std::uint32_t v)
{
    if ((v >> 24) == 1) // a palette index: there is no palette to look it up in
        return QColor(0, 0, 0);
    // Red is in the low byte: 0x000080FF gives red 255, green 128, blue 0. A top byte other than 1
    // is ignored.
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

GdiContext::GdiContext(QPainter &painter, const QRectF &target, const PlayLimits &lim)
    : limits(lim), m_p(painter), m_target(target)
{
}

// Builds the whole mapping afresh from the current state, so callers must not keep the result
// across a change of mapping mode, extents, origins or world transform.
QTransform GdiContext::logicalToOutput() const
{
    int mode = s.mapMode;
    // With forceScaledMapping the extents decide the scale even for the fixed modes; the isotropic
    // mode stays as it is because it uses the extents already.
    if (forceScaledMapping && mode != MmIsotropic)
        mode = MmAnisotropic;
    double sx = 1, sy = 1;
    double mm = 0; // millimetres per logical unit of a fixed mode
    switch (mode) {
    case MmLoMetric:
        mm = 0.1;
        break;
    case MmHiMetric:
        mm = 0.01;
        break;
    case MmLoEnglish:
        mm = 0.254;
        break;
    case MmHiEnglish:
        mm = 0.0254;
        break;
    case MmTwips:
        mm = 25.4 / 1440.0;
        break;
    case MmIsotropic:
    case MmAnisotropic:
        // A window extent of 0 would divide by zero, so that axis falls back to a scale of 1.
        sx = s.winExt.width() != 0 ? s.vpExt.width() / s.winExt.width() : 1.0;
        sy = s.winExt.height() != 0 ? s.vpExt.height() / s.winExt.height() : 1.0;
        if (mode == MmIsotropic) {
            // Both axes take the smaller scale but keep their own direction: 2 and -3 become 2 and
            // -2.
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    default:
        break;
    }
    if (mm > 0) {
        sx = mm * devicePixelsPerMm.width();
        // The fixed modes have y growing upwards while the output grows downwards, hence the
        // minus. In MmLoMetric at 4 device pixels per millimetre a unit is 0.4 pixels wide.
        sy = -mm * devicePixelsPerMm.height();
    }
    // The offset places the window origin on the viewport origin. With window origin 100, viewport
    // origin 10 and scale 2 it is 10 - 200 = -190, so logical 100 lands on 200 - 190 = 10.
    const QTransform page(sx, 0, 0, sy, s.vpOrg.x() - s.winOrg.x() * sx, s.vpOrg.y() - s.winOrg.y() * sy);
    // Qt applies the left factor first: world transform, then page mapping, then device to output.
    // Another order would scale or move the shapes differently.
    return s.world * page * deviceToOutput;
}

// Refuses matrices with a NaN, an infinity or an entry beyond 1e9, and those with a determinant
// near 0, which flatten shapes to a line or point and cannot be inverted.
bool GdiContext::usable(const QTransform &t) const
{
    const double v[] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    for (double x : v)
        if (!finite(x) || std::abs(x) > 1.0e9)
            return false;
    const double det = t.m11() * t.m22() - t.m12() * t.m21();
    return std::abs(det) > 1.0e-12;
}

// Sets up the painter for one drawing call. The transform is reset before the clip is set, because
// the painter reads a clip in its current coordinates and the clip is kept in output pixels; only
// then does t go in. Callers that want another composition mode must set it afterwards, or it is
// overwritten here. Opacity and render hints are not touched.
void GdiContext::prepare(const QTransform &t)
{
    m_p.resetTransform();
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (s.hasClip)
        m_p.setClipRegion(s.clip);
    else
        m_p.setClipRect(m_target);
    m_p.setTransform(t);
    if (s.rop2 == 7) // R2_XORPEN
        m_p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    else if (s.rop2 == 6) // R2_NOT
        m_p.setCompositionMode(QPainter::RasterOp_NotDestination);
}

QPen GdiContext::makePen(const QTransform &t) const
{
    const int style = s.pen.style & 0x0f;
    // Pen style 5 is the empty pen, and raster operation 11 leaves the output as it is, so neither
    // has anything to stroke.
    if (style == 5 || s.rop2 == 11)
        return Qt::NoPen;
    QColor c = s.pen.color;
    if (s.rop2 == 1)
        c = Qt::black;
    else if (s.rop2 == 16)
        c = Qt::white;
    // The square root of the determinant is the mean scale of the two axes: a scale of 4 across
    // and 1 down counts as 2.
    const double scale = std::sqrt(std::abs(t.determinant()));
    const double out = std::abs(s.pen.width) * scale;
    QPen pen(c);
    const bool thin = out <= 1.0;
    // A pen of one output pixel or less, width 0 included, becomes cosmetic with width 1, so it
    // stays visible however small the mapping makes it.
    if (thin) {
        pen.setCosmetic(true);
        pen.setWidthF(1.0);
    } else {
        // The width stays in logical units because the painter's transform scales it. The limit
        // keeps width times scale within MaxCoordinate, and the 1e-9 avoids a division by 0.
        pen.setWidthF(std::min(std::abs(s.pen.width), MaxCoordinate / std::max(scale, 1e-9)));
    }
    // Dashes apply to thin and geometric pens only; a wide pen of the other kind is drawn solid.
    if (thin || s.pen.geometric) {
        switch (style) {
        case 1:
            pen.setStyle(Qt::DashLine);
            break;
        case 2:
            pen.setStyle(Qt::DotLine);
            break;
        case 3:
            pen.setStyle(Qt::DashDotLine);
            break;
        case 4:
            pen.setStyle(Qt::DashDotDotLine);
            break;
        default:
            break;
        }
    }
    switch (s.pen.style & 0x0f00) {
    case 0x100:
        pen.setCapStyle(Qt::SquareCap);
        break;
    case 0x200:
        pen.setCapStyle(Qt::FlatCap);
        break;
    default:
        pen.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (s.pen.style & 0xf000) {
    case 0x1000:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case 0x2000:
        pen.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    }
    return pen;
}

QBrush GdiContext::makeBrush(const GdiBrush &b, const QTransform &t) const
{
    QBrush brush;
    switch (b.style) {
    case GdiBrush::Null:
        return Qt::NoBrush;
    case GdiBrush::Hatched: {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // The hatch number is checked before it indexes the table; one outside 0 to 5 gives a
        // solid brush.
        brush = QBrush(b.color, b.hatch >= 0 && b.hatch < 6 ? hatches[b.hatch] : Qt::SolidPattern);
        break;
    }
    case GdiBrush::Pattern:
        if (b.pattern.isNull())
            return QBrush(b.color);
        brush = QBrush(b.pattern);
        break;
    default:
        return QBrush(b.color);
    }
    // Hatches and patterns keep their size in pixels whatever the mapping.
    bool invertible = false;
    // The painter applies t on top of the brush's own transform, so the inverse cancels it: under
    // a scale of 3 the pattern is first shrunk to a third. t must therefore be the transform given
    // to prepare, which is the identity for callers that paint in output pixels.
    const QTransform inv = t.inverted(&invertible);
    if (invertible)
        brush.setTransform(inv);
    return brush;
}

// Paints a path that is already in output pixels, as fillPath has it, so the painter runs without
// a transform.
void GdiContext::drawOutput(const QPainterPath &output, bool fill, bool stroke, double penScale)
{
    if (s.rop2 == 11)
        return;
    // The rectangle around the control points encloses the curves as well. A shape that reaches
    // past the limit is dropped whole, not cut.
    const QRectF ob = output.controlPointRect();
    if (!finite(ob.left()) || !finite(ob.right()) || std::abs(ob.left()) > MaxCoordinate ||
        std::abs(ob.right()) > MaxCoordinate || std::abs(ob.top()) > MaxCoordinate ||
        std::abs(ob.bottom()) > MaxCoordinate)
        return;
    prepare(QTransform());
    if (fill && s.brush.style != GdiBrush::Null) {
        if (s.brush.style == GdiBrush::Hatched && s.bkMode == 2)
            m_p.fillPath(output, s.bkColor);
        m_p.fillPath(output, makeBrush(s.brush, QTransform()));
    }
    if (stroke) {
        QPen pen = makePen(logicalToOutput());
        if (pen.style() != Qt::NoPen) {
            // makePen gives a logical width, and no transform is there to scale it, so penScale
            // does: width 3 at scale 2 is stroked 6 pixels wide. A cosmetic pen is in pixels
            // already.
            if (!pen.isCosmetic())
                pen.setWidthF(pen.widthF() * penScale);
            m_p.strokePath(output, pen);
        }
    }
}

// The common end of the shape methods. With a path open the shape is only collected, and the fill
// and stroke flags then have no effect; fillPath is told later which of them to do.
void GdiContext::draw(const QPainterPath &logical, bool fill, bool stroke)
{
    const QTransform t = logicalToOutput();
    if (!usable(t))
        return;
    if (m_inPath) {
        // Mapped at once, so each part of the path keeps the mapping that was in force when it was
        // added.
        m_path.addPath(t.map(logical));
        return;
    }
    if (s.rop2 == 11)
        return;
    const QRectF ob = t.mapRect(logical.controlPointRect());
    if (!finite(ob.left()) || !finite(ob.right()) || std::abs(ob.left()) > MaxCoordinate ||
        std::abs(ob.right()) > MaxCoordinate || std::abs(ob.top()) > MaxCoordinate ||
        std::abs(ob.bottom()) > MaxCoordinate)
        return;
    prepare(t);
    if (fill && s.brush.style != GdiBrush::Null) {
        // In opaque background mode the gaps between hatch lines show the background colour, so it
        // goes down first. The hatch brush itself covers only the lines.
        if (s.brush.style == GdiBrush::Hatched && s.bkMode == 2)
            m_p.fillPath(logical, s.bkColor);
        m_p.fillPath(logical, makeBrush(s.brush, t));
    }
    if (stroke) {
        const QPen pen = makePen(t);
        if (pen.style() != Qt::NoPen)
            m_p.strokePath(logical, pen);
    }
}

// At the depth limit the save is ignored, which bounds the memory that unpaired saves can take.
// The path being collected is not part of what is saved.
void GdiContext::saveDc()
{
    if (int(m_stack.size()) < limits.maxSaveDepth)
        m_stack.push_back(s);
}

// A negative number counts back from the latest save, a positive one from the first, starting at
// 1. With three saves -1 picks index 2 and 1 picks index 0. The entry restored and those above it
// are dropped; 0 or a number out of range changes nothing.
void GdiContext::restoreDc(int relative)
{
    const qint64 n = qint64(m_stack.size());
    const qint64 index = relative < 0 ? n + relative : qint64(relative) - 1;
    if (index < 0 || index >= n)
        return;
    s = m_stack[size_t(index)];
    m_stack.resize(size_t(index));
}

void GdiContext::setMapMode(int mode)
{
    // A mode outside the known range leaves the current one in force.
    if (mode < MmText || mode > MmAnisotropic)
        return;
    s.mapMode = mode;
}

// Past the limit the clip becomes its bounding rectangle, which may let through more than the
// exact shape but keeps later region work bounded.
void GdiContext::capClip()
{
    if (s.clip.rectCount() > limits.maxClipRects)
        s.clip = QRegion(s.clip.boundingRect());
}

void GdiContext::intersectClipRect(const QRectF &logical)
{
    const QTransform t = logicalToOutput();
    if (!usable(t))
        return;
    // mapRect gives the upright rectangle around the mapped one, so under a rotation the clip is
    // that larger box.
    const QRegion r(roundedRect(t.mapRect(logical.normalized())));
    s.clip = s.hasClip ? s.clip.intersected(r) : r;
    s.hasClip = true;
    capClip();
}

void GdiContext::excludeClipRect(const QRectF &logical)
{
    const QTransform t = logicalToOutput();
    if (!usable(t))
        return;
    const QRegion r(roundedRect(t.mapRect(logical.normalized())));
    // There must be something to subtract from: without a clip that is the whole target, widened
    // to full pixels.
    const QRegion base = s.hasClip ? s.clip : QRegion(m_target.toAlignedRect());
    s.clip = base.subtracted(r);
    s.hasClip = true;
    capClip();
}

void GdiContext::offsetClip(const QPointF &logical)
{
    const QTransform t = logicalToOutput();
    if (!s.hasClip || !usable(t))
        return;
    // Taking the difference of two mapped points removes the translation, leaving scale and
    // rotation: an offset of 10 at scale 2 moves the clip 20 pixels.
    const QPointF d = t.map(logical) - t.map(QPointF(0, 0));
    if (std::abs(d.x()) > MaxCoordinate || std::abs(d.y()) > MaxCoordinate)
        return;
    s.clip.translate(int(std::round(d.x())), int(std::round(d.y())));
}

// Maps the region rectangle by rectangle, with the world and page mapping only for logical
// regions. An unusable matrix gives an empty region, and a region of too many rectangles is
// reduced to its bounds before the loop.
QRegion GdiContext::toOutputRegion(const QRegion &r, bool device) const
{
    const QTransform t = device ? deviceToOutput : logicalToOutput();
    if (!usable(t))
        return {};
    if (r.rectCount() > limits.maxClipRects)
        return QRegion(roundedRect(t.mapRect(QRectF(r.boundingRect()))));
    QRegion out;
    for (const QRect &rc : r)
        out += roundedRect(t.mapRect(QRectF(rc)));
    return out;
}

// Combines a region in output pixels with the clip by a region mode:
// 1 and, 2 or, 3 xor, 4 diff, 5 copy; other modes change nothing.
void GdiContext::combineClip(const QRegion &o, int mode)
{
    // With no clip set, the whole target stands in for it, so a difference gives the target less
    // the region.
    const QRegion base = s.hasClip ? s.clip : QRegion(m_target.toAlignedRect());
    switch (mode) {
    case 1:
        s.clip = base.intersected(o);
        break;
    case 2:
        s.clip = base.united(o);
        break;
    case 3:
        s.clip = base.xored(o);
        break;
    case 4:
        s.clip = base.subtracted(o);
        break;
    case 5:
        s.clip = o;
        break;
    default:
        // Returning here skips the line that sets hasClip; otherwise an unknown mode would turn
        // "no clip" into an empty one.
        return;
    }
    s.hasClip = true;
    capClip();
}

void GdiContext::setClipDevice(const QRegion &deviceRegion, int mode)
{
    const QRegion o = toOutputRegion(deviceRegion, true);
    combineClip(o, mode);
}

void GdiContext::setClipLogical(const QRegion &logicalRegion)
{
    s.clip = toOutputRegion(logicalRegion, false);
    // Set even when the region is empty, which keeps a clip of nothing apart from having no clip.
    // resetClip is the way back to the latter.
    s.hasClip = true;
    capClip();
}

void GdiContext::resetClip()
{
    s.hasClip = false;
    s.clip = QRegion();
}

// The current position is kept in logical units even while the path collects output pixels, so the
// methods that start from it map it again each time.
void GdiContext::moveTo(const QPointF &p)
{
    s.cur = p;
    if (m_inPath) {
        const QTransform t = logicalToOutput();
        if (usable(t))
            m_path.moveTo(t.map(p));
    }
}

void GdiContext::lineTo(const QPointF &p)
{
    polylineTo(QPolygonF{p});
}

// Starts a figure of its own and leaves the current position alone; polylineTo is the one that
// continues from it and moves it.
void GdiContext::polyline(const QPolygonF &pts)
{
    if (pts.size() < 2)
        return;
    if (m_inPath) {
        const QTransform t = logicalToOutput();
        if (!usable(t))
            return;
        m_path.moveTo(t.map(pts.first()));
        for (qsizetype i = 1; i < pts.size(); ++i)
            m_path.lineTo(t.map(pts[i]));
        return;
    }
    QPainterPath path;
    path.addPolygon(pts);
    draw(path, false, true);
}

void GdiContext::polylineTo(const QPolygonF &pts)
{
    if (pts.isEmpty())
        return;
    if (m_inPath) {
        const QTransform t = logicalToOutput();
        if (usable(t)) {
            const QPointF start = t.map(s.cur);
            // A new figure starts only when the path does not already end at the mapped current
            // position. Successive lines thus stay one figure, with joins at the corners and one
            // outline for closeFigure to close.
            if (m_path.elementCount() == 0 || m_path.currentPosition() != start)
                m_path.moveTo(start);
            for (const QPointF &p : pts)
                m_path.lineTo(t.map(p));
        }
        s.cur = pts.last();
        return;
    }
    QPolygonF all;
    all.reserve(pts.size() + 1);
    all << s.cur << pts;
    s.cur = pts.last();
    QPainterPath path;
    path.addPolygon(all);
    draw(path, false, true);
}

void GdiContext::polyBezier(const QPolygonF &pts, bool fromCurrent)
{
    QPolygonF all;
    if (fromCurrent)
        all << s.cur;
    all << pts;
    // A curve needs its start and three more points, so four in all, the current position counting
    // as one with fromCurrent.
    if (all.size() < 4)
        return;
    QPainterPath path(all.first());
    qsizetype i = 1;
    for (; i + 2 < all.size(); i += 3)
        path.cubicTo(all[i], all[i + 1], all[i + 2]);
    // The loop leaves i one past the last end point used. With 8 points it draws two curves, stops
    // at i = 7 and makes all[6] the current position; the point left over is ignored.
    if (fromCurrent)
        s.cur = all[i - 1];
    if (m_inPath) {
        const QTransform t = logicalToOutput();
        if (!usable(t))
            return;
        const QPainterPath out = t.map(path);
        // When the path already ends where the curve begins, connecting continues the same figure;
        // adding would start a new one.
        if (fromCurrent && m_path.elementCount() > 0 && m_path.currentPosition() == out.elementAt(0)) {
            m_path.connectPath(out);
        } else {
            m_path.addPath(out);
        }
        return;
    }
    draw(path, false, true);
}

// All polygons go into one path so that the fill rule works across them: with odd-even filling, a
// polygon inside another cuts a hole.
void GdiContext::polygons(const std::vector<QPolygonF> &polys)
{
    QPainterPath path;
    path.setFillRule(s.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    for (const QPolygonF &poly : polys) {
        if (poly.size() < 2)
            continue;
        path.addPolygon(poly);
        path.closeSubpath();
    }
    if (!path.isEmpty())
        draw(path, true, true);
}

void GdiContext::polyPolyline(const std::vector<QPolygonF> &polys)
{
    QPainterPath path;
    for (const QPolygonF &poly : polys)
        if (poly.size() >= 2)
            path.addPolygon(poly);
    if (!path.isEmpty())
        draw(path, false, true);
}

void GdiContext::rectangle(const QRectF &r)
{
    QPainterPath path;
    path.addRect(r.normalized());
    draw(path, true, true);
}

void GdiContext::roundRect(const QRectF &r, const QSizeF &corner)
{
    QPainterPath path;
    const QRectF n = r.normalized();
    // corner holds the full width and height of the corner ellipse, so the radius is half of it,
    // at most half the side. A corner 30 wide on a rectangle 20 wide gives 10.
    const double rx = std::min(std::abs(corner.width()) / 2, n.width() / 2);
    const double ry = std::min(std::abs(corner.height()) / 2, n.height() / 2);
    path.addRoundedRect(n, rx, ry);
    draw(path, true, true);
}

void GdiContext::ellipse(const QRectF &r)
{
    QPainterPath path;
    path.addEllipse(r.normalized());
    draw(path, true, true);
}

void GdiContext::arc(ArcKind kind, const QRectF &box, const QPointF &start, const QPointF &end)
{
    const QRectF r = box.normalized();
    // The angles below divide by half the width and height, so an empty box must stop here.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const QPointF c = r.center();
    const double a = r.width() / 2, b = r.height() / 2;
    // Angles of the ellipse's own parameter for the two radial points.
    auto angle = [&](const QPointF &p) { return std::atan2(-(p.y() - c.y()) / b, (p.x() - c.x()) / a) * 180.0 / Pi; };
    const double a0 = angle(start), a1 = angle(end);
    double sweep = a1 - a0;
    if (s.arcDirection == 2) { // clockwise
        // The sweep is brought to the wanted direction. Equal start and end give a full turn, not
        // nothing; counter-clockwise from 90 to 0 the difference of -90 becomes 270.
        while (sweep >= 0)
            sweep -= 360;
    } else {
        while (sweep <= 0)
            sweep += 360;
    }
    // A NaN fails the comparisons above and leaves the loops at once, so it is caught here.
    if (!finite(sweep))
        return;
    QPainterPath path;
    if (kind == Pie) {
        path.moveTo(c);
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, sweep);
        if (kind == Chord)
            path.closeSubpath();
    }
    if (path.elementCount() == 0)
        return;
    // ArcTo draws a line from the current position to the start of the arc and then moves the
    // position to its end. The other kinds leave the position alone.
    if (kind == ArcTo) {
        QPainterPath withLine(s.cur);
        withLine.lineTo(path.elementAt(0));
        withLine.connectPath(path);
        s.cur = path.currentPosition();
        if (m_inPath) {
            const QTransform t = logicalToOutput();
            if (usable(t))
                m_path.connectPath(t.map(withLine));
            return;
        }
        draw(withLine, false, true);
        return;
    }
    draw(path, kind != Arc, true);
}

void GdiContext::angleArc(const QPointF &centre, double radius, double startDeg, double sweepDeg)
{
    if (!finite(radius) || !finite(startDeg) || !finite(sweepDeg) || std::abs(radius) > 1.0e7)
        return;
    // At most ten turns, since arcTo adds curve segments for the whole sweep.
    sweepDeg = std::clamp(sweepDeg, -3600.0, 3600.0);
    const QRectF r(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arcPath;
    arcPath.arcMoveTo(r, startDeg);
    arcPath.arcTo(r, startDeg, sweepDeg);
    QPainterPath path(s.cur);
    if (arcPath.elementCount() == 0) { // no radius: a line to the centre
        path.lineTo(centre);
    } else {
        path.lineTo(arcPath.elementAt(0));
        path.connectPath(arcPath);
    }
    s.cur = path.currentPosition();
    draw(path, false, true);
}

void GdiContext::setPixel(const QPointF &p, const QColor &c)
{
    const QTransform t = logicalToOutput();
    if (!usable(t) || m_inPath)
        return;
    const QPointF o = t.map(p);
    if (std::abs(o.x()) > MaxCoordinate || std::abs(o.y()) > MaxCoordinate)
        return;
    prepare(QTransform());
    // One device pixel may cover several output pixels, so the block is as large as that, between
    // 1 and 64 on a side.
    const double w = std::max(1.0, std::abs(deviceToOutput.m11())), h = std::max(1.0, std::abs(deviceToOutput.m22()));
    m_p.fillRect(QRectF(o, QSizeF(std::min(w, 64.0), std::min(h, 64.0))), c);
}

void GdiContext::fillRegion(const QRegion &r, const GdiBrush &brush, bool device)
{
    const QRegion o = toOutputRegion(r, device);
    if (o.isEmpty() || m_inPath)
        return;
    prepare(QTransform());
    if (brush.style == GdiBrush::Hatched && s.bkMode == 2)
        for (const QRect &rc : o)
            m_p.fillRect(rc, s.bkColor);
    const QBrush b = makeBrush(brush, QTransform());
    // The rectangles of a QRegion do not overlap, so an inverting or xor mode touches no pixel
    // twice.
    for (const QRect &rc : o)
        m_p.fillRect(rc, b);
}

void GdiContext::frameRegion(const QRegion &r, const GdiBrush &brush, const QSizeF &stroke, bool device)
{
    const QRegion o = toOutputRegion(r, device);
    if (o.isEmpty() || m_inPath || brush.style == GdiBrush::Null)
        return;
    const QTransform t = device ? deviceToOutput : logicalToOutput();
    // Even a stroke of 0 gives a frame one pixel thick, and 256 is the most.
    const double w = std::clamp(std::abs(stroke.width() * t.m11()), 1.0, 256.0);
    const double h = std::clamp(std::abs(stroke.height() * t.m22()), 1.0, 256.0);
    // The frame is the region less the region moved inwards on every side.
    QRegion inner = o;
    // Each shifted copy cuts one side off. For x from 0 to 100 and a width of 5, the copies span 5
    // to 105 and -5 to 95, which leaves 5 to 95 as the inside.
    inner &= o.translated(int(w), 0);
    inner &= o.translated(-int(w), 0);
    inner &= o.translated(0, int(h));
    inner &= o.translated(0, -int(h));
    prepare(QTransform());
    const QBrush b = makeBrush(brush, QTransform());
    for (const QRect &rc : o.subtracted(inner))
        m_p.fillRect(rc, b);
}

void GdiContext::invertRegion(const QRegion &r, bool device)
{
    const QRegion o = toOutputRegion(r, device);
    if (o.isEmpty() || m_inPath)
        return;
    prepare(QTransform());
    m_p.setCompositionMode(QPainter::RasterOp_NotDestination);
    // The mode inverts what is already there and ignores the source, so the colour given has no
    // effect.
    for (const QRect &rc : o)
        m_p.fillRect(rc, Qt::black);
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QFont GdiContext::makeFont(double outPx, double outWidthPx) const
{
    QFont f(plat::substituteFontFamily(s.font.face.isEmpty() ? QStringLiteral("Arial") : s.font.face));
    f.setPixelSize(std::max(1, int(std::lround(outPx))));
    f.setWeight(QFont::Weight(std::clamp(s.font.weight > 0 ? s.font.weight : 400, 1, 1000)));
    f.setItalic(s.font.italic);
    f.setUnderline(s.font.underline);
    f.setStrikeOut(s.font.strikeOut);
    if (outWidthPx > 0) {
        // Stretch is a percentage of the font's natural width, so the average is measured before
        // any stretch is set: a wanted width of 6 where the font has 8 gives 75.
        const double avg = QFontMetricsF(f).averageCharWidth();
        if (avg > 0)
            f.setStretch(std::clamp(int(std::lround(100.0 * outWidthPx / avg)), 1, 4000));
    }
    return f;
}

void GdiContext::text(const QPointF &ref, const QString &str, const std::vector<double> &dx, int options,
                      const QRectF &rect, bool hasRect)
{
    const QTransform t = logicalToOutput();
    if (!usable(t) || m_inPath || s.rop2 == 11)
        return;
    // The lengths of the mapped unit vectors, which stay right under a rotation, where m11 and m22
    // alone would shrink.
    const double sx = std::hypot(t.m11(), t.m12()), sy = std::hypot(t.m21(), t.m22());
    // Done before the test for an empty string, so a call without text still fills its rectangle.
    if (hasRect && (options & EtoOpaque)) {
        const QRectF o = t.mapRect(rect.normalized());
        if (std::abs(o.left()) < MaxCoordinate && std::abs(o.right()) < MaxCoordinate &&
            std::abs(o.top()) < MaxCoordinate && std::abs(o.bottom()) < MaxCoordinate) {
            prepare(QTransform());
            m_p.fillRect(o, s.bkColor);
        }
    }
    if (str.isEmpty())
        return;
    // With bit 1 set the text starts at the current position and ref is ignored.
    const bool updateCp = s.textAlign & 1;
    const QPointF refOut = t.map(updateCp ? s.cur : ref);
    if (std::abs(refOut.x()) > MaxCoordinate || std::abs(refOut.y()) > MaxCoordinate)
        return;

    // A height of 0 means 12 device pixels. A negative height is already the em size and is used
    // as it is.
    double px = s.font.height == 0 ? 12.0 * std::abs(deviceToOutput.m22()) : std::abs(s.font.height) * sy;
    if (s.font.height > 0) { // cell height: the em is smaller
        QFont probe(plat::substituteFontFamily(s.font.face.isEmpty() ? QStringLiteral("Arial") : s.font.face));
        probe.setPixelSize(100);
        // The font's cell height is measured at an em of 100 pixels. If it is 115 there, a wanted
        // cell of 23 pixels gives an em of 20.
        const double cell = QFontMetricsF(probe).height();
        if (cell > 0)
            px = px * 100.0 / cell;
    }
    if (!finite(px) || px < 0.5)
        return;
    px = std::min(px, 4096.0);
    const QFont font = makeFont(px, std::abs(s.font.width) * sx);
    const QFontMetricsF fm(font);
    // The given advances count only when there is one for each UTF-16 unit of the string;
    // otherwise the font's own are used.
    const bool useDx = dx.size() == size_t(str.size());
    double width = 0;
    if (useDx) {
        for (double d : dx)
            width += d * sx;
    } else {
        width = fm.horizontalAdvance(str);
    }
    if (!finite(width))
        return;
    double x0 = 0;
    switch (s.textAlign & 6) {
    case 2:
        x0 = -width;
        break;
    case 6:
        x0 = -width / 2;
        break;
    default:
        break;
    }
    // The offset from the reference point down to the baseline: 8 puts the reference at the
    // bottom, 24 on the baseline, and anything else at the top of the text.
    double base = 0;
    switch (s.textAlign & 24) {
    case 8:
        base = -fm.descent();
        break;
    case 24:
        base = 0;
        break;
    default:
        base = fm.ascent();
        break;
    }

    prepare(QTransform());
    if (hasRect && (options & EtoClipped))
        m_p.setClipRect(t.mapRect(rect.normalized()), Qt::IntersectClip);
    // Moving the origin to the reference point first makes the rotation turn background and text
    // together about that point.
    m_p.translate(refOut);
    // Escapement is in tenths of a degree counter-clockwise, while the painter turns clockwise for
    // positive angles: 900 becomes a rotation by -90.
    const double angle = s.font.escapement / 10.0;
    if (angle != 0)
        m_p.rotate(-angle);
    if (s.bkMode == 2)
        m_p.fillRect(QRectF(x0, base - fm.ascent(), width, fm.ascent() + fm.descent()), s.bkColor);
    m_p.setFont(font);
    m_p.setPen(s.textColor);
    if (useDx) {
        double x = x0;
        for (qsizetype i = 0; i < str.size(); ++i) {
            m_p.drawText(QPointF(x, base), QString(str[i]));
            x += dx[size_t(i)] * sx;
        }
    } else {
        m_p.drawText(QPointF(x0, base), str);
    }
    if (updateCp && sx > 0) {
        // The position is logical and the width in output pixels, so it is scaled back.
        // Left-aligned text moves it forward, right-aligned text back, centred text not at all.
        const double adv = width / sx;
        if ((s.textAlign & 6) == 0)
            s.cur.rx() += adv;
        else if ((s.textAlign & 6) == 2)
            s.cur.rx() -= adv;
    }
}

void GdiContext::patBlt(const QRectF &dest, std::uint32_t rop)
{
    const QTransform t = logicalToOutput();
    if (!usable(t) || m_inPath)
        return;
    const QRectF o = t.mapRect(dest.normalized());
    if (std::abs(o.left()) > MaxCoordinate || std::abs(o.right()) > MaxCoordinate ||
        std::abs(o.top()) > MaxCoordinate || std::abs(o.bottom()) > MaxCoordinate)
        return;
    prepare(QTransform());
    const int op = (rop >> 16) & 0xff;
    switch (op) {
    case 0x00:
        m_p.fillRect(o, Qt::black);
        break;
    case 0xFF:
        m_p.fillRect(o, Qt::white);
        break;
    case 0x55:
        m_p.setCompositionMode(QPainter::RasterOp_NotDestination);
        m_p.fillRect(o, Qt::black);
        break;
    case 0xAA:
        break;
    case 0x5A:
        m_p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        m_p.fillRect(o, makeBrush(s.brush, QTransform()));
        break;
    // Any other operation is painted as a plain fill with the current brush, 0xF0 among them.
    default:
        if (s.brush.style != GdiBrush::Null)
            m_p.fillRect(o, makeBrush(s.brush, QTransform()));
        break;
    }
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiContext::bitBlt(const QRectF &dest, const QImage &src, const QRectF &srcRect, std::uint32_t rop)
{
    const int op = (rop >> 16) & 0xff;
    bool known = false;
    const QPainter::CompositionMode mode = blitMode(op, known);
    // Operations that need no source, or a call without one, go to patBlt. Any other unknown
    // operation goes on with the plain copy that blitMode returned.
    if (src.isNull() ||
        (!known && (op == 0x00 || op == 0xFF || op == 0x55 || op == 0x5A || op == 0xF0 || op == 0xAA))) {
        patBlt(dest, rop);
        return;
    }
    const QTransform t = logicalToOutput();
    if (!usable(t) || m_inPath || dest.width() == 0 || dest.height() == 0)
        return;
    QRectF sr = srcRect;
    bool flipH = false, flipV = false;
    QRectF d = dest;
    // A negative width or height means mirroring. The rectangles are turned positive and the flip
    // is noted; source and destination both negative cancel out.
    if (sr.width() < 0) {
        sr = QRectF(sr.right(), sr.top(), -sr.width(), sr.height());
        flipH = !flipH;
    }
    if (sr.height() < 0) {
        sr = QRectF(sr.left(), sr.bottom(), sr.width(), -sr.height());
        flipV = !flipV;
    }
    if (d.width() < 0) {
        d = QRectF(d.right(), d.top(), -d.width(), d.height());
        flipH = !flipH;
    }
    if (d.height() < 0) {
        d = QRectF(d.left(), d.bottom(), d.width(), -d.height());
        flipV = !flipV;
    }
    if (sr.width() <= 0 || sr.height() <= 0)
        return;
    const QRectF inside = sr.intersected(QRectF(src.rect()));
    if (inside.isEmpty())
        return;
    // Keep the part of the destination that the clipped source covers.
    const double fx = d.width() / sr.width(), fy = d.height() / sr.height();
    // With a source 100 wide drawn 200 wide, fx is 2. If the image holds only the first 50
    // columns, they fill 0 to 100 of the destination, or 100 to 200 when mirrored.
    const double l =
        flipH ? d.right() - (inside.right() - sr.left()) * fx : d.left() + (inside.left() - sr.left()) * fx;
    const double tp = flipV ? d.bottom() - (inside.bottom() - sr.top()) * fy : d.top() + (inside.top() - sr.top()) * fy;
    const QRectF dd(l, tp, inside.width() * fx, inside.height() * fy);
    const QRectF o = t.mapRect(dd);
    if (!finite(o.left()) || std::abs(o.left()) > MaxCoordinate || std::abs(o.right()) > MaxCoordinate ||
        std::abs(o.top()) > MaxCoordinate || std::abs(o.bottom()) > MaxCoordinate)
        return;
    QImage part = src.copy(inside.toAlignedRect());
    if (flipH || flipV)
        part = part.mirrored(flipH, flipV);
    prepare(t);
    // Has to follow prepare, which sets a mode of its own.
    m_p.setCompositionMode(mode);
    // Smoothing is for the plain copy only: the mixed colours it makes at edges would spoil masks
    // combined bit by bit.
    m_p.setRenderHint(QPainter::SmoothPixmapTransform,
                      mode == QPainter::CompositionMode_SourceOver && s.stretchMode == 4);
    m_p.drawImage(dd, part);
    m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiContext::alphaBlend(const QRectF &dest, const QImage &src, const QRectF &srcRect, int constantAlpha)
{
    const QTransform t = logicalToOutput();
    if (!usable(t) || m_inPath || src.isNull())
        return;
    const QRectF inside = srcRect.normalized().intersected(QRectF(src.rect()));
    const QRectF o = t.mapRect(dest.normalized());
    if (inside.isEmpty() || !finite(o.left()) || std::abs(o.left()) > MaxCoordinate ||
        std::abs(o.right()) > MaxCoordinate || std::abs(o.top()) > MaxCoordinate ||
        std::abs(o.bottom()) > MaxCoordinate)
        return;
    prepare(t);
    // Multiplies the image's own alpha: 128 draws at about half strength.
    m_p.setOpacity(std::clamp(constantAlpha, 0, 255) / 255.0);
    m_p.setRenderHint(QPainter::SmoothPixmapTransform, s.stretchMode == 4);
    m_p.drawImage(dest.normalized(), src, inside);
    // prepare does not reset the opacity, so without this the drawing that follows would be faint
    // too.
    m_p.setOpacity(1.0);
}

// Discards a path collected before but not yet used.
void GdiContext::beginPath()
{
    m_inPath = true;
    m_path = QPainterPath();
}

void GdiContext::closeFigure()
{
    if (m_inPath)
        m_path.closeSubpath();
}

void GdiContext::abortPath()
{
    m_inPath = false;
    m_path = QPainterPath();
}

void GdiContext::fillPath(bool fill, bool stroke)
{
    if (m_inPath)
        return;
    QPainterPath p = m_path;
    // The path is taken out before the mapping is checked, so it is used up even when nothing gets
    // painted.
    m_path = QPainterPath();
    if (fill)
        p.closeSubpath();
    p.setFillRule(s.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    const QTransform t = logicalToOutput();
    if (!usable(t))
        return;
    // The path was mapped while it was collected; only the pen still needs the present scale.
    drawOutput(p, fill, stroke, std::sqrt(std::abs(t.determinant())));
}

void GdiContext::selectClipPath(int mode)
{
    if (m_inPath || m_path.isEmpty())
        return;
    QPainterPath p = m_path;
    m_path = QPainterPath();
    p.setFillRule(s.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    const QRectF b = p.controlPointRect();
    if (!finite(b.left()) || std::abs(b.left()) > MaxCoordinate || std::abs(b.right()) > MaxCoordinate ||
        std::abs(b.top()) > MaxCoordinate || std::abs(b.bottom()) > MaxCoordinate)
        return;
    // Regions are made of rectangles: the path becomes pixel rows.
    const QPolygonF fill = clipPolygon(p.toFillPolygon(), m_target.adjusted(-1, -1, 1, 1));
    QRegion o(fill.toPolygon(), p.fillRule());
    combineClip(o, mode);
}

} // namespace plat::pic::detail
