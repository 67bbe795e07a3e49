#include "pictavo/marks.h"

#include "pictavo/folderfiles.h"
#include "platform/atomicfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictavo {

bool MarkSet::toggle(int index)
{
    if (isMarked(index)) {
        m_marked.erase(index);
        return false;
    }
    m_marked.insert(index);
    return true;
}

RemoveResult removeMarkedFile(const QString &folder, const QByteArray &name, int *error)
{
    if (error)
        *error = 0;
    // The name came from the folder itself: any byte but "/" may be in it.
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0'))
        return RemoveResult::Skipped;
    // Only a file that is gone is skipped; a folder or file that cannot be
    // reached is a file that could not be deleted.
    const auto unreached = [error] {
        if (errno == ENOENT)
            return RemoveResult::Skipped;
        if (error)
            *error = errno;
        return RemoveResult::Failed;
    };
    // A path handle: deleting needs the folder's write and search rights,
    // not the right to list it.
    const int dir = ::open(nativeFolder(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return unreached();
    RemoveResult result = RemoveResult::Skipped;
    struct stat st {};
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        result = unreached();
    else if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
        result = ::unlinkat(dir, name.constData(), 0) == 0 ? RemoveResult::Removed : unreached();
    ::close(dir);
    return result;
}

QString undeletedMessage(const QList<UndeletedFile> &files)
{
    QString text = files.size() == 1 ? QStringLiteral("This marked file could not be deleted:")
                                     : QStringLiteral("These marked files could not be deleted:");
    text += QStringLiteral("\r\n");
    for (const UndeletedFile &file : files)
        text += QStringLiteral("\r\n\"") + file.shown + QStringLiteral("\"\r\n") +
                plat::writeErrorMessage(file.path, file.error);
    return text;
}

QString deleteQuestion(int markCount)
{
    // Yes deletes: the question says so.
    if (markCount <= 1)
        return QStringLiteral("Delete the marked file ?");
    return QStringLiteral("Delete the %1 marked files ?").arg(markCount);
}

} // namespace pictavo
