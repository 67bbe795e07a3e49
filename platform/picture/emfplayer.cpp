// EMF playback: the frame rectangle (hundredths of a millimetre) is mapped on
// the target; the reference device's size in pixels and millimetres relates
// device pixels to the frame. Records act on a GdiContext.

#include "platform/picture/ansi_p.h"
#include "platform/picture/bytes_p.h"
#include "platform/picture/dib_p.h"
#include "platform/picture/gdicontext_p.h"
#include "platform/picture/metafile.h"
#include "platform/picture/metarecords_p.h"

#include <QHash>

#include <climits>
#include <cmath>

namespace plat::pic {

using namespace detail;

namespace {

// Plays an enhanced metafile onto a painter and tells its natural size. Both entry points first
// have parseHeader turn the header into a frame and a device resolution. Playback then builds an
// EmfPlayer, which walks the records in file order, points m_rec at the current one and hands its
// type to record(). The handlers read fields at byte offsets counted from the record's start,
// where type and size fill the first eight bytes, and turn them into state in m_ctx.s or calls on
// m_ctx. Created objects and the pixels spent on bitmaps are remembered across records, so the
// order of records matters.
constexpr std::uint32_t EmfSignature = 0x464D4520;
// A total for one playback, not a limit per brush: bitmap() lowers the cap of each new pattern by
// what earlier ones used. One pattern of 4096 x 4096 pixels spends all of it.
constexpr qint64 PatternBudgetPixels = 16LL * 1024 * 1024;
constexpr qint64 BitmapBudgetPixels = 256LL * 1024 * 1024;

struct EmfHeader {
    QRectF frame; // hundredths of a millimetre
    // The value for 96 dots per inch, about 3.78 pixels a millimetre; it stays when the header's
    // device sizes are not all positive.
    QSizeF pxPerMm{96.0 / 25.4, 96.0 / 25.4};
    int handles = 0;
    // Length of the header record itself, not of the file; it tells which header extensions are
    // present.
    qint64 size = 0;
};

bool parseHeader(const Bytes &b, EmfHeader &h)
{
    // 88 bytes is the header without its extensions. The length test must come first, as the reads
    // after it reach up to offset 43.
    if (!b.has(0, 88) || EmfRecord(b.u32(0)) != EmfRecord::Header || b.u32(40) != EmfSignature)
        return false;
    // A header may be longer than 88 bytes but must lie wholly in the data, so the reads at 100
    // and 104 below need only the size test.
    h.size = b.u32(4);
    if (h.size < 88 || !b.has(0, h.size))
        return false;
    // Reference device in pixels, then in millimetres: 1920 pixels over 508 mm give 3.78 pixels a
    // millimetre.
    const double devX = b.i32(72), devY = b.i32(76), mmX = b.i32(80), mmY = b.i32(84);
    if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0)
        h.pxPerMm = QSizeF(devX / mmX, devY / mmY);
    // The 108-byte header also gives the device size in micrometres. Being finer than whole
    // millimetres it replaces the ratio above, with a factor of 1000 to come back to pixels per
    // millimetre.
    if (h.size >= 108) {
        const double umX = b.i32(100), umY = b.i32(104);
        if (devX > 0 && devY > 0 && umX > 0 && umY > 0)
            h.pxPerMm = QSizeF(devX * 1000.0 / umX, devY * 1000.0 / umY);
    }
    // Number of handles the file says it uses; the player takes it as the upper bound for object
    // indexes.
    h.handles = b.u16(52);
    // The frame is stored as two corners, so a right edge at or left of the left edge gives no
    // positive width and leads to the fallback.
    const QRectF frame(QPointF(b.i32(24), b.i32(28)), QPointF(b.i32(32), b.i32(36)));
    if (frame.width() > 0 && frame.height() > 0) {
        h.frame = frame;
    } else {
        // No frame: the bounds in device pixels.
        const QRectF bounds(QPointF(b.i32(8), b.i32(12)), QPointF(b.i32(16) + 1.0, b.i32(20) + 1.0));
        // Bounds include their last pixel, hence the + 1: 0 to 99 is 100 pixels wide. A right edge
        // one less than the left gives width 0 and is refused.
        if (bounds.width() <= 0 || bounds.height() <= 0)
            return false;
        // From pixels to hundredths of a millimetre: 96 pixels at 96 dots per inch become 2540. It
        // needs pxPerMm, so the resolution has to be worked out before the frame.
        h.frame = QRectF(bounds.left() * 100 / h.pxPerMm.width(), bounds.top() * 100 / h.pxPerMm.height(),
                         bounds.width() * 100 / h.pxPerMm.width(), bounds.height() * 100 / h.pxPerMm.height());
    }
    // The player divides by the frame's width and height, so nothing but finite positive sizes may
    // leave here.
    return std::isfinite(h.frame.width()) && std::isfinite(h.frame.height()) && h.frame.width() > 0 &&
           h.frame.height() > 0;
}

class EmfPlayer {
public:
    // Expects a header that parseHeader accepted, since it divides by the frame's size and by the
    // resolution.
    EmfPlayer(QPainter &p, const QRectF &target, const Bytes &data, const EmfHeader &h)
        : m_ctx(p, target, PlayLimits()), m_data(data), m_header(h)
    {
        m_ctx.devicePixelsPerMm = h.pxPerMm;
        const double kx = target.width() / h.frame.width(), ky = target.height() / h.frame.height();
        // Output units for one device pixel: pixels to hundredths of a millimetre, then to the
        // target. A frame 2540 wide on a target 96 wide, at 96 dots per inch, gives 1.
        const double ax = 100.0 / h.pxPerMm.width() * kx, ay = 100.0 / h.pxPerMm.height() * ky;
        // The shift puts the frame's top left corner, not device pixel 0, on the target's top left
        // corner.
        m_ctx.deviceToOutput =
            QTransform(ax, 0, 0, ay, target.left() - h.frame.left() * kx, target.top() - h.frame.top() * ky);
        // With a count of 0 the bound becomes 1, and as store() refuses index 0 no object is then
        // kept.
        m_maxHandle = std::max(h.handles, 1);
    }

