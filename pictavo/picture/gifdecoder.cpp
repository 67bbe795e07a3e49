/*
 * Decodes the LZW data of GIF images into 8-bit index images and lines them up side by side in one
 * strip. LoadFrames checks the total size, then allocates an image for each frame that has an
 * area, lets GifDecodeImage fill it and records the frame's x offset. pixelIndex later finds the
 * frame under an x by a binary search over those offsets. The pixels stay colour indexes: the ramp
 * set as colour table holds each index in its blue channel.
 */
#include "pictavo/picture/gifdecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace gif {

QList<QRgb> IndexRamp()
{
    QList<QRgb> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[i] = qRgb(0, 0, i);
    return ramp;
}

quint8 FrameStrip::pixelIndex(qint32 x, qint32 y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_x.empty())
        return 0;
    // The last frame starting at or before x.
    const auto it = std::upper_bound(m_x.begin(), m_x.end(), x);
    // The first offset is 0 and x is not negative, so the bound is never begin() and the
    // subtraction cannot wrap. With offsets 0, 10, 10 and x = 12 the bound is the end, which gives
    // frame 2.
    std::size_t i = std::size_t(it - m_x.begin()) - 1;
    // Frames of width 0 share their x with the next frame; the upper bound
    // already skipped past them to the last one, which is the one with pixels.
    const QImage &img = m_frames[i];
    const qint32 fx = x - m_x[i];
    // The strip is as tall as its tallest frame, so y may lie below a shorter one; that reads as
    // index 0.
    if (img.isNull() || fx >= img.width() || y >= img.height())
        return 0;
    return img.constScanLine(y)[fx];
}

void FrameStrip::clear()
{
    m_frames.clear();
    m_x.clear();
    m_width = 0;
    m_height = 0;
    paletteMarker = -1;
    TransparencyMask.clear();
}

namespace {

// Writes decoded pixels in data order into the rows of the image, following
// the four interlace passes when the image is interlaced.
class RowWriter {
public:
    RowWriter(uchar *out, int width, int height, qsizetype bytesPerLine, bool interlaced)
        : m_out(out), m_width(width), m_height(height), m_bpl(bytesPerLine), m_interlaced(interlaced)
    {
    }

    bool done() const { return m_row >= m_height; }

    // A decoded string may run over the end of a row, so it is copied in pieces; pixels after the
    // last row are dropped.
    void put(const uchar *s, int n)
    {
        while (n > 0 && !done()) {
            const int k = std::min(n, m_width - m_col);
            std::memcpy(m_out + m_row * m_bpl + m_col, s, std::size_t(k));
            m_col += k;
            s += k;
            n -= k;
            if (m_col == m_width) {
                m_col = 0;
                nextRow();
            }
        }
    }

private:
    void nextRow()
    {
        if (!m_interlaced) {
            ++m_row;
            return;
        }
        static constexpr int start[4] = {0, 4, 2, 1};
        static constexpr int step[4] = {8, 8, 4, 2};
        m_row += step[m_pass];
        // A loop, because a low image has passes without any row. Height 5 gives the rows 0, 4, 2,
        // 1, 3; height 1 runs through all the passes after row 0.
        while (m_row >= m_height) {
            if (++m_pass == 4) {
                m_row = m_height; // every row written
                return;
            }
            m_row = start[m_pass];
        }
    }

    uchar *m_out;
    int m_width;
    int m_height;
    qsizetype m_bpl;
    bool m_interlaced;
    int m_row = 0;
    int m_col = 0;
    int m_pass = 0;
};

constexpr int kMaxCodes = 4096;

} // namespace

