// Showing records: fields, extras, pictures fitted into the box or hidden when
// they are no files, the view guards, browsing, sorting, the slide show and
// the hand-overs.

#include "tests/maincore/dbfixture.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/waits.h"

#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "main/core/recordpicture.h"
#include "main/records/recordfiles.h"
#include "main/records/recordstore.h"
#include "platform/convert.h"
#include "platform/errors.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>

using testing::Database;
using testing::Running;

// Checks how the record window shows stored records and how its view controls react. Apart from
// the pure geometry test, the tests follow one path: build a Database, change its files or
// settings, open a Running window on it, drive the widgets and compare what they show. The order
// matters, because the window already shows its first record when Running returns, so files must
// be in place by then, and so must the answers to messages raised while it opens. The tests share
// the ScriptedDialogs singleton, which is reset before each test and checked after it.
class TestRecordWindowShow : public QObject {
    Q_OBJECT

    static QString setting(const Database &db, const char *key)
    {
        // The fallback "?" keeps a missing key apart from an empty one: a comparison with
        // QString() passes only when the key was read as empty, not when it fell back.
        return common::ReadIni(db.ini(), QStringLiteral("Settings"), QLatin1String(key), QStringLiteral("?"));
    }

    // Writes an executable shell script that stands in for a helper program. Opening with
    // WriteOnly truncates, so a script already at the path is replaced. The QVERIFY returns from
    // this helper only: after a failed open the test is marked as failed, but its body runs on.
    static void script(const QString &path, const QByteArray &body)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        // The owner's execute bit is needed, as a newly created file has none and could not be
        // started as a program.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every test function and around each data row, so
    // answers queued by one case cannot reach the next.
    void init() { testing::ScriptedDialogs::instance().reset(); }
    // A queued answer that no dialog took fails the test here, so each answerMessage() also states
    // that a message must appear.
    void cleanup() { QVERIFY(testing::ScriptedDialogs::instance().allAnswered()); }

