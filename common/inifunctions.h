#pragma once
// ReadIni and WriteIni: the settings access every program but the creator
// uses, one key per call, straight to the file.

#include <QString>

namespace common {

// At most 254 characters come back, a path (keys::holdsPath) whole up to the
// system's path limit; a missing file, section or key gives defaultValue
// (callers pass "?" and treat "?" as missing).
QString ReadIni(const QString &file, const QString &section, const QString &key, const QString &defaultValue);

// Carriage returns and line feeds in the value become one blank each. A file
// that cannot be written is left as it was; nothing is reported.
void WriteIni(const QString &file, const QString &section, const QString &key, const QString &value);

// The buffer a read of key offers: 255 (254 characters come back), the
// system's path limit for a key that holds a path.
int readBufferSize(const QString &key);

// True when value, written to key of section, reads back through ReadIni as
// it was given: the file holds it (plat::ProfileDocument::canStore: no line
// break, a key the reader finds again) and ReadIni returns it whole (see
// readBufferSize).
bool iniHolds(const QString &section, const QString &key, const QString &value);

// Line breaks made blanks, as WriteIni stores a value.
QString iniValueOnOneLine(const QString &value);

} // namespace common
