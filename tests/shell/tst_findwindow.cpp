// The find and replace window: finding, replacing and counting in the shown
// and the edited body, the case option, the length limit, the all-records
// scan and its list, and keeping the list in step with the record window.

#include "tests/maincore/dbfixture.h"
#include "tests/support/scripteddialogs.h"

#include "common/controls.h"
#include "common/inifunctions.h"
#include "main/records/recordfiles.h"
#include "main/records/recordstore.h"
#include "main/shell/findreplacewindow.h"
#include "main/shell/findreplacewindow_text.h"
#include "main/shell/shell.h"
#include "platform/dialogs.h"
#include "platform/usersettings.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using testing::Database;
using testing::openStore;
using testing::Running;
using testing::ScriptedDialogs;

namespace {

// Refusal for a body that is already too long. A body of 65533 characters is still accepted and
// one of 65534 is not, as the rows of lengthLimit() show.
const QString Limit = QStringLiteral("The limit of find and replace tool is: 65533 digits!");
// Refusal for a replacement whose result would not fit. It comes with OverTitle, while the plain
// Limit box has an empty title.
const QString OverLimit =
    QStringLiteral("The limit of find and replace tool is: 65533 digits! No changes have been made.");
const QString OverTitle = QStringLiteral("New text will be over the limit!");
// The question asked when no match is left after the selection. Yes searches on from the start of
// the body, No leaves the selection alone.
const QString SearchOver = QStringLiteral("The search is over. Start over?");

// One scripted instance serves the whole run. An answer has to be queued before the action that
// opens the box, because the box takes it while the click is still running; takeShown() then hands
// over the boxes that appeared.
ScriptedDialogs &dialogs()
{
    return ScriptedDialogs::instance();
}

// Stores one record through a store that is already open. The body goes in as Latin-1 with a line
// end added, so test texts must stay within Latin-1. A failed QVERIFY here marks the test as
// failed but returns only from this helper, not from the caller.
void addRecord(rec::RecordStore &store, const Database &db, const QString &title, const QString &body)
{
    rec::Row row;
    row.name = title;
    QVERIFY(testing::addRecordTo(store, db, row, testing::plainExtras(), body.toLatin1() + "\r\n"));
}

// Opens the store for this one record and lets go of it on return, so that the window opened
// afterwards finds the record written. For many records the overload above avoids opening the
// store each time.
void addRecord(const Database &db, const QString &title, const QString &body)
{
    auto store = openStore(db);
    QVERIFY(store);
    addRecord(*store, db, title, body);
}

// The record window with the shell attached.
struct ShellWindow {
    // Holds the record window. It is built first, since the constructor body attaches the shell to
    // its pad.
    Running run;
    // Looked up after the attach and not deleted by this struct.
    shell::FindReplaceWindow *find = nullptr;
    explicit ShellWindow(const Database &db) : run(db)
    {
        // The attach has to come first: findWindowOf() is asked for the find window belonging to
        // this record window.
        shell::attach(run.pad.get());
        find = shell::findWindowOf(run.pad.get());
    }
    // Lets a test write w->x for the record window and w.find->x for the find window.
    core::RecordWindow *operator->() const { return run.pad.get(); }
};

// The selection as a start and length pair, so that one QCOMPARE checks both. A length of 0 is a
// bare caret.
QPair<qsizetype, qsizetype> sel(common::TextBox *box)
{
    const shell::TextSelection s = shell::selectionOf(box);
    return {s.start, s.length};
}

QStringList lines(const QListWidget *l)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        t << l->item(i)->text();
    return t;
}

// Runs a timer's slot at once instead of waiting for it. The timer must be active, so a step that
// was never scheduled fails the test. The signal is invoked by name because QTimer::timeout cannot
// be emitted from outside the class. Invoking it does not stop the timer; only the connected slot
// can do that.
void fire(QTimer &timer)
{
    QVERIFY(timer.isActive());
    QMetaObject::invokeMethod(&timer, "timeout");
}

// Runs a started all-records scan to its end, one step at a time.
void finishScan(shell::FindReplaceWindow *find)
{
    // Calls the timer's handler directly, with no event loop. The guard turns a scan that never
    // stops into a failed check instead of a hang; 2000 steps leave room for the largest scan
    // here, which has 1003 records.
    for (int guard = 0; find->Timer1.isActive() && guard < 2000; ++guard)
        find->Timer1_Timer();
    QVERIFY(!find->Timer1.isActive());
}

} // namespace

// Drives the find window through its controls and handlers, together with the record window it
// belongs to. Each case fills a fresh database before it opens a ShellWindow on it, queues the
// answers for the boxes it expects, acts, and then compares the boxes, the selection and the match
// tables. The static helpers stand outside the slots section so that QtTest does not run them as
// tests.
class TestFindWindow : public QObject {
    Q_OBJECT

    // A window on records whose bodies hold "foo" 2, 0 and 5 times, with the
    // find window open in its all-records layout.
    static void scanDatabase(Database &db)
    {
        // The records take rows 0, 1 and 2 of the record list in this order, and the tests rely on
        // those row numbers.
        addRecord(db, QStringLiteral("Alpha"), QStringLiteral("foo x foo"));
        addRecord(db, QStringLiteral("Beta"), QStringLiteral("nothing here"));
        // Five matches: two side by side in "foofoo", one after the space and two on the second
        // line, so neither word borders nor line ends may matter to the count.
        addRecord(db, QStringLiteral("Gamma"), QStringLiteral("foofoo foo\nfoo foo"));
    }

