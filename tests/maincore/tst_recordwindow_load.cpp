// Start-up and loading of the record window: first-run settings, the layout
// from the settings keys, the record list, side panel, layout mirror.

#include "tests/maincore/dbfixture.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/settingsfiles.h"
#include "tests/support/testfiles.h"
#include "tests/support/waits.h"

#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "platform/atomicfile.h"
#include "platform/convert.h"
#include "platform/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>

using testing::Database;
using testing::Running;

// These tests prepare a database folder, start the record window on it and compare the controls,
// the settings file and the messages with fixed values. Constructing Running performs the start,
// so settings, links, missing files and dialog answers must be in place before that line.
// firstRun() writes the default settings without a window, and set() then changes single keys in
// them. The dialog script is shared by the tests: init() empties it, and cleanup() fails a test
// that left an answer unused.
class TestRecordWindowLoad : public QObject {
    Q_OBJECT

    static void set(const Database &db, const char *key, const QString &value)
    {
        // Uses the program's own settings writer, so the refusal to write through a link applies
        // here too. The result is not checked; a test that expects no write compares the file's
        // bytes.
        common::WriteIni(db.ini(), QStringLiteral("Settings"), QLatin1String(key), value);
    }
    // Needed before set() in tests that change one key of a full set; a window started afterwards
    // finds the file already there.
    static void firstRun(const Database &db) { common::ensureFirstRunDefaults(db.ini()); }

private Q_SLOTS:
    void init() { testing::ScriptedDialogs::instance().reset(); }
    void cleanup() { QVERIFY(testing::ScriptedDialogs::instance().allAnswered()); }

    void firstStartWritesTheSetThenApp()
    {
        Database db(3);
        // Makes sure the fixture wrote no settings, so that whatever is read below comes from the
        // start itself.
        QVERIFY(!QFile::exists(db.ini()));
        Running run(db);
        QVERIFY(run.result.running);
        const auto entries = plat::loadProfile(db.ini()).entries();
        // 823 first-run keys and the APP entry, which the start adds behind them.
        QCOMPARE(entries.size(), 824);
        const common::KeyValues defaults = common::firstRunDefaults();
        // Compares by position, so the order of the keys in the file is checked along with their
        // values; index 823 is left for APP.
        for (int i = 0; i < 823; ++i) {
            QCOMPARE(entries[i].key, defaults[i].first);
            QCOMPARE(entries[i].value, defaults[i].second);
        }
        QCOMPARE(entries[823].key, QStringLiteral("APP"));
        QCOMPARE(entries[823].value, db.folder + QLatin1String("/Demo"));
        // Running was given no program name here, and the fixture's name for that case is Demo.
        QCOMPARE(run->windowTitle(), QStringLiteral("db: Demo"));
        // FWidth 693, FHeight 496 in the Default skin: corners 48 wide, 30 and
        // 18 high, segments 8 by 8: 87 tiles across, 62 down.
        QCOMPARE(run->size(), QSize(48 + 87 * 8 + 48, 30 + 62 * 8 + 18));
    }

    void recordsListedInTableOrder()
    {
        Database db(3);
        Running run(db);
        QStringList listed;
        for (int i = 0; i < run->List1->count(); ++i)
            listed << run->List1->item(i)->text();
        // Both are ordered lists, so a list with the right titles in another order fails too.
        QCOMPARE(listed, db.titles);
        QCOMPARE(run->LCount->text(), QStringLiteral("3"));
    }

