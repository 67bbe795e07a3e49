// Making a database folder: template files, the program under the
// database's name, RESTORE, the records folder, the shortcut, App; names
// that are refused; a missing template or edition; the window's captions.

#include "creator/createdatabase.h"
#include "creator/creatorwindow.h"
#include "creator/pictureshape.h"
#include "platform/process.h"
#include "platform/ui/captionfit.h"
#include "platform/units.h"
#include "platform/usersettings.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace creator;
using testing::ScriptedDialogs;

namespace {

// Writes the file whole (executable when exec); false where it cannot.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes, bool exec = false)
{
    // Parent folders come first, and the && chain stops at the first failure, so a false return
    // can leave a folder or a file without its execute bit. ExeOwner is added to the permissions
    // the file already has, which keeps it readable and writable.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && testing::writeBytes(path, bytes) &&
           (!exec || QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner));
}

QByteArray readFile(const QString &path)
{
    return testing::fileBytes(path, "<missing>");
}

} // namespace

// The tests share one folder tree and one scripted dialog object. init() rebuilds both before
// every test function and every data row, so a test may damage the install folder freely. Where a
// message is expected, its answer is queued before the call that raises it and the messages are
// collected with takeShown() afterwards.
class TestCreator : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Set by init() and makeInstall(), all below m_tmp. Of the three, m_desktop starts as a path
    // without a folder behind it.
    QString m_install, m_parent, m_desktop;

    // The install folder's files the creator copies; false where one cannot be written.
    [[nodiscard]] bool makeInstall(bool plain = true)
    {
        m_install = m_tmp.path() + QStringLiteral("/install");
        // The contents differ between the two templates ("store" and "plain store"), so a test can
        // tell which one was copied. RESTORE and Picopen exist in resource alone, and sub/ignored
        // is there to prove that subfolders stay behind. There is no icon.png, so the shortcut's
        // Icon line is expected without the picture being present.
        return writeFile(m_install + QStringLiteral("/resource/Container.mdb"), "store") &&
               writeFile(m_install + QStringLiteral("/resource/Picopen"), "opener", true) &&
               writeFile(m_install + QStringLiteral("/resource/RESTORE"), "restore-new", true) &&
               writeFile(m_install + QStringLiteral("/resource/sub/ignored"), "sub") &&
               writeFile(m_install + QStringLiteral("/resource2/Container.mdb"), "plain store") &&
               writeFile(m_install + QStringLiteral("/ZAV"), "#!/bin/sh\nexit 0\n", true) &&
               (!plain || writeFile(m_install + QStringLiteral("/Tabplain"), "#!/bin/sh\nexit 0\n", true));
    }

    CreateRequest request(const QString &name, bool shortcut = true, bool skinnable = true) const
    {
        // The values are matched by position. The last two are both bool, so swapping shortcut and
        // skinnable would still compile.
        return {m_install, m_parent, name, m_desktop, shortcut, skinnable};
    }

