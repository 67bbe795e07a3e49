/*
 * Builds whole WMF and EMF metafiles in memory as byte arrays, with the low byte of a number
 * first. The two writers work alike: a drawing call lays out its arguments as the parameters of
 * one record and hands them to record(), which pads them, adds size and type, and appends the
 * result to m_records. Totals for the file header are kept along the way. finish() comes after the
 * drawing calls and adds the end record to a copy of m_records, so a writer can go on recording
 * afterwards. The number helpers and packedDib() serve both formats.
 */
#pragma once
// Small writers of WMF and EMF records for tests and the fuzz seed corpus.

#include "platform/picture/metarecords_p.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <initializer_list>

namespace testing {

using plat::pic::detail::EmfRecord;
using plat::pic::detail::WmfRecord;

// Appends the low 16 bits of v, low byte first: 0x1234 becomes 34 12. Higher bits are dropped, so
// negative coordinates keep their 16-bit two's complement form.
inline void putU16(QByteArray &b, unsigned v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
inline void putU32(QByteArray &b, std::uint32_t v)
{
    putU16(b, v & 0xffff);
    putU16(b, v >> 16);
}
// Overwrites four bytes in place and does not append, so at to at + 3 must already lie inside b.
inline void setU32(QByteArray &b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}
// Red goes in the lowest byte, the reverse of QRgb, and alpha is dropped: QColor(10, 200, 30)
// gives 0x001EC80A.
inline std::uint32_t colorRef(const QColor &c)
{
    return std::uint32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// A packed bottom-up 24-bit DIB (BITMAPINFOHEADER and bits).
inline QByteArray packedDib(const QImage &src)
{
    const QImage img = src.convertToFormat(QImage::Format_RGB32);
    QByteArray b;
    // Rows end on a 4-byte boundary: 5 pixels need 15 bytes, and (120 + 31) / 32 * 4 gives a
    // stride of 16.
    const int stride = ((img.width() * 24 + 31) / 32) * 4;
    // The fields from here to the last zero make exactly 40 bytes; EmfWriter::stretchDiBits()
    // relies on that size to find the pixels.
    putU32(b, 40);
    putU32(b, std::uint32_t(img.width()));
    putU32(b, std::uint32_t(img.height()));
    putU16(b, 1);
    putU16(b, 24);
    putU32(b, 0);
    putU32(b, std::uint32_t(stride * img.height()));
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, 0);
    // A positive height in the header means that the bottom row comes first, so the rows are
    // written from the last one up.
    for (int y = img.height() - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            row.append(char(qBlue(p)));
            row.append(char(qGreen(p)));
            row.append(char(qRed(p)));
        }
        row.append(QByteArray(stride - row.size(), '\0'));
        b += row;
    }
    return b;
}

class WmfWriter {
public:
    // Writes the size in 16-bit words, the function number, then the parameters in the order
    // given. Callers must therefore list coordinates in the reversed order of WMF: rectangle(l, t,
    // r, b) passes b, r, t, l. The tail takes parameters that are not a fixed list of words.
    void record(WmfRecord func, std::initializer_list<int> words, const QByteArray &tail = {})
    {
        QByteArray params;
        for (int w : words)
            putU16(params, unsigned(w) & 0xffff);
        params += tail;
        if (params.size() % 2)
            params.append('\0');
        // Three words cover the size field (two) and the function number (one); setMapMode() adds
        // one parameter word and so gets 4.
        const std::uint32_t size = std::uint32_t(3 + params.size() / 2);
        putU32(m_records, size);
        putU16(m_records, unsigned(func));
        m_records += params;
        m_maxRecord = std::max(m_maxRecord, size);
    }
    // These split a 32-bit value into two parameter words; with lo() first, the pair reads back as
    // one number with the low byte first.
    static int lo(std::uint32_t v) { return int(v & 0xffff); }
    static int hi(std::uint32_t v) { return int(v >> 16); }

