#include "main/records/recordlife.h"
#include "main/records/recordfolder.h"

#include "common/textfile.h"
#include "platform/atomicfile.h"
#include "platform/convert.h"
#include "platform/profile.h"
#include "platform/safepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <tuple>
#include <utility>

namespace rec {

namespace {

// What an entry is, by lstat: a link is a link, whatever it points at.
enum class Kind { None, Dir, File, Link, Other };

Kind kindOf(const QString &path)
{
    if (path.isEmpty())
        return Kind::None;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? Kind::None : Kind::Other;
    if (S_ISLNK(st.st_mode))
        return Kind::Link;
    if (S_ISDIR(st.st_mode))
        return Kind::Dir;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    return Kind::Other;
}

bool present(const QString &path)
{
    return kindOf(path) != Kind::None;
}

// path resolved (links and all) is a direct child of folder resolved.
bool resolvesInside(const QString &folder, const QString &path)
{
    const QString f = QFileInfo(folder).canonicalFilePath();
    const QString p = QFileInfo(path).canonicalFilePath();
    return !f.isEmpty() && !p.isEmpty() && QFileInfo(p).absolutePath() == f;
}

bool renameEntry(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The work folder of resource/folder or resource/history: a record folder
// being put together or an image or record folder being deleted waits
// there under its own name. Its name holds a control character, which no
// title holds, so it is never a record's folder.
QString workFolder(const QString &root)
{
    return root + QLatin1String("/.pending") + QChar(0x7F);
}

// The work folder as a real folder (made when missing); empty when none can
// be had, error (when given) then holding the errno of the failed mkdir.
// Anything else in its place is removed as an entry, never followed.
QString makeWorkFolder(const QString &root, int *error = nullptr)
{
    const QString work = workFolder(root);
    if (kindOf(work) != Kind::Dir && kindOf(work) != Kind::None && !plat::removeTree(work, root))
        return {};
    if (kindOf(work) == Kind::None && ::mkdir(QFile::encodeName(work).constData(), 0777) != 0 && error)
        *error = errno;
    return kindOf(work) == Kind::Dir ? work : QString();
}

// Moves an entry into the work folder under its own name; a leftover of the
// same name there goes first. Empty when nothing could be moved.
QString moveAside(const QString &root, const QString &entry)
{
    const QString work = makeWorkFolder(root);
    if (work.isEmpty())
        return {};
    const QString aside = work + QLatin1Char('/') + QFileInfo(entry).fileName();
    if (present(aside) && !plat::removeTree(aside, work))
        return {};
    return renameEntry(entry, aside) ? aside : QString();
}

// Removes an entry of a work folder, then the work folder when it is empty.
bool removeAside(const QString &root, const QString &aside)
{
    const bool ok = aside.isEmpty() || plat::removeTree(aside, workFolder(root));
    QDir().rmdir(workFolder(root));
    return ok;
}

bool isRightToLeftOrBreak(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

// Characters that show nothing: Unicode's white space and its default
// ignorable code points (format characters, fillers, variation selectors).
bool isInvisible(char32_t c)
{
    if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format)
        return true;
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F) ||
           c == 0x2800 || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFFA0 || (c >= 0xE0000 && c <= 0xE0FFF);
}

} // namespace

// ---------------------------------------------------------------------------
// Titles

QString cleanTitle(const QString &typed)
{
    return plat::trimSpaces(common::ReplaceChars(typed, common::TitleCharSet));
}

bool titleCountsAsEmpty(const QString &title)
{
    bool visible = false;
    for (const char32_t c : title.toUcs4()) {
        if (isRightToLeftOrBreak(c))
            return true;
        if (!isInvisible(c))
            visible = true;
    }
    return !visible;
}

// ---------------------------------------------------------------------------
// Places

Place recordFolderPlace(const RecordPaths &paths, const QString &title)
{
    const QString folder = paths.recordFolder(title);
    switch (kindOf(folder)) {
    case Kind::None:
        return Place::Missing;
    case Kind::Link:
        return Place::Link;
    case Kind::Dir:
        return resolvesInside(paths.recordsRoot(), folder) ? Place::Sound : Place::Foreign;
    default:
        return Place::Foreign;
    }
}

Place recordFilePlace(const RecordPaths &paths, const QString &title, const QString &file)
{
    const Place folder = recordFolderPlace(paths, title);
    if (folder != Place::Sound)
        return folder;
    const QString dir = paths.recordFolder(title);
    if (file.isEmpty() || QFileInfo(file).absolutePath() != QFileInfo(dir).absoluteFilePath())
        return Place::Foreign;
    switch (kindOf(file)) {
    case Kind::None:
        return Place::Missing;
    case Kind::Link:
        return Place::Link;
    case Kind::File:
        return resolvesInside(dir, file) ? Place::Sound : Place::Foreign;
    default:
        return Place::Foreign;
    }
}

std::unique_ptr<plat::FileReplacement> stageRecordFile(const RecordPaths &paths, const QString &title,
                                                       const QString &file, const QByteArray &bytes, int *error)
{
    if (error)
        *error = 0;
    switch (recordFilePlace(paths, title, file)) {
    case Place::Missing:
    case Place::Sound:
    case Place::Link:
        break;
    default:
        return nullptr;
    }
    auto out = std::make_unique<plat::FileReplacement>(file, plat::LinkRule::Replace);
    if (!out->write(bytes) || !out->finish()) {
        if (error)
            *error = out->error();
        return nullptr;
    }
    return out;
}

bool writeRecordFile(const RecordPaths &paths, const QString &title, const QString &file, const QByteArray &bytes)
{
    const auto out = stageRecordFile(paths, title, file, bytes);
    return out && out->commit();
}

bool writeBodyText(const RecordPaths &paths, const QString &title, const QString &text)
{
    const QString file = paths.bodyFile(title);
    if (recordFolderPlace(paths, title) == Place::Sound)
        plat::removeStaleTemporaries(file);
    return writeRecordFile(paths, title, file, common::TextFileBytes(text));
}

bool writeRecordExtras(const RecordPaths &paths, const QString &title, const Extras &extras)
{
    const QString file = paths.extrasFile(title);
    if (recordFolderPlace(paths, title) == Place::Sound)
        plat::removeStaleTemporaries(file);
    return writeRecordFile(paths, title, file, serializeExtras(extras));
}

namespace {

// The body and the extras of an edit, both written beside their files before
// either replaces its file: a full disk stops the save before any file of the
// record changes.
class StagedFiles {
public:
    bool stage(const RecordPaths &paths, const QString &title, const EditedFiles &files)
    {
        const QString body = paths.bodyFile(title);
        const QString extras = paths.extrasFile(title);
        if (recordFolderPlace(paths, title) == Place::Sound) {
            plat::removeStaleTemporaries(body);
            plat::removeStaleTemporaries(extras);
        }
        m_body = stageRecordFile(paths, title, body, common::TextFileBytes(files.body));
        m_extras = m_body ? stageRecordFile(paths, title, extras, serializeExtras(files.extras)) : nullptr;
        if (m_body && m_extras)
            return true;
        discard();
        return false;
    }
    // Before the folder that holds them moves back.
    void discard()
    {
        m_body.reset();
        m_extras.reset();
    }
    bool commit() { return (!m_body || m_body->commit()) && (!m_extras || m_extras->commit()); }

private:
    std::unique_ptr<plat::FileReplacement> m_body, m_extras;
};

} // namespace

bool deletePictureFiles(const RecordPaths &paths, const QString &title, const QString &ext)
{
    const QString picture = paths.pictureFile(title, ext);
    const QString resized = paths.resizedPictureFile(title, ext);
    if (ext.isEmpty() || picture.isEmpty() || resized.isEmpty() || recordFolderPlace(paths, title) != Place::Sound)
        return false;
    if (!plat::removeFile(picture, paths.recordsRoot()))
        return false;
    return plat::removeFile(resized, paths.recordsRoot());
}

// ---------------------------------------------------------------------------
// Creating

CopyPhotoResult storePicture(const RecordPaths &paths, const QString &title, const NewPicture &picture,
                             QList<Notice> &notices)
{
    QString named;
    int error = 0;
    const QByteArray *resized = picture.resizedBmp.isEmpty() ? nullptr : &picture.resizedBmp;
    const CopyPhotoResult r = copyPhoto(paths, title, picture.sourceDir, picture.sourceTitle, picture.picTitle,
                                        picture.ext, &named, resized, &error);
    switch (r) {
    case CopyPhotoResult::Copied:
        if (!resized)
            notices.append({Notice::FileAccess, QString()});
        break;
    case CopyPhotoResult::Refused:
        notices.append({Notice::FileAccess, QString()});
        break;
    case CopyPhotoResult::Failed:
        notices.append({Notice::FileAccess, named, error});
        break;
    // As a changed record keeps its picture when the chosen one is missing
    // or clashes, a new one has none: no row names a picture that is not
    // there, and no resized copy is left without it.
    case CopyPhotoResult::SourceMissing:
        notices.append({Notice::SourceMissing, named});
        break;
    case CopyPhotoResult::DestinationExists:
        notices.append({Notice::DestinationExists, named});
        break;
    }
    return r;
}

Outcome createRecord(RecordStore &store, const RecordPaths &paths, const NewRecord &record, const StepSeam &seam)
{
    Outcome o;
    const auto step = [&seam](ChangeStep s) { return !seam || seam(s); };
    const QString &title = record.title;
    // Without its own real folder the record is not stored at all.
    const Place folder = recordFolderPlace(paths, title);
    if (folder == Place::Link) {
        o.notices.append({Notice::FolderIsLink, paths.recordFolder(title)});
        return o;
    }
    // A new folder is put together aside and comes under the title with the
    // row; a folder already there (without a row) is used as it is.
    RecordPaths target = paths;
    QString aside;
    if (folder == Place::Missing) {
        const QString work = makeWorkFolder(paths.recordsRoot());
        if (!work.isEmpty()) {
            target = paths.withRecordsRoot(work);
            aside = target.recordFolder(title);
            if (present(aside) && !plat::removeTree(aside, work))
                aside.clear();
        }
        if (aside.isEmpty()) {
            o.notices.append({Notice::FileAccess, QString()});
            return o;
        }
    }
    if (!step(ChangeStep::NewFolder) || !makeRecordFolder(target, title)) {
        removeAside(paths.recordsRoot(), aside);
        o.notices.append({Notice::FileAccess, QString()});
        return o;
    }
    // A record whose body or extras cannot be written is not stored: the
    // folder made for it goes, one that was there keeps its files.
    const auto stop = [&] {
        removeAside(paths.recordsRoot(), aside);
        o.notices.append({Notice::SaveFailed, QString()});
        o.photoExt.clear();
        return o;
    };
    if (!step(ChangeStep::NewBody) || !writeBodyText(target, title, record.body))
        return stop();

    if (record.picture && step(ChangeStep::NewPicture)) {
        const CopyPhotoResult stored = storePicture(target, title, *record.picture, o.notices);
        // A picture that cannot be written whole stops the save as the
        // body does, told once with its file and cause: the same save goes
        // through once there is room.
        if (stored == CopyPhotoResult::Failed) {
            // Told by the record's own file, not by the one in the work folder.
            const QString &ext = record.picture->ext;
            QString &file = o.notices.back().detail;
            if (file == target.pictureFile(title, ext))
                file = paths.pictureFile(title, ext);
            else if (file == target.resizedPictureFile(title, ext))
                file = paths.resizedPictureFile(title, ext);
            removeAside(paths.recordsRoot(), aside);
            return o;
        }
        if (stored == CopyPhotoResult::Copied)
            o.photoExt = record.picture->ext;
    }
    if (!step(ChangeStep::NewExtras) || !writeRecordExtras(target, title, record.extras))
        return stop();

    Row row;
    row.name = title;
    for (int i = 0; i < 6; ++i)
        row.st[i] = record.st[i];
    row.foto = o.photoExt;
    if (!step(ChangeStep::NewRow) || (o.id = store.add(row)) == 0) {
        removeAside(paths.recordsRoot(), aside);
        o.notices.append({Notice::StoreFailed, store.lastError()});
        return o;
    }
    if (!aside.isEmpty()) {
        // Left aside, the folder comes into place at the next start.
        if (!step(ChangeStep::NewPlace) ||
            !renameEntry(aside, paths.recordsRoot() + QLatin1Char('/') + QFileInfo(aside).fileName()))
            o.notices.append({Notice::FileAccess, QString()});
        QDir().rmdir(workFolder(paths.recordsRoot()));
    }
    o.done = true;
    return o;
}

// ---------------------------------------------------------------------------
// Renaming

bool titleTaken(const RecordStore &store, const RecordPaths &paths, const QString &title, qint64 exceptId)
{
    return present(paths.recordFolder(title)) || present(paths.imageFolder(title)) ||
           store.titleExists(title, exceptId);
}

namespace {

// Renames done for one change, undone in reverse when a later step fails.
// A rename never replaces an entry and moves a link itself, never its
// target. Nothing is undone by itself: a change the program could not end
// is found by its journal at the next start.
class MoveLog {
public:
    bool move(const QString &from, const QString &to)
    {
        if (from.isEmpty() || to.isEmpty() || present(to) || !renameEntry(from, to))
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
    bool undo()
    {
        bool ok = true;
        for (qsizetype i = m_done.size() - 1; i >= 0; --i)
            ok = renameEntry(m_done[i].second, m_done[i].first) && ok;
        for (const QString &d : m_made)
            ok = QDir().rmdir(d) && ok;
        m_done.clear();
        m_made.clear();
        return ok;
    }

private:
    QList<QPair<QString, QString>> m_done;
    QStringList m_made;
};

// The files of a record folder named by the title, with their steps.
struct TitledFile {
    ChangeStep step;
    QString from, to;
};

QList<TitledFile> titledFiles(const QString &o, const QString &n, const QString &ext)
{
    QList<TitledFile> names = {
        {ChangeStep::BodyFile, o + QLatin1String(".txt"), n + QLatin1String(".txt")},
        {ChangeStep::ExtrasFile, o + QLatin1String("_db.txt"), n + QLatin1String("_db.txt")},
    };
    if (!ext.isEmpty()) {
        names.append({ChangeStep::PictureFile, o + ext, n + ext});
        names.append({ChangeStep::ResizedPicture, QLatin1String("t_") + o + ext, QLatin1String("t_") + n + ext});
    }
    return names;
}

// The journal: what a change of title moves, for the next start.
struct Journal {
    qint64 id = 0;
    QString oldTitle, newTitle, ext;
};

const QByteArray JournalMark = "record title change 1";

QByteArray journalBytes(const Journal &j)
{
    return JournalMark + '\n' + QByteArray::number(j.id) + '\n' + j.oldTitle.toUtf8() + '\n' + j.newTitle.toUtf8() +
           '\n' + j.ext.toUtf8() + '\n';
}

// A journal as the file holds it; nothing when it is not one this program
// wrote (outside input like any file: every field is checked).
std::optional<Journal> readJournal(const RecordPaths &paths)
{
    const std::optional<QByteArray> bytes = plat::readFileNoLink(paths.changeJournal(), 4096);
    if (!bytes)
        return std::nullopt;
    const QList<QByteArray> lines = bytes->split('\n');
    if (lines.size() < 5 || lines[0] != JournalMark)
        return std::nullopt;
    Journal j;
    bool ok = false;
    j.id = lines[1].toLongLong(&ok);
    j.oldTitle = QString::fromUtf8(lines[2]);
    j.newTitle = QString::fromUtf8(lines[3]);
    j.ext = QString::fromUtf8(lines[4]);
    if (!ok || j.id <= 0 || !isUsableTitle(j.oldTitle) || !isUsableTitle(j.newTitle) ||
        titleKey(j.oldTitle) == titleKey(j.newTitle) ||
        (!j.ext.isEmpty() && paths.pictureFile(j.oldTitle, j.ext).isEmpty()))
        return std::nullopt;
    return j;
}

// Moves a record from title o to title n: the image folder, the record
// folder and the files in it named by the title. False when a step fails;
// what was moved is in the log.
bool moveRecord(const RecordPaths &paths, const QString &o, const QString &n, const QString &ext, MoveLog &log,
                const std::function<bool(ChangeStep)> &step)
{
    const QString hO = paths.imageFolder(o);
    const QString hN = paths.historyRoot() + QLatin1Char('/') + n;
    const QString fO = paths.recordFolder(o);
    const QString fN = paths.recordsRoot() + QLatin1Char('/') + n;
    if (hO.isEmpty() || fO.isEmpty() || !plat::isInside(paths.historyRoot(), hN) ||
        !plat::isInside(paths.recordsRoot(), fN))
        return false;

    if (!step(ChangeStep::ImageFolder))
        return false;
    if (present(hO)) {
        if (!log.move(hO, hN))
            return false;
    } else if (!present(hN)) {
        log.mkdir(hN); // an empty image folder; the record is whole without it
    }

    if (!step(ChangeStep::RecordFolder))
        return false;
    switch (kindOf(fO)) {
    case Kind::None:
        return log.mkdir(fN);
    case Kind::Dir:
        if (!log.move(fO, fN))
            return false;
        break;
    default:
        return false; // a link's files would be renamed through it
    }

    for (const TitledFile &t : titledFiles(o, n, ext)) {
        // Temporaries a killed write left under the old name would keep it
        // for good: the stale ones go.
        const QString src = RecordPaths::resolve(fN, t.from);
        plat::removeStaleTemporaries(src);
        if (!present(src))
            continue;
        if (!step(t.step) || !log.move(src, fN + QLatin1Char('/') + t.to))
            return false;
    }
    return true;
}

} // namespace

namespace {

// The record's own files: for a row whose title another row holds in other
// letter case (a store edited by hand) only those of its exact title, never
// the other record's.
RecordPaths ownPaths(const RecordStore &store, const RecordPaths &paths, const Row &row)
{
    return store.titleExists(row.name, row.id) ? paths.exactNames() : paths;
}

} // namespace

Outcome changeRecord(RecordStore &store, const RecordPaths &givenPaths, const Row &oldRow, const Row &row,
                     const QString &photoExt, const StepSeam &seam, const EditedFiles *files)
{
    const RecordPaths paths = ownPaths(store, givenPaths, oldRow);
    Outcome o;
    const auto step = [&seam](ChangeStep s) { return !seam || seam(s); };
    const QString &oldTitle = oldRow.name;
    const QString &newTitle = row.name;

    // Nothing is written into or through a record folder that is not real.
    switch (recordFolderPlace(paths, oldTitle)) {
    case Place::Link:
        o.notices.append({Notice::FolderIsLink, paths.recordFolder(oldTitle)});
        return o;
    case Place::Foreign:
        o.notices.append({Notice::FileAccess, QString()});
        return o;
    case Place::Missing:
        // A record without a folder (a twin that never had one of its own
        // among them) gets its own, for the files saved with the change.
        makeRecordFolder(paths, oldTitle);
        break;
    case Place::Sound:
        break;
    }

    // The body and the extras are written beside their files first; they
    // take their places only once the row has changed.
    StagedFiles staged;
    const auto stage = [&](const QString &title) {
        return !files || (step(ChangeStep::Files) && staged.stage(paths, title, *files));
    };
    const auto putInPlace = [&] {
        if (!staged.commit())
            o.notices.append({Notice::FileAccess, QString()});
    };

    if (titleKey(oldTitle) == titleKey(newTitle)) {
        if (!stage(newTitle)) {
            o.notices.append({Notice::SaveFailed, QString()});
            return o;
        }
        if (!step(ChangeStep::Row) || !store.update(row)) {
            o.notices.append({Notice::StoreFailed, store.lastError()});
            return o;
        }
        putInPlace();
        const QString h = paths.imageFolder(oldTitle);
        if (!h.isEmpty() && !present(h))
            QDir().mkdir(h);
        o.done = true;
        return o;
    }

    // A change left over from before is finished first: one journal at a time.
    if (!finishInterruptedChange(store, paths)) {
        o.notices.append({Notice::FileAccess, QString()});
        return o;
    }
    const QString journal = paths.changeJournal();
    int error = 0;
    if (!step(ChangeStep::Journal) ||
        !plat::writeFileNoLink(journal, journalBytes({oldRow.id, oldTitle, newTitle, photoExt}), &error)) {
        o.notices.append({Notice::FileAccess, journal, error});
        return o;
    }

    // The files first: until the row changes, the record is the old one.
    MoveLog log;
    if (!moveRecord(paths, oldTitle, newTitle, photoExt, log, step)) {
        if (log.undo())
            QFile::remove(journal);
        o.notices.append({Notice::FileAccess, QString()});
        return o;
    }
    if (!stage(newTitle)) {
        if (log.undo())
            QFile::remove(journal);
        o.notices.append({Notice::SaveFailed, QString()});
        return o;
    }
    if (!step(ChangeStep::Row) || !store.update(row)) {
        const QString error = store.lastError();
        staged.discard();
        if (log.undo())
            QFile::remove(journal);
        o.notices.append({Notice::StoreFailed, error});
        return o;
    }
    putInPlace();
    // The change stands; a journal left behind is dropped at the next start.
    if (step(ChangeStep::JournalRemoval))
        QFile::remove(journal);
    o.done = true;
    return o;
}

namespace {

// The chosen picture and its resized copy while they wait in the work folder
// of resource/folder. Their names hold a control character, which no title
// holds: the next start removes them whatever the records are.
struct AsidePicture {
    QString work, picture, resized;
};

void dropAside(const AsidePicture &a)
{
    for (const QString &f : {a.picture, a.resized})
        if (present(f))
            plat::removeTree(f, a.work);
    QDir().rmdir(a.work);
}

// Why a picture could not be put aside: the file (as the user knows it) and
// the errno; no error when none is known.
struct AsideFailure {
    QString file;
    int error = 0;
};

// Copies the chosen file and writes the resized copy into the work folder;
// nothing when either cannot be had whole, failure then telling why. The
// files named are the source read and the record's own picture files the
// copies are made for (title: the record's title after the save).
std::optional<AsidePicture> putPictureAside(const RecordPaths &paths, const QString &title, const QString &source,
                                            const NewPicture &picture, AsideFailure &failure)
{
    int error = 0;
    const QString work = makeWorkFolder(paths.recordsRoot(), &error);
    if (work.isEmpty() || picture.resizedBmp.isEmpty()) {
        if (work.isEmpty())
            failure = {paths.recordFolder(title), error};
        return std::nullopt;
    }
    const AsidePicture a{work, work + QLatin1String("/picture") + QChar(0x7F),
                         work + QLatin1String("/resized") + QChar(0x7F)};
    const auto fail = [&](const QString &file, int why) {
        failure = {file, why};
        dropAside(a);
        return std::nullopt;
    };
    QFile in(source);
    const bool read = in.open(QIODevice::ReadOnly);
    const QByteArray bytes = read ? in.readAll() : QByteArray();
    if (!read || in.error() != QFileDevice::NoError)
        return fail(source, EIO);
    // A leftover of an earlier save goes first: the writes make new files.
    for (const QString &f : {a.picture, a.resized})
        if (present(f) && !plat::removeTree(f, work))
            return fail(QString(), 0);
    if (!plat::writeFileNoLink(a.picture, bytes, &error))
        return fail(paths.pictureFile(title, picture.ext), error);
    if (!plat::writeFileNoLink(a.resized, picture.resizedBmp, &error))
        return fail(paths.resizedPictureFile(title, picture.ext), error);
    return a;
}

// The chosen file is the record's own picture, by whatever path it was chosen.
bool isOwnPicture(const RecordPaths &paths, const QString &title, const QString &ext, const QString &source)
{
    const QString own = paths.pictureFile(title, ext);
    if (ext.isEmpty() || own.isEmpty() || recordFilePlace(paths, title, own) != Place::Sound)
        return false;
    const QString chosen = QFileInfo(source).canonicalFilePath();
    return !chosen.isEmpty() && chosen == QFileInfo(own).canonicalFilePath();
}

// The path told when the record folder holds another file of the chosen
// file's own name; the record's picture and its resized copy do not count
// when the save removes them. Empty when there is none.
QString clashingFile(const RecordPaths &paths, const QString &title, const QString &ext, const QString &picTitle,
                     bool removesOld)
{
    const QString folder = paths.recordFolder(title);
    if (recordFolderPlace(paths, title) != Place::Sound)
        return {};
    const QString clash = RecordPaths::resolve(folder, picTitle);
    if (!QFileInfo::exists(clash))
        return {};
    if (removesOld && !ext.isEmpty() &&
        (clash == paths.pictureFile(title, ext) || clash == paths.resizedPictureFile(title, ext)))
        return {};
    return folder + QLatin1Char('/') + picTitle;
}

} // namespace

Outcome changeRecordPicture(RecordStore &store, const RecordPaths &givenPaths, const Row &oldRow, const Row &row,
                            const QString &photoExt, const NewPicture &picture, bool removesOld, const StepSeam &seam,
                            const EditedFiles *files)
{
    const RecordPaths paths = ownPaths(store, givenPaths, oldRow);
    const auto step = [&seam](ChangeStep s) { return !seam || seam(s); };
    // Until the new picture is in place the row names the old one.
    Row kept = row;
    kept.foto = photoExt;
    const auto change = [&](QList<Notice> notices) {
        Outcome o = changeRecord(store, paths, oldRow, kept, photoExt, seam, files);
        o.notices = notices + o.notices;
        o.photoExt = photoExt;
        return o;
    };

    const QString &title = oldRow.name;
    const QString source = QDir::cleanPath(picture.sourceDir) + QLatin1Char('/') + picture.sourceTitle;
    const Place folder = recordFolderPlace(paths, title);
    // A refused folder is told by the change; the record's own picture
    // chosen again is no change.
    if (folder == Place::Link || folder == Place::Foreign || isOwnPicture(paths, title, photoExt, source))
        return change({});
    if (!plat::isSafeFileName(picture.sourceTitle) || !plat::isSafeFileName(picture.picTitle) ||
        picture.ext.isEmpty() || paths.pictureFile(row.name, picture.ext).isEmpty())
        return change({{Notice::FileAccess, QString()}});
    if (!QFileInfo(source).isFile())
        return change({{Notice::SourceMissing, source}});
    const QString clash = clashingFile(paths, title, photoExt, picture.picTitle, removesOld);
    if (!clash.isEmpty())
        return change({{Notice::DestinationExists, clash}});
    // A picture that cannot be copied whole stops the save before anything
    // changes: the failure is told once, and the same save goes through
    // once there is room.
    AsideFailure failure;
    std::optional<AsidePicture> aside;
    if (!step(ChangeStep::PictureAside) || !(aside = putPictureAside(paths, row.name, source, picture, failure))) {
        Outcome o;
        o.notices.append({Notice::FileAccess, failure.file, failure.error});
        o.photoExt = photoExt;
        return o;
    }

    Outcome o = change({});
    if (!o.done) {
        dropAside(*aside);
        return o;
    }

    // The change stands: the copies take their places under the title the
    // record has now. A picture of the same extension (its letters' case
    // aside) keeps its file name.
    const QString &now = row.name;
    const bool sameExt = photoExt.compare(picture.ext, Qt::CaseInsensitive) == 0;
    const QString ext = sameExt ? photoExt : picture.ext;
    QStringList placed; // new files beside an old picture of another extension
    bool ok = recordFolderPlace(paths, now) == Place::Sound;
    for (const auto &[s, from, to] :
         {std::tuple{ChangeStep::PictureInPlace, aside->picture, paths.pictureFile(now, ext)},
          std::tuple{ChangeStep::ResizedInPlace, aside->resized, paths.resizedPictureFile(now, ext)}}) {
        ok = ok && !to.isEmpty() && step(s) && renameEntry(from, to);
        if (ok)
            placed << to;
    }
    if (ok && !sameExt) {
        Row named = kept;
        named.foto = ext;
        if (!step(ChangeStep::PictureRow) || !store.update(named)) {
            o.notices.append({Notice::StoreFailed, store.lastError()});
        } else {
            o.photoExt = ext;
            placed.clear();
            if (removesOld && step(ChangeStep::OldPicture))
                deletePictureFiles(paths, now, photoExt);
        }
    } else if (!ok) {
        o.notices.append({Notice::FileAccess, QString()});
    }
    // New files the row does not name go again; the old picture stays.
    if (!sameExt)
        for (const QString &f : std::as_const(placed))
            plat::removeFile(f, paths.recordsRoot());
    dropAside(*aside);
    return o;
}

bool finishInterruptedChange(RecordStore &store, const RecordPaths &paths)
{
    const QString journal = paths.changeJournal();
    plat::removeStaleTemporaries(journal); // of a journal write that was killed
    if (!present(journal))
        return true;
    const std::optional<Journal> j = readJournal(paths);
    if (!j) // not a journal this program can act on
        return QFile::remove(journal);

    // Only a journal that fits the store and the folders as a change leaves
    // them is acted on; any other moves nothing and is put aside.
    const std::optional<Row> row = store.byId(j->id);
    const bool underNew = row && titleKey(row->name) == titleKey(j->newTitle);
    const bool underOld = row && titleKey(row->name) == titleKey(j->oldTitle);
    const auto both = [&](const QString &root) {
        return present(root + QLatin1Char('/') + j->oldTitle) && present(root + QLatin1Char('/') + j->newTitle);
    };
    const QString recordsNew = paths.recordsRoot() + QLatin1Char('/') + j->newTitle;
    const bool matches =
        underNew ? kindOf(recordsNew) == Kind::Dir && !present(paths.recordsRoot() + QLatin1Char('/') + j->oldTitle)
                 : underOld && !store.titleExists(j->newTitle, j->id) && !both(paths.recordsRoot()) &&
                       !both(paths.historyRoot());
    if (!matches)
        return renameEntry(journal, journal + QLatin1String(".unmatched"));
    if (underNew) // the row moved last: the change is complete
        return QFile::remove(journal);

    // The row still has the old title: whatever moved goes back. An entry
    // whose old name is taken again stays where it is.
    bool ok = true;
    const auto back = [&ok](const QString &from, const QString &to) {
        if (present(from) && !present(to) && !renameEntry(from, to))
            ok = false;
    };
    back(paths.historyRoot() + QLatin1Char('/') + j->newTitle, paths.historyRoot() + QLatin1Char('/') + j->oldTitle);
    back(paths.recordsRoot() + QLatin1Char('/') + j->newTitle, paths.recordsRoot() + QLatin1Char('/') + j->oldTitle);
    const QString folder = paths.recordFolder(j->oldTitle);
    if (kindOf(folder) == Kind::Dir)
        for (const TitledFile &t : titledFiles(j->oldTitle, j->newTitle, j->ext)) {
            back(folder + QLatin1Char('/') + t.to, folder + QLatin1Char('/') + t.from);
            // The edited files the change wrote beside them under the new
            // title: their writer is gone, and no later save would name them.
            plat::removeLeftTemporaries(folder + QLatin1Char('/') + t.to);
        }
    return ok && QFile::remove(journal);
}

// ---------------------------------------------------------------------------
// Deleting

Outcome deleteRecord(RecordStore &store, const RecordPaths &paths, const Row &row, const StepSeam &seam)
{
    Outcome o;
    const auto step = [&seam](ChangeStep s) { return !seam || seam(s); };
    // The folders go aside first, each in one rename: until the row is gone
    // the record is whole again at the next start, after it nothing of it is
    // left under its title.
    struct Aside {
        QString root, entry, aside;
    };
    QList<Aside> moved;
    const auto putBack = [&moved] {
        for (const Aside &m : moved) {
            renameEntry(m.aside, m.entry);
            QDir().rmdir(workFolder(m.root));
        }
    };
    if (!step(ChangeStep::DeleteAside)) {
        o.notices.append({Notice::FileAccess, QString()});
        return o;
    }
    // A row whose title another row holds in other letter case (a store
    // edited by hand) owns only the folders of its exact title; one whose
    // very title another row holds owns none of its own: the row goes alone.
    const RecordPaths own = ownPaths(store, paths, row);
    const bool shared = store.titleHeldElsewhere(row.name, row.id);
    for (const auto &[root, entry] : {std::pair{own.recordsRoot(), own.recordFolder(row.name)},
                                      std::pair{own.historyRoot(), own.imageFolder(row.name)}}) {
        if (shared || entry.isEmpty() || !present(entry))
            continue;
        const QString aside = moveAside(root, entry);
        if (aside.isEmpty()) {
            putBack();
            o.notices.append({Notice::FileAccess, QString()});
            return o;
        }
        moved.append({root, entry, aside});
    }
    if (!step(ChangeStep::DeleteRow) || !store.remove(row.id)) {
        const QString error = store.lastError();
        putBack();
        o.notices.append({Notice::StoreFailed, error});
        return o;
    }
    o.done = true;
    if (!step(ChangeStep::DeleteFiles))
        return o;
    bool removed = true;
    for (const Aside &m : moved)
        removed = removeAside(m.root, m.aside) && removed;
    if (!removed)
        o.notices.append({Notice::FileAccess, QString()});
    return o;
}

// ---------------------------------------------------------------------------
// The next start

void finishPendingRecords(const RecordStore &store, const RecordPaths &paths)
{
    for (const QString &root : {paths.recordsRoot(), paths.historyRoot()}) {
        const QString work = workFolder(root);
        switch (kindOf(work)) {
        case Kind::None:
            continue;
        case Kind::Dir:
            break;
        default:
            plat::removeTree(work, root); // not one this program made: the entry itself goes
            continue;
        }
        const QStringList names =
            QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : names) {
            const QString entry = work + QLatin1Char('/') + name;
            const QString place = root + QLatin1Char('/') + name;
            if (isUsableTitle(name) && store.titleExists(name) && !present(place) && renameEntry(entry, place))
                continue;
            plat::removeTree(entry, work);
        }
        QDir().rmdir(work);
    }
}

} // namespace rec
