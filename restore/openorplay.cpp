#include "restore/openorplay.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/process.h"

#include <QFileInfo>

namespace restore {

void OpenOrPlayFile(const QString &path, const QString &folder)
{
    QString target = path;
    if (target.isEmpty() || !QFileInfo(target).isFile()) {
        // The fallback opener is never started with the path of an earlier
        // run. The note is a file of the database: never written through a link.
        const QString note = folder + QLatin1String("/e.txt");
        int error = 0;
        if (!plat::writeFileNoLink(note, (target + QLatin1String("\r\n")).toUtf8(), &error)) {
            plat::tellFailedWrite(plat::writeErrorMessage(note, error), plat::vbCritical);
            return;
        }
        target = folder + QLatin1String("/e");
        // A missing fallback opener is not reported.
        if (!QFileInfo(target).isFile())
            return;
    }
    const QFileInfo fi(target);
    if (fi.isExecutable()) {
        plat::startProgram(target);
        return;
    }
    // There is no Open With dialog here: when no program takes the file the
    // user is told.
    if (!plat::openWithDesktop(target))
        plat::msgBox(QStringLiteral("Unkwown filetype."), plat::vbInformation, QStringLiteral("Info"));
}

} // namespace restore
