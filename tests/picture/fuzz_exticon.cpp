// Fuzz target: the extended picture object's icon and cursor reader, with the
// options taken from the data, and the measure of the image it decodes.

#include "platform/picture/extpicture.h"
#include "platform/picture/picture.h"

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
    if (bytes.size() >= 4) { // always an icon or cursor directory
        bytes[0] = 0;
        bytes[1] = 0;
        bytes[2] = char((options & 1) + 1);
        bytes[3] = 0;
    }
    {
        QByteArray copy = bytes;
        QBuffer source(&copy);
        if (source.open(QIODevice::ReadOnly))
            plat::pic::iconDecodingPixels(source, (options & 0x80) == 0);
    }
    const int iconSize = ((options >> 1) & 7) - 3; // -3 .. 4
    const plat::pic::ExtPicture ext;
    const plat::pic::StdPicture pic =
        ext.LoadPicture(bytes, iconSize, (options >> 4) & 1 ? 8 : 0, 24, 0, (options >> 5) & 1, (options >> 6) & 3);
    if (pic && qint64(pic->pixelSize().width()) * pic->pixelSize().height() <= 1024 * 1024) {
        // (larger pictures are sound but slow under the sanitizers)
        QByteArray saved;
        ext.SavePicture(pic, saved);
        pic->render(QSize(16, 16));
    }
    return 0;
}
