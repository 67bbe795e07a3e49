#include "platform/profile.h"

#include <functional>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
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

} // namespace

ProfileDocument ProfileDocument::parse(const QByteArray &bytes)
{
    ProfileDocument doc;
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
        doc.m_byteOrderMark = true;
    }
    // Decoded as it stands: a further mark is a character of the first line.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decode(data);
    const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView raw = lines[i];
        if (i == lines.size() - 1 && raw.isEmpty())
            break; // the final line break
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        Line line;
        line.text = raw.toString();
        const QStringView t = raw.trimmed();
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
    QString out;
    for (const Line &l : m_lines) {
        out += l.text;
        out += QLatin1String("\r\n");
    }
    // A mark read is written again, so that whatever follows it reads the
    // same the next time (a second mark is text of the first line).
    return (m_byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + out.toUtf8();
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

ProfileDocument loadProfile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return ProfileDocument::parse(f.readAll());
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
                          int bufferSize)
{
    const int limit = qMax(0, bufferSize - 1);
    thread_local ParsedFile last;
    struct stat st {};
    const QByteArray native = QFile::encodeName(file);
    std::optional<QString> v;
    if (::stat(native.constData(), &st) != 0) {
        last = ParsedFile();
    } else {
        if (last.path != file || !sameFile(last.st, st)) {
            last.path = file;
            last.st = st;
            last.doc = loadProfile(file);
        }
        v = last.doc.value(section, key);
    }
    return (v ? *v : defaultValue).left(limit);
}

bool writeFileAtomic(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

// The temporary files of the replacement are named <file>.XXXXXX (six
// letters or digits). A writer that was killed before its rename leaves one
// behind; the next write removes those older than a minute, which no live
// writer can still be filling (the lock is held by one writer at a time and
// a write takes far less). Links and anything else of another name stay.
void removeStaleTemporaries(const QString &file)
{
    const QFileInfo target(file);
    const QString prefix = target.fileName() + QLatin1Char('.');
    const QDir folder = target.absoluteDir();
    const qint64 limit = QDateTime::currentSecsSinceEpoch() - 60;
    const QFileInfoList found = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &fi : found) {
        const QString name = fi.fileName();
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        bool pattern = true;
        for (qsizetype i = prefix.size(); i < name.size() && pattern; ++i) {
            const QChar c = name.at(i);
            pattern = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                      (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                      (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        }
        struct stat st {};
        const QByteArray native = QFile::encodeName(fi.absoluteFilePath());
        if (!pattern || ::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (qint64(st.st_mtim.tv_sec) < limit)
            ::unlink(native.constData());
    }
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
    QFile in(file);
    QByteArray before;
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return false;
        before = in.readAll();
        in.close();
    }
    ProfileDocument doc = ProfileDocument::parse(before);
    if (!change(doc))
        return false;
    const QByteArray after = doc.serialize();
    if (after == before && in.exists())
        return true;
    return writeFileAtomic(file, after);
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
