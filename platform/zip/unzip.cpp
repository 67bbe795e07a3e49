/*
 * Unpacks a zip archive, from disk or from bytes in memory, into one folder: folders inside the
 * archive are dropped and a file keeps only the last part of its name. Both extractFlat forms open
 * the archive and hand it to an Extraction, which carries the result code, byte total and password
 * from entry to entry. It checks the entry count and declared sizes before touching the disk, then
 * prepares the folder and takes the entries in order, reading one whole into memory before writing
 * it. A bad entry is reported and passed over; going over a size cap while reading ends the run.
 */
#include "platform/zip/unzip.h"
#include "platform/atomicfile.h"
#include "platform/safepath.h"

#include <QDir>

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <system_error>

namespace plat::zip {

namespace {

namespace fs = std::filesystem;

// zip_discard frees the archive without writing anything back, which fits archives opened
// read-only.
struct ArchiveCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};
using EntryFile = std::unique_ptr<zip_file_t, FileCloser>;

// Serves a single run: the byte total and the no-to-all answer are never cleared, so each
// extractFlat call makes its own.
class Extraction {
public:
    Extraction(const QString &folder, const ExtractOptions &options, const Callbacks &callbacks)
        : m_folder(QDir::cleanPath(QDir(folder).absolutePath())), m_options(options), m_callbacks(callbacks)
    {
    }

    int extract(zip_t *archive);
    void print(const QString &line) const
    {
        if (m_callbacks.print)
            m_callbacks.print(line);
    }
    // Keeps the numerically highest code, so a later, milder trouble does not hide an earlier one.
    // This relies on the result codes rising with severity.
    void worsen(int result) { m_result = std::max(m_result, result); }
    // Sets the result and passes the path and errno on, but prints nothing: the callers print
    // their own line first.
    void writeFailed(const QString &path, int error)
    {
        worsen(WriteFailed);
        if (m_callbacks.writeFailed)
            m_callbacks.writeFailed(path, error);
    }

private:
    enum class Kind { File, Folder, Special };
    Kind entryKind(zip_t *archive, zip_uint64_t index, const QString &rawName) const;
    bool prepareFolder();
    // Reads a whole entry; false (with the run's result set) on failure.
    bool readEntry(zip_t *archive, zip_uint64_t index, const zip_stat_t &st, const QString &name, QByteArray &out);
    // Stopped has already printed its message and set the result; DataFailed leaves both to
    // readEntry, which may try another password instead.
    enum class Read { Whole, DataFailed, Stopped };
    Read readOpened(zip_file_t *file, const QString &name, QByteArray &out);
    // Asks for a new password; false when none is given.
    bool askPassword(const QString &name);
    // 0 once the file is written whole, else the errno of the failure.
    int writeWhole(const QString &path, const QByteArray &bytes);
    bool mayReplace(const QString &path);

    QString m_folder;
    ExtractOptions m_options;
    Callbacks m_callbacks;
    int m_result = Ok;
    bool m_stopped = false; // over a cap: nothing more is extracted
    // Bytes of the entries read whole so far. They are added before the write, so an entry whose
    // write fails still counts towards the cap.
    qint64 m_total = 0;
    std::optional<QString> m_password;
    // Set once the callback gives no password or an empty one; encrypted entries after that are
    // skipped without asking.
    bool m_passwordRefused = false;
    bool m_passwordReadWhole = false; // m_password has read an entry whole
    bool m_noToAll = false;
};

Extraction::Kind Extraction::entryKind(zip_t *archive, zip_uint64_t index, const QString &rawName) const
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
        // The upper 16 bits hold the Unix mode. Attributes of 0x81A40000 give 0100644, a regular
        // file; 0xA1FF0000 gives 0120777, a symbolic link, which becomes Special.
        const unsigned type = (attributes >> 16) & S_IFMT;
        if (type == S_IFDIR)
            return Kind::Folder;
        if (type != 0 && type != S_IFREG)
            return Kind::Special;
    }
    // Unix entries with a regular or an unset file type get here too, so a trailing slash makes a
    // folder of them as well.
    if (rawName.endsWith(QLatin1Char('/')) || rawName.endsWith(QLatin1Char('\\')))
        return Kind::Folder;
    return Kind::File;
}

