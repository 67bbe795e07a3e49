// Editing records in the record window: adding with fields, options and a
// picture, the title and required-field checks with their markers, editing
// with a title change that moves the record's folders and files, choosing
// the edited record's picture (its own files among the choices), Cancel,
// deleting with and without the question, fitting a chosen picture, and
// records whose folder or files are symbolic links.

#include "tests/maincore/dbfixture.h"
#include "tests/maincore/twinrecords.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "main/core/recordpicture.h"
#include "main/records/recordfiles.h"
#include "main/records/recordlife.h"
#include "main/records/recordstore.h"
#include "platform/convert.h"
#include "platform/usersettings.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <sqlite3.h>

using testing::Database;
using testing::Running;
using testing::ScriptedDialogs;

namespace {

// The number counts from 1: box 1 is txt2[0], box 3 is txt2[2], and box 8 is the body, txtMain[1].
// The tests compare the whole text, line break included.
const QString EmptyTitle = QStringLiteral("TextBox: 1 is empty!\nPlease enter text.");
const QString Duplicate = QStringLiteral("A record with this title already exists. Please enter a different title");

} // namespace

// Drives the real record window on a database in a temporary folder, by setting fields, clicking
// buttons and firing timers by hand. Dialogs are scripted: a test queues its answers before the
// step that asks, then takes the list of what was shown. Results are checked in three places that
// must agree, the window, the store and the files of the record. Later tests leave a link or a
// half-finished change on disk and check what the window makes of it.
class TestRecordWindowEdit : public QObject {
    Q_OBJECT

    static ScriptedDialogs &dialogs() { return ScriptedDialogs::instance(); }

    // Called before the window is started, so that the window finds the value when it opens.
    static void setting(const Database &db, const QString &key, const QString &value)
    {
        common::WriteIni(db.ini(), QStringLiteral("Settings"), key, value);
    }

    static std::unique_ptr<rec::RecordStore> store(const Database &db) { return testing::openStore(db); }

    // A record with a body, plain extras and, given an extension, a picture
    // and its t_ copy.
    static void addRecord(const Database &db, const QString &title, const QString &ext = QString())
    {
        // The body becomes the title followed by " body" and a line end, and the first field the
        // title followed by " one". Tests below expect these texts, such as "beta body".
        testing::addPlainRecord(db, title, ext, true);
        if (!ext.isEmpty()) {
            const rec::RecordPaths paths(db.folder);
            QImage img(60, 40, QImage::Format_RGB32);
            img.fill(Qt::red);
            QVERIFY(img.save(paths.pictureFile(title, ext), "BMP"));
            QVERIFY(img.save(paths.resizedPictureFile(title, ext), "BMP"));
        }
    }

    // A picture file of w x h pixels.
    static QString pictureFile(const QString &folder, const QString &name, int w, int h)
    {
        // The bytes are bitmap data whatever the name says: other.png and other.JPEG hold the same
        // kind of content as photo.bmp. An extension kept by the window therefore comes from the
        // file name.
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::blue);
        const QString path = folder + QLatin1Char('/') + name;
        img.save(path, "BMP");
        return path;
    }

    // Runs a one-shot timer's work now instead of waiting for it.
    static void fire(QTimer &timer)
    {
        // The check comes first because a timer that was not started means the click before it was
        // refused. Emitting timeout does not stop the timer, so a blinking one can be fired again
        // and again until its own handler ends it. A failed check leaves this helper, not the test
        // that called it.
        QVERIFY(timer.isActive());
        QMetaObject::invokeMethod(&timer, "timeout");
    }

    static void ready(Running &run)
    {
        if (run->Timer1.isActive())
            fire(run->Timer1); // the edit set takes the view's layout
    }

    // Saving takes two steps: the click starts a timer and the timer does the work. An add
    // (AddMode -1) uses Timer44, an edit (AddMode 0) Timer33. A message of the save needs its
    // answer queued before this call, since both steps run inside it.
    static void save(Running &run)
    {
        run->cmdSave->click();
        fire(run->AddMode == -1 ? run->Timer44 : run->Timer33);
    }

    // Every entry under the record folders and the image folders: a file
    // with its bytes, a folder as "folder".
    static QMap<QString, QByteArray> recordTree(const rec::RecordPaths &paths)
    {
        // Keyed by path, so two trees compare equal whatever order the folders were walked in.
        // Hidden and system entries are taken too, and a leftover of a failed save shows up as a
        // difference.
        QMap<QString, QByteArray> out;
        for (const QString &root : {paths.recordsRoot(), paths.historyRoot()}) {
            QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                out.insert(path, it.fileInfo().isDir() ? QByteArray("folder") : testing::fileBytes(path));
            }
        }
        return out;
    }

    static QStringList texts(const QList<testing::ShownDialog> &shown)
    {
        QStringList t;
        for (const auto &d : shown)
            t << d.text;
        return t;
    }

