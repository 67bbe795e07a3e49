#pragma once
// The image data of a GIF: the LZW code stream of the colour indexes and its
// cutting into sub-blocks. Used by the asset generator for its pictures and
// by the tests and benchmarks that write GIF files of their own.

#include <QByteArray>

namespace assets {

// Codes of variable width packed from the least significant bit up.
class CodeWriter {
public:
    void write(int code, int size);
    // The bytes, the last one padded with zero bits.
    QByteArray finish();

private:
    QByteArray m_out;
    quint64 m_bits = 0;
    int m_count = 0;
};

// The LZW code stream (not yet cut into sub-blocks) of the given indexes,
// each taken modulo the clear code. clearWhenFull: a clear code when the
// table is full; false keeps coding with the full table.
QByteArray lzwEncode(const QByteArray &indexes, int minCodeSize, bool clearWhenFull = true);

// Data cut into sub-blocks, with the terminator.
QByteArray subBlocks(const QByteArray &data, int blockSize = 255);

} // namespace assets
