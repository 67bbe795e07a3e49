// Helpview's window: the help document with its contents, links followed and
// gone back, a search within the page, and a message that names a help file
// that cannot be read. Also the help document the build installs.

#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"
#include "tools/standins/helpwindow.h"

#include <memory>
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

namespace {

// A page long enough to scroll: two sections, the second with a
// subsection, a link from the top to the second section.
QByteArray fixturePage()
{
    // The 80 lines are used three times: between the two sections, before the subsection and after
    // it. They push the later headings far enough apart to have scroll positions of their own.
    QByteArray filler;
    for (int i = 0; i < 80; ++i)
        filler += "<p>Filler line " + QByteArray::number(i) + ".</p>\n";
    // The tests depend on this text. The headings make contents entries 0 to 3 in this order, and
    // "needle" stands once in each section for the search to find.
    return "<!DOCTYPE html><html><head><title>Fixture Help</title></head><body>\n"
           "<h1>Fixture</h1>\n<p><a href=\"#second\">Go to second</a></p>\n"
           "<h2 id=\"first\">First section</h2>\n<p>needle one</p>\n" +
           filler + "<h2 id=\"second\">Second section</h2>\n<p>needle two</p>\n" + filler +
           "<h3>Sub of second</h3>\n<p>end</p>\n" + filler + "</body></html>\n";
}

// Gives the distance in pixels from the top of the document to the heading, which is also the
// scroll bar value that puts it at the top of the view. Only a block with exactly this text
// matches. The result is -1 if there is none, which the callers' checks for a value above 0 catch.
int blockTop(standins::HelpWindow &w, const QString &heading)
{
    for (QTextBlock b = w.page()->document()->begin(); b.isValid(); b = b.next())
        if (b.text() == heading)
            return int(w.page()->document()->documentLayout()->blockBoundingRect(b).top());
    return -1;
}

// Lists the tree from top to bottom, each parent before its children, so a title's place in the
// list is also its row for showContentsEntry. An entry with a parent gets two spaces in front,
// however deep it is.
QStringList contentsTitles(const QTreeWidget *tree)
{
    QStringList titles;
    // The iterator's constructor takes a tree that is not const. The cast serves only that, as the
    // tree is just read.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        titles << QString((*it)->parent() ? QStringLiteral("  ") : QString()) + (*it)->text(0);
    return titles;
}

} // namespace

class TestHelpview : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // One instance is shared by all tests, so what one test leaves there would reach the next
    // without the reset in init.
    testing::ScriptedDialogs &dialogs() { return testing::ScriptedDialogs::instance(); }

    // Gives null if the page cannot be written, the window does not open or it never appears, so
    // each test checks the result first. The file in m_dir is written anew on each call.
    std::unique_ptr<standins::HelpWindow> openFixture()
    {
        if (!testing::writeBytes(m_dir.filePath(QStringLiteral("Help.chm")), fixturePage()))
            return nullptr;
        std::unique_ptr<standins::HelpWindow> w(standins::openHelp(m_dir.path()));
        if (w) {
            // The fixed size keeps the view much shorter than the page, so there is something to
            // scroll. Waiting until the window is exposed lets the layout settle before positions
            // are measured.
            w->resize(700, 400);
            if (!QTest::qWaitForWindowExposed(w.get()))
                return nullptr;
        }
        return w;
    }

