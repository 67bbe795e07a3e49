// The shown record's image folder and the hand-overs of its folder and
// picture to the file browser, the picture browser and the picture opener.

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "platform/safepath.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace keys = common::keys;

namespace core {

namespace {

// The marker the picture opener expects beside PicDir1.
const QString PictureOpenerMarker = QStringLiteral("P101");

// Makes folder when it is missing: 0, or the errno of the failure.
int makeMissingFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return 0;
    return ::mkdir(QFile::encodeName(folder).constData(), 0777) == 0 ? 0 : errno;
}

} // namespace

RecordWindow::OwnFolder RecordWindow::fFol()
{
    const QString title = txt[0]->text();
    if (title.isEmpty())
        return {};
    const rec::RecordPaths paths = shownPaths();
    const QString folder = paths.imageFolder(title);
    if (folder.isEmpty())
        return {};
    for (const QString &made : {paths.historyRoot(), folder}) {
        if (const int error = makeMissingFolder(made))
            return {QString(), made, error};
    }
    return {folder, QString(), 0};
}

void RecordWindow::tellFolderNotMade(const QString &folder, int error)
{
    plat::tellFailedWrite(plat::writeErrorMessage(folder, error), plat::vbCritical, QString(), this);
}

void RecordWindow::Image1_Click()
{
    if (PhotoExt.isEmpty())
        return;
    const QString picture = shownPaths().pictureFile(txt[0]->text(), PhotoExt);
    // The picture opener learns the picture only from the settings file: one
    // that cannot take it is told and the opener is not started.
    if (!common::writeSettingsOrTell(state().settingsFile(),
                                     {{keys::PicDir1, picture}, {keys::Pic1, PictureOpenerMarker}}))
        return;
    if (picture.isEmpty() || !plat::startProgram(state().paths.resourceFolder() + QLatin1String("/Picopen"))) {
        common::writeSettings(state().settingsFile(), {{keys::PicDir1, QString()}, {keys::Pic1, QString()}});
    }
}

void RecordWindow::Image3_Click()
{
    const OwnFolder folder = fFol();
    if (folder.cannotBeMade())
        tellFolderNotMade(folder.failed, folder.error);
    else if (!folder.path.isEmpty())
        plat::openWithDesktop(folder.path);
}

void RecordWindow::Image4_Click()
{
    // Without a shown title dest is "" and the browser shows its own folder;
    // an image folder that cannot be made is told, and the browser is not
    // started to show another.
    const OwnFolder folder = fFol();
    if (folder.cannotBeMade()) {
        tellFolderNotMade(folder.failed, folder.error);
        return;
    }
    if (!common::writeSettingsOrTell(state().settingsFile(), {{keys::dest, folder.path}}))
        return;
    if (!plat::startProgram(state().paths.resourceFolder() + QLatin1String("/Pictavo")))
        plat::msgBox(plat::RuntimeError(plat::ErrFileNotFound).unexpectedMessage(), plat::vbCritical, QString(), this);
}

} // namespace core
