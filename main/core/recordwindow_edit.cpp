// Add and edit modes of the record window: entering them fills the edit
// panel, Cancel leaves them. Also the wiring of the edit panel's buttons and
// timers, and the find window's place and target.

#include "main/core/appstate.h"
#include "main/core/recordpicture.h"
#include "main/core/recordwindow.h"
#include "main/records/recordfiles.h"
#include "main/records/recordstore.h"

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "common/textfile.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/units.h"

#include <cmath>

namespace keys = common::keys;

namespace core {

namespace {

// A check-box preset: 0, 1 or 2; anything else (a missing key too) is clear.
int checkPreset(int i)
{
    try {
        const int v = plat::toInt(setting(keys::indexed(keys::CChecked, i)));
        return v >= 0 && v <= 2 ? v : 0;
    } catch (const plat::RuntimeError &) {
        return 0;
    }
}

// An option preset; anything that is not a Boolean is off.
bool optionPreset(int i)
{
    try {
        return plat::toBool(setting(keys::indexed(keys::RChecked, i)));
    } catch (const plat::RuntimeError &) {
        return false;
    }
}

} // namespace

void RecordWindow::setFindHost(FindHost *host)
{
    m_find = host ? host : &m_noFind;
}

void RecordWindow::setCaptureHost(CaptureHost *host)
{
    m_capture = host ? host : &m_noCapture;
}

void RecordWindow::connectEditHandlers()
{
    connect(cmdAdd, &QPushButton::clicked, this, &RecordWindow::cmdAdd_Click);
    connect(bEdit, &QPushButton::clicked, this, &RecordWindow::bEdit_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &RecordWindow::cmdCancel_Click);
    connect(cmdSave, &QPushButton::clicked, this, &RecordWindow::cmdSave_Click);
    connect(bOpen, &QPushButton::clicked, this, &RecordWindow::bOpen_Click);
    connect(bDelPicture, &QPushButton::clicked, this, &RecordWindow::bDelPicture_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &RecordWindow::cmdRemove_Click);
    connect(&Timer4, &QTimer::timeout, this, &RecordWindow::Timer4_Timer);
    connect(&Timer5, &QTimer::timeout, this, &RecordWindow::Timer5_Timer);
    connect(&Timer22, &QTimer::timeout, this, [this] {
        Timer22.stop();
        pDeleteRecord();
    });
    connect(&Timer33, &QTimer::timeout, this, [this] {
        Timer33.stop();
        pSaveEdit();
    });
    connect(&Timer44, &QTimer::timeout, this, [this] {
        Timer44.stop();
        pSaveNew();
    });
}

void RecordWindow::pFp()
{
    const std::optional<QPoint> pos = m_find->findWindowPosition();
    if (!pos)
        return;
    common::writeSetting(state().settingsFile(), keys::fTop3, QString::number(pos->y()));
    common::writeSetting(state().settingsFile(), keys::fLeft3, QString::number(pos->x()));
}

void RecordWindow::pFR(bool vFofr)
{
    if (m_find->findWindowVisible())
        common::vb::setVisible(bFR, false);
    else if (common::vb::visible(txtMain[0]))
        common::vb::setVisible(bFR, true);
    m_find->setFindTarget(vFofr ? 0 : 1);
}

void RecordWindow::cmdAdd_Click()
{
    pFp();
    AddMode = -1;
    for (int i = 0; i <= 6; ++i)
        txt2[i]->setText(QString());
    txtMain[1]->setText(QString());
    for (int i = 8; i <= 16; ++i)
        txt2[i]->setText(QString());
    for (int i = 0; i < 30; ++i)
        Chbox2[i]->setValue(checkPreset(i));
    Chbox2[30]->setValue(0);
    // In index order: a later selected option of a group wins.
    for (int i = 0; i < 48; ++i)
        rbtn2[i]->setValue(optionPreset(i));
    common::vb::setVisible(bOpen, PictureBoxVisible);
    common::vb::setVisible(bDelPicture, false);
    Image2123->clear();
    common::vb::setVisible(Frame[3], true);
    Frame[3]->raise();
    m_find->layoutFind(false);
    pFR(false);
    common::vb::setVisible(txt2[0], true);
    txt2[0]->setFocus();
}

void RecordWindow::bEdit_Click()
{
    pFp();
    Place.top = std::int32_t(std::nearbyint(double(plat::pixelsToTwips(y()))));
    Place.left = std::int32_t(std::nearbyint(double(plat::pixelsToTwips(x()))));
    PictureChange = 0;
    for (int i = 0; i <= 6; ++i)
        txt2[i]->setText(txt[i]->text());
    txtMain[1]->setText(txtMain[0]->text());
    common::vb::setVisible(bOpen, PictureBoxVisible);

    if (Image123->pixmap().isNull() || !PictureBoxVisible) {
        common::vb::setVisible(bDelPicture, false);
        Image2123->clear();
        HadPicture = 0;
    } else {
        common::vb::setVisible(bDelPicture, true);
        // The picture the view shows, taken again from its file so that a
        // metafile keeps its own size.
        const QString path = shownPaths().shownPictureFile(txt[0]->text(), PhotoExt);
        const std::optional<RecordPicture> pic = path.isEmpty() ? std::nullopt : loadRecordPicture(path);
        if (pic) {
            showEditPicture(pic->image, pic->twips.width(), pic->twips.height());
            if (pic->metafile)
                Image2123->setPixmap(QPixmap::fromImage(pic->drawn(Image2123->size())));
        } else {
            const QImage shown = Image123->pixmap().toImage();
            showEditPicture(shown, plat::pixelsToTwips(shown.width()), plat::pixelsToTwips(shown.height()));
        }
        HadPicture = 1;
    }

    // The shown record's own files (by its exact title when it has a twin).
    const rec::RecordPaths paths = shownPaths();
    // The body as its file holds it (OpenText reports a file it cannot read).
    // A link in the body's place is not followed: it reads as a file that
    // cannot be opened. A record without a body file (a twin without a
    // folder of its own) starts with an empty body: the save makes its files.
    const QString body = paths.bodyFile(txt[0]->text());
    const rec::Place bodyPlace = rec::recordFilePlace(paths, txt[0]->text(), body);
    if (body.isEmpty() || bodyPlace == rec::Place::Link || bodyPlace == rec::Place::Foreign) {
        plat::msgBox(QStringLiteral("Error opening process!"), plat::vbInformation, QString());
        txtMain[1]->setText(QString());
    } else if (bodyPlace == rec::Place::Missing) {
        txtMain[1]->setText(QString());
    } else {
        txtMain[1]->setText(common::OpenText(body));
    }
    for (int i = 8; i <= 16; ++i)
        txt2[i]->setText(txt[i]->text());
    for (int i = 0; i < 30; ++i)
        Chbox2[i]->setValue(Chbox[i]->value());
    for (int i = 0; i < 48; ++i)
        rbtn2[i]->setValue(rbtn[i]->value());
    Chbox2[30]->setValue(common::vb::visible(Frame[4]) ? 1 : 0);
    AddMode = 0;
    common::vb::setVisible(Frame[3], true);
    Frame[3]->raise();
    m_find->layoutFind(false);
    pFR(false);
    cmdCancel->setFocus();
}

void RecordWindow::cmdCancel_Click()
{
    pFp();
    common::vb::setVisible(Frame[3], false);
    pFR(true);
    m_find->layoutFind(true);
}

void RecordWindow::showEditPicture(const QImage &image, double twipsWidth, double twipsHeight)
{
    Image2123->hide();
    Image2123->setScaledContents(false);
    const PictureFit fit = fitPicture(common::vb::left(Image21), common::vb::top(Image21), common::vb::width(Image21),
                                      common::vb::height(Image21), twipsWidth, twipsHeight);
    common::vb::move(Image2123, fit.left, fit.top, fit.width, fit.height);
    Image2123->setScaledContents(fit.stretch);
    Image2123->setPixmap(QPixmap::fromImage(image));
    Image2123->show();
    raisePicture(Image2123);
}

void RecordWindow::reportEditError(int number, const QString &description)
{
    const plat::RuntimeError e =
        description.isEmpty() ? plat::RuntimeError(number) : plat::RuntimeError(number, description);
    plat::tellFailedWrite(e.unexpectedMessage(), plat::vbCritical, QString(), this);
}

std::unique_ptr<rec::RecordStore> RecordWindow::openStoreForEdit(const rec::RecordPaths &paths)
{
    QString error;
    auto db = rec::RecordStore::open(paths.storeFile(), &error);
    if (!db)
        reportEditError(3343, error);
    return db;
}

} // namespace core
