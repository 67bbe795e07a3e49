// Replacing a file whole: a write that fails part way (a full disk) leaves
// the old file byte for byte, tells the caller why and leaves no temporary;
// the three ways with a symbolic link in the file's place; names too long for
// a temporary beside them; temporaries a killed write left behind.

#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "tests/support/filerights.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>

Q_DECLARE_METATYPE(plat::LinkRule)

namespace {

const QByteArray OldBytes("OLD CONTENT, LONGER THAN THE LIMIT");

QStringList entries(const QString &folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return names;
}

void age(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
}

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // The disk fills up after a few bytes of the new content: every way of
    // writing fails, says so, and leaves the old file as it was.
    void aWriteThatFailsPartWayKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::newRow("whole, links followed") << "atomic"
                                               << "body.txt";
        QTest::newRow("whole, own file") << "nolink"
                                         << "Morvane.INI";
        QTest::newRow("in parts") << "parts"
                                  << "picture.jpg";
        QTest::newRow("two together") << "pair"
                                      << "one.txt";
        QTest::newRow("longest name") << "atomic" << QString(255 - 4, QLatin1Char('n')) + ".txt";
    }
    void aWriteThatFailsPartWayKeepsTheOldFile()
    {
        QFETCH(QString, how);
        QFETCH(QString, name);
        const QString file = path(name);
        const QString second = path(QStringLiteral("two.txt"));
        QVERIFY(testing::writeBytes(file, OldBytes));
        QVERIFY(testing::writeBytes(second, OldBytes));
        const QStringList before = entries(m_dir->path());
        const QByteArray bytes(4096, 'x');

        bool ok = true;
        int error = 0;
        {
            const testing::FileSizeLimit limit(10);
            QVERIFY(limit.isSet());
            if (how == QLatin1String("atomic")) {
                ok = plat::writeFileAtomic(file, bytes, &error);
            } else if (how == QLatin1String("nolink")) {
                ok = plat::writeFileNoLink(file, bytes, &error);
            } else if (how == QLatin1String("parts")) {
                plat::FileReplacement out(file);
                ok = out.write(bytes.left(8)) && out.write(bytes.mid(8)) && out.commit();
                error = out.error();
                QVERIFY(out.failed());
                QVERIFY(!out.commit()); // nothing left to put in place
            } else {
                // The first is finished whole (it fits), the second fails:
                // neither file changes.
                plat::FileReplacement a(second);
                QVERIFY(a.write("new") && a.finish());
                plat::FileReplacement b(file);
                ok = b.write(bytes) && b.finish();
                error = b.error();
            }
        }
        QVERIFY(!ok);
        QCOMPARE(error, EFBIG);
        QCOMPARE(plat::writeErrorNumber(error), int(plat::ErrDiskFull));
        QCOMPARE(plat::writeErrorMessage(file, error), "Unexpected error. Err 61 : Disk full: " + file);
        QCOMPARE(testing::fileBytes(file), OldBytes);
        QCOMPARE(testing::fileBytes(second), OldBytes);
        QCOMPARE(entries(m_dir->path()), before); // no temporary left

        // With room again the same write goes through.
        QVERIFY(plat::writeFileAtomic(file, bytes, &error));
        QCOMPARE(error, 0);
        QCOMPARE(testing::fileBytes(file), bytes);
        QCOMPARE(entries(m_dir->path()), before);
    }

    // A link in the file's place: refused, replaced itself, or its target
    // replaced; no way writes anywhere else.
    void linksInTheFilesPlace_data()
    {
        QTest::addColumn<plat::LinkRule>("rule");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("stillALink");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("refuse") << plat::LinkRule::Refuse << false << true << OldBytes;
        QTest::newRow("replace") << plat::LinkRule::Replace << true << false << OldBytes;
        QTest::newRow("follow") << plat::LinkRule::Follow << true << true << QByteArray("new");
    }
    void linksInTheFilesPlace()
    {
        QFETCH(plat::LinkRule, rule);
        QFETCH(bool, written);
        QFETCH(bool, stillALink);
        QFETCH(QByteArray, target);
        QVERIFY(QDir().mkpath(path(QStringLiteral("outside"))));
        const QString outside = path(QStringLiteral("outside/target.txt"));
        QVERIFY(testing::writeBytes(outside, OldBytes));
        const QString link = path(QStringLiteral("file.txt"));
        QVERIFY(QFile::link(outside, link));

        int error = 0;
        QCOMPARE(plat::writeFileAtomic(link, "new", &error, rule), written);
        QCOMPARE(error, written ? 0 : ELOOP);
        QCOMPARE(QFileInfo(link).isSymLink(), stillALink);
        QCOMPARE(testing::fileBytes(link), written ? QByteArray("new") : OldBytes);
        QCOMPARE(testing::fileBytes(outside), target);
        QCOMPARE(entries(m_dir->path()), (QStringList{"file.txt", "outside"}));
        QCOMPARE(entries(path(QStringLiteral("outside"))), QStringList{"target.txt"});
    }

    // A folder in the file's place, or no folder for it: told, nothing made.
    void placesThatCannotHoldTheFile()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("folder"))));
        int error = 0;
        QVERIFY(!plat::writeFileAtomic(path(QStringLiteral("folder")), "x", &error));
        QCOMPARE(plat::writeErrorNumber(error), int(plat::ErrPathFileAccess));
        QVERIFY(!plat::writeFileAtomic(path(QStringLiteral("none/file.txt")), "x", &error));
        QCOMPARE(plat::writeErrorNumber(error), int(plat::ErrPathNotFound));
        QCOMPARE(entries(m_dir->path()), QStringList{"folder"});
        QVERIFY(entries(path(QStringLiteral("folder"))).isEmpty());
    }

    // A file the user made read-only keeps its bytes: the write is refused
    // and told, and nothing is left beside it.
    void aReadOnlyFileIsLeftAlone()
    {
        const QString file = path(QStringLiteral("file.txt"));
        QVERIFY(testing::writeBytes(file, OldBytes));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        int error = 0;
        {
            const testing::KeepToFileRights rights;
            const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                QSKIP("the file's permissions do not bind this process");
            }
            QVERIFY(!plat::writeFileAtomic(file, "new", &error));
        }
        QCOMPARE(plat::writeErrorNumber(error), int(plat::ErrPermissionDenied));
        QCOMPARE(testing::fileBytes(file), OldBytes);
        QCOMPARE(entries(m_dir->path()), QStringList{"file.txt"});
    }

    // What a killed write left: its own temporaries a minute old go; fresh
    // ones, other names, links and folders stay. A name too long for the
    // temporary's mark is cut at a whole character.
    void staleTemporariesGo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stem"); // the temporaries' names before the mark
        QTest::newRow("short") << "T_db.txt"
                               << "T_db.txt.";
        // 253 bytes; the cut after 248 bytes would split the last two-byte letter.
        const QString longName = QLatin1Char('a') + QString(124, QChar(0x00E9)) + QStringLiteral(".txt");
        QTest::newRow("cut at a whole character")
            << longName << QLatin1Char('a') + QString(123, QChar(0x00E9)) + QLatin1Char('.');
    }
    void staleTemporariesGo()
    {
        QFETCH(QString, name);
        QFETCH(QString, stem);
        const QString file = path(name);
        QVERIFY(testing::writeBytes(file, OldBytes));
        const QString stale = stem + QStringLiteral("aB3dE9");
        for (const QString &n : {stale, stem + QStringLiteral("fresh1"), stem + QStringLiteral("aB3dE"),
                                 stem + QStringLiteral("a-3dE9"), QStringLiteral("T.txt.aB3dE9")}) {
            QVERIFY(testing::writeBytes(path(n), "PART"));
            if (n != stem + QStringLiteral("fresh1"))
                age(path(n));
        }
        QVERIFY(QFile::link(file, path(stem + QStringLiteral("LnK123"))));
        QVERIFY(QDir().mkdir(path(stem + QStringLiteral("Fold3r"))));
        QStringList expected = entries(m_dir->path());
        expected.removeAll(stale);

        plat::removeStaleTemporaries(file);
        QCOMPARE(entries(m_dir->path()), expected);
        // The writer's own temporaries carry that stem.
        plat::FileReplacement out(file);
        QVERIFY(!out.failed());
        QCOMPARE(entries(m_dir->path()).size(), expected.size() + 1);
        for (const QString &n : entries(m_dir->path()))
            QVERIFY(expected.contains(n) || (n.startsWith(stem) && n.size() == stem.size() + 6));
    }
};

TAB_TEST_MAIN_CORE(TestAtomicFile)
#include "tst_atomicfile.moc"
