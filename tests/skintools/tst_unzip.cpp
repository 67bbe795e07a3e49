// Flat extraction of zip files: every entry lands in the one folder under its
// own file name; names, links, duplicates, sizes and damage are handled
// without writing anywhere else.

#include "platform/zip/unzip.h"
#include "tests/skintools/zipmaker.h"
#include "tests/support/filerights.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

using namespace testing;
namespace uz = plat::zip;

namespace {

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Where the data of entry index of a zip written without a comment starts,
// past its 12-byte encryption header; -1 when the zip is not as expected.
qsizetype encryptedDataOffset(const QByteArray &zip, int index)
{
    const auto u16 = [&](qsizetype at) { return quint16(quint8(zip[at]) | quint8(zip[at + 1]) << 8); };
    const auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    const qsizetype end = zip.size() - 22;
    if (end < 0 || !zip.mid(end).startsWith("PK\x05\x06"))
        return -1;
    qsizetype central = u32(end + 16);
    for (int i = 0; i < index; ++i) {
        if (central + 46 > end)
            return -1;
        central += 46 + u16(central + 28) + u16(central + 30) + u16(central + 32);
    }
    if (central + 46 > end)
        return -1;
    const qsizetype local = u32(central + 42);
    if (local + 30 > zip.size())
        return -1;
    return local + 30 + u16(local + 26) + u16(local + 28) + 12;
}

} // namespace

class TstUnzip : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_zip;
    QString m_out;
    QStringList m_printed;
    QStringList m_failedWrites; // "<path>: <errno>"

    int extract(const uz::ExtractOptions &options = {}, uz::Callbacks callbacks = {})
    {
        m_printed.clear();
        m_failedWrites.clear();
        if (!callbacks.print)
            callbacks.print = [this](const QString &line) { m_printed << line; };
        callbacks.writeFailed = [this](const QString &path, int error) {
            m_failedWrites << path + ": " + QString::number(error);
        };
        return uz::extractFlat(m_zip, m_out, options, callbacks);
    }

