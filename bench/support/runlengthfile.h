#pragma once
// A run-length (8 bits a pixel) bitmap file made of its runs, for the
// benchmarks: the 54-byte headers, the colour table as given (each entry
// stored as its four bytes, blue first) and the runs.

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace bench {

inline QByteArray runLengthFile(int width, int height, const QByteArray &runs, const QList<std::uint32_t> &table)
{
    QByteArray head(54 + 4 * table.size(), '\0');
    auto put32 = [&](qsizetype at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            head[at + k] = char((v >> (8 * k)) & 0xff);
    };
    head[0] = 'B';
    head[1] = 'M';
    put32(2, std::uint32_t(head.size() + runs.size()));
    put32(10, std::uint32_t(head.size()));
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    put32(26, 1 | (8 << 16)); // one plane, 8 bits
    put32(30, 1);             // run-length, 8 bits
    put32(34, std::uint32_t(runs.size()));
    put32(46, std::uint32_t(table.size()));
    for (qsizetype i = 0; i < table.size(); ++i)
        put32(54 + i * 4, table[i]);
    return head + runs;
}

} // namespace bench
