// The capture of the record window and the body snapshot: both go into the
// shown record's image folder, named by its last-edit stamp.

#include "main/shell/capture.h"
#include "main/shell/menuwindow.h"

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"

#include "common/settingskeys.h"
#include "common/textfile.h"
#include "platform/atomicfile.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"
#include "platform/profile.h"
#include "platform/safepath.h"

#include <QFileInfo>

namespace keys = common::keys;

namespace shell {

using core::state;

// Works out where a capture belongs, then writes a bitmap of the window or the body text there.
// The bitmap takes two steps: pHide hides the controls, shows the current time in Label2[17] and
// starts Timer2; Timer2_Timer takes and writes the picture, then brings the controls back.
// captureTarget decides for the bitmap and the text alike whether there is a place to write to,
// and tellRefusal turns its refusal into a message. The picture comes from CapturePad unless
// setCaptureArea has put another function in its place.
QImage CapturePad(core::RecordWindow *pad)
{
    const QRect area = pad->picClientArea->geometry();
    QImage image = pad->grab(area).toImage();
    // On a dense screen grab gives more pixels than the area's size: 800 by 600 at ratio 2 comes
    // as 1600 by 1200. Setting the ratio to 1 keeps those pixels and makes them the image's plain
    // size.
    image.setDevicePixelRatio(1);
    return image;
}

namespace {
// Made on the first call, so it exists whenever setCaptureArea is first used. The reference lets
// one function serve for reading and for replacing.
std::function<QImage(core::RecordWindow *)> &captureArea()
{
    static std::function<QImage(core::RecordWindow *)> area;
    return area;
}
} // namespace

void setCaptureArea(std::function<QImage(core::RecordWindow *)> area)
{
    captureArea() = std::move(area);
}

// Takes the picture while it is being constructed, so whatever should stay out of the capture must
// be hidden beforehand.
CaptureWindow::CaptureWindow(core::RecordWindow *pad) : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("SS"));
    setAttribute(Qt::WA_DontShowOnScreen);
    setGeometry(-pad->width(), pad->y(), pad->width(), pad->height());
    // An empty function counts as none set: CapturePad takes the picture then.
    Picture = captureArea() ? captureArea()(pad) : CapturePad(pad);
}

// Twenty characters for a four-digit year: ten for the date, then the 24-hour time in brackets
// with a blank before the seconds.
QString MenuWindow::captureStamp(const QDateTime &when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('(') + when.toString(QStringLiteral("hh.mm ss")) +
           QLatin1Char(')');
}

// The setting chooses how many characters of the stamp name the file. Stamps that begin alike
// share a name under the shorter choices. A stamp shorter than the cut is kept whole, and an
// unknown setting gives no value, which ends captureTarget without a base.
std::optional<QString> MenuWindow::stampPart(const QString &stamp, const QString &fcupmax)
{
    if (fcupmax == QLatin1String("0"))
        return stamp.left(7);
    if (fcupmax == QLatin1String("1"))
        return stamp.left(10);
    if (fcupmax == QLatin1String("2"))
        return stamp.left(13);
    if (fcupmax == QLatin1String("3"))
        return stamp;
    return std::nullopt;
}

// Runs the same checks as a real capture, fFol included, but drops the reason for a refusal: the
// caller just sees an empty string.
QString MenuWindow::CaptureBaseName()
{
    return captureTarget(QStringLiteral(".bmp")).base;
}

// The base comes back without ext, which serves the file name check and the refusal text. An empty
// base means that nothing may be written.
MenuWindow::CaptureTarget MenuWindow::captureTarget(const QString &ext)
{
    const QString fcupmax = core::setting(keys::FCupmax);
    const std::optional<QString> part = stampPart(m_pad->RecordExtras[rec::ExtraLastEdit], fcupmax);
    if (!part)
        return {};
    const QString title = m_pad->txt[0]->text();
    const QString images = title.isEmpty() ? QString() : m_pad->shownPaths().imageFolder(title);
    if (images.isEmpty())
        return {};
    // An image folder that is a link (a received database) is no place to
    // write into.
    if (plat::isSymLink(images))
        return {QString(), CaptureRefusal::FolderIsLink, images};
    // The stamp comes from the record's extras file: a name that would leave
    // the image folder (or is no file name at all) gives no file.
    if (!plat::isSafeFileName(*part + ext))
        return {QString(), CaptureRefusal::NoFileName, images + QLatin1Char('/') + *part + ext};
    // Asked only once the stamp and the image folder have passed, so a refused name never gets as
    // far as fFol.
    const core::RecordWindow::OwnFolder folder = m_pad->fFol();
    if (folder.cannotBeMade())
        return {QString(), CaptureRefusal::FolderNotMade, folder.failed, folder.error};
    if (folder.path.isEmpty())
        return {};
    // The file goes into the folder fFol gives back, so that one is checked for a link as well as
    // the image folder above.
    if (plat::isSymLink(folder.path))
        return {QString(), CaptureRefusal::FolderIsLink, folder.path};
    return {folder.path + QLatin1Char('/') + *part, CaptureRefusal::None, QString()};
}