    // Gets the find window ready for scan(). It needs more than one record in the database, since
    // with a single one the all-records option is not offered.
    static void openAllRecords(ShellWindow &w, const QString &findText)
    {
        w.find->showFind(true);
        w.find->txtFind->setText(findText);
        // Ticking this option switches FindScope from -1, the shown record, to 0, all records, and
        // brings up the list.
        w.find->chkFR[2]->setValue(1);
        QCOMPARE(w.find->FindScope, 0);
        QVERIFY(common::vb::visible(w.find->Lbox));
    }

    // Runs a whole scan and checks its closing box. The click only gets the scan going and Timer1
    // carries it on, so the answer queued here is used up in finishScan(). Exactly one box may
    // appear.
    static void scan(ShellWindow &w, const QString &summary)
    {
        dialogs().answerMessage(plat::vbOK);
        w.find->bAllmaches->click();
        finishScan(w.find);
        const auto shown = dialogs().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, summary);
        QCOMPARE(shown[0].title, QStringLiteral("Tabulon Constructor JQ"));
        QCOMPARE(shown[0].style, int(plat::vbOKOnly));
    }

    // Puts the record window into editing, where txtMain[1] is the body in use.
    static void startEdit(ShellWindow &w)
    {
        // The record window may still have a Timer1 step waiting, which is run before editing
        // starts. The check is needed because fire() fails on an idle timer.
        if (w->Timer1.isActive())
            fire(w->Timer1);
        w->bEdit_Click();
        QVERIFY(common::vb::visible(w->Frame[3]));
    }

    // Saves and runs the delayed part of the save at once.
    static void save(ShellWindow &w)
    {
        w->cmdSave->click();
        // Two timers can finish a save, and AddMode, read after the click, tells which one is
        // waiting: Timer44 for -1, Timer33 for any other value.
        fire(w->AddMode == -1 ? w->Timer44 : w->Timer33);
    }

