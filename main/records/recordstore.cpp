/*
 * Reads and changes the rows of the SQLite table Stars and answers title lookups from an index
 * held in memory. open() checks the file and its schema, settles which column is the key and
 * registers the SQL functions; the queries build on that key. Lookups by title first pass through
 * ensureIndex(), which rebuilds the index when it is stale, and then fetch the row by its id.
 * Writes go to the database first and touch the index after they succeed. Failures are reported by
 * the return value, by lastError() or by both, so a short list may also mean a broken read.
 */
#include "main/records/recordstore.h"
#include "main/records/likematch.h"
#include "platform/caseorder.h"
#include "platform/convert.h"

#include <algorithm>
#include <iterator>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace rec {

namespace {

// A prepared statement that finalizes itself.
class Statement {
public:
    // Check the statement with operator bool before binding or stepping. When preparing fails, the
    // reason stays on the connection, where setError() picks it up.
    Statement(sqlite3 *db, const QByteArray &sql)
    {
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }

    // Parameters count from 1, while the columns read by text() and integer() count from 0.
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is gone when this
    // returns.
    void bind(int index, const QString &value)
    {
        const QByteArray u = value.toUtf8();
        sqlite3_bind_text(m_stmt, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    int step() { return sqlite3_step(m_stmt); }

    // A NULL reads as "".
    QString text(int column) const
    {
        // The text is fetched before its length: sqlite3_column_text may convert the value, and
        // sqlite3_column_bytes then gives the length of the UTF-8 form.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column)) : QString();
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// Hands every row the statement reads to take, with bound (where given) as
// its one parameter; false where the statement was not prepared or a step
// failed.
template <typename Take> bool eachRow(Statement &st, Take take, const QString *bound = nullptr)
{
    if (!st)
        return false;
    if (bound)
        st.bind(1, *bound);
    int rc;
    // Rows already handed to take stay with the caller when a later step fails, so false can come
    // with a partly filled result.
    while ((rc = st.step()) == SQLITE_ROW)
        take(st);
    return rc == SQLITE_DONE;
}

QString valueText(sqlite3_value *v)
{
    const void *p = sqlite3_value_text16(v);
    if (!p)
        return QString();
    // The length is in bytes and fromUtf16 wants code units, hence the halving: 10 bytes are 5
    // units. As with the UTF-8 calls, the text must be fetched before its length.
    return QString::fromUtf16(static_cast<const char16_t *>(p), sqlite3_value_bytes16(v) / 2);
}

// Folds with QString::toUpper as titleKey() does, so SQL and the index agree beyond ASCII, where
// SQLite's built-in upper() by default leaves letters alone. NULL stays NULL.
void sqlUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString up = valueText(argv[0]).toUpper();
    sqlite3_result_text16(ctx, up.utf16(), int(up.size() * 2), SQLITE_TRANSIENT);
}

void deletePattern(void *p)
{
    delete static_cast<LikePattern *>(p);
}

// tab_like(value, pattern): 1 when value matches; a NULL value reads as "".
void sqlLike(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // SQLite keeps the prepared pattern with argument 1 as long as that argument is constant for
    // the statement, as a bound parameter is. A scan of 1000 rows then builds the pattern once,
    // not 1000 times.
    auto *pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 1));
    if (!pattern) {
        pattern = new LikePattern(valueText(argv[1]));
        // From here SQLite owns the pattern and frees it through deletePattern, perhaps before
        // this call returns. The old pointer must not be used again, so it is fetched anew.
        sqlite3_set_auxdata(ctx, 1, pattern, deletePattern);
        // SQLite may have freed it already when it cannot keep it.
        pattern = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 1));
        if (!pattern) {
            // Without a kept pattern this row is matched with one of its own, which is slower but
            // gives an answer all the same.
            const LikePattern once(valueText(argv[1]));
            sqlite3_result_int(ctx, once.matches(valueText(argv[0])) ? 1 : 0);
            return;
        }
    }
    // The text as the file keeps it (UTF-8): most values are matched on their
    // bytes without a conversion.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const qsizetype n = p ? sqlite3_value_bytes(argv[0]) : 0;
    sqlite3_result_int(ctx, pattern->matchesUtf8(p ? p : "", n) ? 1 : 0);
}