    // Returns how many records were walked, the header and the end record included. A damaged tail
    // ends the loop quietly, so what was drawn before it stays.
    qint64 play()
    {
        qint64 at = 0, count = 0;
        while (m_data.has(at, 8) && count < m_ctx.limits.maxRecords) {
            const auto type = EmfRecord(m_data.u32(at));
            const qint64 size = m_data.u32(at + 4);
            // A size below 8 cannot even hold type and size, and 0 would read the same record
            // again without moving on.
            if (size < 8 || !m_data.has(at, size))
                break;
            ++count;
            if (type == EmfRecord::Eof)
                break;
            // Set before record() runs, because i(), u(), need() and the other readers work on
            // m_rec.
            m_rec = m_data.sub(at, size);
            // The first record is the header, which parseHeader has dealt with; it is counted but
            // not played.
            if (count > 1)
                record(type);
            at += size;
        }
        return count;
    }

private:
    std::int32_t i(qint64 off) const { return m_rec.i32(off); }
    std::uint32_t u(qint64 off) const { return m_rec.u32(off); }
    // Handlers ask for their fixed part with this before reading it; a record that is too short
    // has no effect.
    bool need(qint64 bytes) const { return m_rec.size() >= bytes; }
    QPointF pt(qint64 off) const { return QPointF(i(off), i(off + 4)); }
    // Reads left, top, right, bottom. The bitmap records store position and size instead, so their
    // rectangles are built field by field.
    QRectF rect(qint64 off) const { return QRectF(pt(off), pt(off + 8)); }

    // All or nothing: when the record cannot hold n points the polygon is empty, never partly
    // filled.
    QPolygonF points(qint64 at, qint64 n, bool small) const
    {
        QPolygonF poly;
        const qint64 step = small ? 4 : 8;
        // A point takes at least four bytes, so a count above the record's size cannot be true;
        // refusing it here keeps reserve() small.
        if (n <= 0 || n > m_rec.size() || !m_rec.has(at, n * step))
            return poly;
        poly.reserve(n);
        for (qint64 k = 0; k < n; ++k)
            poly << (small ? QPointF(m_rec.i16(at + k * 4), m_rec.i16(at + k * 4 + 2))
                           : QPointF(m_rec.i32(at + k * 8), m_rec.i32(at + k * 8 + 4)));
        return poly;
    }

    // The record holds the number of figures at 24, the total of points at 28, one point count per
    // figure from 32, then the points of all figures in one run.
    std::vector<QPolygonF> polyPoly(bool small) const
    {
        std::vector<QPolygonF> polys;
        const qint64 n = u(24), total = u(28);
        if (!m_rec.has(32, n * 4))
            return polys;
        // With two figures of 3 and 4 points the points begin at 32 + 8 = 40; with 16-bit points
        // the second figure begins at 40 + 3 * 4 = 52.
        qint64 at = 32 + n * 4, used = 0;
        const qint64 step = small ? 4 : 8;
        for (qint64 k = 0; k < n; ++k) {
            const qint64 c = u(32 + k * 4);
            // A figure that exceeds the declared total or the record ends the list; the figures
            // before it are kept and drawn.
            if (c > total - used || !m_rec.has(at, c * step))
                break;
            polys.push_back(points(at, c, small));
            at += c * step;
            used += c;
        }
        return polys;
    }

