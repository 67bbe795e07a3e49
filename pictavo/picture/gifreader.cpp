/*
 * Walks the block structure of a GIF once, front to back, and fills a GifFile without
 * decompressing pixels. ReadGifFile loads the bytes and passes them to ReadGifData, which stores
 * them in the GifFile and runs a GifScanner over the stored bytes. The scanner gathers one pending
 * frame from a graphic control extension and the image after it, then appends to frames and spans
 * together. Running out of bytes raises an exception that scan() catches, so frames completed
 * earlier survive. A result of 0 leaves the GifFile cleared.
 */
#include "pictavo/picture/gifreader.h"

#include "platform/errors.h"
#include "platform/picture/picture.h"

#include <limits>

namespace gif {

quint32 GifPaletteTable::entry(int column, int index) const
{
    if (column < 0 || column >= columnCount() || index < 0 || index > 255)
        return 0;
    return m_columns[std::size_t(column)][std::size_t(index)];
}

QList<QRgb> GifPaletteTable::colorTable(int column) const
{
    QList<QRgb> table(256, qRgb(0, 0, 0));
    if (column < 0 || column >= columnCount())
        return table;
    const Column &c = m_columns[std::size_t(column)];
    // Entries carry no alpha, so it is set to opaque here: a stored 0x0000FF00 becomes 0xFF00FF00.
    for (int i = 0; i < 256; ++i)
        table[i] = 0xff000000u | (c[std::size_t(i)] & 0x00ffffffu);
    return table;
}

void GifPaletteTable::widen(int column)
{
    // New columns start as zeros, so a short colour table leaves black behind it, and local table
    // 1 in a file without a global table still gets column 1, with an all-black column 0.
    if (column >= columnCount())
        m_columns.resize(std::size_t(column) + 1, Column{});
}

// Widens the table as needed but does not check the range: column must be 0 or more and index 0 to
// 255. ReadColorTable keeps to this, with at most 256 entries per table.
void GifPaletteTable::setEntry(int column, int index, quint32 value)
{
    widen(column);
    m_columns[std::size_t(column)][std::size_t(index)] = value;
}

namespace {

// The scanner over the file's bytes. Every read is checked against the
// length; a read past the end raises error 53 "End of File".
class GifScanner {
public:
    GifScanner(const QByteArray &bytes, GifFile &gif) : m_data(bytes), m_gif(gif) {}

    int scan();

private:
    [[noreturn]] static void endOfFile()
    {
        throw plat::RuntimeError(plat::ErrFileNotFound, QStringLiteral("End of File"));
    }
    [[noreturn]] static void overflow() { throw plat::RuntimeError(plat::ErrOverflow); }

    qint64 remaining() const { return m_length - m_pos; }

    quint8 ReadGifByte()
    {
        if (m_pos < 0 || m_pos >= m_length)
            endOfFile();
        return quint8(m_data[m_pos++]);
    }

    quint16 ReadGifWord()
    {
        if (m_pos < 0 || remaining() < 2)
            endOfFile();
        // Words are stored low byte first: the bytes 0x2C 0x01 give 0x012C, which is 300.
        const quint16 v = quint16(quint8(m_data[m_pos]) | (quint8(m_data[m_pos + 1]) << 8));
        m_pos += 2;
        return v;
    }

    // The next n bytes when all are in the file; otherwise n zero bytes and
    // the read position stays.
    QByteArray ReadGifBytes(qint64 n)
    {
        if (m_pos < 0 || n < 0 || remaining() < n)
            return QByteArray(qsizetype(qMax<qint64>(n, 0)), '\0');
        QByteArray out = m_data.mid(qsizetype(m_pos), qsizetype(n));
        m_pos += n;
        return out;
    }

    void ReadColorTable(int column, int bits)
    {
        // bits is 1 to 8, from the low three bits of a packed byte plus 1, so a table has 2 to 256
        // entries of three bytes. The whole table is checked before the first entry is stored, so
        // a truncated one leaves the palette unchanged.
        const qint64 entries = qint64(1) << bits;
        if (m_pos < 0 || remaining() < 3 * entries)
            endOfFile();
        GifPaletteTable &table = m_gif.paletteTable;
        table.widen(column);
        for (qint64 i = 0; i < entries; ++i) {
            const quint32 r = quint8(m_data[m_pos]), g = quint8(m_data[m_pos + 1]), b = quint8(m_data[m_pos + 2]);
            m_pos += 3;
            table.setEntry(column, int(i), r * 65536u + g * 256u + b);
        }
    }

    // Skips data sub-blocks up to and including the block terminator. Moving
    // past the end is allowed; the next read raises the end-of-file error.
    void SkipSubBlocks()
    {
        quint8 len = ReadGifByte();
        while (len != 0) {
            m_pos += len;
            len = ReadGifByte();
        }
    }

    void readExtension(GifFrame &pending);
    bool readImage(GifFrame &pending, int &lastPalette);

