#pragma once
// The [Settings] section of a settings file Morvane.INI: one read and one
// write for every program, and the two first-run sets a new database's file
// receives. Key names are in common/settingskeys.h.

#include <QLatin1StringView>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QWidget;

namespace common {

using KeyValues = QList<QPair<QString, QString>>;

// The key's value in the [Settings] section of iniPath (at most 254
// characters, a path whole as ReadIni reads it); "?" when the file, the section or the key is missing. A value
// that cannot be read (bytes that are not UTF-8) gives the key's first-run
// value of the file's edition, or "?" for a key outside the first-run set.
QString readSetting(const QString &iniPath, const QString &key);

// The keys of [Settings] whose values cannot be read, in file order.
QStringList unreadableSettings(const QString &iniPath);

// The message for settings values that cannot be read: it names the first
// key and counts the others.
QString unreadableSettingsMessage(const QStringList &keys);

// A database is copied and passed on: its settings file and save points are
// never read or written through a symbolic link. For the first of files that
// is a link: the message "The settings file of this database is a link to
// another place: <path>. Nothing was changed." and true; false when none is.
bool reportLinkedSettingsFile(const QStringList &files);

// For the first of files that exists but cannot be decoded (neither UTF-8
// nor UTF-16 text, see plat::ProfileDocument::isDecoded): the message "The
// settings file of this database cannot be decoded as UTF-8 or UTF-16 text:
// <path>. Nothing was changed."; for one that holds text in which no section
// and no key is found (see plat::ProfileDocument::isForeignText): "The
// settings file of this database holds no settings section: <path>. Nothing
// was changed."; then true. False when every file can be read. Such a file
// is never written over.
bool reportUndecodableSettingsFile(const QStringList &files);

// Writes one key of [Settings]; line breaks in the value become blanks. A
// file that cannot be written is left as it was; nothing is reported. For a
// program's own bookkeeping; what a user's action sets goes through
// writeSettingsOrTell.
void writeSetting(const QString &iniPath, const QString &key, const QString &value);

// Writes what a user's action sets: the keys of [Settings] in the order
// given, in one replacement of the file, line breaks in the values made
// blanks. A file that cannot take them (a full disk, no right to write) is
// left as it was and the failure is told with the file and its cause, as
// every failed write of the programs is ("Unexpected error. Err 61 : Disk
// full: <path>", critical icon, over parent when given); the result is then
// false.
bool writeSettingsOrTell(const QString &iniPath, const KeyValues &values, QWidget *parent = nullptr);

// Writes several keys of [Settings] in one replacement of the file, in the
// order given. Returns false when the file could not be written; error
// (when given) then receives the errno (see plat::writeErrorNumber).
bool writeSettings(const QString &iniPath, const KeyValues &values, int *error = nullptr);

// The 823 first-run keys of the skinnable edition, in writing order.
KeyValues firstRunDefaults();

// The value the skinnable edition's first-run set writes for key (names
// compared without regard to case); empty when the set has no such key.
QString firstRunValue(const QString &key);

// The value of ver that marks a database of the plain edition.
inline constexpr QLatin1StringView PlainEditionMarker{"zkv1s_"};

// True when the settings file at iniPath is a plain edition's (its ver holds
// the marker); false for the skinnable edition and for a missing file.
bool isPlainEdition(const QString &iniPath);

// The plain edition's first-run keys, in writing order: the skinnable
// edition's set with the window's outer size in twips, its own edition
// marker, and without the skin and picture-browser keys.
KeyValues plainFirstRunDefaults();

// Writes the first-run set when ImTop is missing. The whole set goes into the
// file in one replacement, so a start that is interrupted leaves either the
// old file or the complete set, never a part that looks initialised.
// Returns true when the set was written. A file that holds text but no
// section and no key is left as it is (false). When the write fails the
// file stays as it was, the result is false and error (when given) receives
// the errno (see plat::writeErrorMessage); it is 0 otherwise.
bool ensureFirstRunDefaults(const QString &iniPath, const KeyValues &set = firstRunDefaults(), int *error = nullptr);

} // namespace common
