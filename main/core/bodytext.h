#pragma once
// Trimming of texts as the record window shows and saves them.

#include <QString>

namespace core {

// The text without trailing blanks (spaces only).
QString rtrimSpaces(QString s);

// A body without trailing blanks and trailing line breaks (CR LF or LF),
// as shown and as saved.
QString trimBody(QString text);

} // namespace core
