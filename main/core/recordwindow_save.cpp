// Saving the edit panel: the Save click, the save of a new record and the
// save of an edited record, which moves the record to a new title.

#include "main/core/appstate.h"
#include "main/core/bodytext.h"
#include "main/core/recordwindow.h"

#include "common/settingskeys.h"
#include "main/records/recordlife.h"
#include "platform/atomicfile.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <QBuffer>
#include <QDateTime>
#include <QSignalBlocker>

namespace keys = common::keys;

namespace core {

namespace {

// A required flag: the whole number 0 to 255 the key holds; a key that holds
// none makes nothing required.
int requiredFlag(int i)
{
    try {
        return plat::toByte(setting(keys::indexed(keys::tFull, i)));
    } catch (const plat::RuntimeError &) {
        return 0;
    }
}

bool pictureRequired()
{
    try {
        return plat::toDouble(setting(keys::pFull)) != 0.0;
    } catch (const plat::RuntimeError &) {
        return false;
    }
}

bool optionOn(const QString &key)
{
    return setting(key) != QLatin1String("0");
}

// Line breaks typed into a field: CR LF pairs twice (a pair the first pass
// joins goes in the second), then the text box's own line feeds.
QString withoutBreaks(QString s)
{
    s.remove(QLatin1String("\r\n"));
    s.remove(QLatin1String("\r\n"));
    s.remove(QLatin1Char('\n'));
    return s;
}

} // namespace

void RecordWindow::cmdSave_Click()
{
    pFp();
    SaveRow = List1->currentRow();
    if (AddMode == -1)
        Timer44.start();
    else
        Timer33.start();
}

// Steps shared by both saves: the edited texts cleaned of line breaks, the
// title of the characters file names cannot hold, the body of its trailing
// blanks and breaks. The boxes show the cleaned texts; the title is returned.
QString RecordWindow::prepareEditTexts()
{
    for (int i = 0; i <= 16; ++i)
        if (i != 7)
            txt2[i]->setText(withoutBreaks(txt2[i]->text()));
    const QString title = rec::cleanTitle(txt2[0]->text());
    txt2[0]->setText(title);
    txtMain[1]->setText(trimBody(txtMain[1]->text()));
    return title;
}

bool RecordWindow::requiredFieldsMissing(bool checkGroups)
{
    if (checkGroups) {
        for (int g = 1; g <= 8; ++g) {
            if (RadioRequired[size_t(g)] != 1 || !common::vb::visible(Rfield2[size_t(g - 1)]))
                continue;
            bool selected = false;
            for (int k = 6 * (g - 1); k < 6 * g; ++k)
                selected = selected || (common::vb::visible(rbtn2[size_t(k)]) && rbtn2[size_t(k)]->value());
            if (!selected) {
                startGroupMarker(g - 1);
                plat::msgBox(QStringLiteral("RadioField: ") + QString::number(g) +
                                 QStringLiteral(" must be with selection!"),
                             plat::vbInformation, QString(), this);
                return true;
            }
        }
    }
    for (int i = 1; i <= 16; ++i) {
        if (requiredFlag(i) != 1)
            continue;
        const TextBox *box = i == 7 ? txtMain[1] : txt2[size_t(i)];
        if (plat::trimSpaces(box->text()).isEmpty()) {
            pEmptyField(i);
            return true;
        }
    }
    if (Image2123->pixmap().isNull() && pictureRequired()) {
        startPictureMarker();
        plat::msgBox(QStringLiteral("The Image field must not be empty!"), plat::vbInformation, QString(), this);
        return true;
    }
    return false;
}

rec::Extras RecordWindow::editExtras() const
{
    rec::Extras e = RecordExtras; // entry 39 keeps what it holds
    for (int i = 0; i < 9; ++i)
        e[size_t(rec::ExtraTextFirst + i)] = txt2[size_t(i + 8)]->text();
    for (int i = 0; i < 30; ++i)
        e[size_t(rec::ExtraCheckFirst + i)] = QString::number(Chbox2[size_t(i)]->value());
    for (int i = 0; i < 48; ++i)
        e[size_t(rec::ExtraOptionFirst + i)] =
            rbtn2[size_t(i)]->value() ? QStringLiteral("True") : QStringLiteral("False");
    e[rec::ExtraPictavoFlag] = QString::number(Chbox2[30]->value());
    e[rec::ExtraLastEdit] = rec::lastEditStamp(QDateTime::currentDateTime());
    return e;
}

void RecordWindow::finishSave()
{
    pFR(true);
    common::vb::setVisible(Frame[3], false);
    m_find->layoutFind(true);
    try {
        pLoad();
    } catch (const plat::RuntimeError &e) {
        plat::msgBox(e.unexpectedMessage(), plat::vbCritical, QString(), this);
    }
}

namespace {

void refuseDuplicate(TextBox *title, QWidget *parent)
{
    plat::msgBox(QStringLiteral("A record with this title already exists. Please enter a different title"),
                 plat::vbInformation, QStringLiteral("HMS"), parent);
    title->setText(QString());
    title->setFocus();
}

// The resized picture as the t_ file holds it: bitmap data.
QByteArray bitmapBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.convertToFormat(QImage::Format_RGB32).save(&buf, "BMP"))
        return {};
    return bytes;
}

} // namespace