    // Takes offsets and lengths within the current record and decodes the bitmap under what is
    // left of a budget. A null image means no header, a spent budget or a bitmap decodeDib
    // refused; patterns have a budget of their own, so blits cannot use it up.
    QImage bitmap(qint64 offBmi, qint64 cbBmi, qint64 offBits, qint64 cbBits, bool palIndexes, bool alpha,
                  bool pattern = false)
    {
        const Bytes info = m_rec.sub(offBmi, cbBmi);
        const Bytes bits = m_rec.sub(offBits, cbBits);
        if (info.size() == 0)
            return {};
        DibOptions o;
        o.maxPixels = pattern ? std::min<qint64>(m_ctx.limits.maxBitmapPixels, PatternBudgetPixels - m_patternPixels)
                              : std::min<qint64>(m_ctx.limits.maxBitmapPixels, BitmapBudgetPixels - m_bitmapPixels);
        if (o.maxPixels <= 0)
            return {};
        o.paletteIndexes = palIndexes;
        o.keepAlpha = alpha;
        // The charge below is the decoded size. A null image costs nothing, and since decodeDib
        // refuses bitmaps above maxPixels the sum does not pass the budget.
        QImage img = decodeDib(info, bits, o);
        (pattern ? m_patternPixels : m_bitmapPixels) += qint64(img.width()) * img.height();
        return img;
    }
    // A positive height means rows stored from the bottom up. The 12-byte core header has a 16-bit
    // height at offset 6, the later ones a 32-bit height at offset 8.
    bool bottomUp(qint64 offBmi) const
    {
        const std::uint32_t hs = m_rec.u32(offBmi);
        return hs == 12 ? m_rec.i16(offBmi + 6) > 0 : m_rec.i32(offBmi + 8) > 0;
    }

    QRegion regionData(qint64 at, qint64 cb) const
    {
        // RGNDATAHEADER: size 32, type 1, count, rgnSize, bounds; then rectangles.
        const Bytes d = m_rec.sub(at, cb);
        if (d.size() < 32)
            return {};
        // The rectangles start after the header's own stated size, so a header longer than 32
        // bytes is stepped over.
        const qint64 hs = d.u32(0);
        const qint64 n = d.u32(8);
        if (hs < 32 || !d.has(hs, 0))
            return {};
        // Rectangles beyond 2^28 device pixels are not kept: their sizes
        // would not fit QRect's arithmetic.
        auto rectAt = [&](qint64 o) {
            // Right and bottom lie outside the rectangle in the file but inside it for QRect,
            // hence the - 1 below: left 0 and right 10 become columns 0 to 9.
            const qint64 l = d.i32(o), t = d.i32(o + 4), rr = d.i32(o + 8), b = d.i32(o + 12);
            const qint64 lim = qint64(1) << 28;
            if (rr <= l || b <= t || std::abs(l) >= lim || std::abs(rr) >= lim || std::abs(t) >= lim ||
                std::abs(b) >= lim)
                return QRect();
            return QRect(QPoint(int(l), int(t)), QPoint(int(rr - 1), int(b - 1)));
        };
        // Uniting very many rectangles is costly, so above the limit the header's bounding
        // rectangle at offset 16 stands for the whole region, which may cover more than the
        // rectangles do.
        if (n > m_ctx.limits.maxClipRects)
            return QRegion(rectAt(16));
        QRegion r;
        // The has() test ends the loop at the data's end, whatever count was declared; rectangles
        // read so far make up the region.
        for (qint64 k = 0; k < n && d.has(hs + k * 16, 16); ++k) {
            const QRect rc = rectAt(hs + k * 16);
            if (!rc.isNull())
                r += rc;
        }
        return r;
    }

    // Null for an index that holds nothing. The pointer goes into the hash, so use or copy the
    // object before anything is stored or removed.
    const GdiObject *object(std::uint32_t ih) const
    {
        auto it = m_objects.constFind(ih);
        return it == m_objects.constEnd() ? nullptr : &it.value();
    }
    void store(std::uint32_t ih, const GdiObject &o)
    {
        // Index 0 stands for the metafile itself. Indexes at or past the header's handle count are
        // dropped, which bounds the table's size; an index in use is replaced.
        if (ih == 0 || ih >= std::uint32_t(m_maxHandle) || ih > 65535)
            return;
        m_objects.insert(ih, o);
    }

    // Leaves t alone and returns false for a value that is not finite or is beyond 1e9, so one bad
    // record cannot spoil all later coordinates. The six floats already come in QTransform's
    // order.
    bool xform(qint64 at, QTransform &t) const
    {
        const double v[6] = {m_rec.f32(at),      m_rec.f32(at + 4),  m_rec.f32(at + 8),
                             m_rec.f32(at + 12), m_rec.f32(at + 16), m_rec.f32(at + 20)};
        for (double x : v)
            if (!std::isfinite(x) || std::abs(x) > 1.0e9)
                return false;
        t = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
        return true;
    }

