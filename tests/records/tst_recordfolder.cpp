// Making the record folder and copying a chosen picture into it, with the
// refusals of a missing source and of a name clash (the window shows their
// messages), and links in the folder's or the picture's place.

#include "main/records/recordfolder.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using rec::CopyPhotoResult;

namespace {

} // namespace

// The tests share one temporary folder, but each makes its own database in it. The exact folder
// listings they compare depend on that, so a new test needs a name of its own.
class TestRecordFolder : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder pictures are chosen from, outside every database. It is filled once before the
    // first test and holds only holiday.jpg.
    QString m_pics;

    // Makes the folders down to the records root, because makeRecordFolder adds just the last
    // level and fails without them. The same name gives the same database again, with whatever it
    // already holds.
    rec::RecordPaths database(const QString &name)
    {
        const rec::RecordPaths p(m_dir.filePath(name));
        QDir().mkpath(p.recordsRoot());
        return p;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_pics = m_dir.filePath(QStringLiteral("pictures"));
        QDir().mkpath(m_pics);
        QVERIFY(testing::writeBytes(m_pics + QLatin1String("/holiday.jpg"), "JPEGDATA"));
    }

    // Runs before each test and each data row. The dialogs object is a single shared instance, so
    // without the reset a message from one test would count against the next.
    void init() { testing::ScriptedDialogs::instance().reset(); }

    void makeFolder()
    {
        const auto p = database(QStringLiteral("make"));
        QVERIFY(rec::makeRecordFolder(p, QStringLiteral("Old map")));
        QVERIFY(QFileInfo(p.recordsRoot() + QLatin1String("/Old map")).isDir());
        QVERIFY(rec::makeRecordFolder(p, QStringLiteral("Old map"))); // already there
        // Succeeds by finding the existing folder; the listing below proves that no second one in
        // capitals was made.
        QVERIFY(rec::makeRecordFolder(p, QStringLiteral("OLD MAP"))); // the same title
        QCOMPARE(QDir(p.recordsRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"Old map"}));
        // Unusable titles make nothing, anywhere.
        for (const QString &bad : {QString(), QStringLiteral(".."), QStringLiteral("..."), QStringLiteral("a/b")})
            QVERIFY(!rec::makeRecordFolder(p, bad));
        QCOMPARE(QDir(p.recordsRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
        // The parent is checked too, since a title such as ".." would act there and not in the
        // records root.
        QCOMPARE(QDir(p.resourceFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"folder"}));
        // Only the last level is made.
        const rec::RecordPaths bare(m_dir.filePath(QStringLiteral("nofolder")));
        // The records root was never made for this database. The call must fail and not build the
        // missing parents.
        QVERIFY(!rec::makeRecordFolder(bare, QStringLiteral("x")));
        QVERIFY(!QFileInfo::exists(bare.recordsRoot()));
        // Refusals are told by the return value alone; showing a message is left to the caller.
        QVERIFY(testing::ScriptedDialogs::instance().shown().isEmpty());
    }

    void copyPicture()
    {
        const auto p = database(QStringLiteral("copy"));
        QVERIFY(rec::makeRecordFolder(p, QStringLiteral("Old map")));
        // A picture already stored under the record's own name is no clash, unlike a file that has
        // the chosen file's name.
        QVERIFY(
            testing::writeBytes(p.pictureFile(QStringLiteral("Old map"), QStringLiteral(".jpg")), "OLD")); // replaced
        QCOMPARE(rec::copyPhoto(p, QStringLiteral("Old map"), m_pics, QStringLiteral("holiday.jpg"),
                                QStringLiteral("holiday.jpg"), QStringLiteral(".jpg")),
                 CopyPhotoResult::Copied);
        // The copy is named after the title plus the extension, so holiday.jpg arrives as "Old
        // map.jpg".
        QCOMPARE(testing::fileBytes(p.recordsRoot() + QLatin1String("/Old map/Old map.jpg")), QByteArray("JPEGDATA"));
        // The listing also rules out a second copy under the chosen name or a temporary file left
        // in the folder.
        QCOMPARE(QDir(p.recordsRoot() + QLatin1String("/Old map")).entryList(QDir::Files),
                 QStringList({"Old map.jpg"}));
        QVERIFY(testing::ScriptedDialogs::instance().shown().isEmpty());
    }

    void sourceMissing()
    {
        auto &d = testing::ScriptedDialogs::instance();
        const auto p = database(QStringLiteral("missing"));
        QVERIFY(rec::makeRecordFolder(p, QStringLiteral("T")));
        QString named;
        // The last argument is optional and receives the path the result is about, which the
        // caller can put in its message.
        QCOMPARE(rec::copyPhoto(p, QStringLiteral("T"), m_pics, QStringLiteral("gone.gif"), QStringLiteral("gone.gif"),
                                QStringLiteral(".gif"), &named),
                 CopyPhotoResult::SourceMissing);
        QCOMPARE(named, m_pics + QLatin1String("/gone.gif"));
        QVERIFY(d.takeShown().isEmpty());
        // A failed copy leaves no empty or partial picture behind.
        QVERIFY(QDir(p.recordFolder(QStringLiteral("T"))).isEmpty());
    }

    void destinationExists()
    {
        // The record folder already holds a file of the chosen file's own
        // name (for example the record's own picture from an edit that began
        // without a picture shown): nothing is copied.
        auto &d = testing::ScriptedDialogs::instance();
        const auto p = database(QStringLiteral("clash"));
        QVERIFY(rec::makeRecordFolder(p, QStringLiteral("T")));
        const QString folder = p.recordFolder(QStringLiteral("T"));
        // The copy itself would be named T.jpg, so this file is not in its way; the chosen name
        // alone causes the refusal.
        QVERIFY(
            testing::writeBytes(folder + QLatin1String("/HOLIDAY.JPG"), "KEEP")); // names match without regard to case
        QString named;
        QCOMPARE(rec::copyPhoto(p, QStringLiteral("T"), m_pics, QStringLiteral("holiday.jpg"),
                                QStringLiteral("holiday.jpg"), QStringLiteral(".jpg"), &named),
                 CopyPhotoResult::DestinationExists);
        // The reported path has the spelling of the chosen file, not that of the file on disk.
        QCOMPARE(named, folder + QLatin1String("/holiday.jpg"));
        QVERIFY(d.takeShown().isEmpty());
        // One entry in the listing means that T.jpg was not made either.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"HOLIDAY.JPG"}));
        QCOMPARE(testing::fileBytes(folder + QLatin1String("/HOLIDAY.JPG")), QByteArray("KEEP"));
    }

    void unusableNamesAreRefusedSilently_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("picTitle");
        QTest::addColumn<QString>("ext");
        QTest::newRow("title ..") << ".."
                                  << "holiday.jpg"
                                  << ".jpg";
        QTest::newRow("title with slash") << "a/b"
                                          << "holiday.jpg"
                                          << ".jpg";
        // Only the second name is bad here: the source name passed by the test stays holiday.jpg,
        // so the refusal must come from this argument.
        QTest::newRow("chosen name with slash") << "T"
                                                << "../holiday.jpg"
                                                << ".jpg";
        QTest::newRow("extension leaving the folder") << "T"
                                                      << "holiday.jpg"
                                                      << "/../../x";
        QTest::newRow("no extension") << "T"
                                      << "holiday.jpg"
                                      << "";
    }
    void unusableNamesAreRefusedSilently()
    {
        QFETCH(QString, title);
        QFETCH(QString, picTitle);
        QFETCH(QString, ext);
        const auto p = database(QStringLiteral("refuse"));
        // All rows share this database, so from the second row on the folder is already there,
        // which counts as success.
        rec::makeRecordFolder(p, QStringLiteral("T"));
        QCOMPARE(rec::copyPhoto(p, title, m_pics, QStringLiteral("holiday.jpg"), picTitle, ext),
                 CopyPhotoResult::Refused);
        QVERIFY(testing::ScriptedDialogs::instance().shown().isEmpty());
        // Folder T has to stay empty even in the rows whose title is something else.
        QVERIFY(QDir(p.recordFolder(QStringLiteral("T"))).isEmpty());
        // Nothing may appear beside T, which would show a title or extension that led out of the
        // record's folder.
        QCOMPARE(QDir(p.recordsRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"T"}));
    }

    void linksAreNeverFollowed()
    {
        const auto p = database(QStringLiteral("links"));
        const QString outside = m_dir.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(outside));
        // Named like the picture of record T, so a copy that followed a link to it would overwrite
        // these bytes.
        QVERIFY(testing::writeBytes(outside + QLatin1String("/T.jpg"), "OUTSIDE"));

        // A link in the record folder's place is no record folder.
        QVERIFY(QFile::link(outside, p.recordsRoot() + QLatin1String("/Linked")));
        // The link leads to a real folder, so a check that follows links would accept it. The link
        // itself has to be examined.
        QVERIFY(!rec::makeRecordFolder(p, QStringLiteral("Linked")));
        QCOMPARE(rec::copyPhoto(p, QStringLiteral("Linked"), m_pics, QStringLiteral("holiday.jpg"),
                                QStringLiteral("holiday.jpg"), QStringLiteral(".jpg")),
                 CopyPhotoResult::Refused);
        // Had the copy gone through the link, a Linked.jpg would be listed here.
        QCOMPARE(QDir(outside).entryList(QDir::Files), QStringList({"T.jpg"}));

        // A link in the picture's place is replaced, its target kept.
        QVERIFY(rec::makeRecordFolder(p, QStringLiteral("T")));
        // Asked for before the link exists, so the path is simply built from the title.
        const QString dest = p.pictureFile(QStringLiteral("T"), QStringLiteral(".jpg"));
        QVERIFY(QFile::link(outside + QLatin1String("/T.jpg"), dest));
        QCOMPARE(rec::copyPhoto(p, QStringLiteral("T"), m_pics, QStringLiteral("holiday.jpg"),
                                QStringLiteral("holiday.jpg"), QStringLiteral(".jpg")),
                 CopyPhotoResult::Copied);
        // Writing to the path directly would go through the link into its target. The link has to
        // give way to a regular file, and the last check shows the target kept its bytes.
        QVERIFY(!QFileInfo(dest).isSymLink());
        QCOMPARE(testing::fileBytes(dest), QByteArray("JPEGDATA"));
        QCOMPARE(testing::fileBytes(outside + QLatin1String("/T.jpg")), QByteArray("OUTSIDE"));
    }
};

TAB_TEST_MAIN_CORE(TestRecordFolder)
#include "tst_recordfolder.moc"
