#include "pictavo/folderfiles.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictavo {

namespace {

constexpr std::array<const char *, 10> PictureExtensions = {".emf", ".jpg", ".jpeg", ".bmp", ".gif",
                                                            ".png", ".cur", ".ico",  ".wmf", ".tif"};

bool isPictureName(const QByteArray &name)
{
    const QByteArray lower = name.toLower(); // ASCII letters only: the other bytes stay as they are
    return std::any_of(PictureExtensions.begin(), PictureExtensions.end(),
                       [&](const char *ext) { return lower.size() > qsizetype(qstrlen(ext)) && lower.endsWith(ext); });
}

// A regular file, or a symbolic link to anything but a folder (the picture
// loaders refuse what is no regular file, and its cell stays empty). A FIFO,
// a device or a socket itself, a link to a folder and a link to nothing are
// not listed.
bool isListedEntry(int folder, const char *name)
{
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISLNK(st.st_mode))
        return S_ISREG(st.st_mode);
    return ::fstatat(folder, name, &st, 0) == 0 && !S_ISDIR(st.st_mode);
}

} // namespace

QList<FolderFile> listPictureFiles(const QString &folder)
{
    QList<FolderFile> files;
    const int fd = ::open(nativeFolder(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return files;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return files;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.') || !isPictureName(name))
            continue;
        if (!isListedEntry(fd, entry->d_name))
            continue;
        files.append(FolderFile{name, QFile::decodeName(name)});
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(), [](const FolderFile &a, const FolderFile &b) {
        const int byShown = a.shown.compare(b.shown, Qt::CaseInsensitive);
        return byShown != 0 ? byShown < 0 : a.name < b.name;
    });
    return files;
}

QByteArray nativeFolder(const QString &folder)
{
    return folder.isEmpty() ? QByteArrayLiteral(".") : QFile::encodeName(folder);
}

plat::pic::NativePath folderFilePath(const QString &folder, const QByteArray &name)
{
    QByteArray path = nativeFolder(folder);
    if (!path.endsWith('/'))
        path += '/';
    return plat::pic::NativePath::fromBytes(path + name);
}

} // namespace pictavo