    void selectStock(std::uint32_t index);
    void textRecord(bool wide);
    void smallText();
    void record(EmfRecord type);

    GdiContext m_ctx;
    Bytes m_data;
    EmfHeader m_header;
    QHash<std::uint32_t, GdiObject> m_objects;
    int m_maxHandle = 1;
    // View of the record being played; it changes with each step of play().
    Bytes m_rec;
    // Pixels decoded so far, counted against the two budgets at the top.
    qint64 m_patternPixels = 0, m_bitmapPixels = 0;
};

// Index is a GDI stock object number, with the handle's top bit already removed. It writes
// straight into the current state; a number without a case, such as a palette's, changes nothing.
void EmfPlayer::selectStock(std::uint32_t index)
{
    DcState &s = m_ctx.s;
    switch (index) {
    case 0:
        s.brush = GdiBrush{GdiBrush::Solid, Qt::white, 0, {}};
        break;
    case 1:
        s.brush = GdiBrush{GdiBrush::Solid, QColor(192, 192, 192), 0, {}};
        break;
    case 2:
        s.brush = GdiBrush{GdiBrush::Solid, QColor(128, 128, 128), 0, {}};
        break;
    case 3:
        s.brush = GdiBrush{GdiBrush::Solid, QColor(64, 64, 64), 0, {}};
        break;
    case 4:
        s.brush = GdiBrush{GdiBrush::Solid, Qt::black, 0, {}};
        break;
    case 5:
        s.brush = GdiBrush{GdiBrush::Null, Qt::black, 0, {}};
        break;
    case 6:
        s.pen = GdiPen{0, 0, Qt::white, false};
        break;
    case 7:
        s.pen = GdiPen{0, 0, Qt::black, false};
        break;
    case 8:
        // Style 5 is the null pen, which draws no outline.
        s.pen = GdiPen{5, 0, Qt::black, false};
        break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
        // The stock fonts are not told apart: each one selects the default GdiFont.
        s.font = GdiFont();
        break;
    default:
        break;
    }
}

// The A and W records share one layout and differ in the width of a character. The string and
// advance offsets count from the record's start.
void EmfPlayer::textRecord(bool wide)
{
    if (!need(76))
        return;
    const QPointF ref = pt(36);
    const qint64 n = u(44), offString = u(48);
    const int options = int(u(52));
    const QRectF clipRect = rect(56);
    const qint64 offDx = u(72);
    const qint64 bytes = wide ? n * 2 : n;
    // The count test comes before the reserve below. A count of 0 passes, so text() still receives
    // the options and the rectangle.
    if (n > m_rec.size() || !m_rec.has(offString, bytes))
        return;
    QString str;
    if (wide) {
        str.reserve(n);
        for (qint64 k = 0; k < n; ++k)
            str.append(QChar(char16_t(m_rec.u16(offString + k * 2))));
    } else {
        str = decodeAnsi(m_rec.sub(offString, n));
    }
    std::vector<double> dx;
    // With x and y pairs only the x advance is read, and the step jumps over y: the third advance
    // is at offDx + 16 instead of offDx + 8.
    const qint64 step = (options & 0x2000) ? 8 : 4; // ETO_PDY: x and y advances
    // Advances that are absent or do not fit in the record leave dx empty; the text is still
    // drawn.
    if (offDx && n > 0 && m_rec.has(offDx, n * step)) {
        dx.reserve(size_t(n));
        for (qint64 k = 0; k < n; ++k)
            dx.push_back(m_rec.i32(offDx + k * step));
    }
    // The rectangle counts only when an option uses it, and isValid() refuses one without positive
    // width and height.
    const bool hasRect = (options & (GdiContext::EtoOpaque | GdiContext::EtoClipped)) && clipRect.isValid();
    m_ctx.text(ref, str, dx, options, clipRect, hasRect);
}

// The compact text record has no advances, and both its rectangle and its character width depend
// on option bits.
void EmfPlayer::smallText()
{
    if (!need(36))
        return;
    const QPointF ref = pt(8);
    const qint64 n = u(16);
    const int options = int(u(20));
    qint64 at = 36;
    QRectF r;
    // Bit 0x100 says that no rectangle is stored. The text then starts at 36, otherwise after the
    // 16 bytes of the rectangle at 52.
    const bool hasRect = !(options & 0x100);
    if (hasRect) {
        r = rect(36);
        at += 16;
    }
    // Bit 0x200 means one byte a character: ten characters take 10 bytes, without the bit 20.
    const bool small = options & 0x200;
    if (n > m_rec.size() || !m_rec.has(at, small ? n : n * 2))
        return;
    QString str;
    if (small) {
        str = decodeAnsi(m_rec.sub(at, n));
    } else {
        for (qint64 k = 0; k < n; ++k)
            str.append(QChar(char16_t(m_rec.u16(at + k * 2))));
    }
    m_ctx.text(ref, str, {}, options, r, hasRect && (options & (GdiContext::EtoOpaque | GdiContext::EtoClipped)));
}

// One case per record type. Most read fixed offsets behind a need() test; state records only store
// their value, which acts on the drawing records after them.
void EmfPlayer::record(EmfRecord type)
{
    DcState &s = m_ctx.s;
    switch (type) {
    case EmfRecord::PolyBezier:
    case EmfRecord::Polygon:
    case EmfRecord::Polyline:
    case EmfRecord::PolyBezierTo:
    case EmfRecord::PolylineTo:
    case EmfRecord::PolyBezier16:
    case EmfRecord::Polygon16:
    case EmfRecord::Polyline16:
    case EmfRecord::PolyBezierTo16:
    case EmfRecord::PolylineTo16: {
        if (!need(28))
            break;
        // Relies on the enumerators' order: the 16-bit point records in this group number from
        // PolyBezier16 upwards, the 32-bit ones below it.
        const bool small = type >= EmfRecord::PolyBezier16;
        const QPolygonF poly = points(28, u(24), small);
        switch (type) {
        case EmfRecord::PolyBezier:
        case EmfRecord::PolyBezier16:
            m_ctx.polyBezier(poly, false);
            break;
        case EmfRecord::Polygon:
        case EmfRecord::Polygon16:
            m_ctx.polygons({poly});
            break;
        case EmfRecord::Polyline:
        case EmfRecord::Polyline16:
            m_ctx.polyline(poly);
            break;
        case EmfRecord::PolyBezierTo:
        case EmfRecord::PolyBezierTo16:
            m_ctx.polyBezier(poly, true);
            break;
        case EmfRecord::PolylineTo:
        case EmfRecord::PolylineTo16:
            m_ctx.polylineTo(poly);
            break;
        default:
            break;
        }
        break;
    }
    case EmfRecord::PolyPolyline:
    case EmfRecord::PolyPolyline16:
        if (need(32))
            m_ctx.polyPolyline(polyPoly(type == EmfRecord::PolyPolyline16));
        break;
    case EmfRecord::PolyPolygon:
    case EmfRecord::PolyPolygon16:
        if (need(32))
            m_ctx.polygons(polyPoly(type == EmfRecord::PolyPolygon16));
        break;
    case EmfRecord::SetWindowExtEx:
        if (need(16))
            s.winExt = QSizeF(i(8), i(12));
        break;
    case EmfRecord::SetWindowOrgEx:
        if (need(16))
            s.winOrg = pt(8);
        break;
    case EmfRecord::SetViewportExtEx:
        if (need(16))
            s.vpExt = QSizeF(i(8), i(12));
        break;
    case EmfRecord::SetViewportOrgEx:
        if (need(16))
            s.vpOrg = pt(8);
        break;
    case EmfRecord::SetPixelV:
        if (need(20))
            m_ctx.setPixel(pt(8), colorRef(u(16)));
        break;
    case EmfRecord::SetMapMode:
        if (need(12))
            m_ctx.setMapMode(i(8));
        break;
    case EmfRecord::SetBkMode:
        if (need(12))
            s.bkMode = i(8);
        break;
    case EmfRecord::SetPolyFillMode:
        if (need(12))
            s.polyFill = i(8);
        break;
    case EmfRecord::SetRop2:
        if (need(12))
            s.rop2 = i(8);
        break;
    case EmfRecord::SetStretchBltMode:
        if (need(12))
            s.stretchMode = i(8);
        break;
    case EmfRecord::SetTextAlign:
        if (need(12))
            s.textAlign = i(8);
        break;
    case EmfRecord::SetTextColor:
        if (need(12))
            s.textColor = colorRef(u(8));
        break;
    case EmfRecord::SetBkColor:
        if (need(12))
            s.bkColor = colorRef(u(8));
        break;
    case EmfRecord::OffsetClipRgn:
        if (need(16))
            m_ctx.offsetClip(pt(8));
        break;
    case EmfRecord::MoveToEx:
        if (need(16))
            m_ctx.moveTo(pt(8));
        break;
    case EmfRecord::ExcludeClipRect:
        if (need(24))
            m_ctx.excludeClipRect(rect(8));
        break;
    case EmfRecord::IntersectClipRect:
        if (need(24))
            m_ctx.intersectClipRect(rect(8));
        break;
    case EmfRecord::ScaleViewportExtEx:
    case EmfRecord::ScaleWindowExtEx:
        // Multipliers are at 8 and 16, divisors at 12 and 20, and a zero divisor drops the record.
        // An extent of 100 scaled by 3 / 2 becomes 150; the arithmetic is in double, so nothing is
        // cut off.
        if (need(24) && i(12) != 0 && i(20) != 0) {
            QSizeF &e = type == EmfRecord::ScaleWindowExtEx ? s.winExt : s.vpExt;
            e = QSizeF(e.width() * i(8) / i(12), e.height() * i(16) / i(20));
        }
        break;
    case EmfRecord::SaveDc:
        m_ctx.saveDc();
        break;
    case EmfRecord::RestoreDc:
        if (need(12))
            m_ctx.restoreDc(i(8));
        break;
    case EmfRecord::SetWorldTransform: {
        QTransform t;
        if (need(32) && xform(8, t))
            s.world = t;
        break;
    }
    case EmfRecord::ModifyWorldTransform: {
        QTransform t;
        if (!need(36) || !xform(8, t))
            break;
        // Order matters for modes 2 and 3. With a world that scales by 2 and a t that moves by 10,
        // mode 2 applies t first and shifts the output by 20, mode 3 applies it last and shifts by
        // 10.
        switch (u(32)) {
        case 1:
            s.world = QTransform();
            break;
        case 2:
            s.world = t * s.world;
            break;
        case 3:
            s.world = s.world * t;
            break;
        case 4:
            s.world = t;
            break;
        default:
            break;
        }
        break;
    }
    case EmfRecord::SelectObject: {
        if (!need(12))
            break;
        const std::uint32_t ih = u(8);
        // The top bit marks a stock object, which is not in the table.
        if (ih & 0x80000000u) {
            selectStock(ih & 0x7fffffffu);
            break;
        }
        const GdiObject *o = object(ih);
        if (!o)
            break;
        // The state gets a copy, so deleting or replacing the handle later does not change what is
        // selected.
        if (o->kind == GdiObject::Pen)
            s.pen = o->pen;
        else if (o->kind == GdiObject::Brush)
            s.brush = o->brush;
        else if (o->kind == GdiObject::Font)
            s.font = o->font;
        break;
    }
    case EmfRecord::CreatePen: {
        if (!need(28))
            break;
        GdiObject o;
        o.kind = GdiObject::Pen;
        o.pen.style = int(u(12));
        // The width is stored as a point; its y part at offset 20 is not read.
        o.pen.width = i(16);
        o.pen.color = colorRef(u(24));
        store(u(8), o);
        break;
    }
    case EmfRecord::ExtCreatePen: {
        if (!need(52))
            break;
        GdiObject o;
        o.kind = GdiObject::Pen;
        // The low 16 bits hold dash style, caps and joins; bit 0x10000 marks a geometric pen, and
        // only that kind takes its width from the record.
        const std::uint32_t style = u(28);
        o.pen.style = int(style & 0xffff);
        o.pen.geometric = style & 0x00010000;
        o.pen.width = o.pen.geometric ? double(u(32)) : 0.0;
        // The width is read unsigned, so a stored -1 would be 4294967295; such sizes fall back to
        // 0.
        if (o.pen.width > 1.0e7)
            o.pen.width = 0;
        o.pen.color = colorRef(u(40));
        if (u(36) == 1) // BS_NULL
            o.pen.style = (o.pen.style & ~0x0f) | 5;
        store(u(8), o);
        break;
    }
    case EmfRecord::CreateBrushIndirect: {
        if (!need(24))
            break;
        GdiObject o;
        o.kind = GdiObject::Brush;
        const std::uint32_t style = u(12);
        // Hatched and null brushes are told apart; any other style is drawn as a solid brush of
        // the record's colour.
        o.brush.style = style == 1 ? GdiBrush::Null : style == 2 ? GdiBrush::Hatched : GdiBrush::Solid;
        o.brush.color = colorRef(u(16));
        o.brush.hatch = int(u(20));
        store(u(8), o);
        break;
    }
    case EmfRecord::CreateMonoBrush:
    case EmfRecord::CreateDibPatternBrushPt: {
        if (!need(32))
            break;
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush.style = GdiBrush::Pattern;
        o.brush.color = Qt::black;
        // The last argument charges the pattern budget. If nothing could be decoded, the brush is
        // stored all the same with a null pattern.
        o.brush.pattern = bitmap(u(16), u(20), u(24), u(28), u(12) == 1, false, true);
        // A monochrome brush draws 0 in the text colour, 1 in the background colour.
        if (type == EmfRecord::CreateMonoBrush && !o.brush.pattern.isNull()) {
            // The loops need 32-bit pixels. The colours are those in force when the brush is
            // created, so a later change of text or background colour does not reach it.
            QImage mono = o.brush.pattern;
            for (int y = 0; y < mono.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(mono.scanLine(y));
                for (int x = 0; x < mono.width(); ++x)
                    line[x] = qGray(line[x]) < 128 ? s.textColor.rgb() : s.bkColor.rgb();
            }
            o.brush.pattern = mono;
        }
        store(u(8), o);
        break;
    }
    case EmfRecord::DeleteObject:
        if (need(12))
            m_objects.remove(u(8));
        break;
    case EmfRecord::ExtCreateFontIndirectW: {
        if (!need(44))
            break;
        GdiObject o;
        o.kind = GdiObject::Font;
        o.font.height = i(12);
        o.font.width = i(16);
        o.font.escapement = i(20);
        o.font.weight = i(28);
        o.font.italic = m_rec.u8(32);
        o.font.underline = m_rec.u8(33);
        o.font.strikeOut = m_rec.u8(34);
        // The face name has at most 32 UTF-16 units from offset 40 and ends at a zero or at the
        // end of the record, whichever comes first.
        for (qint64 k = 0; k < 32 && m_rec.has(40 + k * 2, 2); ++k) {
            const char16_t c = m_rec.u16(40 + k * 2);
            if (!c)
                break;
            o.font.face.append(QChar(c));
        }
        store(u(8), o);
        break;
    }
    case EmfRecord::AngleArc:
        if (need(28))
            m_ctx.angleArc(pt(8), u(16), m_rec.f32(20), m_rec.f32(24));
        break;
    case EmfRecord::Ellipse:
        if (need(24))
            m_ctx.ellipse(rect(8));
        break;
    case EmfRecord::Rectangle:
        if (need(24))
            m_ctx.rectangle(rect(8));
        break;
    case EmfRecord::RoundRect:
        if (need(32))
            m_ctx.roundRect(rect(8), QSizeF(i(24), i(28)));
        break;
    case EmfRecord::Arc:
    case EmfRecord::Chord:
    case EmfRecord::Pie:
    case EmfRecord::ArcTo:
        if (need(40))
            m_ctx.arc(type == EmfRecord::Arc     ? GdiContext::Arc
                      : type == EmfRecord::Chord ? GdiContext::Chord
                      : type == EmfRecord::Pie   ? GdiContext::Pie
                                                 : GdiContext::ArcTo,
                      rect(8), pt(24), pt(32));
        break;
    case EmfRecord::LineTo:
        if (need(16))
            m_ctx.lineTo(pt(8));
        break;
    case EmfRecord::SetArcDirection:
        if (need(12))
            s.arcDirection = i(8);
        break;
    case EmfRecord::BeginPath:
        m_ctx.beginPath();
        break;
    case EmfRecord::EndPath:
        m_ctx.endPath();
        break;
    case EmfRecord::CloseFigure:
        m_ctx.closeFigure();
        break;
    case EmfRecord::FillPath:
        // The first flag fills with the brush, the second strokes with the pen, as the three path
        // records here show.
        m_ctx.fillPath(true, false);
        break;
    case EmfRecord::StrokeAndFillPath:
        m_ctx.fillPath(true, true);
        break;
    case EmfRecord::StrokePath:
        m_ctx.fillPath(false, true);
        break;
    case EmfRecord::SelectClipPath:
        if (need(12))
            m_ctx.selectClipPath(i(8));
        break;
    case EmfRecord::AbortPath:
        m_ctx.abortPath();
        break;
    case EmfRecord::FillRgn: {
        if (!need(32))
            break;
        const GdiObject *b = object(u(28));
        GdiBrush brush = s.brush;
        if (u(28) & 0x80000000u) {
            // selectStock() can only write into the current state, so the selected brush is set
            // aside and put back; the stock brush serves this one fill.
            const GdiBrush keep = s.brush;
            selectStock(u(28) & 0x7fffffffu);
            brush = s.brush;
            s.brush = keep;
        } else if (b && b->kind == GdiObject::Brush) {
            brush = b->brush;
        } else {
            // An index that names no brush paints nothing, rather than using the selected brush.
            break;
        }
        m_ctx.fillRegion(regionData(32, u(24)), brush, true);
        break;
    }
    case EmfRecord::FrameRgn: {
        if (!need(40))
            break;
        const GdiObject *b = object(u(28));
        if (!b || b->kind != GdiObject::Brush)
            break;
        m_ctx.frameRegion(regionData(40, u(24)), b->brush, QSizeF(i(32), i(36)), true);
        break;
    }
    case EmfRecord::InvertRgn:
        if (need(28))
            m_ctx.invertRegion(regionData(28, u(24)), true);
        break;
    case EmfRecord::PaintRgn:
        if (need(28))
            m_ctx.fillRegion(regionData(28, u(24)), s.brush, true);
        break;
    case EmfRecord::ExtSelectClipRgn: {
        if (!need(16))
            break;
        const qint64 cb = u(8);
        const int mode = i(12);
        // Fewer than 32 bytes cannot hold a region header. Without a region only mode 5, copy, has
        // a meaning here: it removes the clip.
        if (cb == 0 || cb < 32) {
            if (mode == 5)
                m_ctx.resetClip();
            break;
        }
        m_ctx.setClipDevice(regionData(16, cb), mode);
        break;
    }
    case EmfRecord::BitBlt:
    case EmfRecord::StretchBlt: {
        if (!need(100))
            break;
        const QRectF dest(i(24), i(28), i(32), i(36));
        const std::uint32_t rop = u(40);
        // A header size of 0 means a blit without a source, as for raster operations that use only
        // the brush; bitBlt() then gets a null image.
        const QImage img = u(88) ? bitmap(u(84), u(88), u(92), u(96), u(80) == 1, false) : QImage();
        // BitBlt copies at equal size, so the source takes the destination's size; StretchBlt
        // stores a source size of its own at 100.
        QSizeF srcSize(i(32), i(36));
        if (type == EmfRecord::StretchBlt && need(108))
            srcSize = QSizeF(i(100), i(104));
        m_ctx.bitBlt(dest, img, QRectF(QPointF(i(44), i(48)), srcSize), rop);
        break;
    }
    case EmfRecord::AlphaBlend: {
        if (!need(108))
            break;
        // The four bytes of the blend function start at 40: the constant alpha is at 42, and bit 1
        // at 43 says that the pixels carry alpha.
        const bool srcAlpha = m_rec.u8(43) & 1;
        const QImage img = bitmap(u(84), u(88), u(92), u(96), u(80) == 1, srcAlpha);
        m_ctx.alphaBlend(QRectF(i(24), i(28), i(32), i(36)), img, QRectF(i(44), i(48), i(100), i(104)), m_rec.u8(42));
        break;
    }
    case EmfRecord::StretchDiBits: {
        if (!need(80))
            break;
        const QImage img = bitmap(u(48), u(52), u(56), u(60), u(64) == 1, false);
        double ySrc = i(36);
        // Source y counts from the bottom row of a bottom-up bitmap, while the image's row 0 is
        // the top. With height 100, y 10 and 20 rows, the part starts at row 100 - 10 - 20 = 70.
        if (!img.isNull() && bottomUp(u(48)))
            ySrc = img.height() - double(i(36)) - i(44);
        m_ctx.bitBlt(QRectF(i(24), i(28), i(72), i(76)), img, QRectF(i(32), ySrc, i(40), i(44)), u(68));
        break;
    }
    case EmfRecord::SetDiBitsToDevice: {
        if (!need(76))
            break;
        const QImage img = bitmap(u(48), u(52), u(56), u(60), u(64) == 1, false);
        double ySrc = i(36);
        if (!img.isNull() && bottomUp(u(48)))
            ySrc = img.height() - double(i(36)) - i(44);
        // Here the copy is never stretched: the same size serves source and destination, with the
        // plain source copy operation.
        m_ctx.bitBlt(QRectF(i(24), i(28), i(40), i(44)), img, QRectF(i(32), ySrc, i(40), i(44)), 0x00CC0020);
        break;
    }
    case EmfRecord::ExtTextOutA:
        textRecord(false);
        break;
    case EmfRecord::ExtTextOutW:
        textRecord(true);
        break;
    case EmfRecord::SmallTextOut:
        smallText();
        break;
    default:
        break; // unknown, comments and palettes: skipped
    }
}

} // namespace

