#pragma once
// Where a record's files live, and the extras file format.
//
// For a database folder D and a title T:
//   D/resource/Container.mdb          the record store
//   D/resource/folder/T/              the record folder
//   D/resource/folder/T/T.txt         the body text
//   D/resource/folder/T/T_db.txt      the extras file (90 entries)
//   D/resource/folder/T/T<ext>        the picture
//   D/resource/folder/T/t_T<ext>      the resized picture (BMP data)
//   D/resource/history/T/             the image folder
//   D/resource/Container.mdb-rename   names a change of title while it runs
// Paths built from a title are refused (empty) unless the title is usable,
// so no title leads outside resource/folder or resource/history.
//
// Titles that differ only in case are one title. The file system here tells
// case apart, so the record folder, the image folder and the files in the
// record folder are looked up without regard to case: when a file or folder
// of the exact name is missing but one differing only in case exists (a
// record whose title changed case keeps its old folder and files), the path
// names the existing one. Otherwise the path uses the title as given.

#include <array>
#include <optional>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace rec {

constexpr int ExtrasCount = 90;
using Extras = std::array<QString, ExtrasCount>;

// Entries of the extras file.
constexpr int ExtraTextFirst = 0;    // 0..8: extra text fields (txt 8..16)
constexpr int ExtraCheckFirst = 9;   // 9..38: check boxes 0..29
constexpr int ExtraOptionFirst = 40; // 40..87: options 0..47
constexpr int ExtraPictavoFlag = 88;
constexpr int ExtraLastEdit = 89;

// A title is usable as a folder and file name: not empty, not "." or only
// dots, no "/" and no control character, and short enough that every file
// name made from it ("t_" + title + ".jpeg", title + "_db.txt") stays within
// the file system's 255 bytes.
bool isUsableTitle(const QString &title);

// Longest title (UTF-8 bytes) that isUsableTitle accepts.
constexpr int MaxTitleBytes = 255 - 7;

class RecordPaths {
public:
    explicit RecordPaths(QString databaseFolder);

    QString databaseFolder() const { return m_db; }
    QString resourceFolder() const; // D/resource
    QString storeFile() const;      // D/resource/Container.mdb
    QString settingsFile() const;   // D/resource/Morvane.INI
    QString recordsRoot() const;    // D/resource/folder
    QString historyRoot() const;    // D/resource/history
    QString changeJournal() const;  // D/resource/Container.mdb-rename, while a title changes

    // Empty when the title is not usable.
    QString recordFolder(const QString &title) const;
    QString bodyFile(const QString &title) const;
    QString extrasFile(const QString &title) const;
    QString pictureFile(const QString &title, const QString &ext) const;
    QString resizedPictureFile(const QString &title, const QString &ext) const;
    // The one the record window shows: a metafile or GIF itself (it keeps
    // its own size or frames), any other picture its resized copy.
    QString shownPictureFile(const QString &title, const QString &ext) const;
    QString imageFolder(const QString &title) const;

    // parent + "/" + name, or the existing entry of parent that differs from
    // name only in case.
    static QString resolve(const QString &parent, const QString &name);

    // The same database with its record folders made in another folder (a
    // new record is put together there before it takes its place).
    RecordPaths withRecordsRoot(const QString &folder) const;

    // The same database with every folder and file named exactly by the
    // title, never by an entry that differs from it in case: for a row whose
    // title another row holds in other letter case (a store edited by hand),
    // whose files are only the ones of its own exact name.
    RecordPaths exactNames() const;

private:
    // resolve(), or parent + "/" + name with exact names.
    QString place(const QString &parent, const QString &name) const;

    QString m_db;
    QString m_records; // the record folders' folder when not resource/folder
    bool m_exact = false;
};

enum class ExtrasStatus { Ok, Missing, Damaged };

// Longest entry the format holds; longer texts are cut at a character
// boundary when written.
constexpr int MaxExtraBytes = 32767;

// Reads exactly 90 entries from the start of the file; anything after them
// is ignored. A missing file gives Missing; a file that ends inside the 90
// entries gives Damaged (entries read so far are kept, the rest are "").
// Entries are UTF-8; a byte count above 32767 is outside the format and
// counts as damage too.
ExtrasStatus readExtras(const QString &path, Extras &out);
// Parses bytes of an extras file (for the reader and the fuzz target).
ExtrasStatus parseExtras(const QByteArray &bytes, Extras &out);
QByteArray serializeExtras(const Extras &extras);
// Same bytes written straight into a new file (no temporary file); for tools
// that fill a fresh database.
bool writeExtrasDirect(const QString &path, const Extras &extras);

// "yyyy.MM.dd hh.mm ss" of the last save, local time.
QString lastEditStamp(const QDateTime &when);

} // namespace rec
