// The document model of a profile file: decoding, lines, look-ups and
// changes. Reading and writing files is in profile.cpp.

#include "platform/profile.h"

#include <algorithm>
#include <QSet>

namespace plat {

namespace {

const QByteArrayView Utf8Mark("\xEF\xBB\xBF");

QString stripQuotes(const QString &v)
{
    if (v.size() >= 2) {
        const QChar f = v.front();
        if ((f == QLatin1Char('"') || f == QLatin1Char('\'')) && v.back() == f)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

// The form a value is written in so that the reader gives it back as it is:
// the reader trims blanks and takes one pair of enclosing quotes off, so a
// value with a blank at an end, or in quotes of its own, goes inside a pair
// of double quotes.
QString storedForm(const QString &v)
{
    if (v.trimmed() != v || stripQuotes(v) != v)
        return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

// Names match without regard to case: each is compared, and looked up, by
// its case-folded form.
QString folded(const QString &name)
{
    return name.toCaseFolded();
}

// A line's text as the reader takes it. Byte-order marks at its start are
// not part of it: a file put together from others holds them where each part
// began. The line's bytes themselves are written back as they are.
QString utf8Text(QByteArrayView bytes)
{
    while (bytes.startsWith(Utf8Mark))
        bytes = bytes.sliced(3);
    return QString::fromUtf8(bytes);
}

// UTF-16 text, or nothing for an odd number of bytes, a surrogate without its
// partner or a zero character (which no text file holds).
std::optional<QString> utf16Text(QByteArrayView bytes, bool littleEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QString text(bytes.size() / 2, Qt::Uninitialized);
    QChar *out = text.data();
    const auto *in = reinterpret_cast<const uchar *>(bytes.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uchar a = in[2 * i], b = in[2 * i + 1];
        out[i] = QChar(littleEndian ? char16_t(a | b << 8) : char16_t(a << 8 | b));
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = out[i];
        if (c.isNull() || c.isLowSurrogate())
            return std::nullopt;
        if (c.isHighSurrogate()) {
            if (i + 1 == text.size() || !out[i + 1].isLowSurrogate())
                return std::nullopt;
            ++i;
        }
    }
    return text;
}

// Text without a byte-order mark is UTF-16 only when it has that shape: the
// high bytes of its characters in the Latin range are zero, so at least half
// of its characters put a zero byte at one parity (odd offsets in little
// endian order, even ones in big endian order), and hardly any stand at the
// other. A few stray zero bytes in 8-bit text are no such shape.
std::optional<QString> unmarkedUtf16Text(QByteArrayView bytes)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0')
            ++(i % 2 == 0 ? even : odd);
    const qsizetype characters = bytes.size() / 2;
    const qsizetype more = std::max(even, odd), fewer = std::min(even, odd);
    if (more == 0 || 2 * more < characters || 16 * fewer > more)
        return std::nullopt;
    return utf16Text(bytes, odd > even);
}

// The bytes shared, not copied; bytes that another owner holds (raw data)
// are copied, as the document may outlive them.
QByteArray owned(QByteArray bytes)
{
    if (!bytes.isEmpty() && !bytes.data_ptr().isMutable())
        return QByteArray(bytes.constData(), bytes.size());
    return bytes;
}

bool isAsciiBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Section, key or other, as the reader takes a line: by its text without
// blanks around it.
auto kindOfText(QStringView trimmed)
{
    struct Result {
        bool blank = false, section = false, key = false;
    } r;
    if (trimmed.isEmpty())
        r.blank = true;
    else if (trimmed.startsWith(QLatin1Char('[')))
        r.section = true;
    else if (!trimmed.startsWith(QLatin1Char(';')))
        r.key = trimmed.indexOf(QLatin1Char('=')) > 0;
    return r;
}

// The section name of a section line's text.
QString sectionName(QStringView text)
{
    const QStringView t = text.trimmed();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed().toString();
}

// The name and the raw value (trimmed) of a key line's text.
std::pair<QString, QString> keyParts(QStringView text)
{
    const QStringView t = text.trimmed();
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    return {t.left(eq).trimmed().toString(), t.mid(eq + 1).trimmed().toString()};
}

QString indexKey(const QString &section, const QString &key)
{
    return folded(section) + QChar(u'\n') + folded(key);
}

} // namespace

QByteArrayView ProfileDocument::bytesOf(const Line &l) const
{
    return QByteArrayView(l.added ? m_added : m_text).sliced(l.from, l.size);
}

QString ProfileDocument::textOf(const Line &l) const
{
    return utf8Text(bytesOf(l));
}

ProfileDocument ProfileDocument::parse(const QByteArray &bytes)
{
    ProfileDocument doc;
    QByteArrayView data(bytes);
    qsizetype marks = 0;
    while (data.startsWith(Utf8Mark)) { // marks, however many an editor left
        data = data.sliced(3);
        ++marks;
    }
    std::optional<QString> utf16;
    bool isUtf16 = true, unmarked = false;
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        utf16 = utf16Text(data.sliced(2), data.startsWith("\xFF\xFE"));
    } else if (data.contains('\0')) {
        utf16 = unmarkedUtf16Text(data);
        unmarked = true;
    } else {
        isUtf16 = false;
    }
    const auto undecodable = [&bytes] {
        ProfileDocument none;
        none.m_decoded = false;
        none.m_text = owned(bytes);
        return none;
    };
    if (isUtf16 && !utf16)
        return undecodable();
    qsizetype start = 0;
    if (isUtf16) {
        // Marks left at the start of the text (a UTF-16 file saved with more).
        qsizetype skip = 0;
        while (skip < utf16->size() && utf16->at(skip) == QChar(0xFEFF))
            ++skip;
        doc.m_text = QStringView(*utf16).sliced(skip).toUtf8();
    } else {
        doc.m_text = owned(bytes);
        start = marks * 3;
    }
    // The lines: each ends at CR LF, LF or CR; the break after the last line
    // is optional. The file is in the program's own form when every line
    // ends with CR LF and nothing was converted.
    const QByteArrayView text(doc.m_text);
    const bool allUtf8 = isUtf16 || text.isValidUtf8();
    bool ownForm = !isUtf16 && marks == 0;
    const auto take = [&](qsizetype from, qsizetype size) {
        Line line;
        line.from = from;
        line.size = int(size);
        const QByteArrayView bytesOfLine = text.sliced(from, size);
        line.raw = !allUtf8 && !bytesOfLine.isValidUtf8();
        qsizetype i = 0;
        while (i < size && isAsciiBlank(bytesOfLine[i]))
            ++i;
        if (i == size) {
            line.kind = Blank;
        } else if (uchar(bytesOfLine[i]) >= 0x80) {
            // The line may start with a blank outside ASCII: read as text.
            const QString t = utf8Text(bytesOfLine);
            const auto k = kindOfText(QStringView(t).trimmed());
            line.kind = k.blank ? Blank : k.section ? Section : k.key ? Key : Other;
        } else if (bytesOfLine[i] == '[') {
            line.kind = Section;
        } else if (bytesOfLine[i] != ';') {
            const qsizetype eq = bytesOfLine.indexOf('=');
            line.kind = eq > i ? Key : Other;
        }
        doc.m_lines.append(line);
    };
    const qsizetype size = text.size();
    for (qsizetype i = start; i < size; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        take(start, i - start);
        if (c == '\r' && i + 1 < size && text[i + 1] == '\n')
            ++i;
        else
            ownForm = false;
        start = i + 1;
    }
    if (start < size) {
        take(start, size - start);
        ownForm = false;
    }
    // Zero bytes scattered in other text (a closing zero byte) also read as
    // UTF-16, as characters that make no section and no key: without its
    // mark, a file is UTF-16 text only when that reading finds one of them
    // (or nothing but blank lines).
    const auto has = [&doc](Kind kind) {
        return std::any_of(doc.m_lines.cbegin(), doc.m_lines.cend(), [kind](const Line &l) { return l.kind == kind; });
    };
    doc.m_foreign = has(Other) && !has(Section) && !has(Key);
    if (unmarked && doc.m_foreign)
        return undecodable();
    doc.m_unchanged = ownForm;
    return doc;
}

QByteArray ProfileDocument::serialize() const
{
    if (!m_decoded)
        return m_text;
    qsizetype total = 0;
    for (const Line &l : m_lines)
        total += l.size + 2;
    QByteArray out;
    out.reserve(total);
    for (const Line &l : m_lines) {
        out += bytesOf(l);
        out += "\r\n";
    }
    return out;
}

qsizetype ProfileDocument::findKey(const QString &section, const QString &key) const
{
    if (!m_indexed) {
        m_index.clear();
        QString current;
        bool inSection = false;
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const Line &l = m_lines[i];
            if (l.kind == Section) {
                current = folded(sectionName(textOf(l)));
                inSection = true;
            } else if (inSection && l.kind == Key) {
                // The first line of a key counts, also across the parts of
                // a section that appears more than once.
                const QString name = current + QChar(u'\n') + folded(keyParts(textOf(l)).first);
                if (!m_index.contains(name))
                    m_index.insert(name, i);
            }
        }
        m_indexed = true;
    }
    return m_index.value(indexKey(section, key), -1);
}

std::optional<QString> ProfileDocument::value(const QString &section, const QString &key) const
{
    const qsizetype i = findKey(section, key);
    if (i < 0)
        return std::nullopt;
    return stripQuotes(keyParts(textOf(m_lines[i])).second);
}

bool ProfileDocument::canStore(const QString &section, const QString &key, const QString &value)
{
    auto oneLine = [](const QString &s) {
        return !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')) && !s.contains(QChar(u'\0'));
    };
    if (!oneLine(section) || !oneLine(key) || !oneLine(value) || value.size() > MaxValueLength)
        return false;
    if (section.trimmed() != section || section.contains(QLatin1Char(']')))
        return false;
    // The reader drops byte-order marks at the start of a line (utf8Text):
    // a key that begins with one would read back as another key.
    return !key.isEmpty() && key.trimmed() == key && !key.contains(QLatin1Char('=')) &&
           !key.startsWith(QLatin1Char('[')) && !key.startsWith(QLatin1Char(';')) && !key.startsWith(QChar(0xFEFF));
}

ProfileDocument::Line ProfileDocument::addedLine(Kind kind, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    Line line;
    line.kind = kind;
    line.added = true;
    line.from = m_added.size();
    line.size = int(bytes.size());
    m_added += bytes;
    return line;
}

qsizetype ProfileDocument::insertionPoint(const QString &section) const
{
    const QString wanted = folded(section);
    qsizetype at = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        if (l.kind == Section) {
            if (inSection)
                break;
            inSection = folded(sectionName(textOf(l))) == wanted;
            if (inSection)
                at = i + 1;
        } else if (inSection && l.kind != Blank) {
            at = i + 1;
        }
    }
    return at;
}

