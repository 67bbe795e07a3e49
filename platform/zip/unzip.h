#pragma once
// Extraction of a zip file into one folder, without the archive's folder
// structure: every entry lands directly in the folder under its own file
// name. Zip entries are outside input: a name is cut to its last path
// component, names that are no safe file names are skipped, nothing is
// written outside the folder, symbolic links and other special entries are
// not created, sizes are capped so a zip bomb fails cleanly, and every file
// is written whole (a temporary file in the folder, then a rename). A file or
// folder the disk does not take (no room, no rights) is a failed write, told
// apart from a zip at fault: the run says which one and why.

#include <functional>
#include <optional>
#include <QByteArray>
#include <QString>

namespace plat::zip {

// Result of a run; 0 is success, a larger value a worse outcome.
enum Result : int {
    Ok = 0,
    Warning = 1,     // some entries were skipped (unsafe name, link, no password)
    EntryError = 2,  // some entries could not be read, or stand where a folder is
    Damaged = 3,     // the archive itself is damaged
    TooLarge = 4,    // over a size or entry cap; the run stopped
    WriteFailed = 5, // a file or the folder could not be written (Callbacks::writeFailed)
    NoZip = 9,       // the zip file is missing or is no zip file
    FolderError = 50 // the target folder cannot be used (a symbolic link, no folder)
};

// Answer to the question whether an existing file may be replaced.
enum class Replace { No, Yes, NoToAll };

struct ExtractOptions {
    bool overwrite = true;        // replace existing files without asking
    bool promptOverwrite = false; // ask through Callbacks::replace instead
    qint64 maxEntryBytes = 32 * 1024 * 1024;
    qint64 maxTotalBytes = 128 * 1024 * 1024;
    int maxEntries = 4096;
};

struct Callbacks {
    // One line of the run's report (no line break at its end).
    std::function<void(const QString &line)> print;
    // Asked, when promptOverwrite is set, before an existing file is replaced.
    std::function<Replace(const QString &path)> replace;
    // Asked for the password of an encrypted entry; nothing means no password
    // (and none is asked for again in the run). A wrong one is asked again,
    // three tries per entry; the last password given is tried first on the
    // next encrypted entry.
    std::function<std::optional<QString>(const QString &entryName)> password;
    // Told of each file, or the folder itself, that could not be written or
    // created, with the errno of the failure.
    std::function<void(const QString &path, int error)> writeFailed;
};

// Extracts the zip file at zipPath into folder (created when missing).
int extractFlat(const QString &zipPath, const QString &folder, const ExtractOptions &options = {},
                const Callbacks &callbacks = {});

// The same from a zip held in memory.
int extractFlat(const QByteArray &zipBytes, const QString &folder, const ExtractOptions &options = {},
                const Callbacks &callbacks = {});

// The file name an entry name is reduced to: the text after its last "/" or
// "\" (empty for a folder entry). The caller still checks that it is safe.
QString flatName(const QString &entryName);

} // namespace plat::zip
