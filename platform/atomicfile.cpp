#include "platform/atomicfile.h"
#include "platform/errors.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr int NameMax = 255;
constexpr int MarkLength = 6; // the letters or digits after the dot

// The temporary's name before its mark: the file's name, cut (at a whole
// character) where the name and the mark would not fit one folder entry.
QByteArray temporaryStem(const QByteArray &name)
{
    qsizetype keep = name.size();
    if (keep > NameMax - 1 - MarkLength) {
        keep = NameMax - 1 - MarkLength;
        while (keep > 0 && (uchar(name.at(keep)) & 0xC0) == 0x80) // not inside a UTF-8 sequence
            --keep;
    }
    return name.left(keep) + '.';
}

bool isMarkLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Folder and name of a native path.
std::pair<QByteArray, QByteArray> splitPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return {slash < 0 ? QByteArray(".") : path.left(slash + 1), path.mid(slash + 1)};
}

} // namespace

FileReplacement::FileReplacement(const QString &path, LinkRule links, int newMode)
{
    if (path.isEmpty()) {
        fail(ENOENT);
        return;
    }
    m_target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat st {};
    bool exists = ::lstat(m_target.constData(), &st) == 0;
    if (!exists && errno != ENOENT) {
        fail(errno);
        return;
    }
    if (exists && S_ISLNK(st.st_mode)) {
        switch (links) {
        case LinkRule::Refuse:
            fail(ELOOP);
            return;
        case LinkRule::Replace:
            exists = false; // the link goes, the new file is a new one
            break;
        case LinkRule::Follow: {
            const QString target = QFileInfo(path).canonicalFilePath();
            if (!target.isEmpty()) // a link to nothing is replaced itself
                m_target = QFile::encodeName(target);
            exists = ::stat(m_target.constData(), &st) == 0;
            break;
        }
        }
    }
    if (exists && !S_ISREG(st.st_mode)) {
        fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        return;
    }
    // A file this process may not write keeps its content, as an open for
    // writing would leave it; the rename alone would replace it.
    if (exists && ::faccessat(AT_FDCWD, m_target.constData(), W_OK, AT_EACCESS) != 0) {
        fail(errno);
        return;
    }
    // A new entry beside the file, never one that is there already (a link
    // included).
    const auto [folder, name] = splitPath(m_target);
    const QByteArray stem = folder + temporaryStem(name);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        QByteArray temporary = stem;
        for (int i = 0; i < MarkLength; ++i)
            temporary += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        m_fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            m_temporary = temporary;
        else if (errno != EEXIST) {
            fail(errno);
            return;
        }
    }
    if (m_fd < 0) {
        fail(EEXIST);
        return;
    }
    if (newMode >= 0 ? ::fchmod(m_fd, mode_t(newMode)) != 0 : exists && ::fchmod(m_fd, st.st_mode & 07777) != 0)
        fail(errno);
}

FileReplacement::~FileReplacement()
{
    discard();
}

bool FileReplacement::fail(int error)
{
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
    discard();
    return false;
}

void FileReplacement::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

bool FileReplacement::write(const char *data, qsizetype size)
{
    if (m_error != 0 || m_finished)
        return m_error == 0 ? fail(EBADF) : false;
    for (qsizetype done = 0; done < size;) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) // a write that takes nothing (a full disk) is a failure too
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    return true;
}

bool FileReplacement::finish()
{
    if (m_error != 0)
        return false;
    if (m_finished)
        return true;
    // The data reaches the disk before the rename can make it the file's.
    if (::fsync(m_fd) != 0)
        return fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(errno);
    m_finished = true;
    return true;
}

bool FileReplacement::commit()
{
    if (!finish())
        return false;
    if (m_temporary.isEmpty())
        return fail(EBADF);
    // rename() replaces the entry of that name, whatever it is by now: a link
    // put there meanwhile is replaced itself, its target never written.
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        return fail(errno);
    m_temporary.clear();
    return true;
}

bool writeFileAtomic(const QString &path, const QByteArray &bytes, int *error, LinkRule links)
{
    FileReplacement out(path, links);
    const bool ok = out.write(bytes) && out.commit();
    if (error)
        *error = out.error();
    return ok;
}

bool writeFileNoLink(const QString &path, const QByteArray &bytes, int *error)
{
    return writeFileAtomic(path, bytes, error, LinkRule::Refuse);
}

namespace {

// The temporaries of replacements of file, older than a minute unless
// anyAge. Links and anything else of another name stay.
void removeTemporaries(const QString &file, bool anyAge)
{
    const auto [folder, name] = splitPath(QFile::encodeName(QFileInfo(file).absoluteFilePath()));
    const QByteArray stem = temporaryStem(name);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const time_t limit = ::time(nullptr) - 60;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray found(entry->d_name);
        if (found.size() != stem.size() + MarkLength || !found.startsWith(stem))
            continue;
        bool marked = true;
        for (qsizetype i = stem.size(); i < found.size() && marked; ++i)
            marked = isMarkLetter(found.at(i));
        struct stat st {};
        if (!marked || ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (anyAge || st.st_mtim.tv_sec < limit)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

// A replacement that was killed before its rename leaves its temporary
// behind; one older than a minute has no live writer (a replacement takes far
// less), so it goes.
void removeStaleTemporaries(const QString &file)
{
    removeTemporaries(file, false);
}

void removeLeftTemporaries(const QString &file)
{
    removeTemporaries(file, true);
}

int writeErrorNumber(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ErrDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrPermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return ErrPathNotFound;
    default:
        return ErrPathFileAccess;
    }
}

QString writeErrorMessage(const QString &path, int error)
{
    const int number = writeErrorNumber(error);
    return RuntimeError(number, errorText(number) + QLatin1String(": ") + path).unexpectedMessage();
}

} // namespace plat
