#pragma once
// Profile files (the "INI" format): sections in square brackets, one
// "key=value" line per key. Section and key names match without regard to
// case; a missing file, section or key gives the caller's default; blanks
// around a value are dropped on reading; a write replaces the key's line in
// place or adds the key at the end of its section (a new section goes at the
// end of the file). Every write replaces the whole file at once (temporary
// file, then rename) under a lock file, so readers never see half a file and
// concurrent writers lose no key. Files are written as UTF-8 without a
// byte-order mark, CR LF after every line; read are also files that editors
// and other systems leave: any number of UTF-8 byte-order marks, UTF-16 (LE
// or BE) with its mark, LF or CR alone or mixed line breaks.
//
// The files this code reads and writes lie in databases and the install
// folder, which are copied and passed on: a file that is a symbolic link is
// neither read (it reads as missing) nor written (the write fails), so a
// received folder can never make a program rewrite a file elsewhere.

#include <optional>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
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

    // A key whose line holds bytes that are not UTF-8 cannot be read: its
    // value() is text with replacement characters. Those lines are written
    // back byte for byte until a write replaces them.
    bool isReadable(const QString &section, const QString &key) const;
    // The keys of section that cannot be read, in file order, each once.
    QStringList unreadableKeys(const QString &section) const;

private:
    struct Line {
        enum Kind { Other, Section, Key } kind = Other;
        QString text;     // the line as written, without its line break
        QString name;     // section or key name, trimmed
        QString value;    // for keys: the raw value, trimmed
        QByteArray bytes; // set only for a line that is not UTF-8: written back as it was
    };
    // Index of the key line in a matching section, or -1.
    qsizetype findKey(const QString &section, const QString &key) const;

    std::vector<Line> m_lines;
};

// Reads one value. bufferSize is the size the caller offers, so at most
// bufferSize - 1 characters come back (255 gives the 254 of the record window).
// *unreadable, when given, tells whether the key's line holds bytes that are
// not UTF-8 (see ProfileDocument::isReadable).
QString readProfileString(const QString &file, const QString &section, const QString &key, const QString &defaultValue,
                          int bufferSize = 255, bool *unreadable = nullptr);

// Writes one value; false when the file could not be written or cannot hold
// the value (see ProfileDocument::canStore); the file is then left as it was.
bool writeProfileString(const QString &file, const QString &section, const QString &key, const QString &value);

// Writes several values of one section in one replacement of the file: the
// result is the same as writing them one by one, but no reader ever sees only
// some of them. When one of them cannot be stored nothing is written.
bool writeProfileStrings(const QString &file, const QString &section, const QList<QPair<QString, QString>> &values);

// Whole-document access for tools: an empty document for a missing or
// unreadable file and for a symbolic link.
ProfileDocument loadProfile(const QString &file);

// The programs' own files in a database or the install folder (settings
// files, save points, link lists, journals) are never read or written
// through a symbolic link.
// True when path itself is a symbolic link (its target is not looked at).
bool isSymLink(const QString &path);
// The whole content of a regular file (its first maxSize bytes when maxSize
// is not negative); nothing for a missing file, a symbolic link, anything but
// a regular file, or a read error.
std::optional<QByteArray> readFileNoLink(const QString &path, qint64 maxSize = -1);

} // namespace plat