    void setMapMode(int m) { record(WmfRecord::SetMapMode, {m}); }
    void setWindowOrg(int x, int y) { record(WmfRecord::SetWindowOrg, {y, x}); }
    void setWindowExt(int x, int y) { record(WmfRecord::SetWindowExt, {y, x}); }
    void setBkMode(int m) { record(WmfRecord::SetBkMode, {m}); }
    void setTextAlign(int a) { record(WmfRecord::SetTextAlign, {a}); }
    void setTextColor(const QColor &c) { record(WmfRecord::SetTextColor, {lo(colorRef(c)), hi(colorRef(c))}); }
    void createPen(int style, int width, const QColor &c)
    {
        record(WmfRecord::CreatePenIndirect, {style, width, 0, lo(colorRef(c)), hi(colorRef(c))});
        ++m_objects;
    }
    void createBrush(int style, const QColor &c, int hatch = 0)
    {
        record(WmfRecord::CreateBrushIndirect, {style, lo(colorRef(c)), hi(colorRef(c)), hatch});
        ++m_objects;
    }
    // The parameters form a LOGFONT: five words, eight style and quality bytes left zero, and a
    // 32-byte face name. The name is cut to 31 bytes so that at least one zero ends it.
    void createFont(int height, const QByteArray &face, int weight = 400)
    {
        QByteArray tail(8, '\0');
        QByteArray name = face.left(31);
        name.append(QByteArray(32 - name.size(), '\0'));
        record(WmfRecord::CreateFontIndirect, {height, 0, 0, 0, weight}, tail + name);
        ++m_objects;
    }
    void selectObject(int i) { record(WmfRecord::SelectObject, {i}); }
    void deleteObject(int i) { record(WmfRecord::DeleteObject, {i}); }
    void rectangle(int l, int t, int r, int b) { record(WmfRecord::Rectangle, {b, r, t, l}); }
    void ellipse(int l, int t, int r, int b) { record(WmfRecord::Ellipse, {b, r, t, l}); }
    void moveTo(int x, int y) { record(WmfRecord::MoveTo, {y, x}); }
    void lineTo(int x, int y) { record(WmfRecord::LineTo, {y, x}); }
    void intersectClipRect(int l, int t, int r, int b) { record(WmfRecord::IntersectClipRect, {b, r, t, l}); }
    void saveDc() { record(WmfRecord::SaveDc, {}); }
    void restoreDc(int n) { record(WmfRecord::RestoreDc, {n}); }
    void textOut(int x, int y, const QByteArray &s)
    {
        QByteArray tail = s;
        // The string is padded here and not by record(), because y and x follow it and must start
        // on a word boundary. The count stays unpadded: "abc" takes 4 bytes with a count of 3.
        if (tail.size() % 2)
            tail.append('\0');
        QByteArray xy;
        putU16(xy, unsigned(y) & 0xffff);
        putU16(xy, unsigned(x) & 0xffff);
        record(WmfRecord::TextOut, {int(s.size())}, tail + xy);
    }
    void polygon(const QList<QPoint> &pts)
    {
        QByteArray tail;
        for (const QPoint &p : pts) {
            putU16(tail, unsigned(p.x()) & 0xffff);
            putU16(tail, unsigned(p.y()) & 0xffff);
        }
        record(WmfRecord::Polygon, {int(pts.size())}, tail);
    }
    // After the raster operation and the colour usage come height, width, y and x of the source,
    // then the same four of the destination. The source is the whole image.
    void stretchDib(const QRect &dest, const QImage &img, std::uint32_t rop = 0x00CC0020)
    {
        record(WmfRecord::StretchDib,
               {lo(rop), hi(rop), 0, img.height(), img.width(), 0, 0, dest.height(), dest.width(), dest.y(), dest.x()},
               packedDib(img));
    }

    QByteArray finish(bool placeable, const QRect &bbox = {}, int inch = 1440) const
    {
        QByteArray out;
        if (placeable) {
            QByteArray h;
            putU32(h, 0x9AC6CDD7);
            putU16(h, 0);
            // The far edges are computed from the width and height because QRect::right() and
            // bottom() are one less than that.
            putU16(h, unsigned(bbox.left()) & 0xffff);
            putU16(h, unsigned(bbox.top()) & 0xffff);
            putU16(h, unsigned(bbox.left() + bbox.width()) & 0xffff);
            putU16(h, unsigned(bbox.top() + bbox.height()) & 0xffff);
            putU16(h, unsigned(inch));
            putU32(h, 0);
            // The checksum is the XOR of the ten 16-bit words before it, so those 20 bytes must be
            // complete first.
            unsigned sum = 0;
            for (int i = 0; i < 20; i += 2)
                sum ^= unsigned(uchar(h[i])) | (unsigned(uchar(h[i + 1])) << 8);
            putU16(h, sum);
            out += h;
        }
        QByteArray recs = m_records;
        putU32(recs, 3);
        putU16(recs, unsigned(WmfRecord::Eof));
        putU16(out, 1);
        putU16(out, 9);
        putU16(out, 0x0300);
        // The size in words: 9 for this header plus the records with the end record. The placeable
        // header is not counted.
        putU32(out, std::uint32_t(9 + recs.size() / 2));
        // m_objects counts creations and is not lowered by deleteObject(), so it is an upper bound
        // on the objects alive at once.
        putU16(out, unsigned(std::max(m_objects, 1)));
        putU32(out, m_maxRecord);
        putU16(out, 0);
        return out + recs;
    }

private:
    QByteArray m_records;
    // Starts at 3, the size of the end record, which finish() writes without record().
    std::uint32_t m_maxRecord = 3;
    int m_objects = 0;
};

class EmfWriter {
public:
    // frame in hundredths of a millimetre; the reference device has 96 pixels an inch.
    explicit EmfWriter(const QRect &frame) : m_frame(frame) {}

