#include "main/records/recordfolder.h"
#include "main/records/recordlife.h"
#include "platform/atomicfile.h"
#include "platform/safepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rec {

bool makeRecordFolder(const RecordPaths &paths, const QString &title)
{
    const QString folder = paths.recordFolder(title);
    if (folder.isEmpty())
        return false;
    switch (recordFolderPlace(paths, title)) {
    case Place::Sound:
        return true;
    case Place::Missing:
        return QDir().mkdir(folder) && recordFolderPlace(paths, title) == Place::Sound;
    default:
        return false;
    }
}

namespace {

bool copyWhole(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    plat::FileReplacement out(to, plat::LinkRule::Replace);
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (!out.write(chunk))
            return false;
    return in.error() == QFileDevice::NoError && out.commit();
}

} // namespace

CopyPhotoResult copyPhoto(const RecordPaths &paths, const QString &title, const QString &sourceDir,
                          const QString &sourceTitle, const QString &picTitle, const QString &ext, QString *path)
{
    const QString folder = paths.recordFolder(title);
    const QString dest = paths.pictureFile(title, ext);
    if (folder.isEmpty() || dest.isEmpty() || ext.isEmpty() || !plat::isSafeFileName(sourceTitle) ||
        !plat::isSafeFileName(picTitle))
        return CopyPhotoResult::Refused;

    const QString source = QDir::cleanPath(sourceDir) + QLatin1Char('/') + sourceTitle;
    if (recordFolderPlace(paths, title) != Place::Sound)
        return CopyPhotoResult::Refused;
    if (!QFileInfo(source).isFile()) {
        if (path)
            *path = source;
        return CopyPhotoResult::SourceMissing;
    }
    const QString clash = RecordPaths::resolve(folder, picTitle);
    if (QFileInfo::exists(clash)) {
        if (path)
            *path = folder + QLatin1Char('/') + picTitle;
        return CopyPhotoResult::DestinationExists;
    }
    // The copy replaces what stands at the destination; a link there goes
    // first, so that the copy never lands in its target.
    switch (recordFilePlace(paths, title, dest)) {
    case Place::Missing:
    case Place::Sound:
        break;
    case Place::Link:
        if (!QFile::remove(dest))
            return CopyPhotoResult::Failed;
        break;
    default:
        return CopyPhotoResult::Failed;
    }
    return copyWhole(source, dest) ? CopyPhotoResult::Copied : CopyPhotoResult::Failed;
}

} // namespace rec
