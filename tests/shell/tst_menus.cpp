// The hidden menu window: its pop-up menus, the items' state and their
// commands (copy, save as text, save the picture, last edition, the layout
// designer, help, exit) and the about box.

#include "tests/shell/shellfixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"
#include "tests/support/waits.h"

#include "common/inifunctions.h"
#include "common/ui/about.h"
#include "main/core/appstate.h"
#include "platform/dialogs.h"
#include "platform/ui/windowrules.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

using testing::Database;
using testing::fileBytes;
using testing::ScriptedDialogs;
using testing::Shell;

namespace {

// Renders a menu as one "objectName=text" entry per action, in menu order, so a single list
// comparison catches a renamed, reordered, added or lost item. A real separator gives "-" whatever
// text it carries.
QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << a->objectName() + QLatin1Char('=') + (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

void setSetting(const Database &db, const char *key, const QString &value)
{
    common::WriteIni(db.ini(), QStringLiteral("Settings"), QLatin1String(key), value);
}

// The fallback "?" marks a key that is absent, so a setting that was not written cannot pass for
// an empty value in the comparisons below.
QString setting(const Database &db, const char *key)
{
    return common::ReadIni(db.ini(), QStringLiteral("Settings"), QLatin1String(key), QStringLiteral("?"));
}

} // namespace

// The menu tests build a temporary Database and a Shell on it, then fire signals or
// QAction::trigger() directly. A command runs inside that call, dialogs included, so the answers
// have to be queued in ScriptedDialogs beforehand; takeShown() afterwards hands over the dialogs
// shown since it was last called. In these tests s.form1 is the hidden menu window and s-> reaches
// the window with the record's fields.
class TestMenus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The dialog script is one
    // shared instance, so answers left over from a failed test would otherwise be used up by the
    // next one.
    void init() { ScriptedDialogs::instance().reset(); }
    void cleanup()
    {
        // An answer still queued means that a dialog the test expected did not come up, which the
        // test's own checks may not have noticed.
        QVERIFY(ScriptedDialogs::instance().allAnswered());
        // Pop-up menus are top-level widgets of their own, so one left open has to be looked for
        // here and is not reached through a parent window.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu *>(w))
                w->hide();
    }

    void menusAndCaptions()
    {
        Database db(2);
        Shell s(db);
        QVERIFY(s.form1);
        // The menu window itself stays hidden; its QMenu members are shown on their own as
        // pop-ups.
        QVERIFY(!s.form1->isVisible());
        QCOMPARE(captions(s.form1->mTools3), (QStringList{"mcopy2=Copy Selected", "mcopyall2=Copy All"}));
        QCOMPARE(captions(s.form1->mTools2),
                 (QStringList{"mFind=Find", "mnuL3=-", "mcopy=Copy Selected", "mcopyall=Copy All", "mnuL4=-",
                              "mSaveas2=Save as txt file in ownfolder", "mSaveas=Save as"}));
        // mnuL1 is an ordinary action whose text is a row of underscores, unlike mnuL3 and mnuL4
        // above, which are real separators. captions() therefore reports its text and not "-".
        QCOMPARE(captions(s.form1->mTools),
                 (QStringList{"mArrange=Vuduzor Database", "mnuL1=_____________", "mHelp=Help", "mAbout=About",
                              "mScrinshot=Form cupture(save in own folder)", "mLedit=Last Edition", "mnuExit=Exit"}));
        QCOMPARE(captions(s.form1->mnuCopy), (QStringList{"mnuCpicture=Save the picture as"}));
    }

    // The capture and "Last Edition" need a title in the list, from the
    // start (set before the menus were attached) and after every change.
    void navItemsFollowTheRecordCount()
    {
        Database db(0);
        Shell s(db);
        QVERIFY(!s.form1->mScrinshot->isEnabled());
        QVERIFY(!s.form1->mLedit->isEnabled());
        QVERIFY(s.form1->mArrange->isEnabled());

        Database two(2);
        Shell t(two);
        QVERIFY(t.form1->mScrinshot->isEnabled());
        QVERIFY(t.form1->mLedit->isEnabled());
        // Emptying the list by hand is followed by an explicit pNavEnable(), the call that works
        // out the items' state again. The same two items were enabled just before, so the checks
        // below see a real change.
        t->List1->clear();
        t->pNavEnable();
        QVERIFY(!t.form1->mScrinshot->isEnabled());
        QVERIFY(!t.form1->mLedit->isEnabled());
    }

