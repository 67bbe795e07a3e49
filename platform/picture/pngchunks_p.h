#pragma once
// The chunks of a PNG, walked once from its signature before any library
// reader (Qt's PNG reader, libpng) is handed the PNG. Each chunk's length is
// checked against the data that hold the PNG: a chunk that declares more than
// they hold belongs to a file cut short, and a reader handed it would first
// allocate what the chunk declares (up to 2 GB) and only then find the data's
// end. Every PNG, whether a file, the image of an icon or cursor, or a
// bitmap's embedded image, goes through here.

#include <QByteArrayView>
#include <QImage>
#include <QIODevice>
#include <QSize>

#include <utility>
#include <vector>

namespace plat::pic::detail {

struct PngChunks {
    enum class End {
        Whole,    // at a whole end chunk (IEND); what follows it plays no part
        CheckCut, // the data end in the end chunk's check (Qt's reader takes that)
        Missing,  // the data end before an end chunk: between chunks, or in a chunk's header
        Overrun,  // a chunk declares more than the data hold, or more than any chunk may
    };
    End end = End::Missing;
    bool standardEnd = false; // the end chunk as written: no data, and its check
    QSize header;             // the IHDR's width and height; invalid when the first chunk is no IHDR
    // The text chunks (tEXt, zTXt, iTXt) met before the end: where each starts
    // (from the PNG's start) and its bytes, header and check included.
    std::vector<std::pair<qint64, qint64>> text;
    qint64 textBytes = 0;

    bool fits() const { return end != End::Overrun; }
};

// The PNG at [start, start + length) of source (length -1: to the source's
// end), its signature first. Only the chunks' headers are read, 4 KB at a
// time where the chunks are small, a header alone past a large one; each step
// moves on by at least a chunk's header, so the walk ends within the data.
// The source's position is put back.
PngChunks walkPngChunks(QIODevice &source, qint64 start = 0, qint64 length = -1);
PngChunks walkPngChunks(QByteArrayView png);

// Text chunks that hold more than this together are left out of what a
// reader is handed: Qt's reader keeps each text several times over, and no
// picture shows them.
constexpr qint64 PngTextKeptBytes = 64 * 1024;

// The PNG at [start, start + length) of source as a library reader is handed
// it: the source itself, or, when its text chunks are above
// PngTextKeptBytes, a view of it without them. Throws plat::RuntimeError 481
// "Invalid picture" when a chunk runs past the PNG's end (a file cut short:
// every reader refuses it). The view reads from source, which must outlive
// it; device() is placed at the PNG's start.
class PngForReader {
public:
    explicit PngForReader(QIODevice &source, qint64 start = 0, qint64 length = -1);
    ~PngForReader();
    PngForReader(const PngForReader &) = delete;
    PngForReader &operator=(const PngForReader &) = delete;

    QIODevice &device();
    bool leavesOutText() const { return m_view != nullptr; }
    const PngChunks &chunks() const { return m_chunks; }

private:
    class View;
    QIODevice &m_source;
    PngChunks m_chunks;
    View *m_view = nullptr;
};

// True when the PNG in png (a whole file, an icon's image) can be handed to a
// reader: no chunk runs past its end.
bool pngFits(QByteArrayView png);

// The PNG in png decoded by Qt's reader (as QImage::fromData decodes it), when
// it can be handed to one; a null image otherwise.
QImage decodePng(QByteArrayView png);

} // namespace plat::pic::detail