bool Extraction::prepareFolder()
{
    std::error_code ec;
    const fs::path p(m_folder.toStdString());
    const auto st = fs::symlink_status(p, ec);
    // symlink_status looks at the link itself, and a link counts as existing even when its target
    // is gone. This test therefore has to come before the exists and is_directory ones.
    if (fs::is_symlink(st)) {
        print(QStringLiteral("error:  cannot extract into %1: it is a symbolic link").arg(m_folder));
        return false;
    }
    if (!fs::exists(st)) {
        fs::create_directories(p, ec);
        if (ec) {
            print(QStringLiteral("error:  cannot create folder %1").arg(m_folder));
            writeFailed(m_folder, ec.value());
            return false;
        }
    } else if (!fs::is_directory(st)) {
        print(QStringLiteral("error:  %1 exists and is no folder").arg(m_folder));
        return false;
    }
    return true;
}

bool Extraction::askPassword(const QString &name)
{
    if (m_passwordRefused || !m_callbacks.password)
        return false;
    m_password = m_callbacks.password(name);
    // A new password has not proved itself yet, so failing data counts against it again and not
    // against the archive.
    m_passwordReadWhole = false;
    if (!m_password || m_password->isEmpty()) {
        m_password.reset();
        m_passwordRefused = true;
        return false;
    }
    return true;
}

Extraction::Read Extraction::readOpened(zip_file_t *file, const QString &name, QByteArray &out)
{
    out.clear();
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0)
            return Read::DataFailed;
        if (n == 0)
            return Read::Whole;
        // Tested before the append, so out never grows past a cap. With maxEntryBytes at 100000, a
        // first read of 65536 bytes is kept and a second of 65536 stops the run, as 131072 is
        // over.
        if (out.size() + n > m_options.maxEntryBytes || m_total + out.size() + n > m_options.maxTotalBytes) {
            print(QStringLiteral("error:  %1 is larger than allowed; extraction stopped").arg(name));
            worsen(TooLarge);
            m_stopped = true;
            return Read::Stopped;
        }
        out.append(buffer, static_cast<qsizetype>(n));
    }
}

bool Extraction::readEntry(zip_t *archive, zip_uint64_t index, const zip_stat_t &st, const QString &name,
                           QByteArray &out)
{
    // The cause is kept in the entry's own handle, so this has to run while the EntryFile is still
    // open; unreadable takes its cause from the archive instead.
    const auto damaged = [&](zip_file_t *file) {
        print(QStringLiteral("error:  %1 is damaged (%2)").arg(name, QString::fromUtf8(zip_file_strerror(file))));
        worsen(EntryError);
        return false;
    };
    const auto unreadable = [&] {
        print(QStringLiteral("error:  cannot read %1 (%2)").arg(name, QString::fromUtf8(zip_strerror(archive))));
        worsen(EntryError);
        return false;
    };
    const auto skipped = [&] {
        print(QStringLiteral("   skipping: %1  (no or wrong password)").arg(name));
        worsen(Warning);
        return false;
    };

    const bool encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    if (!encrypted) {
        EntryFile file(zip_fopen_index(archive, index, 0));
        // libzip may still ask for a password where the entry's stat named no encryption; that is
        // a skip, not a damaged entry.
        if (!file)
            return zip_error_code_zip(zip_get_error(archive)) == ZIP_ER_NOPASSWD ? skipped() : unreadable();
        const Read read = readOpened(file.get(), name, out);
        if (read == Read::DataFailed)
            return damaged(file.get());
        return read == Read::Whole;
    }

    // Up to three tries per entry; a refused password is not asked for again
    // in this run. The one check byte of a traditionally encrypted entry lets
    // about one wrong password in 256 through to the data, which then fails:
    // until a password has read an entry whole, failing data is taken for a
    // wrong password as well and the password asked for again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The first try reuses the password of an earlier entry without asking. So an entry asks
        // up to three times when none is stored, and at most twice when the stored one fails.
        if ((!m_password || attempt > 0) && !askPassword(name))
            return skipped();
        EntryFile file(zip_fopen_index_encrypted(archive, index, 0, m_password->toUtf8().constData()));
        if (!file) {
            if (zip_error_code_zip(zip_get_error(archive)) != ZIP_ER_WRONGPASSWD)
                return unreadable();
            if (attempt == 2)
                return skipped();
            continue;
        }
        switch (readOpened(file.get(), name, out)) {
        case Read::Whole:
            m_passwordReadWhole = true;
            return true;
        case Read::Stopped:
            return false;
        case Read::DataFailed:
            if (m_passwordReadWhole || attempt == 2)
                return damaged(file.get());
            break;
        }
    }
    return false;
}