// With a null info it only tells whether the header is understood; no record is played.
bool readEmfInfo(QByteArrayView data, MetafileInfo *info)
{
    EmfHeader h;
    if (!parseHeader(Bytes(data), h))
        return false;
    // An inch is 2540 hundredths of a millimetre or 1440 twips, and 15 twips make a pixel at 96
    // dots per inch: a frame 2540 wide gives 1440 twips and 96 pixels.
    const double tw = h.frame.width() * 1440.0 / 2540.0, th = h.frame.height() * 1440.0 / 2540.0;
    // Sizes beyond int stay at its largest value, for the caller's limits to refuse.
    auto clampInt = [](double v) { return int(std::min(std::round(v), double(INT_MAX))); };
    if (info) {
        info->twips = QSize(clampInt(tw), clampInt(th));
        // A tiny but valid frame still gets one pixel each way, so the size is never empty.
        info->pixels = QSize(std::max(1, clampInt(tw / 15.0)), std::max(1, clampInt(th / 15.0)));
    }
    return true;
}

// Returns the number of records walked, or 0 when the header is not understood or the target is
// empty; the painter is untouched in that case.
qint64 playEmf(QPainter &painter, const QRectF &target, QByteArrayView data)
{
    const Bytes b(data);
    EmfHeader h;
    if (!parseHeader(b, h) || target.isEmpty())
        return 0;
    // Paired with the restore() after play(), so the hints set here do not stay with the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    EmfPlayer player(painter, target, b, h);
    const qint64 n = player.play();
    painter.restore();
    return n;
}

} // namespace plat::pic
