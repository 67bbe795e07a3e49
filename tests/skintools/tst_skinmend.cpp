// Skinmend: the steps for a skin that failed or must be deleted by hand, the
// watch that ends when the folder is gone, and when errSkinn is cleared.

#include "common/inifunctions.h"
#include "platform/dialogs.h"
#include "skintools/mend/mendwindow.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace testing;

namespace {
const QString S = QStringLiteral("Settings");
const QString ProblemText = QStringLiteral("From button below you can open folder with skins.");
} // namespace

// Each test runs a real repair window against a throwaway install folder and steers it from
// outside: settings go in through the ini file, dialog answers are queued ahead, and the window's
// two timers do the rest while the QTRY macros run the event loop. Results are read back from the
// label, the buttons, the recorded dialogs and the ini. An answer has to be queued before the
// event loop gets to the message it belongs to.
class TstSkinmend : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_install;
    QString m_ini;
    QString m_skins;
    // Folders the window asked to open, recorded by the callback from makeForm instead of starting
    // a file manager.
    QStringList m_opened;

    // Both keys are written before the window is constructed, so it finds them whenever it reads
    // the ini. The caller owns the window; the callback captures this test object and reports
    // every open as successful.
    std::unique_ptr<mend::MendWindow> makeForm(const QString &errSkinn, const QString &kmsg)
    {
        common::WriteIni(m_ini, S, "errSkinn", errSkinn);
        common::WriteIni(m_ini, S, "Kmsg", kmsg);
        auto form = std::make_unique<mend::MendWindow>(m_install, [this](const QString &f) {
            m_opened << f;
            return true;
        });
        // The timers are looked up by object name, so those names are part of what the tests rely
        // on. Five milliseconds keeps the QTRY waits short, and setting it before show() means no
        // longer interval is running first.
        form->findChild<QTimer *>("Timer1")->setInterval(5);
        form->findChild<QTimer *>("Timer2")->setInterval(5);
        form->show();
        return form;
    }
    // The fallback "?" differs from the empty string expected after clearing, so a lookup that
    // falls back to it cannot pass as a cleared key.
    QString errSkinn() const { return common::ReadIni(m_ini, S, "errSkinn", "?"); }
    QString status(mend::MendWindow &f) const { return f.findChild<QLabel *>("Label1")->text(); }
    QPushButton *openButton(mend::MendWindow &f) const { return f.findChild<QPushButton *>("btn1"); }
    QPushButton *stepsButton(mend::MendWindow &f) const { return f.findChild<QPushButton *>("btn0"); }

