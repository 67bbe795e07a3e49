// Bitmap files of 24-bit rows reduced a band of rows at a time.

#include "platform/picture/bmpreduce.h"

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
    const qint64 outPixels = qint64(size.width()) * size.height();
    // The band, the result, its sums (three 8-byte ones a pixel), a row's
    // sums and the column spans.
    const qint64 heldBytes = p.bandRows * l.rowBytes + outPixels * (4 + 3 * 8) + qint64(size.width()) * (3 * 4 + 24);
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
    const qint64 sw = l.width, sh = l.rows;
    const qint64 dw = p->reduction.size.width(), dh = p->reduction.size.height();

    // Source pixel i covers [i * dw, (i + 1) * dw) and output column x covers
    // [x * sw, (x + 1) * sw): the weight of a pixel in a column is their
    // overlap, dw for the pixels wholly inside. Every column covers at least
    // two pixels (sw > dw). Rows the same way with sh and dh.
    struct Span {
        qint64 first, last;
        std::uint32_t wFirst, wLast;
    };
    std::vector<Span> spans(static_cast<size_t>(dw));
    for (qint64 x = 0; x < dw; ++x) {
        Span &s = spans[size_t(x)];
        s.first = x * sw / dw;
        s.last = std::min(sw - 1, ((x + 1) * sw - 1) / dw);
        s.wFirst = std::uint32_t((s.first + 1) * dw - x * sw);
        s.wLast = std::uint32_t((x + 1) * sw - s.last * dw);
    }
    std::vector<std::uint32_t> rowSums(size_t(dw * 3));      // at most 255 * sw
    std::vector<std::uint64_t> sums(size_t(dw * dh * 3), 0); // at most 255 * sw * sh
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
            const unsigned char *row = band.data() + i * l.rowBytes;
            for (qint64 x = 0; x < dw; ++x) {
                const Span &s = spans[size_t(x)];
                const unsigned char *q = row + s.first * 3;
                std::uint32_t b = 0, g = 0, r = 0;
                for (qint64 k = s.first + 1; k < s.last; ++k) {
                    q += 3;
                    b += q[0];
                    g += q[1];
                    r += q[2];
                }
                const unsigned char *a = row + s.first * 3, *z = row + s.last * 3;
                std::uint32_t *h = rowSums.data() + x * 3;
                h[0] = a[0] * s.wFirst + b * std::uint32_t(dw) + z[0] * s.wLast;
                h[1] = a[1] * s.wFirst + g * std::uint32_t(dw) + z[1] * s.wLast;
                h[2] = a[2] * s.wFirst + r * std::uint32_t(dw) + z[2] * s.wLast;
            }
            const qint64 f = f0 + i;
            const qint64 d = l.topDown ? f : sh - 1 - f; // the row as shown
            const qint64 y0 = d * dh / sh, y1 = std::min(dh - 1, ((d + 1) * dh - 1) / sh);
            auto add = [&](qint64 y, std::uint64_t weight) {
                std::uint64_t *v = sums.data() + y * dw * 3;
                for (qint64 k = 0; k < dw * 3; ++k)
                    v[k] += weight * rowSums[size_t(k)];
            };
            if (y0 == y1) {
                add(y0, std::uint64_t(dh));
            } else {
                add(y0, std::uint64_t((y0 + 1) * sh - d * dh));
                add(y1, std::uint64_t((d + 1) * dh - y1 * sh));
            }
        }
    }
    QImage out(int(dw), int(dh), QImage::Format_RGB32);
    if (out.isNull())
        return {};
    const std::uint64_t area = std::uint64_t(sw) * std::uint64_t(sh);
    for (qint64 y = 0; y < dh; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(int(y)));
        const std::uint64_t *v = sums.data() + y * dw * 3;
        for (qint64 x = 0; x < dw; ++x, v += 3) {
            const auto c = [&](int k) { return std::uint32_t((v[k] + area / 2) / area); };
            line[x] = 0xFF000000u | (c(2) << 16) | (c(1) << 8) | c(0);
        }
    }
    if (own)
        *own = p->reduction.own;
    return out;
}

} // namespace plat::pic
