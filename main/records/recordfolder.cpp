/*
 * Makes a record's folder and puts a chosen picture into it. The copy runs in a fixed order: names
 * and folder are checked, the source and a name clash are tested, then the picture and its
 * optional resized copy are written out in full, and only then are they committed. Results go back
 * as values and optional out parameters.
 */
#include "main/records/recordfolder.h"
#include "main/records/recordlife.h"
#include "platform/atomicfile.h"
#include "platform/safepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>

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
        // Creating is not enough: the place is looked at again, and only a Sound folder counts as
        // success.
        return QDir().mkdir(folder) && recordFolderPlace(paths, title) == Place::Sound;
    default:
        return false;
    }
}

CopyPhotoResult copyPhoto(const RecordPaths &paths, const QString &title, const QString &sourceDir,
                          const QString &sourceTitle, const QString &picTitle, const QString &ext, QString *path,
                          const QByteArray *resized, int *error)
{
    const QString folder = paths.recordFolder(title);
    const QString dest = paths.pictureFile(title, ext);
    // pictureFile accepts an empty extension, but a copy needs one, so it is refused here.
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
    // The lookup ignores case, so a chosen "Cat.bmp" clashes with an existing "cat.bmp"; path
    // still reports the chosen spelling.
    const QString clash = RecordPaths::resolve(folder, picTitle);
    if (QFileInfo::exists(clash)) {
        if (path)
            *path = folder + QLatin1Char('/') + picTitle;
        return CopyPhotoResult::DestinationExists;
    }
    const auto failed = [&](const QString &file, int why) {
        if (path)
            *path = file;
        if (error)
            *error = why;
        return CopyPhotoResult::Failed;
    };
    // The copy replaces what stands at the destination; a link there is
    // replaced itself, so that the copy never lands in its target.
    switch (recordFilePlace(paths, title, dest)) {
    case Place::Missing:
    case Place::Sound:
    case Place::Link:
        break;
    default:
        return failed(dest, 0);
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failed(source, EIO);
    plat::FileReplacement out(dest, plat::LinkRule::Replace);
    QByteArray chunk;
    // Reads pieces of 1 MiB to keep memory use small for large pictures. An empty piece means
    // either the end or a read error, which is why in.error() is checked after the loop.
    while (!(chunk = in.read(1 << 20)).isEmpty())
        if (!out.write(chunk))
            return failed(dest, out.error());
    if (in.error() != QFileDevice::NoError)
        return failed(source, EIO);
    if (!out.finish())
        return failed(dest, out.error());
    // Both files are whole beside their places before either takes it.
    const QString resizedFile = paths.resizedPictureFile(title, ext);
    std::unique_ptr<plat::FileReplacement> copy;
    int why = 0;
    // Staged while the picture is still uncommitted, so a failure here returns before either
    // destination changes. Without resized, copy stays null and only the picture is committed.
    if (resized && !(copy = stageRecordFile(paths, title, resizedFile, *resized, &why)))
        return failed(resizedFile, why);
    if (!out.commit())
        return failed(dest, out.error());
    if (copy && !copy->commit())
        return failed(resizedFile, copy->error());
    return CopyPhotoResult::Copied;
}

} // namespace rec
