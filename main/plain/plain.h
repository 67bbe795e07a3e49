#pragma once
// Tabplain: the main program without skins. One window with the platform's
// frame holds the record window and its menus; its outer size comes from the
// settings file; it has its own first-run settings (common/dbsettings) and
// capture area.

#include "main/core/startup.h"

#include <QImage>
#include <QString>

namespace plain {

// The start-up of the plain edition for the program in folder with file name
// exeName: settings file, first-run set, place, APP, find options, then the
// window is loaded, shown and activated. The window, when one is made, is
// owned by the caller.
core::StartResult startPlain(const QString &folder, const QString &exeName);

// The fixed inner area of the plain window that a capture keeps: from 2
// pixels right of and 28 below the window's outer top-left corner, the
// outer size less 53 twips across and 443 down.
QRect plainCaptureRect(const QSize &outerPixels);
QImage CapturePlainWindow(core::RecordWindow *pad);

// The shell's windows for the plain window, with the plain capture area.
void attach(core::RecordWindow *pad);

} // namespace plain
