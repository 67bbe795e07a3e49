#pragma once
// Profile files (the "INI" format): sections in square brackets, one
// "key=value" line per key. Section and key names match without regard to
// case; a missing file, section or key gives the caller's default; blanks
// around a value are dropped on reading; a write replaces the key's line in
// place or adds the key at the end of its section (a new section goes at the
// end of the file). Every write replaces the whole file at once (temporary
// file, then rename) under a lock file, so readers never see half a file and
// concurrent writers lose no key. Files are UTF-8, written with CR LF.

#include <optional>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

namespace plat {

class ProfileDocument {
public:
    struct Entry {
        QString section;
        QString key;
        QString value;
    };

    static ProfileDocument parse(const QByteArray &bytes);
    QByteArray serialize() const;

    // The value as the profile call reads it (trimmed, one pair of enclosing
    // quotes removed), or nothing when the section or key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;
    // False, and the document unchanged, when the file cannot hold the value
    // so that it reads back: a line break in any part, a section name with
    // "]" or blanks around it, a key that is empty, has blanks around it,
    // holds "=" or starts with "[" or ";".
    bool setValue(const QString &section, const QString &key, const QString &value);
    static bool canStore(const QString &section, const QString &key, const QString &value);

    // Every key in file order, grouped by section in the order the sections
    // first appear (duplicate sections are merged).
    QList<Entry> entries() const;

private:
    struct Line {
        enum Kind { Other, Section, Key } kind = Other;
        QString text;  // the line as written, without its line break
        QString name;  // section or key name, trimmed
        QString value; // for keys: the raw value, trimmed
    };
    // Index of the key line in a matching section, or -1.
    qsizetype findKey(const QString &section, const QString &key) const;

    std::vector<Line> m_lines;
    bool m_byteOrderMark = false; // the file began with one: it is written back
};

// Reads one value. bufferSize is the size the caller offers, so at most
// bufferSize - 1 characters come back (255 gives the 254 of the record window).
QString readProfileString(const QString &file, const QString &section, const QString &key, const QString &defaultValue,
                          int bufferSize = 255);

// Writes one value; false when the file could not be written or cannot hold
// the value (see ProfileDocument::canStore); the file is then left as it was.
bool writeProfileString(const QString &file, const QString &section, const QString &key, const QString &value);

// Writes several values of one section in one replacement of the file: the
// result is the same as writing them one by one, but no reader ever sees only
// some of them. When one of them cannot be stored nothing is written.
bool writeProfileStrings(const QString &file, const QString &section, const QList<QPair<QString, QString>> &values);

// Whole-document access for tools: load (an empty document for a missing or
// unreadable file) and an atomic, locked read-modify-write.
ProfileDocument loadProfile(const QString &file);

// Replaces a file's content at once: a temporary file in the same folder,
// then a rename. False (and the old file unchanged) on failure.
bool writeFileAtomic(const QString &path, const QByteArray &bytes);

// Removes the temporary files (<file>.XXXXXX, regular files only) that a
// killed writeFileAtomic of file left beside it more than a minute ago.
void removeStaleTemporaries(const QString &file);

} // namespace plat
