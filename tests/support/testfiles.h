#pragma once
// Files the tests set up: the build's install folder and copies of it.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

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

} // namespace testing
