// The shown record's image folder and the hand-overs of its folder and
// picture to the file browser, the picture browser and the picture opener.

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "platform/safepath.h"

#include <QDir>
#include <QFileInfo>

namespace keys = common::keys;

namespace core {

namespace {

// The marker the picture opener expects beside PicDir1.
const QString PictureOpenerMarker = QStringLiteral("P101");

} // namespace

QString RecordWindow::fFol()
{
    const QString title = txt[0]->text();
    if (title.isEmpty())
        return {};
    const rec::RecordPaths paths = shownPaths();
    const QString folder = paths.imageFolder(title);
    if (folder.isEmpty())
        return {};
    if (!QFileInfo(paths.historyRoot()).isDir() && !QDir().mkdir(paths.historyRoot()))
        return {};
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        return {};
    return folder;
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
    if (txt[0]->text().isEmpty())
        return;
    const QString folder = fFol();
    if (!folder.isEmpty())
        plat::openWithDesktop(folder);
}

void RecordWindow::Image4_Click()
{
    if (!common::writeSettingsOrTell(state().settingsFile(), {{keys::dest, fFol()}}))
        return;
    if (!plat::startProgram(state().paths.resourceFolder() + QLatin1String("/Pictavo")))
        plat::msgBox(plat::RuntimeError(plat::ErrFileNotFound).unexpectedMessage(), plat::vbCritical, QString(), this);
}

} // namespace core
