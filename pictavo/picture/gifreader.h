#pragma once
// The GIF file reader: scans a GIF87a or GIF89a file block by block, without
// decoding pixel data, into frame records, the palette table, the place of
// every image in the file, the logical size and the loop count. The pixels are
// decoded afterwards from the kept file bytes (gifdecoder.h).

#include "platform/picture/picture.h"

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace gif {

// One image of the file.
struct GifFrame {
    qint32 left = 0;
    qint32 top = 0;
    qint32 width = 0;
    qint32 height = 0;
    qint32 delay = 0;   // milliseconds (hundredths from the file times 10); 0 without a graphic control extension
    qint32 palette = 0; // column of the GifPaletteTable: 0 global table, j the j-th local table
    // While reading: file offset of the 0x21 byte of the image's graphic
    // control extension, or of its 0x2C byte when it has none. After
    // LoadFrames: the frame's x position in the frame strip.
    qint32 position = 0;
    quint8 transparentIndex = 0;
    quint8 transparentFlag = 0; // 1 when transparentIndex is valid
    quint8 disposal = 0;        // 0 to 3
};

// Where an image lies in the file: from its 0x2C byte up to and including the
// block terminator of its image data.
struct GifImageSpan {
    qint32 length = 0;
    qint32 start = 0;
};

// 256 rows by k + 1 columns: column 0 the global colour table, column j the
// j-th local colour table met in the file. An entry is red * 65536 + green *
// 256 + blue; a table of fewer than 256 entries leaves the rest of its column
// 0 (black). Column 0 exists as soon as any column exists.
class GifPaletteTable {
public:
    using Column = std::array<quint32, 256>;

    int columnCount() const { return int(m_columns.size()); }
    bool isEmpty() const { return m_columns.empty(); }
    // 0 for a column or index outside the table.
    quint32 entry(int column, int index) const;
    const Column &column(int column) const { return m_columns.at(std::size_t(column)); }
    // The column as an opaque colour table for an 8-bit QImage (256 entries;
    // all black for a column outside the table).
    QList<QRgb> colorTable(int column) const;

    // Makes the table at least column + 1 columns wide; existing columns stay.
    void widen(int column);
    void setEntry(int column, int index, quint32 value);
    void clear() { m_columns.clear(); }

private:
    std::vector<Column> m_columns;
};

// Everything the reader learns about one file. The file's bytes stay here for
// the decoder, which reads each image from its span.
struct GifFile {
    qint32 Width = 0;             // largest left + width over the frames kept
    qint32 Height = 0;            // largest top + height over the frames kept
    qint32 LoopCount = 0;         // from the last NETSCAPE2.0 block; 0 = endless
    quint8 backgroundIndex = 0;   // byte 11 of the file
    quint8 restoreToPrevious = 0; // 1 once any graphic control extension has disposal 3
    bool hasGlobalColorTable = false;
    std::vector<GifFrame> frames;
    GifPaletteTable paletteTable;
    std::vector<GifImageSpan> spans; // one per frame kept
    QByteArray file;                 // the whole file as read

    void clear() { *this = GifFile(); }
    int frameCount() const { return int(frames.size()); }
};

// Most frames a file can yield; the next image ends the scan.
inline constexpr int kGifMaxFrames = 32767;
// A file must hold at least this many bytes to be read at all.
inline constexpr qint64 kGifMinFileSize = 20;

// Reads the file into gif (which is cleared first) and returns the number of
// frames kept: 0 for a missing file, anything but a regular file, a file
// shorter than 20 bytes or above the picture file limit, a wrong
// signature, an image without any colour table, or a file damaged before its
// first complete image. A file damaged later keeps the images completed
// before the damage.
int ReadGifFile(const plat::pic::NativePath &fileName, GifFile &gif);

// The same on bytes already in memory (the whole file).
int ReadGifData(const QByteArray &bytes, GifFile &gif);

} // namespace gif