void RecordWindow::showNotices(const QList<rec::Notice> &notices)
{
    for (const rec::Notice &n : notices) {
        switch (n.kind) {
        case rec::Notice::SaveFailed:
            plat::tellFailedWrite(QStringLiteral("Error in save process!"), plat::vbInformation, QString(), this);
            break;
        case rec::Notice::SourceMissing:
            plat::msgBox(n.detail + QStringLiteral(" does not exist!"), plat::vbExclamation,
                         QStringLiteral("Source File Missing"), this);
            break;
        case rec::Notice::DestinationExists:
            plat::msgBox(n.detail + QStringLiteral(" already exists!"), plat::vbExclamation,
                         QStringLiteral("Destination File Exists"), this);
            break;
        case rec::Notice::FileAccess:
            // A write that failed is told with its file and its cause.
            if (n.error != 0 && !n.detail.isEmpty())
                plat::tellFailedWrite(plat::writeErrorMessage(n.detail, n.error), plat::vbCritical, QString(), this);
            else
                reportEditError(plat::ErrPathFileAccess);
            break;
        case rec::Notice::StoreFailed:
            reportEditError(3343, n.detail);
            break;
        case rec::Notice::FolderIsLink:
            tellFolderIsLink(n.detail, QStringLiteral("The record"));
            break;
        }
    }
}

void RecordWindow::tellFolderIsLink(const QString &folder, const QString &notSaved)
{
    plat::tellFailedWrite(QStringLiteral("The folder of this record is a link to another place:\n") + folder +
                              QLatin1Char('\n') + notSaved + QStringLiteral(" was not saved."),
                          plat::vbExclamation, QStringLiteral("Save"), this);
}

rec::NewPicture RecordWindow::chosenPicture(const QString &ext) const
{
    return {PicSourceDir, PicSourceTitle, PicTitle, ext, bitmapBytes(picResizedImage)};
}