    void programWithDotsKeepsItsWholeName()
    {
        // Cutting the name at a dot, as for a file extension, would leave "My.Records" or "My" in
        // both the APP entry and the window title.
        Database db(1);
        Running run(db, QStringLiteral("My.Records.v2"));
        // The last argument is what ReadIni gives for a missing key, so a missing APP shows up as
        // "?" in the failure.
        QCOMPARE(common::ReadIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("APP"), QStringLiteral("?")),
                 db.folder + QLatin1String("/My.Records.v2"));
        QCOMPARE(run->windowTitle(), QStringLiteral("db: My.Records.v2"));
    }

    void helpFileBesideTheProgramStopsIt()
    {
        Database db(1);
        // Creates an empty file; the temporary QFile closes it at the end of the statement. Its
        // presence alone stops the start.
        QFile(db.folder + QLatin1String("/Help.chm")).open(QIODevice::WriteOnly);
        Running run(db);
        QVERIFY(!run.result.running);
        // A quiet end: exit code 0, and no answer is queued because no message is expected.
        QCOMPARE(run.result.exitCode, 0);
        // The help file has to be looked for before the first-run settings are written, or this
        // file would exist.
        QVERIFY(!QFile::exists(db.ini()));
    }

    // A database is copied and passed on: a settings file that is a link
    // to a file of the user is never written. The start says so, naming the
    // file, and ends; the target keeps its bytes.
    void linkedSettingsFileStopsTheStart_data()
    {
        // An empty target makes the test use the bytes of a first-run settings file. That row
        // shows that a link is refused even when what it points to would be perfectly good
        // settings.
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("a file of the user") << QByteArray("my notes\nline two\n");
        QTest::newRow("an initialised settings file") << QByteArray();
    }
    void linkedSettingsFileStopsTheStart()
    {
        QFETCH(QByteArray, target);
        Database db(2);
        firstRun(db);
        QTemporaryDir home;
        const QString userFile = home.filePath(QStringLiteral("notes.txt"));
        // Has to be read before the settings file is removed below.
        if (target.isEmpty())
            target = testing::fileBytes(db.ini());
        QVERIFY(testing::writeBytes(userFile, target));
        // A link cannot be created while a file of that name exists.
        QVERIFY(QFile::remove(db.ini()));
        QVERIFY(QFile::link(userFile, db.ini()));

        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        Running run(db);
        QVERIFY(!run.result.running);
        // No window is created when the start is refused, so nothing may be reached through run->
        // in this test.
        QVERIFY(!run.pad);
        QCOMPARE(run.result.exitCode, 1);
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("The settings file of this database is a link to another place: ") +
                                    db.ini() + QStringLiteral(". Nothing was changed."));
        QCOMPARE(shown[0].style, int(plat::vbCritical));
        // Neither the target's bytes nor the link itself may change: replacing the link with a
        // regular file would spare the target but still fail the next check.
        QCOMPARE(testing::fileBytes(userFile), target);
        QVERIFY(QFileInfo(db.ini()).isSymLink());
    }

    // Settings files as other systems save them: UTF-16 behind a UTF-8
    // mark, or without any mark. The customised values hold and the start
    // adds no second section; a file that cannot be decoded is named in a
    // message, ends the start and keeps its bytes.
    void settingsFilesInOtherEncodings_data()
    {
        // prefix goes in front of the encoded text, littleEndian sets its byte order, and decodes
        // says whether the window is expected to start.
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<bool>("littleEndian");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("UTF-8 mark, then UTF-16LE with its mark") << QByteArray("\xEF\xBB\xBF\xFF\xFE") << true << true;
        QTest::newRow("UTF-16LE without a mark") << QByteArray() << true << true;
        QTest::newRow("UTF-16BE without a mark") << QByteArray() << false << true;
        QTest::newRow("UTF-16LE cut short by a byte") << QByteArray() << true << false;
    }
    void settingsFilesInOtherEncodings()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(bool, littleEndian);
        QFETCH(bool, decodes);
        Database db(2);
        firstRun(db);
        set(db, "LText3", testing::customisedCaption());
        // The settings are written as UTF-8 first, with the customised caption in them, then
        // turned into UTF-16 as a whole.
        QByteArray bytes = prefix + testing::utf16Bytes(QString::fromUtf8(testing::fileBytes(db.ini())), littleEndian);
        // UTF-16 uses two bytes for each unit and this row has no prefix, so one byte less gives
        // an odd length and a last unit cut in half.
        if (!decodes)
            bytes.chop(1);
        testing::checkStartOnSettingsFile<Running>(
            db, bytes, decodes, testing::UndecodableSettings, [&db](const Running &) {
                // The section header stands at the very start in plain single bytes, so after the
                // start the file has neither a mark nor UTF-16 left.
                QVERIFY(testing::fileBytes(db.ini()).startsWith("[Settings]\r\n"));
                // Still 823 first-run keys and APP. A second set of defaults beside the user's
                // would raise the count.
                QCOMPARE(plat::loadProfile(db.ini()).entries().size(), 824);
            });
    }

    // Settings files as other systems and damage leave them: a stray zero
    // byte, UTF-16 with and without its mark, UTF-8 with a mark, text
    // without a section or key. A file whose settings are found starts with
    // the user's layout and gets no second section; any other is named in a
    // message, ends the start and keeps its bytes.
    void settingsFilesAsFoundAtStart_data()
    {
        // The helper has to add the columns as well: bytes, read and message are fetched by these
        // names below.
        testing::addSettingsFileRows(testing::customisedSettings(common::firstRunDefaults()));
    }
    void settingsFilesAsFoundAtStart()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QFETCH(QString, message);
        // No firstRun() here, because bytes is the complete content of the settings file.
        const Database db(2);
        testing::checkStartOnSettingsFile<Running>(db, bytes, read, message, [&db](const Running &) {
            QCOMPARE(plat::loadProfile(db.ini()).entries().size(), 824);
        });
    }

    // A settings file that becomes a link while the program runs is not
    // written through either: not by a settings save, not at the close.
    void settingsFileLinkedWhileRunningIsNotWritten()
    {
        Database db(2);
        Running run(db);
        QVERIFY(run.result.running);
        QTemporaryDir home;
        const QString userFile = home.filePath(QStringLiteral("notes.txt"));
        // The target is a full copy of the working settings, so a refusal can only come from the
        // link, not from the content.
        QVERIFY(QFile::copy(db.ini(), userFile));
        const QByteArray before = testing::fileBytes(userFile);
        QVERIFY(QFile::remove(db.ini()));
        QVERIFY(QFile::link(userFile, db.ini()));
        set(db, "LText3", QStringLiteral("Phone"));
        // writeSettings reports the refused write by returning false. The set() before it reports
        // nothing; the comparison of the bytes after the close covers both.
        QVERIFY(!common::writeSettings(db.ini(), {{QStringLiteral("FTop"), QStringLiteral("15")}}));
        // The close cannot keep the window's place and the find options, and
        // says so.
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        // The answer has to be queued before the close, since the message appears during this
        // call.
        run->close();
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Unexpected error. Err 75 : Path/File access error: ") + db.ini());
        QCOMPARE(testing::fileBytes(userFile), before);
        QVERIFY(QFileInfo(db.ini()).isSymLink());
    }

    void controlsStandWhereTheKeysSay_data()
    {
        // control is the Qt object name, written with its index in brackets. Hidden controls are
        // listed with a position too, because a key that hides a control does not stop it from
        // being placed.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("pixels");
        QTest::addColumn<bool>("shown");
        QTest::newRow("title") << "txt(0)" << QRect(336, 136, 113, 17) << true;
        QTest::newRow("text 1") << "txt(1)" << QRect(336, 176, 217, 17) << true;
        QTest::newRow("text 8 hidden") << "txt(8)" << QRect(140, 73, 133, 17) << false;
        QTest::newRow("body") << "txtMain(0)" << QRect(143, 410, 535, 67) << true;
        QTest::newRow("picture area") << "Image1" << QRect(23, 112, 137, 137) << true;
        QTest::newRow("radio field 0") << "Rfield(0)" << QRect(200, 73, 333, 43) << false;
        QTest::newRow("check box 0") << "Chbox(0)" << QRect(67, 73, 73, 17) << false;
    }
    void controlsStandWhereTheKeysSay()
    {
        QFETCH(QString, control);
        QFETCH(QRect, pixels);
        QFETCH(bool, shown);
        Database db(1);
        Running run(db);
        // A control without exactly this object name is not found, and the test stops here instead
        // of using a null pointer.
        auto *w = run->findChild<QWidget *>(control);
        QVERIFY(w);
        QCOMPARE(w->geometry(), pixels);
        QCOMPARE(common::vb::visible(w), shown);
    }

    void captionsColoursAndFonts()
    {
        Database db(1);
        firstRun(db);
        set(db, "LText3", QStringLiteral("Phone"));
        set(db, "Color2", QStringLiteral("&H000000FF")); // red label text
        set(db, "FItalic2", QStringLiteral("True"));
        // The key is present with an empty value, which is not the same as a missing key: the
        // label stays empty, and the field's title falls back to its number, counted from one, so
        // index 4 gives "Text5".
        common::WriteIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("LText4"), QString());
        Running run(db);
        QCOMPARE(run->Label[3]->text(), QStringLiteral("Phone"));
        // Red is in the lowest byte of the value, so &H000000FF gives 255, 0, 0 and not blue.
        QCOMPARE(common::vb::foreColor(run->Label[0]), QColor(255, 0, 0));
        QCOMPARE(common::vb::backColor(run->Label[0]), QColor(0xD4, 0xD0, 0xC8)); // &H8000000F
        QVERIFY(run->txt[1]->editor()->font().italic());
        // Points become pixels at 96 dots per inch: 8 * 96 / 72 is 10.67, rounded to 11, and 12 *
        // 96 / 72 is exactly 16.
        QCOMPARE(run->txt[1]->editor()->font().pixelSize(), 11); // 8 points
        QCOMPARE(run->Label[0]->font().pixelSize(), 16);         // 12 points
        QVERIFY(run->Label[0]->font().bold());
        QCOMPARE(run->Label[4]->text(), QString());
        QCOMPARE(run->FieldTitles[4], QStringLiteral("Text5"));
    }

    // A value that is no number stops the layout with its message; the
    // records are listed all the same, so the database never looks empty.
    void badKeyStopsTheLoadWithItsMessage_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("letters") << QByteArray("abc");
    }
    void badKeyStopsTheLoadWithItsMessage()
    {
        QFETCH(QByteArray, value);
        Database db(2);
        firstRun(db);
        set(db, "tTop4", QStringLiteral("@@"));
        // The value is put in as raw bytes, past the settings writer. The "@@" written before is a
        // mark that the replacement below can find.
        QFile ini(db.ini());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QByteArray bytes = ini.readAll();
        ini.close();
        bytes.replace("tTop4=@@", "tTop4=" + value);
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(bytes);
        ini.close();
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        Running run(db);
        QVERIFY(run.result.running); // the start-up goes on
        // One message only, although the layout stops and the rest of the start goes on.
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Error: 13\r\nType mismatch"));
        QCOMPARE(shown[0].title, QString());
        QCOMPARE(shown[0].style, int(plat::vbCritical));
        // Fields are placed in index order, so field 3 already has its place when the bad tTop4 is
        // reached, and field 4 keeps a top of 0.
        QCOMPARE(common::vb::top(run->txt[3]), 4920.0); // placed before the failure
        QCOMPARE(common::vb::top(run->txt[4]), 0.0);    // not placed
        QStringList listed;
        for (int i = 0; i < run->List1->count(); ++i)
            listed << run->List1->item(i)->text();
        // The list is filled even though the layout broke off.
        QCOMPARE(listed, db.titles);
        QCOMPARE(run->LCount->text(), QStringLiteral("2"));
    }

    // Values that cannot be read (bytes that are not UTF-8) take their
    // first-run values: one message names a key and counts the others, every
    // field stands where the first-run set puts it, a customised value that
    // can be read still holds, and a click on a record shows it.
    void unreadableValuesTakeTheirFirstRunValues()
    {
        Database db(3);
        firstRun(db);
        set(db, "LText3", QStringLiteral("Phone"));
        QByteArray bytes = testing::fileBytes(db.ini());
        const common::KeyValues defaults = common::firstRunDefaults();
        QStringList spoiled;
        for (const auto &kv : defaults) {
            // The first 200 keys in the order of the first-run set are spoiled, not counting those
            // skipped below.
            if (spoiled.size() == 200)
                break;
            // LText3 holds the customised caption, which must survive; ver is left readable too.
            if (kv.first == QLatin1String("LText3") || kv.first == QLatin1String("ver"))
                continue;
            // The line breaks on both sides make the whole line match, so a key cannot be found as
            // the tail of a longer one.
            const QByteArray line = "\r\n" + kv.first.toUtf8() + '=' + kv.second.toUtf8() + "\r\n";
            QVERIFY2(bytes.contains(line), qPrintable(kv.first));
            // The bytes FF and FE never occur in UTF-8, and 80 cannot stand there without a
            // leading byte. Both line breaks are written back because the search for a
            // neighbouring key needs them.
            bytes.replace(line, "\r\n" + kv.first.toUtf8() + "=\xff\xfe" + kv.second.toUtf8() + "\x80\r\n");
            spoiled.append(kv.first);
        }
        QFile ini(db.ini());
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(bytes);
        ini.close();
        // QStringList compares in order, so the keys must be reported in the order of the file.
        QCOMPARE(common::unreadableSettings(db.ini()), spoiled);

        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        Running run(db);
        QVERIFY(run.result.running);
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        // LO is the first spoiled key; the other 199 make up the 200.
        QCOMPARE(shown[0].text, QStringLiteral("The values of LO and 199 other keys in the settings file cannot be "
                                               "read; their first-run values are used."));
        QCOMPARE(shown[0].style, int(plat::vbExclamation));
        // Proves that the keys behind the checks below were really spoiled. Otherwise the
        // positions could simply have been read from the file.
        QVERIFY(spoiled.contains(QStringLiteral("tTop1")) && spoiled.contains(QStringLiteral("tVisible7")));
        // The same rectangle as the "text 1" row of controlsStandWhereTheKeysSay_data(), which
        // uses an unspoiled file.
        QCOMPARE(run->txt[1]->geometry(), QRect(336, 176, 217, 17));
        QVERIFY(common::vb::visible(run->txt[1]));
        QVERIFY(common::vb::visible(run->txtMain[0]));
        QCOMPARE(run->Label[3]->text(), QStringLiteral("Phone"));
        QCOMPARE(run->Label[2]->text(), QStringLiteral("Label3"));
        QVERIFY(spoiled.contains(QStringLiteral("LText2")));

        QListWidget *list = run->List1;
        // visualItemRect() gives coordinates within the viewport, so the click is sent to the
        // viewport and not to the list. Item 1 is the second record.
        const QRect item = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(run->txt[0]->text(), db.titles[1]);
        const auto row = testing::openStore(db)->find(db.titles[1]);
        QVERIFY(row);
        // txt[0] shows the title, so the stored texts are shifted by one: st[0] belongs to txt[1].
        QCOMPARE(run->txt[1]->text(), row->st[0]);
    }

    // The message names the one key that cannot be read.
    void oneUnreadableValueIsNamed()
    {
        // A single key has its own wording, without a count of others; an empty list gives no
        // text, so there is nothing to show.
        QCOMPARE(
            common::unreadableSettingsMessage({QStringLiteral("tTop4")}),
            QStringLiteral("The value of tTop4 in the settings file cannot be read; its first-run value is used."));
        QCOMPARE(common::unreadableSettingsMessage({}), QString());
    }

    // When the records cannot be read either, a second message says so.
    void badKeyAndNoStoreGiveTwoMessages()
    {
        Database db(2);
        firstRun(db);
        set(db, "tTop4", QStringLiteral("abc"));
        QFile::remove(db.folder + QLatin1String("/resource/Container.mdb"));
        // Two answers, one for each message: first the layout's type mismatch, then the store that
        // cannot be opened.
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        Running run(db);
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QStringLiteral("Error: 13\r\nType mismatch"));
        // Only the start of the text is compared, as what follows the error number is not fixed by
        // this test.
        QVERIFY(shown[1].text.startsWith(QStringLiteral("Error: 3024\r\n")));
        QCOMPARE(run->List1->count(), 0);
    }

    void coloursFromTheSkinWhenColordifIsNotZero()
    {
        Database db(1);
        firstRun(db);
        set(db, "Colordif", QStringLiteral("1"));
        Running run(db);
        // The expected colour is read from the skin's own file, so a changed skin colour does not
        // break the test.
        const QString skinIni = testing::assetsFolder() + QLatin1String("/Skins/Default/skin.ini");
        const QColor expected = plat::toColor(
            common::ReadIni(skinIni, QStringLiteral("Skin"), QStringLiteral("Color1"), QStringLiteral("?")));
        QCOMPARE(common::vb::backColor(run->Label[0]), expected);
    }

    void missingStoreIsReported()
    {
        Database db(1);
        QFile::remove(db.folder + QLatin1String("/resource/Container.mdb"));
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        Running run(db);
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.startsWith(QStringLiteral("Error: 3024\r\n")));
        // Opening a missing database file can leave a new, empty one behind, which would look like
        // a database without records at the next start.
        QVERIFY(!QFile::exists(db.folder + QLatin1String("/resource/Container.mdb"))); // never created
    }

    void sidePanelSizes_data()
    {
        // In each row panelWidth is barLeft + 3375: 2160 gives 5535, 960 gives 4335 and 0 gives
        // 3375. The case of the letter does not matter, and an unknown letter, an empty value or a
        // missing key gives the same sizes as S.
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("barLeft");
        QTest::addColumn<double>("panelWidth");
        QTest::addColumn<double>("listWidth");
        QTest::addColumn<double>("buttonsLeft");
        QTest::newRow("L") << "L" << 2160.0 << 5535.0 << 4695.0 << 5000.0;
        QTest::newRow("l") << "l" << 2160.0 << 5535.0 << 4695.0 << 5000.0;
        QTest::newRow("M") << "M" << 960.0 << 4335.0 << 3615.0 << 3880.0;
        QTest::newRow("m") << "m" << 960.0 << 4335.0 << 3615.0 << 3880.0;
        QTest::newRow("S") << "S" << 0.0 << 3375.0 << 2655.0 << 2920.0;
        QTest::newRow("X") << "X" << 0.0 << 3375.0 << 2655.0 << 2920.0;
        QTest::newRow("empty") << "" << 0.0 << 3375.0 << 2655.0 << 2920.0;
        QTest::newRow("missing") << "?" << 0.0 << 3375.0 << 2655.0 << 2920.0;
    }
    void sidePanelSizes()
    {
        QFETCH(QString, value);
        QFETCH(double, barLeft);
        QFETCH(double, panelWidth);
        QFETCH(double, listWidth);
        QFETCH(double, buttonsLeft);
        Database db(1);
        firstRun(db);
        // "?" is a mark of this test, not a value for the key: the line is taken out of the file
        // instead.
        if (value == QLatin1String("?")) {
            QFile f(db.ini());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray bytes = f.readAll();
            f.close();
            // Relies on M being the first-run value. If the line were not found, M would stay in
            // force and barLeft would come out as 960 instead of 0.
            bytes.replace("InterfLeft=M\r\n", "");
            QVERIFY(plat::writeFileAtomic(db.ini(), bytes));
        } else {
            set(db, "InterfLeft", value);
        }
        Running run(db);
        QCOMPARE(common::vb::left(run->Frame[0]), barLeft);
        QCOMPARE(common::vb::width(run->Frame[1]), panelWidth);
        QCOMPARE(common::vb::width(run->List1), listWidth);
        QCOMPARE(common::vb::width(run->List2), listWidth);
        QCOMPARE(common::vb::left(run->cmdBack), buttonsLeft);
        QCOMPARE(common::vb::left(run->cmdNext), buttonsLeft);
        // The offset from the bar is fixed, so this frame moves along with it: for M, 960 + 5865
        // is 6825.
        QCOMPARE(common::vb::left(run->Frame[4]), barLeft + 5865);
    }

    void listPanelToggle()
    {
        Database db(2);
        Running run(db);
        // The first tip is asked for by hand. After the clicks it is read without this call, so
        // the click has to refresh it.
        run->updateFr2sizeTip();
        QCOMPARE(run->bFr2size->toolTip(), QStringLiteral("show more from your records"));
        run->bFr2size->click();
        // Opened, the panel is twice as high: 1710 against 855. The list is 195 less than the
        // panel in both states, 1515 and 660.
        QCOMPARE(common::vb::height(run->Frame[1]), 1710.0);
        QCOMPARE(common::vb::height(run->List1), 1515.0);
        QCOMPARE(common::vb::top(run->cmdNext), 1070.0);
        QCOMPARE(common::vb::top(run->Label9), 1515.0);
        QCOMPARE(run->bFr2size->toolTip(), QStringLiteral("show less from your records"));
        run->bFr2size->click();
        QCOMPARE(common::vb::height(run->Frame[1]), 855.0);
        QCOMPARE(common::vb::height(run->List1), 660.0);
        // The button sits directly below the list, at a top equal to the list's height.
        QCOMPARE(common::vb::top(run->bFr2size), 660.0);
        QCOMPARE(common::vb::top(run->cmdNext), 360.0);
    }

    void editSetMirrorsTheViewAfter500ms()
    {
        Database db(1);
        firstRun(db);
        set(db, "CText0", QStringLiteral("Done"));
        set(db, "CVisible0", QStringLiteral("True"));
        set(db, "FBold3", QStringLiteral("False"));
        Running run(db);
        // The start only sets the timer going. The zero position checked next holds because no
        // events are processed in between.
        QVERIFY(run->Timer1.isActive());
        QCOMPARE(common::vb::top(run->txt2[1]), 0.0); // not before the tick
        // Waiting here lets events run. The timer stops just before its work, and the condition is
        // tested again only after that work has returned.
        QTRY_VERIFY_WITH_TIMEOUT(!run->Timer1.isActive(), testing::ProgramWaitMs);
        QCOMPARE(common::vb::top(run->txt2[1]), common::vb::top(run->txt[1]));
        QCOMPARE(common::vb::left(run->txt2[1]), common::vb::left(run->txt[1]));
        // Visibility is mirrored as well as position: field 8 is hidden in the view by the
        // first-run set, field 1 is shown.
        QCOMPARE(common::vb::visible(run->txt2[8]), false);
        QCOMPARE(common::vb::visible(run->txt2[1]), true);
        QCOMPARE(run->Chbox2[0]->text(), QStringLiteral("Done"));
        QCOMPARE(common::vb::visible(run->Chbox2[0]), true);
        // FBold3 was set to False before the start, and the edit set's check box has to follow it.
        QCOMPARE(run->Chbox2[0]->font().bold(), false);
        QCOMPARE(run->Label2[2]->text(), run->Label[2]->text());
        QCOMPARE(run->Chbox2[30]->text(), QStringLiteral(" Pictavo")); // no view twin
        // Frame[3] holds the edit set and has to cover the window's whole width and height.
        QCOMPARE(common::vb::width(run->Frame[3]), common::vb::width(run.pad.get()));
        QCOMPARE(common::vb::height(run->Frame[3]), common::vb::height(run.pad.get()));
    }
};

TAB_TEST_MAIN(TestRecordWindowLoad)
#include "tst_recordwindow_load.moc"
