/*
 * Builds a GIF in one growing byte buffer: the constructor writes the header, screen descriptor
 * and global table, and the chained calls each append one more block. Blocks land in call order
 * and are not checked against each other, so a caller wanting a valid file puts a graphic control
 * right before its image and the trailer last. The constructor also keeps the width of the global
 * table, from which image() derives the LZW code size when it gets no local table.
 */
#include "tests/gif/gifwriter.h"

#include <cstring>
#include <vector>

namespace giftest {

// Doubles the table size until n fits: 5 colours need 3 bits, 200 need 8. Zero or one entry still
// gives 1, and more than 256 stays at 8.
int tableBits(qsizetype n)
{
    int bits = 1;
    while ((qsizetype(1) << bits) < n && bits < 8)
        ++bits;
    return bits;
}

// Four passes pick the rows; height 5 gives 0, 4, 2, 1, 3. A pass that starts at or below the
// bottom edge adds nothing.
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

// Low byte first, as GIF stores its words: 300 becomes 2c 01. Bits above the sixteenth are
// dropped.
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
        // The size field holds the bits less one: 3 colours take 2 bits, so the field is 1 and the
        // table has 4 entries.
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
    // Writes the full power of two, because a reader works out the table's length from the size
    // field alone.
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
    // Disposal sits in bits 2 to 4 and the transparency flag in bit 0, so disposal 1 with a
    // transparent index gives 5.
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
    // A 2-colour table needs 1 bit but is coded with size 2, the smallest GIF allows for images.
    const int minCodeSize = lzw.minCodeSize >= 0 ? lzw.minCodeSize : qMax(2, bits);
    m_bytes.append(char(minCodeSize));
    const QByteArray ordered = interlaced ? interlaceRows(indexes, width, height) : indexes;
    // The encoder gets the size held to 1 to 8, while the byte written above keeps whatever the
    // options asked for.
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

QByteArray animatedGif(int frames, int w, int h)
{
    GifWriter g(w, h, {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)});
    g.netscapeLoop(0);
    for (int i = 0; i < frames; ++i) {
        g.graphicControl(1, 10);
        g.image(0, 0, w, h, QByteArray(w * h, char(i % 4)));
    }
    g.trailer();
    return g.bytes();
}

} // namespace giftest