bool ProfileDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    return setValues(section, {{key, value}});
}

bool ProfileDocument::setValues(const QString &section, const QList<QPair<QString, QString>> &values)
{
    if (!m_decoded)
        return false;
    for (const auto &kv : values)
        if (!canStore(section, kv.first, kv.second))
            return false;
    // Keys already in the file change in place; new ones go together to the
    // end of their section, in the order given, each once (a later value of
    // the same key replaces the earlier, keeping the first spelling).
    QList<Line> added;
    QList<QString> addedNames;
    for (const auto &[key, value] : values) {
        const qsizetype existing = findKey(section, key);
        if (existing >= 0) {
            Line &l = m_lines[existing];
            const QString text = keyParts(textOf(l)).first + QLatin1Char('=') + storedForm(value);
            if (!l.raw && bytesOf(l) == text.toUtf8())
                continue;
            l = addedLine(Key, text);
            m_unchanged = false;
            continue;
        }
        const QString name = folded(key);
        const qsizetype earlier = addedNames.indexOf(name);
        if (earlier >= 0) {
            const QString text =
                keyParts(utf8Text(bytesOf(added[earlier]))).first + QLatin1Char('=') + storedForm(value);
            added[earlier] = addedLine(Key, text);
        } else {
            added.append(addedLine(Key, key + QLatin1Char('=') + storedForm(value)));
            addedNames.append(name);
        }
    }
    if (added.isEmpty())
        return true;
    m_unchanged = false;
    m_indexed = false;
    m_foreign = false;
    qsizetype at = insertionPoint(section);
    if (at < 0) {
        m_lines.append(addedLine(Section, QLatin1Char('[') + section + QLatin1Char(']')));
        at = m_lines.size();
    }
    m_lines.insert(at, added.size(), Line());
    std::copy(added.cbegin(), added.cend(), m_lines.begin() + at);
    return true;
}

