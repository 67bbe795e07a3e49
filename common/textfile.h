#pragma once
// Whole-file text helpers with the system's fixed messages.

#include "platform/atomicfile.h"

#include <QByteArray>
#include <QString>

namespace common {

// The titles' forbidden characters: the double quote and <,>,:,/,\,|,?,*,
// (the commas are part of the set).
inline const QString TitleCharSet = QStringLiteral("\"<,>,:,/,\\,|,?,*,");

// text with every character found in set replaced by one blank.
QString ReplaceChars(const QString &text, const QString &set);

// The whole file as text; on failure "Error opening process!" and "".
QString OpenText(const QString &path);

// The bytes SaveText writes for text: every line break as CR LF, and a
// closing CR LF.
QByteArray TextFileBytes(const QString &text);

// Writes text and a CR LF as the whole file (replacing it at once), every
// line break as CR LF; on failure "Error in save process!". links tells what
// becomes of a symbolic link in the file's place: a file the user named is
// followed, a file of a database never is (Refuse).
void SaveText(const QString &path, const QString &text, plat::LinkRule links = plat::LinkRule::Follow);

} // namespace common
