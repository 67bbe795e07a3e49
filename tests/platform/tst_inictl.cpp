// inictl: the settings-file layer from the shell.

#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the inictl program as a separate process and checks what its get, set and dump commands
// print, how they exit and what they leave in the file. Each test goes through one helper that
// starts the program and returns its exit code and both output streams. Two of the tests are
// table-driven: a data slot fills the rows, and the slot of the same name without the suffix runs
// once for each row. The files live in one temporary directory shared by the whole class, so tests
// stay apart by using different file names or by writing the file anew.
class TestInictl : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The key the seeded file in setReadsBackOrIsRefused already holds; it is read back there to
    // show that a write to APP left it alone.
    static QString k() { return QStringLiteral("Skinn"); }

    // Output is kept as raw bytes, so comparisons see the exact line ends and encoding.
    struct InictlRun {
        int status;
        QByteArray out;
        QByteArray err;
    };
    // Arguments go to the program as a list with no shell between, so blanks, quotes and line
    // feeds in a row arrive unchanged. TAB_BUILD_DIR must be set in the environment, since the
    // program's path is built from it at run time.
    static InictlRun inictl(const QStringList &args)
    {
        QProcess p;
        p.start(qEnvironmentVariable("TAB_BUILD_DIR") + QLatin1String("/tools/inictl/inictl"), args);
        p.waitForFinished(20000);
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

private Q_SLOTS:
    void getSetDump()
    {
        const QString file = m_dir.filePath(QStringLiteral("Morvane.INI"));
        // Nothing has written the file yet: a value that isn't there reads as a question mark.
        QCOMPARE(inictl({QStringLiteral("get"), file, QStringLiteral("Settings"), QStringLiteral("ImTop")}).out,
                 QByteArray("?\n"));
        QCOMPARE(inictl({QStringLiteral("set"), file, QStringLiteral("Settings"), QStringLiteral("FFONT"),
                         QStringLiteral("a  b")})
                     .status,
                 0);
        QCOMPARE(inictl({QStringLiteral("set"), file, QStringLiteral("Skin"), QStringLiteral("BackColor"),
                         QStringLiteral("0")})
                     .status,
                 0);
        // Section and key are found whatever their case, and the two blanks inside the value
        // survive.
        QCOMPARE(inictl({QStringLiteral("get"), file, QStringLiteral("settings"), QStringLiteral("FFont")}).out,
                 QByteArray("a  b\n"));
        // The dump keeps the spelling used when the entries were set, not that of the later get,
        // and lists the sections in the order they were made.
        QCOMPARE(inictl({QStringLiteral("dump"), file}).out,
                 QByteArray("[Settings]\nFFONT=a  b\n[Skin]\nBackColor=0\n"));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("unknown command") << QStringList({QStringLiteral("list"), QStringLiteral("f")});
        QTest::newRow("get without key") << QStringList(
            {QStringLiteral("get"), QStringLiteral("f"), QStringLiteral("s")});
        QTest::newRow("set without value")
            << QStringList({QStringLiteral("set"), QStringLiteral("f"), QStringLiteral("s"), QStringLiteral("k")});
    }
    void badArguments()
    {
        QFETCH(QStringList, args);
        const InictlRun r = inictl(args);
        // Wrong usage exits with 2, apart from the 1 of a write that was refused or failed.
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err.count('\n'), 1);
    }

    // A value or key is either written so that get gives it back as it was
    // given, or refused before the file is touched: told, exit code 1, the
    // file byte for byte as it was.
    void setReadsBackOrIsRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("stored");
        const QString s = QStringLiteral("Settings");
        // Hides the member function k() within this table. The seeded file already has this key,
        // so these rows replace a value rather than add one.
        const QString k = QStringLiteral("Skinn");
        QTest::newRow("in quotes") << s << k << "\"Q\"" << true;
        QTest::newRow("in single quotes") << s << k << "'Q'" << true;
        QTest::newRow("blank first") << s << k << " Sp" << true;
        QTest::newRow("blank last") << s << k << "Sp " << true;
        QTest::newRow("blanks only") << s << k << "  " << true;
        QTest::newRow("equals sign and bracket") << s << k << "a=b]" << true;
        QTest::newRow("byte-order mark first in the value") << s << k << QStringLiteral("\uFEFFv") << true;
        // This row and the next pin the limit for an ordinary key: 254 characters are stored, 255
        // are refused.
        QTest::newRow("254 characters") << s << k << QString(254, QLatin1Char('x')) << true;
        QTest::newRow("255 characters") << s << k << QString(255, QLatin1Char('x')) << false;
        QTest::newRow("300 characters") << s << k << QString(300, QLatin1Char('x')) << false;
        // The slash and 299 letters make 300 characters, a length refused under Skinn but stored
        // under APP: the limit depends on the key.
        QTest::newRow("300 characters of a path") << s << "APP"
                                                  << "/" + QString(299, QLatin1Char('p')) << true;
        QTest::newRow("40,000 characters of a path") << s << "APP" << QString(40000, QLatin1Char('p')) << false;
        QTest::newRow("40,000 characters") << s << k << QString(40000, QLatin1Char('x')) << false;
        // 39,998 letters and two quotes make 40,000 characters, the same length as the row before.
        QTest::newRow("40,000 characters in quotes")
            << s << k << "\"" + QString(39998, QLatin1Char('x')) + "\"" << false;
        QTest::newRow("line feed in the value") << s << k << "a\nb" << false;
        QTest::newRow("carriage return in the value") << s << k << "a\rb" << false;
        QTest::newRow("one byte-order mark before the key") << s << QStringLiteral("\uFEFFk") << "v" << false;
        QTest::newRow("two byte-order marks before the key") << s << QStringLiteral("\uFEFF\uFEFFk") << "v" << false;
        QTest::newRow("equals sign in the key") << s << "a=b"
                                                << "v" << false;
        QTest::newRow("blank around the key") << s << " k"
                                              << "v" << false;
        // Written as it stands, this key would put a line of its own, starting with [T], into the
        // file.
        QTest::newRow("line break in the key") << s << "k\n[T]"
                                               << "v" << false;
        QTest::newRow("bracket in the section") << "S]x" << k << "v" << false;
        QTest::newRow("blank around the section") << "S " << k << "v" << false;
    }
    void setReadsBackOrIsRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, stored);
        const QString file = m_dir.filePath(QStringLiteral("table.ini"));
        const QByteArray before("[Settings]\r\nSkinn=Ocean\r\nAPP=/old\r\n");
        // Written again for each row, so no row sees what an earlier one stored.
        QVERIFY(testing::writeBytes(file, before));
        const InictlRun r = inictl({QStringLiteral("set"), file, section, key, value});
        if (!stored) {
            QCOMPARE(r.status, 1);
            QVERIFY(r.err.startsWith("inictl: could not write " + file.toUtf8()));
            // Compared as bytes, so even a change of the CR LF line ends would show.
            QCOMPARE(testing::fileBytes(file), before);
            return;
        }
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(inictl({QStringLiteral("get"), file, section, key}).out, value.toUtf8() + '\n');
        // Nothing else changed.
        QCOMPARE(
            inictl({QStringLiteral("get"), file, section, key == QLatin1String("APP") ? k() : QStringLiteral("APP")})
                .out,
            key == QLatin1String("APP") ? QByteArray("Ocean\n") : QByteArray("/old\n"));
    }

    void unwritableFileIsReported()
    {
        // The folders no/such don't exist in the temporary directory, so the write can't succeed
        // unless set were to create them.
        const InictlRun r = inictl({QStringLiteral("set"), m_dir.filePath(QStringLiteral("no/such/folder.ini")),
                                    QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")});
        QCOMPARE(r.status, 1);
    }
};

TAB_TEST_MAIN_CORE(TestInictl)
#include "tst_inictl.moc"
