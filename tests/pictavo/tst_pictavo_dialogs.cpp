// The settings dialog (keys written, the save point, Cancel, the rows check,
// captions shown whole), File Info and Save Image As of the picture browser.

#include "common/openfile.h"
#include "common/ui/roundcorners.h"
#include "pictavo/imagefile.h"
#include "pictavo/settingsdialog.h"
#include "pictavofixture.h"
#include "platform/ui/captionfit.h"
#include "platform/units.h"
#include "tests/support/captioncheck.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <QWindow>

using testing::OwnerDeleter;
using testing::PictavoFixture;

using common::OpenWithAssociation;
using common::setOpenWithHandler;
using common::ui::RoundCorners;

using testing::ScriptedDialogs;

namespace {

// Gives the whole file as bytes. A file that cannot be opened gives a marker instead of an empty
// array, so a comparison tells a missing file from an empty one.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The keys of [Settings] in file order.
QStringList keyOrder(const QString &ini)
{
    QStringList keys;
    // No section is tracked: lines of the whole file are looked at in turn, so the result is the
    // keys of [Settings] as long as no other section holds keys.
    for (const QByteArray &line : bytesOf(ini).split('\n')) {
        const int eq = line.indexOf('=');
        // A section line such as "[Settings]" and the empty piece after the last newline have no
        // '=', so indexOf gives -1 and they are left out. For "rows=4" eq is 4, and the key is the
        // four bytes before it.
        if (eq > 0)
            keys.append(QString::fromUtf8(line.left(eq)));
    }
    return keys;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before each test
// function and before each row of its data. A slot ending in _data supplies the rows for the test
// of the same name. The order counts here, because the last test changes state of the whole
// process.
class TestPictavoDialogs : public QObject {
    Q_OBJECT
private slots:
    // The scripted dialogs are one object shared by the tests. The reset keeps queued answers and
    // recorded dialogs of one test, also of one that stopped early, out of the next.
    void init() { ScriptedDialogs::instance().reset(); }

    // Starts from a file holding seven keys, two of them with values the combo boxes do not offer,
    // and saves. Keys already there keep their places, and missing ones are appended in the
    // dialog's order. A second save without a file shows that order in full.
    void saveWritesElevenKeys()
    {
        PictavoFixture fx;
        const QString ini = QDir(fx.resource).filePath(QStringLiteral("Morvane.INI"));
        auto owner = fx.start();
        // Locals are destroyed in reverse order: first the dialog made further down, then this
        // guard, and last the fixture with its folders. Keep these declarations in this order.
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        // The file is removed after the start, so that the keys set next are the only ones in it
        // and their order is known.
        QFile::remove(ini);
        fx.setKeys({{"dest", fx.pictures},
                    {"gselfrc", "&H000080FF"},
                    {"gformc", "8421504"},
                    {"rows", "13"},
                    {"slsh", "7"},
                    {"showll", "2"},
                    {"lnvar", "0"}});
        pictavo::SettingsDialog set(f);
        // Constructing the dialog is enough to disable the main window; it need not be shown. Save
        // and Cancel both enable it again.
        QVERIFY(!f->isEnabled());
        QCOMPARE(set.cbo0->count(), 9);
        QCOMPARE(set.cbo1->count(), 14);
        QCOMPARE(set.cbo0->currentText(), QStringLiteral("4")); // 13 is no item
        // The stored slsh is "7", yet the box shows "1", and Save then writes "1" over the 7.
        QCOMPARE(set.cbo1->currentText(), QStringLiteral("1"));
        QVERIFY(set.Check[2]->isChecked()); // showll "2"
        QVERIFY(!set.Check[1]->isChecked());
        // The dialog is not shown in this test, so isVisible() would be false for its controls
        // whatever their state. isHidden() tells whether the control itself was hidden.
        QVERIFY(set.btn2->isHidden());

        // The colour dialog opens on the current colour.
        ScriptedDialogs::instance().answerColor(QColor(1, 2, 3));
        set.cmb0->click();
        QCOMPARE(set.buttonColour(set.cmb0), QColor(1, 2, 3));
        set.btn0->click();
        QVERIFY(f->isEnabled());
        // Twelve keys: the dialog's eleven, and "dest", which it does not write but leaves in
        // place. The first seven stand as they were set above, and the five from "anigifp" on were
        // missing and follow.
        QCOMPARE(keyOrder(ini), (QStringList{"dest", "gselfrc", "gformc", "rows", "slsh", "showll", "lnvar", "anigifp",
                                             "showmb", "frameprop", "beeps", "sautor"}));
        QCOMPARE(fx.key(QStringLiteral("rows")), QStringLiteral("4"));
        QCOMPARE(fx.key(QStringLiteral("slsh")), QStringLiteral("1"));
        // The value was stored as &H000080FF and comes back in decimal: 0x80 * 256 + 0xFF = 32768
        // + 255 = 33023. The colour is the same, only the notation changes.
        QCOMPARE(fx.key(QStringLiteral("gselfrc")), QStringLiteral("33023"));
        // Red is the lowest byte, then green, then blue: 1 + 512 + 196608 = 197121. This also
        // shows that cmb0 is the button behind "gformc".
        QCOMPARE(fx.key(QStringLiteral("gformc")), QString::number(1 + 2 * 256 + 3 * 65536));
        // Any number of a checked box is not kept as it was: "2" was read as checked and is
        // written as "1".
        QCOMPARE(fx.key(QStringLiteral("showll")), QStringLiteral("1"));
        QCOMPARE(fx.key(QStringLiteral("lnvar")), QStringLiteral("0"));
        // The save point is a byte-for-byte copy of the settings file as it stands after the save,
        // not as it was before.
        QCOMPARE(bytesOf(QDir(fx.resource).filePath(QStringLiteral("1.INI"))), bytesOf(ini));

        // The order of a first write: all eleven keys in the dialog's order.
        QFile::remove(ini);
        pictavo::SettingsDialog again(f);
        again.btn0->click();
        QCOMPARE(keyOrder(ini), (QStringList{"rows", "showll", "lnvar", "gformc", "gselfrc", "slsh", "anigifp",
                                             "showmb", "frameprop", "beeps", "sautor"}));
    }

    // The save point 1.INI that is a link to a file of the user is not
    // written through: the dialog says the save point cannot be written,
    // with the file and the cause.
    void linkedSavePointIsNotWritten()
    {
        PictavoFixture fx;
        auto owner = fx.start();
        OwnerDeleter d{owner};
        QTemporaryDir home;
        const QString userFile = home.filePath(QStringLiteral("mine.txt"));
        QVERIFY(testing::writeBytes(userFile, "mine\n"));
        const QString point = QDir(fx.resource).filePath(QStringLiteral("1.INI"));
        QVERIFY(QFile::link(userFile, point));
        pictavo::SettingsDialog set(owner->form1());
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        // One answer is queued, for the one message expected. Save runs to its end inside click(),
        // so the dialogs shown can be read right after it.
        set.btn0->click();
        const auto shown = ScriptedDialogs::instance().takeShown();
        // A failed QCOMPARE returns from the test, so this check of the count also guards the
        // access to shown[0] below.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
                 QStringLiteral("The save point 1.INI cannot be written.\r\nUnexpected error. Err 75 : Path/File "
                                "access error: ") +
                     point);
        // Both ends are checked: the user's file keeps its contents, and the link is still a link,
        // so it was not replaced by a regular file either.
        QCOMPARE(bytesOf(userFile), QByteArray("mine\n"));
        QVERIFY(QFileInfo(point).isSymLink());
        // The function under the dialog reports the same refusal to its caller by returning false.
        QVERIFY(!pictavo::writeSavePoint(QDir(fx.resource).filePath(QStringLiteral("Morvane.INI"))));
    }

    // On a full disk the settings file keeps its bytes, no save point is
    // made from it, and the dialog says so.
    void aFullDiskIsTold()
    {
        PictavoFixture fx;
        auto owner = fx.start();
        OwnerDeleter d{owner};
        const QString ini = QDir(fx.resource).filePath(QStringLiteral("Morvane.INI"));
        const QByteArray before = bytesOf(ini);
        // Hidden files are listed too, so that a temporary file left behind by the failed write
        // would show in the comparison at the end.
        const QStringList files = QDir(fx.resource).entryList(QDir::Files | QDir::Hidden);
        pictavo::SettingsDialog set(owner->form1());
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        {
            // The limit lives only within these braces. It covers the click alone and is gone
            // before the results are read and compared.
            const testing::FileSizeLimit limit(8);
            QVERIFY(limit.isSet());
            set.btn0->click();
        }
        const auto shown = ScriptedDialogs::instance().takeShown();
        // One message only: after the settings file has failed, the save point is not tried and
        // does not add a message of its own.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Unexpected error. Err 61 : Disk full: ") + ini);
        QCOMPARE(shown[0].style, int(plat::vbCritical));
        QCOMPARE(bytesOf(ini), before);
        // The same names as before the click: neither a 1.INI nor a leftover of the write was
        // added.
        QCOMPARE(QDir(fx.resource).entryList(QDir::Files | QDir::Hidden), files);
    }

    void cancelWritesNothing()
    {
        PictavoFixture fx;
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        const QString ini = QDir(fx.resource).filePath(QStringLiteral("Morvane.INI"));
        const QByteArray before = bytesOf(ini);
        pictavo::SettingsDialog set(f);
        // The box is flipped first, so that there is a change which Cancel has to drop. Without
        // it, an unchanged file would prove little.
        set.Check[3]->setChecked(!set.Check[3]->isChecked());
        set.btn1->click();
        QVERIFY(f->isEnabled());
        QVERIFY(f->Timer5->isActive());
        QCOMPARE(bytesOf(ini), before);
        QVERIFY(!QFileInfo::exists(QDir(fx.resource).filePath(QStringLiteral("1.INI"))));
    }

    // No control box: the window manager's close, minimise and maximise do
    // not take the dialog away; Cancel closes it.
    void onlySaveAndCancelClose()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        // On the heap, because WA_DeleteOnClose makes Qt delete the dialog when it closes; an
        // object on the stack would be destroyed twice. The QPointer turns null at the deletion
        // and shows whether the dialog is still there.
        auto *set = new pictavo::SettingsDialog(f);
        QPointer<pictavo::SettingsDialog> alive(set);
        set->setAttribute(Qt::WA_DeleteOnClose);
        set->show();
        QVERIFY(QTest::qWaitForWindowExposed(set));
        const Qt::WindowFlags flags = set->windowFlags();
        QCOMPARE(set->windowType(), Qt::Dialog);
        // CustomizeWindowHint keeps Qt from adding the default title bar buttons of a dialog, so
        // the title hint has to be asked for by itself.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint)));

        // A close request from outside, as the window manager's button sends it.
        set->windowHandle()->close();
        QVERIFY(alive);
        QVERIFY(set->isVisible());
        QVERIFY(!f->isEnabled());
        for (Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
            set->setWindowState(state);
            // A change of the window state may be taken back only after events have been handled,
            // so the check is retried for a while.
            QTRY_COMPARE(set->windowState(), Qt::WindowNoState);
            QVERIFY(set->isVisible());
        }
        set->btn1->click();
        // Qt defers the deletion on close to the event loop. QTRY_VERIFY keeps the loop running
        // until the pointer is null, where a plain QVERIFY would be too early.
        QTRY_VERIFY(!alive);
        QVERIFY(f->isEnabled());
    }

