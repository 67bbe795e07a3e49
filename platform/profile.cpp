#include "platform/profile.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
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

bool writeFileAtomic(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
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

bool writeFileNoLink(const QString &path, const QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat st {};
    bool exists = true;
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            return false;
        exists = false;
    } else if (!S_ISREG(st.st_mode)) {
        return false;
    }
    // The temporary file: <name>.XXXXXX beside it, made new (never an entry
    // that is there already, a link included).
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = native + '.';
        for (int i = 0; i < 6; ++i)
            temporary += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = !exists || ::fchmod(fd, st.st_mode & 07777) == 0;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ::fdatasync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // rename() replaces the entry of that name, whatever it is by now: a link
    // put there meanwhile is replaced itself, its target never written.
    if (!ok || ::rename(temporary.constData(), native.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

// The temporary files of the replacement are named <file>.XXXXXX (six
// letters or digits). A writer that was killed before its rename leaves one
// behind; the next write removes those older than a minute, which no live
// writer can still be filling (the lock is held by one writer at a time and
// a write takes far less). Links and anything else of another name stay.
void removeStaleTemporaries(const QString &file)
{
    const QFileInfo target(file);
    const QString prefix = target.fileName() + QLatin1Char('.');
    const QDir folder = target.absoluteDir();
    const qint64 limit = QDateTime::currentSecsSinceEpoch() - 60;
    const QFileInfoList found = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &fi : found) {
        const QString name = fi.fileName();
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        bool pattern = true;
        for (qsizetype i = prefix.size(); i < name.size() && pattern; ++i) {
            const QChar c = name.at(i);
            pattern = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                      (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                      (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        }
        struct stat st {};
        const QByteArray native = QFile::encodeName(fi.absoluteFilePath());
        if (!pattern || ::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (qint64(st.st_mtim.tv_sec) < limit)
            ::unlink(native.constData());
    }
}

namespace {

bool modifyProfile(const QString &file, const std::function<bool(ProfileDocument &)> &change)
{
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
    if (!lock.tryLock(120000))
        return false;
    removeStaleTemporaries(file);
    struct stat st {};
    const bool exists = ::lstat(QFile::encodeName(file).constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) // a link, a folder: never written through
        return false;
    // The document is taken out of the cache, not copied: a large file is
    // held once while it is changed and written.
    ProfileDocument doc;
    struct stat readSt {};
    if (exists) {
        if (!parsedProfile(file))
            return false;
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
        return false;
    }
    if (doc.isUnchanged() && exists) {
        keep();
        return true;
    }
    const QByteArray after = doc.serialize();
    if (!writeFileNoLink(file, after))
        return false;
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

bool writeProfileStrings(const QString &file, const QString &section, const QList<QPair<QString, QString>> &values)
{
    return modifyProfile(file, [&](ProfileDocument &doc) { return doc.setValues(section, values); });
}

} // namespace plat
