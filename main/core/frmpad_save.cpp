// Saving the edit panel: the Save click, the save of a new record and the
// save of an edited record, which moves the record to a new title.

#include "main/core/appstate.h"
#include "main/core/bodytext.h"
#include "main/core/frmpad.h"

#include "common/inifunctions.h"
#include "common/textfile.h"
#include "main/records/recordfolder.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"
#include "platform/safepath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>

#include <cstdio>

namespace core {

namespace {

QString setting(const QString &key)
{
    return ReadIni(app().iniPath, QStringLiteral("Settings"), key, QStringLiteral("?"));
}

// A required flag: the whole number 0 to 255 the key holds; a key that holds
// none makes nothing required.
int requiredFlag(int i)
{
    try {
        return plat::toByte(setting(QStringLiteral("tFull%1").arg(i)));
    } catch (const plat::RuntimeError &) {
        return 0;
    }
}

bool pictureRequired()
{
    try {
        return plat::toDouble(setting(QStringLiteral("pFull"))) != 0.0;
    } catch (const plat::RuntimeError &) {
        return false;
    }
}

bool optionOn(const char *key)
{
    return setting(QLatin1String(key)) != QLatin1String("0");
}

QString trimSpaces(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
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

bool present(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// Renames done for one save, undone in reverse when a later one fails. A
// rename never replaces an entry and moves a link itself, never its target.
class MoveLog {
public:
    bool move(const QString &from, const QString &to)
    {
        if (from.isEmpty() || to.isEmpty() || present(to))
            return false;
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            return false;
        m_done.append({from, to});
        return true;
    }
    bool mkdir(const QString &path)
    {
        if (!QDir().mkdir(path))
            return false;
        m_made.append(path);
        return true;
    }
    void undo()
    {
        for (qsizetype i = m_done.size() - 1; i >= 0; --i)
            std::rename(QFile::encodeName(m_done[i].second).constData(),
                        QFile::encodeName(m_done[i].first).constData());
        for (const QString &d : m_made)
            QDir().rmdir(d);
        m_done.clear();
        m_made.clear();
    }

private:
    QList<QPair<QString, QString>> m_done;
    QStringList m_made;
};

// Moves a record from title o to title n: the image folder, the record
// folder and the files in it named by the title. False (with everything
// moved back) when any step fails.
bool moveRecord(const rec::RecordPaths &paths, const QString &o, const QString &n, const QString &photoExt,
                MoveLog &log)
{
    const QString hO = paths.imageFolder(o);
    const QString hN = paths.historyRoot() + QLatin1Char('/') + n;
    const QString fO = paths.recordFolder(o);
    const QString fN = paths.recordsRoot() + QLatin1Char('/') + n;
    if (hO.isEmpty() || fO.isEmpty() || !plat::isInside(paths.historyRoot(), hN) ||
        !plat::isInside(paths.recordsRoot(), fN))
        return false;

    if (present(hO)) {
        if (!log.move(hO, hN))
            return false;
    } else if (!present(hN)) {
        QDir().mkdir(hN); // an empty image folder; the record is whole without it
    }

    const QFileInfo folder(fO);
    if (folder.isSymLink())
        return false; // its files would be renamed through the link
    if (!folder.exists())
        return log.mkdir(fN);
    if (!folder.isDir() || !log.move(fO, fN))
        return false;

    QList<QPair<QString, QString>> names = {
        {o + QLatin1String(".txt"), n + QLatin1String(".txt")},
        {o + QLatin1String("_db.txt"), n + QLatin1String("_db.txt")},
    };
    if (!photoExt.isEmpty()) {
        names.append({o + photoExt, n + photoExt});
        names.append({QLatin1String("t_") + o + photoExt, QLatin1String("t_") + n + photoExt});
    }
    for (const auto &[from, to] : names) {
        const QString src = rec::RecordPaths::resolve(fN, from);
        if (present(src) && !log.move(src, fN + QLatin1Char('/') + to))
            return false;
    }
    return true;
}

} // namespace

void FrmPad::cmdSave_Click()
{
    AppState &a = app();
    pFp();
    a.saveRow = List1->currentRow();
    if (a.addMode == -1)
        Timer44.start();
    else
        Timer33.start();
}

// Steps shared by both saves: the edited texts cleaned of line breaks, the
// title of the characters file names cannot hold, the body of its trailing
// blanks and breaks.
bool FrmPad::prepareEditTexts()
{
    for (int i = 0; i <= 16; ++i)
        if (i != 7)
            txt2[i]->setText(withoutBreaks(txt2[i]->text()));
    txt2[0]->setText(trimSpaces(ReplaceChars(txt2[0]->text(), TitleCharSet)));
    txtMain[1]->setText(trimBody(txtMain[1]->text()));
    return true;
}

bool FrmPad::requiredFieldsMissing(bool checkGroups)
{
    AppState &a = app();
    if (checkGroups) {
        for (int g = 1; g <= 8; ++g) {
            if (a.radioRequired[size_t(g)] != 1 || !vb::visible(Rfield2[size_t(g - 1)]))
                continue;
            bool selected = false;
            for (int k = 6 * (g - 1); k < 6 * g; ++k)
                selected = selected || (vb::visible(rbtn2[size_t(k)]) && rbtn2[size_t(k)]->value());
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
        if (trimSpaces(box->text()).isEmpty()) {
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

rec::Extras FrmPad::editExtras() const
{
    rec::Extras e = app().recordExtras; // entry 39 keeps what it holds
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

void FrmPad::finishSave()
{
    pFR(true);
    vb::setVisible(Frame[3], false);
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

} // namespace

void FrmPad::pSaveNew()
{
    AppState &a = app();
    prepareEditTexts();
    const QString title = txt2[0]->text();

    QString error;
    auto db = rec::RecordStore::open(a.resourcePath + QLatin1String("/Container.mdb"), &error);
    if (!db) {
        reportEditError(3343, error);
        return;
    }
    if (!title.isEmpty() && db->titleExists(title)) {
        refuseDuplicate(txt2[0], this);
        return;
    }
    // A title no folder can be named by counts as no title.
    if (!rec::isUsableTitle(title)) {
        pEmptyField(0);
        return;
    }
    if (requiredFieldsMissing(true))
        return;

    if (optionOn("FCupauto"))
        m_capture->captureAfterSave();
    if (optionOn("Tsaveauto"))
        m_capture->saveBodySnapshot();

    const rec::RecordPaths paths(a.appFolder);
    // Without its folder the record is not stored at all.
    if (!rec::makeRecordFolder(paths, title)) {
        reportEditError(plat::ErrPathFileAccess);
        return;
    }
    SaveText(paths.bodyFile(title), txtMain[1]->text());

    a.photoExt.clear();
    if (!Image2123->pixmap().isNull() && PicChosen == 1) {
        a.photoExt = PicExt;
        const rec::CopyPhotoResult r =
            rec::copyPhoto(paths, title, PicSourceDir, PicSourceTitle, PicTitle, a.photoExt);
        if (r == rec::CopyPhotoResult::Refused || r == rec::CopyPhotoResult::Failed) {
            reportEditError(plat::ErrPathFileAccess);
            a.photoExt.clear();
        } else if (!plat::pic::savePictureBmp(picResizedImage, paths.resizedPictureFile(title, a.photoExt))) {
            reportEditError(plat::ErrPathFileAccess);
        }
    }

    rec::Row row;
    row.name = title;
    for (int i = 0; i < 6; ++i)
        row.st[i] = txt2[size_t(i + 1)]->text();
    row.foto = a.photoExt;
    if (db->add(row) == 0) {
        reportEditError(3343, db->lastError());
        return;
    }

    a.recordExtras = editExtras();
    if (!rec::writeExtras(paths.extrasFile(title), a.recordExtras))
        reportEditError(plat::ErrPathFileAccess);

    {
        const QSignalBlocker block(List1);
        List1->addItem(title);
    }
    finishSave();
    activate();
    m_find->syncFind();
}

void FrmPad::pSaveEdit()
{
    AppState &a = app();
    prepareEditTexts();
    const QString oldTitle = txt[0]->text();
    const QString newTitle = txt2[0]->text();
    if (!rec::isUsableTitle(newTitle)) {
        pEmptyField(0);
        return;
    }
    const bool changed = rec::titleKey(oldTitle) != rec::titleKey(newTitle);
    const rec::RecordPaths paths(a.appFolder);

    QString error;
    auto db = rec::RecordStore::open(a.resourcePath + QLatin1String("/Container.mdb"), &error);
    if (!db) {
        reportEditError(3343, error);
        return;
    }
    const QListWidgetItem *item = List1->currentItem();
    const std::optional<rec::Row> oldRow = item ? db->find(item->text()) : std::nullopt;

    // The new title is taken when any of the record's places already
    // carries it: a record folder, an image folder or a row.
    if (changed && (present(paths.recordFolder(newTitle)) || present(paths.imageFolder(newTitle)) ||
                    db->titleExists(newTitle, oldRow ? oldRow->id : 0))) {
        refuseDuplicate(txt2[0], this);
        return;
    }
    if (requiredFieldsMissing(false))
        return;
    if (!oldRow) {
        reportEditError(3021, QStringLiteral("No current record."));
        return;
    }

    if (optionOn("FCupauto"))
        m_capture->captureAfterSave();
    if (optionOn("Tsaveauto"))
        m_capture->saveBodySnapshot();

    QString newFoto = a.photoExt;
    if (PictureChange == 1)
        newFoto = PicExtSaved;
    else if (PictureChange == 2)
        newFoto.clear();

    // The row first, then the files; a failing move puts both back.
    rec::Row row = *oldRow;
    row.name = newTitle;
    for (int i = 0; i < 6; ++i)
        row.st[i] = txt2[size_t(i + 1)]->text();
    row.foto = newFoto;
    if (!db->update(row)) {
        reportEditError(3343, db->lastError());
        return;
    }
    if (changed) {
        MoveLog log;
        if (!moveRecord(paths, oldTitle, newTitle, a.photoExt, log)) {
            log.undo();
            db->update(*oldRow);
            reportEditError(plat::ErrPathFileAccess);
            return;
        }
    } else {
        const QString h = paths.imageFolder(oldTitle);
        if (!present(h))
            QDir().mkdir(h);
    }

    SaveText(paths.bodyFile(newTitle), txtMain[1]->text());

    if (PictureChange == 1) {
        pKillPhoto2();
        a.photoExt = PicExtSaved;
        const rec::CopyPhotoResult r =
            rec::copyPhoto(paths, newTitle, PicSourceDir, PicSourceTitle, PicTitle, a.photoExt);
        if (r == rec::CopyPhotoResult::Refused || r == rec::CopyPhotoResult::Failed)
            reportEditError(plat::ErrPathFileAccess);
        else if (!plat::pic::savePictureBmp(picResizedImage, paths.resizedPictureFile(newTitle, a.photoExt)))
            reportEditError(plat::ErrPathFileAccess);
    } else if (PictureChange == 2) {
        pKillPhoto2();
        a.photoExt.clear();
    }
    Image2123->clear();

    {
        const QSignalBlocker block(List1);
        delete List1->takeItem(List1->currentRow());
        List1->addItem(newTitle);
        List1->setCurrentRow(-1);
    }

    a.recordExtras = editExtras();
    if (!rec::writeExtras(paths.extrasFile(newTitle), a.recordExtras))
        reportEditError(plat::ErrPathFileAccess);

    finishSave();
    Label9->setText(QString::number(List1->count()) + QLatin1String(" from ") + QString::number(List1->count()));
    Label9->adjustSize();
    m_find->syncFind();
}

} // namespace core
