// Saving a picture of the extended picture object: as a bitmap file, or in
// the form it came in; to a file (written whole, then renamed into place), to
// bytes, or as a new picture.

#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/picture/extpicture.h"

#include <QDir>
#include <QFileInfo>

namespace plat::pic {

namespace detail {
QByteArray savePictureBytes(const ExtPicture &ext, const StdPicture &picture, StdPicture *pictureMode, bool always,
                            bool keepPremultiplied, std::int32_t back);
}

namespace {

bool hasContent(const StdPicture &picture)
{
    return picture && !picture->pixelSize().isEmpty();
}

} // namespace

void ExtPicture::SavePicture(const StdPicture &picture, const QString &path, bool AlwaysSaveAsBitmap,
                             bool KeepPremultipliedBits, std::int32_t BitmapBkgColor) const
{
    if (!hasContent(picture) || path.isEmpty())
        return;
    if (QFileInfo(path).isDir())
        throw RuntimeError(ErrPathFileAccess);
    const QByteArray bytes =
        detail::savePictureBytes(*this, picture, nullptr, AlwaysSaveAsBitmap, KeepPremultipliedBits, BitmapBkgColor);
    int error = 0;
    if (!writeFileAtomic(path, bytes, &error))
        throw RuntimeError(writeErrorNumber(error));
}

void ExtPicture::SavePicture(const StdPicture &picture, QByteArray &bytes, bool AlwaysSaveAsBitmap,
                             bool KeepPremultipliedBits, std::int32_t BitmapBkgColor) const
{
    if (!hasContent(picture))
        return;
    bytes =
        detail::savePictureBytes(*this, picture, nullptr, AlwaysSaveAsBitmap, KeepPremultipliedBits, BitmapBkgColor);
}

void ExtPicture::SavePicture(const StdPicture &picture, StdPicture &destination, bool AlwaysSaveAsBitmap,
                             bool KeepPremultipliedBits, std::int32_t BitmapBkgColor) const
{
    if (!hasContent(picture))
        return;
    StdPicture made;
    detail::savePictureBytes(*this, picture, &made, AlwaysSaveAsBitmap, KeepPremultipliedBits, BitmapBkgColor);
    destination = made;
}

} // namespace plat::pic