    void pagesOfTheDialog()
    {
        PictavoFixture fx;
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::SettingsDialog set(owner->form1());
        QCOMPARE(set.windowTitle(), QStringLiteral("Settings"));
        // At 15 twips to the pixel, 7770 / 15 = 518 and 4200 / 15 = 280.
        QCOMPARE(set.size(), QSize(518, 280)); // 7770 x 4200 twips
        QVERIFY(!set.FrameList1_1->isHidden());
        QVERIFY(set.FrameList1_2->isHidden());
        set.TabStrip1_Click(2);
        QCOMPARE(set.ShownPage, 2);
        QVERIFY(set.FrameList1_1->isHidden());
        QVERIFY(!set.FrameList1_2->isHidden());
        // FrameList1_0 is not one of the two pages that take turns: it stays when page 2 replaces
        // page 1.
        QVERIFY(!set.FrameList1_0->isHidden());
        set.btn1->click();
    }

    void rowsCheck_data()
    {
        QTest::addColumn<int>("picked");
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("rows");
        // Ten rows are too many for a screen of 12000 twips, and the check comes down to nine. The
        // next row shows a choice that fits and is returned unchanged.
        QTest::newRow("10 on 12000") << 10 << 12000 << 9;
        QTest::newRow("4 on 11520") << 4 << 11520 << 4;
        // When no number of rows fits, the check gives back the number picked instead of zero or
        // the smallest one.
        QTest::newRow("10 on 2000: none fits") << 10 << 2000 << 10;
    }
    void rowsCheck()
    {
        QFETCH(int, picked);
        QFETCH(int, screen);
        QFETCH(int, rows);
        QCOMPARE(pictavo::checkedRowCount(picked, screen), rows);
    }

