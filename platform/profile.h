#pragma once
// Profile files (the "INI" format): sections in square brackets, one
// "key=value" line per key. Section and key names match without regard to
// case; a missing file, section or key gives the caller's default; blanks
// around a value and one pair of quotes enclosing it are dropped on reading
// (a write puts a value that needs them in quotes, so that every value
// written reads back as it was given); a write replaces the key's line in
// place or adds the key at the end of its section (a new section goes at the
// end of the file). Every write replaces the whole file at once (temporary
// file, then rename) under a lock file, so readers never see half a file and
// concurrent writers lose no key. Files are written as UTF-8 without a
// byte-order mark, CR LF after every line; read are also files that editors
// and other systems leave: any number of UTF-8 byte-order marks, UTF-16 (LE
// or BE) with its mark (also behind UTF-8 marks) or without one (known by the
// shape of its zero bytes: one for at least every second character, nearly
// all at one parity; a few stray zero bytes never make a file UTF-16), LF or
// CR alone or mixed line breaks. A file that holds zero bytes but is no
// UTF-16 text cannot be decoded: it reads as holding no key
// and is never written (see ProfileDocument::isDecoded).
//
// A file is read and parsed once while it stays the same on disk (same
// inode, size and times): the values of one start cost one parse, and each
// further read is a lookup.
//
// The files this code reads and writes lie in databases and the install
// folder, which are copied and passed on: a file that is a symbolic link is
// neither read (it reads as missing) nor written (the write fails), so a
// received folder can never make a program rewrite a file elsewhere.

#include <climits>
#include <optional>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace plat {

// The buffer a reader offers for a value that holds a path: the system's
// path limit, so a path comes back whole.
inline constexpr int PathBufferSize = PATH_MAX;
// The longest value a file holds: what the longest read (a buffer of 32767)
// gives back whole.
inline constexpr int MaxValueLength = 32766;

class ProfileDocument {
public:
    struct Entry {
        QString section;
        QString key;
        QString value;
    };

    static ProfileDocument parse(const QByteArray &bytes);
    // A document that cannot be decoded gives back the bytes it was parsed
    // from.
    QByteArray serialize() const;

    // False for bytes that are neither UTF-8 nor UTF-16 text: zero bytes that
    // do not fall in the pattern of UTF-16, an odd number of bytes or a lone
    // surrogate in UTF-16, a zero character. Such a document holds no key
    // and refuses every change.
    bool isDecoded() const { return m_decoded; }
    // True for a decoded file whose lines hold text in which the reader finds
    // no section and no key at all: a file of another kind, or text read in
    // an encoding it is not in. Nothing in it is a setting, and a program
    // never puts its own values over it unasked (a file that is empty or
    // holds only blank lines is not such a file).
    bool isForeignText() const { return m_foreign; }
    // True while serialize() gives back exactly the bytes parsed (the
    // program's own form, nothing changed since).
    bool isUnchanged() const { return m_unchanged; }
    // After serialize() was written to the file: the document is the file's
    // content again.
    void markSaved() { m_unchanged = m_decoded; }

    // The value as the profile call reads it (trimmed, one pair of enclosing
    // quotes removed), or nothing when the section or key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;
    // Stores the value so that value() gives it back as it is: one with a
    // blank at an end or enclosed in quotes is written in double quotes.
    // False, and the document unchanged, when the file cannot hold it so: a
    // line break or a zero character in any part, a value longer than
    // MaxValueLength, a section name with "]" or blanks around it, a key
    // that is empty, has blanks around it, holds "=" or starts with "[", ";"
    // or a byte-order mark (U+FEFF); and for a document that cannot be
    // decoded.
    bool setValue(const QString &section, const QString &key, const QString &value);
    // Several values of one section: the same result as setValue for each in
    // turn, in one pass over the document. Nothing changes when one of them
    // cannot be stored.
    bool setValues(const QString &section, const QList<QPair<QString, QString>> &values);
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
    enum Kind : quint8 { Other, Blank, Section, Key };
    // A line is a span of m_text (as parsed) or of m_added (written since),
    // without its line break: a document costs its file's bytes and a few
    // bytes per line, and a copy shares both.
    struct Line {
        qsizetype from = 0;
        int size = 0;
        Kind kind = Other;
        bool added = false;
        bool raw = false; // bytes that are not UTF-8: written back as they were
    };
    QByteArrayView bytesOf(const Line &l) const;
    QString textOf(const Line &l) const;
    // Index of the key line in a matching section, or -1.
    qsizetype findKey(const QString &section, const QString &key) const;
    Line addedLine(Kind kind, const QString &text);
    // Where a new key of section goes: after the last non-blank line of the
    // first section of that name; -1 when there is no such section.
    qsizetype insertionPoint(const QString &section) const;

    QByteArray m_text;  // the bytes parsed, in UTF-8 (UTF-16 files converted)
    QByteArray m_added; // lines written since
    QList<Line> m_lines;
    bool m_decoded = true;
    bool m_foreign = false;
    bool m_unchanged = true;
    // Folded section and key names to the first key line of that name, built
    // on the first look-up after a change of the lines.
    mutable QHash<QString, qsizetype> m_index;
    mutable bool m_indexed = false;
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
// error (when given) receives the errno of a failure (see writeErrorNumber).
bool writeProfileStrings(const QString &file, const QString &section, const QList<QPair<QString, QString>> &values,
                         int *error = nullptr);

// The whole document (parsed once while the file stays the same): an empty
// document for a missing or unreadable file and for a symbolic link.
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
