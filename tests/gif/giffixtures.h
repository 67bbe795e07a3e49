#pragma once
// Valid GIF files made with the test writer, each with the palette indexes of
// its frames, for comparing the decoder with outside decoders: interlacing,
// local tables, frames smaller than the screen, transparency, streams that
// reset a full code table and streams that keep coding with it.

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QString>

namespace giftest {

struct FixtureFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QByteArray indexes;  // width x height, row by row, top first
    QList<QRgb> palette; // the colour table the frame uses, as written (padded with black)
    int transparent = -1;
};

struct Fixture {
    QString name;
    QByteArray bytes;
    QList<FixtureFrame> frames;
};

// A table of n random colours.
QList<QRgb> randomTable(int n, quint32 seed);
// Runs of 1 to 5 equal indexes below colours, so the stream has long and short strings.
QByteArray randomPixels(int w, int h, int colours, quint32 seed);

QList<Fixture> validFixtures();

} // namespace giftest