    // The expected rectangles include the box's origin. For "tall", the height limits: 2055 / 3000
    // = 0.685, so the width is 685 and the left edge 1000 + (2055 - 685) / 2 = 1685. For "wide",
    // the width limits: 2055 / 2500 = 0.822, so the height is 411 and the top 2000 + (2055 - 411)
    // / 2 = 2822.
    void pictureFit_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QRectF>("expected"); // relative to a box at 1000, 2000
        QTest::addColumn<bool>("stretch");
        QTest::newRow("tall") << QSizeF(2055, 2055) << QSizeF(1000, 3000) << QRectF(1685, 2000, 685, 2055) << true;
        QTest::newRow("wide") << QSizeF(2055, 2055) << QSizeF(2500, 500) << QRectF(1000, 2822, 2055, 411) << true;
        // A square picture larger than the box is given the box's own shape, not its own
        // proportions: 3000 x 3000 becomes 2055 x 1000.
        QTest::newRow("square larger takes the box")
            << QSizeF(2055, 1000) << QSizeF(3000, 3000) << QRectF(1000, 2000, 2055, 1000) << true;
        // A small square keeps its size and is centred, 1000 + (2055 - 500) / 2 = 1777.5, yet it
        // reports stretch as true, unlike the small landscape below.
        QTest::newRow("small square") << QSizeF(2055, 2055) << QSizeF(500, 500) << QRectF(1777.5, 2777.5, 500, 500)
                                      << true;
        QTest::newRow("exact square") << QSizeF(2055, 2055) << QSizeF(2055, 2055) << QRectF(1000, 2000, 2055, 2055)
                                      << true;
        QTest::newRow("small landscape") << QSizeF(2055, 2055) << QSizeF(1500, 1000)
                                         << QRectF(1277.5, 2527.5, 1500, 1000) << false;
        // A picture lower than the box is not shrunk even when it is wider. The 1500 wide picture
        // on the 1000 wide box starts at 1000 + (1000 - 1500) / 2 = 750, so it stands out by 250
        // on both sides.
        QTest::newRow("short and too wide for a portrait")
            << QSizeF(1000, 3000) << QSizeF(1500, 2000) << QRectF(750, 2500, 1500, 2000) << false;
    }
    void pictureFit()
    {
        QFETCH(QSizeF, box);
        QFETCH(QSizeF, picture);
        QFETCH(QRectF, expected);
        QFETCH(bool, stretch);
        const core::PictureFit f =
            core::fitPicture(1000, 2000, box.width(), box.height(), picture.width(), picture.height());
        QCOMPARE(QRectF(f.left, f.top, f.width, f.height), expected);
        QCOMPARE(f.stretch, stretch);
    }

    // Compares the widgets with the row and the extras file read straight from the store, so the
    // expected values do not pass through the window. The loops fix how the extras are laid out:
    // entries 0 to 8 go to txt[8] to txt[16], 9 to 38 to the check boxes and 40 to 87 to the
    // option buttons.
    void showsTheFirstRecordWithItsFieldsAndExtras()
    {
        Database db(3);
        Running run(db);
        QCOMPARE(run->List1->currentRow(), 0);
        QCOMPARE(run->txt[0]->text(), db.titles[0]);
        auto store = rec::RecordStore::open(db.folder + QLatin1String("/resource/Container.mdb"));
        const auto row = store->find(db.titles[0]);
        QVERIFY(row);
        // The row's st values sit one place further on in txt, because txt[0] holds the title:
        // st[0] is shown in txt[1] and st[5] in txt[6].
        for (int i = 0; i < 6; ++i)
            QCOMPARE(run->txt[i + 1]->text(), row->st[i]);
        rec::Extras extras;
        QCOMPARE(rec::readExtras(rec::RecordPaths(db.folder).extrasFile(db.titles[0]), extras), rec::ExtrasStatus::Ok);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(run->txt[i + 8]->text(), extras[size_t(i)]);
        // Check boxes are stored as "1" and the option buttons below as "True"; any other text
        // counts as not set.
        for (int i = 0; i < 30; ++i)
            QCOMPARE(run->Chbox[i]->value(), extras[size_t(9 + i)] == QLatin1String("1") ? 1 : 0);
        for (int i = 0; i < 48; ++i)
            QCOMPARE(run->rbtn[i]->value(), extras[size_t(40 + i)] == QLatin1String("True"));
        QCOMPARE(run->Label8->text(), QStringLiteral("1"));
        QCOMPARE(run->Label9->text(), QStringLiteral("1 from 3"));
        // The frame's visibility is polled, so the test also passes when the frame changes only
        // after the event loop has run.
        QTRY_COMPARE(common::vb::visible(run->Frame[4]), extras[rec::ExtraPictavoFlag] == QLatin1String("1"));
    }

    // The body file is written by hand with CRLF breaks, trailing blanks and blank lines. The
    // window must show plain line feeds and cut everything after the last visible character, while
    // the break between the two lines of text stays.
    void bodyLosesTrailingBlanksAndBreaks()
    {
        Database db(0);
        testing::addPlainRecord(db, QStringLiteral("Note"));
        const QString body = rec::RecordPaths(db.folder).bodyFile(QStringLiteral("Note"));
        QFile f(body);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("first line\r\ntext  \r\n\r\n  \r\n");
        f.close();
        Running run(db);
        QCOMPARE(run->txtMain[0]->text(), QStringLiteral("first line\ntext"));

        // A deleted body file comes back empty when the record is shown.
        QFile::remove(body);
        // Selecting the row that is already current changes nothing in a QListWidget, so the
        // selection is dropped first to make the window load the record again.
        run->List1->setCurrentRow(-1);
        run->List1->setCurrentRow(0);
        QCOMPARE(run->txtMain[0]->text(), QString());
        // Showing the record has created the body file anew: it holds two bytes although the field
        // shows empty text.
        QCOMPARE(QFileInfo(body).size(), 2);
    }

    void damagedExtrasAreReported()
    {
        Database db(0);
        testing::addPlainRecord(db, QStringLiteral("Broken"));
        const QString extras = rec::RecordPaths(db.folder).extrasFile(QStringLiteral("Broken"));
        QFile f(extras);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The literal is split because a hex escape takes in all hex digits that follow it, so
        // "ab" written directly after \x00 would become part of the escape. The lengths are passed
        // because the data holds a zero byte, at which a plain conversion would stop.
        f.write(QByteArray("\x05\x00"
                           "ab",
                           4) +
                QByteArray("\xff\x7f", 2)); // counts beyond the file
        f.close();
        // The answer is queued before the window opens, since the message about the damaged record
        // comes up while Running is being set up.
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        Running run(db);
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("This record has an error! You must edit or delete it."));
        QCOMPARE(shown[0].title, QStringLiteral("Error"));
        // The record is still selected and its title shown after the message, so the user can edit
        // or delete it as the message asks.
        QCOMPARE(run->txt[0]->text(), QStringLiteral("Broken"));
    }

    // Steps through three records with pictures and checks that each gives an extension, a visible
    // Image123 and a pixmap that was really loaded.
    void picturesShowFittedAndByContent()
    {
        Database db(3, true);
        Running run(db);
        for (int r = 0; r < 3; ++r) {
            run->List1->setCurrentRow(r);
            const QString ext = run->PhotoExt;
            QVERIFY2(!ext.isEmpty(), qPrintable(db.titles[r]));
            QVERIFY2(common::vb::visible(run->Image123), qPrintable(ext));
            QVERIFY(!run->Image123->pixmap().isNull());
            // The picture lies centred on the box and inside it when shrunk.
            const QRectF box(common::vb::left(run->Image1), common::vb::top(run->Image1),
                             common::vb::width(run->Image1), common::vb::height(run->Image1));
            const QRectF pic(common::vb::left(run->Image123), common::vb::top(run->Image123),
                             common::vb::width(run->Image123), common::vb::height(run->Image123));
            // Only the centres are compared, with a tolerance of less than one unit, so that
            // rounding of positions to whole pixels does not fail the test.
            QVERIFY(qAbs(pic.center().x() - box.center().x()) < 1 && qAbs(pic.center().y() - box.center().y()) < 1);
        }
    }

    void resizedCopyIsReadByItsContent()
    {
        // A t_ copy holds BMP data under the picture's own extension.
        Database db(0);
        testing::addPlainRecord(db, QStringLiteral("Photo"), QStringLiteral(".jpg"));
        const rec::RecordPaths paths(db.folder);
        QImage img(60, 30, QImage::Format_RGB32);
        img.fill(Qt::red);
        // The explicit "BMP" overrides the format QImage would choose from the .jpg name, which
        // gives a file whose name and content disagree. BMP is also lossless, so the exact pixel
        // comparison below holds.
        QVERIFY(img.save(paths.resizedPictureFile(QStringLiteral("Photo"), QStringLiteral(".jpg")), "BMP"));
        Running run(db);
        QVERIFY(common::vb::visible(run->Image123));
        // The pixmap keeps the file's 60 x 30 pixels, which shows that it was loaded from the copy
        // written above; any fitting to the box is left out of the pixmap.
        QCOMPARE(run->Image123->pixmap().size(), QSize(60, 30));
        QCOMPARE(run->Image123->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    }

    // A shown picture (the t_ copy, or a GIF itself) that leads to no regular
    // file is a damaged picture: the window opens with the record and without
    // the picture, having read nothing of it.
    void shownPictureThatIsNoFileIsHidden_data()
    {
        // The targets fail in different ways when read: the two devices never come to an end, a
        // FIFO without a writer blocks the reader, a folder cannot be read as a file, and the last
        // link leads nowhere. A loader that simply opened the path could hang or use up memory.
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("target");
        QTest::newRow("t_ copy to /dev/zero") << ".jpg"
                                              << "/dev/zero";
        QTest::newRow("t_ copy to /dev/urandom") << ".bmp"
                                                 << "/dev/urandom";
        QTest::newRow("gif to /dev/zero") << ".gif"
                                          << "/dev/zero";
        QTest::newRow("t_ copy to a FIFO") << ".png"
                                           << "fifo";
        QTest::newRow("t_ copy to a folder") << ".jpg"
                                             << "folder";
        QTest::newRow("t_ copy to nothing") << ".jpg"
                                            << "nothing";
    }
    void shownPictureThatIsNoFileIsHidden()
    {
        QFETCH(QString, ext);
        QFETCH(QString, target);
        Database db(0);
        testing::addPlainRecord(db, QStringLiteral("Photo"), ext, true);
        const QString shown = rec::RecordPaths(db.folder).shownPictureFile(QStringLiteral("Photo"), ext);
        QVERIFY(!shown.isEmpty());
        // The real picture has to go first, because a link cannot be made under a name that is
        // already taken.
        QFile::remove(shown);
        QVERIFY(testing::linkToNoFile(shown, target, db.folder + QLatin1String("/elsewhere")));
        Running run(db);
        // The title, first field and body must still be filled: a bad picture costs the record
        // nothing but its picture.
        QCOMPARE(run->txt[0]->text(), QStringLiteral("Photo"));
        QCOMPARE(run->txt[1]->text(), QStringLiteral("Photo one"));
        QCOMPARE(run->txtMain[0]->text(), QStringLiteral("Photo body"));
        QVERIFY(!common::vb::visible(run->Image123));
        QVERIFY(run->Image123->pixmap().isNull());
        // The extension stays known although nothing is shown, so PhotoExt alone does not tell
        // that a picture is visible.
        QCOMPARE(run->PhotoExt, ext);
    }

    // Clicks in the view must not change what the record holds. The extras are written before the
    // window opens, with entries 9 and 10 feeding Chbox[0] and Chbox[1] and entry 47 feeding
    // rbtn[7]. Set and clear boxes are both clicked, as are option buttons in the same and in
    // another group, and each must fall back to its stored state.
    void viewGuardsKeepTheStoredValues()
    {
        Database db(0);
        testing::addPlainRecord(db, QStringLiteral("Guarded"));
        rec::Extras extras;
        const rec::RecordPaths paths(db.folder);
        rec::readExtras(paths.extrasFile(QStringLiteral("Guarded")), extras);
        extras[9] = QStringLiteral("1");
        extras[10] = QStringLiteral("2");
        extras[40 + 7] = QStringLiteral("True"); // group 1, option 1
        QVERIFY(rec::writeRecordExtras(paths, QStringLiteral("Guarded"), extras));
        Running run(db);
        QCOMPARE(run->Chbox[0]->value(), 1);
        QCOMPARE(run->Chbox[1]->value(), 0); // a stored "2" settles at 0
        run->Chbox[0]->click();
        QCOMPARE(run->Chbox[0]->value(), 1);
        run->Chbox[2]->click();
        QCOMPARE(run->Chbox[2]->value(), 0);
        QVERIFY(run->rbtn[7]->value());
        // Option buttons normally clear their neighbours when one is chosen, so both sides are
        // checked: the clicked button must go off again and the stored one must be on.
        run->rbtn[9]->click();
        QVERIFY(run->rbtn[7]->value());
        QVERIFY(!run->rbtn[9]->value());
        run->rbtn[20]->click(); // another group
        QVERIFY(!run->rbtn[20]->value());
        QVERIFY(run->rbtn[7]->value());

        // Without a shown record the boxes stay clear.
        run->List1->setCurrentRow(-1);
        run->Chbox[0]->click();
        QCOMPARE(run->Chbox[0]->value(), 0);
        run->rbtn[3]->click();
        QVERIFY(!run->rbtn[3]->value());
    }

    // Ctrl+V is sent to the inner editor, which is where a user's key press arrives. The window
    // must answer with exactly one message and leave the body as it was.
    void pasteIntoTheViewBodyIsRefused()
    {
        Database db(1);
        Running run(db);
        const QString before = run->txtMain[0]->text();
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        QTest::keyClick(run->txtMain[0]->editor(), Qt::Key_V, Qt::ControlModifier);
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Can't change from here!"));
        QCOMPARE(shown[0].title, QStringLiteral("Tabulon Constructor JQ"));
        QCOMPARE(run->txtMain[0]->text(), before);
    }

    // The titles mix upper and lower case and one starts with an accented letter. A comparison by
    // character code would put "B" and "C" before "a"; the expected order a, B, b2, C, Été ignores
    // case. btn[2] sorts upwards, btn[3] downwards and btn[1] returns to the first row.
    void sortBrowseAndCount()
    {
        Database db(0);
        for (const char *t : {"B", "a", "C", "b2", "\xC3\x89t\xC3\xA9"}) // B, a, C, b2, Été
            testing::addPlainRecord(db, QString::fromUtf8(t));
        Running run(db);
        run->btn[2]->click();
        QStringList order;
        for (int i = 0; i < run->List1->count(); ++i)
            order << run->List1->item(i)->text();
        QCOMPARE(order, QStringList({QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b2"),
                                     QStringLiteral("C"), QString::fromUtf8("Été")}));
        QCOMPARE(run->txt[0]->text(), QStringLiteral("a"));
        QCOMPARE(run->Label9->text(), QStringLiteral("1 from 5"));
        run->cmdBack->click(); // at the start: nothing
        QCOMPARE(run->List1->currentRow(), 0);
        run->cmdNext->click();
        QCOMPARE(run->txt[0]->text(), QStringLiteral("B"));
        QCOMPARE(run->Label9->text(), QStringLiteral("2 from 5"));
        run->btn[3]->click();
        QCOMPARE(run->List1->item(0)->text(), QString::fromUtf8("Été"));
        QCOMPARE(run->List1->item(4)->text(), QStringLiteral("a"));
        // Six clicks are more than the four steps from the first to the last of five rows, so the
        // end is reached from any starting row and then passed at least twice.
        for (int i = 0; i < 6; ++i)
            run->cmdNext->click();
        QCOMPARE(run->List1->currentRow(), 4); // no wrap at the end
        run->btn[1]->click();
        QCOMPARE(run->List1->currentRow(), 0);
    }

    // The timer's handler is called directly, so the test does not depend on the interval. With
    // three records the first tick goes from row 0 to 1 and the show goes on; the second reaches
    // row 2, the last, and that same tick stops the timer and gives the button its resting colour
    // back.
    void slideShowStepsAndStops()
    {
        Database db(3);
        Running run(db);
        QCOMPARE(run->List1->currentRow(), 0);
        run->btn[0]->click();
        QVERIFY(run->Tauto.isActive());
        QCOMPARE(common::vb::backColor(run->btn[0]), plat::colorFromValue(0x8080FF));
        run->Tauto_Timer();
        QCOMPARE(run->List1->currentRow(), 1);
        QVERIFY(run->Tauto.isActive());
        run->Tauto_Timer();
        QCOMPARE(run->List1->currentRow(), 2);
        QVERIFY(!run->Tauto.isActive());
        QCOMPARE(common::vb::backColor(run->btn[0]), plat::colorFromValue(0xC0C0C0));
    }

    // Opens the window on an empty store and then on one with two records. The inner block closes
    // the first window before the second store is made, so the two never exist together.
    void activationEnablesByTheRecordCount()
    {
        Database empty(0);
        {
            Running run(empty);
            QCOMPARE(run->List1->currentRow(), -1);
            QCOMPARE(run->Label9->text(), QStringLiteral("0 from 0"));
            for (QWidget *w : std::initializer_list<QWidget *>{run->btn[0], run->btn[3], run->bFr2size, run->bEdit,
                                                               run->cmdRemove, run->cmdFind})
                QVERIFY(!w->isEnabled());
            QVERIFY(!common::vb::visible(run->cmdNext));
            run->cmdNext->click(); // nothing to step to
            QCOMPARE(run->List1->currentRow(), -1);
        }
        Database db(2);
        // The defaults are written first so that the two values set below replace them and count
        // as the user's own choice.
        common::ensureFirstRunDefaults(db.ini());
        common::WriteIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("FT3"),
                         QString()); // empty title: skipped
        common::WriteIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("tVisible5"),
                         QStringLiteral("False")); // txt(5) hidden: FT6 skipped
        Running run(db);
        QVERIFY(run->cmdRemove->isEnabled());
        QVERIFY(common::vb::visible(run->cmdNext));
        QStringList items;
        for (int i = 0; i < run->cboFind->count(); ++i)
            items << run->cboFind->itemText(i);
        // FT3 is empty, so Text3 is left out. The visibility keys count one lower than the titles,
        // so tVisible5 removes Text6. What remains is "Name" and four of the titles Text2 to
        // Text7.
        QCOMPARE(items, QStringList({QStringLiteral("Name"), QStringLiteral("Text2"), QStringLiteral("Text4"),
                                     QStringLiteral("Text5"), QStringLiteral("Text7")}));
        QCOMPARE(run->cboFind->currentText(), QStringLiteral("Name"));
        run->activate(); // a second activation adds nothing and keeps the record
        QCOMPARE(run->cboFind->count(), 5);
        run->List1->setCurrentRow(1);
        run->activate();
        QCOMPARE(run->List1->currentRow(), 1);
        run->pLoad();
        QCOMPARE(run->List1->currentRow(), 1); // the last row
        QCOMPARE(run->LCount->text(), QStringLiteral("2"));
    }

    void fieldMenusAndDoubleClicks()
    {
        // Records the menu requests instead of opening real popup menus, which would wait for the
        // user. It reads MenuField during the call, so the test also proves that the window sets
        // the field's index before it asks for the menu.
        struct Menus : core::RecordWindow::MenuHost {
            QStringList calls;
            core::RecordWindow *pad = nullptr;
            void popupField(const QPoint &) override { calls << QStringLiteral("field %1").arg(pad->MenuField); }
            void popupBody(const QPoint &, bool saveAs) override { calls << QStringLiteral("body %1").arg(saveAs); }
        } menus;
        Database db(1);
        Running run(db);
        menus.pad = run.pad.get();
        run->setMenuHost(&menus);
        QContextMenuEvent field(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
        QApplication::sendEvent(run->txt[3]->editor(), &field);
        QContextMenuEvent body(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
        // A QPlainTextEdit is a scroll area and receives context menu events through its viewport,
        // so the event is sent there and not to the editor itself as for the single line field.
        QApplication::sendEvent(static_cast<QPlainTextEdit *>(run->txtMain[0]->editor())->viewport(), &body);
        // The setting is changed while the window is open, and the next request already carries
        // the other saveAs value, so the window must look it up for each menu.
        common::WriteIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("Tsaveauto"), QStringLiteral("1"));
        QApplication::sendEvent(static_cast<QPlainTextEdit *>(run->txtMain[0]->editor())->viewport(), &body);
        QCOMPARE(menus.calls,
                 QStringList({QStringLiteral("field 3"), QStringLiteral("body 1"), QStringLiteral("body 0")}));
        // Detaches the local recorder, so the double click below runs without a menu host.
        run->setMenuHost(nullptr);

        QTest::mouseDClick(run->txt[1]->editor(), Qt::LeftButton);
        // A double click in a Qt line edit normally selects one word; here the whole text of the
        // field must be selected.
        QCOMPARE(run->txt[1]->selText(), run->txt[1]->text());
    }

    // Follows the window's hand-over to its two helper programs: what it writes to the settings,
    // how it starts them and what happens when one is missing. Small scripts take the place of the
    // programs.
    void handOvers()
    {
        Database db(0);
        testing::addPlainRecord(db, QStringLiteral("Shown"), QStringLiteral(".jpg"));
        const QString res = db.folder + QLatin1String("/resource");
        const QString log = db.folder + QLatin1String("/started.log");
        // Makes sure that the picture opener is missing for the first Image1_Click().
        QFile::remove(res + QLatin1String("/Picopen"));
        // The script logs its argument count and working folder, which shows that the browser gets
        // no arguments and is started in the resource folder. The log's path is quoted for the
        // shell, so blanks in it do no harm.
        script(res + QLatin1String("/Pictavo"), "echo \"Pictavo $# $(pwd)\" >> '" + log.toUtf8() + "'\n");
        Running run(db);

        // Picture browser: dest is the image folder, made on demand.
        run->Image4_Click();
        const QString folder = res + QLatin1String("/history/Shown");
        QCOMPARE(setting(db, "dest"), folder);
        QVERIFY(QFileInfo(folder).isDir());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), testing::ProgramWaitMs);
        const auto logged = [&] {
            QFile l(log);
            return l.open(QIODevice::ReadOnly) ? l.readAll() : QByteArray();
        };
        // The shell creates the log before echo writes to it, so an existing file may still be
        // empty; the content is therefore polled too. The canonical path is used because the
        // script may report its folder with links resolved.
        QTRY_COMPARE_WITH_TIMEOUT(logged(), "Pictavo 0 " + QFileInfo(res).canonicalFilePath().toUtf8() + "\n",
                                  testing::ProgramWaitMs);

        // Picture opener missing: the keys are cleared again, no message.
        run->Image1_Click();
        QCOMPARE(setting(db, "PicDir1"), QString());
        QCOMPARE(setting(db, "Pic1"), QString());
        script(res + QLatin1String("/Picopen"), "exit 0\n");
        run->Image1_Click();
        // The opener is given the record's full picture file, not the resized t_ copy that the
        // window shows.
        QCOMPARE(setting(db, "PicDir1"), res + QLatin1String("/folder/Shown/Shown.jpg"));
        QCOMPARE(setting(db, "Pic1"), QStringLiteral("P101"));

        // Picture browser missing: the system's message.
        QFile::remove(res + QLatin1String("/Pictavo"));
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        run->Image4_Click();
        // value(0) gives an empty entry when no dialog was shown, so a missing message fails the
        // comparison instead of reading past the list's end.
        QCOMPARE(testing::ScriptedDialogs::instance().takeShown().value(0).text,
                 QStringLiteral("Unexpected error. Err 53 : File not found"));
    }

    // Calls the slide show's tick from inside an open message box, as a running timer would while
    // the box waits in its own event loop. That tick must leave row 0 selected; the same call
    // after the box has closed moves on to row 1.
    void slideShowWaitsWhileAMessageIsOpen()
    {
        Database db(3);
        Running run(db);
        run->btn[0]->click();
        // A message box open (as when a record has an error) holds the show.
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        // Replaces the scripted provider for one message, since it has to run code while the
        // message counts as open. The other dialogs return nothing, as if cancelled.
        struct Nested : plat::DialogProvider {
            core::RecordWindow *pad;
            int message(const plat::MessageRequest &) override
            {
                pad->Tauto_Timer();
                return plat::vbOK;
            }
            std::optional<QString> input(const plat::InputRequest &) override { return {}; }
            std::optional<QString> file(const plat::FileRequest &) override { return {}; }
            std::optional<QFont> font(const plat::FontRequest &) override { return {}; }
            std::optional<QColor> color(const plat::ColorRequest &) override { return {}; }
        } nested;
        nested.pad = run.pad.get();
        plat::setDialogProvider(&nested);
        plat::msgBox(QStringLiteral("open"));
        // The scripted provider must be back before the test ends, as nested is a local object and
        // its pointer would dangle. The answer queued above was never taken, because nested
        // handled the message, so reset() drops it before cleanup() looks for leftovers.
        plat::setDialogProvider(&testing::ScriptedDialogs::instance());
        testing::ScriptedDialogs::instance().reset();
        QCOMPARE(run->List1->currentRow(), 0);
        run->Tauto_Timer();
        QCOMPARE(run->List1->currentRow(), 1);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the code moc
// generates for it has to be included here, after the declaration.
TAB_TEST_MAIN(TestRecordWindowShow)
#include "tst_recordwindow_show.moc"
