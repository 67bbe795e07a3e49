#pragma once
// Save Image As (a byte copy of the picture file under a chosen name) and the
// File Information message of a picture file. The picture file is reached by
// its path's exact bytes (a name read from its folder need not be UTF-8).

#include "platform/picture/picture.h"

#include <QString>

class QWidget;

namespace pictavo {

// Asks for the target in a save dialog and copies the file there (through a
// temporary file); the dialog confirms the replacement of an existing file.
// A target equal to the source copies nothing. A copy that fails (a full
// disk) is told and leaves the target as it was.
void SaveImageAs(const plat::pic::NativePath &source, QWidget *parent);
// The copy itself; false when it failed (the target then stays as it was),
// error (when given) telling why.
bool copyPictureFile(const plat::pic::NativePath &source, const QString &target, int *error = nullptr);

// "1.50 KB" and so on, with the user's decimal separator.
QString sizeText(qint64 bytes);
// The text of the File Information message.
QString fileInfoText(const plat::pic::NativePath &path);
void ShowFileInfo(const plat::pic::NativePath &path, QWidget *parent);

} // namespace pictavo
