// pictool gifinfo FILE: the logical size, the loop count and one line per frame.
// pictool gifframes FILE OUTDIR: each frame's own rectangle as frame-NNN.png,
// its palette applied and its transparent pixels transparent, not composed.

#include "tools/pictool/commands.h"

#include "pictavo/picture/gifdecoder.h"
#include "pictavo/picture/gifreader.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTextStream>

namespace pictool {

namespace {

int gifInfo(const QString &file)
{
    gif::GifFile gif;
    // The result is the number of frames, and zero counts as unreadable too. It also bounds the
    // index into gif.frames below.
    const int n = gif::ReadGifFile(file, gif);
    if (n <= 0) {
        QTextStream(stderr) << "pictool: cannot read " << file << " as a GIF\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "size " << gif.Width << "x" << gif.Height << "\n";
    out << "LoopCount " << gif.LoopCount << "\n";
    out << "frames " << n << "\n";
    for (int i = 0; i < n; ++i) {
        const gif::GifFrame &f = gif.frames[std::size_t(i)];
        // Frames are counted from 1 in the output. Transparent is -1 for a frame without a
        // transparent colour, because 0 is a valid palette index.
        out << "frame " << (i + 1) << " left " << f.left << " top " << f.top << " width " << f.width << " height "
            << f.height << " delay " << f.delay << " disposal " << f.disposal << " transparent "
            << (f.transparentFlag ? int(f.transparentIndex) : -1) << " palette " << f.palette << "\n";
    }
    return 0;
}

// Reads and decodes the whole file before it makes the folder, so a file that cannot be decoded
// leaves no empty folder behind.
int gifFrames(const QString &file, const QString &outDir)
{
    gif::GifFile gif;
    const int n = gif::ReadGifFile(file, gif);
    if (n <= 0) {
        QTextStream(stderr) << "pictool: cannot read " << file << " as a GIF\n";
        return 1;
    }
    gif::FrameStrip strip;
    if (!gif::LoadFrames(gif, strip)) {
        QTextStream(stderr) << "pictool: cannot decode the frames of " << file << "\n";
        return 1;
    }
    if (!QDir().mkpath(outDir)) {
        QTextStream(stderr) << "pictool: cannot make the folder " << outDir << "\n";
        return 1;
    }
    const QDir dir(outDir);
    // A frame that cannot be written sets this to 1 and the loop goes on, so the other frames
    // still come out.
    int status = 0;
    for (int i = 0; i < n; ++i) {
        const gif::GifFrame &f = gif.frames[std::size_t(i)];
        // File names count from 0 and messages from 1: the first frame is frame-000.png and is
        // reported as frame 1.
        const QString name = dir.filePath(QStringLiteral("frame-%1.png").arg(i, 3, 10, QLatin1Char('0')));
        // A frame without pixels is reported and skipped, and the exit status stays as it is.
        if (strip.frameImage(i).isNull()) {
            QTextStream(stderr) << "pictool: frame " << (i + 1) << " has no pixels, " << name << " not written\n";
            continue;
        }
        // The copy takes the new colour table, so the decoded strip is left as it was.
        QImage img = strip.frameImage(i).copy();
        QList<QRgb> colors = gif.paletteTable.colorTable(f.palette);
        // Must come before the conversion, which looks each index up in the table: that is how the
        // alpha of 0 reaches the pixels.
        if (f.transparentFlag)
            colors[f.transparentIndex] = qRgba(0, 0, 0, 0);
        img.setColorTable(colors);
        img = img.convertToFormat(QImage::Format_ARGB32);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        int error = 0;
        // The PNG is encoded in memory first, so a failed encoding never touches the file. In that
        // case error is still 0 and the message gives no reason.
        if (!img.save(&buffer, "PNG") || !plat::writeFileAtomic(name, png, &error)) {
            QTextStream(stderr) << "pictool: cannot write " << name;
            if (error != 0)
                QTextStream(stderr) << ": " << plat::errorText(plat::writeErrorNumber(error));
            QTextStream(stderr) << "\n";
            status = 1;
        }
    }
    return status;
}

} // namespace

int gifCommand(const QStringList &args)
{
    const QString cmd = args.value(0);
    // The command word is counted in args, hence 2 for one operand. A wrong number of operands
    // falls through to the usage text.
    if (cmd == QLatin1String("gifinfo") && args.size() == 2)
        return gifInfo(args.at(1));
    if (cmd == QLatin1String("gifframes") && args.size() == 3)
        return gifFrames(args.at(1), args.at(2));
    QTextStream(stderr) << "usage: pictool gifinfo FILE | gifframes FILE OUTDIR\n";
    return 2;
}

} // namespace pictool
