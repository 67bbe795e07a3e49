// Bitmap files of 24-bit rows reduced a band of rows at a time.

#include "platform/picture/bmpreduce.h"

#include "platform/picture/areareduce_p.h"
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

std::optional<Plan> planFor(QIODevice &source, const ReduceFit &fit)
{
    if (!fit)
        return std::nullopt;
    const qint64 fileSize = source.size();
    if (fileSize <= 0 || fileSize > MaxPictureFileBytes || !source.seek(0))
        return std::nullopt;
    const QByteArray head = source.read(1024);
    Plan p;
    const detail::BitmapLayout &l = p.layout;
    if (!detail::bitmapLayout(head, fileSize, p.layout) || !l.plainRows || l.bpp != 24 || l.rle)
        return std::nullopt;
    if (l.width <= 0 || l.rows <= 0 || l.rowBytes < l.width * 3 || l.pixelsAt < 0 || l.pixelsAt > fileSize)
        return std::nullopt;
    const QSize own(int(l.width), int(l.rows));
    const QSize size = fit(own).expandedTo(QSize(1, 1));
    if (size.width() >= own.width() || size.height() >= own.height())
        return std::nullopt; // not reduced: read whole
    p.bandRows = std::clamp<qint64>(BandBytes / l.rowBytes, 1, l.rows);
    // The band, the result and its sums.
    const qint64 heldBytes = p.bandRows * l.rowBytes + detail::AreaReducer::heldBytes(size.width(), size.height());
    p.reduction = {own, size, (heldBytes + 3) / 4};
    return p;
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
    std::vector<unsigned char> band;
    try {
        band.resize(size_t(p->bandRows * l.rowBytes));
    } catch (const std::bad_alloc &) {
        return {};
    }
    const qint64 read = std::clamp<qint64>(l.rowsInFile, 0, l.rows);
    // The rows after a cut file's end are black: they add nothing.
    for (qint64 f0 = 0; f0 < read; f0 += p->bandRows) {
        const qint64 n = std::min(p->bandRows, read - f0);
        if (source.read(reinterpret_cast<char *>(band.data()), n * l.rowBytes) != n * l.rowBytes)
            return {};
        for (qint64 i = 0; i < n; ++i) {
            const qint64 f = f0 + i;
            reducer.addRow(l.topDown ? f : l.rows - 1 - f, band.data() + i * l.rowBytes, false);
        }
    }
    QImage out = reducer.result();
    if (out.isNull())
        return {};
    if (own)
        *own = p->reduction.own;
    return out;
}

namespace detail {

AreaReducer::AreaReducer(qint64 sw, qint64 sh, qint64 dw, qint64 dh)
    : m_sw(sw), m_sh(sh), m_dw(dw), m_dh(dh), m_spans(static_cast<size_t>(dw)), m_rowSums(size_t(dw * 3)),
      m_sums(size_t(dw * dh * 3), 0)
{
    for (qint64 x = 0; x < dw; ++x) {
        Span &s = m_spans[size_t(x)];
        s.first = x * sw / dw;
        s.last = std::min(sw - 1, ((x + 1) * sw - 1) / dw);
        s.wFirst = std::uint32_t((s.first + 1) * dw - x * sw);
        s.wLast = std::uint32_t((x + 1) * sw - s.last * dw);
    }
}

void AreaReducer::addRow(qint64 y, const unsigned char *row, bool rgb)
{
    if (y < 0 || y >= m_sh)
        return;
    const int bi = rgb ? 2 : 0, ri = rgb ? 0 : 2;
    const std::uint32_t dw = std::uint32_t(m_dw);
    for (qint64 x = 0; x < m_dw; ++x) {
        const Span &s = m_spans[size_t(x)];
        const unsigned char *q = row + s.first * 3;
        std::uint32_t b = 0, g = 0, r = 0;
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
    const qint64 y0 = y * m_dh / m_sh, y1 = std::min(m_dh - 1, ((y + 1) * m_dh - 1) / m_sh);
    auto add = [&](qint64 to, std::uint64_t weight) {
        std::uint64_t *v = m_sums.data() + to * m_dw * 3;
        for (qint64 k = 0; k < m_dw * 3; ++k)
            v[k] += weight * m_rowSums[size_t(k)];
    };
    if (y0 == y1) {
        add(y0, std::uint64_t(m_dh));
    } else {
        add(y0, std::uint64_t((y0 + 1) * m_sh - y * m_dh));
        add(y1, std::uint64_t((y + 1) * m_dh - y1 * m_sh));
    }
}

QImage AreaReducer::result() const
{
    QImage out(int(m_dw), int(m_dh), QImage::Format_RGB32);
    if (out.isNull())
        return {};
    const std::uint64_t area = std::uint64_t(m_sw) * std::uint64_t(m_sh);
    for (qint64 y = 0; y < m_dh; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(int(y)));
        const std::uint64_t *v = m_sums.data() + y * m_dw * 3;
        for (qint64 x = 0; x < m_dw; ++x, v += 3) {
            const auto c = [&](int k) { return std::uint32_t((v[k] + area / 2) / area); };
            line[x] = 0xFF000000u | (c(2) << 16) | (c(1) << 8) | c(0);
        }
    }
    return out;
}

} // namespace detail

} // namespace plat::pic
