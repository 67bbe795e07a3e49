#pragma once
// The one way the programs replace a file: the new content goes into a
// temporary file beside it (<name>.XXXXXX, six letters or digits), every
// write and the close are checked and the data is flushed to the disk; only
// then does one rename put it in the file's place. On any failure (a full
// disk, a file size limit, no rights) the temporary goes, the old file stays
// as it was and the caller is told why (errno). A program killed between the
// two leaves the temporary behind: removeStaleTemporaries clears it later.

#include <QByteArray>
#include <QString>

namespace plat {

// What a replacement does with a symbolic link in the file's place.
enum class LinkRule {
    Refuse,  // nothing is written: the programs' own files in a database
    Replace, // the link itself is replaced by the new file, its target untouched
    Follow,  // the link's target is replaced: files the user names (Save As)
};

// One replacement, written in parts. The temporary is made at construction;
// write() adds to it, finish() syncs and closes it, commit() renames it into
// place. A replacement destroyed or discarded before commit() removes its
// temporary and leaves the file as it was. Two replacements finished first
// and committed one after the other change two files together as far as a
// full disk goes: either write fails before any file changes.
class FileReplacement {
public:
    // newMode (permission bits) is given to the file; without it an existing
    // file keeps its permissions and a new one gets 0666 less the umask.
    explicit FileReplacement(const QString &path, LinkRule links = LinkRule::Refuse, int newMode = -1);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    bool write(const char *data, qsizetype size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    bool finish();
    bool commit();
    void discard();

    bool failed() const { return m_error != 0; }
    // The errno of the first failure; 0 while none.
    int error() const { return m_error; }

private:
    bool fail(int error);

    QByteArray m_target;    // the entry renamed over (a followed link's target)
    QByteArray m_temporary; // empty once removed or renamed
    int m_fd = -1;
    int m_error = 0;
    bool m_finished = false;
};

// A whole replacement of path by bytes. error (when given) receives the
// errno of a failure.
bool writeFileAtomic(const QString &path, const QByteArray &bytes, int *error = nullptr,
                     LinkRule links = LinkRule::Follow);
// The programs' own files in a database or the install folder: false and
// nothing written when path is a symbolic link or anything but a regular
// file; the rename replaces the folder entry itself, never a link's target.
bool writeFileNoLink(const QString &path, const QByteArray &bytes, int *error = nullptr);

// Removes the temporary files (regular files only, named as a replacement of
// file names them) that a killed replacement of file left beside it more
// than a minute ago. Anything else, links included, stays.
void removeStaleTemporaries(const QString &file);
// The same whatever their age: for a file whose writer is known to be gone.
void removeLeftTemporaries(const QString &file);

// The run-time error a failed write is told with: 61 Disk full (no space, a
// quota or a file size limit), 70 Permission denied, 76 Path not found, else
// 75 Path/File access error.
int writeErrorNumber(int error);
// The message that tells it for path: "Unexpected error. Err 61 : Disk
// full: <path>". It only makes the text: a failure is told with
// tellFailedWrite (platform/dialogs.h).
QString writeErrorMessage(const QString &path, int error);

} // namespace plat