void MenuWindow::tellRefusal(const CaptureTarget &target, const QString &notSaved)
{
    switch (target.refusal) {
    case CaptureRefusal::None:
        return;
    case CaptureRefusal::FolderIsLink:
        m_pad->tellFolderIsLink(target.where, notSaved);
        return;
    case CaptureRefusal::NoFileName:
        plat::tellFailedWrite(QStringLiteral("The last-edit stamp of this record makes no file name in its folder:\n") +
                                  target.where + QLatin1Char('\n') + notSaved + QStringLiteral(" was not saved."),
                              plat::vbExclamation, QStringLiteral("Save"), m_pad);
        return;
    case CaptureRefusal::FolderNotMade:
        m_pad->tellFolderNotMade(target.where, target.error);
        return;
    }
}

void MenuWindow::pHide()
{
    // Either function may be unset, so both are tested before isOpen is called.
    if (find.isOpen && find.setShown && find.isOpen())
        find.setShown(false);
    core::RecordWindow *p = m_pad;
    for (QWidget *w :
         {static_cast<QWidget *>(p->Frame[0]), static_cast<QWidget *>(p->Frame[1]), static_cast<QWidget *>(p->Frame[4]),
          static_cast<QWidget *>(p->bMin), static_cast<QWidget *>(p->cmbExit)})
        common::vb::setVisible(w, false); // (the plain window has no title buttons: they stay hidden)
    common::vb::setCaption(p->Label2[17], captureStamp(QDateTime::currentDateTime()));
    p->Label2[17]->raise();
    common::vb::setVisible(p->Label2[17], true);
    // The picture is taken from the event loop, after this method has returned with the controls
    // hidden and the label shown.
    Timer2.start();
}

void MenuWindow::Timer2_Timer()
{
    // Stopped first, so that a message box further down cannot let the timer fire again while it
    // waits.
    Timer2.stop();
    core::RecordWindow *p = m_pad;
    bool written = true;
    int error = 0;
    const CaptureTarget target = captureTarget(QStringLiteral(".bmp"));
    // With an empty base this is just ".bmp", but then nothing is written and written stays true,
    // so the name goes unused.
    const QString bitmap = target.base + QLatin1String(".bmp");
    if (!target.base.isEmpty()) {
        const CaptureWindow ss(p);
        written = plat::pic::savePictureBmp(ss.Picture, bitmap, &error);
    }

    common::vb::setVisible(p->Frame[0], true);
    common::vb::setVisible(p->Frame[1], true);
    bool browser = false;
    try {
        browser = plat::toDouble(m_pad->RecordExtras[rec::ExtraPictavoFlag]) == 1.0;
    } catch (const plat::RuntimeError &) {
        browser = false; // only a damaged extras file holds no number here
    }
    common::vb::setVisible(p->Frame[4], browser);
    if (!state().plain) { // title buttons only on the skinned window
        common::vb::setVisible(p->bMin, true);
        common::vb::setVisible(p->cmbExit, true);
    }
    // The window comes back only if isOpen still answers true for a window that setShown(false)
    // has hidden.
    if (find.isOpen && find.setShown && find.isOpen())
        find.setShown(true);
    common::vb::setVisible(p->Label2[17], false);

    // Messages wait until the controls are back. At most one appears: a refused target has no
    // base, so no write can have failed.
    tellRefusal(target, QStringLiteral("The capture"));
    if (!written) // names the bitmap that could not be written
        plat::tellFailedWrite(plat::writeErrorMessage(bitmap, error));
}

// Keeps the text copy in step with the body: a body with text is saved, an empty one removes the
// copy stored under the same name.
void MenuWindow::mSaveas2_Click()
{
    const QString text = m_pad->txtMain[0]->text();
    const CaptureTarget target = captureTarget(QStringLiteral(".txt"));
    if (target.base.isEmpty()) {
        // An empty body needs no folder: where none can be made, there is no
        // copy to delete either.
        if (!text.isEmpty() || target.refusal != CaptureRefusal::FolderNotMade)
            tellRefusal(target, QStringLiteral("The text file"));
        return;
    }
    const QString name = target.base + QLatin1String(".txt");
    if (text.isEmpty()) {
        const QFileInfo existing(name);
        // exists() follows a link and is false when its target is gone; isSymLink() catches that
        // case, so a dangling link is removed too.
        if (existing.exists() || existing.isSymLink())
            plat::removeFile(name, existing.absolutePath());
    } else {
        common::SaveText(name, textFileContent(text), plat::LinkRule::Refuse);
    }
}

} // namespace shell
