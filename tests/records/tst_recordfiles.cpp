// Record paths and titles, and the 90-entry extras file.

#include "main/records/recordfiles.h"
#include "platform/safepath.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using rec::Extras;
using rec::ExtrasStatus;

namespace {

// Builds the stored form of one extras entry: a two-byte length, low byte first, then the bytes
// themselves. Three bytes "abc" become 03 00 61 62 63. The two bytes hold lengths up to 65535, so
// callers must pass nothing longer.
QByteArray entry(const QByteArray &bytes)
{
    QByteArray out;
    out.append(char(bytes.size() & 0xFF));
    out.append(char((bytes.size() >> 8) & 0xFF));
    return out + bytes;
}

// A record with a value in every entry but 39. That one stays empty, so a round trip also covers
// an empty entry between filled ones.
Extras savedRecord()
{
    Extras e;
    for (int i = 0; i < 9; ++i)
        e[i] = QStringLiteral("field %1 é").arg(i);
    for (int i = 9; i <= 38; ++i)
        e[i] = i % 2 ? QStringLiteral("1") : QStringLiteral("0");
    // Within each group of six from entry 40 the third is "True": 42, 48 and so on up to 84.
    for (int i = 40; i <= 87; ++i)
        e[i] = (i - 40) % 6 == 2 ? QStringLiteral("True") : QStringLiteral("False");
    e[88] = QStringLiteral("1");
    e[89] = QStringLiteral("2024.03.09 17.05 42");
    return e;
}

} // namespace

