#pragma once
// A picture reduced row by row: each pixel of the result is the average of
// the area of the picture it covers, the rows added in any order.

#include <QImage>

#include <cstdint>
#include <vector>

namespace plat::pic::detail {

class AreaReducer {
public:
    // Own size sw x sh reduced to dw x dh; both sides smaller.
    AreaReducer(qint64 sw, qint64 sh, qint64 dw, qint64 dh);
    // Row y (as shown) of sw pixels of three bytes, blue first unless rgb.
    // Rows never added are black.
    void addRow(qint64 y, const unsigned char *pixels, bool rgb);
    // The result, Format_RGB32 (null when it cannot be allocated).
    QImage result() const;
    // Bytes held besides the rows.
    static qint64 heldBytes(qint64 dw, qint64 dh) { return dw * dh * (4 + 3 * 8) + dw * (3 * 4 + 24); }

private:
    // Source pixel i covers [i * dw, (i + 1) * dw) and output column x
    // covers [x * sw, (x + 1) * sw): the weight of a pixel in a column is
    // their overlap, dw for the pixels wholly inside. Every column covers at
    // least two pixels (sw > dw). Rows the same way with sh and dh.
    struct Span {
        qint64 first, last;
        std::uint32_t wFirst, wLast;
    };
    qint64 m_sw, m_sh, m_dw, m_dh;
    std::vector<Span> m_spans;
    std::vector<std::uint32_t> m_rowSums; // at most 255 * sw
    std::vector<std::uint64_t> m_sums;    // at most 255 * sw * sh
};

} // namespace plat::pic::detail