bool Extraction::mayReplace(const QString &path)
{
    // Where there is someone to ask, the answer decides and the overwrite option is not looked at.
    // Only NoToAll is remembered; a Yes holds for this one file.
    if (m_options.promptOverwrite && m_callbacks.replace) {
        if (m_noToAll)
            return false;
        const Replace answer = m_callbacks.replace(path);
        if (answer == Replace::NoToAll)
            m_noToAll = true;
        return answer == Replace::Yes;
    }
    return m_options.overwrite;
}

int Extraction::writeWhole(const QString &path, const QByteArray &bytes)
{
    // The entry replaces the directory entry itself: an existing symbolic
    // link of that name is replaced, never followed.
    plat::FileReplacement out(path, plat::LinkRule::Replace, 0644);
    return out.write(bytes) && out.commit() ? 0 : out.error();
}

int Extraction::extract(zip_t *archive)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || count > m_options.maxEntries) {
        print(QStringLiteral("error:  the zip file holds too many entries (%1)").arg(count));
        return TooLarge;
    }
    // Declared sizes first, so an obvious bomb writes nothing at all. The
    // sizes are checked again while reading, since a header can lie.
    qint64 declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        // An entry that states no size passes here and is held to the caps by readOpened alone.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            continue;
        // The entry's own cap is tested first, so an oversized value is never cast or added to the
        // sum. Folders and special entries count too, and a size exactly at a cap passes.
        if (st.size > static_cast<zip_uint64_t>(m_options.maxEntryBytes) ||
            (declared += static_cast<qint64>(st.size)) > m_options.maxTotalBytes) {
            print(QStringLiteral("error:  the zip file unpacks to more than allowed; nothing extracted"));
            return TooLarge;
        }
    }
    // prepareFolder sets WriteFailed only when creating the folder fails; a link or a file in its
    // place leaves the result alone and becomes FolderError.
    if (!prepareFolder())
        return m_result == WriteFailed ? WriteFailed : FolderError;

    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            print(QStringLiteral("error:  entry %1 cannot be read").arg(i));
            worsen(EntryError);
            continue;
        }
        const QString rawName = QString::fromUtf8(st.name);
        const Kind kind = entryKind(archive, index, rawName);
        if (kind == Kind::Folder)
            continue;
        // Dropping the folders can make names collide: after "a/x.txt" is written, "b/x.txt" finds
        // x.txt there and goes through mayReplace like any existing file.
        const QString name = flatName(rawName);
        if (kind == Kind::Special) {
            print(QStringLiteral("   skipping: %1  (symbolic link or special file)").arg(rawName));
            worsen(Warning);
            continue;
        }
        const QString target = childPath(m_folder, name);
        if (target.isEmpty()) {
            print(QStringLiteral("   skipping: %1  (unusable file name)").arg(rawName));
            worsen(Warning);
            continue;
        }
        std::error_code ec;
        // Not following links here means that a link, even a dangling one, counts as an existing
        // file and needs leave to be replaced.
        const auto existing = fs::symlink_status(fs::path(target.toStdString()), ec);
        if (fs::exists(existing)) {
            if (fs::is_directory(existing)) {
                print(QStringLiteral("error:  %1 exists as a folder").arg(name));
                worsen(EntryError);
                continue;
            }
            if (!mayReplace(target)) {
                print(QStringLiteral("   skipping: %1  (file exists)").arg(name));
                // Keeping an existing file is a choice and not a trouble, so the result stays as
                // it was.
                continue;
            }
        }
        QByteArray bytes;
        // On failure bytes may hold part of the entry; leaving here keeps that part off the disk.
        // The message and the result are already set.
        if (!readEntry(archive, index, st, name, bytes)) {
            if (m_stopped)
                return m_result;
            continue;
        }
        m_total += bytes.size();
        if (const int error = writeWhole(target, bytes)) {
            print(QStringLiteral("error:  cannot write %1").arg(name));
            writeFailed(target, error);
            continue;
        }
        print(QStringLiteral("  inflating: %1").arg(name));
    }
    return m_result;
}

