/*
 * Builds the paths of a record's files from its title, and reads and writes the extras file. Each
 * title path goes through the title check first and then through place, which finds existing
 * entries that differ in case unless exact names are asked for. The extras format is a plain row
 * of entries, each a two-byte length and its UTF-8 text; parsing and serializing must stay mirror
 * images.
 */
#include "main/records/recordfiles.h"
#include "platform/safepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rec {

bool isUsableTitle(const QString &title)
{
    // The limit counts bytes, not characters: of a letter that takes two bytes in UTF-8, 124 fit
    // into the 248.
    return plat::isSafeFileName(title) && title.toUtf8().size() <= MaxTitleBytes;
}

RecordPaths::RecordPaths(QString databaseFolder) : m_db(QDir::cleanPath(std::move(databaseFolder)))
{
}

QString RecordPaths::resourceFolder() const
{
    return m_db + QLatin1String("/resource");
}

QString RecordPaths::storeFile() const
{
    return resourceFolder() + QLatin1String("/Container.mdb");
}

QString RecordPaths::settingsFile() const
{
    return resourceFolder() + QLatin1String("/Morvane.INI");
}

QString RecordPaths::recordsRoot() const
{
    return m_records.isEmpty() ? resourceFolder() + QLatin1String("/folder") : m_records;
}

RecordPaths RecordPaths::withRecordsRoot(const QString &folder) const
{
    // Only the record folders move; the store, settings and history paths still come from m_db,
    // and the exact-names choice is carried over.
    RecordPaths other = *this;
    other.m_records = QDir::cleanPath(folder);
    return other;
}

QString RecordPaths::historyRoot() const
{
    return resourceFolder() + QLatin1String("/history");
}

QString RecordPaths::changeJournal() const
{
    return storeFile() + QLatin1String("-rename");
}

QString RecordPaths::resolve(const QString &parent, const QString &name)
{
    const QString exact = parent + QLatin1Char('/') + name;
    // An exact name wins even when another entry differs from it only in case.
    if (QFileInfo::exists(exact))
        return exact;
    // Only a miss pays for the listing. Names compared as titles are.
    const QString key = name.toUpper();
    const QStringList entries =
        QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.toUpper() == key)
            return parent + QLatin1Char('/') + e;
    // Nothing there yet: the name as given, ready for creating it.
    return exact;
}

RecordPaths RecordPaths::exactNames() const
{
    RecordPaths other = *this;
    other.m_exact = true;
    return other;
}

QString RecordPaths::place(const QString &parent, const QString &name) const
{
    return m_exact ? parent + QLatin1Char('/') + name : resolve(parent, name);
}

QString RecordPaths::recordFolder(const QString &title) const
{
    if (!isUsableTitle(title))
        return {};
    return place(recordsRoot(), title);
}

QString RecordPaths::bodyFile(const QString &title) const
{
    const QString folder = recordFolder(title);
    // The empty check matters: joined to an empty folder, the file name would become a path in the
    // root folder.
    return folder.isEmpty() ? QString() : place(folder, title + QLatin1String(".txt"));
}

QString RecordPaths::extrasFile(const QString &title) const
{
    const QString folder = recordFolder(title);
    return folder.isEmpty() ? QString() : place(folder, title + QLatin1String("_db.txt"));
}

namespace {

// An extension as the record row holds it: empty, or a dot followed by a
// few characters that cannot change the folder a path names.
bool isUsableExt(const QString &ext)
{
    if (ext.isEmpty())
        return true;
    // The dot counts too, so ".jpeg" with its 6 characters is the longest accepted.
    if (!ext.startsWith(QLatin1Char('.')) || ext.size() > 6)
        return false;
    for (QChar c : ext.mid(1))
        if (!c.isLetterOrNumber())
            return false;
    return true;
}

} // namespace

QString RecordPaths::pictureFile(const QString &title, const QString &ext) const
{
    const QString folder = recordFolder(title);
    if (folder.isEmpty() || !isUsableExt(ext))
        return {};
    return place(folder, title + ext);
}