private Q_SLOTS:
    void init() { dialogs().reset(); }
    // Runs after each test, failed ones included, and fails it if a prepared answer was never
    // used.
    void cleanup() { QVERIFY(dialogs().allAnswered()); }

    void theContentsListTheHeadingsAndShowThem()
    {
        auto w = openFixture();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Fixture Help"));
        QCOMPARE(contentsTitles(w->contents()),
                 (QStringList{QStringLiteral("Fixture"), QStringLiteral("First section"),
                              QStringLiteral("Second section"), QStringLiteral("  Sub of second")}));
        QCOMPARE(w->page()->verticalScrollBar()->value(), 0);
        // An entry brings its heading to the top of the view, or as near as
        // the end of the page allows.
        for (int row : {2, 3, 1}) {
            // The rows go down, further down and then back up, so scrolling is tried in both
            // directions. Row 0 is left out, as the main heading is already in view at the start.
            QVERIFY(w->showContentsEntry(row));
            const QString heading = contentsTitles(w->contents()).at(row).trimmed();
            // A heading near the end cannot reach the top of the view. With a block at 5000 and a
            // scroll maximum of 4800, for example, 4800 is expected.
            const int expected = qMin(blockTop(*w, heading), w->page()->verticalScrollBar()->maximum());
            // Rules out a heading that was not found and a page too short to scroll, where
            // comparing 0 with 0 would prove nothing.
            QVERIFY(expected > 0);
            QCOMPARE(w->page()->verticalScrollBar()->value(), expected);
        }
        // The fixture has entries 0 to 3, so 4 is the first row past the end. It is refused by the
        // return value, without a message.
        QVERIFY(!w->showContentsEntry(4));
        QVERIFY(dialogs().shown().isEmpty());
    }

    void aLinkIsFollowedAndBackReturns()
    {
        auto w = openFixture();
        QVERIFY(w);
        auto *back = w->findChild<QPushButton *>(QStringLiteral("back"));
        auto *forward = w->findChild<QPushButton *>(QStringLiteral("forward"));
        QVERIFY(back && forward);
        QVERIFY(!back->isEnabled());
        // A click on the link where it is drawn.
        QTextCursor link = w->page()->document()->find(QStringLiteral("Go to second"));
        QVERIFY(!link.isNull());
        // Two characters in, the click lands inside the link text and not on its edge. Setting the
        // position also drops the selection that the find made.
        link.setPosition(link.selectionStart() + 2);
        const QPoint at = w->page()->cursorRect(link).center();
        // cursorRect counts from the viewport's corner, so the click goes to the viewport and not
        // to the page widget.
        QTest::mouseClick(w->page()->viewport(), Qt::LeftButton, {}, at);
        const int second =
            qMin(blockTop(*w, QStringLiteral("Second section")), w->page()->verticalScrollBar()->maximum());
        // The comparison is repeated while events are processed, since the scrolling need not be
        // done when mouseClick returns.
        QTRY_COMPARE(w->page()->verticalScrollBar()->value(), second);
        QVERIFY(second > 0);
        QVERIFY(back->isEnabled());
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_COMPARE(w->page()->verticalScrollBar()->value(), 0);
        // One link was followed, so one step back uses up the history: back is disabled again and
        // forward becomes available.
        QVERIFY(!back->isEnabled());
        QVERIFY(forward->isEnabled());
        QTest::mouseClick(forward, Qt::LeftButton);
        QTRY_COMPARE(w->page()->verticalScrollBar()->value(), second);
    }

    void theSearchFindsEachMatchAndStartsAgain()
    {
        auto w = openFixture();
        QVERIFY(w);
        // Describes a match by its paragraph and its position, as in "needle one@" and a number,
        // so the same match can be recognised when it comes up again.
        const auto selected = [&w] {
            const QTextCursor c = w->page()->textCursor();
            return c.block().text() + QLatin1Char('@') + QString::number(c.selectionStart());
        };
        // The page has the word in small letters only, so this also shows that the search ignores
        // case.
        QVERIFY(w->findNext(QStringLiteral("NEEDLE")));
        const QString first = selected();
        QVERIFY(first.startsWith(QLatin1String("needle one@")));
        QVERIFY(w->findNext(QStringLiteral("needle")));
        QVERIFY(selected().startsWith(QLatin1String("needle two@")));
        // The page holds two matches, so the third search has to go round to the top. Comparing
        // the position too proves that it is the first match again.
        QVERIFY(w->findNext(QStringLiteral("needle")));
        QCOMPARE(selected(), first);
        QVERIFY(!w->findNext(QStringLiteral("not in the page")));
    }

    void aHelpFileThatCannotBeReadIsNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("a folder") << QStringLiteral("folder");
        QTest::newRow("a symbolic link to a page") << QStringLiteral("link");
    }
    void aHelpFileThatCannotBeReadIsNamed()
    {
        QFETCH(QString, kind);
        // A folder of its own, because m_dir may still hold the page written for an earlier test.
        // For "missing" it simply stays empty.
        QTemporaryDir dir;
        const QString help = dir.filePath(QStringLiteral("Help.chm"));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(help));
        if (kind == QLatin1String("link")) {
            // The link leads to a page that is itself readable, so the refusal can only come from
            // the link.
            QVERIFY(testing::writeBytes(dir.filePath(QStringLiteral("real.html")), fixturePage()));
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("real.html")), help));
        }
        // The answer has to be ready beforehand, since the message is shown while openHelp is
        // still running.
        dialogs().answerMessage(plat::vbOK);
        std::unique_ptr<standins::HelpWindow> w(standins::openHelp(dir.path()));
        QVERIFY(!w);
        const QList<testing::ShownDialog> shown = dialogs().takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(help), qPrintable(shown.first().text));
    }

    // The document the build installs opens with a contents entry for each
    // program's section.
    void theInstalledHelpOpens()
    {
        std::unique_ptr<standins::HelpWindow> w(standins::openHelp(QStringLiteral(TAB_ASSETS_DIR)));
        QVERIFY(w);
        const QStringList titles = contentsTitles(w->contents());
        // Nested titles carry two leading spaces in this list and the match is exact, so the
        // sections must be top-level entries.
        for (const char *section : {"Getting started", "RESTORE", "Pictavo, the picture browser",
                                    "Vuduzor, the layout designer", "Skins and skin tools"})
            QVERIFY2(titles.contains(QLatin1String(section)), qPrintable(titles.join(QLatin1Char('|'))));
        QVERIFY(dialogs().shown().isEmpty());
    }
};

TAB_TEST_MAIN(TestHelpview)
#include "tst_helpview.moc"
