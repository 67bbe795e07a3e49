// The search panel of the record window: opening and closing it, queries
// with wildcards, literal apostrophes and SQL-looking text, the sorted result
// list, showing a hit, browsing the hits and the position counter.

#include "tests/maincore/dbfixture.h"
#include "tests/support/scripteddialogs.h"

#include "main/records/recordfiles.h"
#include "main/records/recordstore.h"
#include "platform/dialogs.h"

#include <QFile>

using testing::Database;
using testing::Running;

namespace {

// One row of the fixture table. The strings are UTF-8 and are decoded with QString::fromUtf8 where
// they are used, because the titles and values include accented letters and a sharp s.
struct Rec {
    const char *title;
    const char *st1;
};

// Table order. Fields: Name ("Name"), St1 ("Text2").
const Rec Records[] = {
    {"Apple pie", "Red"},        {"banana", "yellow"}, {"Cherry", "Red"},     {"Stra\u00DFe", "\u00E9cole"},
    {"O'Brien", "x' OR '1'='1"}, {"Date", "red"},      {"apricot", "orange"}, {"Route 66", "Grey"},
};

// Path of the container file inside the fixture's folder. Tests use it to open the store directly,
// past the window.
QString store(const Database &db)
{
    return db.folder + QLatin1String("/resource/Container.mdb");
}

// Adds one record whose other texts all derive from the title, so a test can tell from the title
// alone what each box must show. For "Date" the third field is "DATE", the first extra is "Date
// extra" and the body is "Body of Date" with a line end. QVERIFY returns only from this helper:
// the test is marked as failed, but the caller runs on.
void addRecord(const Database &db, const QString &title, const QString &st1, const QString &ext = QString())
{
    auto s = rec::RecordStore::open(store(db));
    QVERIFY(s);
    rec::Row row;
    row.name = title;
    row.st[0] = st1;
    // The upper-case copy gives the Text3 search a value that differs from the title in case, so a
    // hit that filled the wrong box would show.
    row.st[1] = title.toUpper();
    row.foto = ext;
    rec::Extras extras = testing::plainExtras();
    extras[0] = title + QLatin1String(" extra");
    QVERIFY(testing::addRecordTo(*s, db, row, extras, ("Body of " + title + "\r\n").toUtf8()));
}

QStringList rowsOf(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// The panel's three states, by the controls' own visibility.
enum class PanelState { Closed, SearchText, Results };

// Checks the controls that tell the three states apart. A failed comparison returns from here
// only, so the calling test continues after it although it is already recorded as failed.
void checkState(core::RecordWindow *pad, PanelState state)
{
    const bool closed = state == PanelState::Closed, text = state == PanelState::SearchText,
               results = state == PanelState::Results;
    // The frame gives way to the search controls only while text is being entered; it is visible
    // both when closed and when results are listed.
    QCOMPARE(common::vb::visible(pad->Frame[1]), !text);
    // In the search text state the record list keeps whatever its own flag
    // was: on after opening, off after "Another search".
    if (!text)
        QCOMPARE(common::vb::visible(pad->List1), closed);
    QCOMPARE(common::vb::visible(pad->List2), results);
    QCOMPARE(common::vb::visible(pad->cmbFolder), closed);
    for (QWidget *w :
         std::initializer_list<QWidget *>{pad->cmdFind, pad->cmdAdd, pad->bEdit, pad->cmdRemove, pad->Image2})
        QCOMPARE(common::vb::visible(w), closed);
    for (QWidget *w : std::initializer_list<QWidget *>{pad->cboFind, pad->txtFind, pad->bFind, pad->bCancel})
        QCOMPARE(common::vb::visible(w), text);
    for (QWidget *w : std::initializer_list<QWidget *>{pad->bFind2, pad->cmdClear})
        QCOMPARE(common::vb::visible(w), results);
    // Back and Next stay visible in all three states, since they step through the hits in the
    // results and through the records when the panel is closed.
    QVERIFY(common::vb::visible(pad->cmdBack));
    QVERIFY(common::vb::visible(pad->cmdNext));
}

struct FindWindow : core::RecordWindow::FindHost {
    bool shown = false;
    int lines = 0;
    QList<bool> listEnabled;
    bool findWindowVisible() override { return shown; }
    int matchLines() override { return lines; }
    void setListEnabled(bool on) override { listEnabled << on; }
};

} // namespace

// One database with the rows of Records is shared by the tests, so a test must not change it;
// those that need other contents build their own. Each test opens its own window through Running.
class TestRecordWindowSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<Database> m_db;

