// Picopen: what it hands to the desktop's opener. A recording xdg-open
// stands first on the PATH; the program runs from a folder of its own, as it
// does when installed, on the test's own X display (see main()).

#include "platform/profile.h"
#include "tests/support/owndisplay.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

class TestStandins : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_log;

    QString path(const QString &rel) const { return m_dir.filePath(rel); }

    // Runs a program copied into folder; returns its exit status.
    int run(const QString &program, const QString &folder)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), path(QStringLiteral("bin")) + QLatin1Char(':') + env.value("PATH"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder);
        p.start(folder + QLatin1Char('/') + program, {});
        if (!p.waitForFinished(30000))
            return -1;
        return p.exitCode();
    }

    // What the recording opener was given: waits up to waitMs for a line
    // (the opener runs on its own, detached). Where nothing is to be opened
    // the program has said so by its exit status already, and a short look
    // is enough.
    QStringList opened(int waitMs = testing::ProgramWaitMs)
    {
        QStringList lines;
        for (int i = 0; i < waitMs / 50; ++i) {
            QFile f(m_log);
            if (f.open(QIODevice::ReadOnly)) {
                lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                if (!lines.isEmpty())
                    break;
            }
            QThread::msleep(50);
        }
        QFile::remove(m_log);
        return lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_log = path(QStringLiteral("opened.log"));
        for (const char *d : {"bin", "runtime", "install", "install/resource"})
            QVERIFY(QDir().mkpath(path(QLatin1String(d))));
        QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile opener(path(QStringLiteral("bin/xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n").arg(m_log).toUtf8());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFile::copy(QStringLiteral(PICOPEN_PATH), path(QStringLiteral("install/resource/Picopen"))));
    }

    void picopenOpensOnlyAnExistingLocalFile_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("opens");
        QTest::newRow("picture") << QStringLiteral("<dir>/pic.jpg") << true;
        QTest::newRow("blank, hash and percent in the name") << QStringLiteral("<dir>/my pic #1 100%.gif") << true;
        QTest::newRow("missing file") << QStringLiteral("<dir>/gone.jpg") << false;
        QTest::newRow("relative path") << QStringLiteral("pic.jpg") << false;
        QTest::newRow("a folder") << QStringLiteral("<dir>") << false;
        QTest::newRow("web address") << QStringLiteral("http://example.org/pic.jpg") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void picopenOpensOnlyAnExistingLocalFile()
    {
        QFETCH(QString, value);
        QFETCH(bool, opens);
        const QString dir = path(QStringLiteral("install/resource"));
        for (const char *f : {"pic.jpg", "my pic #1 100%.gif"}) {
            QFile pic(dir + QLatin1Char('/') + QLatin1String(f));
            QVERIFY(pic.open(QIODevice::WriteOnly));
        }
        value.replace(QLatin1String("<dir>"), dir);
        QVERIFY(plat::writeProfileString(dir + QStringLiteral("/Morvane.INI"), QStringLiteral("Settings"),
                                         QStringLiteral("PicDir1"), value));
        QCOMPARE(run(QStringLiteral("Picopen"), dir), opens ? 0 : 1);
        const QStringList got = opened(opens ? testing::ProgramWaitMs : 1000);
        if (opens) {
            QCOMPARE(got.size(), 1);
            QCOMPARE(QUrl(got.first()).toLocalFile(), value);
        } else {
            QVERIFY2(got.isEmpty(), qPrintable(got.join(QLatin1Char(' '))));
        }
    }

    // A path beyond the 254 characters of an ordinary settings read.
    void picopenTakesALongPath()
    {
        const QString deep = path(QStringLiteral("install/resource/folder/") + QString(120, QLatin1Char('a')) +
                                  QLatin1Char('/') + QString(120, QLatin1Char('b')));
        QVERIFY(QDir().mkpath(deep));
        const QString picture = deep + QStringLiteral("/picture.jpg");
        QVERIFY(picture.size() > 254);
        QFile pic(picture);
        QVERIFY(pic.open(QIODevice::WriteOnly));
        pic.close();
        const QString dir = path(QStringLiteral("install/resource"));
        QVERIFY(plat::writeProfileString(dir + QStringLiteral("/Morvane.INI"), QStringLiteral("Settings"),
                                         QStringLiteral("PicDir1"), picture));
        QCOMPARE(run(QStringLiteral("Picopen"), dir), 0);
        const QStringList got = opened();
        QCOMPARE(got.size(), 1);
        QCOMPARE(QUrl(got.first()).toLocalFile(), picture);
    }
};

// The desktop services of the offscreen platform open nothing: Picopen runs
// on an X display, the test's own (started again there when run on its own).
TAB_TEST_MAIN_AFTER(TestStandins, testing::runOnDisplayOfItsOwn(argc, argv, "none"))
#include "tst_standins.moc"
