#include "main/records/recordfolder.h"
#include "platform/dialogs.h"
#include "platform/safepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace rec {

bool makeRecordFolder(const RecordPaths &paths, const QString &title)
{
    const QString folder = paths.recordFolder(title);
    if (folder.isEmpty())
        return false;
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkdir(folder);
}

namespace {

bool copyWhole(const QString &from, const QString &to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace

CopyPhotoResult copyPhoto(const RecordPaths &paths, const QString &title, const QString &sourceDir,
                          const QString &sourceTitle, const QString &picTitle, const QString &ext)
{
    const QString folder = paths.recordFolder(title);
    const QString dest = paths.pictureFile(title, ext);
    if (folder.isEmpty() || dest.isEmpty() || ext.isEmpty() || !plat::isSafeFileName(sourceTitle) ||
        !plat::isSafeFileName(picTitle))
        return CopyPhotoResult::Refused;

    const QString source = QDir::cleanPath(sourceDir) + QLatin1Char('/') + sourceTitle;
    if (!QFileInfo(source).isFile()) {
        plat::msgBox(source + QStringLiteral(" does not exist!"), plat::vbExclamation,
                     QStringLiteral("Source File Missing"));
        return CopyPhotoResult::SourceMissing;
    }
    const QString clash = RecordPaths::resolve(folder, picTitle);
    if (QFileInfo::exists(clash)) {
        plat::msgBox(folder + QLatin1Char('/') + picTitle + QStringLiteral(" already exists!"), plat::vbExclamation,
                     QStringLiteral("Destination File Exists"));
        return CopyPhotoResult::DestinationExists;
    }
    return copyWhole(source, dest) ? CopyPhotoResult::Copied : CopyPhotoResult::Failed;
}

} // namespace rec