    // Runs a search from whichever state the panel is in. With the text box hidden, a visible
    // bFind2 means results are showing and leads back to the text; otherwise the panel is closed
    // and cmdFind opens it. A test can therefore call this several times in a row on one window.
    static void search(core::RecordWindow *pad, const QString &field, const QString &text)
    {
        if (!common::vb::visible(pad->txtFind)) {
            if (common::vb::visible(pad->bFind2))
                pad->bFind2->click();
            else
                pad->cmdFind->click();
        }
        pad->cboFind->setCurrentText(field);
        // A combo box that is not editable ignores setCurrentText for an unknown item, and the
        // search would then silently use the previous field.
        QCOMPARE(pad->cboFind->currentText(), field);
        pad->txtFind->setText(text);
        pad->bFind->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Starts with no records, so the table holds exactly the rows of Records in their order;
        // row numbers and counts below depend on that.
        m_db = std::make_unique<Database>(0);
        for (const Rec &r : Records)
            addRecord(*m_db, QString::fromUtf8(r.title), QString::fromUtf8(r.st1));
    }
    // Qt Test runs init and cleanup around every data row, so no scripted answer carries over from
    // one row to the next, and an answer that was queued but never asked for fails its own row.
    void init() { testing::ScriptedDialogs::instance().reset(); }
    void cleanup() { QVERIFY(testing::ScriptedDialogs::instance().allAnswered()); }

