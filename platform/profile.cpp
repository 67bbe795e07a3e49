#include "platform/profile.h"
#include "platform/atomicfile.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStringDecoder>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

QString stripQuotes(const QString &v)
{
    if (v.size() >= 2) {
        const QChar f = v.front();
        if ((f == QLatin1Char('"') || f == QLatin1Char('\'')) && v.back() == f)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file's lines as text, each with its bytes where they are not UTF-8.
// A line ends at CR LF, LF or CR; the break after the last line is optional.
struct TextLine {
    QString text;
    QByteArray bytes; // only for a line that is not UTF-8
};

QList<TextLine> textLines(const QByteArray &data)
{
    QList<TextLine> lines;
    const auto split = [](qsizetype size, const auto &at, const auto &take) {
        qsizetype start = 0;
        for (qsizetype i = 0; i < size; ++i) {
            if (at(i) != u'\r' && at(i) != u'\n')
                continue;
            take(start, i - start);
            if (at(i) == u'\r' && i + 1 < size && at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
        if (start < size)
            take(start, size - start);
    };
    const bool littleEndian = data.startsWith("\xFF\xFE"), bigEndian = data.startsWith("\xFE\xFF");
    if (littleEndian || bigEndian) {
        QStringDecoder decode(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString text = decode(QByteArrayView(data).sliced(2));
        split(
            text.size(), [&text](qsizetype i) { return text.at(i).unicode(); },
            [&](qsizetype from, qsizetype n) {
                lines.append({text.mid(from, n), {}});
            });
    } else {
        QByteArrayView bytes(data);
        while (bytes.startsWith("\xEF\xBB\xBF")) // marks, however many an editor left
            bytes = bytes.sliced(3);
        split(
            bytes.size(), [&bytes](qsizetype i) { return char16_t(uchar(bytes.at(i))); },
            [&](qsizetype from, qsizetype n) {
                const QByteArrayView line = bytes.sliced(from, n);
                lines.append({QString::fromUtf8(line), line.isValidUtf8() ? QByteArray() : line.toByteArray()});
            });
    }
    // Marks left at the start of the text (a UTF-16 file saved with more).
    if (!lines.isEmpty() && lines.front().bytes.isEmpty())
        while (lines.front().text.startsWith(QChar(0xFEFF)))
            lines.front().text.remove(0, 1);
    // Bytes kept for the first line must not read as a mark when written
    // back: that line is then written as its text.
    if (!lines.isEmpty() && (lines.front().bytes.startsWith("\xFF\xFE") || lines.front().bytes.startsWith("\xFE\xFF")))
        lines.front().bytes.clear();
    return lines;
}

} // namespace

ProfileDocument ProfileDocument::parse(const QByteArray &bytes)
{
    ProfileDocument doc;
    for (TextLine &tl : textLines(bytes)) {
        Line line;
        line.text = std::move(tl.text);
        line.bytes = std::move(tl.bytes);
        const QStringView t = QStringView(line.text).trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            const qsizetype close = t.indexOf(QLatin1Char(']'));
            line.kind = Line::Section;
            line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed().toString();
        } else if (!t.startsWith(QLatin1Char(';'))) {
            const qsizetype eq = t.indexOf(QLatin1Char('='));
            if (eq > 0) {
                line.kind = Line::Key;
                line.name = t.left(eq).trimmed().toString();
                line.value = t.mid(eq + 1).trimmed().toString();
            }
        }
        doc.m_lines.push_back(std::move(line));
    }
    return doc;
}

QByteArray ProfileDocument::serialize() const
{
    QByteArray out;
    for (const Line &l : m_lines) {
        out += l.bytes.isEmpty() ? l.text.toUtf8() : l.bytes;
        out += "\r\n";
    }
    return out;
}

qsizetype ProfileDocument::findKey(const QString &section, const QString &key) const
{
    bool inSection = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        if (l.kind == Line::Section)
            inSection = sameName(l.name, section);
        else if (inSection && l.kind == Line::Key && sameName(l.name, key))
            return qsizetype(i);
    }
    return -1;
}

std::optional<QString> ProfileDocument::value(const QString &section, const QString &key) const
{
    const qsizetype i = findKey(section, key);
    if (i < 0)
        return std::nullopt;
    return stripQuotes(m_lines[size_t(i)].value);
}

bool ProfileDocument::canStore(const QString &section, const QString &key, const QString &value)
{
    auto oneLine = [](const QString &s) { return !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')); };
    if (!oneLine(section) || !oneLine(key) || !oneLine(value))
        return false;
    if (section.trimmed() != section || section.contains(QLatin1Char(']')))
        return false;
    return !key.isEmpty() && key.trimmed() == key && !key.contains(QLatin1Char('=')) &&
           !key.startsWith(QLatin1Char('[')) && !key.startsWith(QLatin1Char(';'));
}

bool ProfileDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    if (!canStore(section, key, value))
        return false;
    Line keyLine;
    keyLine.kind = Line::Key;
    keyLine.value = value.trimmed();

    const qsizetype existing = findKey(section, key);
    if (existing >= 0) {
        Line &l = m_lines[size_t(existing)];
        keyLine.name = l.name;
        keyLine.text = l.name + QLatin1Char('=') + value;
        l = std::move(keyLine);
        return true;
    }
    keyLine.name = key;
    keyLine.text = key + QLatin1Char('=') + value;

    // After the last non-blank line of the first section of that name.
    qsizetype insertAt = -1;
    bool inSection = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        if (l.kind == Line::Section) {
            if (inSection)
                break;
            inSection = sameName(l.name, section);
            if (inSection)
                insertAt = qsizetype(i) + 1;
        } else if (inSection && !l.text.trimmed().isEmpty()) {
            insertAt = qsizetype(i) + 1;
        }
    }
    if (insertAt >= 0) {
        m_lines.insert(m_lines.begin() + insertAt, std::move(keyLine));
        return true;
    }
    Line header;
    header.kind = Line::Section;
    header.name = section;
    header.text = QLatin1Char('[') + section + QLatin1Char(']');
    m_lines.push_back(std::move(header));
    m_lines.push_back(std::move(keyLine));
    return true;
}

QList<ProfileDocument::Entry> ProfileDocument::entries() const
{
    QList<QString> order;
    QList<QList<Entry>> groups;
    qsizetype current = -1;
    for (const Line &l : m_lines) {
        if (l.kind == Line::Section) {
            current = -1;
            for (qsizetype g = 0; g < order.size(); ++g)
                if (sameName(order[g], l.name))
                    current = g;
            if (current < 0) {
                order.append(l.name);
                groups.append(QList<Entry>());
                current = order.size() - 1;
            }
        } else if (l.kind == Line::Key && current >= 0) {
            // A key seen before in the same section is shadowed by the first.
            bool seen = false;
            for (const Entry &e : groups[current])
                seen = seen || sameName(e.key, l.name);
            if (!seen)
                groups[current].append(Entry{order[current], l.name, stripQuotes(l.value)});
        }
    }
    QList<Entry> all;
    for (const auto &g : groups)
        all += g;
    return all;
}

bool ProfileDocument::isReadable(const QString &section, const QString &key) const
{
    const qsizetype i = findKey(section, key);
    return i < 0 || m_lines[size_t(i)].bytes.isEmpty();
}

QStringList ProfileDocument::unreadableKeys(const QString &section) const
{
    // One pass: the first line of each key in the section's parts counts,
    // as for value().
    QStringList found;
    QSet<QString> seen;
    bool inSection = false;
    for (const Line &l : m_lines) {
        if (l.kind == Line::Section)
            inSection = sameName(l.name, section);
        else if (inSection && l.kind == Line::Key) {
            const QString folded = l.name.toCaseFolded();
            if (seen.contains(folded))
                continue;
            seen.insert(folded);
            if (!l.bytes.isEmpty())
                found.append(l.name);
        }
    }
    return found;
}

ProfileDocument loadProfile(const QString &file)
{
    const std::optional<QByteArray> bytes = readFileNoLink(file);
    return bytes ? ProfileDocument::parse(*bytes) : ProfileDocument();
}

namespace {

// The last file read, parsed, with what identifies its content on disk. Every
// write replaces the file (a new inode), so a file that is unchanged by these
// marks still holds the same bytes; a read checks them each time.
struct ParsedFile {
    QString path;
    struct stat st {};
    ProfileDocument doc;
};

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

} // namespace

QString readProfileString(const QString &file, const QString &section, const QString &key, const QString &defaultValue,
                          int bufferSize, bool *unreadable)
{
    const int limit = qMax(0, bufferSize - 1);
    thread_local ParsedFile last;
    struct stat st {};
    const QByteArray native = QFile::encodeName(file);
    std::optional<QString> v;
    if (unreadable)
        *unreadable = false;
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        last = ParsedFile();
    } else {
        if (last.path != file || !sameFile(last.st, st)) {
            last.path = file;
            last.st = st;
            last.doc = loadProfile(file);
        }
        v = last.doc.value(section, key);
        if (unreadable)
            *unreadable = !last.doc.isReadable(section, key);
    }
    return (v ? *v : defaultValue).left(limit);
}

