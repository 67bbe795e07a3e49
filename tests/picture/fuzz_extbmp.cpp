// Fuzz target: the extended picture object's bitmap file reader, the alpha test and the reduction of 24-bit bitmaps
// while they are read, with the options and the reduced size taken from the data.

#include "platform/picture/bmpreduce.h"
#include "platform/picture/extpicture.h"

#include "tests/support/fuzzapp.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    testing::ensureFuzzApplication();
    int options = 0;
    QByteArray bytes;
    if (!testing::optionsAndFile(data, size, &options, &bytes))
        return 0;
    bytes[0] = 'B'; // always a bitmap file
    if (bytes.size() > 1)
        bytes[1] = 'M';
    const plat::pic::ExtPicture ext;
    const plat::pic::StdPicture pic = ext.LoadPicture(bytes, -1, 0, 0, 0, options & 1, (options >> 1) & 3);
    plat::pic::ClassifyAlpha(bytes.constData(), int(bytes.size() / 4), 1);
    if (pic && qint64(pic->pixelSize().width()) * pic->pixelSize().height() <= 1024 * 1024) {
        // (larger pictures are sound but slow under the sanitizers)
        QByteArray saved;
        ext.SavePicture(pic, saved, options & 8, options & 16);
        pic->render(QSize(16, 16));
    }
    QBuffer source(&bytes);
    if (source.open(QIODevice::ReadOnly)) {
        const QSize reduced(1 + (options >> 5) * 9, 1 + (options & 7) * 9);
        plat::pic::reducedBitmap(source, [&](const QSize &) { return reduced; });
    }
    return 0;
}
