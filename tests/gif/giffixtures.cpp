/*
 * Builds valid GIF files in memory together with the frames a decoder should get from them. Maker
 * passes each frame to GifWriter for encoding and records the same geometry, pixels, colours and
 * transparency in a Fixture, so the expected result never depends on decoding. validFixtures()
 * fills one Maker per theme and collects what done() returns. Pixels and tables come from
 * generators with fixed seeds, so a failing case comes back on the next run.
 */
#include "tests/gif/giffixtures.h"

#include "tests/gif/gifwriter.h"

#include <QRandomGenerator>

namespace giftest {

QList<QRgb> randomTable(int n, quint32 seed)
{
    QRandomGenerator rng(seed);
    QList<QRgb> t;
    for (int i = 0; i < n; ++i)
        t.append(qRgb(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
    return t;
}

// Draws colour indices in runs of 1 to 5 pixels, as the upper bound of bounded(1, 6) is excluded,
// which gives LZW repeats to compress. The last run is cut at the end of the buffer. Indices above
// 127 turn negative where char is signed, so convert them to uchar before a table lookup.
QByteArray randomPixels(int w, int h, int colours, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray b(qsizetype(w) * h, '\0');
    for (qsizetype i = 0; i < b.size();) {
        const char c = char(rng.bounded(colours));
        for (int run = rng.bounded(1, 6); run > 0 && i < b.size(); --run)
            b[i++] = c;
    }
    return b;
}

namespace {

// Extends a table with black to the power of two that a GIF table must have, so that the expected
// colours match the size stored in the file.
QList<QRgb> padded(const QList<QRgb> &table)
{
    QList<QRgb> t = table;
    const qsizetype n = qsizetype(1) << tableBits(table.size());
    while (t.size() < n)
        t.append(qRgb(0, 0, 0));
    return t;
}

// Collects the frames as they are written.
class Maker {
public:
    Maker(const QString &name, int w, int h, const QList<QRgb> &global) : m_writer(w, h, global), m_global(global)
    {
        m_fixture.name = name;
    }

    // Applies to the next frame() only, so call it directly before that frame.
    Maker &transparent(int index, int disposal = 1)
    {
        m_writer.graphicControl(disposal, 5, index);
        m_transparent = index;
        return *this;
    }
    Maker &frame(int left, int top, int w, int h, const QByteArray &px, const QList<QRgb> &local = {},
                 bool interlaced = false, const LzwOptions &lzw = {})
    {
        m_writer.image(left, top, w, h, px, local, interlaced, lzw);
        // A frame without a local table is expected to use the global one.
        m_fixture.frames.append({left, top, w, h, px, padded(local.isEmpty() ? m_global : local), m_transparent});
        // A graphic control covers a single image, so the index must not carry over to the next
        // frame.
        m_transparent = -1;
        return *this;
    }
    // Ends the stream with the trailer, so call it once, after the last frame.
    Fixture done()
    {
        m_fixture.bytes = m_writer.trailer().bytes();
        return m_fixture;
    }

private:
    GifWriter m_writer;
    QList<QRgb> m_global;
    Fixture m_fixture;
    // -1 means no transparent colour, because 0 is a valid index.
    int m_transparent = -1;
};

} // namespace

QList<Fixture> validFixtures()
{
    QList<Fixture> all;
    {
        // Heights around the pass boundaries of the interlace order.
        Maker m("interlaced", 120, 77, randomTable(256, 1));
        m.frame(0, 0, 120, 77, randomPixels(120, 77, 256, 1), {}, true);
        quint32 seed = 2;
        // Heights 1 to 4 leave the second pass, which starts at row 4, without rows; height 5
        // gives it its first. Heights 9 and 17 add rows 8 and 16 to the first pass.
        for (int h : {1, 2, 3, 4, 5, 8, 9, 17})
            m.frame(h, h * 2, 7, h, randomPixels(7, h, 256, seed++), {}, true);
        all.append(m.done());
    }
    {
        Maker m("local 4-colour tables", 64, 40, randomTable(256, 2));
        m.frame(0, 0, 64, 40, randomPixels(64, 40, 4, 10), randomTable(4, 11));
        // Back to the global table after a local one, so a decoder that keeps the previous frame's
        // table shows wrong colours.
        m.frame(0, 0, 64, 40, randomPixels(64, 40, 256, 12));
        m.frame(8, 5, 33, 21, randomPixels(33, 21, 4, 13), randomTable(4, 14), true);
        m.frame(1, 1, 10, 10, randomPixels(10, 10, 3, 15), randomTable(3, 16));
        all.append(m.done());
    }
    {
        // Frames at the screen's corners and edges, none covering it.
        Maker m("frames smaller than the screen", 50, 40, randomTable(16, 3));
        m.frame(10, 12, 5, 3, randomPixels(5, 3, 16, 20));
        // 45 + 5 = 50 and 35 + 5 = 40, so the frame ends exactly at the bottom right corner.
        m.frame(45, 35, 5, 5, randomPixels(5, 5, 16, 21));
        m.frame(0, 39, 50, 1, randomPixels(50, 1, 16, 22));
        m.frame(49, 0, 1, 40, randomPixels(1, 40, 16, 23));
        m.frame(3, 4, 40, 30, randomPixels(40, 30, 8, 24), randomTable(8, 25));
        all.append(m.done());
    }
    {
        Maker m("transparency", 30, 20, randomTable(8, 4));
        m.transparent(2).frame(0, 0, 30, 20, randomPixels(30, 20, 8, 30));
        m.transparent(0, 2).frame(4, 3, 12, 9, randomPixels(12, 9, 4, 31), randomTable(4, 32));
        m.transparent(7, 3).frame(0, 0, 30, 20, randomPixels(30, 20, 8, 33), {}, true);
        m.frame(0, 0, 30, 20, randomPixels(30, 20, 8, 34)); // after them, an opaque frame
        // Index 255 is the highest possible; read as a signed char it would become -1, the mark
        // for no transparency.
        m.transparent(255).frame(2, 2, 25, 15, randomPixels(25, 15, 256, 35), randomTable(256, 36));
        all.append(m.done());
    }
    {
        // Enough codes for the 4096-entry table to fill and be cleared several
        // times, with the smallest and the largest code size.
        Maker m("table resets", 300, 200, randomTable(256, 5));
        m.frame(0, 0, 300, 200, randomPixels(300, 200, 256, 40));
        m.frame(0, 0, 256, 200, randomPixels(256, 200, 4, 41), randomTable(4, 42));
        m.frame(0, 0, 300, 200, randomPixels(300, 200, 256, 43), {}, true);
        all.append(m.done());
    }
    {
        // The encoder never clears: the rest of the stream uses the full table.
        LzwOptions keep;
        // Once all 4096 entries are used, codes stay 12 bits wide and the decoder must go on
        // reading without adding entries.
        keep.clearWhenFull = false;
        Maker m("full table kept", 300, 200, randomTable(256, 6));
        m.frame(0, 0, 300, 200, randomPixels(300, 200, 256, 50), {}, false, keep);
        m.frame(0, 0, 256, 200, randomPixels(256, 200, 16, 51), randomTable(16, 52), false, keep);
        m.frame(0, 0, 256, 200, randomPixels(256, 200, 4, 53), randomTable(4, 54), true, keep);
        all.append(m.done());
    }
    {
        // Legal but unusual encodings: one-byte sub-blocks, a code size larger
        // than the table needs, two colours.
        LzwOptions tiny;
        // Codes now straddle sub-blocks: with 3-bit codes, the third takes bits 6 to 8 and so
        // needs the next block's byte.
        tiny.subBlockSize = 1;
        LzwOptions wide;
        // With 8, the clear code is 256 and codes start at 9 bits though the table has two
        // colours, so the decoder must take the size from the stream.
        wide.minCodeSize = 8;
        Maker m("unusual encodings", 40, 30, randomTable(2, 7));
        m.frame(0, 0, 40, 30, randomPixels(40, 30, 2, 60), {}, false, tiny);
        m.frame(0, 0, 40, 30, randomPixels(40, 30, 2, 61), {}, false, wide);
        m.frame(5, 5, 31, 7, randomPixels(31, 7, 8, 62), randomTable(8, 63), true, tiny);
        all.append(m.done());
    }
    return all;
}

} // namespace giftest
