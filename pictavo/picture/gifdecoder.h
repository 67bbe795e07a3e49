#pragma once
// Frame decoding: every image the reader found is decoded once, by our own
// LZW decoder, into raw palette indexes. A frame is shown later by pairing its
// indexes with its palette column, so switching frames never decodes again.

#include "pictavo/picture/gifreader.h"
#include "pictavo/picture/gifsink.h"

#include <QImage>
#include <QList>

#include <functional>
#include <vector>

namespace gif {

// 256 entries, entry i = red 0, green 0, blue i: the colour table the frames
// carry while they hold raw indexes.
QList<QRgb> IndexRamp();

class FrameStrip;

// Default bound on the memory the decoded frames may take together.
inline constexpr qint64 kGifFrameMemoryLimit = qint64(1) << 30;

// Decodes every frame of gif into strip. Afterwards the position field of
// every GifFrame holds the frame's x in the strip. With a sink: once frame 1
// is decoded, showFirstFrame runs (the player shows frame 1 at once), then
// after each frame i of n the sink gets Rendered(ViewerID, i, 1, Int(i / n *
// 100)). A frame whose image data cannot be decoded stays at index 0; damaged
// image data keep the pixels decoded before the damage and leave the rest at
// index 0. False when the frames would take more than memoryLimit bytes or
// cannot be allocated; the strip is then empty.
bool LoadFrames(GifFile &gif, FrameStrip &strip, IGifSink *sink = nullptr, qint32 ViewerID = 0,
                const std::function<void()> &showFirstFrame = {}, qint64 memoryLimit = kGifFrameMemoryLimit);

// The decoded frames. Frame i (from 0) occupies the columns x(i) to x(i) +
// width(i) - 1 and the rows 0 to height(i) - 1 of one strip as wide as all
// frames together and as high as the highest; each frame is held as its own
// 8-bit image, which reads the same as that strip.
class FrameStrip {
public:
    int frameCount() const { return int(m_frames.size()); }
    // The frame's indexes as an 8-bit image with the IndexRamp as colour table.
    const QImage &frameImage(int frame) const { return m_frames.at(std::size_t(frame)); }
    qint32 frameX(int frame) const { return m_x.at(std::size_t(frame)); }

    qint32 width() const { return m_width; }
    qint32 height() const { return m_height; }
    // The index at (x, y) of the strip; 0 outside every frame.
    quint8 pixelIndex(qint32 x, qint32 y) const;

    // Column of the palette table loaded last for drawing; -1 while the
    // IndexRamp is loaded or the loaded table is none of the columns.
    qint32 paletteMarker = -1;
    // 256 zero entries, made only when some frame has a transparent index.
    QList<QRgb> TransparencyMask;

    void clear();

private:
    friend bool LoadFrames(GifFile &gif, FrameStrip &strip, IGifSink *sink, qint32 ViewerID,
                           const std::function<void()> &showFirstFrame, qint64 memoryLimit);
    std::vector<QImage> m_frames;
    std::vector<qint32> m_x;
    qint32 m_width = 0;
    qint32 m_height = 0;
};

enum class GifDecodeResult {
    Complete,    // every pixel came from the data
    Damaged,     // the data ended or went wrong early; the rest is index 0
    Undecodable, // nothing could be decoded (bad code size, no data); all index 0
};

// Decodes one image from its span (descriptor, optional local colour table,
// LZW data, terminator) into out, a width x height image of 8-bit indexes
// with rows bytesPerLine apart, de-interlacing as the descriptor says. out
// must be zero-filled; pixels that are not decoded stay 0.
GifDecodeResult GifDecodeImage(const uchar *span, qsizetype spanLength, uchar *out, int width, int height,
                               qsizetype bytesPerLine);

} // namespace gif
