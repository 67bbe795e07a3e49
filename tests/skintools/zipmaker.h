#pragma once
// Builds zip files for the tests with libzip: entries with any name, data,
// Unix mode (for symbolic links) and an optional password; and the passwords
// that such a zip takes or refuses.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <zip.h>

#include <optional>
#include <sys/stat.h>
#include <vector>

namespace testing {

struct ZipEntry {
    QByteArray name;
    QByteArray data;
    unsigned mode = 0;   // Unix file type and permissions; 0 = none recorded
    QByteArray password; // non-empty: encrypted with it
};

// Writes the entries into a zip at path; false when libzip fails.
inline bool writeZip(const QString &path, const std::vector<ZipEntry> &entries)
{
    int error = 0;
    zip_t *z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const ZipEntry &e : entries) {
        // libzip keeps the buffer until zip_close; the entries outlive it.
        zip_source_t *src = zip_source_buffer(z, e.data.constData(), static_cast<zip_uint64_t>(e.data.size()), 0);
        const zip_int64_t idx = src ? zip_file_add(z, e.name.constData(), src, ZIP_FL_ENC_RAW) : -1;
        if (idx < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
        if (e.mode)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX, e.mode << 16);
        if (!e.password.isEmpty())
            zip_file_set_encryption(z, static_cast<zip_uint64_t>(idx), ZIP_EM_TRAD_PKWARE, e.password.constData());
    }
    return zip_close(z) == 0;
}

// How the entry at index of a zip takes a password: refused by the one
// check byte of its encryption header, taken by it but its data then fails
// (a wrong password that passes the check), or read whole.
enum class PasswordOutcome { Refused, DataFails, ReadWhole };

inline PasswordOutcome tryPassword(zip_t *z, zip_uint64_t index, const QByteArray &password)
{
    zip_file_t *f = zip_fopen_index_encrypted(z, index, 0, password.constData());
    if (!f)
        return PasswordOutcome::Refused;
    char buffer[4096];
    zip_int64_t n = 0;
    while ((n = zip_fread(f, buffer, sizeof buffer)) > 0) {
    }
    zip_fclose(f);
    return n < 0 ? PasswordOutcome::DataFails : PasswordOutcome::ReadWhole;
}

inline std::optional<PasswordOutcome> tryPassword(const QString &path, zip_uint64_t index, const QByteArray &password)
{
    int error = 0;
    zip_t *z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!z)
        return std::nullopt;
    const PasswordOutcome outcome = tryPassword(z, index, password);
    zip_discard(z);
    return outcome;
}

// A password ("wrong" and a number) that the entry at index of the zip at
// path takes as wanted: the encryption header is drawn afresh each time a
// zip is written, so the test looks for one against the header it got.
// About one password in 256 passes the check byte; empty when none is found.
inline QByteArray wrongPassword(const QString &path, zip_uint64_t index, PasswordOutcome wanted)
{
    int error = 0;
    zip_t *z = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray found;
    for (int i = 0; i < 100000 && found.isEmpty(); ++i) {
        const QByteArray candidate = "wrong" + QByteArray::number(i);
        if (tryPassword(z, index, candidate) == wanted)
            found = candidate;
    }
    zip_discard(z);
    return found;
}

inline ZipEntry file(const char *name, const QByteArray &data = QByteArray("x"))
{
    return {QByteArray(name), data, 0, {}};
}

inline ZipEntry symlinkEntry(const char *name, const char *target)
{
    return {QByteArray(name), QByteArray(target), S_IFLNK | 0777u, {}};
}

// The ten files of a skin, optionally under a folder of the archive.
inline std::vector<ZipEntry> skinEntries(const QByteArray &prefix = {})
{
    std::vector<ZipEntry> v;
    for (const char *n :
         {"bottom_left.bmp", "bottom_right.bmp", "hsegment_bottom.bmp", "hsegment_top.bmp", "top_left.bmp",
          "top_right.bmp", "vsegment_left.bmp", "vsegment_right.bmp", "skin.ini", "0.ini"})
        v.push_back({prefix + n, QByteArray("data of ") + n, 0, {}});
    return v;
}

} // namespace testing
