// Fuzz target: the EMF player drawing into a small image.

#include "platform/picture/metafile.h"

#include "tests/support/fuzzapp.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

// Each input goes first to the header reader, then to the player, whatever the reader made of it.
// Both see the fuzzer's own bytes through a view, so nothing may write to them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    testing::ensureFuzzApplication();
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    plat::pic::MetafileInfo info;
    plat::pic::readEmfInfo(bytes, &info);
    QImage img(96, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    plat::pic::playEmf(p, img.rect(), bytes);
    return 0;
}
