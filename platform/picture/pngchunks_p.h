#pragma once
// A PNG as a library reader (Qt's PNG reader, libpng) is handed it. Every
// PNG, whether a file, the image of an icon or cursor, or a bitmap's embedded
// image, reaches a reader only through here. Its chunks are walked as the
// reader reads them, from the same blocks of the source, so the PNG is read
// once for both:
// - each chunk's length is checked against the data that hold the PNG before
//   the reader sees the chunk: the data end before a chunk that declares more
//   than they hold (a file cut short), where a reader would first allocate
//   what the chunk declares (up to 2 GB) and only then find the data's end;
// - chunks that hold nothing a picture shows and that a reader keeps in
//   memory (texts, eXIf, suggested palettes) are left out beyond a small
//   amount: Qt's reader keeps each text several times over, and libpng reads
//   an eXIf chunk a byte at a time and keeps it twice.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QIODevice>

#include <memory>

namespace plat::pic::detail {

// The chunks that show nothing (tEXt, iTXt, eXIf, sPLT) are kept while
// together they hold at most this, headers and checks included; compressed
// texts (zTXt, and iTXt marked compressed) are never kept: a few kilobytes of
// them inflate to megabytes of text.
constexpr qint64 PngKeptMetadataBytes = 64 * 1024;

// The 32-bit pixels a pixel of a PNG takes as Qt's reader decodes it, from
// its header's bit depth: one of 16 bits a channel is decoded at 8 bytes a
// pixel (two), every other at 4 bytes or fewer (one).
constexpr int pngPixelWeight(int bitDepth)
{
    return bitDepth == 16 ? 2 : 1;
}

class PngForReader {
public:
    // The PNG at [start, start + length) of source (length -1: to the
    // source's end), its signature first. The view reads from source, which
    // must outlive it and is read from where the view asks (its position is
    // not kept); device() is placed at the PNG's start.
    explicit PngForReader(QIODevice &source, qint64 start = 0, qint64 length = -1);
    ~PngForReader();
    PngForReader(const PngForReader &) = delete;
    PngForReader &operator=(const PngForReader &) = delete;

    QIODevice &device();
    // Bytes left out of what the reader was handed so far.
    qint64 leftOutBytes() const;

private:
    class View;
    std::unique_ptr<View> m_view;
};

// The PNG in png (an icon's image, a bitmap's embedded image) decoded by Qt's
// reader (as QImage::fromData decodes it, through PngForReader); a null image
// when it cannot be.
QImage decodePng(QByteArrayView png);

} // namespace plat::pic::detail
