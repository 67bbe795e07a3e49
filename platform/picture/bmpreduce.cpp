// Bitmap files of 24-bit rows reduced a band of rows at a time, run-length
// ones a row at a time, and the area reduction they share.

#include "platform/picture/bmpreduce.h"

#include "platform/picture/areareduce_p.h"
#include "platform/picture/dib_p.h"
#include "platform/picture/extpicture_p.h"
#include "platform/picture/picture.h"

#include <algorithm>
#include <vector>

namespace plat::pic {

namespace {

// The rows read at once: a few large reads, whatever the row size.
constexpr qint64 BandBytes = 4LL << 20;

struct Plan {
    detail::BitmapLayout layout;
    BitmapReduction reduction;
    qint64 bandRows = 1;
};

// Both public functions plan through here, so the size announced by bitmapReduction is the one
// reducedBitmap makes, given the same source and fit. Nothing means the picture is not to be
// reduced this way. The source is left wherever the header read ended, so a caller must seek
// before reading pixels.
std::optional<Plan> planFor(QIODevice &source, const ReduceFit &fit)
{
    if (!fit)
        return std::nullopt;
    const qint64 fileSize = source.size();
    if (fileSize <= 0 || fileSize > MaxPictureFileBytes || !source.seek(0))
        return std::nullopt;
    // Enough for the largest header accepted, 14 + 124 bytes; the layout judges the pixel offset
    // by fileSize, not by this piece.
    const QByteArray head = source.read(1024);
    Plan p;
    const detail::BitmapLayout &l = p.layout;
    if (!detail::bitmapLayout(head, fileSize, p.layout) || !(l.rle || (l.plainRows && l.bpp == 24)))
        return std::nullopt;
    if (l.width <= 0 || l.rows <= 0 || (!l.rle && l.rowBytes < l.width * 3) || l.pixelsAt < 0 || l.pixelsAt > fileSize)
        return std::nullopt;
    const QSize own(int(l.width), int(l.rows));
    // A fit that rounds a side down to 0, say 100 x 0, becomes 100 x 1.
    const QSize size = fit(own).expandedTo(QSize(1, 1));
    if (size.width() >= own.width() || size.height() >= own.height())
        return std::nullopt; // not reduced: read whole
    // The band (a run-length file: the whole file and a row), the result
    // and its sums.
    p.bandRows = std::clamp<qint64>(BandBytes / l.rowBytes, 1, l.rows);
    // For 24-bit rows of 9000 bytes the band is 4 MiB / 9000 = 466 rows, or the whole picture if
    // it has fewer.
    const qint64 readBytes = l.rle ? fileSize + l.width * 3 : p.bandRows * l.rowBytes;
    const qint64 heldBytes = readBytes + detail::AreaReducer::heldBytes(size.width(), size.height());
    // Counted in units of four bytes, rounded up: 10 bytes count as 3.
    p.reduction = {own, size, (heldBytes + 3) / 4};
    return p;
}

// The rows of a bitmap of plain rows (source placed at its first row) into
// reducer, a band at a time.
bool reduceRows(QIODevice &source, const Plan &p, detail::AreaReducer &reducer)
{
    const detail::BitmapLayout &l = p.layout;
    std::vector<unsigned char> band;
    try {
        band.resize(size_t(p.bandRows * l.rowBytes));
    } catch (const std::bad_alloc &) {
        return false;
    }
    const qint64 read = std::clamp<qint64>(l.rowsInFile, 0, l.rows);
    // The rows after a cut file's end are black: they add nothing.
    for (qint64 f0 = 0; f0 < read; f0 += p.bandRows) {
        const qint64 n = std::min(p.bandRows, read - f0);
        if (source.read(reinterpret_cast<char *>(band.data()), n * l.rowBytes) != n * l.rowBytes)
            return false;
        for (qint64 i = 0; i < n; ++i) {
            const qint64 f = f0 + i;
            // addRow wants the row as shown, so bottom-up files are turned over here.
            reducer.addRow(l.topDown ? f : l.rows - 1 - f, band.data() + i * l.rowBytes, false);
        }
    }
    return true;
}

} // namespace

std::optional<BitmapReduction> bitmapReduction(QIODevice &source, const ReduceFit &fit)
{
    const std::optional<Plan> p = planFor(source, fit);
    if (!p)
        return std::nullopt;
    return p->reduction;
}

QImage reducedBitmap(QIODevice &source, const ReduceFit &fit, QSize *own)
{
    const std::optional<Plan> p = planFor(source, fit);
    if (!p || !source.seek(p->layout.pixelsAt))
        return {};
    const detail::BitmapLayout &l = p->layout;
    detail::AreaReducer reducer(l.width, l.rows, p->reduction.size.width(), p->reduction.size.height());
    if (!reducer.isValid())
        return {};
    // Runs have no fixed row size to seek by, so the whole file is read; the seek to the pixels
    // above matters for plain rows alone.
    if (l.rle) {
        // Runs: only the rows they reach are reduced, the others are black.
        if (!source.seek(0))
            return {};
        const QByteArray file = source.readAll();
        if (file.size() != source.size())
            return {};
        const detail::Bytes b(file);
        if (!detail::decodeRunLengthRows(b.sub(14, b.size() - 14), b.sub(l.pixelsAt, b.size() - l.pixelsAt),
                                         MaxPicturePixels,
                                         [&](qint64 y, const unsigned char *row) { reducer.addRow(y, row, false); }))
            return {};
    } else if (!reduceRows(source, *p, reducer)) {
        return {};
    }
    QImage out = reducer.result();
    if (out.isNull())
        return {};
    // Written on success only; after a null result the caller's value is unchanged.
    if (own)
        *own = p->reduction.own;
    return out;
}

namespace detail {

// Bad sizes or a failed allocation leave m_out null, which is what isValid() tests. The image is
// therefore made last, after the spans and sums it depends on.
AreaReducer::AreaReducer(qint64 sw, qint64 sh, qint64 dw, qint64 dh, Order order)
    : m_sw(sw), m_sh(sh), m_dw(dw), m_dh(dh), m_order(order)
{
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || dw > sw || dh > sh)
        return;
    try {
        m_spans.resize(size_t(dw));
        m_rowSums.resize(size_t(dw * 3));
        m_sums.assign(size_t(dw * (order == Order::Any ? dh : 2) * 3), 0);
    } catch (const std::bad_alloc &) {
        return;
    }
    for (qint64 x = 0; x < dw; ++x) {
        Span &s = m_spans[size_t(x)];
        // Example with sw 5 and dw 2: column 0 runs from pixel 0 to 2 with weights 2, 2 and 1,
        // column 1 from pixel 2 to 4 with 1, 2 and 2. The weights of a column add up to sw.
        s.first = x * sw / dw;
        s.last = std::min(sw - 1, ((x + 1) * sw - 1) / dw);
        if (s.first == s.last) { // a column within one pixel (the same width)
            s.wFirst = std::uint32_t(sw);
            s.wLast = 0;
        } else {
            s.wFirst = std::uint32_t((s.first + 1) * dw - x * sw);
            s.wLast = std::uint32_t((x + 1) * sw - s.last * dw);
        }
    }
    // With one result row, bottom-up starts at -1: row 0 uses the second half of the sums, and
    // write() ignores row -1.
    m_low = order == Order::BottomUp ? dh - 2 : 0;
    m_out = QImage(int(dw), int(dh), QImage::Format_RGB32);
    if (!m_out.isNull() && order != Order::Any)
        m_out.fill(0xFF000000u); // rows never reached are black
}

std::uint64_t *AreaReducer::sumsOf(qint64 outRow)
{
    // In order, outRow must be m_low or m_low + 1, as sums for no other row are held.
    return m_sums.data() + (m_order == Order::Any ? outRow : outRow - m_low) * m_dw * 3;
}

void AreaReducer::write(qint64 outRow)
{
    if (outRow < 0 || outRow >= m_dh)
        return;
    // The weights of a result pixel add up to sw * sh, so dividing by it gives the average; adding
    // half of it first rounds to the nearest value.
    const std::uint64_t area = std::uint64_t(m_sw) * std::uint64_t(m_sh);
    auto *line = reinterpret_cast<QRgb *>(m_out.scanLine(int(outRow)));
    const std::uint64_t *v = sumsOf(outRow);
    for (qint64 x = 0; x < m_dw; ++x, v += 3) {
        const auto c = [&](int k) { return std::uint32_t((v[k] + area / 2) / area); };
        line[x] = 0xFF000000u | (c(2) << 16) | (c(1) << 8) | c(0);
    }
}

void AreaReducer::addRow(qint64 y, const unsigned char *row, bool rgb)
{
    if (!isValid() || y < 0 || y >= m_sh)
        return;
    const int bi = rgb ? 2 : 0, ri = rgb ? 0 : 2;
    const std::uint32_t dw = std::uint32_t(m_dw);
    for (qint64 x = 0; x < m_dw; ++x) {
        const Span &s = m_spans[size_t(x)];
        const unsigned char *q = row + s.first * 3;
        std::uint32_t b = 0, g = 0, r = 0;
        // The pixels strictly between first and last share the weight dw, so they are summed first
        // and multiplied once.
        for (qint64 k = s.first + 1; k < s.last; ++k) {
            q += 3;
            b += q[bi];
            g += q[1];
            r += q[ri];
        }
        const unsigned char *a = row + s.first * 3, *z = row + s.last * 3;
        std::uint32_t *h = m_rowSums.data() + x * 3;
        h[0] = a[bi] * s.wFirst + b * dw + z[bi] * s.wLast;
        h[1] = a[1] * s.wFirst + g * dw + z[1] * s.wLast;
        h[2] = a[ri] * s.wFirst + r * dw + z[ri] * s.wLast;
    }
    // As dh is at most sh, a row touches one or two result rows. With sh 5 and dh 2, row 2 covers
    // [4, 6) and straddles the border at 5: y0 is 0, y1 is 1, and each gets weight 1.
    const qint64 y0 = y * m_dh / m_sh, y1 = std::min(m_dh - 1, ((y + 1) * m_dh - 1) / m_sh);
    const qint64 rowValues = m_dw * 3;
    // In order: the rows of the result that no later row reaches are
    // written, and their sums taken for the next ones.
    const auto moveOn = [&](bool down) {
        std::uint64_t *first = m_sums.data(), *second = first + rowValues;
        if (down) {
            write(m_low);
            std::copy(second, second + rowValues, first);
            std::fill(second, second + rowValues, 0);
            ++m_low;
        } else {
            write(m_low + 1);
            std::copy(first, first + rowValues, second);
            std::fill(first, first + rowValues, 0);
            --m_low;
        }
    };
    // The loops step over result rows passed by when rows were left out. Rows must really come in
    // the order named to the constructor, since the held pair moves one way and cannot go back.
    if (m_order == Order::TopDown) {
        while (y0 > m_low)
            moveOn(true);
    } else if (m_order == Order::BottomUp) {
        while (y1 < m_low + 1)
            moveOn(false);
    }
    auto add = [&](qint64 to, std::uint64_t weight) {
        std::uint64_t *v = sumsOf(to);
        for (qint64 k = 0; k < rowValues; ++k)
            v[k] += weight * m_rowSums[size_t(k)];
    };
    if (y0 == y1) {
        add(y0, std::uint64_t(m_dh));
    } else {
        add(y0, std::uint64_t((y0 + 1) * m_sh - y * m_dh));
        add(y1, std::uint64_t((y + 1) * m_dh - y1 * m_sh));
    }
}

QImage AreaReducer::result()
{
    if (!isValid())
        return {};
    if (m_order == Order::Any) {
        for (qint64 y = 0; y < m_dh; ++y)
            write(y);
    } else {
        // The pair still held has not been written yet; result rows beyond it keep the black they
        // were filled with.
        write(m_low);
        write(m_low + 1);
    }
    return m_out;
}

} // namespace detail

} // namespace plat::pic
