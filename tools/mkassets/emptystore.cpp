/*
 * Builds the new SQLite file under a temporary name and renames it to its final name once the
 * table exists and the database is closed, so a failed build leaves the file at path as it was.
 */
#include "tools/mkassets/emptystore.h"

#include <cstdio>
#include <QFile>
#include <sqlite3.h>

namespace assets {

bool createRecordStore(const QString &path, QString *error)
{
    const QString temp = path + QStringLiteral(".new");
    // A leftover of an interrupted run could already hold Stars, and CREATE TABLE would then fail.
    QFile::remove(temp);
    sqlite3 *db = nullptr;
    int rc =
        sqlite3_open_v2(QFile::encodeName(temp).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        const char *schema = "CREATE TABLE Stars ("
                             "ID INTEGER PRIMARY KEY, "
                             "Name TEXT, St1 TEXT, St2 TEXT, St3 TEXT, St4 TEXT, St5 TEXT, St6 TEXT, "
                             "Foto TEXT)";
        rc = sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    }
    // The message belongs to the connection, so it is fetched before the close; db is null when
    // SQLite could not even allocate a handle.
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        if (error)
            *error = QStringLiteral("cannot close %1").arg(temp);
    }
    if (rc != SQLITE_OK) {
        QFile::remove(temp);
        return false;
    }
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QStringLiteral("cannot rename %1 to %2").arg(temp, path);
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace assets
