#pragma once
// The pictures the build draws and puts inside the programs: the record
// window's and the restore tool's pictures and the programs' window icons.

#include <QPixmap>
#include <QString>

namespace art {

// A picture of the record window or the restore tool by name
// ("folder-closed", "folder-open", "browser", "picture-frame",
// "restore-minimize", ...); null when there is none.
QPixmap picture(const QString &name);

// Makes the program's icon the icon of all its windows.
void useProgramIcon(const QString &program);

} // namespace art
