/*
 * Turns colour indexes into LZW codes and cuts the resulting bytes into length-prefixed blocks.
 * lzwEncode looks up the current string plus the next index in StringTable, writes a code through
 * CodeWriter when the pair is new, and widens the codes in step with the decoder. Its output goes
 * through subBlocks to become GIF image data.
 */
#include "tools/mkassets/gifcodes.h"

#include <vector>

namespace assets {

void CodeWriter::write(int code, int size)
{
    // At most 7 bits wait between calls, and the new code goes above them: 4 and then 1, in 3 bits
    // each, give 4 | 1 << 3 = 12.
    m_bits |= quint64(code) << m_count;
    m_count += size;
    while (m_count >= 8) {
        m_out.append(char(m_bits & 0xff));
        m_bits >>= 8;
        m_count -= 8;
    }
}

QByteArray CodeWriter::finish()
{
    if (m_count > 0)
        m_out.append(char(m_bits & 0xff));
    m_bits = 0;
    m_count = 0;
    return m_out;
}

namespace {

// Open-addressing table of (prefix code, next index) -> code, emptied by
// moving to a new generation.
class StringTable {
public:
    StringTable() : m_keys(kSize), m_codes(kSize), m_gen(kSize, 0) {}
    void reset() { ++m_generation; }
    int find(quint32 key) const
    {
        // The probe stops at a free slot, and there are free ones because codes stay below 4096 in
        // 16384 slots.
        for (quint32 h = hash(key);; h = (h + 1) & (kSize - 1)) {
            if (m_gen[h] != m_generation)
                return -1;
            if (m_keys[h] == key)
                return m_codes[h];
        }
    }
    void insert(quint32 key, int code)
    {
        quint32 h = hash(key);
        while (m_gen[h] == m_generation)
            h = (h + 1) & (kSize - 1);
        m_gen[h] = m_generation;
        m_keys[h] = key;
        m_codes[h] = quint16(code);
    }

private:
    static constexpr quint32 kSize = 16384;
    static quint32 hash(quint32 key) { return (key * 2654435761u) >> 18; }
    std::vector<quint32> m_keys;
    std::vector<quint16> m_codes;
    std::vector<quint32> m_gen;
    // Starts at one so that the zeroed m_gen marks all slots as free.
    quint32 m_generation = 1;
};

} // namespace

QByteArray lzwEncode(const QByteArray &indexes, int minCodeSize, bool clearWhenFull)
{
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    CodeWriter out;
    StringTable table;
    int codeSize = minCodeSize + 1;
    int next = endCode + 1;
    out.write(clearCode, codeSize);
    if (indexes.isEmpty()) {
        out.write(endCode, codeSize);
        return out.finish();
    }
    int current = quint8(indexes[0]) & (clearCode - 1);
    for (qsizetype i = 1; i < indexes.size(); ++i) {
        const int c = quint8(indexes[i]) & (clearCode - 1);
        const quint32 key = (quint32(current) << 8) | quint32(c);
        const int found = table.find(key);
        if (found >= 0) {
            current = found;
            continue;
        }
        out.write(current, codeSize);
        // next is the code about to be added, one ahead of the decoder's table. With minCodeSize 2
        // the first three codes after the clear code take 3 bits; then next is 8 and the fourth
        // takes 4.
        if (next >= (1 << codeSize) && codeSize < 12)
            ++codeSize;
        if (next < 4096)
            table.insert(key, next++);
        if (next == 4096 && clearWhenFull) {
            out.write(clearCode, codeSize);
            table.reset();
            codeSize = minCodeSize + 1;
            next = endCode + 1;
        }
        current = c;
    }
    out.write(current, codeSize);
    // The decoder adds an entry for the last code too, so the end code may need the wider size.
    if (next >= (1 << codeSize) && codeSize < 12)
        ++codeSize;
    out.write(endCode, codeSize);
    return out.finish();
}

QByteArray subBlocks(const QByteArray &data, int blockSize)
{
    QByteArray out;
    for (qsizetype i = 0; i < data.size(); i += blockSize) {
        const qsizetype n = qMin<qsizetype>(blockSize, data.size() - i);
        out.append(char(n));
        out.append(data.mid(i, n));
    }
    out.append('\0');
    return out;
}

} // namespace assets
