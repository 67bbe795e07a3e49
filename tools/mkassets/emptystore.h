#pragma once
// The empty record store of a new database.

#include <QString>

namespace assets {

// Creates an SQLite record store at path (replacing any file there) with the
// empty table Stars: ID (integer key, the table's own order), Name, St1 to
// St6 and Foto (text). False with a reason in error on failure.
bool createRecordStore(const QString &path, QString *error);

} // namespace assets
