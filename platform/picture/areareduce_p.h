#pragma once
// A picture reduced row by row: each pixel of the result is the average of
// the area of the picture it covers, the rows added in any order.

#include <QImage>

#include <cstdint>
#include <vector>

namespace plat::pic::detail {

class AreaReducer {
public:
    // The order the rows come in. In any order every pixel of the result
    // keeps its sums until the end; in order (rows may be left out) only the
    // two rows of the result being summed are, the others written at once.
    enum class Order { Any, TopDown, BottomUp };
    // Own size sw x sh reduced to dw x dh; neither side larger.
    AreaReducer(qint64 sw, qint64 sh, qint64 dw, qint64 dh, Order order = Order::Any);
    // False when the result or its sums could not be allocated.
    bool isValid() const { return !m_out.isNull(); }
    // Row y (as shown) of sw pixels of three bytes, blue first unless rgb.
    // Rows never added are black.
    void addRow(qint64 y, const unsigned char *pixels, bool rgb);
    // The result, Format_RGB32 (null when it cannot be allocated).
    QImage result();
    // Bytes held besides the rows.
    static qint64 heldBytes(qint64 dw, qint64 dh, Order order = Order::Any)
    {
        return dw * (order == Order::Any ? dh : 2) * 3 * 8 + dw * dh * 4 + dw * (3 * 4 + 24);
    }

private:
    // Source pixel i covers [i * dw, (i + 1) * dw) and output column x
    // covers [x * sw, (x + 1) * sw): the weight of a pixel in a column is
    // their overlap, dw for the pixels wholly inside. Rows the same way with
    // sh and dh.
    struct Span {
        qint64 first, last;
        std::uint32_t wFirst, wLast;
    };
    std::uint64_t *sumsOf(qint64 outRow);
    void write(qint64 outRow);
    qint64 m_sw, m_sh, m_dw, m_dh;
    Order m_order;
    qint64 m_low = 0; // in order: the first of the two rows whose sums are held
    std::vector<Span> m_spans;
    std::vector<std::uint32_t> m_rowSums; // at most 255 * sw
    std::vector<std::uint64_t> m_sums;    // at most 255 * sw * sh
    QImage m_out;
};

} // namespace plat::pic::detail