QString RecordPaths::resizedPictureFile(const QString &title, const QString &ext) const
{
    const QString folder = recordFolder(title);
    if (folder.isEmpty() || !isUsableExt(ext))
        return {};
    return place(folder, QLatin1String("t_") + title + ext);
}

QString RecordPaths::shownPictureFile(const QString &title, const QString &ext) const
{
    // Lower case serves only the comparison; the path keeps the extension as the row spells it.
    const QString lower = ext.toLower();
    return (lower == QLatin1String(".wmf") || lower == QLatin1String(".gif")) ? pictureFile(title, ext)
                                                                              : resizedPictureFile(title, ext);
}

QString RecordPaths::imageFolder(const QString &title) const
{
    if (!isUsableTitle(title))
        return {};
    return place(historyRoot(), title);
}

// ---------------------------------------------------------------------------
// The extras file

ExtrasStatus parseExtras(const QByteArray &bytes, Extras &out)
{
    for (QString &e : out)
        e.clear();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    for (int i = 0; i < ExtrasCount; ++i) {
        if (size - pos < 2)
            return ExtrasStatus::Damaged;
        // Low byte first: the bytes 2C 01 give 1 x 256 + 44 = 300.
        const int n = p[pos] | (p[pos + 1] << 8);
        pos += 2;
        // Two bytes can state up to 65535, so the limit is checked as well as the bytes that
        // remain; the copy below then stays inside the buffer.
        if (n > MaxExtraBytes || size - pos < n)
            return ExtrasStatus::Damaged;
        out[i] = QString::fromUtf8(bytes.constData() + pos, n);
        pos += n;
    }
    return ExtrasStatus::Ok;
}

ExtrasStatus readExtras(const QString &path, Extras &out)
{
    for (QString &e : out)
        e.clear();
    QFile f(path);
    if (!f.exists())
        return ExtrasStatus::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return ExtrasStatus::Damaged;
    // 90 entries of at most 2 + 32767 bytes each: never more is read. The
    // buffer is the file's size, not the largest file there could be.
    const qint64 cap = qint64(ExtrasCount) * (2 + MaxExtraBytes);
    const qint64 size = f.size();
    // A size of 0 or one at or above the cap reads up to the cap of 90 x 32769 = 2949210 bytes.
    const QByteArray bytes = f.read(size > 0 && size < cap ? size : cap);
    return parseExtras(bytes, out);
}

namespace {

// The UTF-8 of text, cut at a character boundary to at most max bytes.
QByteArray utf8Within(const QString &text, int max)
{
    QByteArray u = text.toUtf8();
    if (u.size() <= max)
        return u;
    // u[cut] is the first byte dropped. With max 4, "abcé" has 5 bytes and u[4] is the second byte
    // of é, so cut steps back to 3 and "abc" remains.
    qsizetype cut = max;
    // Step back over continuation bytes (10xxxxxx) to the start of a character.
    while (cut > 0 && (static_cast<unsigned char>(u[cut]) & 0xC0) == 0x80)
        --cut;
    u.truncate(cut);
    return u;
}

} // namespace

QByteArray serializeExtras(const Extras &extras)
{
    QByteArray out;
    out.reserve(ExtrasCount * 2 + 256);
    for (const QString &e : extras) {
        const QByteArray u = utf8Within(e, MaxExtraBytes);
        // Low byte first, as parseExtras reads it. utf8Within has kept the length to 32767, so two
        // bytes hold it.
        out.append(char(u.size() & 0xFF));
        out.append(char((u.size() >> 8) & 0xFF));
        out.append(u);
    }
    return out;
}

bool writeExtrasDirect(const QString &path, const Extras &extras)
{
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = serializeExtras(extras);
    // QFile buffers its writes, so a full disk may show only at the flush.
    return f.write(bytes) == bytes.size() && f.flush();
}

QString lastEditStamp(const QDateTime &when)
{
    // HH is the 24-hour clock, and mm means minutes where MM means the month: 2024.03.05 14.07 09.
    return when.toString(QStringLiteral("yyyy.MM.dd HH.mm ss"));
}

} // namespace rec
