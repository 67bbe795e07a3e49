// Fuzz target: the EMF player drawing into a small image.

#include "platform/picture/metafile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_emf";
        static char *argv[] = {name, nullptr};
        auto *created = new QGuiApplication(argc, argv);
        std::atexit([] { delete QGuiApplication::instance(); }); // fonts are released with it
        return created;
    }();
    Q_UNUSED(app);
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    plat::pic::MetafileInfo info;
    plat::pic::readEmfInfo(bytes, &info);
    QImage img(96, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    plat::pic::playEmf(p, img.rect(), bytes);
    return 0;
}
