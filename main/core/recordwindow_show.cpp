// Showing a record: its row, body, extras file and picture; the view
// guards that keep the shown values; the position counter.

#include "main/core/appstate.h"
#include "main/core/bodytext.h"
#include "main/core/recordpicture.h"
#include "main/core/recordwindow.h"

#include "common/textfile.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSignalBlocker>

namespace core {

// A selected entry alone is not enough: its row may be gone from the store. List1_Click clears
// m_shownFound and only showRow sets it again, so both tests together say that a listed record was
// really read.
bool RecordWindow::recordShown() const
{
    return List1->currentRow() != -1 && m_shownFound;
}

void RecordWindow::appendListed(const QList<rec::Listed> &rows)
{
    QStringList titles;
    titles.reserve(rows.size());
    for (const rec::Listed &r : rows)
        titles << r.title;
    // The count before the insertion is the offset of the new entries: with 3 entries already
    // listed, rows[0] becomes item 3 and gets its key there.
    const int first = List1->count();
    List1->addItems(titles); // one insertion for the whole list
    // The keys are no text: the view need not hear of them.
    const QSignalBlocker block(List1->model());
    for (int i = 0; i < rows.size(); ++i)
        List1->item(first + i)->setData(Qt::UserRole, rows[i].id);
}

qint64 RecordWindow::listedId(const QListWidgetItem *item)
{
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

int RecordWindow::listRowOf(qint64 id) const
{
    // 0 stands for no record, and listedId also returns it for an entry without a key, so it must
    // not be searched for.
    if (id == 0)
        return -1;
    // The current entry is tried first, which spares the scan of the whole list when it is already
    // the right one.
    if (listedId(List1->currentItem()) == id)
        return List1->currentRow();
    for (int i = 0; i < List1->count(); ++i)
        if (listedId(List1->item(i)) == id)
            return i;
    return -1;
}

void RecordWindow::selectShownInList()
{
    const int at = listRowOf(shownId());
    if (at >= 0 && List1->currentRow() != at)
        List1->setCurrentRow(at);
}

// Sets the row's values only. Picture and body are loaded afterwards by the callers, because
// pShowPhoto and pOpenTXT read the title box, PhotoExt and the exact-names flag set here.
void RecordWindow::showRow(const rec::Row &row)
{
    txt[0]->setText(row.name);
    for (int i = 0; i < 6; ++i)
        txt[i + 1]->setText(row.st[i]);
    PhotoExt = row.foto;
    m_shownFound = true;
    m_shownId = row.id;
    m_shownExactNames = PadDb && PadDb->titleExists(row.name, row.id);
}

void RecordWindow::List1_Click()
{
    // Emptied first, so that when pOpenTXT fails before reading the body, no text of the previous
    // record stays on view.
    txtMain[0]->setText(QString());

    // The row the entry names, read by its key.
    m_shownFound = false;
    if (PadDb) {
        if (const std::optional<rec::Row> row = PadDb->byId(listedId(List1->currentItem())))
            showRow(*row);
    }

    Image123->clear();
    Image123->hide();
    if (!PhotoExt.isEmpty())
        pShowPhoto();
    pOpenTXT();
    m_find->recordDisplayed();
}

rec::RecordPaths RecordWindow::shownPaths() const
{
    return m_shownExactNames ? state().paths.exactNames() : state().paths;
}

// Loads the body, then the extras, then fills the controls from them. A failure at any step jumps
// to the one message at the end, and what was filled before it stays: with damaged extras the body
// is already shown.
void RecordWindow::pOpenTXT()
{
    const rec::RecordPaths paths = shownPaths();
    const QString title = txt[0]->text();
    try {
        // The record's files are read only as the regular files they claim
        // to be: a link (or anything else) in their place is damage.
        // A row whose title another row holds in other letter case, without
        // a folder of its exact title, has no files: none are made for it.
        if (m_shownExactNames && rec::recordFolderPlace(paths, title) != rec::Place::Sound)
            throw plat::RuntimeError(plat::ErrPathNotFound);
        const QString body = paths.bodyFile(title);
        const rec::Place bodyPlace = rec::recordFilePlace(paths, title, body);
        if (body.isEmpty() || bodyPlace == rec::Place::Link || bodyPlace == rec::Place::Foreign)
            throw plat::RuntimeError(plat::ErrPathFileAccess);
        if (bodyPlace == rec::Place::Missing) {
            txtMain[0]->setText(QString());
            common::SaveText(body, QString());
        } else {
            txtMain[0]->setText(trimBody(common::OpenText(body)));
        }

        const QString extrasPath = paths.extrasFile(title);
        const rec::Place extrasPlace = rec::recordFilePlace(paths, title, extrasPath);
        if (extrasPath.isEmpty() || extrasPlace == rec::Place::Link || extrasPlace == rec::Place::Foreign)
            throw plat::RuntimeError(plat::ErrPathFileAccess);
        if (extrasPlace == rec::Place::Missing) {
            // Opening the file for reading makes an empty one, as before.
            QFile f(extrasPath);
            if (!f.open(QIODevice::WriteOnly))
                throw plat::RuntimeError(plat::ErrPathNotFound);
        }
        rec::Extras extras;
        const rec::ExtrasStatus status = rec::readExtras(extrasPath, extras);
        // Stored before the status is checked, so Chbox_Click and rbtn_Click answer from what this
        // record's file gave, not from the previous record.
        RecordExtras = extras;
        if (status != rec::ExtrasStatus::Ok)
            throw plat::RuntimeError(62); // Input past end of file

        // Extras 0 to 8 go to boxes 8 to 16. Box 7 is filled neither here nor in showRow, and
        // pCopy leaves it out too.
        for (int i = 0; i < 9; ++i)
            txt[i + 8]->setText(extras[size_t(i)]);
        // A value whose conversion throws ends the filling: the later check boxes and all option
        // buttons keep their old state, and Timer2 is not started.
        for (int i = 0; i < 30; ++i)
            Chbox[i]->setValue(plat::toInt(extras[size_t(rec::ExtraCheckFirst + i)]));
        for (int i = 0; i < 48; ++i)
            rbtn[i]->setValue(plat::toBool(extras[size_t(rec::ExtraOptionFirst + i)]));
        Timer2.start();
    } catch (const plat::RuntimeError &) {
        plat::msgBox(QStringLiteral("This record has an error! You must edit or delete it."), plat::vbInformation,
                     QStringLiteral("Error"), this);
    }
}

void RecordWindow::pShowPhoto()
{
    if (!PictureBoxVisible)
        return;
    // Hidden before the path is looked up, so each early return below leaves no old picture on
    // view.
    Image123->hide();
    const QString path = shownPaths().shownPictureFile(txt[0]->text(), PhotoExt);
    if (path.isEmpty())
        return;
    const std::optional<RecordPicture> pic = loadRecordPicture(path);
    if (!pic)
        return;
    const PictureFit fit = fitPicture(common::vb::left(Image1), common::vb::top(Image1), common::vb::width(Image1),
                                      common::vb::height(Image1), pic->twips.width(), pic->twips.height());
    // The move must come before the pixmap is made, since the picture is drawn for the size
    // Image123 has by then.
    common::vb::move(Image123, fit.left, fit.top, fit.width, fit.height);
    Image123->setScaledContents(fit.stretch);
    Image123->setPixmap(QPixmap::fromImage(pic->drawn(Image123->size())));
    Image123->show();
    raisePicture(Image123);
}

void RecordWindow::Timer2_Timer()
{
    // Stopped at once, so that each start by pOpenTXT sets the frame's visibility a single time.
    Timer2.stop();
    bool on = false;
    try {
        on = plat::toDouble(RecordExtras[rec::ExtraPictavoFlag]) == 1.0;
    } catch (const plat::RuntimeError &) {
        on = false; // only a damaged extras file holds no number here
    }
    common::vb::setVisible(Frame[4], on);
}

// With zz the body is the source, otherwise the field box numbered by MenuField. The clipboard is
// cleared even when no box fits, so its former content is lost in that case too.
void RecordWindow::pCopy(bool zz)
{
    const int field = MenuField;
    TextBox *box = zz ? txtMain[0] : (field >= 0 && field <= 16 && field != 7 ? txt[field] : nullptr);
    QApplication::clipboard()->clear();
    if (box)
        QApplication::clipboard()->setText(box->selText());
}

// Undoes the user's click by writing the stored value back. Only a stored number equal to 1 gives
// a checked box: 1 gives 1, while 0, 2 or text that is no number gives 0.
void RecordWindow::Chbox_Click(int i)
{
    int v = 0;
    if (recordShown()) {
        try {
            v = plat::toDouble(RecordExtras[size_t(rec::ExtraCheckFirst + i)]) == 1.0 ? 1 : 0;
        } catch (const plat::RuntimeError &) {
            v = 0;
        }
    }
    Chbox[i]->setValue(v);
}

void RecordWindow::rbtn_Click(int i)
{
    if (!recordShown()) {
        rbtn[i]->setValue(false);
        return;
    }
    // All 48 buttons are written back, not just the clicked one, because choosing one option
    // button can switch others off.
    for (int k = 0; k < 48; ++k) {
        bool v = false;
        try {
            v = plat::toBool(RecordExtras[size_t(rec::ExtraOptionFirst + k)]);
        } catch (const plat::RuntimeError &) {
            v = false;
        }
        rbtn[k]->setValue(v);
    }
}

void RecordWindow::txt_Change(int i)
{
    // Only the title box drives the counter. Other methods call this with 0 directly when the
    // title may not have changed but the position has.
    if (i != 0)
        return;
    if (common::vb::visible(List1)) {
        // Rows count from 0, so row 4 of 20 reads "5 from 20", and no selection (-1) reads 0.
        Label8->setText(QString::number(List1->currentRow() + 1));
        common::vb::setVisible(Label9, true);
    } else {
        Label8->setText(QString::number(List2->currentRow() + 1));
        common::vb::setVisible(Label9, false);
    }
    Label9->setText(Label8->text() + QLatin1String(" from ") + LCount->text());
    Label9->adjustSize();
}

void RecordWindow::selectWhole(TextBox *box)
{
    box->selectAll();
    box->setFocus();
}

void RecordWindow::showPaste()
{
    // The view body takes no paste.
    const QString before = txtMain[0]->text();
    plat::msgBox(QStringLiteral("Can't change from here!"), plat::vbOKOnly);
    // Writes back the text taken before the message, so a change made while the message is open
    // does not stay.
    txtMain[0]->setText(before);
    QApplication::beep();
}

} // namespace core
