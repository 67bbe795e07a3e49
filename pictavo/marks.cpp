#include "pictavo/marks.h"

#include "platform/safepath.h"

#include <cerrno>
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

RemoveResult removeMarkedFile(const QString &folder, const QString &name)
{
    const QString path = plat::childPath(folder, name);
    if (path.isEmpty())
        return RemoveResult::Skipped;
    const QByteArray native = path.toLocal8Bit();
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return RemoveResult::Skipped;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return RemoveResult::Skipped;
    return ::unlink(native.constData()) == 0 ? RemoveResult::Removed : RemoveResult::Failed;
}

QString deleteQuestion(int markCount)
{
    // Yes deletes: the question says so.
    if (markCount <= 1)
        return QStringLiteral("Delete the marked file ?");
    return QStringLiteral("Delete the %1 marked files ?").arg(markCount);
}

} // namespace pictavo