private slots:
    void init()
    {
        // removeRecursively() deletes the temporary folder itself as well as its contents, so it
        // has to be made again before anything is written. The QTemporaryDir object still knows
        // the path and clears it at the end.
        QDir(m_tmp.path()).removeRecursively();
        QDir().mkpath(m_tmp.path());
        // A failure here keeps Qt Test from running the test function on a half-made install
        // folder.
        QVERIFY(makeInstall());
        m_parent = m_tmp.path() + QStringLiteral("/parent");
        // Just the path is set. refusals() relies on the folder being absent to show that a
        // refused name makes no Desktop folder, and createsSkinnableDatabase() on the creator
        // making it when a shortcut is written.
        m_desktop = m_tmp.path() + QStringLiteral("/Desktop");
        QDir().mkpath(m_parent);
        ScriptedDialogs::instance().reset();
    }

    void cleaning_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        // The outer blanks go, and the slash and the colon become one blank apiece.
        QTest::newRow("slash and colon") << "  one/two:three  "
                                         << "one two three";
        QTest::newRow("comma and quote") << "a,b\"c"
                                         << "a b c";
        // Five characters turn into five blanks and then into nothing, so trimming has to happen
        // after the replacement. Trimming first would leave three blanks as a name.
        QTest::newRow("only replaced") << " */? "
                                       << "";
        QTest::newRow("kept apostrophe") << "Tom's db"
                                         << "Tom's db";
    }
    void cleaning()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QCOMPARE(cleanDatabaseName(typed), name);
    }

    void createsSkinnableDatabase()
    {
        // Quotes are replaced while apostrophes and the dollar sign stay. The blank beside each
        // quote stays too, so `My "best"` becomes `My  best ` with two blanks after My: runs of
        // blanks are not collapsed.
        const QString name = QStringLiteral("My \"best\" 'db' $x");
        const CreateOutcome out = createDatabase(request(name));
        QCOMPARE(int(out.result), int(CreateResult::Created));
        const QString clean = QStringLiteral("My  best  'db' $x");
        QCOMPARE(out.name, clean);
        const QString db = m_parent + QLatin1Char('/') + clean;
        // Folder and program carry the same cleaned name, hence the name twice in the path.
        QCOMPARE(out.programPath, db + QLatin1Char('/') + clean);
        QCOMPARE(readFile(db + QStringLiteral("/resource/Container.mdb")), QByteArray("store"));
        QCOMPARE(readFile(db + QStringLiteral("/resource/RESTORE")), QByteArray("restore-new"));
        QVERIFY(QFileInfo(db + QStringLiteral("/resource/Picopen")).isExecutable());
        QVERIFY(!QFileInfo::exists(db + QStringLiteral("/resource/sub")));
        // The install folder has no resource/folder, so this one is made by the creator and not
        // copied.
        QVERIFY(QFileInfo(db + QStringLiteral("/resource/folder")).isDir());
        QVERIFY(QFileInfo(out.programPath).isExecutable());
        QCOMPARE(readFile(out.programPath), readFile(m_install + QStringLiteral("/ZAV")));

        const QByteArray link = readFile(m_desktop + QLatin1Char('/') + clean + QStringLiteral(".desktop"));
        QVERIFY2(link.startsWith("[Desktop Entry]\n"), link.constData());
        // Quoted argument; $ escaped inside the quotes; the escaping
        // backslash doubled by the string rule.
        const QByteArray exec =
            "Exec=\"" +
            QString(db + QLatin1Char('/') + clean).replace(QLatin1String("$"), QLatin1String("\\\\$")).toUtf8() +
            "\"\n";
        QVERIFY2(link.contains(exec), link.constData());
        // Name and Path take the text as it is: no quotes around it, and the dollar sign without
        // the backslashes that Exec needs.
        QVERIFY(link.contains("Name=My  best  'db' $x\n"));
        QVERIFY(link.contains("Path=" + db.toUtf8() + "\n"));
        // The icon is the picture the template brings, not the program file.
        QVERIFY(link.contains("Icon=" + db.toUtf8() + "/resource/icon.png\n"));
        // A successful run shows no message at all.
        QVERIFY(ScriptedDialogs::instance().takeShown().isEmpty());
    }

    void execQuoting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/a/b/c"
                               << "/a/b/c";
        QTest::newRow("blank") << "/a b/c"
                               << "\"/a b/c\"";
        // Two rules apply in turn. Inside the quotes `"` becomes `\"`, then the string rule
        // doubles the backslash, which gives `\\"` in the file. The C++ literal doubles every
        // backslash once more.
        QTest::newRow("quote") << "/a\"b"
                               << "\"/a\\\\\"b\"";
        // One backslash becomes two by the quoting rule and four by the string rule; the eight in
        // the literal stand for those four.
        QTest::newRow("backslash") << "/a\\b"
                                   << "\"/a\\\\\\\\b\"";
        // A percent sign starts a field code in an Exec line, so it is doubled. It does not call
        // for quotes by itself.
        QTest::newRow("percent") << "/a%b"
                                 << "/a%%b";
    }
    void execQuoting()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(desktopExecValue(path), exec);
    }

    void plainEditionAndNoShortcut()
    {
        // The two flags are shortcut and skinnable, both off.
        const CreateOutcome out = createDatabase(request(QStringLiteral("Plain"), false, false));
        QCOMPARE(int(out.result), int(CreateResult::Created));
        QCOMPARE(readFile(m_parent + QStringLiteral("/Plain/resource/Container.mdb")), QByteArray("plain store"));
        // resource2 holds no RESTORE, so the plain edition must take it from resource, the
        // skinnable template's folder.
        QCOMPARE(readFile(m_parent + QStringLiteral("/Plain/resource/RESTORE")), QByteArray("restore-new"));
        QCOMPARE(readFile(out.programPath), readFile(m_install + QStringLiteral("/Tabplain")));
        QVERIFY(!QFileInfo::exists(m_desktop + QStringLiteral("/Plain.desktop")));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("title");
        // Both colons become blanks and the trim leaves nothing, so the emptiness check has to
        // look at the cleaned name and not at the typed one.
        QTest::newRow("empty") << " :: " << int(CreateResult::EmptyName) << "Info";
        // Cleaning leaves the dots alone. As a folder name they would mean the parent's own
        // parent, outside the chosen place.
        QTest::newRow("dots") << ".." << int(CreateResult::UnsafeName) << "Info";
        QTest::newRow("control") << "a\tb" << int(CreateResult::UnsafeName) << "Info";
        // The program <parent>/resource/resource would be the database's own folder.
        QTest::newRow("resource") << "resource" << int(CreateResult::ReservedName) << "Info";
        QTest::newRow("too long") << QString(300, QLatin1Char('x')) << int(CreateResult::NameTooLong) << "Info";
        // The name alone would fit in 255 bytes, but with the 8 bytes of ".desktop" it comes to
        // 256. This row depends on request() asking for a shortcut by default.
        QTest::newRow("too long for the shortcut")
            << QString(248, QLatin1Char('x')) << int(CreateResult::NameTooLong) << "Info";
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(int, result);
        QFETCH(QString, title);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        const CreateOutcome out = createDatabase(request(name));
        QCOMPARE(int(out.result), result);
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, title);
        // Hidden entries are listed too, so a leftover under a dotted name would also fail the
        // test.
        QCOMPARE(QDir(m_parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        // One level up, neither a Desktop folder nor anything made through ".." may have appeared:
        // the name is judged before any folder is created.
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("install"), QStringLiteral("parent")}));
    }

    // Every name up to what the folder, the program and the shortcut can
    // hold is made, and its program gets its own single-instance lock;
    // one byte more is refused with a message naming the length.
    void longNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shortcut");
        QTest::addColumn<bool>("made");
        QTest::newRow("243 bytes") << QString(243, QLatin1Char('a')) << true << true;
        // 247 + 8 bytes of ".desktop" = 255, the longest file name that fits; the next row is one
        // byte over.
        QTest::newRow("247 bytes with shortcut") << QString(247, QLatin1Char('b')) << true << true;
        QTest::newRow("248 bytes with shortcut") << QString(248, QLatin1Char('c')) << true << false;
        QTest::newRow("248 bytes without shortcut") << QString(248, QLatin1Char('d')) << false << true;
        QTest::newRow("255 bytes without shortcut") << QString(255, QLatin1Char('e')) << false << true;
        // The limit counts UTF-8 bytes, not characters: 127 × 2 + 1 = 255 bytes in 128 characters.
        QTest::newRow("255 bytes of two-byte letters") << QString(127, QChar(0xE9)) + QLatin1Char('f') << false << true;
        // Also 128 characters, but 128 × 2 = 256 bytes, so it is refused even without a shortcut.
        QTest::newRow("256 bytes without shortcut") << QString(128, QChar(0xE9)) << false << false;
    }
    // A shortcut that cannot be written is told; the database is made and
    // its program still starts.
    void anUnwritableShortcutIsTold()
    {
        // A plain file takes the folder's place, so the shortcut's folder can neither be made nor
        // written into. The removal covers a Desktop folder that is already there.
        QDir(m_desktop).removeRecursively();
        QVERIFY(writeFile(m_desktop, "a file where the desktop folder belongs"));
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        const CreateOutcome out = createDatabase(request(QStringLiteral("NoIcon")));
        // The shortcut's failure does not undo the database, so the result is still Created
        // although a message was shown.
        QCOMPARE(int(out.result), int(CreateResult::Created));
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
                 "Unexpected error. Err 76 : Path not found: " + m_desktop + QStringLiteral("/NoIcon.desktop"));
        QVERIFY(QFileInfo(out.programPath).isExecutable());
        // The file in the way is neither replaced nor removed.
        QCOMPARE(readFile(m_desktop), QByteArray("a file where the desktop folder belongs"));
    }

    void longNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, shortcut);
        QFETCH(bool, made);
        // Queued for every row, though the rows that succeed show no message and leave it unused;
        // init() resets the dialogs before the next row.
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        const CreateOutcome out = createDatabase(request(name, shortcut));
        const auto shown = ScriptedDialogs::instance().takeShown();
        if (!made) {
            QCOMPARE(int(out.result), int(CreateResult::NameTooLong));
            QCOMPARE(shown.size(), 1);
            // The message has to give the length in bytes: for the 128 two-byte letters it says
            // 256, not 128.
            QVERIFY2(shown[0].text.contains(QString::number(name.toUtf8().size()) + QStringLiteral(" bytes")),
                     qPrintable(shown[0].text));
            // Which limit is named depends on the cause. 248 bytes with a shortcut would fit as a
            // folder, so the text must mention the shortcut; 256 bytes fit nowhere, so it must say
            // "at most 255".
            QVERIFY2(shown[0].text.contains(shortcut && name.toUtf8().size() <= 255 ? QStringLiteral("shortcut")
                                                                                    : QStringLiteral("at most 255")),
                     qPrintable(shown[0].text));
            QCOMPARE(QDir(m_parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
            return;
        }
        QCOMPARE(int(out.result), int(CreateResult::Created));
        QVERIFY(shown.isEmpty());
        QVERIFY(QFileInfo(out.programPath).isExecutable());
        // Checks both directions: the shortcut exists when asked for and is absent when not.
        QCOMPARE(QFileInfo::exists(m_desktop + QLatin1Char('/') + name + QStringLiteral(".desktop")), shortcut);
        // The program can start: no other copy holds its lock.
        QVERIFY(plat::SingleInstance(QFileInfo(out.programPath).fileName()).acquired());
    }

    // The three calls build on one another: the first is refused and leaves nothing, the second
    // makes the folder, and the third is refused because of it.
    void existingShortcutAndFolder()
    {
        QVERIFY(writeFile(m_desktop + QStringLiteral("/Old.desktop"), "x"));
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        QCOMPARE(int(createDatabase(request(QStringLiteral("Old"))).result), int(CreateResult::ShortcutExists));
        auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.startsWith(QStringLiteral("The Desktop contain a shortcut with the same name\r\n")));
        // The shortcut is checked before the database folder is made, otherwise the next call
        // would find the folder in its way.
        QVERIFY(!QFileInfo::exists(m_parent + QStringLiteral("/Old")));
        // Without a shortcut the old one does not matter.
        QCOMPARE(int(createDatabase(request(QStringLiteral("Old"), false)).result), int(CreateResult::Created));

        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        QCOMPARE(int(createDatabase(request(QStringLiteral("Old"), false)).result), int(CreateResult::FolderExists));
        shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown[0].text, QStringLiteral("This directory contain a folder with the same name\r\nPLEASE SELECT "
                                               "OTHER DIRECTORY \r\n\r\n               OR\r\n\r\nCHANGE THE NAME OF "
                                               "ZAV DATABASE"));
    }

    // A source missing from the install folder is told; the folder made for
    // the database goes again, so the same name can be used once the
    // install is whole.
    void missingSources_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<bool>("skinnable");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        // The expected texts are relative to the install folder; the test puts m_install and a
        // slash in front.
        QTest::newRow("plain edition") << "Tabplain" << false << int(CreateResult::EditionMissing)
                                       << "Tabplain does not exist!"
                                       << "Source File Missing";
        QTest::newRow("plain template") << "resource2" << false << int(CreateResult::TemplateMissing)
                                        << "resource2 is not a valid folder/path."
                                        << "Invalid Source";
        QTest::newRow("RESTORE") << "resource/RESTORE" << true << int(CreateResult::RestoreMissing)
                                 << "resource/RESTORE does not exist!"
                                 << "Source File Missing";
    }
    void missingSources()
    {
        QFETCH(QString, missing);
        QFETCH(bool, skinnable);
        QFETCH(int, result);
        QFETCH(QString, text);
        QFETCH(QString, title);
        const QString source = m_install + QLatin1Char('/') + missing;
        const QString kept = m_tmp.path() + QStringLiteral("/kept");
        // Moved aside rather than deleted, so the same source, file or whole folder, can be put
        // back for the second attempt. It waits outside the install folder, where the creator does
        // not look.
        QVERIFY(QFile::rename(source, kept));
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        const CreateOutcome out = createDatabase(request(QStringLiteral("P"), true, skinnable));
        QCOMPARE(int(out.result), result);
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, m_install + QLatin1Char('/') + text);
        QCOMPARE(shown[0].title, title);
        QCOMPARE(QDir(m_parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QVERIFY(!QFileInfo::exists(m_desktop + QStringLiteral("/P.desktop")));

        QVERIFY(QFile::rename(kept, source));
        // The same name works at once. Had the failed attempt left its folder behind, this would
        // be FolderExists.
        QCOMPARE(int(createDatabase(request(QStringLiteral("P"), true, skinnable)).result), int(CreateResult::Created));
    }

    // The disk fills up while a template file, the program or RESTORE is
    // copied: the creator names the file and the cause, removes the folder
    // it made, writes no shortcut and stays open; with room again the same
    // name is made.
    void aFullDiskIsToldAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("source"); // the install's file that is too big to copy
        QTest::addColumn<QString>("target"); // its copy in the database
        QTest::newRow("template file") << "resource/Container.mdb"
                                       << "resource/Container.mdb";
        // The program is copied under the database's name, so the message must name the target
        // "Full" and not the source "ZAV".
        QTest::newRow("program") << "ZAV"
                                 << "Full";
        QTest::newRow("RESTORE") << "resource/RESTORE"
                                 << "resource/RESTORE";
    }
    void aFullDiskIsToldAndLeavesNothing()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFile big(m_install + QLatin1Char('/') + source);
        QVERIFY(big.open(QIODevice::Append));
        // Makes this one source larger than the 4000-byte limit set below, for example 5 + 8000 =
        // 8005 bytes for Container.mdb. The other sources are a few bytes long, so the copy of
        // this file is the one that fails.
        QVERIFY(big.write(QByteArray(8000, '#')) == 8000);
        // The bytes may still sit in QFile's buffer; closing writes them out before the creator
        // reads the file.
        big.close();

        CreatorWindow form(m_install);
        form.setDesktopFolder(m_desktop);
        form.setParentFolder(m_parent);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *text = form.findChild<QLineEdit *>(QStringLiteral("Text1"));
        QVERIFY(text);
        text->setText(QStringLiteral("Full"));
        // The spy is connected before the first attempt and counts across it, so a finished signal
        // sent on failure would show up below.
        QSignalSpy done(&form, &CreatorWindow::finished);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        {
            // The limit stands in for a full disk and lasts as long as this block. It must be gone
            // before the second create(), which copies the same large file.
            const testing::FileSizeLimit limit(4000);
            QVERIFY(limit.isSet());
            QVERIFY(!form.create());
        }
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Unexpected error. Err 61 : Disk full: ") + m_parent +
                                    QStringLiteral("/Full/") + target);
        QCOMPARE(shown[0].style, int(plat::vbCritical));
        QCOMPARE(QDir(m_parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QVERIFY(!QFileInfo::exists(m_desktop + QStringLiteral("/Full.desktop")));
        // No finished signal, and a window still visible and enabled: the user can free some room
        // and try again from where they were.
        QCOMPARE(done.count(), 0);
        QVERIFY(form.isVisible());
        QVERIFY(form.isEnabled());

        // The same window with nothing typed again: name and folders have survived the failure. A
        // leftover folder "Full" would make this attempt fail.
        QVERIFY(form.create());
        // Compared with the enlarged source, so a copy cut off at the former limit would be
        // noticed.
        QCOMPARE(readFile(m_parent + QStringLiteral("/Full/") + target), readFile(big.fileName()));
        QVERIFY(QFileInfo(m_parent + QStringLiteral("/Full/Full")).isExecutable());
        QVERIFY(QFileInfo(m_parent + QStringLiteral("/Full/resource/folder")).isDir());
        QVERIFY(QFileInfo::exists(m_desktop + QStringLiteral("/Full.desktop")));
    }

    void windowWritesAppAndCreates()
    {
        CreatorWindow form(m_install);
        form.setDesktopFolder(m_desktop);
        // Checked before create() is called: making the window is enough to record the install
        // folder under App.
        QCOMPARE(plat::getSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App")),
                 m_install);
        QCOMPARE(form.size(), QSize(907, 312));
        auto *next = form.findChild<QWidget *>(QStringLiteral("bNext"));
        auto *text = form.findChild<QLineEdit *>(QStringLiteral("Text1"));
        QVERIFY(next && text);
        // A name of blanks counts as no name, so the button stays off even once a parent folder is
        // set. With the folder in place, typing a real name turns it on.
        text->setText(QStringLiteral("  "));
        form.setParentFolder(m_parent);
        QVERIFY(!next->isEnabled());
        text->setText(QStringLiteral(" New db "));
        QVERIFY(next->isEnabled());
        QSignalSpy done(&form, &CreatorWindow::finished);
        QVERIFY(form.create());
        // The field is brought in line with the name really used, without the outer blanks, and
        // the folder and shortcut below carry that same name.
        QCOMPARE(text->text(), QStringLiteral("New db"));
        QCOMPARE(done.count(), 1);
        QVERIFY(QFileInfo(m_parent + QStringLiteral("/New db/New db")).isExecutable());
        QVERIFY(QFileInfo::exists(m_desktop + QStringLiteral("/New db.desktop")));
    }

    // With the captions fitting installed before the window is made, as the
    // program has it, the bold instructions keep their design font and are
    // sized to their text: the fitting never sees them at Qt's first width.
    void instructionsAtTheirDesignFont()
    {
        // Nothing here takes the fitting off again. Test functions run in the order they are
        // declared, so just pictureRegion() comes after this one, and it shows no window.
        plat::ui::installCaptionFitting(*qApp);
        CreatorWindow form(m_install);
        form.setDesktopFolder(m_desktop);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QFont bold = plat::makeFont(QStringLiteral("MS Sans Serif"), 9.75, true, false);
        for (const char *name : {"Label1", "Label2", "Label3"}) {
            auto *label = form.findChild<QLabel *>(QLatin1String(name));
            QVERIFY(label);
            QCOMPARE(label->font(), bold);
            // The size has to match the hint for the final font. A label sized before its font was
            // set would keep other measures.
            QCOMPARE(label->size(), label->sizeHint());
            const QFontMetrics fm(bold);
            // Measures the text itself as well, so the check does not rest on the size hint alone:
            // a label narrower or lower than its text would be cut off.
            QVERIFY2(
                label->width() >= fm.horizontalAdvance(label->text()) && label->height() >= fm.height(),
                qPrintable(
                    QStringLiteral("%1: %2x%3").arg(QLatin1String(name)).arg(label->width()).arg(label->height())));
        }
    }

    void pictureRegion()
    {
        QImage img(6, 3, QImage::Format_RGB32);
        img.fill(Qt::magenta);
        // Row 0 gets a run of two pixels with background on both sides, row 1 a run that reaches
        // the last column, and row 2 stays empty.
        img.setPixel(2, 0, qRgb(0, 0, 0));
        img.setPixel(3, 0, qRgb(0, 0, 0));
        img.setPixel(4, 1, qRgb(1, 2, 3));
        img.setPixel(5, 1, qRgb(1, 2, 3)); // touches the right edge
        const QRegion r = regionFromPicture(img);
        // The second run covers columns 4 and 5 of a picture 6 wide. No background pixel follows
        // to end it, so the end of the row must close it, or the run would be lost.
        QCOMPARE(r, QRegion(2, 0, 2, 1) + QRegion(4, 1, 2, 1));
        img.fill(Qt::blue);
        // One single colour gives no region. As this holds for blue too, magenta cannot be the one
        // fixed colour that is cut out.
        QVERIFY(regionFromPicture(img).isEmpty());
        const QImage bg = backgroundPicture();
        // The same size as the window in windowWritesAppAndCreates(); picture and window have to
        // change together.
        QCOMPARE(bg.size(), QSize(907, 312));
        QVERIFY(!regionFromPicture(bg).contains(QPoint(0, 0)));
        // The middle of the picture, 907 / 2 and 312 / 2 rounded down, belongs to the window,
        // while the top left corner is cut away.
        QVERIFY(regionFromPicture(bg).contains(QPoint(453, 156)));
    }
};

TAB_TEST_MAIN(TestCreator)
#include "tst_creator.moc"