    void rowsCheckInTheDialog()
    {
        PictavoFixture fx;
        // A fixed screen of 16000 x 12000 twips makes the result independent of the machine's
        // display. The height is that of the "10 on 12000" row above, so nine is expected again.
        pictavo::setScreenTwipsOverride(QSize(16000, 12000));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::SettingsDialog set(owner->form1());
        set.cbo0->setCurrentText(QStringLiteral("10"));
        // Setting the text from code does not make Qt emit the activated signal of a user's
        // choice, so the handler is called directly.
        set.cbo0_Click();
        QCOMPARE(set.CheckedRows, 9);
        // Ten was picked and nine fits, so btn2 appears to offer the smaller number. Its click
        // only puts 9 into the box; the file gets it at Save.
        QVERIFY(!set.btn2->isHidden());
        set.btn2->click();
        QCOMPARE(set.cbo0->currentText(), QStringLiteral("9"));
        set.btn0->click();
        QCOMPARE(fx.key(QStringLiteral("rows")), QStringLiteral("9"));
    }

    void fileInfo_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1023") << qint64(1023) << "1023 Bytes";
        // 1536 / 1024 = 1.5. The expected text goes through QLocale, because the decimal sign
        // depends on the locale the test runs in.
        QTest::newRow("1536") << qint64(1536) << QLocale().toString(1.5, 'f', 2) + " KB";
        QTest::newRow("1 MB") << qint64(1048576) << QLocale().toString(1.0, 'f', 2) + " MB";
        // The product 3221225472 is above the largest 32-bit int, 2147483647. The cast of the
        // first factor makes the multiplication itself run in 64 bits.
        QTest::newRow("3 GB") << qint64(3) * 1073741824 << QLocale().toString(3.0, 'f', 2) + " GB";
    }
    void fileInfo()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(pictavo::sizeText(bytes), text);
    }

    void fileInfoText()
    {
        PictavoFixture fx;
        // The name has two dots on purpose: only the last suffix is taken off, which leaves
        // "my.photo" as the name.
        fx.addPicture(QStringLiteral("my.photo.jpg"), QSize(64, 48), "JPEG");
        const QString path = QDir(fx.pictures).filePath(QStringLiteral("my.photo.jpg"));
        const QString text = pictavo::fileInfoText(path);
        // QVERIFY2 prints the whole text when the check fails, which shows how it differs.
        QVERIFY2(text.startsWith(QStringLiteral("Name: my.photo    Type: JPEG image\r\n\r\n")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Width:  64   picsels\r\nHeight:  48   picsels\r\n\r\n")));
        QVERIFY(text.contains(QStringLiteral("Size  ") + pictavo::sizeText(QFileInfo(path).size()) + "\r\n\r\n"));
        QVERIFY(text.contains(QStringLiteral("\r\nModified:  ")));
        QVERIFY(text.endsWith(QStringLiteral("Sourse Folder  ") + fx.pictures + "/"));
    }

    void saveImageAs()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        const QString source = QDir(fx.pictures).filePath(QStringLiteral("a.png"));
        const QString target = fx.root.filePath(QStringLiteral("copy.png"));
        QVERIFY(testing::writeBytes(target, "older contents"));
        // The dialog's question confirmed the replacement: the file is
        // copied over it.
        ScriptedDialogs::instance().answerFile(target);
        ScriptedDialogs::instance().answerMessage(plat::vbYes);
        pictavo::SaveImageAs(source, nullptr);
        QCOMPARE(bytesOf(target), bytesOf(source));
        auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].title, QStringLiteral("Save Image As"));
        // The dialog lists the files of the picture's type.
        QCOMPARE(shown[0].filters, QStringList{QStringLiteral("Files (*.png) (*.png)")});

        // The source itself: nothing changes.
        const QByteArray before = bytesOf(source);
        ScriptedDialogs::instance().answerFile(source);
        ScriptedDialogs::instance().answerMessage(plat::vbYes);
        pictavo::SaveImageAs(source, nullptr);
        QCOMPARE(bytesOf(source), before);

        // Cancelled: nothing written.
        ScriptedDialogs::instance().answerFile(std::nullopt);
        pictavo::SaveImageAs(source, nullptr);
        // Nothing left in the queue shows that the cancelled file dialog was really opened and
        // took its answer.
        QVERIFY(ScriptedDialogs::instance().allAnswered());

        // A full disk: told, and the file keeps its bytes, with nothing left
        // beside it.
        ScriptedDialogs::instance().takeShown();
        QVERIFY(testing::writeBytes(target, "older contents"));
        const QStringList files = QDir(fx.root.path()).entryList(QDir::Files | QDir::Hidden);
        ScriptedDialogs::instance().answerFile(target);
        ScriptedDialogs::instance().answerMessage(plat::vbYes);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        {
            const testing::FileSizeLimit limit(8);
            pictavo::SaveImageAs(source, nullptr);
        }
        shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[2].text, QStringLiteral("Unexpected error. Err 61 : Disk full: ") + target);
        QCOMPARE(shown[2].title, QStringLiteral("Save Image As"));
        // The replacement was confirmed, and the older contents still survive, because the copy
        // could not be completed.
        QCOMPARE(bytesOf(target), QByteArray("older contents"));
        QCOMPARE(QDir(fx.root.path()).entryList(QDir::Files | QDir::Hidden), files);
    }

    // The name is typed with or without its extension, over a file that is
    // there: the dialog asks about the file that will be written, Yes
    // replaces it, No writes nothing (the dialog stays, then is cancelled).
    // A new name typed without its extension gets it, without a question.
    void saveImageAsAsksBeforeReplacing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer"); // 0: no question
        QTest::addColumn<QString>("written");
        QTest::newRow("without extension, Yes") << "victim" << int(plat::vbYes) << "victim.jpg";
        QTest::newRow("without extension, No") << "victim" << int(plat::vbNo) << "";
        QTest::newRow("with extension, Yes") << "victim.jpg" << int(plat::vbYes) << "victim.jpg";
        QTest::newRow("with extension, No") << "victim.jpg" << int(plat::vbNo) << "";
        QTest::newRow("new name without extension") << "fresh" << 0 << "fresh.jpg";
        // A name with a suffix of its own is complete as typed: "fresh.copy" does not become
        // "fresh.copy.jpg", while "fresh" takes .jpg from the picture.
        QTest::newRow("new name with a dot of its own") << "fresh.copy" << 0 << "fresh.copy";
    }
    void saveImageAsAsksBeforeReplacing()
    {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, written);
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("shown.jpg"), QSize(40, 30), "JPEG");
        const QString source = QDir(fx.pictures).filePath(QStringLiteral("shown.jpg"));
        QTemporaryDir out;
        const QString victim = QDir(out.path()).filePath(QStringLiteral("victim.jpg"));
        const QByteArray earlier("the user's earlier picture");
        QVERIFY(testing::writeBytes(victim, earlier));

        auto &d = ScriptedDialogs::instance();
        d.answerFile(QDir(out.path()).filePath(typed));
        if (answer != 0)
            d.answerMessage(answer);
        // After No the file dialog opens a second time, and this answer cancels it. Without it
        // that second dialog would find the queue empty.
        if (answer == plat::vbNo)
            d.answerFile(std::nullopt);
        pictavo::SaveImageAs(source, nullptr);
        QVERIFY(d.allAnswered());
        const auto shown = d.takeShown();
        // One dialog when there is no question, two with a Yes (file dialog, question), and three
        // with a No (file dialog, question, file dialog again).
        QCOMPARE(shown.size(), answer == 0 ? 1 : answer == plat::vbYes ? 2 : 3);
        if (answer != 0) {
            QCOMPARE(shown[1].kind, QStringLiteral("message"));
            QCOMPARE(shown[1].title, QStringLiteral("Save Image As"));
            // The question names "victim.jpg" also in the rows where only "victim" was typed, so
            // the extension is added before the file is looked for.
            QCOMPARE(shown[1].text, QStringLiteral("victim.jpg already exists.\nDo you want to replace it?"));
        }
        // victim.jpg is there in each row, replaced or not, and a new name is added to it. The
        // list is sorted to match the listing by name.
        QStringList files{QStringLiteral("victim.jpg")};
        if (!written.isEmpty() && !files.contains(written))
            files.append(written);
        files.sort();
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
        // Only a Yes puts the picture's bytes into victim.jpg. In the rows with a No or with a new
        // name it keeps the earlier ones.
        QCOMPARE(bytesOf(victim), written == QLatin1String("victim.jpg") ? bytesOf(source) : earlier);
        if (!written.isEmpty())
            QCOMPARE(bytesOf(QDir(out.path()).filePath(written)), bytesOf(source));
    }

    void smallHelpers()
    {
        // A window of 4260 x 3360 twips: 284 x 224 pixels with round corners.
        QWidget w(nullptr, Qt::FramelessWindowHint);
        w.resize(284, 224);
        RoundCorners(&w);
        const QRegion mask = w.mask();
        QCOMPARE(mask.boundingRect(), QRect(0, 0, 284, 224));
        // Corner pixels are cut off, while the middle of the top edge (284 / 2 = 142) and a point
        // 20 pixels inside remain. Coordinates start at 0, so (283, 223) is the last pixel.
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(!mask.contains(QPoint(283, 223)));
        QVERIFY(mask.contains(QPoint(142, 0)));
        QVERIFY(mask.contains(QPoint(20, 20)));

        // No program for the file: the message, with the path handed over as it is.
        QStringList handed;
        // Returning false reports that no program took the file, which leads to the message. The
        // handler refers to the local list, so it has to be taken out again before the list goes
        // out of scope.
        setOpenWithHandler([&handed](const QString &p) {
            handed.append(p);
            return false;
        });
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        OpenWithAssociation(QStringLiteral("/tmp/a b; rm -rf x.zzz"));
        setOpenWithHandler({});
        // The blanks and the semicolon arrive as part of one single string: the path is neither
        // split nor quoted on its way.
        QCOMPARE(handed, QStringList{QStringLiteral("/tmp/a b; rm -rf x.zzz")});
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Unkwown filetype."));
        QCOMPARE(shown[0].title, QStringLiteral("Info"));
        QCOMPARE(shown[0].style, 64);
    }

    // Every caption of both pages shows whole in the substitute faces, at
    // the controls' design places and sizes; both tabs show. (Last: it fits
    // captions from here on.)
    void everyCaptionShowsWhole()
    {
        // A precondition: text widths depend on the font, so the results below mean something only
        // when the design font is replaced by this face.
        QCOMPARE(QFontInfo(plat::makeFont(QStringLiteral("MS Sans Serif"), 8.25, false, false)).family(),
                 QStringLiteral("Liberation Sans"));
        // The application font belongs to the whole process. It is kept here and put back at the
        // end.
        const QFont before = QApplication::font();
        // As the program starts: the design font, the fitting.
        QApplication::setFont(plat::makeFont(QStringLiteral("MS Sans Serif"), 8.25, false, false));
        plat::ui::installCaptionFitting(*qApp);
        PictavoFixture fx;
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::SettingsDialog set(owner->form1());
        set.show();
        QVERIFY(QTest::qWaitForWindowExposed(&set));
        int fitted = 0;
        for (int page : {1, 2}) {
            // Both pages are visited, because only the controls of the page in front are showing.
            // The events are then processed, so that pending layout and fitting are done before
            // the captions are measured.
            set.TabStrip1_Click(page);
            QCOMPARE(set.ShownPage, page);
            QCoreApplication::processEvents();
            QCOMPARE(testing::cutCaptions(&set), QStringList());
            fitted += testing::fittedCaptions(&set);
        }
        // "**Color of the frame of the selected image" and "**Grid preview
        // background color" needed it.
        QVERIFY(fitted >= 2);
        set.btn1->click();
        QApplication::setFont(before);
    }
};

TAB_TEST_MAIN(TestPictavoDialogs)
#include "tst_pictavo_dialogs.moc"
