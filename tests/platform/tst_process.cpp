// One instance per executable name, starting programs in their own folder,
// finding and closing them, and SIGTERM as a close request.

#include "platform/process.h"
#include "tests/support/scripteddialogs.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <unistd.h>

class TestProcess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void singleInstance()
    {
        auto first = std::make_unique<plat::SingleInstance>(QStringLiteral("Demo"));
        QVERIFY(first->acquired());
        QVERIFY(!plat::SingleInstance(QStringLiteral("Demo")).acquired());
        QVERIFY(plat::SingleInstance(QStringLiteral("Other")).acquired());
        first.reset();
        QVERIFY(plat::SingleInstance(QStringLiteral("Demo")).acquired());
    }

    void startProgramInItsOwnFolder()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("prog"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\npwd > started.txt\necho \"$#\" >> started.txt\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(plat::startProgram(script));
        QTRY_VERIFY(QFile::exists(dir.filePath(QStringLiteral("started.txt"))));
        const auto content = [&] {
            QFile out(dir.filePath(QStringLiteral("started.txt")));
            return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
        };
        QTRY_VERIFY(content().split('\n').size() >= 3);
        const QList<QByteArray> lines = content().split('\n');
        QCOMPARE(QString::fromUtf8(lines[0]), QFileInfo(dir.path()).canonicalFilePath());
        QCOMPARE(lines[1], QByteArray("0"));
        QVERIFY(!plat::startProgram(dir.filePath(QStringLiteral("missing"))));
    }

    void findAndCloseByName()
    {
        QProcess sleeper;
        sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(sleeper.waitForStarted());
        const auto pids = plat::findProcesses(QStringLiteral("SLEEP"));
        QVERIFY(pids.contains(pid_t(sleeper.processId())));
        QVERIFY(plat::closeProcess(pid_t(sleeper.processId()), 3000));
        QVERIFY(sleeper.waitForFinished(3000));
    }

    void sigtermIsACloseRequest()
    {
        bool closed = false;
        plat::onTerminateRequest([&] { closed = true; });
        ::kill(::getpid(), SIGTERM);
        QTRY_VERIFY(closed);
    }
};

TAB_TEST_MAIN(TestProcess)
#include "tst_process.moc"