    // Walks the field menu through its three states on one window: text without a selection, text
    // with a selection, and an empty field. The items' state is worked out when the menu pops up,
    // so each state is set up before the pop-up is asked for.
    void fieldMenuStateAndCopy()
    {
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("body")));
        Shell s(db);
        common::TextBox *title = s->txt[0];
        QCOMPARE(title->text(), QStringLiteral("Alpha"));

        // A right click on the title field with nothing selected.
        QApplication::clipboard()->setText(QStringLiteral("old"));
        Q_EMIT title->rightClicked();
        // The right click has to record which field it came from, as the index into txt, because
        // the copy commands belong to one menu that serves several fields.
        QCOMPARE(s->MenuField, 0);
        QVERIFY(s.form1->mTools3->isVisible());
        QVERIFY(!s.form1->mcopy2->isEnabled());
        QVERIFY(s.form1->mcopyall2->isEnabled());
        // The clipboard was filled with "old" beforehand, so finding "Alpha" there can only come
        // from this command. It also leaves the whole title selected, which the selText() check
        // pins down.
        s.form1->mcopyall2->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Alpha"));
        QCOMPARE(title->selText(), QStringLiteral("Alpha"));
        s.form1->mTools3->hide();

        // Now with a selection: "Copy Selected" copies the selection only.
        auto *line = qobject_cast<QLineEdit *>(title->editor());
        QVERIFY(line);
        // Start 1 and length 3 in "Alpha" pick the characters at positions 1 to 3, "lph". That
        // differs from the full title, so a command that copied everything would be caught.
        line->setSelection(1, 3);
        Q_EMIT title->rightClicked();
        QVERIFY(s.form1->mcopy2->isEnabled());
        s.form1->mcopy2->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("lph"));
        s.form1->mTools3->hide();

        // An empty field offers neither item.
        s->MenuField = 1;
        s->txt[1]->setText(QString());
        s.form1->popupField(QPoint(10, 10));
        QVERIFY(!s.form1->mcopy2->isEnabled());
        QVERIFY(!s.form1->mcopyall2->isEnabled());
    }

    // Just the exact value "1" hides the "Save as txt file in ownfolder" item; "0", "yes" and "?"
    // leave it visible. The empty body row separates visibility from the enabled state: the item
    // is shown there but disabled.
    void bodyMenuState_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("tsaveauto"); // "?" reads as a missing key
        QTest::addColumn<bool>("saveAsVisible");
        QTest::newRow("text, no key") << "some body"
                                      << "?" << true;
        QTest::newRow("text, off") << "some body"
                                   << "0" << true;
        QTest::newRow("text, on") << "some body"
                                  << "1" << false;
        QTest::newRow("text, other value") << "some body"
                                           << "yes" << true;
        QTest::newRow("empty body") << ""
                                    << "0" << true;
    }
    void bodyMenuState()
    {
        QFETCH(QString, body);
        QFETCH(QString, tsaveauto);
        QFETCH(bool, saveAsVisible);
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), body));
        Shell s(db);
        // the first start writes the default settings
        setSetting(db, "Tsaveauto", tsaveauto);
        QCOMPARE(s->txtMain[0]->text(), body);
        // Disabled before the pop-up so that the later check can tell whether popping up touches
        // it. Code that enabled all the items according to the body text would wrongly turn it on
        // again.
        s.form1->mFind->setEnabled(false); // the find window is open
        Q_EMIT s->txtMain[0]->rightClicked();
        QVERIFY(s.form1->mTools2->isVisible());
        QCOMPARE(s.form1->mSaveas2->isVisible(), saveAsVisible);
        const bool hasText = !body.isEmpty();
        QVERIFY(!s.form1->mcopy->isEnabled()); // nothing selected
        QCOMPARE(s.form1->mcopyall->isEnabled(), hasText);
        QCOMPARE(s.form1->mSaveas->isEnabled(), hasText);
        // In the "1" row the body has text but the item is hidden, so the expected value is true
        // && false, which is false; with "0" and an empty body it is false && true, also false.
        QCOMPARE(s.form1->mSaveas2->isEnabled(), hasText && saveAsVisible); // a hidden item is disabled
        QVERIFY(!s.form1->mFind->isEnabled());                              // keeps its own state
        if (hasText) {
            s.form1->mcopyall->trigger();
            QCOMPARE(QApplication::clipboard()->text(), body);
        }
    }

    // The capture item follows the same rule as the item in the body menu: only "1" hides it, and
    // any other value in these rows shows it.
    void menuButtonShowsCaptureItem_data()
    {
        QTest::addColumn<QString>("fcupauto");
        QTest::addColumn<bool>("visible");
        QTest::newRow("no key") << "?" << true;
        QTest::newRow("0") << "0" << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("other value") << "yes" << true;
    }
    void menuButtonShowsCaptureItem()
    {
        QFETCH(QString, fcupauto);
        QFETCH(bool, visible);
        Database db(1);
        Shell s(db);
        // the first start writes the default settings
        setSetting(db, "FCupauto", fcupauto);
        // The click pops up mTools synchronously, so its state can be checked on the next line
        // without waiting for events. The setting is read at that moment, after the start has
        // written its defaults.
        s->cmbFolder->click();
        QVERIFY(s.form1->mTools->isVisible());
        QCOMPARE(s.form1->mScrinshot->isVisible(), visible);
    }

    // Runs the same command four times on one window, because the name offered by the dialog
    // depends on how the previous run ended: cancel, save, cancel, cancel.
    void saveAsText()
    {
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("line one\r\nline two")));
        Shell s(db);
        auto &d = ScriptedDialogs::instance();
        const QString target = db.tmp.filePath(QStringLiteral("copy"));

        // Cancel: nothing written, nothing said.
        d.answerFile(std::nullopt);
        s.form1->mSaveas->trigger();
        QCOMPARE(d.takeShown().size(), 1);
        QVERIFY(!QFile::exists(target + QLatin1String(".txt")));

        // A name without extension gets ".txt"; the dialog offers it next time.
        d.answerFile(target);
        s.form1->mSaveas->trigger();
        QList<testing::ShownDialog> shown = d.takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QStringLiteral("file"));
        QCOMPARE(shown[0].title, QStringLiteral("Save File As"));
        // The body has no line end after "line two", yet the file ends with one: saving adds a
        // final CRLF to the text and keeps the CRLF inside it as it is.
        QCOMPARE(fileBytes(target + QLatin1String(".txt")), QByteArray("line one\r\nline two\r\n"));

        d.answerFile(std::nullopt);
        s.form1->mSaveas->trigger();
        shown = d.takeShown();
        // What is offered is the name really written, with ".txt" added, and not the name as
        // typed. This run is itself cancelled, which is what clears the name for the next one.
        QCOMPARE(shown[0].text, target + QLatin1String(".txt"));
        // After a cancel the dialog starts without a name.
        d.answerFile(std::nullopt);
        s.form1->mSaveas->trigger();
        QCOMPARE(d.takeShown()[0].text, QString());
    }

    // The result has the form "label|pattern". Extensions in all capitals count like lower case,
    // but mixed case does not: ".JPG" gives *.jpg while ".Jpg" ends up with *.jpeg, the same as
    // ".jpeg". Lowering the extension before the comparison would change that row.
    void pictureFilter_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("filter");
        QTest::newRow(".bmp") << ".bmp"
                              << "Record Files(*.bmp)|*.bmp";
        QTest::newRow(".BMP") << ".BMP"
                              << "Record Files(*.bmp)|*.bmp";
        QTest::newRow(".gif") << ".gif"
                              << "Record Files(*.gif)|*.gif";
        QTest::newRow(".ICO") << ".ICO"
                              << "Record Files(*.ico)|*.ico";
        QTest::newRow(".wmf") << ".wmf"
                              << "Record Files(*.wmf)|*.wmf";
        QTest::newRow(".JPG") << ".JPG"
                              << "Record Files(*.jpg)|*.jpg";
        QTest::newRow("mixed case .Jpg") << ".Jpg"
                                         << "Record Files(*.jpeg)|*.jpeg";
        QTest::newRow(".jpeg") << ".jpeg"
                               << "Record Files(*.jpeg)|*.jpeg";
    }
    void pictureFilter()
    {
        QFETCH(QString, ext);
        QFETCH(QString, filter);
        // Called through the class, without a Shell, as the function is static and depends on the
        // extension alone.
        QCOMPARE(shell::MenuWindow::pictureFilter(ext), filter);
    }

    // Follows one picture through a plain save, a cancel, a source file that has gone and a write
    // that fails. The parts build on each other: the target written by the first is overwritten
    // with other bytes for the last.
    void savePicture()
    {
        Database db(0);
        // The length is given because the bytes are not text: the literal has 37 characters, and
        // 38 takes in its closing zero byte too. A copy that stopped at a zero byte or converted
        // the bytes would not compare equal.
        const QByteArray picture("\xff\xd8 not really a jpeg, copied as it is", 38);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("b"), QStringLiteral(".jpg"), picture));
        Shell s(db);
        QCOMPARE(s->PhotoExt, QStringLiteral(".jpg"));
        auto &d = ScriptedDialogs::instance();

        // The right click on the picture pops the menu up.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        // sendEvent() delivers the press before it returns, so the menu is already visible on the
        // next line.
        QApplication::sendEvent(s->Image123, &press);
        QVERIFY(s.form1->mnuCopy->isVisible());
        s.form1->mnuCopy->hide();

        const QString target = db.tmp.filePath(QStringLiteral("out.jpg"));
        d.answerFile(target);
        s.form1->mnuCpicture->trigger();
        QCOMPARE(d.takeShown()[0].title, QStringLiteral("SAVE THE PICTURE AS"));
        QCOMPARE(fileBytes(target), picture);

        // Cancel: silent, nothing written.
        d.answerFile(std::nullopt);
        s.form1->mnuCpicture->trigger();
        QCOMPARE(d.takeShown().size(), 1);

        // The picture file has gone: a message, no file.
        const rec::RecordPaths paths(db.folder);
        QVERIFY(QFile::remove(paths.pictureFile(QStringLiteral("Alpha"), QStringLiteral(".jpg"))));
        const QString second = db.tmp.filePath(QStringLiteral("second.jpg"));
        // Two answers are queued because the name is asked for first and the missing source is
        // reported afterwards. The order matters to the script: file dialog, then message box.
        d.answerFile(second);
        d.answerMessage(plat::vbOK);
        s.form1->mnuCpicture->trigger();
        const QList<testing::ShownDialog> shown = d.takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].title, QStringLiteral("Source File Missing"));
        QCOMPARE(shown[1].style, int(plat::vbExclamation));
        // Only the end of the text is compared, as the front part is the path of the temporary
        // database folder and differs from run to run.
        QVERIFY(shown[1].text.endsWith(QLatin1String("/resource/folder/Alpha/Alpha.jpg does not exist!")));
        QVERIFY(!QFile::exists(second));

        // A full disk: told with the file and the cause; the file keeps its
        // bytes.
        QVERIFY(testing::writeBytes(paths.pictureFile(QStringLiteral("Alpha"), QStringLiteral(".jpg")), picture));
        QVERIFY(testing::writeBytes(target, "older"));
        d.answerFile(target);
        d.answerMessage(plat::vbYes); // replace it
        d.answerMessage(plat::vbOK);
        {
            // Kept in its own block so that the limit ends before the test goes on to other work.
            // Both files were written before it starts; under it the 38 byte picture does not fit
            // within 8.
            const testing::FileSizeLimit limit(8);
            QVERIFY(limit.isSet());
            s.form1->mnuCpicture->trigger();
        }
        const QList<testing::ShownDialog> full = d.takeShown();
        // The file dialog, the question about replacing, then the error, hence index 2 for the
        // message.
        QCOMPARE(full.size(), 3);
        QCOMPARE(full[2].text, QStringLiteral("Unexpected error. Err 61 : Disk full: ") + target);
        // The five old bytes survive the failed write, so the target must not be emptied or
        // overwritten until the new content is complete.
        QCOMPARE(fileBytes(target), QByteArray("older"));
    }

    // Save as (text) and Save the picture as over a file that is there,
    // the name typed with or without the extension: the dialog asks about
    // the file that will be written (Save as adds ".txt" first; Save the
    // picture as has no extension of its own), Yes replaces it and No writes
    // nothing (the dialog stays, then is cancelled).
    void saveDialogsAskBeforeReplacing_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer"); // 0: no question
        QTest::addColumn<QString>("written");
        QTest::newRow("text, without extension, Yes") << false << "victim" << int(plat::vbYes) << "victim.txt";
        QTest::newRow("text, without extension, No") << false << "victim" << int(plat::vbNo) << "";
        QTest::newRow("text, with extension, Yes") << false << "victim.txt" << int(plat::vbYes) << "victim.txt";
        QTest::newRow("text, with extension, No") << false << "victim.txt" << int(plat::vbNo) << "";
        QTest::newRow("text, new name") << false << "fresh" << 0 << "fresh.txt";
        QTest::newRow("picture, with extension, Yes") << true << "victim.jpg" << int(plat::vbYes) << "victim.jpg";
        QTest::newRow("picture, with extension, No") << true << "victim.jpg" << int(plat::vbNo) << "";
        QTest::newRow("picture, without extension") << true << "victim" << 0 << "victim";
    }
    void saveDialogsAskBeforeReplacing()
    {
        QFETCH(bool, picture);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, written);
        Database db(0);
        const QByteArray photo("\xff\xd8 not really a jpeg, copied as it is", 38);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("line one\r\nline two"),
                                   QStringLiteral(".jpg"), photo));
        Shell s(db);
        // A saved text gains a final CRLF, while a picture is copied byte for byte, so the two
        // commands need different expected contents.
        const QByteArray saved = picture ? photo : QByteArray("line one\r\nline two\r\n");
        // A folder apart from the database's, so that the listing at the end holds nothing but the
        // earlier file and what the command wrote.
        QTemporaryDir out;
        const QString existing = picture ? QStringLiteral("victim.jpg") : QStringLiteral("victim.txt");
        const QByteArray earlier("the user's earlier file");
        QVERIFY(testing::writeBytes(QDir(out.path()).filePath(existing), earlier));

        auto &d = ScriptedDialogs::instance();
        d.answerFile(QDir(out.path()).filePath(typed));
        if (answer != 0)
            d.answerMessage(answer);
        // After No the file dialog is still open and asks again, so it needs a second answer to
        // end it. Without this the script would run out.
        if (answer == plat::vbNo)
            d.answerFile(std::nullopt);
        (picture ? s.form1->mnuCpicture : s.form1->mSaveas)->trigger();
        QVERIFY(d.allAnswered());
        const QList<testing::ShownDialog> shown = d.takeShown();
        // One dialog when the name is new, two for file and Yes, three for file, No and the
        // cancelled file dialog.
        QCOMPARE(shown.size(), answer == 0 ? 1 : answer == plat::vbYes ? 2 : 3);
        if (answer != 0) {
            QCOMPARE(shown[1].title, shown[0].title);
            // The question names the file without its folder and with the extension that will be
            // written: typing "victim" for a text asks about "victim.txt".
            QCOMPARE(shown[1].text, existing + QStringLiteral(" already exists.\nDo you want to replace it?"));
        }
        QStringList files{existing};
        if (!written.isEmpty() && !files.contains(written))
            files.append(written);
        // entryList() returns the names sorted, while the new file was appended last. For the
        // picture saved as "victim" the list {victim.jpg, victim} has to become {victim,
        // victim.jpg}.
        files.sort();
        // Compares the whole folder, hidden files included, so a temporary file left behind by the
        // save would fail the test as well.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
        // The earlier file may hold the new content only if it was itself the file written. After
        // No, or when another name was used, it must still have its old bytes.
        QCOMPARE(fileBytes(QDir(out.path()).filePath(existing)), written == existing ? saved : earlier);
        if (!written.isEmpty())
            QCOMPARE(fileBytes(QDir(out.path()).filePath(written)), saved);
    }

    // The stamp is cut by position: in "2024.03.05 14.07 09" the year, month and day are turned
    // round to 05.03.2024 and the rest goes into the brackets. Parts that are not there come out
    // empty while the dots and brackets stay, so "2024.03" gives ".03.2024  ()".
    void lastEditionText_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("text");
        QTest::newRow("stamp") << "2024.03.05 14.07 09"
                               << "05.03.2024  (14.07 09)";
        QTest::newRow("empty") << ""
                               << "..  ()";
        QTest::newRow("short") << "2024.03"
                               << ".03.2024  ()";
    }
    void lastEditionText()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, text);
        QCOMPARE(shell::MenuWindow::lastEditionText(stamp), text);
    }

    void lastEditionMessage()
    {
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("b")));
        Shell s(db);
        auto &d = ScriptedDialogs::instance();
        d.answerMessage(plat::vbOK);
        s.form1->mLedit->trigger();
        const QList<testing::ShownDialog> shown = d.takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("The latest edition of the records:"));
        // The test sets no date itself; the expected text rests on the stamp that a record made by
        // addRecord() carries, the same one as in the first row of lastEditionText_data().
        QCOMPARE(shown[0].text, QStringLiteral("05.03.2024  (14.07 09)"));
        QCOMPARE(shown[0].style, int(plat::vbInformation));
    }

    void arrangeStartsTheLayoutDesigner()
    {
        Database db(1);
        const QString resource = db.folder + QLatin1String("/resource");
        QVERIFY(testing::writeStandIn(resource + QLatin1String("/Vuduzor")));
        Shell s(db);
        // Set up before the trigger, since a QSignalSpy records only what is emitted after it is
        // created.
        QSignalSpy closed(s.run.pad.get(), &core::RecordWindow::closed);
        s.form1->mArrange->trigger();
        QCOMPARE(setting(db, "LO"), QStringLiteral("68"));
        QCOMPARE(closed.size(), 1);
        QCOMPARE(setting(db, "FTop"), QString::number(s->Place.top));
        QCOMPARE(setting(db, "FLeft"), QString::number(s->Place.left));
        // The designer runs as a process of its own, so its mark appears some time after trigger()
        // has returned and has to be polled for. The settings and the closing are checked without
        // waiting.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(resource + QLatin1String("/started")), testing::ProgramWaitMs);
    }

    void arrangeWithoutTheLayoutDesigner()
    {
        Database db(1);
        Shell s(db);
        QSignalSpy closed(s.run.pad.get(), &core::RecordWindow::closed);
        // Two distinct values, so that the checks below can tell top from left and both from
        // whatever position the window had at the start.
        s->Place.top = 1234;
        s->Place.left = 567;
        auto &d = ScriptedDialogs::instance();
        d.answerMessage(plat::vbOK);
        s.form1->mArrange->trigger();
        const QList<testing::ShownDialog> shown = d.takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Unexpected error. Err 53 : File not found"));
        // The settings are written even though the start fails, so LO, FTop and FLeft do not
        // depend on the designer being there; only the closing of the window does.
        QCOMPARE(setting(db, "LO"), QStringLiteral("68"));
        QCOMPARE(setting(db, "FTop"), QStringLiteral("1234"));
        QCOMPARE(setting(db, "FLeft"), QStringLiteral("567"));
        QCOMPARE(closed.size(), 0); // the user keeps the window
    }

    void helpStartsFromTheInstallFolder()
    {
        Database db(1);
        Shell s(db);
        QTemporaryDir install;
        // Set after the Shell exists, so the folder must be looked up when the item is triggered.
        // The new folder is empty at first, which gives the "File not found" message.
        core::state().productFolder = install.path();
        auto &d = ScriptedDialogs::instance();
        d.answerMessage(plat::vbOK);
        s.form1->mHelp->trigger();
        QCOMPARE(d.takeShown()[0].text, QStringLiteral("Unexpected error. Err 53 : File not found"));

        QVERIFY(testing::writeStandIn(install.filePath(QStringLiteral("Helpview"))));
        // The same item works once the program is in place: nothing about the earlier failure is
        // remembered. No answer is queued, as this run should show no message.
        s.form1->mHelp->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(install.filePath(QStringLiteral("started"))), testing::ProgramWaitMs);
    }

    void exitClosesTheWindow()
    {
        Database db(1);
        Shell s(db);
        QSignalSpy closed(s.run.pad.get(), &core::RecordWindow::closed);
        s.form1->mnuExit->trigger();
        QCOMPARE(closed.size(), 1);
    }

    // A box of 4410 twips on a screen of 11520: 48 ticks in, 49 ticks out.
    void aboutSlidesInAndOut()
    {
        common::ui::About box(nullptr, QSize(15360, 11520));
        box.setAttribute(Qt::WA_DeleteOnClose, false); // lives on the stack here
        QCOMPARE(box.topTwips(), 11520);
        // The left edge lies 5610 twips from the right of the screen, at 15360 - 5610 = 9750, and
        // the top starts at 11520, just below the visible area.
        QCOMPARE(box.leftTwips(), 15360 - 5610);
        QCOMPARE(box.Timer1.interval(), 50);
        QCOMPARE(box.Timer2.interval(), 50);
        QCOMPARE(box.Timer3.interval(), 20000);
        box.Timer1.start();
        int ticks = 0;
        // The slots are called directly, so the test does not wait for the 50 ms ticks. The limit
        // of 1000 ends the loop if the timer is never stopped; the tick count then fails the
        // comparison.
        while (box.Timer1.isActive() && ticks < 1000) {
            box.Timer1_Timer();
            ++ticks;
        }
        QCOMPARE(ticks, 48);
        // 11520 - 6720 = 4800 twips in 48 ticks, which is 100 a tick.
        QCOMPARE(box.topTwips(), 6720);

        QSignalSpy gone(&box, &common::ui::About::gone);
        box.Timer3.start();
        // Stands for the 20 seconds running out: the waiting timer must stop itself and start the
        // slide out.
        box.Timer3_Timer();
        QVERIFY(!box.Timer3.isActive());
        QVERIFY(box.Timer2.isActive());
        ticks = 0;
        while (box.Timer2.isActive() && ticks < 1000) {
            box.Timer2_Timer();
            ++ticks;
        }
        // 48 ticks bring the box back from 6720 to 11520; one more finds it off the screen, stops
        // the timer and ends the slide. gone is emitted once over the whole way out.
        QCOMPARE(ticks, 49);
        QCOMPARE(gone.size(), 1);
    }

    // Closing part of the way in must stop both the slide in and the waiting timer. If Timer1 went
    // on, it would work against Timer2; if Timer3 did, it would ask for a second slide out later.
    void aboutCloseDuringSlideInTurnsRound()
    {
        common::ui::About box(nullptr, QSize(15360, 11520));
        box.setAttribute(Qt::WA_DeleteOnClose, false); // lives on the stack here
        box.Timer1.start();
        box.Timer3.start();
        for (int i = 0; i < 5; ++i)
            box.Timer1_Timer();
        box.Command1->click();
        QVERIFY(!box.Timer1.isActive());
        QVERIFY(!box.Timer3.isActive());
        QVERIFY(box.Timer2.isActive());
        int ticks = 0;
        while (box.Timer2.isActive() && ticks < 1000) {
            box.Timer2_Timer();
            ++ticks;
        }
        // Five ticks in took the box 500 twips up, to 11020. Five ticks out bring it back to 11520
        // and the sixth ends the slide, the same extra tick as after a full slide in.
        QCOMPARE(ticks, 6);
        QCOMPARE(box.topTwips(), 11520);
    }

    void aboutItemIsDisabledWhileTheBoxIsOut()
    {
        Database db(1);
        Shell s(db);
        s.form1->mAbout->trigger();
        QVERIFY(!s.form1->mAbout->isEnabled());
        // A QPointer, because the box deletes itself after closing; the pointer then turns null,
        // which the loop and the last check rely on.
        QPointer<common::ui::About> box = s.form1->about();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        // No taskbar entry of its own: the program's stands for it.
        QVERIFY(plat::ui::keptOffTaskbar(box));
        QVERIFY(box->Timer1.isActive());
        QVERIFY(box->Timer3.isActive());
        QCOMPARE(box->bHome->toolTip(), QStringLiteral("There are other products on my website"));
        // Starts the slide out and does not destroy the box at once, so the ticks are then driven
        // by hand until Timer2 stops.
        box->Delete();
        while (box && box->Timer2.isActive())
            box->Timer2_Timer();
        QVERIFY(s.form1->mAbout->isEnabled());
        // Qt releases a window with WA_DeleteOnClose from the event loop, so this check has to let
        // events run, while the menu item is enabled again before that.
        QTRY_VERIFY(!box); // closed and released
    }
};

TAB_TEST_MAIN(TestMenus)
#include "tst_menus.moc"
