#pragma once
// Small record stores made with plain SQLite, for the tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sqlite3.h>

namespace fixture {

// Runs SQL on a database file (created when missing); true on success.
inline bool exec(const QString &path, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The template's empty store: the table with its integer key.
inline bool makeEmptyStore(const QString &path)
{
    return exec(path, "CREATE TABLE Stars (ID INTEGER PRIMARY KEY, Name TEXT, St1 TEXT, St2 TEXT, St3 TEXT, "
                      "St4 TEXT, St5 TEXT, St6 TEXT, Foto TEXT)");
}

} // namespace fixture