    void findsWithPatterns_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        const QString name = QStringLiteral("Name"), st1 = QStringLiteral("Text2");
        // The text may match anywhere in the value, so plain text needs no stars around it.
        QTest::newRow("part of the title, case ignored, sorted")
            << name << QStringLiteral("AP") << QStringList{"Apple pie", "apricot"};
        // The order ignores case: "banana" comes before "Date", whereas a comparison by character
        // code would put all lower-case titles last.
        QTest::newRow("lower-case titles among the others")
            << name << QStringLiteral("A") << QStringList{"Apple pie", "apricot", "banana", "Date", "Stra\u00DFe"};
        // The star spans any run of characters, as in "ate" of "Date"; "banana" has no "e" after
        // its "a" and drops out.
        QTest::newRow("star") << name << QStringLiteral("a*e") << QStringList{"Apple pie", "Date", "Stra\u00DFe"};
        QTest::newRow("question mark") << name << QStringLiteral("d?te") << QStringList{"Date"};
        // Each # stands for one digit, so "e ##" matches the "e 66" in "Route 66".
        QTest::newRow("digit") << name << QStringLiteral("e ##") << QStringList{"Route 66"};
        QTest::newRow("set") << name << QStringLiteral("[a-c]H") << QStringList{"Cherry"};
        // "O'Brien" also contains "ie", but the letter before it is the excluded "r"; in "Apple
        // pie" it is "p".
        QTest::newRow("negated set") << name << QStringLiteral("[!r]ie") << QStringList{"Apple pie"};
        QTest::newRow("spaces around are trimmed") << name << QStringLiteral("  BANANA  ") << QStringList{"banana"};
        QTest::newRow("sharp s") << name << QStringLiteral("STRA\u00DF") << QStringList{"Stra\u00DFe"};
        QTest::newRow("accent in other case") << st1 << QStringLiteral("\u00C9COLE") << QStringList{"\u00E9cole"};
        QTest::newRow("apostrophe is literal") << name << QStringLiteral("o'b") << QStringList{"O'Brien"};
        // The quotes must match as characters. Were they taken as part of a condition, the result
        // would not be the single value that contains them.
        QTest::newRow("SQL text is literal") << st1 << QStringLiteral("' OR '1'='1") << QStringList{"x' OR '1'='1"};
        // The list shows the values of the searched field, not the titles. "Red" belongs to two
        // records and stays twice, because each row leads to its own record.
        QTest::newRow("other field lists its values, equal ones kept")
            << st1 << QStringLiteral("RE") << QStringList{"Grey", "Red", "Red", "red"};
    }
    void findsWithPatterns()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        Running run(*m_db);
        search(run.pad.get(), field, text);
        QCOMPARE(rowsOf(run->List2), rows);
        checkState(run.pad.get(), PanelState::Results);
        // The trimmed text is also written back to the box.
        QCOMPARE(run->txtFind->text(), text.trimmed());
        // The first hit is selected at once. The position label then counts within the hits, and
        // the "n from total" label, which refers to the record list, is hidden.
        QCOMPARE(run->List2->currentRow(), 0);
        QVERIFY(!common::vb::visible(run->Label9));
        QCOMPARE(run->Label8->text(), QStringLiteral("1"));
    }

    void noHitsAnswersAndKeepsTheSearchText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing like it") << QStringLiteral("zzz");
        QTest::newRow("SQL statement") << QStringLiteral("'; DELETE FROM Stars; --");
        // Malformed sets such as this one and the next count as matching nothing; they bring the
        // same message as any other text without hits.
        QTest::newRow("unclosed set") << QStringLiteral("[ab");
        QTest::newRow("range out of order") << QStringLiteral("[z-a]");
    }
    void noHitsAnswersAndKeepsTheSearchText()
    {
        QFETCH(QString, text);
        Running run(*m_db);
        // Kept to show that a failed search leaves the displayed record alone.
        const QString shown = run->txt[0]->text();
        auto &dialogs = testing::ScriptedDialogs::instance();
        // The answer has to be queued before the search, because the message opens within the
        // click on bFind.
        dialogs.answerMessage(plat::vbOK);
        search(run.pad.get(), QStringLiteral("Name"), text);
        const auto msgs = dialogs.takeShown();
        QCOMPARE(msgs.size(), 1);
        QCOMPARE(msgs[0].text, QLatin1String("No records:[ ") + text + QLatin1String(" ]"));
        QCOMPARE(msgs[0].style, int(plat::vbInformation));
        QCOMPARE(msgs[0].title, QString());
        checkState(run.pad.get(), PanelState::SearchText);
        // The text is left selected, so typing replaces it.
        QCOMPARE(run->txtFind->selText(), text);
        QCOMPARE(run->List2->count(), 0);
        QCOMPARE(run->txt[0]->text(), shown);
        // The store is opened afresh and counted, which shows that the text with the DELETE
        // statement removed nothing.
        QCOMPARE(rec::RecordStore::open(store(*m_db))->count(), int(std::size(Records)));
    }

    void openingNeedsRecordsAndBlankTextAsksNothing()
    {
        {
            // The inner block closes this window and its database before the second window opens.
            Database empty(0);
            Running run(empty);
            // The handler is called directly, as click() does nothing on a disabled button and the
            // check would then say nothing about the handler.
            run->cmdFind_Click();
            QVERIFY(common::vb::visible(run->cmdFind));
            QVERIFY(!common::vb::visible(run->txtFind));
            QVERIFY(common::vb::visible(run->Frame[1]));
        }
        Running run(*m_db);
        checkState(run.pad.get(), PanelState::Closed);
        FindWindow fw;
        run->setFindHost(&fw);
        run->cmdFind->click();
        checkState(run.pad.get(), PanelState::SearchText);
        // Opening the panel disables the host's list once; cancelling further down adds the
        // matching true.
        QCOMPARE(fw.listEnabled, QList<bool>{false});
        // Blanks trim to an empty text, which starts no query: the box is emptied and the panel
        // stays open.
        run->txtFind->setText(QStringLiteral("   "));
        run->bFind->click(); // no message: the scripted dialogs would fail the test
        QCOMPARE(run->txtFind->text(), QString());
        checkState(run.pad.get(), PanelState::SearchText);
        run->bCancel->click();
        checkState(run.pad.get(), PanelState::Closed);
        QCOMPARE(fw.listEnabled, (QList<bool>{false, true}));
        // fw is declared after run and so is destroyed first; detaching it keeps the window from
        // holding a pointer to a dead object.
        run->setFindHost(nullptr);
    }

    void eachHitShowsItsOwnRecord_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles"); // shown for rows 0, 1, ...
        // All three rows read "red" apart from case, so only the link from row to record can tell
        // them apart.
        QTest::newRow("equal values") << QStringLiteral("Text2") << QStringLiteral("red")
                                      << QStringList{"Apple pie", "Cherry", "Date"};
        QTest::newRow("titles") << QStringLiteral("Name") << QStringLiteral("ie")
                                << QStringList{"Apple pie", "O'Brien"};
        QTest::newRow("third field") << QStringLiteral("Text3") << QStringLiteral("r")
                                     << QStringList{"apricot", "Cherry", "O'Brien", "Route 66", "Stra\u00DFe"};
    }
    void eachHitShowsItsOwnRecord()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        Running run(*m_db);
        search(run.pad.get(), field, text);
        QCOMPARE(run->List2->count(), titles.size());
        // Index of the text box that shows the searched field. "Text3" gives 3 - 1 = 2; the first
        // field has no number in its name and is therefore mapped to 0 separately.
        const int k = run->cboFind->findText(field) == 0 ? 0 : field.mid(4).toInt() - 1;
        // Runs from the last row up because row 0 is already selected after the search: setting it
        // first would change nothing and emit no signal, while this way every step is a real
        // change.
        for (int r = titles.size() - 1; r >= 0; --r) {
            run->List2->setCurrentRow(r);
            const QString title = titles[r];
            QCOMPARE(run->txt[0]->text(), title);
            // Looks up the expected value by title. The titles in Records are unique, and each
            // expected title must occur there, since the result is dereferenced without a test for
            // the end.
            QCOMPARE(run->txt[1]->text(),
                     QString::fromUtf8(std::find_if(std::begin(Records), std::end(Records), [&](const Rec &x) {
                                           return QString::fromUtf8(x.title) == title;
                                       })->st1));
            QCOMPARE(run->txt[2]->text(), title.toUpper());
            // The stored body ends in a line break that the box does not show.
            QCOMPARE(run->txtMain[0]->text(), QLatin1String("Body of ") + title);
            QCOMPARE(run->txt[8]->text(), title + QLatin1String(" extra"));
            // The whole content of the searched field is selected, not just the part that matched.
            QCOMPARE(run->txt[k]->selText(), run->txt[k]->text());
            QVERIFY(run->txt[k]->text().compare(run->List2->item(r)->text(), Qt::CaseInsensitive) == 0);
            QCOMPARE(run->Label8->text(), QString::number(r + 1));
            QVERIFY(!common::vb::visible(run->Label9));
        }
    }

    void browsingTheHits()
    {
        Running run(*m_db);
        search(run.pad.get(), QStringLiteral("Name"), QStringLiteral("e"));
        const QStringList hits{"Apple pie", "Cherry", "Date", "O'Brien", "Route 66", "Stra\u00DFe"};
        QCOMPARE(rowsOf(run->List2), hits);
        const int n = int(hits.size());
        // Next is clicked five times for the six hits, as the search itself has already selected
        // the first.
        for (int r = 1; r < n; ++r) {
            run->cmdNext->click();
            QCOMPARE(run->txt[0]->text(), hits[r]);
            QCOMPARE(run->Label8->text(), QString::number(r + 1));
        }
        run->cmdNext->click(); // the last hit stays
        QCOMPARE(run->List2->currentRow(), n - 1);
        QCOMPARE(run->txt[0]->text(), hits.last());
        run->cmdBack->click();
        QCOMPARE(run->txt[0]->text(), hits[n - 2]);
        QCOMPARE(run->Label8->text(), QString::number(n - 1));
        // This button jumps to the first hit from wherever the selection is, here from row 4.
        run->btn[1]->click();
        QCOMPARE(run->List2->currentRow(), 0);
        QCOMPARE(run->txt[0]->text(), hits[0]);
        QCOMPARE(run->Label8->text(), QStringLiteral("1"));
        run->cmdBack->click(); // the first hit stays
        QCOMPARE(run->txt[0]->text(), hits[0]);
        QVERIFY(!common::vb::visible(run->Label9));
        // The record list is not touched by browsing the hits.
        QCOMPARE(run->List1->currentRow(), 0);
    }

    void closingShowsTheRecordListAtTheShownRecord()
    {
        Running run(*m_db);
        const QString total = QString::number(std::size(Records));
        search(run.pad.get(), QStringLiteral("Name"), QStringLiteral("e"));
        // Moves to the second hit, which is the third record of the table. The two positions
        // differ, so the checks below can tell a hit number from a record number.
        run->cmdNext->click();
        QCOMPARE(run->txt[0]->text(), QStringLiteral("Cherry"));

        // Another search, then closing: the old hits stay in the hidden list.
        run->bFind2->click();
        checkState(run.pad.get(), PanelState::SearchText);
        QCOMPARE(run->txtFind->selText(), QStringLiteral("e"));
        QCOMPARE(run->List2->count(), 6);
        run->bCancel->click();
        checkState(run.pad.get(), PanelState::Closed);
        QCOMPARE(run->List2->count(), 6);
        QCOMPARE(run->txtFind->text(), QStringLiteral("e"));
        // Cancelling moves the record list to the record that was shown, although browsing the
        // hits had left that list alone.
        QCOMPARE(run->List1->currentItem()->text(), QStringLiteral("Cherry"));
        QCOMPARE(run->txt[0]->text(), QStringLiteral("Cherry"));
        QVERIFY(common::vb::visible(run->Label9));
        QCOMPARE(run->Label9->text(), QLatin1String("3 from ") + total);

        // Closing from the results empties the list and the search text; a
        // hit that is the record already shown still brings the counter back.
        search(run.pad.get(), QStringLiteral("Name"), QStringLiteral("cher"));
        QVERIFY(!common::vb::visible(run->Label9));
        // Unlike bCancel, this button also discards the hits and the search text.
        run->cmdClear->click();
        checkState(run.pad.get(), PanelState::Closed);
        QCOMPARE(run->List2->count(), 0);
        QCOMPARE(run->txtFind->text(), QString());
        QCOMPARE(run->List1->currentRow(), 2);
        QVERIFY(common::vb::visible(run->Label9));
        QCOMPARE(run->Label9->text(), QLatin1String("3 from ") + total);
        // The position changes from 1, the row among the hits, to 3, the row in the record list.
        QCOMPARE(run->Label8->text(), QStringLiteral("3"));

        // Next works on the record list again.
        run->cmdNext->click();
        // The record after "Cherry" in table order. It does not match "cher", so it can only come
        // from the record list.
        QCOMPARE(run->txt[0]->text(), QString::fromUtf8(Records[3].title));
    }

    // With the find window shown and holding match lines, choosing a hit moves the record list as
    // well. Between the two halves only the number of lines changes, so that number alone makes
    // the difference.
    void withTheFindWindowsMatchListTheRecordListFollows()
    {
        Running run(*m_db);
        FindWindow fw;
        fw.shown = true;
        run->setFindHost(&fw);
        fw.lines = 2;
        search(run.pad.get(), QStringLiteral("Text2"), QStringLiteral("red"));
        // The third hit for "red" is "Date", the sixth record. Row 0 would prove nothing here,
        // because the record list starts on that same record.
        run->List2->setCurrentRow(2);
        QCOMPARE(run->txt[0]->text(), QStringLiteral("Date"));
        QCOMPARE(run->List1->currentItem()->text(), QStringLiteral("Date"));
        QCOMPARE(run->txtMain[0]->text(), QStringLiteral("Body of Date"));
        QCOMPARE(run->Label8->text(), QStringLiteral("3")); // still the row of the hit
        fw.lines = 0;
        run->List2->setCurrentRow(0);
        QCOMPARE(run->txt[0]->text(), QStringLiteral("Apple pie"));
        // Without match lines the record changes but the record list stays where the previous hit
        // had put it.
        QCOMPARE(run->List1->currentItem()->text(), QStringLiteral("Date"));
        run->setFindHost(nullptr);
    }

    void hitWithoutPictureClearsThePicture()
    {
        // A database of its own: one record with a picture, then one added without.
        Database db(1, true);
        addRecord(db, QStringLiteral("Plain"), QStringLiteral("none"));
        Running run(db);
        // Makes sure a picture is loaded to begin with; otherwise the later check for an empty one
        // would pass without anything having been cleared.
        QVERIFY(!run->Image123->pixmap().isNull());
        search(run.pad.get(), QStringLiteral("Name"), QStringLiteral("Plain"));
        QCOMPARE(run->txt[0]->text(), QStringLiteral("Plain"));
        QVERIFY(run->Image123->pixmap().isNull());
        QVERIFY(!common::vb::visible(run->Image123));
        // Going back to the first record shows that the picture is loaded and made visible again
        // after having been cleared and hidden.
        search(run.pad.get(), QStringLiteral("Name"), db.titles[0]);
        QCOMPARE(run->txt[0]->text(), db.titles[0]);
        QVERIFY(!run->Image123->pixmap().isNull());
        QVERIFY(common::vb::visible(run->Image123));
    }
};

TAB_TEST_MAIN(TestRecordWindowSearch)
#include "tst_recordwindow_search.moc"