// like() and likeValues() index this array by the number of the Field, so its order must follow
// that enum. The names go into the SQL text as they stand, and open() refuses a table that lacks
// one of them.
const char *const FieldColumns[] = {"Name", "St1", "St2", "St3", "St4", "St5", "St6", "Foto"};

// Doubles the quotes inside and wraps the whole, so that a key column of any name can stand in the
// SQL text: a"b becomes "a""b".
QByteArray quoteIdentifier(const QByteArray &name)
{
    QByteArray q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

} // namespace

// The key under which the index files a title. Titles that differ in case alone share a key, and
// upper-casing can also join other spellings: "Straße" and "STRASSE" both give "STRASSE". Rows
// sharing a key are called twins below.
QString titleKey(const QString &title)
{
    return title.toUpper();
}

// The kept statements go before the connection they belong to. Both they and m_db may still be
// null, which these calls accept.
RecordStore::~RecordStore()
{
    sqlite3_finalize(m_versionStmt);
    sqlite3_finalize(m_byIdStmt);
    sqlite3_close_v2(m_db);
}

std::unique_ptr<RecordStore> RecordStore::open(const QString &path, QString *error)
{
    // Returning early through fail() also closes the database, since the unique_ptr destroys the
    // half-opened store. The message is built before that, while sqlite3_errmsg can still be
    // asked.
    auto fail = [&](const QString &message) -> std::unique_ptr<RecordStore> {
        if (error)
            *error = message;
        return nullptr;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("The record store %1 does not exist.").arg(path));
    if (!info.isFile())
        return fail(QStringLiteral("The record store %1 is not a file.").arg(path));

    std::unique_ptr<RecordStore> store(new RecordStore);
    store->m_path = path;
    const QByteArray name = QFile::encodeName(path);
    // Without SQLITE_OPEN_CREATE a file that vanished after the checks above is an error, and no
    // empty database appears in its place.
    const int rc = sqlite3_open_v2(name.constData(), &store->m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open normally still yields a handle carrying the message; the handle is null
        // only when SQLite could not allocate it.
        const QString why =
            store->m_db ? QString::fromUtf8(sqlite3_errmsg(store->m_db)) : QStringLiteral("out of memory");
        return fail(QStringLiteral("The record store %1 cannot be opened: %2.").arg(path, why));
    }
    sqlite3 *db = store->m_db;
    // Waits up to five seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);

    // The table and its fields. Reading the schema is the first read of the
    // file, so a file that is not a database fails here, unchanged.
    bool hasStars = false;
    // Used as a set of upper-cased names, because SQLite treats column names without regard to
    // case.
    QHash<QString, bool> columns;
    QByteArray intKey;
    int keyColumns = 0;
    {
        Statement st(db, "PRAGMA table_info(\"Stars\")");
        const bool read = eachRow(st, [&](const Statement &column) {
            hasStars = true;
            const QString col = column.text(1);
            columns.insert(col.toUpper(), true);
            // Column 5 of table_info is the place in the primary key, counted from 1, or 0 for a
            // field outside it. A single INTEGER key becomes m_key below; a key over two fields
            // leaves keyColumns at 2, and rowid is used instead.
            if (column.integer(5) > 0) {
                ++keyColumns;
                if (column.text(2).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                    intKey = col.toUtf8();
            }
        });
        if (!read)
            return fail(QStringLiteral("The record store %1 is damaged or is not a record store: %2.")
                            .arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    }
    if (!hasStars)
        return fail(QStringLiteral("The record store %1 has no table Stars.").arg(path));
    for (const char *c : FieldColumns)
        if (!columns.contains(QString::fromLatin1(c).toUpper()))
            return fail(QStringLiteral("The table Stars of the record store %1 has no field %2.")
                            .arg(path, QString::fromLatin1(c)));

    // The table's own order: its integer key (an alias of the row id), else the row id.
    store->m_key = (keyColumns == 1 && !intKey.isEmpty()) ? quoteIdentifier(intKey) : QByteArray("rowid");

    // The encodings match what the callbacks read: UTF-16 for sqlUpper, UTF-8 for sqlLike, which
    // matches the stored bytes directly.
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const int likeFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function_v2(db, "tab_upper", 1, flags, nullptr, sqlUpper, nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_create_function_v2(db, "tab_like", 2, likeFlags, nullptr, sqlLike, nullptr, nullptr, nullptr) !=
            SQLITE_OK)
        return fail(
            QStringLiteral("The record store %1 cannot be used: %2.").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));

    // A last check that every row can be read in order (a damaged page shows here).
    {
        Statement st(db, "SELECT " + store->m_key + ", Name FROM Stars ORDER BY " + store->m_key + " LIMIT 1");
        const int r = st ? st.step() : SQLITE_ERROR;
        // An empty table answers SQLITE_DONE at once and is accepted.
        if (r != SQLITE_ROW && r != SQLITE_DONE)
            return fail(
                QStringLiteral("The record store %1 is damaged: %2.").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    }
    return store;
}

// Call this straight after the failing call: the next call on the connection may replace SQLite's
// message.
void RecordStore::setError(const QString &what) const
{
    m_lastError = what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db));
}

