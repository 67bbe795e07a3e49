// Saving a picture of the extended picture object: as a bitmap file, or in
// the form it came in; to a file (written whole, then renamed into place), to
// bytes, or as a new picture.

#include "platform/errors.h"
#include "platform/picture/extpicture.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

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

// The file system's failure as the run-time error the caller expects.
[[noreturn]] void raiseFileError(const QString &path, QFileDevice::FileError error)
{
    const QFileInfo fi(path);
    if (!fi.absoluteDir().exists())
        throw RuntimeError(ErrPathNotFound);
    if (error == QFileDevice::PermissionsError || (fi.exists() && !fi.isWritable()) ||
        !QFileInfo(fi.absolutePath()).isWritable())
        throw RuntimeError(ErrPermissionDenied);
    if (error == QFileDevice::ResourceError)
        throw RuntimeError(ErrDiskFull);
    throw RuntimeError(ErrPathFileAccess);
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
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        raiseFileError(path, f.error());
    if (f.write(bytes) != bytes.size()) {
        const QFileDevice::FileError e = f.error();
        f.cancelWriting();
        raiseFileError(path, e);
    }
    if (!f.commit())
        raiseFileError(path, f.error());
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
