// The record store: opening, table order, titles unique without regard to
// case, the store's Like through bound values and the order of search results.

#include "main/records/recordstore.h"
#include "tests/records/storefixture.h"
#include "tests/support/scripteddialogs.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using rec::RecordStore;
using rec::Row;

namespace {

// Fills only the title, the first of the st values and foto, leaving the other st values as a new
// Row has them. The row gets no id here: the tests take the id from what add returns or from a row
// that find hands back.
Row row(const QString &name, const QString &st1 = QString(), const QString &foto = QString())
{
    Row r;
    r.name = name;
    r.st[0] = st1;
    r.foto = foto;
    return r;
}

// Hashes the whole content, so comparing the digests from before and after a call shows a change
// to any byte, even one that leaves the size alone.
QByteArray digest(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Qt Test runs each private slot as a test, once, or once for each row that the slot of the same
// name with _data adds. The tests share only the folder and the counter below. Each one that needs
// a store makes its own file, so none depends on rows left by another.
class TestRecordStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the files for freshStore, the nocase stores and the bad stores alike. The folder
    // lives as long as the test object, so a number used twice could hand a test the rows of an
    // earlier one.
    int m_n = 0;

    // Gives the path of a new empty store and leaves opening it to the caller. It returns a value,
    // so QVERIFY, which leaves a failed test with a plain return, cannot be used here. qFatal ends
    // the whole run instead.
    QString freshStore()
    {
        const QString path = m_dir.filePath(QStringLiteral("store%1.mdb").arg(++m_n));
        if (!fixture::makeEmptyStore(path))
            qFatal("cannot make a store");
        return path;
    }

private Q_SLOTS:
    // The rows go beyond ASCII on purpose: SQLite's own NOCASE folds only A to Z, so it would pass
    // the first two rows and miss the accented, Cyrillic and Greek ones.
    void titlesAreUniqueWithoutRegardToCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::newRow("ascii") << "abc"
                               << "ABC";
        QTest::newRow("mixed") << "Old Map"
                               << "oLD mAP";
        QTest::newRow("e-acute") << "été"
                                 << "ÉTÉ";
        QTest::newRow("cyrillic") << "дом"
                                  << "ДОМ";
        QTest::newRow("greek") << "Σοφία"
                               << "σΟΦΊΑ";
    }
    void titlesAreUniqueWithoutRegardToCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        auto store = RecordStore::open(freshStore());
        QVERIFY(store);
        // Asked while the store is still empty, so the later lookups must notice the add even
        // though a search has already been made.
        QVERIFY(!store->titleExists(asked));
        const qint64 id = store->add(row(stored, QStringLiteral("one")));
        QVERIFY(id > 0);
        QVERIFY(store->titleExists(asked));
        const auto found = store->find(asked);
        QVERIFY(found);
        // The search uses the other spelling, but the row comes back with its title as it was
        // stored.
        QCOMPARE(found->name, stored);
        QCOMPARE(found->st[0], QStringLiteral("one"));
        // The row itself does not collide with its own title (an edit that keeps it).
        QVERIFY(!store->titleExists(asked, id));
        // A title that only looks alike is another title.
        QVERIFY(!store->titleExists(stored + QLatin1Char('x')));
    }

    void indexFollowsAddUpdateRemove()
    {
        auto store = RecordStore::open(freshStore());
        QVERIFY(store);
        const qint64 a = store->add(row(QStringLiteral("abc")));
        const qint64 b = store->add(row(QStringLiteral("xyz")));
        QVERIFY(store->find(QStringLiteral("ABC"))); // index built here
        // The copy carries the row's id along with its values. The update under a new title must
        // therefore change row a in place: the old title is gone and DÉJÀ finds the same id.
        Row r = *store->find(QStringLiteral("abc"));
        r.name = QStringLiteral("Déjà");
        QVERIFY(store->update(r));
        QVERIFY(!store->find(QStringLiteral("abc")));
        QCOMPARE(store->find(QStringLiteral("DÉJÀ"))->id, a);
        QVERIFY(store->remove(b));
        QVERIFY(!store->titleExists(QStringLiteral("XYZ")));
        QVERIFY(!store->remove(b));
        // Once xyz is removed its title is free again in any case. The new row's id is compared
        // with c, not checked to differ from b, because the key of a removed last row may be given
        // out again.
        const qint64 c = store->add(row(QStringLiteral("XyZ")));
        QCOMPARE(store->find(QStringLiteral("xyz"))->id, c);
    }

    void anotherConnectionsChangesAreSeen()
    {
        const QString path = freshStore();
        auto store = RecordStore::open(path);
        QVERIFY(store);
        store->add(row(QStringLiteral("first")));
        QVERIFY(!store->titleExists(QStringLiteral("second")));
        // Written by path and not through the open store. The lookup just before it has already
        // found no such title, so an answer remembered from then would be out of date and must not
        // be used again.
        QVERIFY(fixture::exec(path, "INSERT INTO Stars (Name) VALUES ('Second')"));
        QVERIFY(store->titleExists(QStringLiteral("SECOND")));
    }

    void duplicatesAlreadyInTheStore()
    {
        // A store written by something else may hold abc and ABC; each row
        // still sees the other as a clash, and deleting one leaves the other.
        const QString path = freshStore();
        QVERIFY(fixture::exec(path, "INSERT INTO Stars (Name) VALUES ('abc'), ('ABC')"));
        auto store = RecordStore::open(path);
        QVERIFY(store);
        // No row is spelled Abc, so the first of the two in table order answers, which is abc.
        const auto first = store->find(QStringLiteral("Abc"));
        QVERIFY(first);
        QCOMPARE(first->name, QStringLiteral("abc"));
        QVERIFY(store->titleExists(QStringLiteral("abc"), first->id));
        QVERIFY(store->remove(first->id));
        QCOMPARE(store->find(QStringLiteral("abc"))->name, QStringLiteral("ABC"));
        QVERIFY(!store->titleExists(QStringLiteral("abc"), store->find(QStringLiteral("abc"))->id));
    }

    // Such a store finds each row by its very title first, also where the
    // column itself compares without regard to case; a title held by no row
    // exactly finds the first of its case twins.
    void duplicatesFoundByTheirVeryTitle_data()
    {
        // An empty schema keeps the table that freshStore makes. With the NOCASE column a plain
        // SQL comparison on Name would match all four River rows, so it could not pick out the
        // exact title.
        QTest::addColumn<QByteArray>("schema");
        QTest::newRow("plain column") << QByteArray();
        QTest::newRow("column without regard to case")
            << QByteArray("CREATE TABLE Stars (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, St1 TEXT, St2 TEXT, "
                          "St3 TEXT, St4 TEXT, St5 TEXT, St6 TEXT, Foto TEXT)");
    }
    void duplicatesFoundByTheirVeryTitle()
    {
        QFETCH(QByteArray, schema);
        QString path = freshStore();
        if (!schema.isEmpty()) {
            path = m_dir.filePath(QStringLiteral("nocase%1.mdb").arg(++m_n));
            QVERIFY(fixture::exec(path, schema));
        }
        // St1 tells which row was found. The titles of b and d are the same to the letter, while a
        // and c differ from them only in case.
        QVERIFY(fixture::exec(path, "INSERT INTO Stars (Name, St1) VALUES ('River 1', 'a'), ('river 1', 'b'), "
                                    "('RIVER 1', 'c'), ('river 1', 'd')"));
        auto store = RecordStore::open(path);
        QVERIFY(store);
        QCOMPARE(store->find(QStringLiteral("River 1"))->st[0], QStringLiteral("a"));
        QCOMPARE(store->find(QStringLiteral("river 1"))->st[0], QStringLiteral("b"));
        QCOMPARE(store->find(QStringLiteral("RIVER 1"))->st[0], QStringLiteral("c"));
        QCOMPARE(store->find(QStringLiteral("rIVER 1"))->st[0], QStringLiteral("a"));
        const qint64 b = store->find(QStringLiteral("river 1"))->id;
        // This check goes by the exact title, unlike titleExists. Row d holds the very title of b,
        // so the answer is yes; River 1 has only twins in another case, so for row a it is no.
        QVERIFY(store->titleHeldElsewhere(QStringLiteral("river 1"), b));
        QVERIFY(!store->titleHeldElsewhere(QStringLiteral("River 1"), store->find(QStringLiteral("River 1"))->id));
        QVERIFY(store->remove(b));
        // With b gone, d still holds the exact title and comes before a, though a stands earlier
        // in the table.
        QCOMPARE(store->find(QStringLiteral("river 1"))->st[0], QStringLiteral("d"));
    }

    void tableOrderIsKeptAfterDeletes()
    {
        auto store = RecordStore::open(freshStore());
        QVERIFY(store);
        QList<qint64> ids;
        for (const char *t : {"delta", "Alpha", "charlie", "bravo", "echo"})
            ids << store->add(row(QString::fromLatin1(t)));
        // Alpha leaves a gap in the middle and echo one at the end. The two titles added next must
        // come after bravo, neither filling the gap nor being sorted by letter.
        QVERIFY(store->remove(ids[1]));
        QVERIFY(store->remove(ids[4])); // the last row: its key may come back
        store->add(row(QStringLiteral("foxtrot")));
        store->add(row(QStringLiteral("golf")));
        QCOMPARE(store->titles(), QStringList({"delta", "charlie", "bravo", "foxtrot", "golf"}));
        // An edited record keeps its row.
        Row r = *store->find(QStringLiteral("charlie"));
        r.name = QStringLiteral("zulu");
        QVERIFY(store->update(r));
        QCOMPARE(store->titles(), QStringList({"delta", "zulu", "bravo", "foxtrot", "golf"}));
        QCOMPARE(store->count(), 5);
        // And it is the same after opening again.
        const QString path = store->path();
        // Closes the store before the file is opened again, so the order checked below comes from
        // the file and not from memory.
        store.reset();
        store = RecordStore::open(path);
        QCOMPARE(store->titles(), QStringList({"delta", "zulu", "bravo", "foxtrot", "golf"}));
    }

    void tableWithoutIntegerKeyUsesRowOrder()
    {
        const QString path = m_dir.filePath(QStringLiteral("nokey.mdb"));
        // A text primary key has its own index in SQLite, and reading through it would give aa,
        // mm, zz. The expected order is that of insertion, so bb, added later, comes last.
        QVERIFY(fixture::exec(path, "CREATE TABLE Stars (Name TEXT PRIMARY KEY, St1, St2, St3, St4, St5, St6, Foto);"
                                    "INSERT INTO Stars (Name) VALUES ('zz'), ('aa'), ('mm');"));
        auto store = RecordStore::open(path);
        QVERIFY(store);
        QCOMPARE(store->titles(), QStringList({"zz", "aa", "mm"}));
        store->add(row(QStringLiteral("bb")));
        QCOMPARE(store->titles(), QStringList({"zz", "aa", "mm", "bb"}));
    }

    void valuesAreTrimmedAndNullReadsEmpty()
    {
        const QString path = freshStore();
        QVERIFY(fixture::exec(path, "INSERT INTO Stars (Name, St1, St6, Foto) VALUES ('n', NULL, NULL, NULL)"));
        auto store = RecordStore::open(path);
        const QList<Row> rows = store->rows();
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].st[0].isEmpty() && rows[0].st[5].isEmpty() && rows[0].foto.isEmpty());
        Row r = row(QStringLiteral("  padded  "), QStringLiteral("  x y  "), QStringLiteral(".jpg "));
        r.st[5] = QStringLiteral("\ttab\t"); // only blanks are trimmed
        const qint64 id = store->add(r);
        const auto back = store->find(QStringLiteral("PADDED"));
        QVERIFY(back);
        QCOMPARE(back->id, id);
        QCOMPARE(back->name, QStringLiteral("padded"));
        QCOMPARE(back->st[0], QStringLiteral("x y"));
        QCOMPARE(back->st[5], QStringLiteral("\ttab\t"));
        QCOMPARE(back->foto, QStringLiteral(".jpg"));
    }

    void valuesNeverBecomeSql()
    {
        auto store = RecordStore::open(freshStore());
        const QString evil = QStringLiteral("x'); DROP TABLE Stars; --");
        QVERIFY(store->add(row(evil, QStringLiteral("O'Brien"))) > 0);
        QCOMPARE(store->find(evil)->st[0], QStringLiteral("O'Brien"));
        // The apostrophe in the pattern is plain text and finds O'Brien. The next pattern would
        // make a condition that is true for every row if it were pasted into the SQL; as a bound
        // value it matches nothing.
        QCOMPARE(store->like(rec::Field::St1, QStringLiteral("*'*")).size(), 1);
        QCOMPARE(store->like(rec::Field::Name, QStringLiteral("*' OR '1'='1")).size(), 0);
        QCOMPARE(store->count(), 1);
    }

    void likeSearchesOneField()
    {
        auto store = RecordStore::open(freshStore());
        store->add(row(QStringLiteral("xABCy"), QStringLiteral("red")));
        store->add(row(QStringLiteral("Abc"), QStringLiteral("Redwood")));
        store->add(row(QStringLiteral("other"), QStringLiteral("abc")));
        store->add(row(QStringLiteral("Ébène 42"), QString()));
        auto names = [](const QList<Row> &rows) {
            QStringList out;
            for (const Row &r : rows)
                out << r.name;
            return out;
        };
        // The third row holds abc in St1 only, so it is absent here and is the only one found when
        // St1 is searched. Results come in table order.
        QCOMPARE(names(store->like(rec::Field::Name, QStringLiteral("*ABC*"))), QStringList({"xABCy", "Abc"}));
        QCOMPARE(names(store->like(rec::Field::St1, QStringLiteral("*ABC*"))), QStringList({"other"}));
        QCOMPARE(names(store->like(rec::Field::St1, QStringLiteral("RED*"))), QStringList({"xABCy", "Abc"}));
        // Each # stands for one digit, so ## takes the 42, and the accented capitals match the
        // small letters of the stored title.
        QCOMPARE(names(store->like(rec::Field::Name, QStringLiteral("*ÉBÈNE ##"))), QStringList({"Ébène 42"}));
        // A NULL or empty field matches only a pattern that allows nothing.
        QCOMPARE(names(store->like(rec::Field::St6, QStringLiteral("*"))).size(), 4);
        QCOMPARE(names(store->like(rec::Field::St6, QStringLiteral("?*"))).size(), 0);
        // A pattern that is not well formed matches nothing.
        QVERIFY(store->like(rec::Field::Name, QStringLiteral("*[abc*")).isEmpty());
    }

    void upperFunctionKnowsEveryLetter()
    {
        auto store = RecordStore::open(freshStore());
        store->add(row(QStringLiteral("élan ñ")));
        sqlite3_stmt *st = nullptr;
        // The statement runs on the store's own connection, because SQL functions added to SQLite
        // belong to the connection they were registered on. SQLite's built-in upper folds only
        // ASCII letters by default.
        QCOMPARE(sqlite3_prepare_v2(store->handle(), "SELECT tab_upper(Name) FROM Stars", -1, &st, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                 QStringLiteral("ÉLAN Ñ"));
        sqlite3_finalize(st);
    }

    // Search results in order without regard to case in every locale: the C
    // locale (where no locale is set) and a language's own.
    void searchResultsIgnoreCaseInEveryLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    }
    void searchResultsIgnoreCaseInEveryLocale()
    {
        QFETCH(QLocale, locale);
        // Keeps the default locale of the moment. It is set back before the comparison, since a
        // failed comparison leaves the test at once and the later tests would then run in the
        // wrong locale.
        const QLocale before;
        QLocale::setDefault(locale);
        const QStringList values{
            "River 1", "River sierra zulu 3", "delta River quebec 5", "River Echo 9", "river 1", "apple", "RIVER 1",
            "Zulu",    "river echo 10"};
        QList<rec::Hit> hits;
        for (qsizetype i = 0; i < values.size(); ++i)
            hits.append({i + 1, values[i]});
        QStringList sorted;
        // The order comes back as positions in hits, counted from 0, not as the ids, which start
        // at 1. Digits are compared as characters, so river echo 10 stands before River Echo 9.
        for (const qsizetype i : rec::orderByValue(hits))
            sorted << values[i];
        QLocale::setDefault(before);
        // Equal but for case keeps the found order.
        QCOMPARE(sorted, (QStringList{"apple", "delta River quebec 5", "River 1", "river 1", "RIVER 1", "river echo 10",
                                      "River Echo 9", "River sierra zulu 3", "Zulu"}));
    }

    void badStoresAreRefusedUnchanged_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<QByteArray>("sql");     // run on a fresh SQLite file instead
        QTest::addColumn<QString>("says");
        // Bytes from a fixed formula, the same in each run: the first is 13, the second 7932 &
        // 0xFF = 252.
        QByteArray noise(4096, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) & 0xFF);
        QTest::newRow("missing") << QByteArray() << QByteArray() << "does not exist";
        QTest::newRow("random bytes") << noise << QByteArray() << "not a record store";
        QTest::newRow("text file") << QByteArray("Name,St1\r\nabc,1\r\n") << QByteArray() << "not a record store";
        // The literal gives 15 characters without its closing zero. The zero appended next
        // completes the 16 bytes that open every SQLite file, so this file passes as a database at
        // first and fails only on what follows.
        QByteArray header("SQLite format 3");
        header.append('\0');
        header.append(noise);
        QTest::newRow("damaged header") << header << QByteArray() << "damaged";
        QTest::newRow("no Stars") << QByteArray() << QByteArray("CREATE TABLE Other (Name TEXT)") << "no table Stars";
        QTest::newRow("no Foto")
            << QByteArray()
            << QByteArray("CREATE TABLE Stars (ID INTEGER PRIMARY KEY, Name, St1, St2, St3, St4, St5, St6)")
            << "no field Foto";
    }
    void badStoresAreRefusedUnchanged()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, sql);
        QFETCH(QString, says);
        const QString path = m_dir.filePath(QStringLiteral("bad%1.mdb").arg(++m_n));
        if (!content.isEmpty()) {
            // The file object ends with this block, which closes the file and writes out its bytes
            // before the digest is taken.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        } else if (!sql.isEmpty()) {
            QVERIFY(fixture::exec(path, sql));
        }
        // False only for the row with neither content nor SQL, where open must fail without making
        // the file.
        const bool existed = QFile::exists(path);
        const QByteArray before = existed ? digest(path) : QByteArray();
        QString error;
        QVERIFY(!RecordStore::open(path, &error));
        QVERIFY2(error.contains(says), qPrintable(error));
        QVERIFY(error.contains(path));
        QCOMPARE(QFile::exists(path), existed); // never created
        if (existed)
            QCOMPARE(digest(path), before);
        // SQLite keeps a rollback journal under this name while it changes a database, so one left
        // here would point to a write that was begun.
        QVERIFY(!QFile::exists(path + QLatin1String("-journal")));
    }
};

TAB_TEST_MAIN_CORE(TestRecordStore)
#include "tst_recordstore.moc"
