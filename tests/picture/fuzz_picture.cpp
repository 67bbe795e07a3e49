// Fuzz target: the picture loader over every format, the format taken from the
// bytes (whole files and files cut short), and the picture drawn; PNG files
// also reduced while their rows are read; icons and cursors measured for the
// image their loaders decode.

#include "platform/errors.h"
#include "platform/picture/bmpreduce.h"
#include "platform/picture/picture.h"

#include "tests/support/fuzzapp.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    testing::ensureFuzzApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const plat::pic::Picture pic = plat::pic::loadPicture(bytes);
        // (larger pictures are sound but slow under the sanitizers)
        if (qint64(pic.pixelSize.width()) * pic.pixelSize.height() <= 1024 * 1024)
            pic.render(QSize(16, 16), Qt::white);
    } catch (const plat::RuntimeError &) {
    }
    QByteArray copy = bytes;
    QBuffer source(&copy);
    if (source.open(QIODevice::ReadOnly)) {
        const QSize reduced(1 + int(size % 7), 1 + int(size % 5));
        plat::pic::reducedPng(
            source, [&](const QSize &) { return reduced; }, Qt::white);
        plat::pic::iconDecodingPixels(source, true);
    }
    return 0;
}
