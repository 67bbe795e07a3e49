#pragma once
// The pieces of an install folder that a test makes for itself: folders
// copied from the build, and stand-ins for the programs the system starts.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

namespace testing {

// Copies the folder from, with everything below it, to the folder to.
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