// Uses the run only to print; the code goes straight back to the caller of extractFlat, as no
// extraction has begun.
int openFailure(const Extraction &run, int zipError, const QString &what)
{
    if (zipError == ZIP_ER_NOENT || zipError == ZIP_ER_OPEN || zipError == ZIP_ER_READ) {
        run.print(QStringLiteral("error:  cannot find or open zip file %1").arg(what));
        return NoZip;
    }
    if (zipError == ZIP_ER_NOZIP) {
        run.print(QStringLiteral("error:  %1 is no zip file").arg(what));
        return NoZip;
    }
    // Only the number is at hand here, so an error object is built around it to get libzip's text,
    // and released after the print.
    zip_error_t error;
    zip_error_init_with_code(&error, zipError);
    run.print(QStringLiteral("error:  %1 is damaged (%2)").arg(what, QString::fromUtf8(zip_error_strerror(&error))));
    zip_error_fini(&error);
    return Damaged;
}

} // namespace

QString flatName(const QString &entryName)
{
    // "docs/a.txt" cuts at 4 and gives "a.txt". With no separator both searches give -1, so the
    // whole name is kept; a trailing separator gives an empty name.
    const qsizetype cut = std::max(entryName.lastIndexOf(QLatin1Char('/')), entryName.lastIndexOf(QLatin1Char('\\')));
    return entryName.mid(cut + 1);
}

int extractFlat(const QString &zipPath, const QString &folder, const ExtractOptions &options,
                const Callbacks &callbacks)
{
    Extraction run(folder, options, callbacks);
    int error = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's headers with each other on opening, so an
    // inconsistent archive fails here, before the folder is touched.
    Archive archive(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive)
        return openFailure(run, error, zipPath);
    return run.extract(archive.get());
}

int extractFlat(const QByteArray &zipBytes, const QString &folder, const ExtractOptions &options,
                const Callbacks &callbacks)
{
    Extraction run(folder, options, callbacks);
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads zipBytes in place, so the bytes must
    // stay unchanged until the archive is closed on return.
    zip_source_t *source =
        zip_source_buffer_create(zipBytes.constData(), static_cast<zip_uint64_t>(zipBytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return openFailure(run, ZIP_ER_MEMORY, QStringLiteral("(memory)"));
    }
    Archive archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        // The archive takes over the source only when it opens, so after a failure it must be
        // freed here. The code is read out before zip_error_fini clears the error.
        zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        return openFailure(run, code, QStringLiteral("(memory)"));
    }
    zip_error_fini(&error);
    return run.extract(archive.get());
}

} // namespace plat::zip