// Success does not clear the text, so it tells something only after an operation has failed.
QString RecordStore::lastError() const
{
    return m_lastError;
}

// where is put into the SQL as it stands and must come from the code; outside text goes in through
// bound, as the single parameter. The column numbers below follow the SELECT list: 0 the key, 1
// Name, 2 to 7 the St fields, 8 Foto.
QList<Row> RecordStore::selectRows(const QByteArray &where, const QString *bound) const
{
    QList<Row> out;
    Statement st(m_db, "SELECT " + m_key + ", Name, St1, St2, St3, St4, St5, St6, Foto FROM Stars " + where +
                           " ORDER BY " + m_key);
    const bool read = eachRow(
        st,
        [&out](const Statement &row) {
            Row r;
            r.id = row.integer(0);
            r.name = row.text(1);
            for (int k = 0; k < 6; ++k)
                r.st[k] = row.text(2 + k);
            r.foto = row.text(8);
            out.append(std::move(r));
        },
        bound);
    if (!read)
        setError(QStringLiteral("Reading the records failed"));
    return out;
}

QList<Row> RecordStore::rows() const
{
    return selectRows(QByteArray());
}

QStringList RecordStore::titles() const
{
    QStringList out;
    Statement st(m_db, "SELECT Name FROM Stars ORDER BY " + m_key);
    if (!eachRow(st, [&out](const Statement &row) { out.append(row.text(0)); }))
        setError(QStringLiteral("Reading the titles failed"));
    return out;
}

QList<Listed> RecordStore::listing() const
{
    QList<Listed> out;
    Statement st(m_db, "SELECT " + m_key + ", Name FROM Stars ORDER BY " + m_key);
    if (!eachRow(st, [&out](const Statement &row) { out.append(Listed{row.integer(0), row.text(1)}); }))
        setError(QStringLiteral("Reading the titles failed"));
    return out;
}

int RecordStore::count() const
{
    Statement st(m_db, "SELECT count(*) FROM Stars");
    if (!st || st.step() != SQLITE_ROW) {
        // The 0 returned here looks like the count of an empty table; the error text tells them
        // apart.
        setError(QStringLiteral("Counting the records failed"));
        return 0;
    }
    return int(st.integer(0));
}

// Keeps two rules: m_byTitle holds the smallest id of a key, and m_twins has a list, in ascending
// order, just for keys with two or more ids. Adding 7 and then 3 under one key first stores 7,
// then makes the list [3, 7] and sets m_byTitle to 3. The id must not be filed under the key
// already, or it would be listed twice.
void RecordStore::indexAdd(const QString &key, qint64 id) const
{
    const auto it = m_byTitle.find(key);
    if (it == m_byTitle.end()) {
        m_byTitle.insert(key, id);
        return;
    }
    QList<qint64> &ids = m_twins[key];
    // The second id of a key starts the list, so the first one, until now held in m_byTitle alone,
    // is carried over.
    if (ids.isEmpty())
        ids.append(it.value());
    ids.insert(std::lower_bound(ids.begin(), ids.end(), id), id);
    it.value() = ids.first();
}

