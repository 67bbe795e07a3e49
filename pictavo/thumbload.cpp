#include "pictavo/thumbload.h"

#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/picture/extpicture.h"
#include "platform/picture/picture.h"
#include "platform/units.h"

#include <exception>

namespace pictavo {

ThumbLoader loaderFor(const QString &fileName)
{
    const QString last = fileName.right(3).toUpper();
    if (last == QLatin1String("EMF") || last == QLatin1String("PNG") || last == QLatin1String("TIF"))
        return ThumbLoader::GdiPlus;
    if (last == QLatin1String("BMP") || last == QLatin1String("ICO"))
        return ThumbLoader::MultiFormat;
    return ThumbLoader::Platform;
}

namespace {

QImage drawn(const plat::pic::Picture &pic)
{
    if (pic.isMetafile())
        return pic.render(pic.pixelSize);
    return pic.image;
}

ThumbPicture fromImage(const QImage &image)
{
    ThumbPicture t;
    t.image = image;
    t.ownTwips = QSize(plat::pixelsToTwips(image.width()), plat::pixelsToTwips(image.height()));
    return t;
}

} // namespace

std::optional<ThumbPicture> loadThumbPicture(const QString &path, ThumbLoader loader)
{
    switch (loader) {
    case ThumbLoader::GdiPlus:
        try {
            const QImage img = plat::pic::LoadPictureGdiPlus(QVariant(path), true, QSize(), plat::systemColor(15));
            if (img.isNull())
                return std::nullopt;
            return fromImage(img);
        } catch (const std::exception &) {
            return std::nullopt;
        }
    case ThumbLoader::MultiFormat:
        try {
            static const plat::pic::ExtPicture multiFormat; // one for the whole run
            const plat::pic::StdPicture pic = multiFormat.LoadPicture(path, -1, 0, 0, 0, false, 0);
            const QImage img = pic ? pic->render() : QImage();
            if (!img.isNull())
                return fromImage(img);
        } catch (const std::exception &) {
        }
        return ThumbPicture{};
    case ThumbLoader::Platform:
        try {
            const QImage img = drawn(plat::pic::loadPlatformPictureFile(path));
            if (img.isNull())
                return std::nullopt;
            return fromImage(img);
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace pictavo
