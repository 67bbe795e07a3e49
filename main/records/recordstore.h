#pragma once
// The record store: table Stars of resource/Container.mdb (an SQLite 3
// file). Rows keep the table's own order (its integer key). Titles are
// unique without regard to case (non-ASCII letters too); the store finds a
// row by title through an index kept in memory, never by a scan.
//
// The store registers two SQL functions of its own on its connection:
// tab_upper(x), the upper case of any letters, and tab_like(x, pattern), the
// store's Like. Values always go in as bound parameters.

#include <memory>
#include <optional>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rec {

struct Row {
    qint64 id = 0; // the table's own order
    QString name;  // Name, the title
    QString st[6]; // St1 to St6
    QString foto;  // Foto: picture extension with its dot, or ""
};

// A row as the record list names it: its key and its title.
struct Listed {
    qint64 id = 0;
    QString title;
};

// A row found by a search: its key and the value of the searched field.
struct Hit {
    qint64 id = 0;
    QString value;
};

// The hits' indexes sorted by value ascending without regard to case; equal
// values keep their order. Each value's sort key is made once.
std::vector<qsizetype> orderByValue(const QList<Hit> &hits);

// Fields that can be searched, in the order of the search field chooser.
enum class Field { Name = 0, St1, St2, St3, St4, St5, St6, Foto };

class RecordStore {
public:
    ~RecordStore();
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    // Opens an existing store (never creates one). On failure returns null
    // and sets error to a message for the user; nothing is changed.
    static std::unique_ptr<RecordStore> open(const QString &path, QString *error = nullptr);

    // Every row in table order. A NULL field reads as "".
    QList<Row> rows() const;
    QStringList titles() const;
    // Every row's key and title in table order.
    QList<Listed> listing() const;
    int count() const;

    // The row of a title, compared without regard to case; in a store that
    // holds titles equal but for case (edited by hand), the first row of
    // exactly this title when there is one.
    std::optional<Row> find(const QString &title) const;
    // True when a row other than exceptId has exactly this title (letter
    // case included).
    bool titleHeldElsewhere(const QString &title, qint64 exceptId) const;
    // The row with this key, read through the table's own index.
    std::optional<Row> byId(qint64 id) const;
    // True when a row other than exceptId has this title, compared without
    // regard to case. For a row's own title and id: the row has a twin.
    bool titleExists(const QString &title, qint64 exceptId = 0) const;

    // Appends a row (values trimmed); returns its id, or 0 on failure.
    qint64 add(const Row &row);
    // Replaces the row with row.id (values trimmed).
    bool update(const Row &row);
    bool remove(qint64 id);

    // Rows whose field matches a pattern of the store's Like: * any text,
    // ? one character, # one digit, [abc] [!abc] [a-z] one of a set; case
    // ignored. The pattern is bound as a value, never part of the SQL. A
    // pattern that is not well formed (see isValidLikePattern) matches nothing.
    QList<Row> like(Field field, const QString &pattern) const;
    // The same search, reading only the key and the searched field.
    QList<Hit> likeValues(Field field, const QString &pattern) const;

    QString lastError() const;
    QString path() const { return m_path; }

    // The connection, for tools that fill a store in bulk.
    sqlite3 *handle() const { return m_db; }

private:
    RecordStore() = default;
    void rebuildIndex() const;
    void ensureIndex() const;
    void indexAdd(const QString &key, qint64 id) const;
    void indexRemove(const QString &key, qint64 id) const;
    void setError(const QString &what) const;
    qint64 exactTitleId(const QString &title, qint64 exceptId) const;
    std::optional<QString> nameOf(qint64 id) const;
    QList<Row> selectRows(const QByteArray &where, const QString *bound = nullptr) const;

    sqlite3 *m_db = nullptr;
    mutable sqlite3_stmt *m_versionStmt = nullptr; // kept prepared: asked before every look-up
    mutable sqlite3_stmt *m_byIdStmt = nullptr;
    QString m_path;
    QByteArray m_key;                         // the ordering column, quoted, or rowid
    mutable QHash<QString, qint64> m_byTitle; // upper-case title -> first id
    // Only titles held by more than one row: upper-case title -> every id, ascending.
    mutable QHash<QString, QList<qint64>> m_twins;
    mutable bool m_indexValid = false;
    mutable qint64 m_dataVersion = -1; // of the connection when the index was built
    mutable QString m_lastError;
};

// The store's Like, usable without a store (for tests and tools).
bool likeMatch(const QString &text, const QString &pattern);
// False for a pattern with an unclosed "[" or a range whose ends are out of
// order ("[z-a]"); such a pattern matches nothing.
bool isValidLikePattern(const QString &pattern);

// Titles compared as the record window compares them: in upper case.
QString titleKey(const QString &title);

} // namespace rec
