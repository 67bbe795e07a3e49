#pragma once
// A small GIF encoder for tests and benchmarks: writes any block sequence,
// valid or not, with an LZW encoder that can clear its table when it is full
// or keep using the full table.

#include "tools/mkassets/gifcodes.h"

#include <QByteArray>
#include <QList>
#include <QRgb>

namespace giftest {

struct LzwOptions {
    int minCodeSize = -1;      // -1: from the colour table size (at least 2)
    bool clearWhenFull = true; // false: keep coding with a full table
    int subBlockSize = 255;
};

// The LZW code stream and its sub-blocks, as the asset generator writes them.
using assets::lzwEncode;
using assets::subBlocks;
// Rows in the order an interlaced image stores them.
QByteArray interlaceRows(const QByteArray &indexes, int width, int height);

class GifWriter {
public:
    // Header and logical screen descriptor; a global colour table when
    // globalTable is not empty (padded with black to a power of two).
    GifWriter(int screenWidth, int screenHeight, const QList<QRgb> &globalTable = {}, const char *signature = "GIF89a",
              quint8 background = 0);

    GifWriter &netscapeLoop(int count);
    GifWriter &graphicControl(int disposal, int delayHundredths, int transparentIndex = -1);
    GifWriter &comment(const QByteArray &text);
    // An image of width x height indexes (row by row, top first).
    GifWriter &image(int left, int top, int width, int height, const QByteArray &indexes,
                     const QList<QRgb> &localTable = {}, bool interlaced = false, const LzwOptions &lzw = {});
    GifWriter &raw(const QByteArray &bytes);
    GifWriter &trailer();

    const QByteArray &bytes() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }

private:
    void colorTable(const QList<QRgb> &table, int bits);
    int m_globalBits = 0;
    QByteArray m_bytes;
};

// Bits needed for a colour table of n entries (1 to 8).
int tableBits(qsizetype n);

// A looping animation of w x h frames, each one colour (red, green, blue,
// yellow in turn) and shown for a tenth of a second.
QByteArray animatedGif(int frames, int w = 40, int h = 30);

} // namespace giftest