private Q_SLOTS:
    // Drops answers and boxes left by an earlier case, so that a failure does not spill over into
    // the next one.
    void init() { dialogs().reset(); }
    // An answer left in the queue means that an expected box never appeared, which the other
    // checks of a test might not notice.
    void cleanup() { QVERIFY2(dialogs().allAnswered(), "a queued answer was not used"); }

    void findSelectsMatchesInTurn_data()
    {
        // In "abc ABC abc" the text stands at 0, 4 and 8 in any case, but only at 4 in exact case.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("matchCase");
        QTest::addColumn<QList<int>>("starts"); // the matches found from the caret at 2, in turn
        // From 2 the search meets 4 and 8, then starts over and reaches 0, the match that began
        // before the caret.
        QTest::newRow("view, any case") << false << 0 << QList<int>{4, 8, 0};
        // The only exact match is found again after starting over, so the same start is expected
        // twice.
        QTest::newRow("view, exact case") << false << 1 << QList<int>{4, 4};
        QTest::newRow("edit, any case") << true << 0 << QList<int>{4, 8, 0};
        QTest::newRow("edit, exact case") << true << 1 << QList<int>{4, 4};
    }
    void findSelectsMatchesInTurn()
    {
        QFETCH(bool, edit);
        QFETCH(int, matchCase);
        QFETCH(QList<int>, starts);
        Database db(0);
        addRecord(db, QStringLiteral("Note"), QStringLiteral("abc ABC abc"));
        ShellWindow w(db);
        if (edit)
            startEdit(w);
        // txtMain[0] is the shown body and txtMain[1] the edited one.
        common::TextBox *body = w->txtMain[edit ? 1 : 0];
        body->setText(QStringLiteral("abc ABC abc"));
        w.find->showFind(!edit);
        w.find->chkFR[0]->setValue(matchCase);
        w.find->txtFind->setText(QStringLiteral("ABC"));
        shell::select(body, 2, 0); // the caret inside the first word
        int i = 0;
        for (int start : starts) {
            // A start that does not lie after the current one can only be reached by starting
            // over, so Yes is queued for it. For 4, 8, 0 that is the third click (0 <= 8), for 4,
            // 4 the second (4 <= 4).
            if (start <= sel(body).first)
                dialogs().answerMessage(plat::vbYes); // past the last one: start over
            w.find->cmdFind->click();
            QCOMPARE(sel(body), qMakePair(qsizetype(start), qsizetype(3)));
            // FindTarget records which body was searched: 0 for the shown one, 1 for the edited
            // one.
            QCOMPARE(w.find->FindTarget, std::uint8_t(edit ? 1 : 0));
            ++i;
        }
        const auto shown = dialogs().takeShown();
        // Each row starts over exactly once, so there is a single question however many clicks
        // were made.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, SearchOver);
        QCOMPARE(shown[0].title, QStringLiteral("No Matches"));
        QCOMPARE(shown[0].style, int(plat::vbYesNo));

        // No: the selection stays.
        dialogs().answerMessage(plat::vbNo);
        // The loop left the any-case search on 0, so two clicks are needed to reach the last match
        // at 8. In exact case the selection is already on 4, the last match, and the next click
        // asks at once.
        if (matchCase == 0) {
            w.find->cmdFind->click(); // 4
            w.find->cmdFind->click(); // 8
        }
        w.find->cmdFind->click();
        QCOMPARE(dialogs().takeShown().size(), 1);
        QCOMPARE(sel(body), qMakePair(qsizetype(matchCase ? 4 : 8), qsizetype(3)));
    }

    void emptyFindTextIsRefused()
    {
        Database db(0);
        addRecord(db, QStringLiteral("Note"), QStringLiteral("a  b"));
        ShellWindow w(db);
        w.find->showFind(true);
        // Text made of spaces alone counts as empty, although it is not an empty string.
        w.find->txtFind->setText(QStringLiteral("   "));
        dialogs().answerMessage(plat::vbOK);
        w.find->cmdFind->click();
        const auto shown = dialogs().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("The find text box is empty!"));
        QCOMPARE(shown[0].title, QString());
        QCOMPARE(shown[0].style, int(plat::vbInformation));

        // Surrounding spaces are searched with the text.
        w.find->txtFind->setText(QStringLiteral(" b"));
        shell::select(w->txtMain[0], 0, 0);
        w.find->cmdFind->click();
        // In "a  b" the match is the second space with the b: start 2, length 2. Had the find text
        // been trimmed, the match would be start 3, length 1.
        QCOMPARE(sel(w->txtMain[0]), qMakePair(qsizetype(2), qsizetype(2)));
    }

    void replaceInTheEditedBody_data()
    {
        // With the one-click option off, a click with no match selected only selects the next one,
        // and the click after that replaces it. With it on, one click does both.
        QTest::addColumn<int>("oneClick");
        QTest::addColumn<int>("matchCase");
        QTest::addColumn<QStringList>("bodies"); // after each click
        QTest::newRow("two clicks a match")
            << 0 << 0 << QStringList{"one Cat cat", "one dog cat", "one dog cat", "one dog dog"};
        QTest::newRow("one click a match") << 1 << 0 << QStringList{"one dog cat", "one dog dog"};
        // "Cat" at 4 is passed over and only "cat" at 8 is replaced.
        QTest::newRow("exact case, one click") << 1 << 1 << QStringList{"one Cat dog"};
    }
    // Clicks Replace once for each expected body and compares after every click, so a click that
    // only selects shows up as an unchanged text.
    void replaceInTheEditedBody()
    {
        QFETCH(int, oneClick);
        QFETCH(int, matchCase);
        QFETCH(QStringList, bodies);
        Database db(0);
        addRecord(db, QStringLiteral("Pets"), QStringLiteral("one Cat cat"));
        ShellWindow w(db);
        startEdit(w);
        // Opens the layout with the replace controls, which needs the record window to be in
        // editing.
        w.find->bFR_Click();
        QVERIFY(common::vb::visible(w.find->bReplace));
        w.find->txtFind->setText(QStringLiteral("cat"));
        w.find->txtReplace->setText(QStringLiteral("dog"));
        w.find->chkFR[0]->setValue(matchCase);
        w.find->chkFR[1]->setValue(oneClick);
        common::TextBox *body = w->txtMain[1];
        body->setText(QStringLiteral("one Cat cat"));
        // The search runs from the selection, so the caret is put at the start to make "Cat" the
        // first candidate.
        shell::select(body, 0, 0);
        for (const QString &expected : bodies) {
            w.find->bReplace->click();
            QCOMPARE(body->text(), expected);
        }
        // The clicks end with the last match replaced, so the search never gets as far as asking
        // to start over.
        QVERIFY(dialogs().takeShown().isEmpty());
        // The last replacement is selected.
        QCOMPARE(shell::selectionOf(body).text, QStringLiteral("dog"));
        QCOMPARE(w->txtMain[0]->text(), QStringLiteral("one Cat cat")); // the view is untouched
    }

    // Whether two texts are the same depends on the case option: "abc" and "ABC" are equal in any
    // case and differ in exact case. Both replace buttons must make this check.
    void sameFindAndReplaceTextIsRefused()
    {
        Database db(0);
        addRecord(db, QStringLiteral("Note"), QStringLiteral("abc"));
        ShellWindow w(db);
        startEdit(w);
        w.find->bFR_Click();
        w->txtMain[1]->setText(QStringLiteral("abc"));
        w.find->txtFind->setText(QStringLiteral("abc"));
        w.find->txtReplace->setText(QStringLiteral("ABC"));
        // One answer for each of the two clicks below.
        dialogs().answerMessage(plat::vbOK);
        dialogs().answerMessage(plat::vbOK);
        w.find->bReplace->click();
        w.find->bReplaceall->click();
        const auto shown = dialogs().takeShown();
        QCOMPARE(shown.size(), 2);
        for (const auto &d : shown) {
            QCOMPARE(d.text, QStringLiteral("Finding and replacing text is the same thing!"));
            QCOMPARE(d.title, QString());
        }
        // With exact case the two texts differ.
        w.find->chkFR[0]->setValue(1);
        // This box is the report of the finished replacement, not a refusal.
        dialogs().answerMessage(plat::vbOK);
        w.find->bReplaceall->click();
        QCOMPARE(dialogs().takeShown()[0].text, QStringLiteral("One item was replaced."));
        QCOMPARE(w->txtMain[1]->text(), QStringLiteral("ABC"));
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("findText");
        QTest::addColumn<QString>("replaceText");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("selected");
        // Three matches, each replaced by two letters, give six. The caret is set to 1 below, so
        // the match at 0 also shows that the whole body is covered and not just the part after the
        // caret.
        QTest::newRow("one to two") << "aaa"
                                    << "a"
                                    << "bb"
                                    << "bbbbbb"
                                    << "Completed replacement, 3 items were replaced."
                                    << "bb";
        // The new text contains the find text. Searching it again would find a match in every
        // insertion and never end; here each original "a" is replaced once and the count is 2.
        QTest::newRow("inserted text is not searched again") << "xa\nya"
                                                             << "a"
                                                             << "aa"
                                                             << "xaa\nyaa"
                                                             << "Completed replacement, 2 items were replaced."
                                                             << "aa";
        // Matches in any case, and a single replacement has its own wording in the report.
        QTest::newRow("one") << "hello world"
                             << "WORLD"
                             << "there"
                             << "hello there"
                             << "One item was replaced."
                             << "there";
        // An empty replace text is allowed and removes the matches. The last replacement is then
        // empty, so nothing is selected.
        QTest::newRow("removed") << "a-b-c"
                                 << "-"
                                 << ""
                                 << "abc"
                                 << "Completed replacement, 2 items were replaced."
                                 << "";
        // Without a match the body and the caret stay as they were, and the box still carries the
        // Replace All title.
        QTest::newRow("none") << "hello"
                              << "zz"
                              << "y"
                              << "hello"
                              << "No Matches!"
                              << "";
    }
    void replaceAll()
    {
        QFETCH(QString, body);
        QFETCH(QString, findText);
        QFETCH(QString, replaceText);
        QFETCH(QString, result);
        QFETCH(QString, report);
        QFETCH(QString, selected);
        Database db(0);
        // The stored body does not matter here; the text under test is put straight into the edit
        // box.
        addRecord(db, QStringLiteral("Note"), QStringLiteral("x"));
        ShellWindow w(db);
        startEdit(w);
        w.find->bFR_Click();
        common::TextBox *edit = w->txtMain[1];
        edit->setText(body);
        shell::select(edit, 1, 0);
        // A marker that must survive: the replacement may not pass its text through the user's
        // clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        w.find->txtFind->setText(findText);
        w.find->txtReplace->setText(replaceText);
        dialogs().answerMessage(plat::vbOK);
        w.find->bReplaceall->click();
        const auto shown = dialogs().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, report);
        QCOMPARE(shown[0].title, QStringLiteral("Replace All"));
        QCOMPARE(shown[0].style, int(plat::vbInformation));
        QCOMPARE(edit->text(), result);
        QCOMPARE(shell::selectionOf(edit).text, selected);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
        // The find window must accept input again once the replacement is done.
        QVERIFY(w.find->isEnabled());
        if (result != body) {
            // One step undoes the whole replacement.
            auto *editor = qobject_cast<QPlainTextEdit *>(edit->editor());
            editor->undo();
            QCOMPARE(edit->text(), body);
        } else {
            // Nothing was replaced, so the caret is still where the test put it.
            QCOMPARE(sel(edit), qMakePair(qsizetype(1), qsizetype(0)));
        }
    }

    void theShownBodyIsNotChanged()
    {
        // The view body is read-only; replacing never changes it.
        Database db(0);
        addRecord(db, QStringLiteral("Note"), QStringLiteral("aaa"));
        ShellWindow w(db);
        w.find->showFind(true);
        w.find->txtFind->setText(QStringLiteral("a"));
        w.find->txtReplace->setText(QStringLiteral("b"));
        w.find->chkFR[1]->setValue(1);
        shell::select(w->txtMain[0], 0, 0);
        // The handlers are called directly because the replace button is hidden in this layout. No
        // answer is queued: both have to return without a box.
        w.find->bReplaceall_Click();
        w.find->bReplace_Click();
        QCOMPARE(w->txtMain[0]->text(), QStringLiteral("aaa"));
        QVERIFY(dialogs().takeShown().isEmpty());
    }

    // Each row lies on one side of the limit of 65533, so a check that is off by one fails a row.
    // An empty message means that the action must succeed.
    void lengthLimit_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("bodyLength");
        QTest::addColumn<QString>("replaceText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        // The body is all x; the find text is x.
        QTest::newRow("find in 65533") << "find" << 65533 << "" << QString() << QString();
        QTest::newRow("find in 65534") << "find" << 65534 << "" << Limit << QString();
        QTest::newRow("count in 65534") << "count" << 65534 << "" << Limit << QString();
        QTest::newRow("replace all in 65534") << "replaceall" << 65534 << "" << Limit << QString();
        // Replacing one x by two gives 65533 - 1 + 2 = 65534, one too many.
        QTest::newRow("one by two in 65533") << "replace" << 65533 << "yy" << OverLimit << OverTitle;
        // A plain find in the edited body also counts the waiting replace text: 65033 + 501 =
        // 65534 is refused. The find text is not subtracted, otherwise this would come to 65533
        // and pass.
        QTest::newRow("find near the limit, long replace text")
            << "find" << 65033 << QString(501, QLatin1Char('r')) << OverLimit << OverTitle;
        // 65033 + 500 = 65533 just fits, so the find goes ahead.
        QTest::newRow("find near the limit, fitting replace text")
            << "find" << 65033 << QString(500, QLatin1Char('r')) << QString() << QString();
        // The body itself is within the limit, but doubling every x would give 131064. The refusal
        // must come before the first change, as the body is compared afterwards.
        QTest::newRow("replace all over the limit") << "replaceall" << 65532 << "yy" << OverLimit << OverTitle;
    }
    void lengthLimit()
    {
        QFETCH(QString, action);
        QFETCH(int, bodyLength);
        QFETCH(QString, replaceText);
        QFETCH(QString, message);
        QFETCH(QString, title);
        Database db(0);
        addRecord(db, QStringLiteral("Long"), QStringLiteral("x"));
        ShellWindow w(db);
        startEdit(w);
        w.find->bFR_Click();
        common::TextBox *edit = w->txtMain[1];
        const QString body(bodyLength, QLatin1Char('x'));
        edit->setText(body);
        shell::select(edit, 0, 0);
        w.find->txtFind->setText(QStringLiteral("x"));
        w.find->txtReplace->setText(replaceText);
        // Queued only when a box is due, since an unused answer fails cleanup().
        if (!message.isEmpty())
            dialogs().answerMessage(plat::vbOK);
        if (action == QLatin1String("find")) {
            w.find->cmdFind_Click();
        } else if (action == QLatin1String("count")) {
            w.find->bAllmaches_Click();
        } else if (action == QLatin1String("replaceall")) {
            w.find->bReplaceall_Click();
        } else {
            // The one-click option is off, so the match has to be selected beforehand for this
            // click to replace it.
            shell::select(edit, 0, 1);
            w.find->bReplace_Click();
        }
        const auto shown = dialogs().takeShown();
        if (message.isEmpty()) {
            QVERIFY(shown.isEmpty());
            // The search starts at the caret itself, so the x at 0 is the first match.
            QCOMPARE(sel(edit), qMakePair(qsizetype(0), qsizetype(1)));
        } else {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text, message);
            QCOMPARE(shown[0].title, title);
            QCOMPARE(shown[0].style, int(plat::vbInformation));
        }
        QCOMPARE(edit->text(), body); // no refusal changes the body
        // A refusal must not leave the find window disabled.
        QVERIFY(w.find->isEnabled());
    }

    void countInTheShownRecord()
    {
        Database db(0);
        addRecord(db, QStringLiteral("Note"), QStringLiteral("aaaa"));
        ShellWindow w(db);
        w.find->showFind(true);
        QCOMPARE(w.find->FindScope, -1);
        // Overlapping matches count: "aa" stands in "aaaa" at 0, 1 and 2, which makes 3. Counting
        // on from the end of each match would give 2.
        w.find->txtFind->setText(QStringLiteral("aa"));
        dialogs().answerMessage(plat::vbOK);
        w.find->bAllmaches->click();
        const auto shown = dialogs().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("All matches are: 3"));
        QCOMPARE(shown[0].title, QString());
        // Counting leaves 2 here, a value of its own beside the 0 and 1 that finding leaves for
        // the two bodies.
        QCOMPARE(w.find->FindTarget, std::uint8_t(2));
        QCOMPARE(w.find->Lbox->count(), 0);
        // Counting in one record fills no list and leaves the button enabled, unlike a finished
        // all-records scan.
        QVERIFY(w.find->bAllmaches->isEnabled());
    }

    void layouts()
    {
        Database db(0);
        addRecord(db, QStringLiteral("One"), QStringLiteral("x"));
        ShellWindow w(db);
        // One record: the all-records option is not offered.
        w.find->showFind(true);
        QVERIFY(!common::vb::visible(w.find->chkFR[2]));
        QVERIFY(!common::vb::visible(w.find->bReplace));
        // The numbers are in units of 15 to the pixel, and the division drops the rest: 2105 / 15
        // gives 140 pixels.
        QCOMPARE(w.find->height(), (2540 - 435) / 15);
        // Switches to the replace layout directly, without an edit being started.
        w.find->LayoutFind(false);
        QVERIFY(common::vb::visible(w.find->bReplace) && common::vb::visible(w.find->txtReplace) &&
                common::vb::visible(w.find->chkFR[1]));
        // The option is moved below the bottom edge at 2505 instead of being hidden, so its
        // position is what has to be checked.
        QVERIFY(common::vb::top(w.find->chkFR[2]) >= 2505); // out of reach below the window
        QCOMPARE(w.find->height(), 2505 / 15);
        QCOMPARE(w.find->windowTitle(), QStringLiteral("Find"));
        QVERIFY(!common::vb::visible(w->bFR));
    }

    // The find window goes down with the record window and comes back with
    // it as a normal window: by the record window's own minimise (the find
    // window is hidden, and shown again on the restore, even when it had been
    // minimised on its own before), or by the window manager taking the find
    // window down with its owner and bringing it back. Through the window
    // manager's minimise it stays mapped: shown afresh, it would take the
    // keys from the record window or demand attention where a box waits. A
    // closed find window does not come back.
    void findComesBackWithTheRecordWindow_data()
    {
        // "pad" uses the record window's own minimise button, "both" sets the window states as a
        // window manager would, and "find" minimises the find window first and then uses the
        // button.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("open");
        // Whether the find window is hidden, not merely minimised, while the record window is
        // down. A closed one is hidden in any case.
        QTest::addColumn<bool>("hiddenMeanwhile");
        QTest::newRow("record window minimised") << QStringLiteral("pad") << true << true;
        QTest::newRow("both minimised by the window manager") << QStringLiteral("both") << true << false;
        QTest::newRow("find window minimised before") << QStringLiteral("find") << true << true;
        QTest::newRow("closed find window") << QStringLiteral("pad") << false << true;
        QTest::newRow("closed, window manager") << QStringLiteral("both") << false << true;
    }
    void findComesBackWithTheRecordWindow()
    {
        QFETCH(QString, how);
        QFETCH(bool, open);
        QFETCH(bool, hiddenMeanwhile);
        Database db(0);
        addRecord(db, QStringLiteral("One"), QStringLiteral("x"));
        ShellWindow w(db);
        w->show();
        w.find->showFind(true);
        if (!open)
            w.find->close();
        // Decides both the way down and the way back, since a window manager also restores the
        // find window by itself.
        const bool byWindowManager = how == QLatin1String("both");
        if (how == QLatin1String("pad")) {
            w->bMin_Click();
        } else if (byWindowManager) {
            if (open) // it leaves a closed window alone
                w.find->setWindowState(Qt::WindowMinimized);
            w->setWindowState(Qt::WindowMinimized);
        } else {
            w.find->setWindowState(Qt::WindowMinimized);
            // The find window is already minimised by now; the record window's button must hide it
            // all the same.
            w->bMin_Click();
        }
        QVERIFY(w->isMinimized());
        QCOMPARE(w.find->isHidden(), hiddenMeanwhile);
        // The window manager's restore brings the owned window back first.
        if (byWindowManager && open)
            w.find->setWindowState(Qt::WindowNoState);
        w->showNormal();
        QCOMPARE(w.find->isVisible(), open);
        QVERIFY(!w.find->isMinimized());
        // FindOpen is -1 while the find window counts as open and 0 once it is closed. Going down
        // with the record window must not change it, or the restore could not tell the two apart.
        QCOMPARE(w.find->FindOpen, open ? -1 : 0);
        // Shown again by its menu item after all that: a normal window.
        w.find->showFind(true);
        QVERIFY(w.find->isVisible() && !w.find->isMinimized());
    }

    void allRecordsScan()
    {
        Database db(0);
        scanDatabase(db);
        ShellWindow w(db);
        openAllRecords(w, QStringLiteral("foo"));
        // Starts on Beta, which has no matches, so that the move to row 0 checked below can only
        // come from the scan.
        w->List1->setCurrentRow(1);
        scan(w, QStringLiteral("2 records with matches was found."));
        const shell::FindReplaceWindow &a = *w.find;
        QCOMPARE(lines(w.find->Lbox), (QStringList{"2", "5"}));
        QCOMPARE(a.MatchRows[0], 0);
        QCOMPARE(a.MatchRows[1], 2);
        QCOMPARE(a.MatchCounts[1], QStringLiteral("0"));
        QCOMPARE(a.MatchLines, 2);
        QCOMPARE(w->List1->currentRow(), 0); // the first record with matches
        QCOMPARE(w.find->Lbox->currentRow(), 0);
        // The button stays disabled as long as the counts fit the find text, since a new scan
        // would give the same list.
        QVERIFY(!w.find->bAllmaches->isEnabled());
        // Still -1 after the scan has ended: the flag also marks the finished list as valid.
        QCOMPARE(a.MatchScanActive, -1);

        // The list follows the shown record, and a line shows its record.
        w->List1->setCurrentRow(2);
        QCOMPARE(w.find->Lbox->currentRow(), 1);
        w->List1->setCurrentRow(1);
        // A record without a line clears the list's selection instead of leaving it on another
        // record.
        QCOMPARE(w.find->Lbox->currentRow(), -1);
        w.find->Lbox->setCurrentRow(0);
        QCOMPARE(w->List1->currentRow(), 0);
        QCOMPARE(w->txt[0]->text(), QStringLiteral("Alpha"));

        // Closed and opened again: the same lines.
        w.find->close();
        QCOMPARE(a.FindOpen, 0);
        w.find->showFind(true);
        // The window does not open in the all-records layout by itself, so the option is set
        // again. The lines come back without a new scan.
        w.find->chkFR[2]->setValue(1);
        QCOMPARE(lines(w.find->Lbox), (QStringList{"2", "5"}));
        QVERIFY(!w.find->bAllmaches->isEnabled());

        // Another find text: the counts no longer fit.
        w.find->txtFind->setText(QStringLiteral("fo"));
        QCOMPARE(w.find->Lbox->count(), 0);
        QVERIFY(w.find->bAllmaches->isEnabled());
        QCOMPARE(a.MatchScanActive, 0);
        QCOMPARE(a.MatchLines, 0);
    }

    void scanWithoutMatchesOrOverTheLimit()
    {
        Database db(0);
        scanDatabase(db);
        // Becomes row 3. With 65534 characters it is over the limit, so its matches cannot be
        // counted for any find text.
        addRecord(db, QStringLiteral("Huge"), QString(65534, QLatin1Char('a')));
        ShellWindow w(db);
        openAllRecords(w, QStringLiteral("zebra"));
        scan(w, QStringLiteral("No records with matches was found\r\n\r\nFrom 1 record can't get info\r\n"
                               "becouse The limit of find and replace tool is: 65533 digits!!"));
        // The record that could not be counted still gets a line, so that the user can find it.
        QCOMPARE(lines(w.find->Lbox), QStringList{"no info!"});
        QCOMPARE(w.find->MatchRows[0], 3);
        // Only records with matches are selected after a scan; the "no info!" line does not count
        // as one.
        QCOMPARE(w->List1->currentRow(), -1);

        // Sorting drops the list.
        w->btn_Click(2);
        QCOMPARE(w.find->Lbox->count(), 0);
        QCOMPARE(w.find->MatchLines, 0);
        QVERIFY(w.find->bAllmaches->isEnabled());

        w->List1->setCurrentRow(0);
        openAllRecords(w, QStringLiteral("foo"));
        // The records that could be counted are reported first and the one over the limit is added
        // after them.
        scan(w, QStringLiteral("2 records with matches was found\r\n\r\nFrom 1 record can't get info\r\n"
                               "becouse The limit of find and replace tool is: 65533 digits!!"));
    }

    void releasingMatchCaseDropsTheList()
    {
        Database db(0);
        scanDatabase(db);
        ShellWindow w(db);
        openAllRecords(w, QStringLiteral("foo"));
        scan(w, QStringLiteral("2 records with matches was found."));
        // A real press and release, so that the control's mouse handling runs; setValue() would go
        // round it. The counts were made in any case and may not hold for exact case.
        QTest::mouseClick(w.find->chkFR[0], Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.find->Lbox->count(), 0);
        QVERIFY(w.find->bAllmaches->isEnabled());
    }

    void closingDuringAScanLeavesNoHalfList()
    {
        Database db(0);
        scanDatabase(db);
        ShellWindow w(db);
        openAllRecords(w, QStringLiteral("foo"));
        w.find->bAllmaches->click();
        QVERIFY(w.find->Timer1.isActive());
        // The line for Alpha is there right after the click, before this test has run any timer
        // step. The close therefore meets a list that is half filled.
        QCOMPARE(w.find->Lbox->count(), 1);
        w.find->close();
        QVERIFY(!w.find->Timer1.isActive());
        // With the flag at 0 the partial counts do not pass for a finished scan, and opening the
        // window again lists nothing.
        QCOMPARE(w.find->MatchScanActive, 0);
        w.find->showFind(true);
        w.find->chkFR[2]->setValue(1);
        QCOMPARE(w.find->Lbox->count(), 0);
        QVERIFY(w.find->bAllmaches->isEnabled());
    }

    void anEmptyFindTextStopsTheScan()
    {
        Database db(0);
        scanDatabase(db);
        ShellWindow w(db);
        openAllRecords(w, QStringLiteral(" "));
        // Away from the first row, to show that the refused scan has moved the record list to row
        // 0 all the same.
        w->List1->setCurrentRow(2);
        dialogs().answerMessage(plat::vbOK);
        w.find->bAllmaches->click();
        QCOMPARE(dialogs().takeShown()[0].text, QStringLiteral("The find text box is empty!"));
        QCOMPARE(w->List1->currentRow(), 0);
        QVERIFY(!w.find->Timer1.isActive());
        // The refusal must undo the start completely: no timer, no active flag and an enabled
        // button, so that the user can type a text and try again.
        QCOMPARE(w.find->MatchScanActive, 0);
        QVERIFY(w.find->bAllmaches->isEnabled());
    }

    void scanCoversEveryRecord()
    {
        // More records than the classic tables had room for: the last ones
        // are counted and listed too.
        Database db(0);
        {
            // One store serves all the records, and the block closes it before the window opens
            // the database.
            auto store = openStore(db);
            QVERIFY(store);
            // The numbers are padded to four digits, R0000 to R1002, and only the last record
            // holds the find text, twice.
            for (int i = 0; i < 1003; ++i)
                addRecord(*store, db, QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')),
                          i == 1002 ? QStringLiteral("q q") : QStringLiteral("p"));
        }
        ShellWindow w(db);
        QCOMPARE(w->List1->count(), 1003);
        w.find->showFind(true);
        w.find->txtFind->setText(QStringLiteral("q"));
        w.find->chkFR[2]->setValue(1);
        dialogs().answerMessage(plat::vbOK);
        w.find->bAllmaches->click();
        finishScan(w.find);
        QCOMPARE(dialogs().takeShown()[0].text, QStringLiteral("1 record with matches was found."));
        // Rows 1000 and 1002 show that the counts go on to the end of the list, with the empty
        // ones filled in as "0".
        QCOMPARE(w.find->MatchCounts[1000], QStringLiteral("0"));
        QCOMPARE(w.find->MatchCounts[1002], QStringLiteral("2"));
        QCOMPARE(w.find->MatchLines, 1);
        QCOMPARE(w.find->MatchRows[0], 1002);
        QCOMPARE(w->List1->currentRow(), 1002);
        // Closing and opening the find window lists it again.
        w.find->ResetAllMatches();
        // Fills the list again from the counts that were kept; no scan runs in between.
        w.find->pLoad2();
        QCOMPARE(w.find->Lbox->count(), 1);
        QCOMPARE(w.find->Lbox->item(0)->text(), QStringLiteral("2"));
    }

    // The rows are Alpha, Beta, Gamma, Delta and Epsilon with 2, 0, 5, 1 and 3 matches. A finished
    // list must follow saves and deletes without a new scan, although each of them can shift the
    // rows that its lines lead to.
    void listFollowsSavesAndDeletes()
    {
        Database db(0);
        scanDatabase(db);
        addRecord(db, QStringLiteral("Delta"), QStringLiteral("foo"));
        addRecord(db, QStringLiteral("Epsilon"), QStringLiteral("foo foo foo"));
        plat::saveSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA"),
                          QStringLiteral("0"));
        ShellWindow w(db);
        openAllRecords(w, QStringLiteral("foo"));
        scan(w, QStringLiteral("4 records with matches was found."));
        QCOMPARE(lines(w.find->Lbox), (QStringList{"2", "5", "1", "3"}));

        // Edit row 2 (Gamma) down to one match: it moves to the end.
        w->List1->setCurrentRow(2);
        startEdit(w);
        // The list is out of sight while a record is edited and comes back with the save.
        QVERIFY(!common::vb::visible(w.find->Lbox));
        w->txtMain[1]->setText(QStringLiteral("one foo"));
        save(w);
        QCOMPARE(w->List1->item(4)->text(), QStringLiteral("Gamma"));
        QVERIFY(common::vb::visible(w.find->Lbox));
        // Gamma's old line with 5 is gone and its new count of 1 stands last. The rows are now
        // Alpha, Beta, Delta, Epsilon and Gamma, so the last line leads to row 4.
        QCOMPARE(lines(w.find->Lbox), (QStringList{"2", "1", "3", "1"}));
        QCOMPARE(w.find->MatchRows[3], 4);
        QCOMPARE(w.find->MatchLines, 4);
        QCOMPARE(w.find->MatchAnswer, QStringLiteral("no"));
        // The updated list still fits the find text, so no new scan is offered.
        QVERIFY(!w.find->bAllmaches->isEnabled());
        QCOMPARE(w.find->Lbox->currentRow(), 3); // the saved record is shown

        // Delete the first record (Alpha).
        w->List1->setCurrentRow(0);
        w->cmdRemove->click();
        // The click only prepares the removal; the record is gone after this timer step.
        fire(w->Timer22);
        QCOMPARE(w->List1->count(), 4);
        QCOMPARE(lines(w.find->Lbox), (QStringList{"1", "3", "1"}));
        // With Alpha gone every row moves up by one. Delta, the first record with a match, goes
        // from row 2 to row 1 and its line has to follow.
        QCOMPARE(w.find->MatchRows[0], 1);

        // A new record without matches adds no line.
        w->cmdAdd_Click();
        w->txt2[0]->setText(QStringLiteral("Zeta"));
        w->txtMain[1]->setText(QStringLiteral("bar"));
        save(w);
        QCOMPARE(w->List1->count(), 5);
        QCOMPARE(lines(w.find->Lbox), (QStringList{"1", "3", "1"}));
        // Zeta takes row 4. It has no line, but its count is entered, so the table still covers
        // every record.
        QCOMPARE(w.find->MatchCounts[4], QStringLiteral("0"));

        // With the find window closed a save only drops the list.
        w.find->close();
        w->List1->setCurrentRow(0);
        startEdit(w);
        save(w);
        // The body was saved unchanged, so it is the save itself that drops the list while the
        // find window is closed.
        QCOMPARE(w.find->MatchLines, 0);
        QCOMPARE(w.find->MatchScanActive, 0);
    }

    void optionsAndTextsAreKept()
    {
        Database db(0);
        addRecord(db, QStringLiteral("Note"), QStringLiteral("x"));
        {
            ShellWindow w(db);
            w.find->showFind(true);
            w.find->txtFind->setText(QStringLiteral("needle"));
            w.find->txtReplace->setText(QStringLiteral("pin"));
            w.find->chkFR[0]->setValue(1);
            // The place is the client area's, stored and restored alike.
            w.find->setGeometry(QRect(QPoint(300, 200), w.find->size()));
            w.find->close();
            QCOMPARE(common::ReadIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("fTop3"), QString()),
                     QStringLiteral("3000"));
            QCOMPARE(common::ReadIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("fLeft3"), QString()),
                     QStringLiteral("4500"));
            // Opened in the other layout this time; texts, options and place are shared by both.
            w.find->showFind(false);
            QCOMPARE(w.find->txtFind->text(), QStringLiteral("needle"));
            QCOMPARE(w.find->txtReplace->text(), QStringLiteral("pin"));
            QCOMPARE(w.find->chkFR[0]->value(), 1);
            QCOMPARE(w.find->chkFR[1]->value(), 0);
            QCOMPARE(w.find->geometry().topLeft(), QPoint(300, 200));
            // Round trips through the settings keep the place.
            for (int i = 0; i < 3; ++i) {
                w->cmdAdd_Click();
                w->cmdCancel_Click();
                w.find->close();
                w.find->showFind(i % 2 == 0);
                QCOMPARE(common::ReadIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("fTop3"), QString()),
                         QStringLiteral("3000"));
                QCOMPARE(common::ReadIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("fLeft3"), QString()),
                         QStringLiteral("4500"));
                QCOMPARE(w.find->geometry().topLeft(), QPoint(300, 200));
            }
            // Closing the record window keeps the options as last taken.
            w->close();
            QCOMPARE(common::ReadIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("CHB1"), QString()),
                     QStringLiteral("1"));
            QCOMPARE(common::ReadIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("CHB2"), QString()),
                     QStringLiteral("0"));
        }
        // A new run takes the options from the settings file.
        ShellWindow w(db);
        w.find->showFind(true);
        QCOMPARE(w.find->chkFR[0]->value(), 1);
        // The texts last only as long as the run, while the options and the place are kept in the
        // settings file.
        QCOMPARE(w.find->txtFind->text(), QString());
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
TAB_TEST_MAIN(TestFindWindow)
#include "tst_findwindow.moc"
