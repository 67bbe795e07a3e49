#pragma once
// ReadIni and WriteIni: the settings access every program but the creator
// uses, one key per call, straight to the file.

#include <QString>

namespace common {

// At most 254 characters come back; a missing file, section or key gives
// defaultValue (callers pass "?" and treat "?" as missing).
QString ReadIni(const QString &file, const QString &section, const QString &key, const QString &defaultValue);

// Carriage returns and line feeds in the value become one blank each. A file
// that cannot be written is left as it was; nothing is reported.
void WriteIni(const QString &file, const QString &section, const QString &key, const QString &value);

// Line breaks made blanks, as WriteIni stores a value.
QString iniValueOnOneLine(const QString &value);

} // namespace common
