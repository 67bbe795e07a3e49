#include "platform/profile.h"
#include "platform/atomicfile.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// The files read last, parsed, each with what identifies its content on
// disk. Every write replaces the file (a new inode), so a file that is
// unchanged by these marks still holds the same bytes; each use checks them.
// A program reads its database's file, the install folder's, a skin's and
// its per-user file by turns: each keeps its place.
struct ParsedFile {
    QString path;
    struct stat st {};
    ProfileDocument doc;
};

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

constexpr int ParsedFilesKept = 4;

QList<ParsedFile> &parsedFiles()
{
    thread_local QList<ParsedFile> files;
    return files;
}

void forget(const QString &file)
{
    parsedFiles().removeIf([&file](const ParsedFile &p) { return p.path == file; });
}

void remember(const QString &file, const struct stat &st, ProfileDocument doc)
{
    QList<ParsedFile> &files = parsedFiles();
    forget(file);
    files.prepend(ParsedFile{file, st, std::move(doc)});
    while (files.size() > ParsedFilesKept)
        files.removeLast();
}

// The document of a regular file (parsed once while it stays the same), or
// nothing for a missing file, a link, anything but a regular file or a read
// error.
const ProfileDocument *parsedProfile(const QString &file)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        forget(file);
        return nullptr;
    }
    // The entry found comes first (the one a write takes out).
    QList<ParsedFile> &files = parsedFiles();
    for (qsizetype i = 0; i < files.size(); ++i)
        if (files[i].path == file && sameFile(files[i].st, st)) {
            files.move(i, 0);
            return &files.front().doc;
        }
    const std::optional<QByteArray> bytes = readFileNoLink(file);
    if (!bytes) {
        forget(file);
        return nullptr;
    }
    remember(file, st, ProfileDocument::parse(*bytes));
    return &parsedFiles().front().doc;
}

} // namespace

ProfileDocument loadProfile(const QString &file)
{
    const ProfileDocument *doc = parsedProfile(file);
    return doc ? *doc : ProfileDocument();
}

QString readProfileString(const QString &file, const QString &section, const QString &key, const QString &defaultValue,
                          int bufferSize, bool *unreadable)
{
    const int limit = qMax(0, bufferSize - 1);
    std::optional<QString> v;
    if (unreadable)
        *unreadable = false;
    if (const ProfileDocument *doc = parsedProfile(file)) {
        v = doc->value(section, key);
        if (unreadable)
            *unreadable = !doc->isReadable(section, key);
    }
    return (v ? *v : defaultValue).left(limit);
}

bool isSymLink(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<QByteArray> readFileNoLink(const QString &path, qint64 maxSize)
{
    // Not blocking: a pipe in the file's place must not hold the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    QFile f;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes = maxSize < 0 ? f.readAll() : f.read(maxSize);
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

namespace {

bool modifyProfile(const QString &file, const std::function<bool(ProfileDocument &)> &change, int *error = nullptr)
{
    const auto failed = [error](int why) {
        if (error)
            *error = why;
        return false;
    };
    // A lock whose holder has died is stale at once. A live holder that is
    // slow (a busy machine) keeps it, or two writers would each write their
    // own change over the other's; each hold is one read and write of the
    // file, far below a minute. A lock file that names no holder (its writer
    // was killed between making it and filling it in) is stale after that
    // minute, so it never blocks every later write. The wait is long, as
    // another program may take the lock again and again while it writes
    // many keys.
    QLockFile lock(file + QLatin1String(".lock"));
    lock.setStaleLockTime(60000);
    if (!lock.tryLock(120000)) {
        // A lock file that could not be made or written (a full disk) is
        // an unknown error to the lock: the errno of that failure is told.
        const int why = errno;
        switch (lock.error()) {
        case QLockFile::LockFailedError:
            return failed(EBUSY);
        case QLockFile::PermissionError:
            return failed(EACCES);
        default:
            return failed(why != 0 ? why : EIO);
        }
    }
    removeStaleTemporaries(file);
    struct stat st {};
    const bool exists = ::lstat(QFile::encodeName(file).constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) // a link, a folder: never written through
        return failed(S_ISLNK(st.st_mode) ? ELOOP : EISDIR);
    // The document is taken out of the cache, not copied: a large file is
    // held once while it is changed and written.
    ProfileDocument doc;
    struct stat readSt {};
    if (exists) {
        if (!parsedProfile(file))
            return failed(EIO);
        readSt = parsedFiles().front().st;
        doc = std::move(parsedFiles().front().doc);
        forget(file);
    }
    // Back into the cache when the file stays as it is.
    const auto keep = [&] {
        if (exists)
            remember(file, readSt, std::move(doc));
    };
    // A file that cannot be decoded is never written over; a change that is
    // refused leaves the document as it was.
    if (!doc.isDecoded() || !change(doc)) {
        keep();
        return failed(EINVAL);
    }
    if (doc.isUnchanged() && exists) {
        keep();
        return true;
    }
    const QByteArray after = doc.serialize();
    int why = 0;
    if (!writeFileNoLink(file, after, &why))
        return failed(why);
    // The next read finds what was written without reading it again (the
    // file as found now: of the size written).
    doc.markSaved();
    if (::lstat(QFile::encodeName(file).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == after.size())
        remember(file, st, std::move(doc));
    return true;
}

} // namespace

bool writeProfileString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    return modifyProfile(file, [&](ProfileDocument &doc) { return doc.setValue(section, key, value); });
}

bool writeProfileStrings(const QString &file, const QString &section, const QList<QPair<QString, QString>> &values,
                         int *error)
{
    return modifyProfile(
        file, [&](ProfileDocument &doc) { return doc.setValues(section, values); }, error);
}

} // namespace plat
