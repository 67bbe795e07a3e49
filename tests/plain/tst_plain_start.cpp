// The plain edition's start: its own first-run set, the window's outer size
// and place from the settings file, its back colour, load errors and the
// first activation.

#include "tests/plain/plainfixture.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/settingsfiles.h"
#include "tests/support/testfiles.h"

#include "common/dbsettings.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"

#include <QTemporaryDir>

using testing::Database;
using testing::fileBytes;
using testing::iniValue;
using testing::Plain;
using testing::PlainDatabase;
using testing::ScriptedDialogs;
using testing::setIni;

namespace {

const char *const SkinOnlyKeys[] = {"Skinn", "Colordif", "frameprop", "beeps", "sautor"};

} // namespace

class TestPlainStart : public testing::StartTest {
    Q_OBJECT

private Q_SLOTS:
    // The skinnable set in its order, less five keys, with three values of
    // its own.
    void firstRunSet()
    {
        const common::KeyValues skinned = common::firstRunDefaults();
        const common::KeyValues set = common::plainFirstRunDefaults();
        QCOMPARE(set.size(), 818);
        common::KeyValues expected;
        for (const auto &kv : skinned) {
            if (std::any_of(std::begin(SkinOnlyKeys), std::end(SkinOnlyKeys),
                            [&kv](const char *k) { return kv.first == QLatin1String(k); }))
                continue;
            expected.append(kv);
        }
        QCOMPARE(expected.size(), set.size());
        for (qsizetype i = 0; i < set.size(); ++i) {
            QCOMPARE(set[i].first, expected[i].first);
            if (set[i].first == QLatin1String("FWidth"))
                QCOMPARE(set[i].second, QStringLiteral("10380"));
            else if (set[i].first == QLatin1String("FHeight"))
                QCOMPARE(set[i].second, QStringLiteral("7770"));
            else if (set[i].first == QLatin1String("ver"))
                QCOMPARE(set[i].second, QStringLiteral("zkv1s_"));
            else
                QCOMPARE(set[i].second, expected[i].second);
        }
    }

    // One replacement of the file with the bytes 818 single writes give;
    // a file that has ImTop is left alone, whatever else it lacks.
    void firstRunWrite()
    {
        QTemporaryDir dir;
        const QString bulk = dir.filePath(QStringLiteral("Morvane.INI"));
        const QString single = dir.filePath(QStringLiteral("single.INI"));
        QVERIFY(common::ensureFirstRunDefaults(bulk, common::plainFirstRunDefaults()));
        for (const auto &kv : common::plainFirstRunDefaults())
            common::WriteIni(single, QStringLiteral("Settings"), kv.first, kv.second);
        QCOMPARE(fileBytes(bulk), fileBytes(single));
        QVERIFY(!common::ensureFirstRunDefaults(bulk, common::plainFirstRunDefaults()));

        const QString old = dir.filePath(QStringLiteral("old.INI"));
        QVERIFY(plat::writeFileAtomic(old, "[Settings]\r\nImTop=1\r\nver=zkv1s\r\nSkinn=Default\r\n"));
        QVERIFY(!common::ensureFirstRunDefaults(old, common::plainFirstRunDefaults()));
        QCOMPARE(fileBytes(old), QByteArray("[Settings]\r\nImTop=1\r\nver=zkv1s\r\nSkinn=Default\r\n"));
    }

    // A new database: the plain set, APP, and the window at the top-left
    // corner with the default outer size, framed, in Color6.
    void newDatabase()
    {
        PlainDatabase db(3);
        Plain run(db);
        QVERIFY(run.result.running);
        QCOMPARE(iniValue(db, "ver"), QStringLiteral("zkv1s_"));
        QCOMPARE(iniValue(db, "FWidth"), QStringLiteral("10380"));
        for (const char *k : SkinOnlyKeys)
            QCOMPARE(iniValue(db, k), QStringLiteral("?"));
        QCOMPARE(iniValue(db, "APP"), db.folder + QLatin1String("/Demo"));
        QCOMPARE(run->objectName(), QStringLiteral("Form1"));
        QCOMPARE(run->windowTitle(), QStringLiteral("db: Demo"));
        QVERIFY(!(run->windowFlags() & Qt::FramelessWindowHint));
        QCOMPARE(run->frameGeometry().size(), QSize(692, 518));
        QCOMPARE(run->pos(), QPoint(0, 0));
        QCOMPARE(run->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(run->picClientArea->geometry(), run->rect());
        QVERIFY(!run->bMin->isVisible());
        QVERIFY(!run->cmbExit->isVisible());
        QVERIFY(!run->Dock);
        // The first record is shown; the search field list is filled.
        QCOMPARE(run->List1->currentRow(), 0);
        QCOMPARE(run->cboFind->currentText(), QStringLiteral("Name"));
    }

    // Settings files as other systems and damage leave them: one whose
    // settings are found starts with the user's layout and the plain
    // window's size; any other is named in a message, ends the start and
    // keeps its bytes (no skinnable window of a few pixels, no first-run set
    // over the user's captions).
    void settingsFilesAsFoundAtStart_data()
    {
        testing::addSettingsFileRows(testing::customisedSettings(common::plainFirstRunDefaults()));
    }
    void settingsFilesAsFoundAtStart()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QFETCH(QString, message);
        const PlainDatabase db(2);
        testing::checkStartOnSettingsFile<Plain>(
            db, bytes, read, message, [](const Plain &run) { QCOMPARE(run->frameGeometry().size(), QSize(692, 518)); });
    }