// The temporary folder is shared by all tests here, so each one uses its own file or database name
// in it.
class TestRecordFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void unusableTitlesAreRefused_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("usable");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("three dots") << "..." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("parent path") << "../../etc" << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("line break") << "a\nb" << false;
        QTest::newRow("delete char") << QString("a") + QChar(0x7F) << false;
        // The limit counts bytes, and x is one byte in UTF-8, so this title is exactly one byte
        // over and the next row exactly at the limit.
        QTest::newRow("too long for t_ and _db.txt") << QString(rec::MaxTitleBytes + 1, QLatin1Char('x')) << false;
        QTest::newRow("longest") << QString(rec::MaxTitleBytes, QLatin1Char('x')) << true;
        QTest::newRow("plain") << "Old map" << true;
        // Only names made of nothing but dots are refused; a dot at the start or in the middle is
        // fine.
        QTest::newRow("leading dot") << ".hidden" << true;
        QTest::newRow("dots inside") << "a..b" << true;
        QTest::newRow("backslash") << "a\\b" << true;
        QTest::newRow("accents") << "Forêt été" << true;
    }
    void unusableTitlesAreRefused()
    {
        QFETCH(QString, title);
        QFETCH(bool, usable);
        QCOMPARE(rec::isUsableTitle(title), usable);
        const rec::RecordPaths p(m_dir.path());
        const QStringList made = {p.recordFolder(title),
                                  p.bodyFile(title),
                                  p.extrasFile(title),
                                  p.pictureFile(title, QStringLiteral(".jpeg")),
                                  p.resizedPictureFile(title, QStringLiteral(".jpeg")),
                                  p.imageFolder(title)};
        for (int i = 0; i < made.size(); ++i) {
            if (!usable) {
                // Every path method reports a refused title by returning an empty string, so a
                // caller must check for that before using the path.
                QVERIFY2(made[i].isEmpty(), qPrintable(made[i]));
                continue;
            }
            // Index 5 is the image folder, which lives under the history root; the other five lie
            // under the records root.
            const QString root = i == 5 ? p.historyRoot() : p.recordsRoot();
            QVERIFY2(plat::isInside(root, made[i]), qPrintable(made[i]));
            // Common file systems limit a name to 255 bytes, not characters, hence the UTF-8 size.
            // The "longest" row shows that the title limit leaves room for the prefix, suffix and
            // extension tried here.
            QVERIFY(QFileInfo(made[i]).fileName().toUtf8().size() <= 255);
        }
    }

    void pathsOfARecord()
    {
        // The trailing slash is deliberate: the paths below must not contain a double slash.
        const rec::RecordPaths p(QStringLiteral("/db/Demo/"));
        QCOMPARE(p.storeFile(), QStringLiteral("/db/Demo/resource/Container.mdb"));
        QCOMPARE(p.settingsFile(), QStringLiteral("/db/Demo/resource/Morvane.INI"));
        QCOMPARE(p.bodyFile(QStringLiteral("Old map")), QStringLiteral("/db/Demo/resource/folder/Old map/Old map.txt"));
        QCOMPARE(p.extrasFile(QStringLiteral("T")), QStringLiteral("/db/Demo/resource/folder/T/T_db.txt"));
        QCOMPARE(p.pictureFile(QStringLiteral("T"), QStringLiteral(".gif")),
                 QStringLiteral("/db/Demo/resource/folder/T/T.gif"));
        QCOMPARE(p.resizedPictureFile(QStringLiteral("T"), QStringLiteral(".jpg")),
                 QStringLiteral("/db/Demo/resource/folder/T/t_T.jpg"));
        QCOMPARE(p.imageFolder(QStringLiteral("T")), QStringLiteral("/db/Demo/resource/history/T"));
        // An extension that would name another folder is refused.
        QVERIFY(p.pictureFile(QStringLiteral("T"), QStringLiteral("/../../x")).isEmpty());
    }

    void filesOfATitleFoundWithoutRegardToCase()
    {
        // A record whose title changed only in case keeps its old folder and files.
        const rec::RecordPaths p(m_dir.filePath(QStringLiteral("casedb")));
        // Only the folder and the body file exist, so the checks below cover both a name found on
        // disk and one that has to be made up.
        QVERIFY(QDir().mkpath(p.recordsRoot() + QLatin1String("/abc")));
        QVERIFY(testing::writeBytes(p.recordsRoot() + QLatin1String("/abc/abc.txt"), "body"));
        QCOMPARE(p.recordFolder(QStringLiteral("ABC")), p.recordsRoot() + QLatin1String("/abc"));
        // Folder and file are each matched on their own, and both come back in the spelling found
        // on disk.
        QCOMPARE(p.bodyFile(QStringLiteral("ABC")), p.recordsRoot() + QLatin1String("/abc/abc.txt"));
        // Files not there yet are named after the title as given, in the existing folder.
        QCOMPARE(p.extrasFile(QStringLiteral("ABC")), p.recordsRoot() + QLatin1String("/abc/ABC_db.txt"));
        QCOMPARE(p.recordFolder(QStringLiteral("new")), p.recordsRoot() + QLatin1String("/new"));
    }

    void allEmptyIs180Bytes()
    {
        const Extras empty;
        // 90 entries with a zero count of two bytes each and no text: 90 * 2 = 180.
        QCOMPARE(rec::serializeExtras(empty), QByteArray(180, '\0'));
        const QString path = m_dir.filePath(QStringLiteral("empty_db.txt"));
        QVERIFY(testing::writeBytes(path, rec::serializeExtras(empty)));
        Extras back;
        // A leftover value shows that reading overwrites entries that are empty in the file
        // instead of skipping them.
        back[3] = QStringLiteral("stale");
        QCOMPARE(rec::readExtras(path, back), ExtrasStatus::Ok);
        QVERIFY(back[3].isEmpty());
    }

    void roundTripAndLayout()
    {
        const Extras saved = savedRecord();
        const QByteArray bytes = rec::serializeExtras(saved);
        // Entry 0 is "field 0 é": 10 bytes of UTF-8 after a little-endian count.
        QCOMPARE(bytes.left(12), entry(QStringLiteral("field 0 é").toUtf8()));
        QVERIFY(bytes.size() > 180);
        const QString path = m_dir.filePath(QStringLiteral("saved_db.txt"));
        QVERIFY(testing::writeBytes(path, bytes));
        Extras back;
        QCOMPARE(rec::readExtras(path, back), ExtrasStatus::Ok);
        QCOMPARE(back, saved);
    }

    // A file that another writer left longer (old bytes after entry 90)
    // reads as its 90 entries.
    void bytesAfterTheEntriesAreIgnored()
    {
        const QString path = m_dir.filePath(QStringLiteral("rewrite_db.txt"));
        Extras shorter;
        shorter[0] = QStringLiteral("x");
        shorter[89] = QStringLiteral("2024.03.10 08.00 00");
        // The shorter record takes 200 bytes: 3 for "x", 21 for the 19-character stamp, and 88 * 2
        // for the empty entries. Appending the longer record from byte 200 on gives what remains
        // when a file is overwritten from its start without being truncated.
        QVERIFY(
            testing::writeBytes(path, rec::serializeExtras(shorter) + rec::serializeExtras(savedRecord()).mid(200)));
        Extras back;
        QCOMPARE(rec::readExtras(path, back), ExtrasStatus::Ok);
        QCOMPARE(back, shorter);
    }

    void longEntryIsCutAtACharacterBoundary()
    {
        Extras e;
        e[0] = QString(rec::MaxExtraBytes / 2 + 1, QChar(0x00E9)); // é is two bytes: one byte too many
        // Plain ASCII has a character boundary at every byte, so this entry is cut exactly at the
        // limit.
        e[1] = QString(40000, QLatin1Char('a'));
        const QByteArray bytes = rec::serializeExtras(e);
        // The casts to uchar matter: where char is signed, a byte of 0x80 or more would turn
        // negative and spoil the sum.
        const int n0 = uchar(bytes[0]) | (uchar(bytes[1]) << 8);
        // The limit is odd, so a cut right at it would split the last é. The cut moves back one
        // byte and the stored count has to match.
        QCOMPARE(n0, rec::MaxExtraBytes - 1);
        Extras back;
        QCOMPARE(rec::parseExtras(bytes, back), ExtrasStatus::Ok);
        QCOMPARE(back[0], QString(rec::MaxExtraBytes / 2, QChar(0x00E9)));
        QCOMPARE(back[1].size(), rec::MaxExtraBytes);
        // If a count disagreed with the bytes written, the following entries would be read from
        // the wrong place and this one would hardly be empty.
        QVERIFY(back[2].isEmpty());
    }

    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("keptEntries"); // entries read before the damage
        const QByteArray full = rec::serializeExtras(savedRecord());
        QTest::newRow("zero bytes") << QByteArray() << 0;
        QTest::newRow("one byte") << QByteArray(1, '\0') << 0;
        // 178 bytes are 89 whole empty entries; the 90th is absent.
        QTest::newRow("89 entries") << QByteArray(178, '\0') << 89;
        QTest::newRow("cut inside a count") << QByteArray(179, '\0') << 89;
        // The count says 255 but two bytes follow. The explicit size 4 is needed because the
        // literal contains a zero byte, where a plain conversion would stop.
        QTest::newRow("count past the end") << entry("abc") + QByteArray("\xff\x00zz", 4) << 1;
        // Here 70000 bytes follow a count of 65535, so the data would suffice; the entry must be
        // refused because its count exceeds the allowed length.
        QTest::newRow("count beyond the format")
            << entry("abc") + QByteArray("\xff\xff", 2) + QByteArray(70000, 'x') << 1;
        // The last entry announces 19 bytes and only 16 are left, so the 89 before it are intact.
        QTest::newRow("saved record cut short") << full.left(full.size() - 3) << 89;
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, keptEntries);
        const QString path = m_dir.filePath(QStringLiteral("damaged_db.txt"));
        QVERIFY(testing::writeBytes(path, bytes));
        Extras back;
        back.fill(QStringLiteral("stale"));
        QCOMPARE(rec::readExtras(path, back), ExtrasStatus::Damaged);
        // From the damaged entry on everything must be empty, so values from an earlier read can't
        // pass for this file's content.
        for (int i = keptEntries; i < rec::ExtrasCount; ++i)
            QVERIFY2(back[i].isEmpty(), qPrintable(QString::number(i)));
        // Only the rows that begin with "abc" have a known first entry; it must survive the damage
        // behind it.
        if (keptEntries > 0 && bytes.startsWith(entry("abc")))
            QCOMPARE(back[0], QStringLiteral("abc"));
    }

    void missingFile()
    {
        Extras back;
        back[5] = QStringLiteral("stale");
        QCOMPARE(rec::readExtras(m_dir.filePath(QStringLiteral("none_db.txt")), back), ExtrasStatus::Missing);
        QVERIFY(back[5].isEmpty());
        // Reading must not create the file it failed to find.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none_db.txt"))));
    }

    void lastEditStamp()
    {
        // Single digits are padded with zeros, so 7:05:02 becomes "07.05 02" and the stamp keeps a
        // fixed width.
        QCOMPARE(rec::lastEditStamp(QDateTime(QDate(2024, 3, 9), QTime(7, 5, 2))),
                 QStringLiteral("2024.03.09 07.05 02"));
        QCOMPARE(rec::lastEditStamp(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))),
                 QStringLiteral("2024.12.31 23.59 59"));
    }
};

TAB_TEST_MAIN_CORE(TestRecordFiles)
#include "tst_recordfiles.moc"