    const QByteArray &m_data;
    GifFile &m_gif;
    qint64 m_length = 0;
    qint64 m_pos = 0;
};

// Compares regardless of ASCII case by folding bytes only, so text must already be in upper case
// when upper is true and in lower case otherwise. The lengths must match too; a mere prefix does
// not count.
bool asciiEquals(const QByteArray &bytes, const char *text, bool upper)
{
    const qsizetype n = qsizetype(qstrlen(text));
    if (bytes.size() != n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        char c = bytes[i];
        if (upper && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != text[i])
            return false;
    }
    return true;
}

int GifScanner::scan()
{
    // Offsets are 32-bit in the records; bytes past that are not reachable.
    m_length = qMin<qint64>(m_data.size(), std::numeric_limits<qint32>::max());
    // A file too short for this yields zero bytes instead of an exception, which then fail the
    // signature test; that is why the read can stand outside the try block.
    const QByteArray signature = ReadGifBytes(6);
    if (!asciiEquals(signature, "gif89a", false) && !asciiEquals(signature, "gif87a", false))
        return 0;

    try {
        // Bytes 6 to 9, the logical screen size, are skipped because Width and Height are built
        // from the frames. Byte 12 is skipped as well, so a global table starts at 13.
        m_pos = 10;
        const quint8 packed = ReadGifByte();
        m_gif.backgroundIndex = ReadGifByte();
        m_pos = 13;
        int lastPalette = 0;
        if (packed & 0x80) {
            ReadColorTable(0, (packed & 7) + 1);
            m_gif.hasGlobalColorTable = true;
        }

        GifFrame pending;
        for (;;) {
            const quint8 introducer = ReadGifByte();
            // Stray zero bytes between blocks are passed over instead of ending the scan.
            if (introducer == 0x00)
                continue;
            if (introducer == 0x21) {
                readExtension(pending);
            } else if (introducer == 0x2C) {
                if (!readImage(pending, lastPalette)) {
                    // An image without any colour table makes the whole file unusable.
                    m_gif.frames.clear();
                    m_gif.spans.clear();
                    return 0;
                }
            } else {
                break; // trailer, or a byte that starts no block
            }
        }
    } catch (const plat::RuntimeError &) {
        // The image being read is not counted; the completed ones stay.
    }
    return m_gif.frameCount();
}

void GifScanner::readExtension(GifFrame &pending)
{
    const qint64 blockStart = m_pos - 1;
    const quint8 label = ReadGifByte();
    if (label == 0xFF) {
        const quint8 size = ReadGifByte();
        const QByteArray id = ReadGifBytes(size);
        if (asciiEquals(id, "NETSCAPE2.0", true)) {
            // A length of 3 is the loop sub-block: one id byte, then the count. For another length
            // the position steps back, so that SkipSubBlocks reads that byte again as a length.
            if (ReadGifByte() == 3) {
                m_pos += 1;
                m_gif.LoopCount = ReadGifWord();
            } else {
                m_pos -= 1;
            }
        }
        SkipSubBlocks();
    } else if (label == 0xF9) {
        // The fields sit at fixed offsets whatever the block size byte says.
        pending = GifFrame();
        pending.position = qint32(blockStart);
        ReadGifByte(); // block size
        const quint8 packed = ReadGifByte();
        pending.disposal = quint8((packed >> 2) & 3);
        if (pending.disposal == 3)
            m_gif.restoreToPrevious = 1;
        // At most 65535 * 10 = 655350, well within 32 bits.
        pending.delay = qint32(ReadGifWord()) * 10;
        pending.transparentFlag = packed & 1;
        // Both branches end at blockStart + 7, just after the index byte. A packed byte of 0x0D,
        // for example, gives disposal 3 and a valid transparent index.
        if (pending.transparentFlag)
            pending.transparentIndex = ReadGifByte();
        else
            m_pos = blockStart + 7;
        SkipSubBlocks();
    } else {
        SkipSubBlocks();
    }
}

// Reads one image descriptor and skips its data, completing pending. Returns false only when the
// image has neither a local nor a global colour table; truncation and too many frames leave by
// exception, before anything is appended.
bool GifScanner::readImage(GifFrame &pending, int &lastPalette)
{
    const qint64 start = m_pos - 1;
    // Zero can mean "not set" because offset 0 belongs to the signature and no block starts there.
    if (pending.position == 0)
        pending.position = qint32(start);
    pending.left = ReadGifWord();
    pending.top = ReadGifWord();
    pending.width = ReadGifWord();
    pending.height = ReadGifWord();
    const quint8 packed = ReadGifByte();
    if (packed & 0x80) {
        const int palette = lastPalette + 1;
        ReadColorTable(palette, (packed & 7) + 1);
        // Advanced only once the table has been read in full, so column numbers follow the local
        // tables without gaps.
        lastPalette = palette;
        pending.palette = palette;
    } else if (!m_gif.hasGlobalColorTable) {
        return false;
    } else {
        pending.palette = 0;
    }
    ReadGifByte(); // LZW minimum code size, checked by the decoder
    SkipSubBlocks();

    if (m_gif.frameCount() >= kGifMaxFrames)
        overflow();
    const qint64 length = m_pos - start;
    if (length >= 3) {
        // Spans and frames grow together, so the same index finds an image's bytes and its record.
        m_gif.spans.push_back(GifImageSpan{qint32(length), qint32(start)});
        m_gif.frames.push_back(pending);
        m_gif.Width = qMax(m_gif.Width, pending.left + pending.width);
        m_gif.Height = qMax(m_gif.Height, pending.top + pending.height);
    }
    // A graphic control extension applies to one image only; without this reset the next image
    // would inherit its delay and transparency.
    pending = GifFrame();
    return true;
}

} // namespace

int ReadGifData(const QByteArray &bytes, GifFile &gif)
{
    gif.clear();
    if (bytes.size() < kGifMinFileSize)
        return 0;
    gif.file = bytes;
    // The scanner keeps a reference to gif.file, so those bytes must not be replaced while it
    // runs.
    GifScanner scanner(gif.file, gif);
    const int n = scanner.scan();
    if (n == 0)
        gif.clear();
    return n;
}

int ReadGifFile(const plat::pic::NativePath &fileName, GifFile &gif)
{
    gif.clear();
    QByteArray bytes;
    try {
        plat::pic::PictureFile f(fileName);
        if (f.size() < kGifMinFileSize)
            return 0;
        bytes = f.readWhole();
    } catch (const plat::RuntimeError &) {
        return 0;
    }
    return ReadGifData(bytes, gif);
}

} // namespace gif