    // Unlike in WMF, the type precedes the size, and the size is in bytes and includes these first
    // 8. The values are 64-bit so that negative ints and full 32-bit colours fit in one list; the
    // cast keeps the low 32 bits, so -1 becomes 0xFFFFFFFF.
    void record(EmfRecord type, std::initializer_list<std::int64_t> values, const QByteArray &tail = {})
    {
        QByteArray body;
        for (std::int64_t v : values)
            putU32(body, std::uint32_t(v));
        body += tail;
        while (body.size() % 4)
            body.append('\0');
        putU32(m_records, std::uint32_t(type));
        putU32(m_records, std::uint32_t(8 + body.size()));
        m_records += body;
        ++m_count;
    }

    void setMapMode(int m) { record(EmfRecord::SetMapMode, {m}); }
    void setWindowExt(int x, int y) { record(EmfRecord::SetWindowExtEx, {x, y}); }
    void setWindowOrg(int x, int y) { record(EmfRecord::SetWindowOrgEx, {x, y}); }
    void setViewportExt(int x, int y) { record(EmfRecord::SetViewportExtEx, {x, y}); }
    void setBkMode(int m) { record(EmfRecord::SetBkMode, {m}); }
    void setTextAlign(int a) { record(EmfRecord::SetTextAlign, {a}); }
    void setTextColor(const QColor &c) { record(EmfRecord::SetTextColor, {colorRef(c)}); }
    void createPen(int ih, int style, int width, const QColor &c)
    {
        record(EmfRecord::CreatePen, {ih, style, width, 0, colorRef(c)});
    }
    void createBrush(int ih, int style, const QColor &c, int hatch = 0)
    {
        record(EmfRecord::CreateBrushIndirect, {ih, style, colorRef(c), hatch});
    }
    // The caller picks ih, the slot of the handle table that later selects or deletes the font.
    // The tail is a 92-byte LOGFONTW: 20 bytes of numbers, 8 of zeros and 64 of name.
    void createFont(int ih, int height, const QString &face, int weight = 400)
    {
        QByteArray tail;
        for (std::int64_t v :
             {std::int64_t(height), std::int64_t(0), std::int64_t(0), std::int64_t(0), std::int64_t(weight)})
            putU32(tail, std::uint32_t(v));
        tail += QByteArray(8, '\0');
        for (int i = 0; i < 32; ++i)
            putU16(tail, i < face.size() ? face[i].unicode() : 0);
        record(EmfRecord::ExtCreateFontIndirectW, {ih}, tail);
    }
    // Unsigned because stock objects are selected by numbers with the top bit set, which an int
    // cannot hold.
    void selectObject(std::uint32_t ih) { record(EmfRecord::SelectObject, {ih}); }
    void deleteObject(int ih) { record(EmfRecord::DeleteObject, {ih}); }
    void rectangle(int l, int t, int r, int b) { record(EmfRecord::Rectangle, {l, t, r, b}); }
    void ellipse(int l, int t, int r, int b) { record(EmfRecord::Ellipse, {l, t, r, b}); }
    void moveTo(int x, int y) { record(EmfRecord::MoveToEx, {x, y}); }
    void lineTo(int x, int y) { record(EmfRecord::LineTo, {x, y}); }
    void intersectClipRect(int l, int t, int r, int b) { record(EmfRecord::IntersectClipRect, {l, t, r, b}); }
    void saveDc() { record(EmfRecord::SaveDc, {}); }
    void restoreDc(int n) { record(EmfRecord::RestoreDc, {n}); }
    // offString counts from the start of the record: 8 bytes of type and size, 16 of bounds, 12 of
    // mode and scales and 40 for the ten text values make 76. A field added before the string must
    // be added there too.
    void textOutW(int x, int y, const QString &s)
    {
        // EMREXTTEXTOUTW: bounds, graphics mode, scales, then EMRTEXT.
        const int offString = 8 + 16 + 12 + 40;
        QByteArray tail;
        for (std::int64_t v : {0, 0, -1, -1}) // bounds
            putU32(tail, std::uint32_t(v));
        putU32(tail, 1);
        putU32(tail, 0);
        putU32(tail, 0);
        for (std::int64_t v :
             {std::int64_t(x), std::int64_t(y), std::int64_t(s.size()), std::int64_t(offString), std::int64_t(0),
              std::int64_t(0), std::int64_t(0), std::int64_t(-1), std::int64_t(-1), std::int64_t(0)})
            putU32(tail, std::uint32_t(v));
        for (QChar c : s)
            putU16(tail, c.unicode());
        record(EmfRecord::ExtTextOutW, {}, tail);
    }
    void polygon(const QList<QPoint> &pts)
    {
        QByteArray tail;
        for (const QPoint &p : pts) {
            putU32(tail, std::uint32_t(p.x()));
            putU32(tail, std::uint32_t(p.y()));
        }
        record(EmfRecord::Polygon, {0, 0, -1, -1, std::int64_t(pts.size())}, tail);
    }
    void stretchDiBits(const QRect &dest, const QImage &img, std::uint32_t rop = 0x00CC0020)
    {
        const QByteArray dib = packedDib(img);
        // Offsets count from the start of the record: 8 bytes plus 18 values of 4 bytes put the
        // bitmap header at 80 and its pixels at 120. A change to the value list below changes
        // them.
        const int offBmi = 80, cbBmi = 40, offBits = offBmi + cbBmi;
        record(EmfRecord::StretchDiBits,
               {0, 0, -1, -1, dest.x(), dest.y(), 0, 0, img.width(), img.height(), offBmi, cbBmi, offBits,
                dib.size() - cbBmi, 0, rop, dest.width(), dest.height()},
               dib);
    }

