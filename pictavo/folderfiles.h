#pragma once
// The picture files of a folder as the disk holds them. A name read from the
// folder is kept as its exact bytes, whatever they are (a name need not be
// UTF-8 and may hold any character but "/"), beside the text it is shown by;
// the file is reached by those bytes, never by the shown text.

#include "platform/picture/picture.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace pictavo {

struct FolderFile {
    QByteArray name; // the name on disk, byte for byte
    QString shown;   // the name as shown: a byte that is not UTF-8 as a replacement character
};

// The picture files of folder: entries whose name ends in one of the picture
// extensions (any case) and that are regular files or links to anything but
// a folder, hidden names (a leading dot) left out; in name order, case
// ignored. Nothing when the folder cannot be read.
QList<FolderFile> listPictureFiles(const QString &folder);

// The folder's path as the file system takes it ("" is the current folder).
QByteArray nativeFolder(const QString &folder);
// The path of the file called name (its bytes on disk) in folder.
plat::pic::NativePath folderFilePath(const QString &folder, const QByteArray &name);

} // namespace pictavo