private slots:
    // Runs before each data row as well as each test. Removing the whole tree also drops the ini,
    // so no errSkinn or Kmsg carries over from the row before.
    void init()
    {
        QVERIFY(m_root.isValid());
        QDir(m_root.path()).removeRecursively();
        m_install = m_root.path() + "/install";
        m_skins = m_install + "/Skins";
        m_ini = m_install + "/Morvane.INI";
        QVERIFY(QDir().mkpath(m_skins + "/Broken"));
        QVERIFY(QDir().mkpath(m_skins + "/Default"));
        m_opened.clear();
        ScriptedDialogs::instance().reset();
    }
    void cleanup() { QVERIFY(ScriptedDialogs::instance().allAnswered()); }

    // The steps, "open", the watch until the folder is gone, and what each
    // mode shows and leaves in errSkinn on closing.
    void watchEndsWhenFolderRemoved_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("solved");
        // True when the window must come back from minimized once the folder is gone. Mode "d"
        // expects that; mode "c" expects it to stay minimized.
        QTest::addColumn<bool>("restored");
        QTest::newRow("failed to load")
            << "d"
            << "Error appear when load skin: Broken\r\n\r\nTo clear the problem, follow these steps: "
            << "The problem is solved." << true;
        QTest::newRow("delete by hand")
            << "c"
            << "The selected skin can only be deleted manually.\r\n\r\nTo delete it, follow these steps: "
            << "The skin is deleted." << false;
    }
    void watchEndsWhenFolderRemoved()
    {
        QFETCH(QString, mode);
        QFETCH(QString, firstLine);
        QFETCH(QString, solved);
        QFETCH(bool, restored);
        auto &dialogs = ScriptedDialogs::instance();
        dialogs.answerMessage(plat::vbOK);
        auto form = makeForm("Broken", mode);
        QCOMPARE(status(*form), ProblemText);
        // Straight after show() the steps have not appeared yet; the buttons become visible only
        // once the event loop has run.
        QVERIFY(!openButton(*form)->isVisible());
        QTRY_VERIFY(stepsButton(*form)->isVisible());
        QVERIFY(openButton(*form)->isVisible());
        auto shown = dialogs.takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, firstLine + "\r\n1. opening folders with skins\r\n2. delete folder:Broken");
        QCOMPARE(shown[0].title, QString());
        QCOMPARE(shown[0].style, int(plat::vbInformation));

        dialogs.answerMessage(plat::vbOK);
        openButton(*form)->click();
        // The parent Skins folder is opened, not Skins/Broken, since the user has to delete Broken
        // from within it.
        QCOMPARE(m_opened, QStringList{m_skins});
        // value(0) gives an empty record when no message was shown, so the comparison fails
        // instead of indexing an empty list.
        QCOMPARE(dialogs.takeShown().value(0).text, QString("Now delete folder: Broken"));
        QVERIFY(form->isMinimized());

        // Still there: the watch keeps the problem shown once it has looked.
        auto *watch = form->findChild<QTimer *>(QStringLiteral("Timer2"));
        QVERIFY(watch && watch->isActive());
        // Waiting for a timeout proves the watch has fired with the folder still present; without
        // it the next checks could pass on the state left from before.
        QSignalSpy looks(watch, &QTimer::timeout);
        QTRY_VERIFY(looks.count() >= 1);
        QCOMPARE(status(*form), ProblemText);
        QVERIFY(form->ProblemMode());

        QVERIFY(QDir(m_skins + "/Broken").removeRecursively());
        QTRY_COMPARE(status(*form), solved);
        QVERIFY(!form->ProblemMode());
        QVERIFY(!openButton(*form)->isVisible());
        QTRY_COMPARE(form->isMinimized(), !restored);
        // Qt counts a minimized window as visible, so this holds in both modes and shows that the
        // window did not close itself.
        QVERIFY(form->isVisible());
        QCOMPARE(QDir(m_skins).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Default"});

        // Made again: back to the problem.
        QVERIFY(QDir().mkpath(m_skins + "/Broken"));
        // This needs the watch to go on running after the problem was solved.
        QTRY_COMPARE(status(*form), ProblemText);
        QVERIFY(QDir(m_skins + "/Broken").removeRecursively());
        QTRY_VERIFY(!form->ProblemMode());

        form->close();
        QCOMPARE(errSkinn(), QString());
    }

    // errSkinn on closing: kept while a load failure is unsolved, cleared in
    // mode "c" whatever the folder, and cleared when there is no problem.
    void closingClearsErrSkinn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("after");
        QTest::newRow("d unsolved") << "Broken"
                                    << "d"
                                    << "Broken";
        QTest::newRow("c unsolved") << "Broken"
                                    << "c"
                                    << "";
        // A mode other than "c" keeps the name, so clearing an unsolved problem hangs on "c"
        // itself and not on the mode differing from "d".
        QTest::newRow("other mode unsolved") << "Broken"
                                             << "x"
                                             << "Broken";
    }
    void closingClearsErrSkinn()
    {
        QFETCH(QString, name);
        QFETCH(QString, mode);
        QFETCH(QString, after);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        auto form = makeForm(name, mode);
        // The steps message must have come and taken its queued answer before the window closes.
        QTRY_VERIFY(stepsButton(*form)->isVisible());
        form->close();
        QCOMPARE(errSkinn(), after);
        // Clearing the key in mode "c" leaves the folder itself alone.
        QVERIFY(QFileInfo::exists(m_skins + "/Broken"));
    }

    // No problem, or a name that could reach outside Skins/: nothing is shown
    // but the no-problem text, nothing is watched, and closing clears the key.
    void noSkinToRemove_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        // Joined to the Skins path, ".." is the install folder and "." is Skins itself. Both
        // exist, so a bare check for an existing folder would take them for a skin to delete.
        QTest::newRow("dot-dot") << "..";
        QTest::newRow("path") << "../install";
        QTest::newRow("dot") << ".";
    }
    void noSkinToRemove()
    {
        QFETCH(QString, name);
        auto form = makeForm(name, "d");
        QCOMPARE(status(*form), QString("No problems with sklns."));
        QVERIFY(!form->ProblemMode());
        // Nothing is left to come: no steps to show, no folder to watch.
        QCoreApplication::processEvents();
        for (const char *timer : {"Timer1", "Timer2"}) {
            auto *t = form->findChild<QTimer *>(QLatin1String(timer));
            QVERIFY(t && !t->isActive());
        }
        QVERIFY(ScriptedDialogs::instance().shown().isEmpty());
        QVERIFY(!openButton(*form)->isVisible());
        form->close();
        QCOMPARE(errSkinn(), QString());
        QVERIFY(QFileInfo::exists(m_skins + "/Default"));
    }

    // "?" shows the steps again.
    void stepsAgain()
    {
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        auto form = makeForm("Broken", "d");
        QTRY_VERIFY(stepsButton(*form)->isVisible());
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        stepsButton(*form)->click();
        // shown() is read without taking the records, so the count covers the message from opening
        // and the one from the click.
        QCOMPARE(ScriptedDialogs::instance().shown().size(), 2);
    }
};

TAB_TEST_MAIN(TstSkinmend)
#include "tst_skinmend.moc"
