#pragma once
// The small pictures the programs carry inside them: the record window's
// own-folder button (closed and open folder), its picture-browser button, the
// empty picture frame of the edit panel, the restore tool's picture buttons
// and decoration, and one window icon per program.

#include <QImage>
#include <QList>
#include <QString>

namespace assets {

// The pictures of the record window, 16 x 16 pixels with a transparent
// surround, by resource name ("folder-closed", "folder-open", "browser").
QImage folderClosedPicture();
QImage folderOpenPicture();
QImage browserPicture();
// The empty picture frame, 64 x 64 pixels: a picture card with a landscape.
QImage emptyFramePicture();

// The restore tool's decoration, 600 x 200 pixels, transparent but for an
// engraved oval and three engraved lines.
QImage restoreDecoration();

// The resource names of the pictures of the record window and the restore
// tool, in writing order ("restore-minimize", "restore-close" and their
// disabled looks "restore-minimize-off", "restore-close-off", 16 x 16;
// "restore-decoration").
QList<QString> windowPictureNames();
QImage windowPicture(const QString &name);

// The programs that carry an icon: executable names.
QList<QString> iconPrograms();
// The file name stem of a program's icon: the executable name with blanks
// made dashes ("Tabulon-Constructor-JQ-01s").
QString iconStem(const QString &program);
// A program's window icon, 32 x 32 pixels.
QImage programIcon(const QString &program);

} // namespace assets
