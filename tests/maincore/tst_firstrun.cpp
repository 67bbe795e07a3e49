// The first-run set of the database settings file.

#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "platform/profile.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/settingsfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks the default settings, when they are written and how unreadable settings files are
// treated. The tests use three calls on a file in a temporary folder: ensureFirstRunDefaults()
// writes the set or declines, the reading functions show what the program then finds, and the raw
// bytes from read() show whether the file was touched. A file that holds the key ImTop counts as
// initialised.
class TestFirstRun : public QObject {
    Q_OBJECT

    static QByteArray read(const QString &f)
    {
        QFile file(f);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void theSetInOrder()
    {
        const common::KeyValues d = common::firstRunDefaults();
        QCOMPARE(d.size(), 823);
        QCOMPARE(d[30].first, QStringLiteral("ImTop")); // the 31st key
        QStringList keys;
        for (const auto &kv : d)
            keys << kv.first.toUpper();
        // Compared in capitals because a key is found whatever its case. Two spellings of one key
        // would overwrite each other, and the file would hold fewer than 823 entries.
        QCOMPARE(keys.removeDuplicates(), 0);
        QVERIFY(keys.indexOf(QStringLiteral("COLOR8")) < keys.indexOf(QStringLiteral("COLOR7")));
        QCOMPARE(d.first().first, QStringLiteral("LO"));
        QCOMPARE(d.last(), qMakePair(QStringLiteral("pFull"), QStringLiteral("0")));
        // The lookup minds the case of the key, so the spelling in the set is checked too.
        // "<missing>" keeps an absent key apart from one whose default is empty, such as PicDir1.
        const auto value = [&](const char *key) {
            for (const auto &kv : d)
                if (kv.first == QLatin1String(key))
                    return kv.second;
            return QStringLiteral("<missing>");
        };
        QCOMPARE(value("CText29"), QStringLiteral("Label 30"));
        QCOMPARE(value("RText47"), QStringLiteral("Label 48"));
        QCOMPARE(value("LText16"), QStringLiteral("Label 17"));
        QCOMPARE(value("LText1"), QStringLiteral("Label2"));
        QCOMPARE(value("tHeight7"), QStringLiteral("1000"));
        QCOMPARE(value("Color11"), QStringLiteral("12632256"));
        QCOMPARE(value("gselfrc"), QStringLiteral("&H000080FF"));
        QCOMPARE(value("FFONT4"), QStringLiteral("MS Sans Serif"));
        QCOMPARE(value("PicDir1"), QString());
        QCOMPARE(value("ver"), QStringLiteral("zkv1s"));
    }

    // The set is written in one replacement of the file, with the same bytes
    // as 823 single writes in order.
    void freshFileHoldsTheSameBytesAsSingleWrites()
    {
        QTemporaryDir dir;
        const QString bulk = dir.filePath(QStringLiteral("Morvane.INI"));
        const QString single = dir.filePath(QStringLiteral("single.INI"));
        QVERIFY(common::ensureFirstRunDefaults(bulk));
        for (const auto &kv : common::firstRunDefaults())
            common::WriteIni(single, QStringLiteral("Settings"), kv.first, kv.second);
        QCOMPARE(read(bulk), read(single));
        QVERIFY(read(bulk).startsWith("[Settings]\r\nLO=0\r\nFSize=12\r\nFFONT=MS Sans Serif\r\n"));
    }

    void initialisedFileIsNotTouched()
    {
        QTemporaryDir dir;
        const QString f = dir.filePath(QStringLiteral("Morvane.INI"));
        // ImTop alone makes the file count as initialised. The other 822 keys are not filled in,
        // and the call returns false.
        const QByteArray only = "[Settings]\r\nImTop=5\r\n";
        QFile out(f);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(only);
        out.close();
        QVERIFY(!common::ensureFirstRunDefaults(f));
        QCOMPARE(read(f), only);
    }

    void fileWithoutMarkerGetsEveryDefault()
    {
        QTemporaryDir dir;
        const QString f = dir.filePath(QStringLiteral("Morvane.INI"));
        // The key is written in capitals and with a value other than the default, to show that the
        // set replaces it under its own spelling FTop.
        common::WriteIni(f, QStringLiteral("Settings"), QStringLiteral("FTOP"), QStringLiteral("999"));
        common::WriteIni(f, QStringLiteral("Settings"), QStringLiteral("Mine"), QStringLiteral("kept"));
        QVERIFY(common::ensureFirstRunDefaults(f));
        QCOMPARE(common::ReadIni(f, QStringLiteral("Settings"), QStringLiteral("FTop"), QStringLiteral("?")),
                 QStringLiteral("0"));
        QCOMPARE(common::ReadIni(f, QStringLiteral("Settings"), QStringLiteral("Mine"), QStringLiteral("?")),
                 QStringLiteral("kept"));
        // 823 defaults and Mine. FTOP and FTop count as one entry; had the default been added
        // beside the old key there would be 825.
        QCOMPARE(plat::loadProfile(f).entries().size(), 824);
    }

    // What the reader finds in settings files as other systems and damage
    // leave them. A stray zero byte never makes a file UTF-16; a file in
    // which nothing is found is never given the first-run set and is named
    // in a message that says what is wrong with it; every file keeps its
    // bytes.
    void settingsFilesThroughTheReader_data()
    {
        testing::addSettingsFileRows(testing::customisedSettings(common::firstRunDefaults()));
    }
    void settingsFilesThroughTheReader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString f = dir.filePath(QStringLiteral("Morvane.INI"));
        QFile out(f);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
        out.close();
        const plat::ProfileDocument doc = plat::loadProfile(f);
        QCOMPARE(doc.isDecoded() && !doc.isForeignText(), read);
        QCOMPARE(common::readSetting(f, QStringLiteral("LText3")),
                 read ? testing::customisedCaption() : QStringLiteral("?"));
        QCOMPARE(common::readSetting(f, QStringLiteral("ImTop")), read ? QStringLiteral("1680") : QStringLiteral("?"));
        // Starts at -1, so the 0 checked below must come from the call: the set was declined
        // without a file error, for readable and unreadable files alike.
        int error = -1;
        QVERIFY(!common::ensureFirstRunDefaults(f, common::firstRunDefaults(), &error));
        QCOMPARE(error, 0);
        if (!read)
            testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        // True means that a message was shown, which is why an answer is queued just for the
        // unreadable rows.
        QCOMPARE(common::reportUndecodableSettingsFile({f}), !read);
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), read ? 0 : 1);
        if (!read)
            QCOMPARE(shown[0].text, message.arg(f));
        // this-> is needed because the fetched column read, a bool, hides the function of that
        // name.
        QCOMPARE(this->read(f), bytes);
    }
};

TAB_TEST_MAIN_CORE(TestFirstRun)
#include "tst_firstrun.moc"