void RecordWindow::pSaveNew()
{
    const QString title = prepareEditTexts();
    const rec::RecordPaths &paths = state().paths;

    auto db = openStoreForEdit(paths);
    if (!db)
        return;
    const bool noTitle = rec::titleCountsAsEmpty(title);
    if (!noTitle && db->titleExists(title)) {
        refuseDuplicate(txt2[0], this);
        return;
    }
    // A title no folder can be named by, or one that shows nothing or
    // reads backwards, counts as no title.
    if (noTitle || !rec::isUsableTitle(title)) {
        pEmptyField(0);
        return;
    }
    if (requiredFieldsMissing(true))
        return;

    if (optionOn(keys::FCupauto))
        m_capture->captureAfterSave();
    if (optionOn(keys::Tsaveauto))
        m_capture->saveBodySnapshot();

    rec::NewRecord record;
    record.title = title;
    for (int i = 0; i < 6; ++i)
        record.st[i] = txt2[size_t(i + 1)]->text();
    record.body = txtMain[1]->text();
    if (!Image2123->pixmap().isNull() && PicChosen == 1)
        record.picture = chosenPicture(PicExt);
    record.extras = editExtras();

    const rec::Outcome outcome = rec::createRecord(*db, paths, record);
    showNotices(outcome.notices);
    if (!outcome.done)
        return;
    PhotoExt = outcome.photoExt;
    RecordExtras = record.extras;

    {
        const QSignalBlocker block(List1);
        appendListed({rec::Listed{outcome.id, title}});
    }
    finishSave();
    activate();
    m_find->syncFind();
}

void RecordWindow::pSaveEdit()
{
    const QString newTitle = prepareEditTexts();
    if (rec::titleCountsAsEmpty(newTitle) || !rec::isUsableTitle(newTitle)) {
        pEmptyField(0);
        return;
    }
    const rec::RecordPaths &paths = state().paths;

    auto db = openStoreForEdit(paths);
    if (!db)
        return;
    // The record edited is the row shown, by its key: never another row
    // that holds its title in other letter case.
    const std::optional<rec::Row> oldRow = db->byId(shownId());
    const QString oldTitle = oldRow ? oldRow->name : txt[0]->text();
    const bool changed = rec::titleKey(oldTitle) != rec::titleKey(newTitle);

    // The new title is taken when any of the record's places already
    // carries it: a record folder, an image folder or a row. A change of
    // case only may not give the record the title of another row that
    // holds it in other letter case either.
    if (changed ? rec::titleTaken(*db, paths, newTitle, oldRow ? oldRow->id : 0)
                : newTitle != oldTitle && db->titleExists(newTitle, oldRow ? oldRow->id : 0)) {
        refuseDuplicate(txt2[0], this);
        return;
    }
    if (requiredFieldsMissing(false))
        return;
    if (!oldRow) {
        reportEditError(3021, QStringLiteral("No current record."));
        return;
    }

    if (optionOn(keys::FCupauto))
        m_capture->captureAfterSave();
    if (optionOn(keys::Tsaveauto))
        m_capture->saveBodySnapshot();

    // The record moves to its new title (files first, then the row); a
    // failing step puts everything back. A new picture is copied aside
    // before that and takes the old one's place once the move stands.
    rec::Row row = *oldRow;
    row.name = newTitle;
    for (int i = 0; i < 6; ++i)
        row.st[i] = txt2[size_t(i + 1)]->text();
    row.foto = PictureChange == 2 ? QString() : PhotoExt;
    // The body and the extras are saved with the row: when they cannot be
    // written the save fails and the record keeps its files and row.
    const rec::EditedFiles files{txtMain[1]->text(), editExtras()};
    const rec::Outcome moved = PictureChange == 1
                                   ? rec::changeRecordPicture(*db, paths, *oldRow, row, PhotoExt,
                                                              chosenPicture(PicExtSaved), HadPicture == 1, {}, &files)
                                   : rec::changeRecord(*db, paths, *oldRow, row, PhotoExt, {}, &files);
    showNotices(moved.notices);
    if (!moved.done)
        return;

    if (PictureChange == 1) {
        PhotoExt = moved.photoExt;
    } else if (PictureChange == 2) {
        pKillPhoto2();
        PhotoExt.clear();
    }
    Image2123->clear();

    {
        const QSignalBlocker block(List1);
        delete List1->takeItem(listRowOf(oldRow->id));
        appendListed({rec::Listed{oldRow->id, newTitle}});
        List1->setCurrentRow(-1);
    }

    RecordExtras = files.extras;

    finishSave();
    Label9->setText(QString::number(List1->count()) + QLatin1String(" from ") + QString::number(List1->count()));
    Label9->adjustSize();
    m_find->syncFind();
}

} // namespace core
