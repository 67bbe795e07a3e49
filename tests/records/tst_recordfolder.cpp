// Making the record folder and copying a chosen picture into it, with the
// messages of a missing source and of a name clash.

#include "main/records/recordfolder.h"
#include "tests/support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using rec::CopyPhotoResult;

namespace {

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

class TestRecordFolder : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_pics;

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
        writeRaw(m_pics + QLatin1String("/holiday.jpg"), "JPEGDATA");
    }

    void init() { testing::ScriptedDialogs::instance().reset(); }

    void makeFolder()
    {
        const auto p = database(QStringLiteral("make"));
        QVERIFY(rec::makeRecordFolder(p, QStringLiteral("Old map")));
        QVERIFY(QFileInfo(p.recordsRoot() + QLatin1String("/Old map")).isDir());
        QVERIFY(rec::makeRecordFolder(p, QStringLiteral("Old map"))); // already there
        QVERIFY(rec::makeRecordFolder(p, QStringLiteral("OLD MAP"))); // the same title
        QCOMPARE(QDir(p.recordsRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"Old map"}));
        // Unusable titles make nothing, anywhere.
        for (const QString &bad : {QString(), QStringLiteral(".."), QStringLiteral("..."), QStringLiteral("a/b")})
            QVERIFY(!rec::makeRecordFolder(p, bad));
        QCOMPARE(QDir(p.recordsRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
        QCOMPARE(QDir(p.resourceFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"folder"}));
        // Only the last level is made.
        const rec::RecordPaths bare(m_dir.filePath(QStringLiteral("nofolder")));
        QVERIFY(!rec::makeRecordFolder(bare, QStringLiteral("x")));
        QVERIFY(!QFileInfo::exists(bare.recordsRoot()));
        QVERIFY(testing::ScriptedDialogs::instance().shown().isEmpty());
    }

    void copyPicture()
    {
        const auto p = database(QStringLiteral("copy"));
        QVERIFY(rec::makeRecordFolder(p, QStringLiteral("Old map")));
        writeRaw(p.pictureFile(QStringLiteral("Old map"), QStringLiteral(".jpg")), "OLD"); // replaced
        QCOMPARE(rec::copyPhoto(p, QStringLiteral("Old map"), m_pics, QStringLiteral("holiday.jpg"),
                                QStringLiteral("holiday.jpg"), QStringLiteral(".jpg")),
                 CopyPhotoResult::Copied);
        QCOMPARE(readAll(p.recordsRoot() + QLatin1String("/Old map/Old map.jpg")), QByteArray("JPEGDATA"));
        QCOMPARE(QDir(p.recordsRoot() + QLatin1String("/Old map")).entryList(QDir::Files),
                 QStringList({"Old map.jpg"}));
        QVERIFY(testing::ScriptedDialogs::instance().shown().isEmpty());
    }

    void sourceMissing()
    {
        auto &d = testing::ScriptedDialogs::instance();
        const auto p = database(QStringLiteral("missing"));
        QVERIFY(rec::makeRecordFolder(p, QStringLiteral("T")));
        d.answerMessage(plat::vbOK);
        QCOMPARE(rec::copyPhoto(p, QStringLiteral("T"), m_pics, QStringLiteral("gone.gif"), QStringLiteral("gone.gif"),
                                QStringLiteral(".gif")),
                 CopyPhotoResult::SourceMissing);
        const auto shown = d.takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, m_pics + QLatin1String("/gone.gif does not exist!"));
        QCOMPARE(shown[0].title, QStringLiteral("Source File Missing"));
        QCOMPARE(shown[0].style, int(plat::vbExclamation));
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
        writeRaw(folder + QLatin1String("/HOLIDAY.JPG"), "KEEP"); // names match without regard to case
        d.answerMessage(plat::vbOK);
        QCOMPARE(rec::copyPhoto(p, QStringLiteral("T"), m_pics, QStringLiteral("holiday.jpg"),
                                QStringLiteral("holiday.jpg"), QStringLiteral(".jpg")),
                 CopyPhotoResult::DestinationExists);
        const auto shown = d.takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, folder + QLatin1String("/holiday.jpg already exists!"));
        QCOMPARE(shown[0].title, QStringLiteral("Destination File Exists"));
        QCOMPARE(shown[0].style, int(plat::vbExclamation));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"HOLIDAY.JPG"}));
        QCOMPARE(readAll(folder + QLatin1String("/HOLIDAY.JPG")), QByteArray("KEEP"));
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
        rec::makeRecordFolder(p, QStringLiteral("T"));
        QCOMPARE(rec::copyPhoto(p, title, m_pics, QStringLiteral("holiday.jpg"), picTitle, ext),
                 CopyPhotoResult::Refused);
        QVERIFY(testing::ScriptedDialogs::instance().shown().isEmpty());
        QVERIFY(QDir(p.recordFolder(QStringLiteral("T"))).isEmpty());
        QCOMPARE(QDir(p.recordsRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"T"}));
    }
};

TAB_TEST_MAIN_CORE(TestRecordFolder)
#include "tst_recordfolder.moc"