// The reverse of indexAdd(): taking 3 from the list [3, 7] leaves 7 in m_byTitle and drops the
// list, since a lone id has no twins. Without a list the entry goes only if it belongs to this id.
void RecordStore::indexRemove(const QString &key, qint64 id) const
{
    const auto twins = m_twins.find(key);
    if (twins == m_twins.end()) {
        const auto it = m_byTitle.constFind(key);
        if (it != m_byTitle.cend() && it.value() == id)
            m_byTitle.erase(it);
        return;
    }
    twins->removeOne(id);
    if (twins->isEmpty()) {
        m_byTitle.remove(key);
        m_twins.erase(twins);
        return;
    }
    // The new first id is read before the list may be erased below, which would leave the iterator
    // invalid.
    m_byTitle[key] = twins->first();
    if (twins->size() == 1)
        m_twins.erase(twins);
}

void RecordStore::rebuildIndex() const
{
    m_byTitle.clear();
    m_twins.clear();
    // The flag goes up again only after a full read. After a failed one the next lookup tries
    // again, and until then add(), update() and remove() leave the index alone.
    m_indexValid = false;
    Statement st(m_db, "SELECT " + m_key + ", Name FROM Stars ORDER BY " + m_key);
    if (!eachRow(st, [this](const Statement &row) { indexAdd(titleKey(row.text(1)), row.integer(0)); })) {
        setError(QStringLiteral("Reading the titles failed"));
        return;
    }
    m_indexValid = true;
}

void RecordStore::ensureIndex() const
{
    // Another connection may have changed the file since the index was built.
    qint64 version = -1;
    // data_version changes when another connection commits, not on this connection's own writes.
    // That is why add(), update() and remove() must maintain the index themselves.
    if (!m_versionStmt)
        sqlite3_prepare_v3(m_db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &m_versionStmt, nullptr);
    if (m_versionStmt) {
        if (sqlite3_step(m_versionStmt) == SQLITE_ROW)
            version = sqlite3_column_int64(m_versionStmt, 0);
        // Ends the read, so that the kept statement holds no lock and can run again at the next
        // lookup.
        sqlite3_reset(m_versionStmt);
    }
    if (!m_indexValid || version != m_dataVersion || version < 0) {
        rebuildIndex();
        m_dataVersion = version;
    }
}

std::optional<Row> RecordStore::find(const QString &title) const
{
    ensureIndex();
    const QString key = titleKey(title);
    const auto it = m_byTitle.constFind(key);
    if (it == m_byTitle.cend())
        return std::nullopt;
    // A title of twins: the row of this very title comes first.
    if (m_twins.contains(key)) {
        // With rows 3 "Anna" and 7 "ANNA", asking for "ANNA" gives row 7. Asking for "anna"
        // matches neither spelling and falls through to the smallest id, 3.
        if (const qint64 id = exactTitleId(title, 0))
            return byId(id);
    }
    return byId(it.value());
}

std::optional<QString> RecordStore::nameOf(qint64 id) const
{
    std::optional<Row> row = byId(id);
    if (!row)
        return std::nullopt;
    return std::move(row->name);
}

// Through the index: only the rows of the title's twins are read, each by its key.
qint64 RecordStore::exactTitleId(const QString &title, qint64 exceptId) const
{
    ensureIndex();
    const QString key = titleKey(title);
    const auto twins = m_twins.constFind(key);
    // With a single holder of the key one read decides. The comparison is letter for letter, so a
    // row "Anna" does not answer for "ANNA".
    if (twins == m_twins.cend()) {
        const auto it = m_byTitle.constFind(key);
        if (it == m_byTitle.cend() || it.value() == exceptId)
            return 0;
        const std::optional<QString> name = nameOf(it.value());
        return name && *name == title ? it.value() : 0;
    }
    // nameOf() reads through byId(), which never touches the index, so the list cannot change
    // under this loop. A call that runs ensureIndex() in here could rebuild it midway. Ids ascend,
    // so the smallest match wins.
    for (const qint64 id : *twins) {
        if (id == exceptId)
            continue;
        const std::optional<QString> name = nameOf(id);
        if (name && *name == title)
            return id;
    }
    return 0;
}

