/*
 * Checks names and paths as text, and deletes only what passes. Both removals call isInside first,
 * then clean the target in the same way, so the path deleted is the one compared. Relative paths
 * count from the current directory.
 */
#include "platform/safepath.h"

#include <cerrno>
#include <filesystem>
#include <QDir>
#include <system_error>

namespace plat {

bool isSafeFileName(const QString &name)
{
    // The limit counts UTF-8 bytes, not characters: 128 two-byte letters make 256 and are refused.
    if (name.isEmpty() || name.toUtf8().size() > 255)
        return false;
    bool onlyDots = true;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return false;
        if (c != QLatin1Char('.'))
            onlyDots = false;
    }
    return !onlyDots;
}

QString childPath(const QString &folder, const QString &name)
{
    if (!isSafeFileName(name))
        return {};
    return QDir::cleanPath(folder) + QLatin1Char('/') + name;
}

bool isInside(const QString &folder, const QString &path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString f = QDir::cleanPath(QDir(folder).absolutePath());
    const QString p = QDir::cleanPath(QDir(path).absolutePath());
    // The closing slash keeps siblings out: "/a/b" becomes "/a/b/", which "/a/bc" does not start
    // with. The root already ends in one.
    const QString prefix = f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
    return p.startsWith(prefix) && p.size() > prefix.size();
}

bool removeTree(const QString &target, const QString &confinement, int *error)
{
    if (!isInside(confinement, target)) {
        if (error)
            *error = EINVAL;
        return false;
    }
    std::error_code ec;
    const std::filesystem::path p(QDir::cleanPath(QDir(target).absolutePath()).toStdString());
    // remove_all removes a symbolic link itself and never descends through one.
    std::filesystem::remove_all(p, ec);
    if (ec && error)
        *error = ec.value();
    // A target that does not exist gives true, as remove_all reports no error for it.
    return !ec;
}

bool removeFile(const QString &target, const QString &confinement)
{
    if (!isInside(confinement, target))
        return false;
    std::error_code ec;
    const std::filesystem::path p(QDir::cleanPath(QDir(target).absolutePath()).toStdString());
    // Looks at the link itself, so a link to a folder is removed like a file.
    const auto st = std::filesystem::symlink_status(p, ec);
    if (ec || std::filesystem::is_directory(st))
        return false;
    return std::filesystem::remove(p, ec) && !ec;
}

} // namespace plat
