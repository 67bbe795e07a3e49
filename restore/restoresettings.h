#pragma once
// Putting a database's settings file back: the save point 2.INI ("Last"),
// 1.INI ("Before Last") or the factory defaults ("First"). The settings file
// is always replaced whole, at once.

#include <optional>
#include <QString>

namespace restore {

enum RestoreMode { RestoreBeforeLast = 0, RestoreLast = 1, RestoreFactory = 2 };

// The settings file of the folder: folder/Morvane.INI.
QString settingsFile(const QString &folder);

// The value of APP read at start: empty when the settings file is missing.
// For a settings file that does not name the program (the key missing or
// unreadable, an empty, cut or undecodable file), the database's program
// found without it: the one a save point's APP names, else the one named as
// the database's folder, where that program lies in the database's folder,
// else a file there that is a copy of the install's Tabplain or ZAV; "?"
// when there is none.
QString readAppName(const QString &folder);

// The edition of the database of folder, where something tells it for
// certain: true for the plain one, false for the skinnable one. Its settings
// file tells (its ver); one that does not say its edition (ver missing,
// unreadable or unknown; an empty, cut or undecodable file) tells nothing,
// and then the newest save point that has a known ver tells, else the
// database's own program (the one appName names, in the database's folder,
// else the one found there) when it is a byte copy of one of the install's
// editions. Nothing when none of them tells: a program copied from an
// earlier or moved install is no longer a copy of the install's.
std::optional<bool> databaseEdition(const QString &folder, const QString &appName);

// True, after the message that names it, when the settings file or a save
// point of folder is a symbolic link: RESTORE then ends without writing.
bool refuseLinkedSettings(const QString &folder);

// Replaces folder/Morvane.INI. Modes 0 and 1 copy 1.INI or 2.INI when it
// exists (nothing happens otherwise). Mode 2 writes the first-run set of the
// database's edition (databaseEdition) followed by APP = appName; with
// appName empty, or when nothing tells the edition, the settings file is
// deleted instead and the database's program writes its own first-run set
// at its next start. Returns false when a file could not be
// written (the settings file then stays as it was; error, when given,
// receives the errno); no file is read or written through a symbolic link.
bool restoreSettings(const QString &folder, int mode, const QString &appName, int *error = nullptr);

} // namespace restore