// Stricter than titleExists(), which ignores case: with the one row "Anna", titleExists("ANNA", 0)
// is true and this is false.
bool RecordStore::titleHeldElsewhere(const QString &title, qint64 exceptId) const
{
    return exactTitleId(title, exceptId) != 0;
}

std::optional<Row> RecordStore::byId(qint64 id) const
{
    // Prepared once and kept, because lookups by title end here. The column order is that of
    // selectRows(), and the two must change together.
    if (!m_byIdStmt) {
        const QByteArray sql =
            "SELECT " + m_key + ", Name, St1, St2, St3, St4, St5, St6, Foto FROM Stars WHERE " + m_key + " = ?";
        sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_byIdStmt, nullptr);
        if (!m_byIdStmt) {
            setError(QStringLiteral("Reading the record failed"));
            return std::nullopt;
        }
    }
    sqlite3_stmt *st = m_byIdStmt;
    sqlite3_bind_int64(st, 1, id);
    std::optional<Row> found;
    if (sqlite3_step(st) == SQLITE_ROW) {
        auto text = [st](int c) {
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, c)) : QString();
        };
        Row r;
        r.id = sqlite3_column_int64(st, 0);
        r.name = text(1);
        for (int k = 0; k < 6; ++k)
            r.st[k] = text(2 + k);
        r.foto = text(8);
        found = std::move(r);
    }
    // Needed whether or not a row came: a statement still in use refuses new bindings and keeps
    // its read lock. The texts were copied into r before this, as SQLite's pointers do not outlive
    // the reset.
    sqlite3_reset(st);
    return found;
}

bool RecordStore::titleExists(const QString &title, qint64 exceptId) const
{
    ensureIndex();
    const QString key = titleKey(title);
    const auto it = m_byTitle.constFind(key);
    if (it == m_byTitle.cend())
        return false;
    // An exceptId of 0 excepts no row. For twins 3 and 7, excepting 7 ends here, as the first id
    // is 3; excepting 3 goes on to the twins test. Both give true.
    if (exceptId == 0 || it.value() != exceptId)
        return true;
    // The first row of the title is exceptId: another row holds it only when it has twins.
    return m_twins.contains(key);
}

// row.id is ignored, since the table assigns the key. Returns the new id, or 0 on failure.
qint64 RecordStore::add(const Row &row)
{
    Statement st(m_db, "INSERT INTO Stars (Name, St1, St2, St3, St4, St5, St6, Foto) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (!st) {
        setError(QStringLiteral("Adding the record failed"));
        return 0;
    }
    st.bind(1, plat::trimSpaces(row.name));
    for (int k = 0; k < 6; ++k)
        st.bind(2 + k, plat::trimSpaces(row.st[k]));
    st.bind(8, plat::trimSpaces(row.foto));
    if (st.step() != SQLITE_DONE) {
        setError(QStringLiteral("Adding the record failed"));
        return 0;
    }
    // m_key is the row id or an alias of it, so this is the value the other methods look up.
    const qint64 id = sqlite3_last_insert_rowid(m_db);
    // Filed under the trimmed name, the one just stored. An index that is not valid is left alone,
    // as the next lookup rebuilds it.
    if (m_indexValid)
        indexAdd(titleKey(plat::trimSpaces(row.name)), id);
    return id;
}