bool isSymLink(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<QByteArray> readFileNoLink(const QString &path, qint64 maxSize)
{
    // Not blocking: a pipe in the file's place must not hold the program.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    QFile f;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes = maxSize < 0 ? f.readAll() : f.read(maxSize);
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

namespace {

bool modifyProfile(const QString &file, const std::function<bool(ProfileDocument &)> &change)
{
    // A lock whose holder has died is stale at once. A live holder that is
    // slow (a busy machine) keeps it, or two writers would each write their
    // own change over the other's; each hold is one read and write of the
    // file, far below a minute. A lock file that names no holder (its writer
    // was killed between making it and filling it in) is stale after that
    // minute, so it never blocks every later write. The wait is long, as
    // another program may take the lock again and again while it writes
    // many keys.
    QLockFile lock(file + QLatin1String(".lock"));
    lock.setStaleLockTime(60000);
    if (!lock.tryLock(120000))
        return false;
    removeStaleTemporaries(file);
    struct stat st {};
    const bool exists = ::lstat(QFile::encodeName(file).constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) // a link, a folder: never written through
        return false;
    QByteArray before;
    if (exists) {
        const std::optional<QByteArray> read = readFileNoLink(file);
        if (!read)
            return false;
        before = *read;
    }
    ProfileDocument doc = ProfileDocument::parse(before);
    if (!change(doc))
        return false;
    const QByteArray after = doc.serialize();
    if (after == before && exists)
        return true;
    return writeFileNoLink(file, after);
}

} // namespace

bool writeProfileString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    return modifyProfile(file, [&](ProfileDocument &doc) { return doc.setValue(section, key, value); });
}

bool writeProfileStrings(const QString &file, const QString &section, const QList<QPair<QString, QString>> &values)
{
    return modifyProfile(file, [&](ProfileDocument &doc) {
        for (const auto &kv : values)
            if (!ProfileDocument::canStore(section, kv.first, kv.second))
                return false;
        for (const auto &kv : values)
            doc.setValue(section, kv.first, kv.second);
        return true;
    });
}

} // namespace plat
