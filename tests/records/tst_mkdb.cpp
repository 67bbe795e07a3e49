// The database maker: a database folder laid out as the creator makes it,
// holding synthetic records that the record store lists in order.

#include "main/records/recordfiles.h"
#include "main/records/recordstore.h"
#include "platform/picture/picture.h"
#include "platform/usersettings.h"
#include "tests/records/storefixture.h"
#include "tests/support/scripteddialogs.h"
#include "tools/mkdb/makedatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Makes databases from a small install folder and reads them back through the record store, the
// picture loader and Qt's own readers. All tests share one temporary folder: initTestCase builds
// the install folder in it, and each database gets its own name beside that. The order counts, as
// Qt Test runs the slots as declared: refusals needs the "Three" folder left by
// threeRecordsListedInOrder. The tests that use the build's template or run the mkdb program find
// them through TAB_BUILD_DIR.
class TestMkdb : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set once in initTestCase; the later tests take their template and program from it.
    QString m_install;

    // With TAB_BUILD_DIR unset the path starts at the root; commandLine checks it first and prints
    // it when there is no such program.
    static QString mkdbProgram() { return qEnvironmentVariable("TAB_BUILD_DIR") + QLatin1String("/tools/mkdb/mkdb"); }

private Q_SLOTS:
    // Runs once before the tests. When a check fails here, Qt Test does not run the others.
    void initTestCase()
    {
        // An install folder with a template like the one the build makes.
        m_install = m_dir.filePath(QStringLiteral("install"));
        // Makes "resource" on the way to "sub". The inner folder is there to be left out: the
        // listing in threeRecordsListedInOrder has no "sub".
        QVERIFY(QDir().mkpath(m_install + QLatin1String("/resource/sub")));
        QVERIFY(fixture::makeEmptyStore(m_install + QLatin1String("/resource/Container.mdb")));
        for (const char *f : {"S.gif", "M.gif", "L.gif"}) {
            QFile g(m_install + QLatin1String("/resource/") + QLatin1String(f));
            QVERIFY(g.open(QIODevice::WriteOnly));
            g.write(mkdb::minimalGif(8, 8, 1));
        }
        // A script that does nothing is enough, as the tests look only at whether it arrives under
        // the new folder's name and can be executed.
        QFile prog(m_install + QLatin1String("/ZAV"));
        QVERIFY(prog.open(QIODevice::WriteOnly));
        prog.write("#!/bin/sh\nexit 0\n");
        // Closing writes out what is still buffered before the mode is changed.
        prog.close();
        QVERIFY(prog.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    void threeRecordsListedInOrder()
    {
        // Three records are enough to meet each of the three picture extensions once, and the
        // fixed seed gives the same titles on each run.
        mkdb::MakeOptions o;
        o.folder = m_dir.filePath(QStringLiteral("Three"));
        o.records = 3;
        o.pictures = true;
        o.seed = 7;
        o.install = m_install;
        const mkdb::MakeResult r = mkdb::makeDatabase(o);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.titles.size(), 3);
        // A note tells of something left out, such as the missing program in
        // plainEditionAndMissingProgram; here nothing is missing.
        QVERIFY(r.notes.isEmpty());

        // The creator's layout: template files (not folders), the program
        // under the folder's name, an empty-but-for-records folder.
        const rec::RecordPaths p(o.folder);
        // The names are sorted with regard to case, so the capitals come before "folder" and
        // "history".
        QCOMPARE(QDir(p.resourceFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({"Container.mdb", "L.gif", "M.gif", "S.gif", "folder", "history"}));
        QVERIFY(QFileInfo(o.folder + QLatin1String("/Three")).isExecutable());

        auto store = rec::RecordStore::open(p.storeFile());
        QVERIFY(store);
        // The store must list the titles in the order they were made. They end in their number
        // counted from one, so the title at index 0 ends in " 1".
        QCOMPARE(store->titles(), r.titles);
        for (int i = 0; i < 3; ++i)
            QVERIFY(r.titles[i].endsWith(QLatin1Char(' ') + QString::number(i + 1)));

        // Record i has the extension at index i, so this order is part of what is tested.
        const QStringList exts = {".bmp", ".jpg", ".gif"};
        const QList<rec::Row> rows = store->rows();
        for (int i = 0; i < 3; ++i) {
            const QString &t = r.titles[i];
            QCOMPARE(rows[i].foto, exts[i]);
            QVERIFY(QFileInfo(p.bodyFile(t)).size() >= 200);
            rec::Extras e;
            QCOMPARE(rec::readExtras(p.extrasFile(t), e), rec::ExtrasStatus::Ok);
            QCOMPARE(e[88], QStringLiteral("1")); // the picture browser's link, as each has an image folder
            QVERIFY(QDateTime::fromString(e[89], QStringLiteral("yyyy.MM.dd HH.mm ss")).isValid());
            // Fields 40 to 87 are eight groups of six, the last being 40 + 6 * 7 + 5 = 87, just
            // below the link in 88. In a group at most one field may say "True", as with a row of
            // option buttons; none is fine too.
            for (int g = 0; g < 8; ++g) {
                int trues = 0;
                for (int k = 0; k < 6; ++k)
                    trues += e[40 + 6 * g + k] == QLatin1String("True");
                QVERIFY(trues <= 1);
            }
            QImage pic(p.pictureFile(t, exts[i]));
            QVERIFY2(!pic.isNull(), qPrintable(exts[i]));
            QFile resized(p.resizedPictureFile(t, exts[i]));
            QVERIFY(resized.open(QIODevice::ReadOnly));
            QVERIFY(resized.read(2) == "BM"); // BMP data whatever the extension says

            // The image folder the picture browser shows: pictures of mixed
            // formats and shapes, one GIF that moves.
            const QString images = p.imageFolder(t);
            QCOMPARE(QDir(images).entryList(QDir::Files, QDir::Name),
                     QStringList({"landscape.jpg", "moving.gif", "portrait.png", "square.bmp"}));
            // The formats are what the loader must report for each file, so a picture saved in
            // another format than its name says fails here.
            const struct {
                const char *file;
                plat::pic::PictureFormat format;
                QSize size;
            } expected[] = {{"landscape.jpg", plat::pic::PictureFormat::Jpeg, {320, 240}},
                            {"portrait.png", plat::pic::PictureFormat::Png, {180, 260}},
                            {"square.bmp", plat::pic::PictureFormat::Bmp, {200, 200}},
                            {"moving.gif", plat::pic::PictureFormat::Gif, {120, 90}}};
            for (const auto &x : expected) {
                const plat::pic::Picture pic =
                    plat::pic::loadPictureFile(images + QLatin1Char('/') + QLatin1String(x.file));
                // The file name is given as the message because a failure inside this loop would
                // not otherwise tell which picture it was.
                QVERIFY2(pic.format == x.format, x.file);
                QCOMPARE(pic.pixelSize, x.size);
                QVERIFY2(!pic.image.isNull(), x.file);
            }
            const plat::pic::Picture gif = plat::pic::loadPictureFile(images + QLatin1String("/moving.gif"));
            // The frames are counted by the program's own loader and again by Qt's reader, so
            // neither is taken at its word.
            QCOMPARE(gif.frames, 8);
            QImageReader frames(images + QLatin1String("/moving.gif"));
            QCOMPARE(frames.imageCount(), 8);
            // Each read moves on to the next frame, and the two declarations run from left to
            // right, so these are frames one and two. They must differ for the picture to move at
            // all.
            const QImage first = frames.read(), second = frames.read();
            QVERIFY(!first.isNull() && !second.isNull());
            QVERIFY(first != second);
        }
    }

    void withTheBuildsTemplate()
    {
        // The template the build makes for the install folder.
        const QString assets = qEnvironmentVariable("TAB_BUILD_DIR") + QLatin1String("/assets");
        // Prints the folder looked in, which shows a wrong or unset TAB_BUILD_DIR at once.
        QVERIFY2(QFileInfo::exists(assets + QLatin1String("/resource/Container.mdb")), qPrintable(assets));
        mkdb::MakeOptions o;
        o.folder = m_dir.filePath(QStringLiteral("Built"));
        o.records = 3;
        o.install = assets;
        const mkdb::MakeResult r = mkdb::makeDatabase(o);
        QVERIFY2(r.ok, qPrintable(r.error));
        auto store = rec::RecordStore::open(o.folder + QLatin1String("/resource/Container.mdb"));
        QVERIFY(store);
        QCOMPARE(store->titles(), r.titles);
        // The records belong in the copy; the template's own store must still have no titles, or
        // later databases would start with them.
        QVERIFY(!rec::RecordStore::open(assets + QLatin1String("/resource/Container.mdb"))->titles().size());
    }

    void sameSeedSameDatabase()
    {
        QStringList a, b;
        for (int i = 0; i < 200; ++i) {
            a << mkdb::syntheticTitle(3, i);
            b << mkdb::syntheticTitle(3, i);
        }
        QCOMPARE(a, b);
        // A set drops repeats, so 200 titles must leave 200 keys. Keys are compared rather than
        // titles, as two different spellings could share one.
        QSet<QString> keys;
        bool mixedCase = false, nonAscii = false;
        for (const QString &t : a) {
            keys.insert(rec::titleKey(t));
            QVERIFY(rec::isUsableTitle(t));
            // One title of the 200 with both cases, and one with a letter beyond ASCII, is enough
            // for these flags.
            mixedCase |= t != t.toLower() && t != t.toUpper();
            for (QChar c : t)
                nonAscii |= c.unicode() > 127;
        }
        QCOMPARE(keys.size(), a.size());
        QVERIFY(mixedCase && nonAscii);
        // Two seeds may agree on one title by chance, so the test fails only when the first two
        // titles are both the same.
        QVERIFY(mkdb::syntheticTitle(4, 0) != mkdb::syntheticTitle(3, 0) ||
                mkdb::syntheticTitle(4, 1) != mkdb::syntheticTitle(3, 1));
    }

    void plainEditionAndMissingProgram()
    {
        // The plain edition takes resource2; without its program the database is made anyway.
        QVERIFY(QDir().mkpath(m_install + QLatin1String("/resource2")));
        // QFile::copy does not overwrite, so no earlier test may put a store into resource2.
        QVERIFY(QFile::copy(m_install + QLatin1String("/resource/Container.mdb"),
                            m_install + QLatin1String("/resource2/Container.mdb")));
        mkdb::MakeOptions o;
        o.folder = m_dir.filePath(QStringLiteral("Plain"));
        o.records = 2;
        o.install = m_install;
        o.edition = QStringLiteral("Tabplain");
        const mkdb::MakeResult r = mkdb::makeDatabase(o);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The missing program must be told in one note that names it, while the result still
        // counts as a success.
        QCOMPARE(r.notes.size(), 1);
        QVERIFY(r.notes[0].contains(QLatin1String("Tabplain")));
        QVERIFY(!QFileInfo::exists(o.folder + QLatin1String("/Plain")));
        QCOMPARE(rec::RecordStore::open(o.folder + QLatin1String("/resource/Container.mdb"))->count(), 2);
    }

    void refusals()
    {
        mkdb::MakeOptions o;
        o.folder = m_dir.filePath(QStringLiteral("Three")); // exists from above
        o.records = 1;
        o.install = m_install;
        QVERIFY(!mkdb::makeDatabase(o).ok);
        o.folder = m_dir.filePath(QStringLiteral("NoTemplate"));
        // With no template to copy, the maker must refuse before it creates anything: the target
        // folder may not exist afterwards.
        o.install = m_dir.filePath(QStringLiteral("nowhere"));
        const auto r = mkdb::makeDatabase(o);
        QVERIFY(!r.ok);
        QVERIFY(r.error.endsWith(QLatin1String(" is not a valid folder/path.")));
        QVERIFY(!QFileInfo::exists(o.folder));
    }

    void installFolderFromTheUserSetting()
    {
        // The install option is left unset below, so the template and program have to be found
        // through this setting. The tests before it name their install folder themselves and do
        // not depend on it.
        QVERIFY(plat::saveSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"),
                                  m_install));
        mkdb::MakeOptions o;
        o.folder = m_dir.filePath(QStringLiteral("FromSetting"));
        o.records = 1;
        const auto r = mkdb::makeDatabase(o);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(QFileInfo::exists(o.folder + QLatin1String("/FromSetting")));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Exit code 2 stands for a command line that is refused. These rows name "X" where they
        // name a folder, so one check can show that none was made.
        QTest::newRow("no folder") << QStringList({"--records", "1"}) << 2;
        QTest::newRow("no records") << QStringList({"X"}) << 2;
        QTest::newRow("records not a number") << QStringList({"X", "--records", "many"}) << 2;
        QTest::newRow("negative records") << QStringList({"X", "--records", "-1"}) << 2;
        QTest::newRow("unknown option") << QStringList({"X", "--records", "1", "--fast"}) << 2;
        QTest::newRow("bad edition") << QStringList({"X", "--records", "1", "--edition", "Gold"}) << 2;
        QTest::newRow("two folders") << QStringList({"X", "Y", "--records", "1"}) << 2;
        QTest::newRow("made") << QStringList({"Cli", "--records", "2", "--seed", "5", "--body-bytes", "10"}) << 0;
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QVERIFY2(QFileInfo(mkdbProgram()).isExecutable(), qPrintable(mkdbProgram()));
        QProcess p;
        // The folders in the rows are relative, so "X" and "Cli" are looked for inside the
        // temporary folder.
        p.setWorkingDirectory(m_dir.path());
        // The install folder is added to every row, so a refusal comes from the arguments under
        // test and not from a missing template.
        p.start(mkdbProgram(), args + QStringList({"--install", m_install}));
        QVERIFY(p.waitForFinished(60000));
        // Checked before the exit code, which has no meaning after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        const QByteArray out = p.readAllStandardOutput();
        if (exitCode == 0) {
            // Success prints exactly one line; a refusal must leave standard output empty, so that
            // a script reading it gets nothing to mistake for a result.
            QCOMPARE(out.count('\n'), 1);
            QCOMPARE(rec::RecordStore::open(m_dir.filePath(QStringLiteral("Cli/resource/Container.mdb")))->count(), 2);
        } else {
            QVERIFY(out.isEmpty());
            QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("X"))));
        }
    }
};

TAB_TEST_MAIN_CORE(TestMkdb)
#include "tst_mkdb.moc"
