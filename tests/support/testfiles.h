#pragma once
// Files the tests set up: the build's install folder and copies of it.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace testing {

// The install folder the build makes (skins, templates, help).
inline QString assetsFolder()
{
    return qEnvironmentVariable("TAB_BUILD_DIR") + QLatin1String("/assets");
}

// The file's bytes; `missing` where it cannot be read.
inline QByteArray fileBytes(const QString &path, const QByteArray &missing = QByteArray())
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : missing;
}

// Writes bytes as the whole file at path; false where it cannot.
inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Copies the folder with everything below it.
inline void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

// Writes an executable stand-in program at path: started, it only creates
// "<its file name>.ran" in its working folder, so a test can see it ran.
inline void writeStandInProgram(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArrayLiteral("#!/bin/sh\ntouch \"$(basename \"$0\").ran\"\n"));
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// Makes at path a symbolic link to something that is no regular file: target
// is linked as it is when it is a path ("/dev/zero"); "fifo", "folder" and
// "nothing" link to a FIFO, a folder or nothing at made. False where it cannot.
inline bool linkToNoFile(const QString &path, const QString &target, const QString &made)
{
    if (target.startsWith(QLatin1Char('/')))
        return QFile::link(target, path);
    if (target == QLatin1String("fifo") && ::mkfifo(QFile::encodeName(made).constData(), 0600) != 0)
        return false;
    if (target == QLatin1String("folder") && !QDir().mkpath(made))
        return false;
    return QFile::link(made, path);
}

} // namespace testing
