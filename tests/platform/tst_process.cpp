// One instance per executable name, starting programs in their own folder,
// finding and closing them, and SIGTERM as a close request.

#include "platform/process.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/waits.h"

#include <csignal>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

// Checks instance locks, program start, process search and the terminate handler with real
// processes and signals. Some lock checks need a second process, so startChild runs this same test
// program again with only holdLockChild or exitNowChild selected; both skip themselves unless
// TAB_LOCK_CHILD is set, because the normal run calls them too. Parent and child must use one
// runtime folder, or their locks would never meet. Waits for processes have a time limit, so a
// child that hangs fails the test instead of blocking it.
class TestProcess : public QObject {
    Q_OBJECT

    // Runs one test function of this program in a child process that uses
    // this test's runtime folder.
    static void startChild(QProcess &child, const char *testFunction)
    {
        // The parent's runtime folder travels under a name of its own; the child functions copy it
        // back to XDG_RUNTIME_DIR before they take a lock.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAB_LOCK_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("TAB_PARENT_RUNTIME"), qEnvironmentVariable("XDG_RUNTIME_DIR"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(testFunction)});
    }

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

    // Any name a program file can have gets its own lock, however long.
    void singleInstanceOfLongNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("243 bytes") << QString(243, QLatin1Char('a'));
        QTest::newRow("255 bytes") << QString(255, QLatin1Char('b'));
        // An e with an acute accent takes two bytes in UTF-8: 127 * 2 + 1 = 255.
        QTest::newRow("255 bytes of letters with accents") << QString(127, QChar(0xE9)) + QLatin1Char('c');
    }
    void singleInstanceOfLongNames()
    {
        QFETCH(QString, name);
        // The lock name is as long for a one-letter name as for the longest, so it cannot outgrow
        // the limit for file names.
        QCOMPARE(plat::instanceLockName(name).size(), plat::instanceLockName(QStringLiteral("x")).size());
        auto first = std::make_unique<plat::SingleInstance>(name);
        QVERIFY(first->acquired());
        QVERIFY(!plat::SingleInstance(name).acquired());
        // Differs in the last character only: a lock name made by cutting the name short would
        // make the two collide.
        QString other = name;
        other.back() = QLatin1Char('z');
        QVERIFY(plat::SingleInstance(other).acquired());
        first.reset();
        QVERIFY(plat::SingleInstance(name).acquired());
    }

    // Run in a child process: hold the lock until killed.
    void holdLockChild()
    {
        if (!qEnvironmentVariableIsSet("TAB_LOCK_CHILD"))
            QSKIP("only runs inside the child process");
        qputenv("XDG_RUNTIME_DIR", qgetenv("TAB_PARENT_RUNTIME"));
        plat::SingleInstance held(QStringLiteral("Crashed"));
        QVERIFY(held.acquired());
        // Written straight to descriptor 1, past any output buffer, since the parent waits for
        // this word before it goes on.
        [[maybe_unused]] const auto n = ::write(1, "held\n", 5);
        QTest::qSleep(60000);
    }

    void lockOfAKilledProgramIsFree()
    {
        QProcess child;
        startChild(child, "holdLockChild");
        QVERIFY(child.waitForStarted());
        QByteArray out;
        // Output may come in pieces, so each poll adds to out; the check of the state ends the
        // wait early when the child dies before it reports.
        QTRY_VERIFY_WITH_TIMEOUT(
            (out += child.readAllStandardOutput()).contains("held") || child.state() != QProcess::Running, 10000);
        QVERIFY2(out.contains("held"), out.constData());
        QVERIFY(!plat::SingleInstance(QStringLiteral("Crashed")).acquired());
        ::kill(pid_t(child.processId()), SIGKILL);
        // SIGKILL cannot be handled, so no destructor of the child released the lock; once the
        // child has ended, the next instance must find that out by itself.
        QVERIFY(child.waitForFinished(5000));
        QVERIFY(plat::SingleInstance(QStringLiteral("Crashed")).acquired());
    }

    // Run in a child process: take the lock and end at once, as a hand-over
    // to another program does.
    void exitNowChild()
    {
        if (!qEnvironmentVariableIsSet("TAB_LOCK_CHILD"))
            QSKIP("only runs inside the child process");
        qputenv("XDG_RUNTIME_DIR", qgetenv("TAB_PARENT_RUNTIME"));
        plat::SingleInstance held(QStringLiteral("HandedOver"));
        if (held.acquired())
            plat::exitNow(7);
    }

    // Ending at once leaves no lock file behind: a later process that gets
    // the same id would take it for a live copy of itself.
    void exitNowReleasesTheLock()
    {
        const QString lockFile =
            qEnvironmentVariable("XDG_RUNTIME_DIR") + '/' + plat::instanceLockName(QStringLiteral("HandedOver"));
        QProcess child;
        startChild(child, "exitNowChild");
        QVERIFY(child.waitForFinished(testing::ProgramWaitMs));
        QCOMPARE(child.exitCode(), 7);
        QVERIFY(!QFile::exists(lockFile));
    }

    // A lock file naming the very process that checks it, which holds no
    // such lock, is stale; one this process holds stays held.
    void lockNamingThisProcessIsStale()
    {
        const QString lockFile =
            qEnvironmentVariable("XDG_RUNTIME_DIR") + '/' + plat::instanceLockName(QStringLiteral("SamePid"));
        {
            QFile f(lockFile);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Process id, program name and host name, one a line. The id belongs to a running
            // process, this one, so checking only whether the owner lives would find the lock
            // held.
            f.write(QByteArray::number(qint64(::getpid())) + '\n' +
                    QCoreApplication::applicationFilePath().section('/', -1).toUtf8() + '\n' +
                    QSysInfo::machineHostName().toUtf8() + '\n');
        }
        auto taken = std::make_unique<plat::SingleInstance>(QStringLiteral("SamePid"));
        QVERIFY(taken->acquired());
        // Same process id again, but now the lock is really held here, so the id alone cannot
        // decide.
        QVERIFY(!plat::SingleInstance(QStringLiteral("SamePid")).acquired());
        taken.reset();
        QVERIFY(!QFile::exists(lockFile));
    }

    void startProgramInItsOwnFolder()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("prog"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\npwd > started.txt\necho \"$#\" >> started.txt\n");
        // Linux refuses to run a file that is still open for writing.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(plat::startProgram(script));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("started.txt"))), testing::ProgramWaitMs);
        const auto content = [&] {
            QFile out(dir.filePath(QStringLiteral("started.txt")));
            return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
        };
        // The shell creates the file before it writes to it, so its existence is not enough. Two
        // complete lines split into three parts: folder, argument count and the empty rest after
        // the last line break.
        QTRY_VERIFY_WITH_TIMEOUT(content().split('\n').size() >= 3, testing::ProgramWaitMs);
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
        // Searched in capitals: the match ignores case. Other sleep processes may be running, so
        // the list only has to contain this one.
        const auto pids = plat::findProcesses(QStringLiteral("SLEEP"));
        QVERIFY(pids.contains(pid_t(sleeper.processId())));
        QVERIFY(plat::closeProcess(pid_t(sleeper.processId()), testing::ProgramWaitMs));
        QVERIFY(sleeper.waitForFinished(testing::ProgramWaitMs));
    }

    void sigtermIsACloseRequest()
    {
        bool closed = false;
        plat::onTerminateRequest([&] { closed = true; });
        ::kill(::getpid(), SIGTERM);
        // The wait keeps the event loop running, so a handler called from there is seen too; by
        // default SIGTERM would end the test program.
        QTRY_VERIFY_WITH_TIMEOUT(closed, testing::ProgramWaitMs);
    }
};

TAB_TEST_MAIN(TestProcess)
#include "tst_process.moc"
