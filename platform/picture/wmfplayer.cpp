// WMF playback: the placeable header (or, without it, the first window
// extent) gives the frame; records act on a GdiContext whose viewport is the
// target rectangle, as when the system draws a metafile picture.

#include "platform/picture/ansi_p.h"
#include "platform/picture/bytes_p.h"
#include "platform/picture/dib_p.h"
#include "platform/picture/gdicontext_p.h"
#include "platform/picture/metafile.h"
#include "platform/picture/metarecords_p.h"

#include <cmath>

namespace plat::pic {

using namespace detail;

namespace {

// A placeable file is recognised only by this value in its first four bytes; otherwise parseHeader
// expects the standard header at offset 0.
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
// Both budgets count decoded pixels summed over one playback, not per bitmap. Brush patterns draw
// on their own, smaller one: a single 4096 x 4096 pattern uses up its 16777216 pixels.
constexpr qint64 PatternBudgetPixels = 16LL * 1024 * 1024;
constexpr qint64 BitmapBudgetPixels = 256LL * 1024 * 1024;

// Filled in two steps: parseHeader sets recordsAt and objects, and for a placeable file also the
// frame and its units; without that header frameFromRecords supplies both. Use fullHeader to get a
// complete one.
struct WmfHeader {
    bool placeable = false;
    QRectF frame;         // logical units
    int unitsPerInch = 0; // placeable only
    qint64 recordsAt = 0;
    int objects = 0;
};

// Returns false for data that is too short or not a known header. Without the placeable part it
// succeeds with frame and unitsPerInch still unset, so the caller has to find them elsewhere.
bool parseHeader(const Bytes &b, WmfHeader &h)
{
    qint64 at = 0;
    if (b.u32(0) == PlaceableKey) {
        if (!b.has(0, 22))
            return false;
        h.placeable = true;
        const int l = b.i16(6), t = b.i16(8), r = b.i16(10), bt = b.i16(12);
        // The corners are taken as stored, so a mirrored frame keeps a negative width or height:
        // left 100 and right 0 give a width of -100.
        h.frame = QRectF(QPointF(l, t), QPointF(r, bt));
        h.unitsPerInch = b.u16(14);
        at = 22;
    }
    if (!b.has(at, 18))
        return false;
    // The header states its own length in 16-bit words; 9 words are the 18 bytes checked above and
    // skipped below.
    const int type = b.u16(at), headerWords = b.u16(at + 2), version = b.u16(at + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        return false;
    h.objects = b.u16(at + 10);
    // Byte offset of the first record: 18 for a plain file, 22 + 18 = 40 for a placeable one.
    h.recordsAt = at + 18;
    return true;
}

// Walks the records: calls f(record, function) for each whole record until the
// end record, a record that cannot be real or the end of the data.
template <typename F> qint64 forEachRecord(const Bytes &b, qint64 at, qint64 maxRecords, F &&f)
{
    qint64 count = 0;
    while (b.has(at, 6) && count < maxRecords) {
        // The size counts 16-bit words and includes the 6-byte record header, so 3 is the least
        // possible. Refusing less also guarantees that each round moves forward; a size of 0 would
        // loop on the same record. The 64-bit type keeps words * 2 from overflowing.
        const qint64 words = b.u32(at);
        const auto func = WmfRecord(b.u16(at + 4));
        if (words < 3 || !b.has(at, words * 2))
            break;
        if (func == WmfRecord::Eof)
            break;
        // Counted before the call, so a record at which f stops the walk is part of the result,
        // while the end record is not.
        ++count;
        // The slice starts at the record header, so callbacks find the first parameter at byte 6.
        if (!f(b.sub(at, words * 2), func))
            break;
        at += words * 2;
    }
    return count;
}

// The frame of a file without placeable header: its window origin and extent.
bool frameFromRecords(const Bytes &b, WmfHeader &h)
{
    // The walk ends at the first SetWindowExt. An origin or mapping mode counts only if it comes
    // before that record; without one the origin stays 0,0 and the unit is a pixel.
    bool haveExt = false;
    QPointF org;
    QSizeF ext;
    int mode = 0;
    forEachRecord(b, h.recordsAt, 100000, [&](const Bytes &rec, WmfRecord func) {
        // Ten bytes are the header plus two parameters. The y value is stored first, at byte 6,
        // and x follows at byte 8.
        if (func == WmfRecord::SetWindowOrg && rec.size() >= 10)
            org = QPointF(rec.i16(8), rec.i16(6));
        else if (func == WmfRecord::SetWindowExt && rec.size() >= 10) {
            ext = QSizeF(rec.i16(8), rec.i16(6));
            haveExt = true;
        } else if (func == WmfRecord::SetMapMode && rec.size() >= 8)
            mode = rec.u16(6);
        return !haveExt;
    });
    // Only zero is refused; a negative extent, which flips an axis, stays in the frame.
    if (!haveExt || ext.width() == 0 || ext.height() == 0)
        return false;
    h.frame = QRectF(org, ext);
    // Fixed mapping modes give the units; otherwise a unit is a pixel.
    switch (mode) {
    // The value is units per inch: a unit of 0.1 mm gives 25.4 / 0.1 = 254. The modes below follow
    // the same way, with units of 0.01 mm, 0.01 inch, 0.001 inch and 1/1440 inch.
    case MmLoMetric:
        h.unitsPerInch = 254;
        break;
    case MmHiMetric:
        h.unitsPerInch = 2540;
        break;
    case MmLoEnglish:
        h.unitsPerInch = 100;
        break;
    case MmHiEnglish:
        h.unitsPerInch = 1000;
        break;
    case MmTwips:
        h.unitsPerInch = 1440;
        break;
    default:
        h.unitsPerInch = 96;
        break;
    }
    return true;
}

// The common entry for reading the size and for playing, so both accept the same files. On success
// the frame has no zero side and unitsPerInch is not zero.
bool fullHeader(const Bytes &b, WmfHeader &h)
{
    if (!parseHeader(b, h))
        return false;
    if (!h.placeable)
        return frameFromRecords(b, h);
    // readWmfInfo divides by this value, so a stored zero is replaced; the units then count as
    // twips.
    if (h.unitsPerInch == 0)
        h.unitsPerInch = 1440;
    // The frame becomes the window extent of the playback and the basis of the picture size, so a
    // zero side is refused here. Negative sides pass.
    return h.frame.width() != 0 && h.frame.height() != 0;
}

// Plays one file into one target. play() makes each record current in m_rec and m_params, then
// calls record(), which reads the parameters through the small accessors and changes the context
// state, the object table or the drawing.
class WmfPlayer {
public:
    WmfPlayer(QPainter &p, const QRectF &target, const Bytes &data, const WmfHeader &h)
        : m_ctx(p, target, PlayLimits()), m_data(data), m_header(h)
    {
        m_ctx.forceScaledMapping = true;
        // The starting mapping puts the frame onto the target: a frame 1000 wide on a target 200
        // wide means 0.2 target units per logical unit. The window and viewport records in the
        // file may replace these values later.
        m_ctx.s.mapMode = MmAnisotropic;
        m_ctx.s.winOrg = h.frame.topLeft();
        m_ctx.s.winExt = h.frame.size();
        m_ctx.s.vpOrg = target.topLeft();
        m_ctx.s.vpExt = target.size();
        m_ctx.devicePixelsPerMm = QSizeF(target.width() / 25.4, target.height() / 25.4);
        // The table gets its final size here, at least 16 slots whatever the header claims and at
        // most maxObjects, so a false count cannot demand much memory. The clamp needs maxObjects
        // to be 16 or more.
        m_objects.resize(size_t(std::clamp(h.objects, 16, m_ctx.limits.maxObjects)));
    }

    // Returns how many records were walked, including those that record() skipped as unknown or
    // too short. The callback does not stop the walk itself.
    qint64 play()
    {
        const qint64 limit = m_ctx.limits.maxRecords;
        return forEachRecord(m_data, m_header.recordsAt, limit, [this](const Bytes &rec, WmfRecord func) {
            m_rec = rec;
            // Parameters as 16-bit words after the 6-byte header: a record of 10 bytes has 2.
            m_params = (rec.size() - 6) / 2;
            record(func);
            return true;
        });
    }

private:
    // Indexes here count 16-bit parameters, not bytes: p(1) reads byte 8. Check need() first. This
    // one is signed, for coordinates; up() serves counts, flags and object indexes.
    int p(int i) const { return m_rec.i16(6 + 2 * i); }
    unsigned up(int i) const { return m_rec.u16(6 + 2 * i); }
    // Spans parameters i and i + 1, so it needs at least i + 2 of them.
    std::uint32_t u32at(int i) const { return m_rec.u32(6 + 2 * i); }
    bool need(qint64 n) const { return m_params >= n; }
    // Parameters hold y before x, so the index names the y value.
    QPointF pt(int yIndex) const { return QPointF(p(yIndex + 1), p(yIndex)); }
    // Rectangles are stored bottom, right, top, left from index i.
    QRectF rectBRTL(int i) const { return QRectF(QPointF(p(i + 3), p(i + 2)), QPointF(p(i + 1), p(i))); }

    // Puts the object into the lowest free slot. Later records name objects by slot number, so
    // each create record must take its slot even when its contents are short or undecodable, or
    // all later numbers would shift. With a full table the object is dropped.
    int addObject(const GdiObject &o)
    {
        for (size_t i = 0; i < m_objects.size(); ++i)
            if (m_objects[i].kind == GdiObject::Empty) {
                m_objects[i] = o;
                return int(i);
            }
        return -1;
    }
    // Null for an index outside the table or an empty slot. The pointer goes into m_objects, which
    // is not resized after construction, but deleting or replacing the object changes what it
    // points to.
    const GdiObject *object(int index) const
    {
        return index >= 0 && size_t(index) < m_objects.size() && m_objects[size_t(index)].kind != GdiObject::Empty
                   ? &m_objects[size_t(index)]
                   : nullptr;
    }

    // Takes a byte offset, and here x comes before y, unlike in pt(). If the record does not hold
    // all n points the result is empty, not a shortened polygon.
    QPolygonF points(qint64 at, qint64 n) const
    {
        QPolygonF poly;
        if (n <= 0 || !m_rec.has(at, n * 4))
            return poly;
        poly.reserve(n);
        for (qint64 i = 0; i < n; ++i)
            poly << QPointF(m_rec.i16(at + i * 4), m_rec.i16(at + i * 4 + 2));
        return poly;
    }

    // Decoded pixels are budgeted per playback, so that small records that
    // claim large bitmaps cannot make the playback slow or large.
    QImage dib(qint64 at, bool palIndexes = false, bool pattern = false)
    {
        qint64 &used = pattern ? m_patternPixels : m_bitmapPixels;
        DibOptions o;
        // What is left of the budget caps the next bitmap. After a 4096 x 3072 pattern (12582912
        // pixels) 4194304 remain, enough for one of 2048 x 2048. With nothing left the result is a
        // null image.
        o.maxPixels =
            std::min(m_ctx.limits.maxBitmapPixels, (pattern ? PatternBudgetPixels : BitmapBudgetPixels) - used);
        if (o.maxPixels <= 0)
            return {};
        o.paletteIndexes = palIndexes;
        QImage img = decodePackedDib(m_rec.sub(at, m_rec.size() - at), o);
        // A failed decode gives a null image of size 0 x 0 and so costs nothing.
        used += qint64(img.width()) * img.height();
        return img;
    }

    // Bitmaps whose rows run from the bottom count source rows from the bottom.
    bool bottomUp(qint64 at) const
    {
        // A header of 12 bytes has a 16-bit height at offset 6, the longer ones a 32-bit height at
        // offset 8. A positive height means rows from the bottom. Callers ask only after the
        // bitmap decoded.
        const std::uint32_t hs = m_rec.u32(at);
        return hs == 12 ? m_rec.i16(at + 6) > 0 : m_rec.i32(at + 8) > 0;
    }

    QRegion region(qint64 at) const
    {
        // nextInChain, objectType, objectCount(4), regionSize, scanCount, maxScan, bbox(4), scans
        const int scanCount = m_rec.i16(at + 10);
        // The stored right and bottom edges are exclusive while QRect takes its last pixel, hence
        // the - 1: 10 to 20 covers pixels 10 to 19.
        const QRect bbox(QPoint(m_rec.i16(at + 14), m_rec.i16(at + 16)),
                         QPoint(m_rec.i16(at + 18) - 1, m_rec.i16(at + 20) - 1));
        qint64 o = at + 22;
        QRegion r;
        int rects = 0;
        for (int s = 0; s < scanCount && m_rec.has(o, 6); ++s) {
            const int count = m_rec.u16(o);
            const int top = m_rec.i16(o + 2), bottom = m_rec.i16(o + 4);
            // A scan is count, top and bottom, then count x values, then one closing word. A scan
            // that is cut off ends the region with the rectangles found so far.
            if (!m_rec.has(o + 6, qint64(count) * 2 + 2))
                break;
            // The x values form left and right pairs; an odd last one is ignored. The rectangle
            // limit holds for the whole region, not per scan.
            for (int k = 0; k + 1 < count && rects < m_ctx.limits.maxClipRects; k += 2, ++rects) {
                const int l = m_rec.i16(o + 6 + k * 2), rr = m_rec.i16(o + 8 + k * 2);
                if (rr > l && bottom > top)
                    r += QRect(QPoint(l, top), QPoint(rr - 1, bottom - 1));
            }
            // With one pair, count is 2 and the scan takes 6 + 4 + 2 = 12 bytes.
            o += 6 + qint64(count) * 2 + 2;
        }
        // The bounding box stands in only when no scans are declared. Scans that yield no
        // rectangle leave the region empty.
        if (scanCount == 0 && bbox.isValid())
            r = QRegion(bbox);
        return r;
    }

    void text(const QPointF &at, const QString &str, const std::vector<double> &dx, int options, const QRectF &rect,
              bool hasRect)
    {
        m_ctx.text(at, str, dx, options, rect, hasRect);
    }

    void record(WmfRecord func);

    GdiContext m_ctx;
    Bytes m_data;
    WmfHeader m_header;
    // The position in this table is the object number used by the file.
    std::vector<GdiObject> m_objects;
    // The current record with its header; set by play() together with m_params before each call of
    // record().
    Bytes m_rec;
    qint64 m_params = 0;
    qint64 m_patternPixels = 0, m_bitmapPixels = 0;
};

// Each case checks the parameter count before reading. A record that is too short is skipped and
// playback goes on, except that create records still add an object with default values to keep the
// numbering.
void WmfPlayer::record(WmfRecord func)
{
    DcState &s = m_ctx.s;
    switch (func) {
    case WmfRecord::SetBkColor:
        if (need(2))
            s.bkColor = colorRef(u32at(0));
        break;
    case WmfRecord::SetTextColor:
        if (need(2))
            s.textColor = colorRef(u32at(0));
        break;
    case WmfRecord::SetBkMode:
        if (need(1))
            s.bkMode = up(0);
        break;
    case WmfRecord::SetMapMode:
        if (need(1))
            m_ctx.setMapMode(up(0));
        break;
    case WmfRecord::SetRop2:
        if (need(1))
            s.rop2 = up(0);
        break;
    case WmfRecord::SetPolyFillMode:
        if (need(1))
            s.polyFill = up(0);
        break;
    case WmfRecord::SetStretchBltMode:
        if (need(1))
            s.stretchMode = up(0);
        break;
    case WmfRecord::SetTextAlign:
        if (need(1))
            s.textAlign = int(up(0));
        break;
    case WmfRecord::SetWindowOrg:
        if (need(2))
            s.winOrg = pt(0);
        break;
    case WmfRecord::SetWindowExt:
        if (need(2))
            s.winExt = QSizeF(p(1), p(0));
        break;
    case WmfRecord::SetViewportOrg:
        if (need(2))
            s.vpOrg = pt(0);
        break;
    case WmfRecord::SetViewportExt:
        if (need(2))
            s.vpExt = QSizeF(p(1), p(0));
        break;
    case WmfRecord::OffsetWindowOrg:
        if (need(2))
            s.winOrg += pt(0);
        break;
    case WmfRecord::OffsetViewportOrg:
        if (need(2))
            s.vpOrg += pt(0);
        break;
    case WmfRecord::ScaleWindowExt:
    case WmfRecord::ScaleViewportExt:
        // The order is y divisor, y factor, x divisor, x factor. A width of 1000 with factor 1 and
        // divisor 2 becomes 500; a zero divisor leaves both extents alone.
        if (need(4) && p(0) != 0 && p(2) != 0) {
            QSizeF &e = func == WmfRecord::ScaleWindowExt ? s.winExt : s.vpExt;
            e = QSizeF(e.width() * p(3) / p(2), e.height() * p(1) / p(0));
        }
        break;
    case WmfRecord::LineTo:
        if (need(2))
            m_ctx.lineTo(pt(0));
        break;
    case WmfRecord::MoveTo:
        if (need(2))
            m_ctx.moveTo(pt(0));
        break;
    case WmfRecord::ExcludeClipRect:
        if (need(4))
            m_ctx.excludeClipRect(rectBRTL(0));
        break;
    case WmfRecord::IntersectClipRect:
        if (need(4))
            m_ctx.intersectClipRect(rectBRTL(0));
        break;
    case WmfRecord::OffsetClipRgn:
        if (need(2))
            m_ctx.offsetClip(pt(0));
        break;
    case WmfRecord::Arc:
    case WmfRecord::Pie:
    case WmfRecord::Chord:
        // Parameters run backwards from the GDI call: end point, start point, then the rectangle.
        if (need(8))
            m_ctx.arc(func == WmfRecord::Arc   ? GdiContext::Arc
                      : func == WmfRecord::Pie ? GdiContext::Pie
                                               : GdiContext::Chord,
                      rectBRTL(4), pt(2), pt(0));
        break;
    case WmfRecord::Ellipse:
        if (need(4))
            m_ctx.ellipse(rectBRTL(0));
        break;
    case WmfRecord::Rectangle:
        if (need(4))
            m_ctx.rectangle(rectBRTL(0));
        break;
    case WmfRecord::RoundRect:
        if (need(6))
            m_ctx.roundRect(rectBRTL(2), QSizeF(p(1), p(0)));
        break;
    case WmfRecord::PatBlt:
        if (need(6))
            m_ctx.patBlt(QRectF(p(5), p(4), p(3), p(2)), u32at(0));
        break;
    case WmfRecord::SaveDc:
        m_ctx.saveDc();
        break;
    case WmfRecord::RestoreDc:
        // Read as signed, because GDI takes negative values as levels counted back from the
        // current state.
        if (need(1))
            m_ctx.restoreDc(p(0));
        break;
    case WmfRecord::SetPixel:
        if (need(4))
            m_ctx.setPixel(pt(2), colorRef(u32at(0)));
        break;
    case WmfRecord::TextOut: {
        if (!need(1))
            break;
        const qint64 n = up(0);
        // The text is padded to an even length and the position follows it, y first. Five
        // characters fill bytes 8 to 12, so y is at 14 and x at 16.
        const qint64 after = 8 + ((n + 1) & ~qint64(1));
        if (!m_rec.has(8, n) || !m_rec.has(after, 4))
            break;
        const QPointF at(m_rec.i16(after + 2), m_rec.i16(after));
        text(at, decodeAnsi(m_rec.sub(8, n)), {}, 0, {}, false);
        break;
    }
    case WmfRecord::ExtTextOut: {
        if (!need(4))
            break;
        const QPointF at(p(1), p(0));
        const qint64 n = up(2);
        const int options = int(up(3));
        qint64 o = 14;
        QRectF rect;
        // The rectangle is in the record only when one of these options is set, and then moves the
        // text from byte 14 to byte 22.
        const bool hasRect = options & (GdiContext::EtoOpaque | GdiContext::EtoClipped);
        if (hasRect) {
            if (!m_rec.has(o, 8))
                break;
            rect = QRectF(QPointF(m_rec.i16(o), m_rec.i16(o + 2)), QPointF(m_rec.i16(o + 4), m_rec.i16(o + 6)));
            o += 8;
        }
        if (!m_rec.has(o, n))
            break;
        const QString str = decodeAnsi(m_rec.sub(o, n));
        // Advances are optional and start after the padded text: five characters at 14 put them at
        // 20. They are used only if there is one for each byte of text; otherwise dx stays empty.
        const qint64 dxAt = o + ((n + 1) & ~qint64(1));
        std::vector<double> dx;
        if (n > 0 && m_rec.has(dxAt, n * 2)) {
            dx.reserve(size_t(n));
            for (qint64 i = 0; i < n; ++i)
                dx.push_back(m_rec.i16(dxAt + i * 2));
        }
        text(at, str, dx, options, rect, hasRect);
        break;
    }
    case WmfRecord::Polygon:
    case WmfRecord::Polyline: {
        if (!need(1))
            break;
        const QPolygonF poly = points(8, up(0));
        if (func == WmfRecord::Polygon)
            m_ctx.polygons({poly});
        else
            m_ctx.polyline(poly);
        break;
    }
    case WmfRecord::PolyPolygon: {
        if (!need(1))
            break;
        const qint64 n = up(0);
        if (!m_rec.has(8, n * 2))
            break;
        std::vector<QPolygonF> polys;
        // All point counts come first, then the points of all polygons in one run: with two
        // polygons the counts are at 8 and 10 and the points start at 12.
        qint64 at = 8 + n * 2;
        for (qint64 i = 0; i < n; ++i) {
            const qint64 c = m_rec.u16(8 + i * 2);
            // Missing points end the list, and the polygons read before are still drawn.
            if (!m_rec.has(at, c * 4))
                break;
            polys.push_back(points(at, c));
            at += c * 4;
        }
        m_ctx.polygons(polys);
        break;
    }
    case WmfRecord::SelectObject: {
        if (!need(1))
            break;
        const GdiObject *o = object(up(0));
        if (!o)
            break;
        // The object's values are copied into the state, so deleting it afterwards does not alter
        // the current pen, brush or font. A region becomes the clip, and a palette has no effect.
        switch (o->kind) {
        case GdiObject::Pen:
            s.pen = o->pen;
            break;
        case GdiObject::Brush:
            s.brush = o->brush;
            break;
        case GdiObject::Font:
            s.font = o->font;
            break;
        case GdiObject::Region:
            m_ctx.setClipLogical(o->region);
            break;
        default:
            break;
        }
        break;
    }
    case WmfRecord::DeleteObject:
        // Empties the slot, and the next create record reuses the lowest empty one.
        if (need(1) && up(0) < m_objects.size())
            m_objects[up(0)] = GdiObject();
        break;
    case WmfRecord::SelectClipRegion: {
        // Unlike SelectObject, an index that names no region is not ignored: it removes the clip.
        const GdiObject *o = need(1) ? object(up(0)) : nullptr;
        if (o && o->kind == GdiObject::Region)
            m_ctx.setClipLogical(o->region);
        else
            m_ctx.resetClip();
        break;
    }
    case WmfRecord::FillRegion:
    case WmfRecord::FrameRegion: {
        if (!need(2))
            break;
        const GdiObject *r = object(up(0)), *b = object(up(1));
        if (!r || !b || r->kind != GdiObject::Region || b->kind != GdiObject::Brush)
            break;
        if (func == WmfRecord::FillRegion)
            m_ctx.fillRegion(r->region, b->brush, false);
        else if (need(4))
            m_ctx.frameRegion(r->region, b->brush, QSizeF(p(3), p(2)), false);
        break;
    }
    case WmfRecord::InvertRegion:
    case WmfRecord::PaintRegion: {
        const GdiObject *r = need(1) ? object(up(0)) : nullptr;
        if (!r || r->kind != GdiObject::Region)
            break;
        if (func == WmfRecord::InvertRegion)
            m_ctx.invertRegion(r->region, false);
        else
            m_ctx.fillRegion(r->region, s.brush, false);
        break;
    }
    case WmfRecord::CreatePenIndirect: {
        GdiObject o;
        o.kind = GdiObject::Pen;
        if (need(5)) {
            o.pen.style = int(up(0));
            o.pen.width = p(1);
            // The width is stored as a point of two words, of which only the first is used, so the
            // colour starts at parameter 3.
            o.pen.color = colorRef(u32at(3));
        }
        addObject(o);
        break;
    }
    case WmfRecord::CreateBrushIndirect: {
        GdiObject o;
        o.kind = GdiObject::Brush;
        if (need(4)) {
            const int style = int(up(0));
            o.brush.style = style == 1 ? GdiBrush::Null : style == 2 ? GdiBrush::Hatched : GdiBrush::Solid;
            o.brush.color = colorRef(u32at(1));
            o.brush.hatch = int(up(3));
        }
        addObject(o);
        break;
    }
    case WmfRecord::DibCreatePatternBrush: {
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush.style = GdiBrush::Pattern;
        o.brush.color = Qt::black;
        // The bitmap follows two parameters, at byte 6 + 4 = 10. If it cannot be decoded the brush
        // still takes its slot, with a null pattern.
        if (need(2))
            o.brush.pattern = dib(10, up(1) == 1, true);
        addObject(o);
        break;
    }
    case WmfRecord::CreatePatternBrush: { // with a device bitmap: shown as a solid grey
        GdiObject o;
        o.kind = GdiObject::Brush;
        o.brush.color = Qt::gray;
        addObject(o);
        break;
    }
    case WmfRecord::CreateFontIndirect: {
        GdiObject o;
        o.kind = GdiObject::Font;
        if (need(9)) {
            o.font.height = p(0);
            o.font.width = p(1);
            o.font.escapement = p(2);
            o.font.weight = p(4);
            o.font.italic = m_rec.u8(16);
            o.font.underline = m_rec.u8(17);
            o.font.strikeOut = m_rec.u8(18);
            // The face name takes at most 32 bytes from byte 24 and may be cut short by the
            // record's end, so its length is found by the first zero byte or the end of the slice.
            const Bytes face = m_rec.sub(24, std::min<qint64>(32, std::max<qint64>(0, m_rec.size() - 24)));
            qint64 len = 0;
            while (len < face.size() && face.u8(len) != 0)
                ++len;
            o.font.face = decodeAnsi(face.sub(0, len));
        }
        addObject(o);
        break;
    }
    case WmfRecord::CreatePalette: { // takes a slot
        GdiObject o;
        o.kind = GdiObject::Palette;
        addObject(o);
        break;
    }
    case WmfRecord::CreateRegion: {
        GdiObject o;
        o.kind = GdiObject::Region;
        o.region = region(6);
        addObject(o);
        break;
    }
    case WmfRecord::DibBitBlt: {
        // A record of exactly 12 words carries no bitmap. It has one extra word before the target
        // height, so the target values sit one index higher than in the form with a bitmap, whose
        // data starts at 6 + 8 * 2 = 22.
        if (m_rec.size() == 12 * 2) {
            if (need(9))
                m_ctx.patBlt(QRectF(p(8), p(7), p(6), p(5)), u32at(0));
        } else if (need(8)) {
            const QImage img = dib(22);
            m_ctx.bitBlt(QRectF(p(7), p(6), p(5), p(4)), img, QRectF(p(3), p(2), p(5), p(4)), u32at(0));
        }
        break;
    }
    case WmfRecord::DibStretchBlt: {
        // The same two forms as in DibBitBlt, here told apart by 14 words. The source has its own
        // size in parameters 2 and 3, so the bitmap can be scaled.
        if (m_rec.size() == 14 * 2) {
            if (need(11))
                m_ctx.patBlt(QRectF(p(10), p(9), p(8), p(7)), u32at(0));
        } else if (need(10)) {
            const QImage img = dib(26);
            m_ctx.bitBlt(QRectF(p(9), p(8), p(7), p(6)), img, QRectF(p(5), p(4), p(3), p(2)), u32at(0));
        }
        break;
    }
    case WmfRecord::StretchDib: {
        if (!need(11))
            break;
        const QImage img = dib(28, up(2) == 1);
        double ySrc = p(6);
        // Turns a source row counted from the bottom into one from the top of the decoded image:
        // 100 rows, start 10 and height 30 give 100 - 10 - 30 = 60.
        if (!img.isNull() && bottomUp(28))
            ySrc = img.height() - p(6) - p(3);
        m_ctx.bitBlt(QRectF(p(10), p(9), p(8), p(7)), img, QRectF(p(5), ySrc, p(4), p(3)), u32at(0));
        break;
    }
    case WmfRecord::SetDibToDev: {
        if (!need(9))
            break;
        const QImage img = dib(24, up(0) == 1);
        double ySrc = p(3);
        if (!img.isNull() && bottomUp(24))
            ySrc = img.height() - p(3) - p(5);
        // Source and target share one size, as this record has no scaling. It also stores no
        // raster operation, so a fixed one is passed.
        m_ctx.bitBlt(QRectF(p(8), p(7), p(6), p(5)), img, QRectF(p(4), ySrc, p(6), p(5)), 0x00CC0020);
        break;
    }
    case WmfRecord::BitBlt:
    case WmfRecord::StretchBlt: // without a bitmap: a pattern fill
        // Other sizes of these records, such as those with a device bitmap, draw nothing.
        if (func == WmfRecord::BitBlt && m_rec.size() == 12 * 2 && need(9))
            m_ctx.patBlt(QRectF(p(8), p(7), p(6), p(5)), u32at(0));
        else if (func == WmfRecord::StretchBlt && m_rec.size() == 14 * 2 && need(11))
            m_ctx.patBlt(QRectF(p(10), p(9), p(8), p(7)), u32at(0));
        break;
    default:
        break; // unknown or not drawn: skipped
    }
}

} // namespace

// Gives the natural size from the header, or from the first window extent, without drawing. A null
// info just tests whether the data can be played.
bool readWmfInfo(QByteArrayView data, MetafileInfo *info)
{
    const Bytes b(data);
    WmfHeader h;
    if (!fullHeader(b, h))
        return false;
    // A frame 5080 wide at 2540 units per inch is 2 inches, so 2880 twips and, at 15 twips per
    // pixel, 192 pixels. The sign of a mirrored frame is dropped.
    const double tw = std::abs(h.frame.width()) * 1440.0 / h.unitsPerInch;
    const double th = std::abs(h.frame.height()) * 1440.0 / h.unitsPerInch;
    if (info) {
        info->twips = QSize(int(std::lround(tw)), int(std::lround(th)));
        // At least one pixel each way, so that a tiny picture does not round to an empty size.
        info->pixels = QSize(std::max(1, int(std::lround(tw / 15.0))), std::max(1, int(std::lround(th / 15.0))));
    }
    return true;
}

// Returns the number of records walked, or 0 when the header is unusable or the target is empty;
// the painter is then untouched.
qint64 playWmf(QPainter &painter, const QRectF &target, QByteArrayView data)
{
    const Bytes b(data);
    WmfHeader h;
    if (!fullHeader(b, h) || target.isEmpty())
        return 0;
    // Playback changes the painter, so its state is saved before the hints are set and put back
    // once the last record has run.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    WmfPlayer player(painter, target, b, h);
    const qint64 n = player.play();
    painter.restore();
    return n;
}

} // namespace plat::pic
