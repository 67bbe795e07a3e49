// Names from outside stay in their folder, deletions never follow links,
// per-user values and the whole-file text helpers.

#include "common/textfile.h"
#include "platform/profile.h"
#include "platform/safepath.h"
#include "platform/usersettings.h"
#include "tests/support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using common::OpenText;
using common::ReplaceChars;
using common::SaveText;
using common::TitleCharSet;

// Checks the file helpers of plat and common against real files in temporary folders and in the
// folder that XDG_CONFIG_HOME names. Two of the checks are table-driven: the slot named with _data
// supplies the rows and the slot of the same name runs once for each, so a new case needs only a
// new row. The last check uses scripted dialogs, where the answer to a message must be queued
// before the call that shows it.
class TestPlatformFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "Rose garden" << true;
        // Dots in a row are refused only when nothing but dots makes up the name, so searching for
        // ".." anywhere would be too strict.
        QTest::newRow("dots inside") << "a.b..c" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dotdot") << ".." << false;
        QTest::newRow("only dots") << "...." << false;
        QTest::newRow("slash") << "../etc" << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("newline") << "a\nb" << false;
        // One more than the 255 bytes that common Linux file systems allow for a name.
        QTest::newRow("too long") << QString(256, QLatin1Char('a')) << false;
        QTest::newRow("non-ASCII") << QString::fromUtf8("Éléphant") << true;
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(plat::isSafeFileName(name), safe);
        // An unsafe name gives an empty path instead of a joined one, so the result of childPath
        // can be tested by itself.
        QCOMPARE(plat::childPath(QStringLiteral("/x/y"), name).isEmpty(), !safe);
    }

    void removeTreeStaysInsideAndKeepsLinkedFiles()
    {
        QTemporaryDir dir;
        const QString history = dir.filePath(QStringLiteral("history"));
        const QString outside = dir.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(history + QLatin1String("/rec/sub")));
        QVERIFY(QDir().mkpath(outside));
        QFile(outside + QLatin1String("/keep.txt")).open(QIODevice::WriteOnly);
        QFile(history + QLatin1String("/rec/sub/f.txt")).open(QIODevice::WriteOnly);
        // A link to a folder, inside the tree to be removed: descending through it would delete
        // keep.txt.
        QVERIFY(QFile::link(outside, history + QLatin1String("/rec/link")));

        QVERIFY(!plat::removeTree(history, history));                        // not strictly inside
        // This path starts with the text of history yet names its parent, so comparing prefixes
        // alone would let it through.
        QVERIFY(!plat::removeTree(history + QLatin1String("/.."), history)); // climbs out
        QVERIFY(!plat::removeTree(outside, history));
        // Removing rec takes the link itself away along with sub and f.txt, while keep.txt behind
        // the link and history, the limit, remain.
        QVERIFY(plat::removeTree(history + QLatin1String("/rec"), history));
        QVERIFY(!QFileInfo::exists(history + QLatin1String("/rec")));
        QVERIFY(QFile::exists(outside + QLatin1String("/keep.txt")));
        QVERIFY(QFileInfo(history).isDir());
    }

    void userSettingsLiveUnderXdgConfig()
    {
        QVERIFY(plat::saveSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"),
                                  QStringLiteral("/opt/tab")));
        QCOMPARE(plat::getSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App")),
                 QStringLiteral("/opt/tab"));
        QVERIFY(plat::userSettingsFile(QStringLiteral("VeltrikInfo"))
                    .startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QLatin1String("/Tabulon/")));
        QCOMPARE(plat::getSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA")),
                 QString());
        QVERIFY(!plat::saveSetting(QStringLiteral("../evil"), QStringLiteral("s"), QStringLiteral("k"),
                                   QStringLiteral("v")));
    }

    // The per-user file lies outside every database: a user who keeps it
    // elsewhere and links it here still has it read and written.
    void userSettingsFileMayBeALink()
    {
        const QString file = plat::userSettingsFile(QStringLiteral("LinkedUser"));
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QTemporaryDir elsewhere;
        // Not created here, so the link made below points at nothing and the save has to create
        // the file through it.
        const QString real = elsewhere.filePath(QStringLiteral("kept.ini"));
        // QFile::link fails when the name is already taken.
        QFile::remove(file);
        QVERIFY(QFile::link(real, file));
        QVERIFY(plat::saveSetting(QStringLiteral("LinkedUser"), QStringLiteral("S"), QStringLiteral("k"),
                                  QStringLiteral("v")));
        QCOMPARE(plat::getSetting(QStringLiteral("LinkedUser"), QStringLiteral("S"), QStringLiteral("k")),
                 QStringLiteral("v"));
        // A save that put a new file in place of the link would pass the read above but fail here
        // and leave kept.ini missing.
        QVERIFY(QFileInfo(file).isSymLink());
        QCOMPARE(plat::loadProfile(real).entries().size(), 1);
        QFile::remove(file);
    }

    void replaceChars_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("angle brackets") << "a<b>c"
                                        << "a b c";
        QTest::newRow("kept") << "it's a.b-c"
                              << "it's a.b-c";
        // Two blanks come out: one for the comma and the one that was there, as runs are not
        // merged.
        QTest::newRow("comma then blank") << "a, b"
                                          << "a  b";
        QTest::newRow("every one") << "\"<>:/\\|?*,"
                                   << "          ";
    }
    void replaceChars()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceChars(text, TitleCharSet), expected);
    }

    void wholeTextFiles()
    {
        auto &d = testing::ScriptedDialogs::instance();
        d.reset();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.txt"));
        // Even empty text gets a closing CR LF, which makes the two bytes.
        SaveText(file, QString());
        QCOMPARE(QFileInfo(file).size(), 2);
        SaveText(file, QString::fromUtf8("Zeile\r\nzwei ä"));
        QCOMPARE(OpenText(file), QString::fromUtf8("Zeile\r\nzwei ä\r\n"));
        // A lone LF becomes CR LF, but an existing CR LF is not turned into CR CR LF.
        SaveText(file, QStringLiteral("a\nb\r\nc"));
        QCOMPARE(OpenText(file), QStringLiteral("a\r\nb\r\nc\r\n"));

        // Each failing call shows one message, and its answer is queued first; the failed read
        // still returns an empty string.
        d.answerMessage(plat::vbOK);
        QCOMPARE(OpenText(dir.filePath(QStringLiteral("missing.txt"))), QString());
        d.answerMessage(plat::vbOK);
        SaveText(dir.filePath(QStringLiteral("no/such/folder.txt")), QStringLiteral("x"));
        const auto shown = d.takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QStringLiteral("Error opening process!"));
        QCOMPARE(shown[0].title, QString());
        QCOMPARE(shown[0].style, int(plat::vbInformation));
        QCOMPARE(shown[1].text, QStringLiteral("Error in save process!"));
    }
};

TAB_TEST_MAIN(TestPlatformFiles)
#include "tst_platformfiles.moc"