bool RecordStore::update(const Row &row)
{
    // The title the row had, for the index.
    QString oldName;
    bool found = false;
    {
        // Read in a scope of its own, so this statement is finalized before the UPDATE runs.
        Statement st(m_db, "SELECT Name FROM Stars WHERE " + m_key + " = ?");
        if (st) {
            st.bind(1, row.id);
            if (st.step() == SQLITE_ROW) {
                found = true;
                oldName = st.text(0);
            }
        }
    }
    if (!found) {
        // Set directly rather than through setError(), because SQLite has no error to add when a
        // row is simply not there.
        m_lastError = QStringLiteral("The record to change is not in the store");
        return false;
    }
    Statement st(m_db,
                 "UPDATE Stars SET Name = ?, St1 = ?, St2 = ?, St3 = ?, St4 = ?, St5 = ?, St6 = ?, Foto = ? WHERE " +
                     m_key + " = ?");
    if (!st) {
        setError(QStringLiteral("Changing the record failed"));
        return false;
    }
    st.bind(1, plat::trimSpaces(row.name));
    for (int k = 0; k < 6; ++k)
        st.bind(2 + k, plat::trimSpaces(row.st[k]));
    st.bind(8, plat::trimSpaces(row.foto));
    st.bind(9, row.id);
    if (st.step() != SQLITE_DONE) {
        setError(QStringLiteral("Changing the record failed"));
        return false;
    }
    if (m_indexValid) {
        const QString oldKey = titleKey(oldName), newKey = titleKey(plat::trimSpaces(row.name));
        // The index knows keys and ids, not spellings, so a change from "anna" to "Anna" leaves it
        // as it is.
        if (oldKey != newKey) {
            indexRemove(oldKey, row.id);
            indexAdd(newKey, row.id);
        }
    }
    return true;
}

bool RecordStore::remove(qint64 id)
{
    // The title must be read before the row goes; afterwards nothing would tell which key to take
    // from the index.
    QString oldName;
    {
        Statement st(m_db, "SELECT Name FROM Stars WHERE " + m_key + " = ?");
        if (st) {
            st.bind(1, id);
            if (st.step() == SQLITE_ROW)
                oldName = st.text(0);
        }
    }
    Statement st(m_db, "DELETE FROM Stars WHERE " + m_key + " = ?");
    if (!st) {
        setError(QStringLiteral("Deleting the record failed"));
        return false;
    }
    st.bind(1, id);
    if (st.step() != SQLITE_DONE) {
        setError(QStringLiteral("Deleting the record failed"));
        return false;
    }
    // A DELETE that matches no row also ends in SQLITE_DONE, so the number of changed rows shows
    // whether the id existed.
    if (sqlite3_changes(m_db) == 0) {
        m_lastError = QStringLiteral("The record to delete is not in the store");
        return false;
    }
    if (m_indexValid)
        indexRemove(titleKey(oldName), id);
    return true;
}

// An invalid pattern or a field outside FieldColumns gives an empty list and leaves lastError()
// untouched, just like a search without matches. A NULL field is matched as "".
QList<Row> RecordStore::like(Field field, const QString &pattern) const
{
    const int f = int(field);
    if (f < 0 || f >= int(std::size(FieldColumns)) || !isValidLikePattern(pattern))
        return {};
    return selectRows(QByteArray("WHERE tab_like(") + FieldColumns[f] + ", ?)", &pattern);
}

// Filters as like() does but reads just the key and the searched column, which spares building
// whole rows when the matched value is enough.
QList<Hit> RecordStore::likeValues(Field field, const QString &pattern) const
{
    QList<Hit> out;
    const int f = int(field);
    if (f < 0 || f >= int(std::size(FieldColumns)) || !isValidLikePattern(pattern))
        return out;
    const QByteArray column = FieldColumns[f];
    Statement st(m_db,
                 "SELECT " + m_key + ", " + column + " FROM Stars WHERE tab_like(" + column + ", ?) ORDER BY " + m_key);
    const bool read = eachRow(
        st,
        [&out](const Statement &row) {
            out.append(Hit{row.integer(0), row.text(1)});
        },
        &pattern);
    if (!read)
        setError(QStringLiteral("Reading the records failed"));
    return out;
}

// The result holds positions in hits, not row ids, and hits itself stays as it was. values is
// filled in the same order, so position 2 there is hits[2].
std::vector<qsizetype> orderByValue(const QList<Hit> &hits)
{
    QStringList values;
    values.reserve(hits.size());
    for (const Hit &h : hits)
        values << h.value;
    return plat::CaseFreeOrder().sortedIndexes(values);
}

} // namespace rec