    void windowSize_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QSize>("outer");
        QTest::newRow("default") << "10380"
                                 << "7770" << QSize(692, 518);
        QTest::newRow("skinnable edition's values are twips here") << "693"
                                                                   << "496" << QSize(46, 33);
        QTest::newRow("half pixels round to even") << "9007.5"
                                                   << "4522.5" << QSize(600, 302);
        QTest::newRow("hexadecimal") << "&H2A30"
                                     << "7770" << QSize(720, 518);
    }
    void windowSize()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QSize, outer);
        PlainDatabase db(1);
        QVERIFY(common::ensureFirstRunDefaults(db.ini(), common::plainFirstRunDefaults()));
        setIni(db, "FWidth", width);
        setIni(db, "FHeight", height);
        setIni(db, "FTop", QStringLiteral("1500"));
        setIni(db, "FLeft", QStringLiteral("3000"));
        Plain run(db);
        QVERIFY(run.result.running);
        QCOMPARE(run->frameGeometry().size(), outer);
        QCOMPARE(run->pos(), QPoint(200, 100));
        // The plain edition never writes the size.
        run->close();
        QCOMPARE(iniValue(db, "FWidth"), width);
        QCOMPARE(iniValue(db, "FTop"), QStringLiteral("1500"));
    }

    // A size that is no number (or no window size) stops the load with its
    // message: design size, the records still listed, and the activation
    // still runs.
    void badSizeStopsTheLoad_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("message");
        QTest::newRow("text") << "wide"
                              << "Error: 13\r\nType mismatch";
        QTest::newRow("missing") << "?"
                                 << "Error: 13\r\nType mismatch";
        QTest::newRow("negative") << "-15"
                                  << "Error: 6\r\nOverflow";
        QTest::newRow("huge") << "1E+30"
                              << "Error: 6\r\nOverflow";
    }
    void badSizeStopsTheLoad()
    {
        QFETCH(QString, width);
        QFETCH(QString, message);
        PlainDatabase db(2);
        QVERIFY(common::ensureFirstRunDefaults(db.ini(), common::plainFirstRunDefaults()));
        setIni(db, "FWidth", width);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        Plain run(db);
        QVERIFY(run.result.running);
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("App Load"));
        QCOMPARE(shown[0].text, message);
        QCOMPARE(run->size(), QSize(686, 590));
        QCOMPARE(run->List1->count(), 2);
        QCOMPARE(run->cboFind->count(), 1);
    }

    // A settings file of the skinnable edition is used as it is: its colours
    // come from the settings file whatever Colordif says, its skin keys stay.
    void skinnableSettingsKept()
    {
        PlainDatabase db(1);
        QVERIFY(common::ensureFirstRunDefaults(db.ini()));
        setIni(db, "Colordif", QStringLiteral("1"));
        setIni(db, "Color3", QStringLiteral("&H000000FF"));
        Plain run(db);
        QVERIFY(run.result.running);
        QCOMPARE(run->frameGeometry().size(), QSize(46, 33));
        QCOMPARE(iniValue(db, "ver"), QStringLiteral("zkv1s"));
        QCOMPARE(iniValue(db, "Skinn"), QStringLiteral("Default"));
        QCOMPARE(run->txt[1]->palette().color(QPalette::Window), QColor(0xFF, 0, 0));
    }

    // The activation neither moves the window nor changes the field list
    // after the first time; an empty table selects nothing.
    void activation()
    {
        PlainDatabase db(0);
        QVERIFY(common::ensureFirstRunDefaults(db.ini(), common::plainFirstRunDefaults()));
        setIni(db, "FT3", QString());
        setIni(db, "tVisible4", QStringLiteral("False"));
        Plain run(db);
        QVERIFY(run.result.running);
        QCOMPARE(run->List1->currentRow(), -1);
        QStringList offered;
        for (int i = 0; i < run->cboFind->count(); ++i)
            offered << run->cboFind->itemText(i);
        QCOMPARE(offered, (QStringList{"Name", "Text2", "Text4", "Text6", "Text7"}));
        run->move(120, 75);
        run->activate();
        QCOMPARE(run->pos(), QPoint(120, 75));
        QCOMPARE(run->cboFind->count(), 5);
    }

    // A settings file that is a link is never written through: the plain
    // edition names it and ends.
    void refusesALinkedSettingsFile()
    {
        PlainDatabase db(1);
        QTemporaryDir home;
        const QString userFile = home.filePath(QStringLiteral("mine.ini"));
        QVERIFY(testing::writeBytes(userFile, "[Other]\nkept=1\n"));
        QFile::remove(db.ini());
        QVERIFY(QFile::link(userFile, db.ini()));
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        Plain run(db);
        QVERIFY(!run.result.running);
        QVERIFY(!run.pad);
        QCOMPARE(run.result.exitCode, 1);
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains(db.ini()));
        QCOMPARE(fileBytes(userFile), QByteArray("[Other]\nkept=1\n"));
    }

    void refusesTheInstallFolder()
    {
        PlainDatabase db(1);
        QFile help(db.folder + QLatin1String("/Help.chm"));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        const QByteArray before = fileBytes(db.ini());
        Plain run(db);
        QVERIFY(!run.result.running);
        QVERIFY(!run.pad);
        QCOMPARE(fileBytes(db.ini()), before);
    }
};

TAB_TEST_MAIN(TestPlainStart)
#include "tst_plain_start.moc"