    // The handle count is written as given and is not derived from the slots used; it must exceed
    // the highest ih, as slot 0 is reserved.
    QByteArray finish(int handles = 16) const
    {
        QByteArray recs = m_records;
        putU32(recs, std::uint32_t(EmfRecord::Eof));
        putU32(recs, 20);
        putU32(recs, 0);
        putU32(recs, 0);
        putU32(recs, 20);
        QByteArray h;
        putU32(h, std::uint32_t(EmfRecord::Header));
        putU32(h, 88);
        // The bounds are inclusive device pixels: a frame 2540 wide, one inch, gives 96 pixels and
        // a right edge of 95.
        const std::int64_t px = std::int64_t(m_frame.width()) * 96 / 2540,
                           py = std::int64_t(m_frame.height()) * 96 / 2540;
        for (std::int64_t v : {std::int64_t(0), std::int64_t(0), std::int64_t(px - 1), std::int64_t(py - 1)})
            putU32(h, std::uint32_t(v));
        for (std::int64_t v :
             {std::int64_t(m_frame.left()), std::int64_t(m_frame.top()), std::int64_t(m_frame.left() + m_frame.width()),
              std::int64_t(m_frame.top() + m_frame.height())})
            putU32(h, std::uint32_t(v));
        putU32(h, 0x464D4520);
        putU32(h, 0x10000);
        putU32(h, std::uint32_t(88 + recs.size()));
        // The header and the end record do not pass through record(), so they are added to the
        // count here.
        putU32(h, std::uint32_t(m_count + 2));
        putU16(h, unsigned(handles));
        putU16(h, 0);
        putU32(h, 0);
        putU32(h, 0);
        putU32(h, 0);
        putU32(h, 960); // reference device: 960 x 960 pixels on 254 x 254 mm
        putU32(h, 960);
        putU32(h, 254);
        putU32(h, 254);
        return h + recs;
    }

private:
    QRect m_frame;
    QByteArray m_records;
    int m_count = 0;
};

} // namespace testing
