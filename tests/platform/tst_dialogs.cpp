// The dialog seam: scripted answers reach the caller, and an unscripted
// dialog fails the test at once instead of waiting for a click.

#include "platform/dialogs.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/waits.h"

#include <QProcess>
#include <QTest>

// Checks that message and input boxes take their answers from the shared testing::ScriptedDialogs
// instance and that what they showed can be read back. The instance outlives a single test, so the
// tests that script answers reset it first, queue the answers, and only then open dialogs. The
// unscripted case needs a process of its own, because the failure it provokes would otherwise fail
// this run. A table test covers the conversion of filter text for file dialogs.
class TestDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scriptedAnswers()
    {
        auto &d = testing::ScriptedDialogs::instance();
        d.reset();
        d.answerMessage(plat::vbNo);
        d.answerInput(QStringLiteral("typed"));
        // An answer of std::nullopt reaches the caller as an empty string; the comparison below
        // does not tell a null QString from an empty one.
        d.answerInput(std::nullopt);
        QCOMPARE(plat::msgBox(QStringLiteral("Delete?"), plat::vbYesNo | plat::vbQuestion, QStringLiteral("Title")),
                 int(plat::vbNo));
        QCOMPARE(plat::inputBox(QStringLiteral("Name"), QStringLiteral("T")), QStringLiteral("typed"));
        QCOMPARE(plat::inputBox(QStringLiteral("Name"), QStringLiteral("T")), QString());
        const auto shown = d.takeShown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].title, QStringLiteral("Title"));
        QCOMPARE(shown[0].style, plat::vbYesNo | plat::vbQuestion);
        QVERIFY(d.allAnswered());
    }

    void defaultCaptionIsTheProgramTitle()
    {
        auto &d = testing::ScriptedDialogs::instance();
        d.reset();
        d.answerMessage(plat::vbOK);
        plat::msgBox(QStringLiteral("x"));
        // value(0) yields a default entry when nothing was shown, so the comparison fails cleanly
        // instead of indexing an empty list.
        QCOMPARE(d.takeShown().value(0).title, QStringLiteral("Tabulon Constructor JQ"));
    }

    // The system's filter text as the file dialog's filters.
    void fileFilters_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QStringList>("filters");
        // The description loses its trailing blank and gains the patterns in brackets at the end,
        // which is where Qt's file dialog looks for them, even if the description already names
        // them.
        QTest::newRow("Save Image As, with the blank before the bar")
            << "Files (*.jpg) |*.jpg" << QStringList{"Files (*.jpg) (*.jpg)"};
        QTest::newRow("Load Picture: several patterns, several pairs")
            << "ALL KIND( *.bmp,*.jpg,*.jpeg,*.gif,*.wmf)|*.bmp;*.jpg;*.jpeg;*.gif;*.wmf|Bitmap Files (*.bmp)|*.bmp|"
               "GIF Files (*.gif)|*.gif"
            << QStringList{"ALL KIND( *.bmp,*.jpg,*.jpeg,*.gif,*.wmf) (*.bmp *.jpg *.jpeg *.gif *.wmf)",
                           "Bitmap Files (*.bmp) (*.bmp)", "GIF Files (*.gif) (*.gif)"};
        QTest::newRow("description without brackets")
            << "Record Files(*.jpeg)|*.jpeg" << QStringList{"Record Files(*.jpeg) (*.jpeg)"};
        QTest::newRow("blanks around the patterns") << "Texts| *.txt ; *.log ;" << QStringList{"Texts (*.txt *.log)"};
        QTest::newRow("a trailing bar") << "Texts|*.txt|" << QStringList{"Texts (*.txt)"};
        QTest::newRow("a description without a pattern") << "Texts|*.txt|Other" << QStringList{"Texts (*.txt)"};
        // The whole pair is dropped, yet the pairs after it stay aligned: Pictures still gets
        // *.png.
        QTest::newRow("an empty pattern") << "Texts| |Pictures|*.png" << QStringList{"Pictures (*.png)"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void fileFilters()
    {
        QFETCH(QString, system);
        QFETCH(QStringList, filters);
        QCOMPARE(plat::fileFilters(system), filters);
    }

    // Run in a child process: a test that shows an unscripted message box.
    void unscriptedChild()
    {
        // As a slot this also runs in the ordinary pass, where the variable is unset and the skip
        // keeps the failing dialog out.
        if (!qEnvironmentVariableIsSet("TAB_DIALOG_CHILD"))
            QSKIP("only runs inside the child process");
        plat::msgBox(QStringLiteral("nobody answers"), plat::vbOKOnly, QStringLiteral("Lonely"));
    }

    void unscriptedDialogFailsFast()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable is added to a copy of the current environment, since setProcessEnvironment
        // replaces the child's environment as a whole.
        env.insert(QStringLiteral("TAB_DIALOG_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        // Naming the one function keeps the child from running unscriptedDialogFailsFast, which
        // would start further children.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("unscriptedChild")});
        // A dialog that waited for an answer would never end.
        QVERIFY2(child.waitForFinished(testing::ProgramWaitMs), "the unscripted dialog waited");
        // QTest exits with the number of failed tests, so a child that merely skipped would return
        // 0 and be caught here. The output check then ties the failure to the dialog.
        QVERIFY(child.exitCode() != 0);
        QVERIFY(child.readAllStandardOutput().contains("unscripted message"));
    }
};

TAB_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