private slots:
    void init()
    {
        QVERIFY(m_root.isValid());
        QDir(m_root.path()).removeRecursively();
        QDir().mkpath(m_root.path());
        m_zip = m_root.path() + "/in.zip";
        m_out = m_root.path() + "/box/target";
    }

    void flatNames_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("flat");
        QTest::newRow("plain") << "top_left.bmp"
                               << "top_left.bmp";
        QTest::newRow("subfolder") << "skin/deep/top_left.bmp"
                                   << "top_left.bmp";
        QTest::newRow("backslashes") << "C:\\skins\\a\\0.ini"
                                     << "0.ini";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "passwd";
        QTest::newRow("folder entry") << "skin/"
                                      << "";
        QTest::newRow("parent") << "a/.."
                                << "..";
    }
    void flatNames()
    {
        QFETCH(QString, entry);
        QFETCH(QString, flat);
        QCOMPARE(uz::flatName(entry), flat);
    }

    void extractsFlatIntoNewFolder()
    {
        auto entries = skinEntries("My Skin/inner/");
        entries.push_back(file("My Skin/", ""));
        entries.push_back(file("readme.txt", "hello"));
        QVERIFY(writeZip(m_zip, entries));
        QCOMPARE(extract(), int(uz::Ok));
        const QStringList got = entriesOf(m_out);
        QCOMPARE(got.size(), 11);
        QVERIFY(got.contains("top_left.bmp"));
        QCOMPARE(testing::fileBytes(m_out + "/skin.ini"), QByteArray("data of skin.ini"));
        QCOMPARE(testing::fileBytes(m_out + "/readme.txt"), QByteArray("hello"));
        QVERIFY(m_printed.contains("  inflating: top_left.bmp"));
    }

    // Entry names that try to leave the folder or are no file names: each is
    // either reduced to a plain name inside the folder or skipped, and the
    // run reports a warning for the skipped ones.
    void hostileNamesStayInside_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("landsAs"); // empty: skipped
        QTest::addColumn<int>("result");
        QTest::newRow("dot-dot slash") << QByteArray("../../escape.bmp") << "escape.bmp" << int(uz::Ok);
        QTest::newRow("dot-dot backslash") << QByteArray("..\\..\\escape.bmp") << "escape.bmp" << int(uz::Ok);
        QTest::newRow("absolute") << QByteArray("/tmp/escape.bmp") << "escape.bmp" << int(uz::Ok);
        QTest::newRow("only dot-dot") << QByteArray("..") << "" << int(uz::Warning);
        QTest::newRow("ends in dot-dot") << QByteArray("skin/..") << "" << int(uz::Warning);
        QTest::newRow("dot") << QByteArray("a/.") << "" << int(uz::Warning);
        QTest::newRow("tab") << QByteArray("bad\tname.bmp") << "" << int(uz::Warning);
        // Names that are neither ASCII nor UTF-8 are read as the DOS code
        // page, as zip tools on Windows write them: the bell becomes a bullet.
        QTest::newRow("code page") << QByteArray("bad\x07name.bmp") << "bad\u2022name.bmp" << int(uz::Ok);
        QTest::newRow("newline") << QByteArray("skin\n.ini") << "" << int(uz::Warning);
    }
    void hostileNamesStayInside()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, landsAs);
        QFETCH(int, result);
        QVERIFY(writeZip(m_zip, {ZipEntry{entry, "payload", 0, {}}, file("ok.bmp")}));
        QCOMPARE(extract(), result);
        QStringList expected{"ok.bmp"};
        if (!landsAs.isEmpty())
            expected << landsAs;
        expected.sort();
        QCOMPARE(entriesOf(m_out), expected);
        // Nothing beside the target folder or above it.
        QCOMPARE(entriesOf(m_root.path() + "/box"), QStringList{"target"});
        QCOMPARE(entriesOf(m_root.path()), (QStringList{"box", "in.zip"}));
    }

    void duplicateNamesLastOneWins()
    {
        QVERIFY(writeZip(m_zip, {file("a/x.bmp", "first"), file("b/x.bmp", "second")}));
        QCOMPARE(extract(), int(uz::Ok));
        QCOMPARE(entriesOf(m_out), QStringList{"x.bmp"});
        QCOMPARE(testing::fileBytes(m_out + "/x.bmp"), QByteArray("second"));
    }

    void existingFileKeptWithoutOverwrite()
    {
        QDir().mkpath(m_out);
        QVERIFY(writeZip(m_zip, {file("x.bmp", "new"), file("y.bmp", "new")}));
        {
            QFile f(m_out + "/x.bmp");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        uz::ExtractOptions keep;
        keep.overwrite = false;
        QCOMPARE(extract(keep), int(uz::Ok));
        QCOMPARE(testing::fileBytes(m_out + "/x.bmp"), QByteArray("old"));
        QCOMPARE(testing::fileBytes(m_out + "/y.bmp"), QByteArray("new"));

        // Asked: "No to all" keeps every existing file from then on.
        QVERIFY(writeZip(m_zip, {file("x.bmp", "newer"), file("y.bmp", "newer"), file("z.bmp", "newer")}));
        uz::ExtractOptions ask;
        ask.promptOverwrite = true;
        QStringList asked;
        uz::Callbacks cb;
        cb.replace = [&](const QString &path) {
            asked << QFileInfo(path).fileName();
            return uz::Replace::NoToAll;
        };
        QCOMPARE(extract(ask, cb), int(uz::Ok));
        QCOMPARE(asked, QStringList{"x.bmp"});
        QCOMPARE(testing::fileBytes(m_out + "/y.bmp"), QByteArray("new"));
        QCOMPARE(testing::fileBytes(m_out + "/z.bmp"), QByteArray("newer"));
    }

    // A link entry is not made into a link; an existing link in the folder
    // is replaced, never written through.
    void symbolicLinks()
    {
        const QString outside = m_root.path() + "/outside.txt";
        {
            QFile f(outside);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("untouched");
        }
        QVERIFY(writeZip(m_zip, {symlinkEntry("top_left.bmp", outside.toUtf8().constData()), file("a.bmp", "A")}));
        QCOMPARE(extract(), int(uz::Warning));
        QCOMPARE(entriesOf(m_out), QStringList{"a.bmp"});

        QVERIFY(QFile::link(outside, m_out + "/b.bmp"));
        QVERIFY(writeZip(m_zip, {file("b.bmp", "B")}));
        QCOMPARE(extract(), int(uz::Ok));
        QVERIFY(!QFileInfo(m_out + "/b.bmp").isSymLink());
        QCOMPARE(testing::fileBytes(m_out + "/b.bmp"), QByteArray("B"));
        QCOMPARE(testing::fileBytes(outside), QByteArray("untouched"));
    }

    void targetFolderThatIsALinkIsRefused()
    {
        QDir().mkpath(m_root.path() + "/elsewhere");
        QDir().mkpath(m_root.path() + "/box");
        QVERIFY(QFile::link(m_root.path() + "/elsewhere", m_out));
        QVERIFY(writeZip(m_zip, {file("a.bmp")}));
        QCOMPARE(extract(), int(uz::FolderError));
        QVERIFY(entriesOf(m_root.path() + "/elsewhere").isEmpty());
    }

    // A zip that unpacks to more than the caps fails without filling the
    // disk: one entry over the entry cap, or many entries over the total.
    void bombFailsCleanly_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("entrySize");
        QTest::newRow("one big entry") << 1 << (3 << 20);
        QTest::newRow("many entries") << 6 << (900 << 10);
    }
    void bombFailsCleanly()
    {
        QFETCH(int, entries);
        QFETCH(int, entrySize);
        std::vector<ZipEntry> v;
        for (int i = 0; i < entries; ++i)
            v.push_back({QByteArray("zeros") + QByteArray::number(i), QByteArray(entrySize, '\0'), 0, {}});
        QVERIFY(writeZip(m_zip, v));
        QVERIFY(QFileInfo(m_zip).size() < 100000);
        uz::ExtractOptions caps;
        caps.maxEntryBytes = 1 << 20;
        caps.maxTotalBytes = 4 << 20;
        QCOMPARE(extract(caps), int(uz::TooLarge));
        QVERIFY(entriesOf(m_out).isEmpty());
        QVERIFY(!m_printed.isEmpty());
    }

    void tooManyEntries()
    {
        std::vector<ZipEntry> v;
        for (int i = 0; i < 20; ++i)
            v.push_back({QByteArray("f") + QByteArray::number(i), "x", 0, {}});
        QVERIFY(writeZip(m_zip, v));
        uz::ExtractOptions caps;
        caps.maxEntries = 10;
        QCOMPARE(extract(caps), int(uz::TooLarge));
    }

    void damagedOrMissingZip_data()
    {
        QTest::addColumn<int>("damage"); // 0 missing, 1 no zip, 2 truncated, 3 data flipped
        QTest::addColumn<int>("result");
        QTest::newRow("missing") << 0 << int(uz::NoZip);
        QTest::newRow("no zip") << 1 << int(uz::NoZip);
        QTest::newRow("truncated") << 2 << int(uz::NoZip);
        QTest::newRow("data flipped") << 3 << int(uz::EntryError);
    }
    void damagedOrMissingZip()
    {
        QFETCH(int, damage);
        QFETCH(int, result);
        QByteArray payload;
        for (int i = 0; i < 5000; ++i)
            payload += QByteArray::number(i * 7919 % 1000);
        QVERIFY(writeZip(m_zip, {file("a.bmp", payload)}));
        QByteArray bytes = testing::fileBytes(m_zip);
        QFile f(m_zip);
        if (damage == 0) {
            QVERIFY(f.remove());
        } else {
            if (damage == 1)
                bytes = "this is not a zip file at all";
            else if (damage == 2)
                bytes.truncate(bytes.size() / 2);
            else
                bytes[60] = char(bytes[60] ^ 0x5A); // inside the compressed data
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            f.close();
        }
        QCOMPARE(extract(), result);
        QVERIFY(!m_printed.isEmpty());
        // A zip at fault is no failed write.
        QCOMPARE(m_failedWrites, QStringList());
        // No half-written file and no temporary file is left.
        QVERIFY(!QFile::exists(m_out + "/a.bmp"));
        for (const QString &name : entriesOf(m_out))
            QVERIFY2(false, qPrintable("left behind: " + name));
    }

    // A file or folder the disk does not take (no room, no rights) is a
    // failed write, told apart from a zip at fault: the run's result says so
    // and each such file, or the folder, is told with the errno. The other
    // entries are still written, and nothing half-written is left.
    void failedWritesToldApart_data()
    {
        QTest::addColumn<QString>("block");         // "size limit", "read-only folder", "folder not made"
        QTest::addColumn<QStringList>("failed");    // "%O" for the folder extracted into
        QTest::addColumn<QStringList>("extracted"); // what the folder then holds
        QTest::newRow("a file over the disk's room")
            << "size limit" << QStringList{"%O/big.bin: " + QString::number(EFBIG)} << QStringList{"a.bmp", "z.bmp"};
        QTest::newRow("a folder without rights to write")
            << "read-only folder"
            << QStringList{"%O/a.bmp: " + QString::number(EACCES), "%O/big.bin: " + QString::number(EACCES),
                           "%O/z.bmp: " + QString::number(EACCES)}
            << QStringList();
        QTest::newRow("a folder that cannot be made")
            << "folder not made" << QStringList{"%O: " + QString::number(EACCES)} << QStringList();
    }
    void failedWritesToldApart()
    {
        QFETCH(QString, block);
        QFETCH(QStringList, failed);
        QFETCH(QStringList, extracted);
        QVERIFY(writeZip(m_zip, {file("a.bmp", "A"), file("big.bin", QByteArray(64 * 1024, 'b')), file("z.bmp", "Z")}));
        const QString box = m_root.path() + "/box";
        QVERIFY(QDir().mkpath(block == "folder not made" ? box : m_out));
        const QString readOnly = block == "read-only folder" ? m_out : block == "folder not made" ? box : QString();
        int result = -1;
        {
            const testing::KeepToFileRights rights;
            std::optional<testing::FileSizeLimit> limit;
            if (block == "size limit") {
                limit.emplace(4096);
                QVERIFY(limit->isSet());
            }
            if (!readOnly.isEmpty()) {
                QVERIFY(::chmod(QFile::encodeName(readOnly).constData(), 0555) == 0);
                QVERIFY2(::faccessat(AT_FDCWD, QFile::encodeName(readOnly).constData(), W_OK, AT_EACCESS) != 0,
                         "the folder's rights do not bind this test");
            }
            result = extract();
            if (!readOnly.isEmpty())
                QVERIFY(::chmod(QFile::encodeName(readOnly).constData(), 0755) == 0);
        }
        QCOMPARE(result, int(uz::WriteFailed));
        QCOMPARE(m_failedWrites, failed.replaceInStrings("%O", m_out));
        QCOMPARE(entriesOf(m_out), extracted);
        if (!extracted.isEmpty())
            QCOMPARE(testing::fileBytes(m_out + "/z.bmp"), QByteArray("Z"));
    }

    // Encrypted entries: the password is asked for until one reads the entry
    // whole, three tries at most, and kept for the next entry. A wrong one
    // that passes the entry's one-byte check is asked again as any wrong one;
    // once a password has read an entry whole, data that fails under it is
    // damage. An entry that is not read whole leaves nothing behind.
    void passwords_data()
    {
        QTest::addColumn<QStringList>("answers"); // "" = none given
        QTest::addColumn<int>("damaged");         // the entry whose data is spoilt, or -1
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("askedFor");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("damageReported"); // the entry told as damaged, if any
        const QStringList all{"one.ini", "open.bmp", "two.ini"};
        const QString failsCheck = "<fails check>";
        const QString passesCheck = "<passes check>";
        QTest::newRow("wrong, refused by the check byte, then right")
            << QStringList{failsCheck, "secret"} << -1 << int(uz::Ok) << QStringList{"one.ini", "one.ini"} << all << "";
        QTest::newRow("wrong, passing the check byte, then right")
            << QStringList{passesCheck, "secret"} << -1 << int(uz::Ok) << QStringList{"one.ini", "one.ini"} << all
            << "";
        QTest::newRow("right") << QStringList{"secret"} << -1 << int(uz::Ok) << QStringList{"one.ini"} << all << "";
        QTest::newRow("wrong, passing the check byte, then none")
            << QStringList{passesCheck, ""} << -1 << int(uz::Warning) << QStringList{"one.ini", "one.ini"}
            << QStringList{"open.bmp"} << "";
        // A refused password is not asked for again in the run.
        QTest::newRow("none") << QStringList{""} << -1 << int(uz::Warning) << QStringList{"one.ini"}
                              << QStringList{"open.bmp"} << "";
        QTest::newRow("first entry damaged, right password")
            << QStringList{"secret", "secret", "secret"} << 0 << int(uz::EntryError)
            << QStringList{"one.ini", "one.ini", "one.ini"} << QStringList{"open.bmp", "two.ini"} << "one.ini";
        QTest::newRow("second entry damaged, right password")
            << QStringList{"secret"} << 1 << int(uz::EntryError) << QStringList{"one.ini"}
            << QStringList{"one.ini", "open.bmp"} << "two.ini";
    }
    void passwords()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, damaged);
        QFETCH(int, result);
        QFETCH(QStringList, askedFor);
        QFETCH(QStringList, files);
        QFETCH(QString, damageReported);
        QVERIFY(writeZip(m_zip, {{"one.ini", "data of one.ini", 0, "secret"},
                                 {"two.ini", "data of two.ini", 0, "secret"},
                                 file("open.bmp")}));
        if (damaged >= 0) {
            QByteArray bytes = testing::fileBytes(m_zip);
            const qsizetype at = encryptedDataOffset(bytes, damaged);
            QVERIFY(at > 0 && at < bytes.size());
            bytes[at] = char(bytes[at] ^ 0x5A);
            QVERIFY(testing::writeBytes(m_zip, bytes));
            QVERIFY(tryPassword(m_zip, damaged, "secret") == PasswordOutcome::DataFails);
        }
        // The wrong passwords are found for the first entry's header.
        for (QString &answer : answers) {
            if (!answer.startsWith('<'))
                continue;
            const auto wanted = answer == "<fails check>" ? PasswordOutcome::Refused : PasswordOutcome::DataFails;
            answer = QString::fromLatin1(wrongPassword(m_zip, 0, wanted));
            QVERIFY(!answer.isEmpty());
        }
        QStringList asked;
        uz::Callbacks cb;
        cb.password = [&](const QString &entry) -> std::optional<QString> {
            asked << entry;
            const QString answer = answers.value(asked.size() - 1);
            return answer.isEmpty() ? std::nullopt : std::optional<QString>(answer);
        };
        QCOMPARE(extract({}, cb), result);
        QCOMPARE(asked, askedFor);
        QCOMPARE(entriesOf(m_out), files);
        for (const QString &name : files)
            if (name.endsWith(".ini"))
                QCOMPARE(testing::fileBytes(m_out + "/" + name), "data of " + name.toLatin1());
        const QStringList damageLines = m_printed.filter("damaged");
        QCOMPARE(damageLines.size(), damageReported.isEmpty() ? 0 : 1);
        if (!damageReported.isEmpty())
            QVERIFY2(damageLines[0].startsWith("error:  " + damageReported + " is damaged"),
                     qPrintable(damageLines[0]));
    }
};

TAB_TEST_MAIN_CORE(TstUnzip)
#include "tst_unzip.moc"
