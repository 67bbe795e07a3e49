#pragma once
// A record's life on disk: creating, renaming and deleting its row, record
// folder, files and image folder. Each operation takes plain values and
// tells what happened and which messages the window must show; the window
// keeps the markers, the messages and the record list.
//
// A record's places are touched only when they are what they claim to be,
// judged by what the entry is (never by the letters of its path): the record
// folder is a real folder directly inside resource/folder, its files are
// regular files inside that folder. A symbolic link in any of these places
// is removed as a link and never followed.
//
// A change of title is crash-safe: a small journal beside the store names
// the change while it runs; the files move first and the row follows. When
// the program stops half-way, the next start finds the journal and puts the
// record whole again (finishInterruptedChange).

#include "main/records/recordfiles.h"
#include "main/records/recordfolder.h"
#include "main/records/recordstore.h"

#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>

namespace plat {
class FileReplacement;
}

namespace rec {

// --- titles ---------------------------------------------------------------

// A typed title as the saves keep it (its line breaks already removed):
// every character a file name cannot hold becomes a blank, then the blanks
// at both ends go.
QString cleanTitle(const QString &typed);

// True for a title the saves treat as empty: "", a title made only of
// blanks and invisible characters (no-break space, zero-width space and
// their kin), or one holding a character that turns the direction of text
// or breaks its line (U+202A-U+202E, U+2066-U+2069, U+2028, U+2029).
bool titleCountsAsEmpty(const QString &title);

// --- what a place on disk is ----------------------------------------------

enum class Place {
    Missing, // nothing there
    Sound,   // a real folder (record folder) or a regular file (its files), where it belongs
    Link,    // a symbolic link, or a file reached through a linked record folder
    Foreign, // something else: a file where the folder belongs, a folder where a file belongs
};

Place recordFolderPlace(const RecordPaths &paths, const QString &title);
// file is one of the paths RecordPaths gives for the title's files.
Place recordFilePlace(const RecordPaths &paths, const QString &title, const QString &file);

// A record file's new content, written and flushed beside the file but not
// yet in its place (its commit() puts it there); nothing when the folder is
// not sound, the place holds something else or the write fails, error (when
// given) then receiving the errno of a failed write (0 for a place refused).
// A link in the file's place will be replaced by the new regular file; its
// target is never touched.
std::unique_ptr<plat::FileReplacement> stageRecordFile(const RecordPaths &paths, const QString &title,
                                                       const QString &file, const QByteArray &bytes,
                                                       int *error = nullptr);

// Writes bytes as the whole record file (safely: write, then rename) when
// the record folder is sound. A link in the file's place is replaced by the
// new regular file; its target is not touched. False when the folder is not
// sound, the place holds something else or the write fails.
bool writeRecordFile(const RecordPaths &paths, const QString &title, const QString &file, const QByteArray &bytes);
// The body text (as the text file writer lays it out) and the extras file.
bool writeBodyText(const RecordPaths &paths, const QString &title, const QString &text);
bool writeRecordExtras(const RecordPaths &paths, const QString &title, const Extras &extras);

// Deletes the picture and then its t_ copy (the copy only when the picture
// went). Only inside a sound record folder; a link is removed as a link.
bool deletePictureFiles(const RecordPaths &paths, const QString &title, const QString &ext);

// --- outcomes -------------------------------------------------------------

// A message the window shows for an operation, in the order they came up.
struct Notice {
    enum Kind {
        SaveFailed,        // the body or the extras could not be written ("Error in save process!")
        SourceMissing,     // detail: the chosen picture's path
        DestinationExists, // detail: the clashing path in the record folder
        FileAccess,        // a file step failed (Err 75); with error: detail is the file
        StoreFailed,       // the record store failed; detail: its error
        FolderIsLink,      // the record folder is a link: the save is refused
    };
    Kind kind;
    QString detail;
    int error = 0; // FileAccess: the errno of a write that failed, 0 when none is known
};

struct Outcome {
    bool done = false;     // false: stopped before the record was stored, changed or deleted
    QList<Notice> notices; // what the window must tell, in order
    QString photoExt;      // create, picture change: the picture extension the row got
    qint64 id = 0;         // create: the new row's key
};

// --- creating -------------------------------------------------------------

struct NewPicture {
    QString sourceDir, sourceTitle; // the chosen file
    QString picTitle;               // its own name
    QString ext;                    // with its dot
    QByteArray resizedBmp;          // the resized copy as BMP data ("" when none could be made)
};

struct NewRecord {
    QString title; // cleaned and usable
    QString st[6];
    QString body;
    Extras extras;
    std::optional<NewPicture> picture;
};

// Copies the chosen picture into the record folder as title + ext together
// with its resized copy beside it (see copyPhoto). Anything but Copied gives
// the record no picture, and nothing of the picture is written then: a
// missing source and a name clash are told (SourceMissing,
// DestinationExists), a name that is not usable as FileAccess, and a file
// that could not be read or written whole (Failed: a full disk) as one
// FileAccess naming the file and the cause. A picture without a resized
// copy to write is copied and told as FileAccess.
CopyPhotoResult storePicture(const RecordPaths &paths, const QString &title, const NewPicture &picture,
                             QList<Notice> &notices);

// The steps of creating, changing and deleting a record, each in its order;
// a seam for tests may fail any of them.
enum class ChangeStep {
    // creating
    NewFolder,  // the record folder is made (aside when it is new)
    NewBody,    // the body is written
    NewPicture, // the picture and its resized copy are stored
    NewExtras,  // the extras file is written
    NewRow,     // the row is added
    NewPlace,   // a folder made aside takes the title's place
    // deleting
    DeleteAside, // the record folder and the image folder go aside
    DeleteRow,   // the row is deleted
    DeleteFiles, // what went aside is removed
    // changing the title
    Journal,        // the journal is written
    ImageFolder,    // history/<old> -> history/<new>
    RecordFolder,   // folder/<old> -> folder/<new>
    BodyFile,       // <old>.txt -> <new>.txt
    ExtrasFile,     // <old>_db.txt -> <new>_db.txt
    PictureFile,    // <old><ext> -> <new><ext>
    ResizedPicture, // t_<old><ext> -> t_<new><ext>
    Files,          // the edited body and extras are written beside their files
    Row,            // the row takes the new values
    JournalRemoval, // the change is complete
    // replacing the picture of an edited record
    PictureAside,   // the chosen picture and its resized copy are copied aside
    PictureInPlace, // the chosen picture takes the picture's place
    ResizedInPlace, // the resized copy takes its place
    PictureRow,     // the row names the new picture's extension
    OldPicture,     // the old picture of another extension is removed
};
// Asked before each step; false makes the step fail.
using StepSeam = std::function<bool(ChangeStep)>;

// Makes the record folder, writes the body, copies the picture with its
// resized copy and writes the extras file, and only then appends the row, so
// that no row is ever without its files. A body or extras file that cannot
// be written stops the save (SaveFailed), and so does a picture or resized
// copy that cannot be written whole (one FileAccess naming the file and the
// cause): no row, and a folder made for the record goes again. A record folder that is not there
// yet is put together in a work folder and takes its place once the row is
// in: a stop on the way leaves nothing under the title (see
// finishPendingRecords). Stops (done false) when the folder cannot be made or
// is a link, the body, the picture, its resized copy or the extras cannot be
// written, or the row cannot be added; a picture that is missing, clashes
// or has an unusable name is told and the save goes on without it.
Outcome createRecord(RecordStore &store, const RecordPaths &paths, const NewRecord &record, const StepSeam &seam = {});

// --- renaming -------------------------------------------------------------

// True when the title is taken for another record: a row carries it, or a
// record folder or image folder of that name is there (an entry of any kind).
bool titleTaken(const RecordStore &store, const RecordPaths &paths, const QString &title, qint64 exceptId);

// Stores row over oldRow (same id). When the title changes (other than in
// case) the image folder, the record folder and the files named by the
// title move to the new title first, then the row is updated; a failing step
// puts everything back. photoExt names the picture files to move.
// Refused (FolderIsLink) before anything changes when the record folder is a
// link or not a folder.
//
// With files, the edit's body and extras are saved with the change: both are
// written beside their files (under the new title) before the row changes
// and take their places after it. When either cannot be written (a full
// disk) the change stops (SaveFailed) with the record's files and row as
// they were.
struct EditedFiles {
    QString body;
    Extras extras;
};
Outcome changeRecord(RecordStore &store, const RecordPaths &paths, const Row &oldRow, const Row &row,
                     const QString &photoExt, const StepSeam &seam = {}, const EditedFiles *files = nullptr);

// Stores row over oldRow as changeRecord does and gives the record the
// chosen picture in place of its own (photoExt names the own one). The
// chosen file and the resized copy are copied aside first, before anything
// of the record changes, so that neither the move to a new title nor the
// removal of the old picture can take them away. Once the change stands each
// copy takes its place in one rename; only then does the row name the new
// picture's extension, and only after that does an old picture of another
// extension go (when removesOld: the edit began with it shown). A stop at
// any step leaves the record with its old picture or the new one, never
// without; what waits aside is removed at the next start
// (finishPendingRecords).
// The chosen file being the record's own picture is no change. A missing
// source or another file of the chosen file's name in the record folder
// (SourceMissing, DestinationExists) is told and the record keeps its
// picture. A copy that cannot be had whole (a full disk) stops the save
// before anything changes: one FileAccess names the file and the cause. The outcome's photoExt is the picture
// extension the row has afterwards. files are saved with the change as
// changeRecord saves them; when they cannot be written nothing changes.
Outcome changeRecordPicture(RecordStore &store, const RecordPaths &paths, const Row &oldRow, const Row &row,
                            const QString &photoExt, const NewPicture &picture, bool removesOld,
                            const StepSeam &seam = {}, const EditedFiles *files = nullptr);

// Finishes a change the program could not finish: with the row under the
// new title the change stands; otherwise everything moved goes back to the
// old title and the edited files it wrote beside them go. Removes the journal once the record is whole; false when a
// journal stays (something could not be put back). A journal is acted on
// only when the row of its id holds its old or new title, no other row holds
// its new title and the folders are as the change leaves them; any other
// moves nothing and is renamed to Container.mdb-rename.unmatched. A journal
// temporary a killed write left beside it goes once it is a minute old.
bool finishInterruptedChange(RecordStore &store, const RecordPaths &paths);

// --- deleting -------------------------------------------------------------

// Moves the record folder and the image folder into the work folders beside
// them (one rename each), deletes the row, then removes what was moved (links
// removed as links, never followed). Stops (done false) with everything as it
// was when a folder cannot be moved (FileAccess) or the row cannot be deleted
// (StoreFailed); a moved folder that cannot be removed is told (FileAccess)
// and removed at the next start. Never another record's folders: for a row
// whose title another row holds in other letter case only the folders of its
// exact title, for one whose exact title another row holds none.
Outcome deleteRecord(RecordStore &store, const RecordPaths &paths, const Row &row, const StepSeam &seam = {});

// --- the next start -------------------------------------------------------

// Settles what a stopped create, delete or picture replacement left in the
// work folders of resource/folder and resource/history: a folder whose title
// has a row takes that title's place again when it is free; any other entry
// (a picture copied aside among them) is removed (links removed as links,
// never followed, nothing outside the work folders).
void finishPendingRecords(const RecordStore &store, const RecordPaths &paths);

} // namespace rec