private Q_SLOTS:
    // The scripted dialogs are one shared object, so each test starts by clearing it. The check in
    // cleanup() makes a queued answer a demand: a message that was expected but did not appear
    // fails the test.
    void init() { dialogs().reset(); }
    void cleanup() { QVERIFY(dialogs().allAnswered()); }

    void addStoresTheWholeRecord()
    {
        Database db(1);
        // Must come before the presets. This writes the key that marks the file as initialised;
        // without it the file would still be due for the first-run set, which replaces the values
        // of its own keys.
        common::ensureFirstRunDefaults(db.ini());
        setting(db, QStringLiteral("CChecked3"), QStringLiteral("2"));
        setting(db, QStringLiteral("RChecked0"), QStringLiteral("True"));
        setting(db, QStringLiteral("RChecked1"), QStringLiteral("True"));
        Running run(db);
        ready(run);

        run->cmdAdd->click();
        QVERIFY(common::vb::visible(run->Frame[3]));
        QCOMPARE(run->AddMode, -1);
        QCOMPARE(run->Chbox2[3]->value(), 2);
        QVERIFY(!run->rbtn2[0]->value()); // the later preset of the group wins
        QVERIFY(run->rbtn2[1]->value());
        QVERIFY(!common::vb::visible(run->bDelPicture));

        // Traced through the cleaning: the slash and the comma become one blank each and the ends
        // are trimmed, so " New/Rec, x " is stored as "New Rec  x". The two blanks inside stay.
        run->txt2[0]->setText(QStringLiteral(" New/Rec, x "));
        run->txt2[1]->setText(QStringLiteral("first  "));
        run->txt2[8]->setText(QStringLiteral("extra\nline"));
        // The blanks and empty lines at the end are dropped and one line end is written, which
        // gives "body text\r\n" in the file. In the field above, the line break is taken out
        // altogether: "extra\nline" is stored as "extraline".
        run->txtMain[1]->setText(QStringLiteral("body text  \n\n  "));
        run->Chbox2[4]->setValue(1);
        run->rbtn2[7]->setValue(true);
        // Check boxes 0 to 29 have their own extras. Number 30 is the picture browser's flag and
        // is looked up below as ExtraPictavoFlag.
        run->Chbox2[30]->setValue(1);

        const QString source = pictureFile(db.tmp.path(), QStringLiteral("photo.bmp"), 120, 60);
        dialogs().answerFile(source);
        run->bOpen->click();
        QVERIFY(!run->Image2123->pixmap().isNull());
        QVERIFY(common::vb::visible(run->bDelPicture));
        QCOMPARE(run->PicExt, QStringLiteral(".bmp"));
        QCOMPARE(run->PicChosen, std::uint8_t(1));
        qWarning() << "RESIZED" << run->picResizedImage.size() << run->Image2123->size();

        save(run);
        QCOMPARE(dialogs().takeShown().size(), 1); // only the file dialog
        const QString title = QStringLiteral("New Rec  x");
        const auto row = store(db)->find(title);
        QVERIFY(row);
        QCOMPARE(row->name, title);
        QCOMPARE(row->st[0], QStringLiteral("first"));
        QCOMPARE(row->foto, QStringLiteral(".bmp"));

        QVERIFY(!common::vb::visible(run->Frame[3]));
        // One record came with the database and one was added. The new one goes to the end of the
        // list and is selected, hence row 1 and "2 from 2".
        QCOMPARE(run->List1->count(), 2);
        QCOMPARE(run->List1->currentRow(), 1);
        QCOMPARE(run->List1->item(1)->text(), title);
        QCOMPARE(run->txt[0]->text(), title);
        QCOMPARE(run->Label9->text(), QStringLiteral("2 from 2"));

        const rec::RecordPaths paths(db.folder);
        QFile body(paths.bodyFile(title));
        QVERIFY(body.open(QIODevice::ReadOnly));
        QCOMPARE(body.readAll(), QByteArray("body text\r\n"));
        rec::Extras e;
        QCOMPARE(rec::readExtras(paths.extrasFile(title), e), rec::ExtrasStatus::Ok);
        QCOMPARE(e[0], QStringLiteral("extraline"));
        QCOMPARE(e[size_t(rec::ExtraCheckFirst + 3)], QStringLiteral("2"));
        QCOMPARE(e[size_t(rec::ExtraCheckFirst + 4)], QStringLiteral("1"));
        QCOMPARE(e[size_t(rec::ExtraCheckFirst + 5)], QStringLiteral("0"));
        // Both options were preset to True, but they share a group and the later one wins. The
        // file must hold what the buttons showed, not what the settings said.
        QCOMPARE(e[size_t(rec::ExtraOptionFirst + 0)], QStringLiteral("False"));
        QCOMPARE(e[size_t(rec::ExtraOptionFirst + 1)], QStringLiteral("True"));
        QCOMPARE(e[size_t(rec::ExtraOptionFirst + 7)], QStringLiteral("True"));
        QCOMPARE(e[rec::ExtraPictavoFlag], QStringLiteral("1"));
        // The time of the save is not known to the test, so its form is checked and not its value.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d\\.\\d\\d \\d\\d$"))
                    .match(e[rec::ExtraLastEdit])
                    .hasMatch());

        QFile a(source), b(paths.pictureFile(title, QStringLiteral(".bmp")));
        // The picture is copied byte for byte. Its resized copy is newly made and holds bitmap
        // data, so it is loaded with the format named and compared by size.
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), a.readAll());
        const QImage resized(paths.resizedPictureFile(title, QStringLiteral(".bmp")), "BMP");
        QCOMPARE(resized.size(), run->picResizedImage.size());
        QVERIFY(!run->Image123->pixmap().isNull()); // the new record shows its picture
    }

    void refusedTitles_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("blinks");
        // The one row that does not blink. For a title in use the message has its own caption and
        // the field is emptied; for the other rows the text stays and the field is marked by
        // Timer4.
        QTest::newRow("same title in other case") << "ABC" << Duplicate << "HMS" << false;
        QTest::newRow("empty") << "" << EmptyTitle << "" << true;
        // The slash, colon, star and question mark are cleaned away and the blanks trimmed, which
        // leaves nothing. This and a title that was empty from the start give the same message.
        QTest::newRow("blanks and cleaned characters") << " /:*? " << EmptyTitle << "" << true;
        QTest::newRow("dot") << "." << EmptyTitle << "" << true;
        QTest::newRow("dots") << "..." << EmptyTitle << "" << true;
        // This title has visible letters and is refused all the same, with the message for an
        // empty one. The rows with a right-to-left override and a line separator check the same
        // rule.
        QTest::newRow("control character") << QStringLiteral("a\tb") << EmptyTitle << "" << true;
        QTest::newRow("no-break spaces") << QStringLiteral("\u00A0 \u00A0") << EmptyTitle << "" << true;
        QTest::newRow("zero-width space") << QStringLiteral("\u200B") << EmptyTitle << "" << true;
        QTest::newRow("right-to-left override") << QStringLiteral("abc\u202Edef") << EmptyTitle << "" << true;
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << EmptyTitle << "" << true;
    }
    void refusedTitles()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(bool, blinks);
        Database db(0);
        addRecord(db, QStringLiteral("abc"));
        Running run(db);
        ready(run);
        run->cmdAdd->click();
        run->txt2[0]->setText(typed);
        dialogs().answerMessage(plat::vbOK);
        save(run);
        const auto shown = dialogs().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, message);
        QCOMPARE(shown[0].title, caption);
        QCOMPARE(shown[0].style, int(plat::vbInformation));
        QCOMPARE(run->Timer4.isActive(), blinks);
        // A refusal must leave no trace: still one row, one list entry and one record folder, and
        // the edit panel open so that the title can be corrected.
        QCOMPARE(store(db)->count(), 1);
        QCOMPARE(run->List1->count(), 1);
        QVERIFY(common::vb::visible(run->Frame[3]));
        QCOMPARE(QDir(rec::RecordPaths(db.folder).recordsRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
                 1);
        if (!blinks)
            QCOMPARE(run->txt2[0]->text(), QString());
    }

    void requiredParts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("text field") << "text"
                                    << "TextBox: 3 is empty!\nPlease enter text.";
        QTest::newRow("body") << "body"
                              << "TextBox: 8 is empty!\nPlease enter text.";
        QTest::newRow("radio group") << "radio"
                                     << "RadioField: 1 must be with selection!";
        QTest::newRow("picture") << "picture"
                                 << "The Image field must not be empty!";
    }
    void requiredParts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Database db(0);
        // The first-run set gives the file its marker before the single keys are changed. The four
        // settings below are then written so that just the part named by the row is required, and
        // the message can come from no other check.
        common::ensureFirstRunDefaults(db.ini());
        setting(db, QStringLiteral("tFull2"),
                kind == QLatin1String("text") ? QStringLiteral("1") : QStringLiteral("0"));
        setting(db, QStringLiteral("tFull7"),
                kind == QLatin1String("body") ? QStringLiteral("1") : QStringLiteral("0"));
        setting(db, QStringLiteral("pFull"),
                kind == QLatin1String("picture") ? QStringLiteral("1") : QStringLiteral("0"));
        setting(db, QStringLiteral("rFull1"),
                kind == QLatin1String("radio") ? QStringLiteral("1") : QStringLiteral("0"));
        // Shows the first group and its buttons 0 to 5. Button 6, set visible as well, belongs to
        // the second group and is the one selected below.
        setting(db, QStringLiteral("RFVisible0"), QStringLiteral("True"));
        for (int k = 0; k < 6; ++k)
            setting(db, QStringLiteral("RVisible%1").arg(k), QStringLiteral("True"));
        setting(db, QStringLiteral("RVisible6"), QStringLiteral("True"));
        Running run(db);
        ready(run);
        run->cmdAdd->click();
        run->txt2[0]->setText(QStringLiteral("Title"));
        // Blanks do not count as text, so a required field that holds two of them is reported as
        // empty.
        run->txt2[2]->setText(QStringLiteral("  "));
        run->rbtn2[6]->setValue(true); // a selection in group 2 does not count for group 1
        dialogs().answerMessage(plat::vbOK);
        save(run);
        QCOMPARE(texts(dialogs().takeShown()), QStringList{message});
        QCOMPARE(store(db)->count(), 0);

        const QColor red = plat::colorFromValue(0x0000FF);
        if (kind == QLatin1String("picture")) {
            // A missing picture is marked by blinking its frame with Timer5, not by a colour. The
            // eighth tick ends it and leaves the frame hidden.
            QVERIFY(run->Timer5.isActive());
            QVERIFY(common::vb::visible(run->Image21));
            for (int t = 0; t < 8; ++t)
                fire(run->Timer5);
            QVERIFY(!run->Timer5.isActive());
            QVERIFY(!common::vb::visible(run->Image21));
            return;
        }
        // Message numbers count from 1 and the controls from 0: "TextBox: 3" marks txt2[2] and
        // "RadioField: 1" marks Rfield2[0]. The body has its own control, txtMain[1].
        QWidget *target = kind == QLatin1String("text")   ? static_cast<QWidget *>(run->txt2[2])
                          : kind == QLatin1String("body") ? static_cast<QWidget *>(run->txtMain[1])
                                                          : static_cast<QWidget *>(run->Rfield2[0]);
        QVERIFY(run->Timer4.isActive());
        QCOMPARE(common::vb::backColor(target), red);
        // The window keeps the field's own colour here while the field blinks. It is read now to
        // compare it with the colour after the last tick.
        const QColor saved = run->BlinkSavedColor;
        fire(run->Timer4);
        QCOMPARE(common::vb::backColor(target), plat::colorFromValue(0xFF0000));
        // Seven ticks and the one above make eight. The last must stop the timer, give the field
        // its colour back and set the count to 0, so that the next refusal starts afresh.
        for (int t = 1; t < 8; ++t)
            fire(run->Timer4);
        QVERIFY(!run->Timer4.isActive());
        QCOMPARE(common::vb::backColor(target), saved);
        QCOMPARE(run->BlinkCount, 0);
    }

    void editMovesTheRecordToItsNewTitle()
    {
        Database db(0);
        // Three records put beta in the middle, which makes its place in the store and its place
        // in the list tell different things after the edit.
        for (const char *t : {"alpha", "beta", "gamma"})
            addRecord(db, QLatin1String(t), QStringLiteral(".bmp"));
        const rec::RecordPaths paths(db.folder);
        // A history folder with a file in it, to see that this second folder follows the new title
        // along with the record folder.
        QVERIFY(QDir().mkpath(paths.historyRoot() + QLatin1String("/beta")));
        QFile snap(paths.historyRoot() + QLatin1String("/beta/snap.txt"));
        QVERIFY(snap.open(QIODevice::WriteOnly));
        snap.close();
        const qint64 betaId = store(db)->find(QStringLiteral("beta"))->id;

        Running run(db);
        ready(run);
        run->List1->setCurrentRow(1);
        QCOMPARE(run->txt[0]->text(), QStringLiteral("beta"));
        run->bEdit->click();
        QCOMPARE(run->AddMode, 0);
        QCOMPARE(run->txt2[0]->text(), QStringLiteral("beta"));
        // The file holds "beta body\r\n"; in the edit field the line end is a plain "\n".
        QCOMPARE(run->txtMain[1]->text(), QStringLiteral("beta body\n"));
        QCOMPARE(run->HadPicture, std::uint8_t(1));
        run->txt2[0]->setText(QStringLiteral("Delta"));
        run->txt2[1]->setText(QStringLiteral("changed"));
        save(run);
        QCOMPARE(dialogs().takeShown().size(), 0);

        const QString f = paths.recordsRoot() + QLatin1String("/Delta/");
        QStringList files = QDir(f).entryList(QDir::Files);
        files.sort();
        // The folder is renamed and so are the four files in it, as each carries the title in its
        // name. A file left as beta.txt would not be found under the new title.
        QCOMPARE(files, (QStringList{"Delta.bmp", "Delta.txt", "Delta_db.txt", "t_Delta.bmp"}));
        QVERIFY(!QFileInfo::exists(paths.recordsRoot() + QLatin1String("/beta")));
        QVERIFY(QFileInfo::exists(paths.historyRoot() + QLatin1String("/Delta/snap.txt")));
        QVERIFY(!QFileInfo::exists(paths.historyRoot() + QLatin1String("/beta")));

        auto s = store(db);
        // The store and the list differ on purpose: the row is updated in place, between alpha and
        // gamma with its old id, while the list shows the edited record last, at index 2.
        QCOMPARE(s->titles(), (QStringList{"alpha", "Delta", "gamma"})); // the row keeps its place
        QCOMPARE(s->find(QStringLiteral("Delta"))->id, betaId);
        QCOMPARE(s->find(QStringLiteral("Delta"))->st[0], QStringLiteral("changed"));
        QCOMPARE(s->find(QStringLiteral("Delta"))->foto, QStringLiteral(".bmp"));
        QCOMPARE(run->List1->item(2)->text(), QStringLiteral("Delta"));
        QCOMPARE(run->List1->currentRow(), 2);
        QCOMPARE(run->txt[0]->text(), QStringLiteral("Delta"));
        QCOMPARE(run->Label9->text(), QStringLiteral("3 from 3"));
        QVERIFY(!run->Image123->pixmap().isNull());

        // Another record may not take a title in use, whatever its case.
        run->List1->setCurrentRow(0);
        run->bEdit->click();
        run->txt2[0]->setText(QStringLiteral("DELTA"));
        dialogs().answerMessage(plat::vbOK);
        save(run);
        QCOMPARE(texts(dialogs().takeShown()), QStringList{Duplicate});
        // The refused edit must not have moved anything, so alpha's folder and body file are still
        // under their old name.
        QVERIFY(QFileInfo::exists(paths.recordsRoot() + QLatin1String("/alpha/alpha.txt")));
    }

    void aChangeOfCaseOnlyMovesNothing()
    {
        Database db(0);
        addRecord(db, QStringLiteral("abc"));
        const rec::RecordPaths paths(db.folder);
        Running run(db);
        ready(run);
        run->bEdit->click();
        run->txt2[0]->setText(QStringLiteral("ABC"));
        run->txtMain[1]->setText(QStringLiteral("new body"));
        save(run);
        QCOMPARE(dialogs().takeShown().size(), 0);
        QCOMPARE(store(db)->titles(), QStringList{"ABC"});
        // The row and the view take the new spelling, while the folder and its files keep the old
        // one. Titles are matched without regard to case, so the record is still found: the view
        // shows the new body from abc.txt.
        QStringList files = QDir(paths.recordsRoot() + QLatin1String("/abc")).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files, (QStringList{"abc.txt", "abc_db.txt"}));
        QCOMPARE(run->txt[0]->text(), QStringLiteral("ABC"));
        QCOMPARE(run->txtMain[0]->text(), QStringLiteral("new body"));
    }

    void aFailedMoveKeepsTheOldRecord()
    {
        Database db(0);
        addRecord(db, QStringLiteral("old"), QStringLiteral(".bmp"));
        const rec::RecordPaths paths(db.folder);
        // With a history folder present, undoing has two folders to answer for, and the checks at
        // the end look at both.
        QVERIFY(QDir().mkpath(paths.historyRoot() + QLatin1String("/old")));
        // A file of the new body's name in the old folder stops the move
        // halfway: the record folder has moved, its body cannot.
        QFile clash(paths.recordsRoot() + QLatin1String("/old/new.txt"));
        QVERIFY(clash.open(QIODevice::WriteOnly));
        clash.close();

        Running run(db);
        ready(run);
        run->bEdit->click();
        run->txt2[0]->setText(QStringLiteral("new"));
        dialogs().answerMessage(plat::vbOK);
        save(run);
        const auto shown = dialogs().takeShown();
        QCOMPARE(shown.size(), 1);
        // One message and an open edit panel: the typed text is not lost, and the user can choose
        // another title.
        QVERIFY(shown[0].text.startsWith(QLatin1String("Unexpected error. Err 75")));
        QVERIFY(common::vb::visible(run->Frame[3]));
        QCOMPARE(store(db)->titles(), QStringList{"old"});
        QStringList files = QDir(paths.recordsRoot() + QLatin1String("/old")).entryList(QDir::Files);
        files.sort();
        // The undo restores the old names and leaves the file that was in the way, new.txt, as it
        // found it. Neither root keeps a folder called new.
        QCOMPARE(files, (QStringList{"new.txt", "old.bmp", "old.txt", "old_db.txt", "t_old.bmp"}));
        QVERIFY(QFileInfo(paths.historyRoot() + QLatin1String("/old")).isDir());
        QVERIFY(!QFileInfo::exists(paths.recordsRoot() + QLatin1String("/new")));
        QVERIFY(!QFileInfo::exists(paths.historyRoot() + QLatin1String("/new")));
    }

    // The disk is full while a record is saved: one message, the edit
    // panel stays open, and the record keeps its files and its row (a new
    // record is not stored at all). A body or extras file that cannot be
    // written is "Error in save process!"; a new picture of an edited record
    // that cannot be copied stops the save first and is named with the
    // cause. With room again the same save goes through.
    void aFullDiskKeepsTheRecordAsItWas_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("picture"); // a new picture is chosen
        QTest::newRow("add") << true << "fresh" << false;
        QTest::newRow("add with a picture") << true << "fresh" << true;
        QTest::newRow("edit") << false << "rec" << false;
        QTest::newRow("edit with a new title") << false << "renamed" << false;
        QTest::newRow("edit with a new picture") << false << "rec" << true;
        QTest::newRow("edit with a new title and a new picture") << false << "renamed" << true;
    }
    void aFullDiskKeepsTheRecordAsItWas()
    {
        QFETCH(bool, adding);
        QFETCH(QString, title);
        QFETCH(bool, picture);
        Database db(0);
        addRecord(db, QStringLiteral("rec"), QStringLiteral(".bmp"));
        const rec::RecordPaths paths(db.folder);
        QVERIFY(QDir().mkpath(paths.historyRoot() + QLatin1String("/rec")));
        const auto files = [&] { return recordTree(paths); };
        // Taken before the window starts, with names and contents. The failed save is compared
        // with this state, so even a changed byte in an old file would show.
        const auto before = files();
        const rec::Row row = *store(db)->find(QStringLiteral("rec"));
        Running run(db);
        ready(run);
        if (adding)
            run->cmdAdd->click();
        else
            run->bEdit->click();
        run->txt2[0]->setText(title);
        run->txt2[1]->setText(QStringLiteral("changed"));
        // 4000 bytes against a limit of 100, so the body cannot be written in any of the rows.
        const QString body(4000, QLatin1Char('b'));
        run->txtMain[1]->setText(body);
        if (picture) {
            dialogs().answerFile(pictureFile(db.tmp.path(), QStringLiteral("other.png"), 30, 30));
            run->bOpen->click();
            dialogs().takeShown();
        }
        // What fails first decides the message. An edit copies its new picture before anything
        // else and names that file; an add with a picture reports the general error, as does a
        // save without one.
        const QStringList told{picture && !adding ? QStringLiteral("Unexpected error. Err 61 : Disk full: ") +
                                                        paths.pictureFile(title, QStringLiteral(".png"))
                                                  : QStringLiteral("Error in save process!")};
        for (qsizetype i = 0; i < told.size(); ++i)
            dialogs().answerMessage(plat::vbOK);
        {
            // The limit lasts as long as this object. The inner block ends it before the checks,
            // so the second save below finds room.
            const testing::FileSizeLimit limit(100);
            QVERIFY(limit.isSet());
            save(run);
        }
        QCOMPARE(texts(dialogs().takeShown()), told);
        QVERIFY(common::vb::visible(run->Frame[3]));
        QCOMPARE(files(), before);
        QCOMPARE(store(db)->titles(), QStringList{"rec"});
        QCOMPARE(store(db)->find(QStringLiteral("rec"))->st[0], row.st[0]);

        // Saved again without typing anything, which shows that the panel kept the title, the
        // fields, the body and the chosen picture through the failure.
        save(run);
        QCOMPARE(dialogs().takeShown().size(), 0);
        QVERIFY(!common::vb::visible(run->Frame[3]));
        QCOMPARE(testing::fileBytes(paths.bodyFile(title)), body.toUtf8() + "\r\n");
        QCOMPARE(store(db)->find(title)->st[0], QStringLiteral("changed"));
    }

    // Add with a picture on a full disk: the picture or its resized copy
    // that cannot be written is told once, with the record's file and the
    // cause. The add stops with nothing made (no row, no folder, no file, no
    // list entry) and the edit panel open; the same Save goes through once
    // there is room, with the picture.
    void addWithAPictureOnAFullDisk_data()
    {
        QTest::addColumn<QString>("format"); // of the chosen picture of 40 x 40 pixels
        QTest::addColumn<bool>("resized");   // the resized copy (bitmap data) is the file that does not fit
        QTest::newRow("picture") << "bmp" << false;
        QTest::newRow("resized copy") << "jpg" << true;
    }
    void addWithAPictureOnAFullDisk()
    {
        QFETCH(QString, format);
        QFETCH(bool, resized);
        Database db(0);
        addRecord(db, QStringLiteral("rec"), QStringLiteral(".bmp"));
        const rec::RecordPaths paths(db.folder);
        const auto before = recordTree(paths);
        Running run(db);
        ready(run);
        run->cmdAdd->click();
        run->txt2[0]->setText(QStringLiteral("fresh"));
        // A short body that fits into the 1000 bytes allowed below, which leaves the picture files
        // as the ones that do not.
        run->txtMain[1]->setText(QStringLiteral("body"));
        const QString ext = QLatin1Char('.') + format;
        const QString chosen = db.tmp.filePath(QStringLiteral("chosen") + ext);
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(chosen, qPrintable(format.toUpper())));
        dialogs().answerFile(chosen);
        run->bOpen->click();
        dialogs().takeShown();
        QCOMPARE(run->PicChosen, std::uint8_t(1));
        // A bitmap of 40 x 40 pixels at 24 bits needs 4800 bytes for its pixels alone, far over
        // 1000. The same plain blue as a JPEG stays under it. The check on the next line makes
        // sure that each row really fails on the file it is meant for.
        const qint64 room = 1000;
        QCOMPARE(QFileInfo(chosen).size() > room, !resized);
        // The message names the record's file that was to be written and not the chosen one, so
        // the path is built from the title and the extension.
        const QString told = resized ? paths.resizedPictureFile(QStringLiteral("fresh"), ext)
                                     : paths.pictureFile(QStringLiteral("fresh"), ext);
        dialogs().answerMessage(plat::vbOK);
        {
            const testing::FileSizeLimit limit(room);
            QVERIFY(limit.isSet());
            save(run);
        }
        QCOMPARE(texts(dialogs().takeShown()),
                 QStringList{QStringLiteral("Unexpected error. Err 61 : Disk full: ") + told});
        QVERIFY(common::vb::visible(run->Frame[3]));
        // Even the record folder of the new title must be gone again. If it stayed, a later add
        // would meet a folder that belongs to no row.
        QCOMPARE(recordTree(paths), before);
        QCOMPARE(store(db)->titles(), QStringList{"rec"});
        QCOMPARE(run->List1->count(), 1);

        save(run);
        QCOMPARE(dialogs().takeShown().size(), 0);
        QVERIFY(!common::vb::visible(run->Frame[3]));
        QCOMPARE(store(db)->titles(), (QStringList{"rec", "fresh"}));
        QCOMPARE(store(db)->find(QStringLiteral("fresh"))->foto, ext);
        QCOMPARE(testing::fileBytes(paths.pictureFile(QStringLiteral("fresh"), ext)), testing::fileBytes(chosen));
        // The resized copy is larger than the limit was, so in the row "resized copy" this is
        // indeed the file that could not be written before.
        QVERIFY(QFileInfo(paths.resizedPictureFile(QStringLiteral("fresh"), ext)).size() > room);
    }

    void editPictureChanges()
    {
        Database db(0);
        addRecord(db, QStringLiteral("pic"), QStringLiteral(".bmp"));
        const rec::RecordPaths paths(db.folder);
        Running run(db);
        ready(run);

        // A new picture of another extension replaces the old files.
        run->bEdit->click();
        dialogs().answerFile(pictureFile(db.tmp.path(), QStringLiteral("other.JPEG"), 30, 30));
        run->bOpen->click();
        // The extension is taken in small letters, and the new file names and the row use it in
        // that form.
        QCOMPARE(run->PicExt, QStringLiteral(".jpeg"));
        QCOMPARE(run->PictureChange, std::uint8_t(1));
        save(run);
        dialogs().takeShown();
        QStringList files = QDir(paths.recordFolder(QStringLiteral("pic"))).entryList(QDir::Files);
        files.sort();
        // Both old files, pic.bmp and t_pic.bmp, must go. The new names differ in extension, so
        // they would not be overwritten and would stay behind.
        QCOMPARE(files, (QStringList{"pic.jpeg", "pic.txt", "pic_db.txt", "t_pic.jpeg"}));
        QCOMPARE(store(db)->find(QStringLiteral("pic"))->foto, QStringLiteral(".jpeg"));

        // Deleting it leaves no picture files.
        run->bEdit->click();
        run->bDelPicture->click();
        // 1 stands for a newly chosen picture and 2 for a deleted one. The files are still there
        // at this point; the save removes them and empties the extension in the row.
        QCOMPARE(run->PictureChange, std::uint8_t(2));
        save(run);
        files = QDir(paths.recordFolder(QStringLiteral("pic"))).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files, (QStringList{"pic.txt", "pic_db.txt"}));
        QCOMPARE(store(db)->find(QStringLiteral("pic"))->foto, QString());
    }

    // Load Picture in an edit chooses the record's own picture, its resized
    // copy (from the record folder, the old one when the title changes too),
    // a picture of another extension, or a file that is gone by the save.
    // After the save the row names a picture that is there and holds what
    // was chosen; the record's own picture chosen again is no change, and a
    // chosen file that is gone leaves the old picture.
    void editChoosesAPicture_data()
    {
        QTest::addColumn<QString>("chosen");   // a file of the record folder, or one outside it
        QTest::addColumn<bool>("inRecord");    // the file is in the record folder
        QTest::addColumn<QString>("newTitle"); // the title saved
        QTest::addColumn<QString>("ext");      // the picture extension the row names afterwards
        QTest::addColumn<QString>("holds");    // what the picture file holds: "picture", "resized", "chosen"
        QTest::addColumn<bool>("gone");        // the chosen file is removed before the save
        QTest::newRow("own picture") << "pic.bmp" << true << "pic"
                                     << ".bmp"
                                     << "picture" << false;
        // The chosen path lies in a folder that the same save renames. The picture must come
        // through although its old path is gone afterwards.
        QTest::newRow("own picture, new title") << "pic.bmp" << true << "renamed"
                                                << ".bmp"
                                                << "picture" << false;
        QTest::newRow("resized copy") << "t_pic.bmp" << true << "pic"
                                      << ".bmp"
                                      << "resized" << false;
        QTest::newRow("resized copy, new title") << "t_pic.bmp" << true << "renamed"
                                                 << ".bmp"
                                                 << "resized" << false;
        QTest::newRow("another extension") << "other.JPEG" << false << "pic"
                                           << ".jpeg"
                                           << "chosen" << false;
        QTest::newRow("another extension, new title") << "other.JPEG" << false << "renamed"
                                                      << ".jpeg"
                                                      << "chosen" << false;
        // The picture is lost but the rest of the edit is not: the title changes, and the old
        // picture moves along and keeps its extension.
        QTest::newRow("gone by the save") << "gone.jpeg" << false << "renamed"
                                          << ".bmp"
                                          << "picture" << true;
    }
    void editChoosesAPicture()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, inRecord);
        QFETCH(QString, newTitle);
        QFETCH(QString, ext);
        QFETCH(QString, holds);
        QFETCH(bool, gone);
        Database db(0);
        addRecord(db, QStringLiteral("pic"), QStringLiteral(".bmp"));
        const rec::RecordPaths paths(db.folder);
        // The resized copy differs from the picture, so that each is known.
        QImage green(30, 20, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(green.save(paths.resizedPictureFile(QStringLiteral("pic"), QStringLiteral(".bmp")), "BMP"));
        const auto bytesOf = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray picture = bytesOf(paths.pictureFile(QStringLiteral("pic"), QStringLiteral(".bmp")));
        const QByteArray resized = bytesOf(paths.resizedPictureFile(QStringLiteral("pic"), QStringLiteral(".bmp")));
        const QString path = inRecord ? paths.recordFolder(QStringLiteral("pic")) + QLatin1Char('/') + chosen
                                      : pictureFile(db.tmp.path(), chosen, 50, 30);
        // Read before the save, because the file may be renamed or replaced by it, or removed by
        // the test.
        const QByteArray chosenBytes = bytesOf(path);
        const QByteArray expected = holds == QLatin1String("picture")   ? picture
                                    : holds == QLatin1String("resized") ? resized
                                                                        : chosenBytes;

        Running run(db);
        ready(run);
        run->bEdit->click();
        QCOMPARE(run->HadPicture, std::uint8_t(1));
        run->txt2[0]->setText(newTitle);
        dialogs().answerFile(path);
        run->bOpen->click();
        // Choosing the record's own picture sets this as well. That it is no change is found out
        // later, by the save.
        QCOMPARE(run->PictureChange, std::uint8_t(1));
        dialogs().takeShown();
        if (gone) {
            QVERIFY(QFile::remove(path));
            dialogs().answerMessage(plat::vbOK);
        }
        save(run);
        const QStringList told = texts(dialogs().takeShown());
        // For the missing file there is one message with its full path, and the save goes on. The
        // other rows must pass without a message.
        QCOMPARE(told, gone ? QStringList{path + QLatin1String(" does not exist!")} : QStringList());

        QCOMPARE(store(db)->titles(), QStringList{newTitle});
        QCOMPARE(store(db)->find(newTitle)->foto, ext);
        QCOMPARE(run->PhotoExt, ext);
        QStringList files = QDir(paths.recordFolder(newTitle)).entryList(QDir::Files);
        files.sort();
        QStringList names{newTitle + ext, newTitle + ".txt", newTitle + "_db.txt", "t_" + newTitle + ext};
        // Sorted as the list from disk is, because the place of the t_ name depends on the title:
        // "pic" comes before "t_pic", and so does "renamed" before "t_renamed".
        names.sort();
        QCOMPARE(files, names);
        QCOMPARE(QDir(paths.recordsRoot()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{newTitle}); // nothing left aside
        QCOMPARE(bytesOf(paths.pictureFile(newTitle, ext)), expected);
        // The resized copy is the old one when the picture did not change,
        // else the one made of the chosen picture.
        const QByteArray copy = bytesOf(paths.resizedPictureFile(newTitle, ext));
        // For the record's own picture the old green copy must still be there byte for byte. A
        // copy made anew from the red picture would have been red, which is how needless work
        // would show.
        if (holds == QLatin1String("picture")) {
            QCOMPARE(copy, resized);
        } else {
            const QImage made = QImage::fromData(copy);
            QVERIFY(!made.isNull());
            // The size of the new copy depends on the frame, so one pixel is compared: pictures of
            // a single colour keep it when they are scaled.
            QCOMPARE(made.pixelColor(0, 0), QImage::fromData(expected).pixelColor(0, 0));
        }
        QVERIFY(!run->Image123->pixmap().isNull());
    }

    void cancelLeavesEverything()
    {
        Database db(0);
        addRecord(db, QStringLiteral("keep"));
        Running run(db);
        ready(run);
        run->cmdAdd->click();
        run->txt2[0]->setText(QStringLiteral("typed"));
        run->txt2[3]->setText(QStringLiteral("more"));
        run->Chbox2[0]->setValue(1);
        run->cmdCancel->click();
        QVERIFY(!common::vb::visible(run->Frame[3]));
        QCOMPARE(run->txt[0]->text(), QStringLiteral("keep"));
        QCOMPARE(store(db)->count(), 1);
        // Cancel must leave no save waiting. A timer still running would store the abandoned
        // record a moment later.
        QVERIFY(!run->Timer44.isActive());
        // Add again starts from empty fields and the presets.
        run->cmdAdd->click();
        QCOMPARE(run->txt2[0]->text(), QString());
        QCOMPARE(run->txt2[3]->text(), QString());
        QCOMPARE(run->Chbox2[0]->value(), 0);
        run->cmdCancel->click();
        // Edit then Cancel keeps the record as it was.
        run->bEdit->click();
        run->txt2[0]->setText(QStringLiteral("other"));
        run->cmdCancel->click();
        // The title was changed in the panel and not saved, so the store must still list the old
        // one.
        QCOMPARE(store(db)->titles(), QStringList{"keep"});
    }

    void deleteRecord_data()
    {
        QTest::addColumn<QString>("daa");
        QTest::addColumn<int>("answer"); // 0: no question
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("shown");
        // With the setting empty or "1" the question is asked; with "0" it is not. After a
        // deletion the record before the deleted one is shown (r2 gone, r1 shown; r3 gone, r2
        // shown), or the new first one when the first was deleted.
        QTest::newRow("asked, yes, middle row") << "" << int(plat::vbYes) << 2 << true << "r1";
        QTest::newRow("asked, no") << "1" << int(plat::vbNo) << 2 << false << "r2";
        QTest::newRow("not asked, first row") << "0" << 0 << 0 << true << "r1";
        QTest::newRow("not asked, last row") << "0" << 0 << 3 << true << "r2";
    }
    void deleteRecord()
    {
        QFETCH(QString, daa);
        QFETCH(int, answer);
        QFETCH(int, row);
        QFETCH(bool, deleted);
        QFETCH(QString, shown);
        Database db(0);
        for (int i = 0; i < 4; ++i)
            addRecord(db, QStringLiteral("r%1").arg(i), QStringLiteral(".bmp"));
        const rec::RecordPaths paths(db.folder);
        const QString title = QStringLiteral("r%1").arg(row);
        // Given a history folder too, since a deletion has to remove both folders of the record
        // and a "no" has to keep both.
        QVERIFY(QDir().mkpath(paths.historyRoot() + QLatin1Char('/') + title));
        plat::saveSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA"), daa);

        Running run(db);
        ready(run);
        run->List1->setCurrentRow(row);
        // Queued just for the rows that ask. A spare answer would fail in cleanup().
        if (answer)
            dialogs().answerMessage(answer);
        run->cmdRemove->click();
        fire(run->Timer22);
        const auto asked = dialogs().takeShown();
        QCOMPARE(asked.size(), answer ? 1 : 0);
        if (answer) {
            QCOMPARE(asked[0].text, QStringLiteral("Are you sure you want to delete this record:( ") + title + " )?");
            QCOMPARE(asked[0].title, QStringLiteral("Delete Record"));
            QCOMPARE(asked[0].style, int(plat::vbYesNo | plat::vbQuestion));
        }
        QCOMPARE(store(db)->find(title).has_value(), !deleted);
        QCOMPARE(run->List1->count(), deleted ? 3 : 4);
        QCOMPARE(QFileInfo::exists(paths.recordsRoot() + QLatin1Char('/') + title), !deleted);
        QCOMPARE(QFileInfo::exists(paths.historyRoot() + QLatin1Char('/') + title), !deleted);
        if (deleted) {
            QCOMPARE(run->txt[0]->text(), shown);
            // The counter must agree with the selected row: after row 2 of four is deleted, row 1
            // is selected and it reads "2 from 3".
            QCOMPARE(run->Label9->text(), QString::number(run->List1->currentRow() + 1) + QLatin1String(" from 3"));
        }
    }

    // A store edited by hand holds "River 1" and its twin "river 1". The
    // twin reached by the list, by the search panel, by browsing or in the
    // sorted list is the record its edit saves and its Delete removes, by
    // its row: River 1's row and folders stay as they were. A twin without
    // folders of its own is shown as damaged (never with River 1's body),
    // and its save gives it folders of its own.
    void twinShownIsTheTwinSavedOrDeleted_data()
    {
        using Reach = testing::TwinRecords::Reach;
        QTest::addColumn<Reach>("reach");
        QTest::addColumn<bool>("ownFiles");
        QTest::addColumn<bool>("remove");
        const std::pair<const char *, Reach> reaches[] = {{"list", Reach::List},
                                                          {"search", Reach::Search},
                                                          {"browse", Reach::Browse},
                                                          {"sorted list", Reach::SortedList}};
        // Four ways to reach the twin, with and without folders, saved and deleted: 16 rows. The
        // names are put together from the same values, so a failing row can be read off its name.
        for (const auto &[name, reach] : reaches)
            for (bool ownFiles : {true, false})
                for (bool remove : {false, true})
                    QTest::addRow("%s, %s, %s", name, ownFiles ? "own folders" : "no folders",
                                  remove ? "delete" : "save")
                        << reach << ownFiles << remove;
    }
    void twinShownIsTheTwinSavedOrDeleted()
    {
        using testing::TwinRecords;
        QFETCH(TwinRecords::Reach, reach);
        QFETCH(bool, ownFiles);
        QFETCH(bool, remove);
        Database db(0);
        const TwinRecords twins(db, ownFiles);
        QVERIFY(!twins.firstFiles.isEmpty());
        Running run(db);
        // The helper takes the steps and makes the checks for every combination, so the window is
        // handed over without the usual ready() call.
        twins.reachAndDeleteOrSave(run.pad.get(), reach, remove, ownFiles);
    }

    // A twin's title may not change to another letter case of its title:
    // that is the other twin's title without regard to case.
    void aTwinCannotTakeAnotherCaseOfItsTitle()
    {
        using testing::TwinRecords;
        Database db(0);
        const TwinRecords twins(db, true);
        Running run(db);
        ready(run);
        TwinRecords::reach(run.pad.get(), TwinRecords::Reach::List, true);
        run->bEdit->click();
        run->txt2[0]->setText(QStringLiteral("RIVER 1"));
        dialogs().answerMessage(plat::vbOK);
        save(run);
        QCOMPARE(texts(dialogs().takeShown()), QStringList{Duplicate});
        // Both rows are looked up by id. By title, either spelling could bring back the other twin
        // and hide a mix-up.
        QCOMPARE(twins.row(twins.twinId)->name, TwinRecords::Twin);
        QCOMPARE(twins.row(twins.firstId)->name, TwinRecords::First);
        QCOMPARE(twins.filesOfFirst(), twins.firstFiles);
        QVERIFY(QFileInfo(twins.exact.recordFolder(TwinRecords::Twin)).isDir());
        run->cmdCancel->click();
    }

    // Beyond the 16-bit range of counts and rows (32,768 records) adding,
    // editing and deleting work as with a few records: nothing is reported,
    // the counter is right and the saved record is selected.
    void aStoreBeyondSixteenBitRowsWorksAsASmallOne()
    {
        // Well above 32767, the largest signed 16-bit number. A row or count squeezed into 16 bits
        // would wrap: 40000 would turn into -25536.
        const int n = 40000;
        Database db(0);
        {
            auto s = store(db);
            QVERIFY(s);
            sqlite3 *h = s->handle();
            sqlite3_stmt *insert = nullptr;
            // One transaction for all the rows. Without it SQLite would commit each of the 40000
            // inserts by itself, which takes far longer.
            QCOMPARE(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_prepare_v2(h, "INSERT INTO Stars (Name) VALUES (?)", -1, &insert, nullptr), SQLITE_OK);
            for (int i = 0; i < n; ++i) {
                const QByteArray title = "Bulk " + QByteArray::number(i);
                // SQLITE_TRANSIENT makes SQLite take its own copy of the text, as title is a new
                // variable in each pass. The reset below is needed before the statement can be
                // bound and run again.
                sqlite3_bind_text(insert, 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
                QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
            QCOMPARE(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        // The records the test shows have their files; the others are rows only.
        const rec::RecordPaths paths(db.folder);
        // Row 0 is the first in the list, 33000 is edited below, and the range around 35000 covers
        // the deleted record and its neighbours. A record shown without its files would bring up a
        // message that no answer is queued for.
        QList<int> shown{0, 33000};
        for (int i = 34990; i <= 35010; ++i)
            shown << i;
        for (const int i : shown) {
            const QString title = QStringLiteral("Bulk %1").arg(i);
            QVERIFY(QDir().mkpath(paths.recordFolder(title)));
            QVERIFY(rec::writeRecordExtras(paths, title, testing::plainExtras()));
        }
        plat::saveSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA"),
                          QStringLiteral("0"));
        Running run(db);
        ready(run);
        QCOMPARE(run->List1->count(), n);

        run->cmdAdd->click();
        run->txt2[0]->setText(QStringLiteral("Added"));
        save(run);
        QCOMPARE(dialogs().takeShown().size(), 0);
        QCOMPARE(store(db)->count(), n + 1);
        // Rows count from 0, so the added record is at index 40000 and the counter shows 40001.
        QCOMPARE(run->List1->currentRow(), n);
        QCOMPARE(run->txt[0]->text(), QStringLiteral("Added"));
        QCOMPARE(run->Label9->text(), QStringLiteral("40001 from 40001"));

        run->List1->setCurrentRow(33000);
        QCOMPARE(run->txt[0]->text(), QStringLiteral("Bulk 33000"));
        run->bEdit->click();
        run->txt2[0]->setText(QStringLiteral("Edited"));
        save(run);
        QCOMPARE(dialogs().takeShown().size(), 0);
        QCOMPARE(store(db)->count(), n + 1);
        QVERIFY(store(db)->find(QStringLiteral("Edited")));
        // The edited record moves to the end of the list, behind "Added". The list is as long as
        // before, so n is its last index again.
        QCOMPARE(run->List1->item(n)->text(), QStringLiteral("Edited"));
        QCOMPARE(run->List1->currentRow(), n);
        QCOMPARE(run->txt[0]->text(), QStringLiteral("Edited"));
        QCOMPARE(run->Label9->text(), QStringLiteral("40001 from 40001"));

        run->List1->setCurrentRow(35000);
        // Read from the view because the rows have shifted: with Bulk 33000 moved to the end, row
        // 35000 now shows Bulk 35001.
        const QString gone = run->txt[0]->text();
        run->cmdRemove->click();
        fire(run->Timer22);
        QCOMPARE(dialogs().takeShown().size(), 0);
        QCOMPARE(store(db)->count(), n);
        QVERIFY(!store(db)->find(gone));
        QCOMPARE(run->List1->count(), n);
        QCOMPARE(run->Label9->text(), QString::number(run->List1->currentRow() + 1) + QLatin1String(" from 40000"));
    }

    void deletingTheOnlyRecordClearsTheView()
    {
        Database db(0);
        addRecord(db, QStringLiteral("only"));
        plat::saveSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA"),
                          QStringLiteral("0"));
        Running run(db);
        ready(run);
        run->cmdRemove->click();
        // Both clicks come before the timer fires. If each started a deletion of its own, the
        // second would find no record left, and Timer22 would still be running after the first.
        run->cmdRemove->click(); // two clicks, one deletion
        fire(run->Timer22);
        QVERIFY(!run->Timer22.isActive());
        QCOMPARE(run->List1->count(), 0);
        QCOMPARE(run->txt[0]->text(), QString());
        // With nothing to select, the fields are emptied, the counter goes to 0 and Edit is
        // switched off, so that no edit can start without a record.
        QCOMPARE(run->Label9->text(), QStringLiteral("0 from 0"));
        QVERIFY(!run->bEdit->isEnabled());
    }

    void invisibleTitleOnEdit()
    {
        Database db(0);
        addRecord(db, QStringLiteral("abc"));
        Running run(db);
        ready(run);
        run->bEdit->click();
        // Made of characters that cannot be seen, so the field is not empty although it looks so.
        // An edit must refuse it just as an add does, or the list would show a blank line.
        run->txt2[0]->setText(QStringLiteral("\u200B\u00A0"));
        dialogs().answerMessage(plat::vbOK);
        save(run);
        QCOMPARE(texts(dialogs().takeShown()), QStringList{EmptyTitle});
        QVERIFY(run->Timer4.isActive());
        QCOMPARE(store(db)->titles(), QStringList{"abc"});
    }

    void aMissingPictureSourceIsTold()
    {
        Database db(0);
        addRecord(db, QStringLiteral("abc"));
        Running run(db);
        ready(run);
        run->cmdAdd->click();
        run->txt2[0]->setText(QStringLiteral("New"));
        // The picture has to exist when it is chosen, since it is loaded at once. It is removed
        // between the choice and the save, so the copying finds it missing.
        const QString source = pictureFile(db.tmp.path(), QStringLiteral("gone.bmp"), 20, 20);
        dialogs().answerFile(source);
        run->bOpen->click();
        QVERIFY(QFile::remove(source));
        dialogs().answerMessage(plat::vbOK);
        save(run);
        const auto shown = dialogs().takeShown();
        QCOMPARE(shown.size(), 2); // the file dialog, then the message
        QCOMPARE(shown[1].text, source + QLatin1String(" does not exist!"));
        QCOMPARE(shown[1].title, QStringLiteral("Source File Missing"));
        QCOMPARE(shown[1].style, int(plat::vbExclamation));
        // Saved without a picture: the row names none, and no resized copy
        // is left in its folder.
        QCOMPARE(store(db)->find(QStringLiteral("New"))->foto, QString());
        const rec::RecordPaths paths(db.folder);
        // The resized copy could be made without the source, from the picture already loaded. It
        // must not be written, because the row names no picture it would belong to.
        QCOMPARE(QDir(paths.recordFolder(QStringLiteral("New")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"New.txt", "New_db.txt"}));
        QCOMPARE(run->PhotoExt, QString());
        QVERIFY(dialogs().takeShown().isEmpty());
    }

    // A record folder that is a link: shown as damaged, never saved into,
    // deleted as a link.
    void aLinkedRecordFolderIsNeverFollowed()
    {
        Database db(0);
        addRecord(db, QStringLiteral("Linked"), QStringLiteral(".bmp"));
        const rec::RecordPaths paths(db.folder);
        const QString outside = db.tmp.filePath(QStringLiteral("outside"));
        // The real folder is moved out of the database and a link takes its place. Whatever
        // follows the link would read or change the files in outside.
        QVERIFY(QDir().rename(paths.recordFolder(QStringLiteral("Linked")), outside));
        QVERIFY(QFile::link(outside, paths.recordsRoot() + QLatin1String("/Linked")));
        auto contents = [&] {
            QStringList out;
            for (const QString &f : QDir(outside).entryList(QDir::Files, QDir::Name)) {
                QFile file(outside + QLatin1Char('/') + f);
                file.open(QIODevice::ReadOnly);
                out << f + QLatin1Char('=') + QString::fromLatin1(file.readAll().toHex());
            }
            return out;
        };
        const QStringList before = contents();
        // Body, extras, picture and resized copy. Without this count an empty list would equal an
        // empty list later, and the comparisons would prove nothing.
        QCOMPARE(before.size(), 4);
        plat::saveSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA"),
                          QStringLiteral("0"));

        // Queued before the window is built, because the first record is shown during the start
        // and its message comes up then.
        dialogs().answerMessage(plat::vbOK);
        Running run(db);
        ready(run);
        QCOMPARE(texts(dialogs().takeShown()),
                 QStringList{QStringLiteral("This record has an error! You must edit or delete it.")});
        QCOMPARE(run->txtMain[0]->text(), QString());

        // Editing it: the save is refused with a clear message.
        dialogs().answerMessage(plat::vbOK); // the body cannot be read
        run->bEdit->click();
        dialogs().takeShown();
        run->txt2[1]->setText(QStringLiteral("changed"));
        run->txtMain[1]->setText(QStringLiteral("new body"));
        dialogs().answerMessage(plat::vbOK);
        save(run);
        const auto refused = dialogs().takeShown();
        QCOMPARE(refused.size(), 1);
        QVERIFY(refused[0].text.startsWith(QLatin1String("The folder of this record is a link to another place")));
        // The row must keep its old text as well. Had the fields been stored before the folder was
        // looked at, the store and the files would no longer agree.
        QCOMPARE(store(db)->find(QStringLiteral("Linked"))->st[0], QStringLiteral("Linked one"));
        QCOMPARE(contents(), before);
        QVERIFY(common::vb::visible(run->Frame[3]));
        run->cmdCancel->click();

        // A new record of that title is refused alike (the leftover link stays).
        QVERIFY(store(db)->remove(store(db)->find(QStringLiteral("Linked"))->id));
        run->cmdAdd->click();
        // Small letters here and a capital in the name of the link: the title meets the leftover
        // link all the same.
        run->txt2[0]->setText(QStringLiteral("linked"));
        dialogs().answerMessage(plat::vbOK);
        save(run);
        QVERIFY(texts(dialogs().takeShown()).value(0).startsWith(QLatin1String("The folder of this record is a link")));
        QCOMPARE(store(db)->count(), 0);
        QCOMPARE(contents(), before);
        run->cmdCancel->click();

        // Deleting removes the link, not what it points at.
        addRecord(db, QStringLiteral("Other"));
        auto s = store(db);
        rec::Row row;
        row.name = QStringLiteral("Linked");
        row.foto = QStringLiteral(".bmp");
        QVERIFY(s->add(row));
        s.reset();
        // The first window is closed before the second one starts on the same database, so that
        // the new one reads the rows added here from the store.
        run.pad.reset();
        Running again(db);
        ready(again);
        // This time the message comes with the selection and not at the start, since the sound
        // record Other is first in the list.
        dialogs().answerMessage(plat::vbOK); // shown again as damaged
        again->List1->setCurrentRow(1);
        dialogs().takeShown();
        QCOMPARE(again->txt[0]->text(), QStringLiteral("Linked"));
        again->cmdRemove->click();
        fire(again->Timer22);
        QCOMPARE(texts(dialogs().takeShown()), QStringList());
        QVERIFY(!store(db)->find(QStringLiteral("Linked")));
        // A link counts as one even if its target is missing, so this looks at the link itself.
        // The next check shows that the four files it pointed at are as they were.
        QVERIFY(!QFileInfo(paths.recordsRoot() + QLatin1String("/Linked")).isSymLink());
        QCOMPARE(contents(), before);
    }

    // A link in the place of the body or the extras file: the view does not
    // show what it points at, and a save puts a regular file in its place.
    void linkedRecordFilesAreNeverFollowed_data()
    {
        QTest::addColumn<bool>("body");
        QTest::newRow("body") << true;
        QTest::newRow("extras") << false;
    }
    void linkedRecordFilesAreNeverFollowed()
    {
        QFETCH(bool, body);
        Database db(0);
        addRecord(db, QStringLiteral("abc"));
        const rec::RecordPaths paths(db.folder);
        const QString secret = db.tmp.filePath(QStringLiteral("secret.txt"));
        {
            QFile f(secret);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Well-formed extras, so that only the link can make them damaged.
            rec::Extras e = testing::plainExtras();
            // This text would turn up in txt[8] if the view read the extras through the link.
            e[rec::ExtraTextFirst] = QStringLiteral("SECRET");
            f.write(body ? QByteArray("SECRET\r\n") : rec::serializeExtras(e));
        }
        // The bytes are kept now, because a save that wrote through the link would change this
        // file and nothing else would show it.
        const QByteArray secretBytes = [&] {
            QFile f(secret);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const QString file = body ? paths.bodyFile(QStringLiteral("abc")) : paths.extrasFile(QStringLiteral("abc"));
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::link(secret, file));

        dialogs().answerMessage(plat::vbOK);
        Running run(db);
        ready(run);
        QCOMPARE(texts(dialogs().takeShown()),
                 QStringList{QStringLiteral("This record has an error! You must edit or delete it.")});
        QVERIFY(!run->txtMain[0]->text().contains(QLatin1String("SECRET")));
        QVERIFY(!run->txt[8]->text().contains(QLatin1String("SECRET")));

        // The edit reads the body anew and reports it a second time. Linked extras bring no
        // further message at this point.
        if (body)
            dialogs().answerMessage(plat::vbOK); // the body cannot be read
        run->bEdit->click();
        dialogs().takeShown();
        QVERIFY(!run->txtMain[1]->text().contains(QLatin1String("SECRET")));
        run->txtMain[1]->setText(QStringLiteral("mended"));
        save(run);
        QCOMPARE(dialogs().takeShown().size(), 0);
        // The save replaces the link by a file of its own. Opening the old name for writing would
        // have followed the link instead.
        QVERIFY(!QFileInfo(file).isSymLink());
        QVERIFY(QFileInfo(file).isFile());
        QFile f(secret);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), secretBytes);
        QCOMPARE(run->txtMain[0]->text(), QStringLiteral("mended"));
    }

    // A change of title the program could not finish is put right when the
    // window starts: the record shows whole under its old title.
    void anUnfinishedTitleChangeIsPutRightAtStart()
    {
        Database db(0);
        addRecord(db, QStringLiteral("Old"), QStringLiteral(".bmp"));
        const rec::RecordPaths paths(db.folder);
        // The record is known by its id in the journal, since its title is the very thing that was
        // changing.
        const qint64 id = store(db)->find(QStringLiteral("Old"))->id;
        // Stopped after the record folder and its body moved, before the row.
        QVERIFY(
            QDir().rename(paths.recordsRoot() + QLatin1String("/Old"), paths.recordsRoot() + QLatin1String("/New")));
        QVERIFY(QDir().rename(paths.recordsRoot() + QLatin1String("/New/Old.txt"),
                              paths.recordsRoot() + QLatin1String("/New/New.txt")));
        QFile journal(paths.changeJournal());
        QVERIFY(journal.open(QIODevice::WriteOnly));
        // The journal holds, line by line, a heading, the row id, the old title, the new title and
        // the picture extension. The row still says Old, so the change is undone and not
        // completed.
        journal.write("record title change 1\n" + QByteArray::number(id) + "\nOld\nNew\n.bmp\n");
        journal.close();

        Running run(db);
        ready(run);
        QCOMPARE(dialogs().takeShown().size(), 0);
        QCOMPARE(run->txt[0]->text(), QStringLiteral("Old"));
        QCOMPARE(run->txtMain[0]->text(), QStringLiteral("Old body"));
        QVERIFY(!QFileInfo::exists(paths.changeJournal()));
        QVERIFY(!QFileInfo::exists(paths.recordsRoot() + QLatin1String("/New")));
    }

    // A deletion stopped after its row went: its folders are removed at the
    // next start and nothing of them is left beside the records.
    void aStoppedDeletionIsFinishedAtStart()
    {
        Database db(0);
        addRecord(db, QStringLiteral("Kept"));
        addRecord(db, QStringLiteral("Gone"), QStringLiteral(".bmp"));
        const rec::RecordPaths paths(db.folder);
        QVERIFY(QDir().mkpath(paths.historyRoot() + QLatin1String("/Gone")));
        struct Stopped {};
        // The exception stands in for the program being ended at this step: nothing after it runs,
        // and leaving the block closes the store. Had the step not been reached, QFAIL would
        // report it.
        try {
            auto s = store(db);
            rec::deleteRecord(*s, paths, *s->find(QStringLiteral("Gone")), [](rec::ChangeStep step) {
                if (step == rec::ChangeStep::DeleteFiles)
                    throw Stopped{};
                return true;
            });
            QFAIL("the deletion was not stopped");
        } catch (const Stopped &) {
        }

        Running run(db);
        ready(run);
        QCOMPARE(dialogs().takeShown().size(), 0);
        QCOMPARE(run->List1->count(), 1);
        const auto entries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        // Hidden entries are listed too, as what waits for removal could bear another name than
        // the record did.
        QCOMPARE(QDir(paths.recordsRoot()).entryList(entries), QStringList{"Kept"});
        QCOMPARE(QDir(paths.historyRoot()).entryList(entries), QStringList());
    }

    // A save stopped while a new picture waited aside to take the old one's
    // place: at the next start the record shows with its old picture and
    // nothing is left aside.
    void aStoppedPictureReplacementIsPutRightAtStart()
    {
        Database db(0);
        addRecord(db, QStringLiteral("Old"), QStringLiteral(".bmp"));
        const rec::RecordPaths paths(db.folder);
        const QString chosen = pictureFile(db.tmp.path(), QStringLiteral("new.gif"), 20, 20);
        struct Stopped {};
        try {
            auto s = store(db);
            const rec::Row old = *s->find(QStringLiteral("Old"));
            rec::Row row = old;
            // The title changes together with the picture, so the next start has both to settle.
            // It keeps the new title, since the record is shown as New, and goes back to the old
            // picture.
            row.name = QStringLiteral("New");
            rec::changeRecordPicture(*s, paths, old, row, old.foto,
                                     {db.tmp.path(), QStringLiteral("new.gif"), QStringLiteral("new.gif"),
                                      QStringLiteral(".gif"), "RESIZED"},
                                     true, [](rec::ChangeStep step) {
                                         if (step == rec::ChangeStep::PictureInPlace)
                                             throw Stopped{};
                                         return true;
                                     });
            QFAIL("the save was not stopped");
        } catch (const Stopped &) {
        }
        const auto entries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        // Makes sure that the stop came at the right moment. With nothing waiting aside, the
        // checks after the restart would pass without testing anything.
        QCOMPARE(QDir(paths.recordsRoot()).entryList(entries).size(), 2); // the record and what waits aside

        Running run(db);
        ready(run);
        QCOMPARE(dialogs().takeShown().size(), 0);
        QCOMPARE(run->txt[0]->text(), QStringLiteral("New"));
        QCOMPARE(run->PhotoExt, QStringLiteral(".bmp"));
        QVERIFY(!run->Image123->pixmap().isNull());
        QCOMPARE(QDir(paths.recordsRoot()).entryList(entries), QStringList{"New"});
        // The chosen picture is the user's own file, which is copied and must survive the clearing
        // up.
        QVERIFY(QFileInfo::exists(chosen));
    }

    void pictureFitsTheFrame_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("frame");
        QTest::addColumn<QSizeF>("shown");
        QTest::addColumn<QSizeF>("resized");
        // The frame is measured in units of which 15 make a pixel. 200 x 150 pixels are 3000 x
        // 2250 units; halved to fit the width of 1500 they become 1500 x 1125.
        QTest::newRow("landscape too wide")
            << QSize(200, 150) << QSizeF(1500, 1500) << QSizeF(1500, 1125) << QSizeF(1500, 1125);
        // The one row where the two sizes differ. On screen the square fills the frame of 2000 x
        // 1500, while the copy that is saved keeps its shape at 2000 x 2000.
        QTest::newRow("square stretched")
            << QSize(200, 200) << QSizeF(2000, 1500) << QSizeF(2000, 1500) << QSizeF(2000, 2000);
        // 40 x 60 pixels are 600 x 900 units and fit the frame, so the picture keeps its size and
        // is not enlarged.
        QTest::newRow("small portrait") << QSize(40, 60) << QSizeF(2055, 2055) << QSizeF(600, 900) << QSizeF(600, 900);
        QTest::newRow("tall") << QSize(200, 400) << QSizeF(2000, 2000) << QSizeF(1000, 2000) << QSizeF(1000, 2000);
    }
    void pictureFitsTheFrame()
    {
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, frame);
        QFETCH(QSizeF, shown);
        QFETCH(QSizeF, resized);
        Database db(1);
        Running run(db);
        ready(run);
        run->cmdAdd->click();
        common::vb::move(run->Image21, 100, 200, frame.width(), frame.height());
        dialogs().answerFile(pictureFile(db.tmp.path(), QStringLiteral("p.bmp"), pixels.width(), pixels.height()));
        run->bOpen->click();
        QCOMPARE(QSizeF(common::vb::width(run->Image2123), common::vb::height(run->Image2123)), shown);
        // Centred across the frame. For the tall picture: 100 + 2000 / 2 - 1000 / 2 = 600.
        QCOMPARE(common::vb::left(run->Image2123), 100 + frame.width() / 2 - shown.width() / 2);
        QCOMPARE(QSizeF(common::vb::width(run->picResized), common::vb::height(run->picResized)), resized);
        // Back from units to pixels: 1500 x 1125 gives an image of 100 x 75. The original is kept
        // beside it in its full size.
        QCOMPARE(run->picResizedImage.size(), (resized / 15).toSize());
        QCOMPARE(run->picOriginalImage.size(), pixels);

        // Cancelling the next dialog keeps the choice; Delete Picture drops it.
        dialogs().answerFile(std::nullopt);
        run->bOpen->click();
        QCOMPARE(run->PicTitle, QStringLiteral("p.bmp"));
        run->bDelPicture->click();
        QCOMPARE(run->PicChosen, std::uint8_t(0));
        QVERIFY(run->Image2123->pixmap().isNull());
    }

    void anUnreadablePictureIsReported()
    {
        Database db(1);
        Running run(db);
        ready(run);
        run->cmdAdd->click();
        const QString bad = db.tmp.filePath(QStringLiteral("bad.bmp"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        // The file itself is there and can be opened; its content is what fails. The answers are
        // for two dialogs in turn, the choice of the file and then the message.
        dialogs().answerFile(bad);
        dialogs().answerMessage(plat::vbOK);
        run->bOpen->click();
        const auto shown = dialogs().takeShown();
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[1].text.startsWith(QLatin1String("Unexpected error. Err 481 : ")));
        // The failed file must not count as chosen, or the next save would try to store it as the
        // record's picture.
        QCOMPARE(run->PicChosen, std::uint8_t(0));
        QVERIFY(run->PicExt.isEmpty());
    }
};

TAB_TEST_MAIN(TestRecordWindowEdit)
#include "tst_recordwindow_edit.moc"
