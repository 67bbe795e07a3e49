// Writes the seed corpus of the GIF fuzz target: small files that reach the
// reader's blocks and the decoder's paths. Run: makecorpus OUTDIR

#include "tests/gif/gifwriter.h"

#include <QDir>
#include <QFile>

using giftest::GifWriter;

static void save(const QDir &dir, const char *name, const QByteArray &bytes)
{
    QFile f(dir.filePath(QString::fromLatin1(name)));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Fills w * h palette indices, one byte each, all below colours. The i / w term adds one per row:
// at width 8 with 4 colours, i = 8 gives 18 + 1 = 19, and 19 % 4 = 3.
static QByteArray pattern(int w, int h, int colours)
{
    QByteArray b(qsizetype(w) * h, '\0');
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = char((i * 7 / 3 + i / w) % colours);
    return b;
}

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates OUTDIR itself and any missing parents, since QFile makes no directories when save()
    // opens a file.
    dir.mkpath(QStringLiteral("."));
    const QList<QRgb> four = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    QList<QRgb> many;
    for (int i = 0; i < 64; ++i)
        many.append(qRgb(i * 4, 255 - i * 4, i));

    save(dir, "single.gif", GifWriter(8, 6, four).image(0, 0, 8, 6, pattern(8, 6, 4)).trailer().bytes());
    {
        GifWriter w(12, 10, four);
        w.netscapeLoop(3).graphicControl(3, 10, 2).image(0, 0, 12, 10, pattern(12, 10, 4));
        w.comment("seed").graphicControl(2, 5).image(2, 3, 5, 4, pattern(5, 4, 4), {qRgb(1, 2, 3), qRgb(4, 5, 6)});
        // Placed at 9, 8, this 6x6 interlaced frame ends at column 15 and row 14, past the 12x10
        // screen, so it reaches the handling of frames that overhang.
        w.netscapeLoop(0).image(9, 8, 6, 6, pattern(6, 6, 4), {}, true);
        save(dir, "animated.gif", w.trailer().bytes());
    }
    {
        giftest::LzwOptions keep;
        keep.clearWhenFull = false;
        GifWriter w(40, 40, many);
        w.image(0, 0, 40, 40, pattern(40, 40, 64), {}, false, keep);
        save(dir, "fulltable.gif", w.trailer().bytes());
    }
    // The global table is empty here, so the colours can come only from the frame's local table.
    save(dir, "local87a.gif",
         GifWriter(6, 6, {}, "GIF87a").image(0, 0, 6, 6, pattern(6, 6, 4), four, true).trailer().bytes());
    {
        const QByteArray two = GifWriter(8, 8, four)
                                   .image(0, 0, 8, 8, pattern(8, 8, 4))
                                   .image(0, 0, 8, 8, pattern(8, 8, 3))
                                   .trailer()
                                   .bytes();
        // The trailer and the zero that ends the image data take one byte each, so cutting six
        // bytes ends the file inside the second frame's data and leaves the first frame whole.
        save(dir, "truncated.gif", two.left(two.size() - 6));
    }
    return 0;
}
