// inictl: the settings-file layer from the shell.

#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestInictl : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    struct InictlRun {
        int status;
        QByteArray out;
        QByteArray err;
    };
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
        QCOMPARE(inictl({QStringLiteral("get"), file, QStringLiteral("Settings"), QStringLiteral("ImTop")}).out,
                 QByteArray("?\n"));
        QCOMPARE(inictl({QStringLiteral("set"), file, QStringLiteral("Settings"), QStringLiteral("FFONT"),
                         QStringLiteral("a\r\nb")})
                     .status,
                 0);
        QCOMPARE(inictl({QStringLiteral("set"), file, QStringLiteral("Skin"), QStringLiteral("BackColor"),
                         QStringLiteral("0")})
                     .status,
                 0);
        QCOMPARE(inictl({QStringLiteral("get"), file, QStringLiteral("settings"), QStringLiteral("FFont")}).out,
                 QByteArray("a  b\n"));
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
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err.count('\n'), 1);
    }

    // A key the file cannot hold so that it reads back is refused, told, and
    // the file is left byte for byte.
    void aKeyTheFileCannotHoldIsRefused()
    {
        const QString file = m_dir.filePath(QStringLiteral("refused.ini"));
        const QByteArray before("[S]\r\nk=old\r\n");
        QVERIFY(testing::writeBytes(file, before));
        const InictlRun r = inictl(
            {QStringLiteral("set"), file, QStringLiteral("S"), QStringLiteral("\uFEFF\uFEFFk"), QStringLiteral("v")});
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.contains("could not write"));
        QCOMPARE(testing::fileBytes(file), before);
    }

    void unwritableFileIsReported()
    {
        const InictlRun r = inictl({QStringLiteral("set"), m_dir.filePath(QStringLiteral("no/such/folder.ini")),
                                    QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")});
        QCOMPARE(r.status, 1);
    }
};

TAB_TEST_MAIN_CORE(TestInictl)
#include "tst_inictl.moc"
