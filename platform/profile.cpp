#include "platform/profile.h"

#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <functional>
#include <sys/stat.h>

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
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const QString text = QString::fromUtf8(data);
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
    return out.toUtf8();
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

void ProfileDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    Line keyLine;
    keyLine.kind = Line::Key;
    keyLine.value = value.trimmed();

    const qsizetype existing = findKey(section, key);
    if (existing >= 0) {
        Line &l = m_lines[size_t(existing)];
        keyLine.name = l.name;
        keyLine.text = l.name + QLatin1Char('=') + value;
        l = std::move(keyLine);
        return;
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
        return;
    }
    Line header;
    header.kind = Line::Section;
    header.name = section;
    header.text = QLatin1Char('[') + section + QLatin1Char(']');
    m_lines.push_back(std::move(header));
    m_lines.push_back(std::move(keyLine));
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

QString readProfileString(const QString &file, const QString &section, const QString &key,
                          const QString &defaultValue, int bufferSize)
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

namespace {

bool modifyProfile(const QString &file, const std::function<void(ProfileDocument &)> &change)
{
    // Only a lock whose holder has died is stale: a live holder that is slow
    // (a busy machine) keeps it, or two writers would each write their own
    // change over the other's. The wait is long, as another program may take
    // the lock again and again while it writes many keys; each hold is short.
    QLockFile lock(file + QLatin1String(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(120000))
        return false;
    QFile in(file);
    QByteArray before;
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return false;
        before = in.readAll();
        in.close();
    }
    ProfileDocument doc = ProfileDocument::parse(before);
    change(doc);
    const QByteArray after = doc.serialize();
    if (after == before && in.exists())
        return true;
    return writeFileAtomic(file, after);
}

} // namespace

bool writeProfileString(const QString &file, const QString &section, const QString &key,
                        const QString &value)
{
    return modifyProfile(file, [&](ProfileDocument &doc) { doc.setValue(section, key, value); });
}

bool writeProfileStrings(const QString &file, const QString &section,
                         const QList<QPair<QString, QString>> &values)
{
    return modifyProfile(file, [&](ProfileDocument &doc) {
        for (const auto &kv : values)
            doc.setValue(section, kv.first, kv.second);
    });
}

} // namespace plat