QList<ProfileDocument::Entry> ProfileDocument::entries() const
{
    QList<QString> order;
    QHash<QString, qsizetype> groupOf;
    QList<QList<Entry>> groups;
    QList<QSet<QString>> seen;
    qsizetype current = -1;
    for (const Line &l : m_lines) {
        if (l.kind == Section) {
            const QString name = sectionName(textOf(l));
            const QString f = folded(name);
            current = groupOf.value(f, -1);
            if (current < 0) {
                current = order.size();
                groupOf.insert(f, current);
                order.append(name);
                groups.append(QList<Entry>());
                seen.append(QSet<QString>());
            }
        } else if (l.kind == Key && current >= 0) {
            // A key seen before in the same section is shadowed by the first.
            const auto [name, raw] = keyParts(textOf(l));
            const QString f = folded(name);
            if (seen[current].contains(f))
                continue;
            seen[current].insert(f);
            groups[current].append(Entry{order[current], name, stripQuotes(raw)});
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
    return i < 0 || !m_lines[i].raw;
}

QStringList ProfileDocument::unreadableKeys(const QString &section) const
{
    // One pass: the first line of each key in the section's parts counts,
    // as for value().
    const QString wanted = folded(section);
    QStringList found;
    QSet<QString> seen;
    bool inSection = false;
    for (const Line &l : m_lines) {
        if (l.kind == Section) {
            inSection = folded(sectionName(textOf(l))) == wanted;
        } else if (inSection && l.kind == Key) {
            const QString name = keyParts(textOf(l)).first;
            const QString f = folded(name);
            if (seen.contains(f))
                continue;
            seen.insert(f);
            if (l.raw)
                found.append(name);
        }
    }
    return found;
}

} // namespace plat
