// Profile files behave as the Windows profile calls do, and writes are whole
// and safe against concurrent writers and crashes.

#include "common/inifunctions.h"
#include "platform/atomicfile.h"
#include "platform/profile.h"
#include "tests/support/scripteddialogs.h"

#include <csignal>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Checks the profile (INI) functions at three levels: common::ReadIni and WriteIni, the plat
// functions that read and write single keys or lists of them, and the replacement of whole files.
// Most checks put exact bytes in a file with the write helper, act through one of those functions
// and compare the bytes that read returns, so line ends, order of keys and untouched lines all
// count. One temporary folder serves the whole class; functions that share it use file names of
// their own. Concurrency and crashes are tried with separate processes that run the profilewriter
// program beside the test.
class TestProfile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A file that cannot be opened gives empty bytes, the same as an empty file; the killed-writer
    // check relies on that before the first file exists.
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the whole content and writes the bytes unchanged, without text mode. A failed
    // QVERIFY returns from this helper only, so the calling test goes on, though it is marked as
    // failed.
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private Q_SLOTS:
    void readWriteRoundTrip_data()
    {
        QTest::addColumn<QString>("writeKey");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readKey");
        QTest::addColumn<QString>("expected");
        // ReadIni cuts at 254 characters. The file may hold more: plat::readProfileString takes
        // its limit as an argument, and valuesReadBackAsGiven reads up to MaxValueLength with it.
        QTest::newRow("300 characters come back as 254")
            << "Long" << QString(300, QLatin1Char('x')) << "Long" << QString(254, QLatin1Char('x'));
        // CR and LF each turn into a blank, hence two of them. This happens on the WriteIni path;
        // plat::writeProfileString refuses a value with a line break, as unstorableWritesRefused
        // checks.
        QTest::newRow("line breaks become blanks") << "Body"
                                                   << "a\r\nb"
                                                   << "Body"
                                                   << "a  b";
        QTest::newRow("key names ignore case") << "FFONT"
                                               << "Arial"
                                               << "FFont"
                                               << "Arial";
        QTest::newRow("empty value is kept") << "dest"
                                             << ""
                                             << "dest"
                                             << "";
        QTest::newRow("missing key gives the default") << "Other"
                                                       << "1"
                                                       << "NoSuchKey"
                                                       << "?";
        QTest::newRow("blanks around a value are kept") << "Sp"
                                                        << "  v  "
                                                        << "Sp"
                                                        << "  v  ";
        QTest::newRow("backslashes stay as written") << "Path"
                                                     << "C:\\x\\y"
                                                     << "Path"
                                                     << "C:\\x\\y";
        QTest::newRow("non-ASCII text") << "T" << QString::fromUtf8("Été ñ 漢字") << "t"
                                        << QString::fromUtf8("Été ñ 漢字");
    }
    void readWriteRoundTrip()
    {
        QFETCH(QString, writeKey);
        QFETCH(QString, value);
        QFETCH(QString, readKey);
        QFETCH(QString, expected);
        // Each row gets its own file, named after its tag, so no row sees the keys of another; two
        // equal tags would fail the next check.
        const QString file =
            path(QStringLiteral("rt-%1.INI").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        QVERIFY(!QFile::exists(file));
        common::WriteIni(file, QStringLiteral("Settings"), writeKey, value);
        QVERIFY(QFile::exists(file)); // created with its section
        QCOMPARE(common::ReadIni(file, QStringLiteral("settings"), readKey, QStringLiteral("?")), expected);
    }

    void missingFileOrSectionGivesDefault()
    {
        QCOMPARE(common::ReadIni(path(QStringLiteral("none.INI")), QStringLiteral("Settings"), QStringLiteral("ImTop"),
                                 QStringLiteral("?")),
                 QStringLiteral("?"));
        const QString file = path(QStringLiteral("sec.INI"));
        common::WriteIni(file, QStringLiteral("Skin"), QStringLiteral("BackColor"), QStringLiteral("0"));
        // The key exists, but under [Skin]; a lookup must not wander into other sections.
        QCOMPARE(common::ReadIni(file, QStringLiteral("Settings"), QStringLiteral("BackColor"), QStringLiteral("?")),
                 QStringLiteral("?"));
    }

    void handWrittenFile()
    {
        const QString file = path(QStringLiteral("hand.ini"));
        // One case a line: blanks around section, key and value, a quoted value, a key commented
        // out, a line without an equals sign, and a second section whose name differs only in
        // case. The lone LF line ends matter too, as the writes below turn them into CR LF.
        write(file, "; a comment line\n"
                    "\n"
                    "  [ Settings ]  \n"
                    "   Alpha   =   one two   \n"
                    "Quoted=\"  kept  \"\n"
                    ";Hidden=x\n"
                    "NoEquals\n"
                    "\n"
                    "[Other]\n"
                    "Alpha=other\n"
                    "[SETTINGS]\n"
                    "Alpha=second\n"
                    "Beta=from duplicate\n");
        const QString s = QStringLiteral("settings");
        // Blanks around key and value are dropped, and the first of the two Alpha lines wins over
        // the one in [SETTINGS].
        QCOMPARE(common::ReadIni(file, s, QStringLiteral("alpha"), QStringLiteral("?")), QStringLiteral("one two"));
        QCOMPARE(common::ReadIni(file, s, QStringLiteral("Quoted"), QStringLiteral("?")), QStringLiteral("  kept  "));
        QCOMPARE(common::ReadIni(file, s, QStringLiteral("Hidden"), QStringLiteral("?")), QStringLiteral("?"));
        QCOMPARE(common::ReadIni(file, s, QStringLiteral(";Hidden"), QStringLiteral("?")), QStringLiteral("?"));
        // Beta stands only in the second section of that name, so a key missing from the first is
        // still looked for there.
        QCOMPARE(common::ReadIni(file, s, QStringLiteral("Beta"), QStringLiteral("?")),
                 QStringLiteral("from duplicate"));
        QCOMPARE(common::ReadIni(file, QStringLiteral("Other"), QStringLiteral("Alpha"), QStringLiteral("?")),
                 QStringLiteral("other"));

        // A write replaces the first key's line in place and adds a new key
        // after the last line of the first section; every other line stays.
        common::WriteIni(file, QStringLiteral("SETTINGS"), QStringLiteral("ALPHA"), QStringLiteral("new"));
        // Gamma lands right after NoEquals, ahead of the blank line: the blank line before the
        // next section does not count as the last line of this one.
        common::WriteIni(file, QStringLiteral("Settings"), QStringLiteral("Gamma"), QStringLiteral("3"));
        common::WriteIni(file, QStringLiteral("Fresh"), QStringLiteral("K"), QStringLiteral("v"));
        // Alpha keeps the spelling of the file although ALPHA was passed, and the blanks around
        // its old value are gone, as the line is written anew. The odd header [ Settings ] stays
        // as it was.
        QCOMPARE(read(file), QByteArray("; a comment line\r\n"
                                        "\r\n"
                                        "  [ Settings ]  \r\n"
                                        "Alpha=new\r\n"
                                        "Quoted=\"  kept  \"\r\n"
                                        ";Hidden=x\r\n"
                                        "NoEquals\r\n"
                                        "Gamma=3\r\n"
                                        "\r\n"
                                        "[Other]\r\n"
                                        "Alpha=other\r\n"
                                        "[SETTINGS]\r\n"
                                        "Alpha=second\r\n"
                                        "Beta=from duplicate\r\n"
                                        "[Fresh]\r\n"
                                        "K=v\r\n"));
    }

    // Files as editors and other systems leave them: the section and its
    // customised value are read, and a write neither adds a second section
    // nor keeps the foreign form: the file is then the program's own
    // (UTF-8 without a mark, CR LF, a closing line break).
    void filesFromOtherEditors_data()
    {
        // Builds UTF-16 bytes with a leading mark: each code unit is split into low and high byte
        // and appended in the order asked for. For example, the opening bracket, 0x5B, becomes 5B
        // 00 in little-endian order and 00 5B in big-endian order.
        const auto utf16 = [](const QString &text, bool littleEndian) {
            QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
            for (QChar c : text) {
                const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
                out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
            }
            return out;
        };
        const QString text = QString::fromUtf8("[Settings]\r\nSkinn=Blau \xC3\xBC\r\nImTop=99\r\n");
        QTest::addColumn<QByteArray>("bytes");
        // The last line has no line break here; the write has to close it before it can add the
        // key New.
        QTest::newRow("one mark, lone line feeds")
            << QByteArray("\xEF\xBB\xBF[Settings]\nSkinn=Blau \xC3\xBC\nImTop=99");
        QTest::newRow("two marks") << QByteArray(
            "\xEF\xBB\xBF\xEF\xBB\xBF[Settings]\r\nSkinn=Blau \xC3\xBC\r\nImTop=99\r\n");
        QTest::newRow("three marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[Settings]\r\nSkinn=Blau "
                                                   "\xC3\xBC\r\nImTop=99\r\n");
        QTest::newRow("carriage returns alone") << QByteArray("[Settings]\rSkinn=Blau \xC3\xBC\rImTop=99\r");
        QTest::newRow("mixed line ends") << QByteArray("[Settings]\r\nSkinn=Blau \xC3\xBC\rImTop=99\n");
        QTest::newRow("UTF-16LE with its mark") << utf16(text, true);
        QTest::newRow("UTF-16BE with its mark") << utf16(text, false);
        QTest::newRow("UTF-16LE with two marks, lone line feeds")
            << utf16(QChar(0xFEFF) + QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")), true);
        QTest::newRow("UTF-8 mark, then UTF-16LE with its mark") << QByteArray("\xEF\xBB\xBF") + utf16(text, true);
        QTest::newRow("UTF-8 mark, then UTF-16BE with its mark") << QByteArray("\xEF\xBB\xBF") + utf16(text, false);
        // Cutting off the first two bytes removes the mark. All characters of the text lie below
        // 0x100, so every second byte is zero: at odd offsets here, at even offsets in the
        // big-endian row.
        QTest::newRow("UTF-16LE without a mark") << utf16(text, true).sliced(2);
        QTest::newRow("UTF-16BE without a mark") << utf16(text, false).sliced(2);
    }
    void filesFromOtherEditors()
    {
        QFETCH(QByteArray, bytes);
        const QString file = path(QStringLiteral("foreign.INI"));
        write(file, bytes);
        const QString s = QStringLiteral("Settings");
        QCOMPARE(common::ReadIni(file, s, QStringLiteral("ImTop"), QStringLiteral("?")), QStringLiteral("99"));
        QCOMPARE(common::ReadIni(file, s, QStringLiteral("Skinn"), QStringLiteral("?")), QString::fromUtf8("Blau ü"));
        QCOMPARE(plat::loadProfile(file).entries().size(), 2);
        QVERIFY(plat::writeProfileStrings(
            file, s, {{QStringLiteral("ImTop"), QStringLiteral("100")}, {QStringLiteral("New"), QStringLiteral("1")}}));
        QCOMPARE(read(file), QByteArray("[Settings]\r\nSkinn=Blau \xC3\xBC\r\nImTop=100\r\nNew=1\r\n"));
    }

    // Zero bytes that are no UTF-16 text: the file reads as holding no key,
    // says so, and no write touches it.
    void filesThatCannotBeDecoded_data()
    {
        // The literal's bytes, zero bytes included.
        const auto raw = [](const auto &literal) { return QByteArray(literal, qsizetype(sizeof literal) - 1); };
        QTest::addColumn<QByteArray>("bytes");
        // The zero bytes stand at offsets 18 and 19 (10 bytes for the section, 2 for the line
        // break, 6 for ImTop=), one even and one odd, so they point to neither byte order.
        QTest::newRow("zero bytes at even and odd places alike") << raw("[Settings]\r\nImTop=\0\0\r\n");
        // Seven characters of two bytes and a single 1 make 15 bytes. The zero before it is
        // written with three octal digits so that the 1 does not become part of the escape.
        QTest::newRow("UTF-16LE with an odd number of bytes") << raw("[\0S\0]\0\r\0\n\0A\0=\0001");
        // The last two bytes, 00 D8, are the code unit 0xD800, the first half of a surrogate pair
        // with no second half.
        QTest::newRow("UTF-16LE with a lone surrogate") << raw("\xFF\xFE[\0S\0]\0\n\0A\0=\0\x00\xD8");
        QTest::newRow("UTF-16LE with a zero character") << raw("[\0S\0]\0\n\0A\0=\0\0\0");
        QTest::newRow("UTF-8 with a closing zero byte") << raw("[Settings]\r\nImTop=5\r\n\0");
        QTest::newRow("UTF-8 with a zero byte in a value") << raw("[Settings]\r\nImTop=5\0\r\n");
    }
    void filesThatCannotBeDecoded()
    {
        QFETCH(QByteArray, bytes);
        const QString file = path(QStringLiteral("undecodable.INI"));
        write(file, bytes);
        const plat::ProfileDocument doc = plat::loadProfile(file);
        QVERIFY(!doc.isDecoded());
        QVERIFY(doc.entries().isEmpty());
        QCOMPARE(doc.serialize(), bytes);
        QCOMPARE(common::ReadIni(file, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("?")),
                 QStringLiteral("?"));
        // Both writes must fail: a document without entries, written back with the new key, would
        // wipe out what the file held.
        QVERIFY(!plat::writeProfileString(file, QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("2")));
        QVERIFY(!plat::writeProfileStrings(file, QStringLiteral("Settings"),
                                           {{QStringLiteral("ImTop"), QStringLiteral("1")}}));
        QCOMPARE(read(file), bytes);
        // A missing file counts as decoded, which lets a first write create it.
        QVERIFY(plat::loadProfile(path(QStringLiteral("missing.INI"))).isDecoded());
    }

    // Marks inside the file (files put together from others) are not part
    // of the line that follows them; a write changes only its own line.
    void marksInsideTheFile()
    {
        const QString file = path(QStringLiteral("joined.INI"));
        // Marks stand on a line of their own and directly before [Settings]; if they belonged to
        // the header, that section would not be found.
        const QByteArray bytes("[A]\r\nK=1\r\n\xEF\xBB\xBF\xEF\xBB\xBF\r\n\xEF\xBB\xBF[Settings]\r\nImTop=5\r\n");
        write(file, bytes);
        QCOMPARE(common::ReadIni(file, QStringLiteral("Settings"), QStringLiteral("ImTop"), QStringLiteral("?")),
                 QStringLiteral("5"));
        QVERIFY(plat::writeProfileString(file, QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("2")));
        // Only K changes; the marks in the middle are kept, unlike those at the start of a file,
        // which a write drops.
        QByteArray expected = bytes;
        expected.replace("K=1", "K=2");
        QCOMPARE(read(file), expected);
    }

    // A value whose bytes are not UTF-8 cannot be read: it is known as such,
    // and its line is written back as it was while other keys change.
    void valuesThatAreNotUtf8()
    {
        const QString file = path(QStringLiteral("bad.INI"));
        // FF can never occur in UTF-8, and C3 announces a second byte that does not follow, so A
        // and c are unreadable while B between them stays readable.
        write(file, "[Settings]\r\nA=\xFF\xFE\r\nB=2\r\nc=x\xC3\r\n[Other]\r\nD=\xFF\r\n");
        const plat::ProfileDocument doc = plat::loadProfile(file);
        QCOMPARE(doc.unreadableKeys(QStringLiteral("settings")), QStringList({"A", "c"}));
        QVERIFY(!doc.isReadable(QStringLiteral("Settings"), QStringLiteral("C")));
        QVERIFY(doc.isReadable(QStringLiteral("Settings"), QStringLiteral("B")));
        // A missing key is not an unreadable one: it counts as readable, and a read just gives the
        // default.
        QVERIFY(doc.isReadable(QStringLiteral("Settings"), QStringLiteral("Missing")));
        bool unreadable = false;
        plat::readProfileString(file, QStringLiteral("Settings"), QStringLiteral("A"), QString(), 255, &unreadable);
        QVERIFY(unreadable);
        // The flag still holds true from the call before, so this also checks that a good read
        // clears it.
        QCOMPARE(
            plat::readProfileString(file, QStringLiteral("Settings"), QStringLiteral("B"), QString(), 255, &unreadable),
            QStringLiteral("2"));
        QVERIFY(!unreadable);
        QVERIFY(plat::writeProfileString(file, QStringLiteral("Settings"), QStringLiteral("B"), QStringLiteral("3")));
        QCOMPARE(read(file), QByteArray("[Settings]\r\nA=\xFF\xFE\r\nB=3\r\nc=x\xC3\r\n[Other]\r\nD=\xFF\r\n"));
        // A write of the key itself makes it readable.
        QVERIFY(plat::writeProfileString(file, QStringLiteral("Settings"), QStringLiteral("A"), QStringLiteral("1")));
        QCOMPARE(plat::loadProfile(file).unreadableKeys(QStringLiteral("Settings")), QStringList({"c"}));
    }

    // Settings files lie in databases that people copy and pass on: a file
    // that is a symbolic link reads as missing, and no write reaches its
    // target, whatever the link points at.
    void symbolicLinksAreNeitherReadNorWritten_data()
    {
        QTest::addColumn<QString>("target"); // relative to the test folder
        QTest::newRow("to a file") << "outside/user.txt";
        // Opening such a link for writing would create none.txt, which is why a target that does
        // not exist has its own row.
        QTest::newRow("to nothing") << "outside/none.txt";
        QTest::newRow("to a folder") << "outside";
    }
    void symbolicLinksAreNeitherReadNorWritten()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("outside")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("db")));
        // Lone LF line ends and a line without an equals sign: a profile write that reached this
        // file would turn the line ends into CR LF and so show up in the comparison.
        const QByteArray userBytes("[Settings]\nImTop=7\nmine\n");
        write(dir.filePath(QStringLiteral("outside/user.txt")), userBytes);
        const QString link = dir.filePath(QStringLiteral("db/Morvane.INI"));
        QVERIFY(QFile::link(dir.filePath(target), link));
        const auto outside = [&] {
            QStringList names = QDir(dir.filePath(QStringLiteral("outside"))).entryList(QDir::Files);
            return names.join(QLatin1Char(','));
        };

        QCOMPARE(common::ReadIni(link, QStringLiteral("Settings"), QStringLiteral("ImTop"), QStringLiteral("?")),
                 QStringLiteral("?"));
        QVERIFY(plat::loadProfile(link).entries().isEmpty());
        QVERIFY(!plat::readFileNoLink(link));
        QVERIFY(
            !plat::writeProfileString(link, QStringLiteral("Settings"), QStringLiteral("ImTop"), QStringLiteral("1")));
        QVERIFY(
            !plat::writeProfileStrings(link, QStringLiteral("Settings"), {{QStringLiteral("A"), QStringLiteral("1")}}));
        QVERIFY(!plat::writeFileNoLink(link, "x"));
        common::WriteIni(link, QStringLiteral("Settings"), QStringLiteral("B"), QStringLiteral("2"));

        // The link must still be a link: replacing it with a regular file would spare the target
        // but change the folder.
        QVERIFY(plat::isSymLink(link));
        QCOMPARE(read(dir.filePath(QStringLiteral("outside/user.txt"))), userBytes);
        QCOMPARE(outside(), QStringLiteral("user.txt"));
        // QDir::System is needed, as QDir lists a link to nothing only with it.
        QStringList left = QDir(dir.filePath(QStringLiteral("db")))
                               .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral("Morvane.INI.lock"));
        QCOMPARE(left, QStringList({QStringLiteral("Morvane.INI")})); // no temporary file left behind
    }

    // The replacement of the programs' own files: an existing file keeps its
    // permissions, a new one gets those the umask allows.
    void writeWithoutLinksKeepsPermissions()
    {
        const QString file = path(QStringLiteral("perm.INI"));
        QVERIFY(plat::writeFileNoLink(file, "one"));
        // The umask can be read only by setting it, so it goes to 0 for a moment and the next line
        // puts it back.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // With a umask of 022, for example, 0666 & ~022 gives 0644.
        QCOMPARE(st.st_mode & 0777, 0666 & ~mask);
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(plat::writeFileNoLink(file, "two"));
        QCOMPARE(read(file), QByteArray("two"));
        // For 0600 Qt reports four flags: the owner's two, and the two of the current user, who is
        // the owner here.
        QCOMPARE(QFile::permissions(file),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    }

    void manyValuesInOneWrite()
    {
        const QString one = path(QStringLiteral("one-by-one.ini"));
        const QString bulk = path(QStringLiteral("bulk.ini"));
        QList<QPair<QString, QString>> values;
        // 50 values for 40 keys: from i = 40 on, K0 to K9 come a second time, so K3 gets 3 and
        // then 43. The list must be applied in order, with the last value winning in the place of
        // the first.
        for (int i = 0; i < 50; ++i)
            values.append({QStringLiteral("K%1").arg(i % 40), QString::number(i)});
        for (const auto &kv : values)
            QVERIFY(plat::writeProfileString(one, QStringLiteral("Settings"), kv.first, kv.second));
        QVERIFY(plat::writeProfileStrings(bulk, QStringLiteral("Settings"), values));
        QCOMPARE(read(bulk), read(one));
    }

    void unwritableFileIsLeftAlone()
    {
        const QString dir = path(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(dir));
        const QString file = dir + QLatin1String("/x.ini");
        write(file, "[Settings]\r\nA=1\r\n");
        // Only the folder loses its write permission; the file itself stays writable. The value
        // therefore stays 1 only if the write needs to create a file in the folder rather than
        // overwrite x.ini directly.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(dir).isWritable())
            QSKIP("running with rights that ignore folder permissions");
        common::WriteIni(file, QStringLiteral("Settings"), QStringLiteral("A"), QStringLiteral("2"));
        QCOMPARE(common::ReadIni(file, QStringLiteral("Settings"), QStringLiteral("A"), QStringLiteral("?")),
                 QStringLiteral("1"));
        // Without write permission the temporary folder could not delete x.ini at the end.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void concurrentWritersLoseNoKey()
    {
        const QString file = path(QStringLiteral("shared.INI"));
        const QString writer = QCoreApplication::applicationDirPath() + QLatin1String("/profilewriter");
        // Separate processes, both started before the first wait, so that their writes can
        // overlap; the arguments are the file, a key prefix, the number of keys and the value
        // length.
        QProcess a, b;
        a.start(writer, {file, QStringLiteral("a"), QStringLiteral("500"), QStringLiteral("8")});
        b.start(writer, {file, QStringLiteral("b"), QStringLiteral("500"), QStringLiteral("8")});
        QVERIFY(a.waitForFinished(120000));
        QVERIFY(b.waitForFinished(120000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const auto entries = plat::loadProfile(file).entries();
        // 2 * 500 keys. A writer that read the file before the other's change and replaced it
        // afterwards would drop that key and lower the count.
        QCOMPARE(entries.size(), 1000);
        for (const char *prefix : {"a", "b"})
            for (int i = 0; i < 500; ++i)
                QCOMPARE(common::ReadIni(file, QStringLiteral("Settings"),
                                         QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i), QStringLiteral("?")),
                         QString(8, QLatin1Char(prefix[0])));
    }

    // What a killed writer left (its temporary file, older than a minute) is
    // removed by the next write; a fresh one, other names, a link of that
    // name and what it points at stay.
    void staleTemporariesRemovedByTheNextWrite()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Morvane.INI"));
        const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
        // The time is set after the content is written and closed, as writing would set it to now
        // again.
        const auto make = [&](const QString &name, bool stale) {
            write(dir.filePath(name), "left");
            if (stale) {
                QFile f(dir.filePath(name));
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
            }
        };
        // The form that counts: the file's name, a dot and six letters or digits. Only these two
        // meet it, are old and are regular files, so only they go.
        make(QStringLiteral("Morvane.INI.aBcDeF"), true);
        make(QStringLiteral("Morvane.INI.Xy09Zq"), true);
        make(QStringLiteral("Morvane.INI.fresh1"), false);
        make(QStringLiteral("Morvane.INI.abcde"), true);
        make(QStringLiteral("Morvane.INI.abcdefg"), true);
        make(QStringLiteral("Morvane.INI.ab-def"), true);
        make(QStringLiteral("Other.INI.abcdef"), true);
        make(QStringLiteral("target"), true);
        // linkto and folder have six letters, so the name alone would match. The link's target is
        // old, so a check of the age through the link would choose it for removal.
        QVERIFY(
            QFile::link(dir.filePath(QStringLiteral("target")), dir.filePath(QStringLiteral("Morvane.INI.linkto"))));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Morvane.INI.folder")));

        QVERIFY(plat::writeProfileString(file, QStringLiteral("Settings"), QStringLiteral("k"), QStringLiteral("v")));
        QStringList left =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral("Morvane.INI.lock"));
        QCOMPARE(left, QStringList({QStringLiteral("Morvane.INI"), QStringLiteral("Morvane.INI.ab-def"),
                                    QStringLiteral("Morvane.INI.abcde"), QStringLiteral("Morvane.INI.abcdefg"),
                                    QStringLiteral("Morvane.INI.folder"), QStringLiteral("Morvane.INI.fresh1"),
                                    QStringLiteral("Morvane.INI.linkto"), QStringLiteral("Other.INI.abcdef"),
                                    QStringLiteral("target")}));
    }

    // A write the file cannot hold so that it reads back is refused and
    // leaves the file as it was.
    void unstorableWritesRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Written as it is, this would add a second line that reads as key b with value 1.
        QTest::newRow("line break in the value") << "S"
                                                 << "k"
                                                 << "a\nb=1";
        QTest::newRow("line break in the key") << "S"
                                               << "k\r\n[T]"
                                               << "v";
        QTest::newRow("bracket in the section") << "S]x"
                                                << "k"
                                                << "v";
        // The reader drops blanks inside the brackets, so [ S] would be found as S and not as
        // given.
        QTest::newRow("blank around the section") << " S"
                                                  << "k"
                                                  << "v";
        QTest::newRow("empty key") << "S"
                                   << ""
                                   << "v";
        // The line a=b=v splits at its first equals sign and would read back as key a with value
        // b=v.
        QTest::newRow("equals sign in the key") << "S"
                                                << "a=b"
                                                << "v";
        QTest::newRow("key read as a comment") << "S"
                                               << ";k"
                                               << "v";
        QTest::newRow("key read as a section") << "S"
                                               << "[k"
                                               << "v";
        QTest::newRow("blank around the key") << "S"
                                              << "k "
                                              << "v";
        // The reader takes marks at a line's start for those of a joined file.
        QTest::newRow("byte-order mark before the key") << "S" << QStringLiteral("\uFEFFk") << "v";
        QTest::newRow("two byte-order marks before the key") << "S" << QStringLiteral("\uFEFF\uFEFFk") << "v";
        QTest::newRow("byte-order mark alone as the key") << "S" << QStringLiteral("\uFEFF") << "v";
        QTest::newRow("zero character in the value") << "S"
                                                     << "k" << QString("a") + QChar(0) + QString("b");
        QTest::newRow("zero character in the section") << QString("S") + QChar(0) << "k"
                                                       << "v";
        QTest::newRow("line break in the section") << "S\nT"
                                                   << "k"
                                                   << "v";
        QTest::newRow("value longer than the file holds") << "S"
                                                          << "k" << QString(plat::MaxValueLength + 1, QLatin1Char('x'));
    }

    // Every value the file takes reads back as it was given: one that the
    // reader would trim or take quotes off goes into the file in quotes.
    void valuesReadBackAsGiven_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line"); // the key's line in the file
        QTest::newRow("plain") << "Ocean" << QByteArray("k=Ocean");
        // One more pair is added around the given one. The reader removes a single outer pair,
        // which leaves "Q".
        QTest::newRow("in double quotes") << "\"Q\"" << QByteArray("k=\"\"Q\"\"");
        // Single quotes around a value are taken off by the reader too, so it is wrapped in double
        // quotes.
        QTest::newRow("in single quotes") << "'Q'" << QByteArray("k=\"'Q'\"");
        QTest::newRow("two quotes") << "\"\"" << QByteArray("k=\"\"\"\"");
        QTest::newRow("one quote") << "\"" << QByteArray("k=\"");
        QTest::newRow("quote at one end") << "\"Q" << QByteArray("k=\"Q");
        QTest::newRow("quotes that differ") << "\"Q'" << QByteArray("k=\"Q'");
        QTest::newRow("blank first") << " Sp" << QByteArray("k=\" Sp\"");
        QTest::newRow("blank last") << "Sp " << QByteArray("k=\"Sp \"");
        QTest::newRow("tab last") << "Sp\t" << QByteArray("k=\"Sp\t\"");
        // U+00A0 counts as white space when Qt trims text, so it needs quotes as a blank does.
        QTest::newRow("no-break space first") << QString::fromUtf8("\u00a0Sp") << QByteArray("k=\"\xc2\xa0Sp\"");
        QTest::newRow("blanks only") << "   " << QByteArray("k=\"   \"");
        QTest::newRow("blanks inside quotes") << "\" a \"" << QByteArray("k=\"\" a \"\"");
        QTest::newRow("equals signs") << "a=b=" << QByteArray("k=a=b=");
        QTest::newRow("brackets") << "[T]" << QByteArray("k=[T]");
        QTest::newRow("closing bracket") << "]" << QByteArray("k=]");
        QTest::newRow("semicolon") << ";c" << QByteArray("k=;c");
        // The mark follows k= and not the start of the line, so it is an ordinary character of the
        // value; in front of a key it is refused.
        QTest::newRow("byte-order mark first") << QStringLiteral("\uFEFFv") << QByteArray("k=\xEF\xBB\xBFv");
        QTest::newRow("empty") << "" << QByteArray("k=");
        QTest::newRow("the longest the file holds")
            << QString(plat::MaxValueLength, QLatin1Char('x')) << "k=" + QByteArray(plat::MaxValueLength, 'x');
    }
    void valuesReadBackAsGiven()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        const QString file = path(QStringLiteral("asgiven.INI"));
        // A new key and a key already there alike.
        for (const QByteArray &before : {QByteArray("[S]\r\nj=1\r\n"), QByteArray("[S]\r\nk=old\r\nj=1\r\n")}) {
            write(file, before);
            QVERIFY(plat::writeProfileString(file, QStringLiteral("S"), QStringLiteral("k"), value));
            QCOMPARE(plat::readProfileString(file, QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("?"),
                                             plat::MaxValueLength + 1),
                     value);
            // The line breaks on both sides make this a match of the whole line. On failure only
            // 200 bytes are printed, as one row has a value of MaxValueLength.
            QVERIFY2(read(file).contains("\r\n" + line + "\r\n"), read(file).left(200).constData());
            // k comes first where it replaced the old line, and second where it was added after j.
            // The loaded document must give the value without the added quotes too.
            QCOMPARE(plat::loadProfile(file).entries().value(before.contains("old") ? 0 : 1).value, value);
        }
    }
    void unstorableWritesRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString file = path(QStringLiteral("refused.INI"));
        write(file, "[S]\r\nk=old\r\n");
        QVERIFY(!plat::writeProfileString(file, section, key, value));
        // The first pair could be stored under a good section; the refused second one must keep it
        // out as well, so a list is written whole or not at all.
        QVERIFY(
            !plat::writeProfileStrings(file, section, {{QStringLiteral("k"), QStringLiteral("new")}, {key, value}}));
        QCOMPARE(read(file), QByteArray("[S]\r\nk=old\r\n"));
    }

    void killedWriterLeavesOldOrNewFile()
    {
        const QString file = path(QStringLiteral("killed.INI"));
        const QString writer = QCoreApplication::applicationDirPath() + QLatin1String("/profilewriter");
        // All rounds use one file, so each later writer starts from what a killed one left behind.
        for (int round = 0; round < 6; ++round) {
            const bool existed = QFileInfo::exists(file);
            QProcess p;
            p.start(writer,
                    {file, QStringLiteral("r%1_").arg(round), QStringLiteral("100000"), QStringLiteral("3000")});
            QVERIFY(p.waitForStarted(60000));
            // The writer has replaced the file at least once before it is
            // killed, however slowly it starts.
            const QByteArray before = read(file);
            // The bytes in before were read after the start, so the change seen is the work of
            // this round's writer and not of an earlier one, which had ended.
            QTRY_VERIFY_WITH_TIMEOUT(read(file) != before, 120000);
            // 0, 37, 74 and so on up to 185 ms: each round kills the writer at a different point
            // of its work.
            QTest::qWait(37 * round);
            ::kill(pid_t(p.processId()), SIGKILL);
            QVERIFY(p.waitForFinished(60000));
            // No file is the old state only when there was none before.
            if (!QFileInfo::exists(file)) {
                QVERIFY(!existed);
                continue;
            }
            // Every key line of the file is whole: each value has all its bytes.
            const QByteArray bytes = read(file);
            QVERIFY(bytes.endsWith("\r\n"));
            const auto entries = plat::loadProfile(file).entries();
            QVERIFY(!entries.isEmpty());
            // The writer was asked for values of 3000 characters, so a shorter one would be a torn
            // line.
            for (const auto &e : entries)
                QCOMPARE(e.value.size(), 3000);
        }
    }
};

TAB_TEST_MAIN_CORE(TestProfile)
#include "tst_profile.moc"
