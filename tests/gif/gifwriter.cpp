#include "tests/gif/gifwriter.h"

#include <cstring>
#include <vector>

namespace giftest {

namespace {

class CodePacker {
public:
    void write(int code, int size)
    {
        m_bits |= quint64(code) << m_count;
        m_count += size;
        while (m_count >= 8) {
            m_out.append(char(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_count > 0)
            m_out.append(char(m_bits & 0xff));
        m_bits = 0;
        m_count = 0;
        return m_out;
    }

private:
    QByteArray m_out;
    quint64 m_bits = 0;
    int m_count = 0;
};

// Open-addressing table of (prefix code, next index) -> code, emptied by
// moving to a new generation.
class StringTable {
public:
    StringTable() : m_keys(kSize), m_codes(kSize), m_gen(kSize, 0) {}
    void reset() { ++m_generation; }
    int find(quint32 key) const
    {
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
    quint32 m_generation = 1;
};

} // namespace

int tableBits(qsizetype n)
{
    int bits = 1;
    while ((qsizetype(1) << bits) < n && bits < 8)
        ++bits;
    return bits;
}

QByteArray lzwEncode(const QByteArray &indexes, int minCodeSize, bool clearWhenFull)
{
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    CodePacker out;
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

QByteArray interlaceRows(const QByteArray &indexes, int width, int height)
{
    QByteArray out;
    static constexpr int start[4] = {0, 4, 2, 1};
    static constexpr int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            out.append(indexes.mid(qsizetype(y) * width, width));
    return out;
}

static void appendWord(QByteArray &b, int v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

GifWriter::GifWriter(int screenWidth, int screenHeight, const QList<QRgb> &globalTable, const char *signature,
                     quint8 background)
{
    m_bytes.append(signature, 6);
    appendWord(m_bytes, screenWidth);
    appendWord(m_bytes, screenHeight);
    quint8 packed = 0x70; // colour resolution 8 bits
    if (!globalTable.isEmpty()) {
        m_globalBits = tableBits(globalTable.size());
        packed |= quint8(0x80 | (m_globalBits - 1));
    }
    m_bytes.append(char(packed));
    m_bytes.append(char(background));
    m_bytes.append('\0');
    if (!globalTable.isEmpty())
        colorTable(globalTable, m_globalBits);
}

void GifWriter::colorTable(const QList<QRgb> &table, int bits)
{
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        m_bytes.append(char(qRed(c)));
        m_bytes.append(char(qGreen(c)));
        m_bytes.append(char(qBlue(c)));
    }
}

GifWriter &GifWriter::netscapeLoop(int count)
{
    m_bytes.append("\x21\xff\x0bNETSCAPE2.0\x03\x01", 16);
    appendWord(m_bytes, count);
    m_bytes.append('\0');
    return *this;
}

GifWriter &GifWriter::graphicControl(int disposal, int delayHundredths, int transparentIndex)
{
    m_bytes.append("\x21\xf9\x04", 3);
    m_bytes.append(char(((disposal & 7) << 2) | (transparentIndex >= 0 ? 1 : 0)));
    appendWord(m_bytes, delayHundredths);
    m_bytes.append(char(transparentIndex >= 0 ? transparentIndex : 0));
    m_bytes.append('\0');
    return *this;
}

GifWriter &GifWriter::comment(const QByteArray &text)
{
    m_bytes.append("\x21\xfe", 2);
    m_bytes.append(subBlocks(text));
    return *this;
}

GifWriter &GifWriter::image(int left, int top, int width, int height, const QByteArray &indexes,
                            const QList<QRgb> &localTable, bool interlaced, const LzwOptions &lzw)
{
    m_bytes.append(char(0x2c));
    appendWord(m_bytes, left);
    appendWord(m_bytes, top);
    appendWord(m_bytes, width);
    appendWord(m_bytes, height);
    int bits = m_globalBits;
    quint8 packed = interlaced ? 0x40 : 0;
    if (!localTable.isEmpty()) {
        bits = tableBits(localTable.size());
        packed |= quint8(0x80 | (bits - 1));
    }
    m_bytes.append(char(packed));
    if (!localTable.isEmpty())
        colorTable(localTable, bits);
    const int minCodeSize = lzw.minCodeSize >= 0 ? lzw.minCodeSize : qMax(2, bits);
    m_bytes.append(char(minCodeSize));
    const QByteArray ordered = interlaced ? interlaceRows(indexes, width, height) : indexes;
    m_bytes.append(subBlocks(lzwEncode(ordered, qBound(1, minCodeSize, 8), lzw.clearWhenFull), lzw.subBlockSize));
    return *this;
}

GifWriter &GifWriter::raw(const QByteArray &bytes)
{
    m_bytes.append(bytes);
    return *this;
}

GifWriter &GifWriter::trailer()
{
    m_bytes.append(char(0x3b));
    return *this;
}

} // namespace giftest