GifDecodeResult GifDecodeImage(const uchar *span, qsizetype spanLength, uchar *out, int width, int height,
                               qsizetype bytesPerLine)
{
    // The least span is the 10 bytes of the image descriptor with its separator, and the code size
    // byte after them.
    if (!span || !out || width <= 0 || height <= 0 || spanLength < 11 || bytesPerLine < width)
        return GifDecodeResult::Undecodable;
    const quint8 packed = span[9];
    qsizetype pos = 10;
    // A local colour table is stepped over: a packed byte of 0x87 means 256 entries, 768 bytes.
    if (packed & 0x80)
        pos += 3 * (qsizetype(1) << ((packed & 7) + 1));
    if (pos >= spanLength)
        return GifDecodeResult::Undecodable;
    const int minCodeSize = span[pos++];
    if (minCodeSize < 1 || minCodeSize > 8)
        return GifDecodeResult::Undecodable;

    // The data sub-blocks joined into one run of bytes.
    std::vector<uchar> data;
    data.reserve(std::size_t(spanLength - pos));
    while (pos < spanLength) {
        const int len = span[pos++];
        if (len == 0)
            break;
        // A last block cut short by the end of the span gives the bytes it has.
        const qsizetype take = std::min<qsizetype>(len, spanLength - pos);
        data.insert(data.end(), span + pos, span + pos + take);
        pos += take;
    }

    RowWriter writer(out, width, height, bytesPerLine, (packed & 0x40) != 0);

    // With a minimum code size of 8 the clear code is 256, the end code 257 and the first free
    // entry 258.
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    // A string is kept as its last pixel (suffix) and the code of what comes before it (prefix).
    // Its first pixel and length are stored too, so neither needs a walk along the chain.
    quint16 prefix[kMaxCodes];
    quint8 suffix[kMaxCodes];
    quint8 first[kMaxCodes];
    quint16 length[kMaxCodes];
    uchar stack[kMaxCodes];
    for (int i = 0; i < clearCode; ++i) {
        prefix[i] = 0;
        suffix[i] = quint8(i);
        first[i] = quint8(i);
        length[i] = 1;
    }

    int codeSize = minCodeSize + 1;
    int next = endCode + 1;
    int prev = -1;
    quint32 bits = 0;
    int bitCount = 0;
    std::size_t in = 0;
    bool any = false;
    // Stays true on each early way out of the loop: data that runs out, a string code right after
    // a clear, a code beyond the table.
    bool damaged = true;

    for (;;) {
        // Codes are packed from the low bit up. At most 11 bits are left over when a byte is
        // added, so 32 bits are enough.
        while (bitCount < codeSize && in < data.size()) {
            bits |= quint32(data[in++]) << bitCount;
            bitCount += 8;
        }
        if (bitCount < codeSize)
            break; // data ended without an end code
        const int code = int(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;

        if (code == clearCode) {
            codeSize = minCodeSize + 1;
            next = endCode + 1;
            prev = -1;
            continue;
        }
        if (code == endCode) {
            damaged = !writer.done();
            break;
        }
        if (prev < 0) {
            if (code > clearCode)
                break; // a string code before any string exists
            stack[0] = quint8(code);
            writer.put(stack, 1);
            any = true;
            prev = code;
        } else {
            quint8 firstChar;
            if (code < next) {
                firstChar = first[code];
            } else if (code == next && next < kMaxCodes) {
                // The code names the entry about to be made: the previous string followed by its
                // own first pixel. With a minimum code size of 2, the codes 1 and 6 after a clear
                // write 1, then 1 1.
                firstChar = first[prev];
            } else {
                break; // a code beyond the table
            }
            // A full table takes no more entries; decoding goes on with those it has until a clear
            // code.
            if (next < kMaxCodes) {
                prefix[next] = quint16(prev);
                suffix[next] = firstChar;
                first[next] = first[prev];
                length[next] = quint16(length[prev] + 1);
                ++next;
            }
            int c = code;
            const int len = length[c];
            // The chain runs from the last pixel to the first, so the stack is filled from its
            // end. An entry is at most one longer than an earlier one, so no string outgrows the
            // stack.
            for (int k = len - 1; k >= 0; --k) {
                stack[k] = suffix[c];
                c = prefix[c];
            }
            writer.put(stack, len);
            any = true;
            prev = code;
        }
        // The code after this one is one bit wider once the table reaches the
        // current width (also after the first code, for 1-bit code sizes).
        if (next == (1 << codeSize) && codeSize < 12)
            ++codeSize;
        if (writer.done()) {
            // Every pixel is there; what follows does not matter.
            damaged = false;
            break;
        }
    }
    if (!any)
        return GifDecodeResult::Undecodable;
    return damaged ? GifDecodeResult::Damaged : GifDecodeResult::Complete;
}

bool LoadFrames(GifFile &gif, FrameStrip &strip, IGifSink *sink, qint32 ViewerID,
                const std::function<void()> &showFirstFrame, qint64 memoryLimit)
{
    strip.clear();
    const int n = gif.frameCount();
    if (n <= 0 || gif.spans.size() != gif.frames.size())
        return false;

    qint64 stripWidth = 0;
    qint32 stripHeight = 0;
    qint64 bytes = 0;
    bool anyTransparent = false;
    for (const GifFrame &f : gif.frames) {
        stripWidth += f.width;
        stripHeight = std::max(stripHeight, f.height);
        // Rows of an 8-bit QImage are padded to 4 bytes: a width of 5 counts as 8.
        bytes += ((qint64(f.width) + 3) & ~qint64(3)) * f.height;
        anyTransparent = anyTransparent || f.transparentFlag;
    }
    // Checked before anything is allocated; the width limit keeps the qint32 offsets below from
    // overflowing.
    if (bytes > memoryLimit || stripWidth > std::numeric_limits<qint32>::max())
        return false;

    try {
        strip.m_frames.reserve(std::size_t(n));
        strip.m_x.reserve(std::size_t(n));
        const QList<QRgb> ramp = IndexRamp();
        if (anyTransparent)
            strip.TransparencyMask = QList<QRgb>(256, 0);

        qint32 x = 0;
        for (int i = 0; i < n; ++i) {
            GifFrame &f = gif.frames[std::size_t(i)];
            const GifImageSpan &span = gif.spans[std::size_t(i)];
            QImage img;
            if (f.width > 0 && f.height > 0) {
                img = QImage(f.width, f.height, QImage::Format_Indexed8);
                // QImage reports a failed allocation as a null image; throwing sends it to the
                // same handler as a failed vector.
                if (img.isNull())
                    throw std::bad_alloc();
                img.setColorTable(ramp);
                // Pixels the decoder does not reach keep index 0, so a damaged frame still takes
                // its place in the strip.
                img.fill(0);
                if (span.start >= 0 && span.length > 0 && qint64(span.start) + span.length <= gif.file.size())
                    GifDecodeImage(reinterpret_cast<const uchar *>(gif.file.constData()) + span.start, span.length,
                                   img.bits(), f.width, f.height, img.bytesPerLine());
            }
            strip.m_frames.push_back(std::move(img));
            strip.m_x.push_back(x);
            f.position = x;
            x += f.width;
            // The size grows with each frame, so the callbacks below see a strip that covers just
            // the frames decoded so far.
            strip.m_width = x;
            strip.m_height = std::max(strip.m_height, f.height);

            if (sink) {
                if (i == 0 && showFirstFrame) {
                    showFirstFrame();
                    // Showing may have put a palette on the frame; it holds indexes again.
                    strip.m_frames.front().setColorTable(ramp);
                    strip.paletteMarker = -1;
                }
                // Of 3 frames the first reports 33 and the last 100.
                const qint32 percent = qint32(std::floor(double(i + 1) / double(n) * 100.0));
                sink->Rendered(ViewerID, i + 1, GifLoadingProgress, percent);
            }
        }
    } catch (const std::bad_alloc &) {
        // A failure leaves an empty strip, not the frames decoded before it.
        strip.clear();
        return false;
    }
    return true;
}

} // namespace gif
