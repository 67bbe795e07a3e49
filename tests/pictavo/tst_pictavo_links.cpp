// The link list file list0.txt and the operations on the list, without a
// window: exact bytes, reading back, the checks of add and rename, find and
// the sort.

#include "pictavo/links.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using pictavo::links::Link;
namespace links = pictavo::links;

// QTest::addColumn and QFETCH carry table cells through Qt's meta-type system, so QList<Link> has
// to be declared to it before the data functions below can use it as a column.
Q_DECLARE_METATYPE(QList<Link>)

class TestPictavoLinks : public QObject {
    Q_OBJECT
private slots:
    // Every name and every folder is closed by its own *%*, and a single CRLF ends the whole file
    // rather than each link. An empty list still gives one separator and the CRLF, not an empty
    // file.
    void bytesOfTheFile_data()
    {
        QTest::addColumn<QList<Link>>("list");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QList<Link>{} << QByteArray("*%*\r\n");
        QTest::newRow("one") << QList<Link>{{"Summer", "/home/u/pics"}} << QByteArray("Summer*%*/home/u/pics*%*\r\n");
        // Fixes the encoding as UTF-8: Ü is c3 9c, ï is c3 af and ü is c3 bc. A hex escape runs on
        // while hex digits follow; here n, * or a backslash stops it, so a changed text that goes
        // on with a digit or a to f needs the literal split.
        QTest::newRow("three") << QList<Link>{{"a", "/x"}, {"B b", "/y z"}, {QString::fromUtf8("Ünï"), "/ü"}}
                               << QByteArray("a*%*/x*%*B b*%*/y z*%*\xc3\x9cn\xc3\xaf*%*/\xc3\xbc*%*\r\n");
    }
    void bytesOfTheFile()
    {
        QFETCH(QList<Link>, list);
        QFETCH(QByteArray, bytes);
        QCOMPARE(links::encode(list), bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(links::FileName);
        QVERIFY(links::writeFile(path, list));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        // The list starts with a stale link, so reading has to replace its contents and not append
        // to them. In the row "empty" the link must vanish altogether.
        QList<Link> back{{"old", "/old"}};
        QVERIFY(links::readFile(path, back));
        QCOMPARE(back, list);
    }

    void readingTakesWholePairs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<Link>>("list");
        QTest::newRow("empty file") << QByteArray() << QList<Link>{};
        QTest::newRow("no separator") << QByteArray("just text\r\n") << QList<Link>{};
        // A field counts only once its closing separator is there. Here b has none, so a is left
        // without a folder and no link results.
        QTest::newRow("a*%*b") << QByteArray("a*%*b") << QList<Link>{};
        QTest::newRow("a*%*b*%*") << QByteArray("a*%*b*%*") << QList<Link>{{"a", "b"}};
        QTest::newRow("half pair left") << QByteArray("a*%*b*%*c*%*d") << QList<Link>{{"a", "b"}};
        // The text after the last separator, here the line end, is dropped, while the blanks
        // inside the fields survive reading.
        QTest::newRow("blanks kept") << QByteArray(" a *%* /b *%*\n") << QList<Link>{{" a ", " /b "}};
        // Reading applies none of the checks that add makes: a and A clash without regard to case
        // and share the folder /b, yet both are kept.
        QTest::newRow("duplicates kept") << QByteArray("a*%*/b*%*A*%*/b*%*\r\n")
                                         << QList<Link>{{"a", "/b"}, {"A", "/b"}};
    }
    void readingTakesWholePairs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<Link>, list);
        QCOMPARE(links::decode(bytes), list);
    }

    void manyLinksRoundTrip()
    {
        QList<Link> list;
        for (int i = 0; i < 600; ++i)
            list.append(Link{QStringLiteral("Link %1").arg(i), QStringLiteral("/data/folder %1").arg(i)});
        QTemporaryDir dir;
        const QString path = dir.filePath(links::FileName);
        QVERIFY(links::writeFile(path, list));
        QList<Link> back;
        QVERIFY(links::readFile(path, back));
        QCOMPARE(back.size(), 600);
        QCOMPARE(back, list);
    }

    void missingAndUnreadableFiles()
    {
        QTemporaryDir dir;
        QList<Link> list{{"x", "/y"}};
        // A file that does not exist is an empty list and a success, so the link x has to be gone
        // although nothing was read.
        QVERIFY(links::readFile(dir.filePath(QStringLiteral("nothing.txt")), list));
        QVERIFY(list.isEmpty());
        // A folder where the file should be cannot be read nor written.
        QVERIFY(QDir(dir.path()).mkdir(links::FileName));
        QString error;
        QVERIFY(!links::readFile(dir.filePath(links::FileName), list, &error));
        QVERIFY(!links::writeFile(dir.filePath(links::FileName), {{"a", "/b"}}, &error));
        QVERIFY(!error.isEmpty());
    }

    // A full disk: the file keeps its bytes and the error names the cause as
    // every other write does.
    void fullDiskIsToldWithItsCause()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(links::FileName);
        QVERIFY(links::writeFile(path, {{"a", "/b"}}));
        const QByteArray before = testing::fileBytes(path);
        QString error;
        {
            // The limit lives only in this block, so it is gone before the results are compared.
            // isSet is checked first because without a limit in force the write below would have
            // no reason to fail.
            const testing::FileSizeLimit limit(8);
            QVERIFY(limit.isSet());
            // The new list would take 41 bytes against the 8 given to the limit. The 11 bytes
            // written earlier must survive, so a failed write may not truncate the old file first.
            QVERIFY(!links::writeFile(path, {{"a longer name", "/and/a/longer/folder"}}, &error));
        }
        QCOMPARE(error, QStringLiteral("Unexpected error. Err 61 : Disk full: ") + path);
        QCOMPARE(testing::fileBytes(path), before);
    }

    // A list that is a symbolic link is neither read nor written: a
    // received database never makes the browser rewrite a file elsewhere.
    void linkedFileIsNeitherReadNorWritten()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("mine.txt"));
        QVERIFY(testing::writeBytes(target, "a*%*/b*%*\r\n"));
        const QString path = dir.filePath(links::FileName);
        QVERIFY(QFile::link(target, path));
        QList<Link> list{{"x", "/y"}};
        QString error;
        QVERIFY(!links::readFile(path, list, &error));
        QCOMPARE(error, QStringLiteral("The file is a link to another place."));
        // A refused read empties the list all the same, so the caller is not left with links from
        // before.
        QVERIFY(list.isEmpty());
        // Cleared so that the next comparison sees the text set by writeFile and not the one left
        // by readFile.
        error.clear();
        QVERIFY(!links::writeFile(path, {{"c", "/d"}}, &error));
        QCOMPARE(error, QStringLiteral("The file is a link to another place."));
        QCOMPARE(testing::fileBytes(target), QByteArray("a*%*/b*%*\r\n"));
        // Checked besides the target's bytes, since replacing the link with a plain file would
        // leave the target untouched and still be a write.
        QVERIFY(QFileInfo(path).isSymLink());
    }

    void addChecksNameAndFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message"); // "" accepted
        QTest::addColumn<int>("style");
        QTest::newRow("blank") << "   "
                               << "/new"
                               << "Please type a Link Name." << 0;
        // Names clash without regard to case, and the message repeats the name as typed, photos,
        // not the stored Photos.
        QTest::newRow("name taken, other case")
            << "photos"
            << "/new"
            << "The name: Photos  already exist! Please type a different name." << 0;
        // For a folder clash the message names the link that already holds the folder, Photos, and
        // not the typed name Other.
        QTest::newRow("folder taken") << "Other"
                                      << "/p"
                                      << "The name: Photos with the same link : /p (link alredy exist)!" << 0;
        // A folder's name may end in a blank: another folder.
        QTest::newRow("folder that differs by a blank at its end") << "Other"
                                                                   << "/p "
                                                                   << "" << 0;
        QTest::newRow("separator in name") << "a*%*b"
                                           << "/new"
                                           << "  The name can't contain *%*! Please type a different name." << 48;
        QTest::newRow("separator in folder") << "ok"
                                             << "/n*%*ew"
                                             << "  The name can't contain *%*! Please type a different name." << 48;
        // Unlike names, folders are compared with regard to case, so /P is free while /p is taken.
        QTest::newRow("folder differs in case") << "Upper"
                                                << "/P"
                                                << "" << 0;
        QTest::newRow("name trimmed, folder kept as given") << "  Summer 2009 "
                                                            << "/s/Trip  "
                                                            << "" << 0;
    }
    // Each row runs against a list holding only Photos at /p. An accepted link gives no message
    // and goes to the end with its name trimmed; a refused one leaves the list at one entry.
    void addChecksNameAndFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, message);
        QFETCH(int, style);
        QList<Link> list{{"Photos", "/p"}};
        const auto m = links::add(list, name, folder);
        if (message.isEmpty()) {
            QVERIFY(!m);
            QCOMPARE(list.size(), 2);
            // The extra parentheses keep the comma inside the braces from being taken by the
            // preprocessor as one more macro argument.
            QCOMPARE(list.last(), (Link{name.trimmed(), folder}));
        } else {
            QVERIFY(m);
            QCOMPARE(m->text, message);
            QCOMPARE(m->style, style);
            QCOMPARE(list.size(), 1);
        }
    }

    void editMovesToTheEnd()
    {
        QList<Link> list{{"One", "/1"}, {"Two", "/2"}, {"Three", "/3"}};
        // The edited row is left out of the clash checks; otherwise ONE would collide with its own
        // old name One, and /1 with its own folder. The row then moves from index 0 to the end, so
        // index 0 is Two from here on.
        QVERIFY(!links::edit(list, 0, QStringLiteral(" ONE "), QStringLiteral("/1")));
        QCOMPARE(list, (QList<Link>{{"Two", "/2"}, {"Three", "/3"}, {"ONE", "/1"}}));

        // The folder /2 is the row's own, so only the name can be refused: three matches Three
        // without regard to case.
        auto m = links::edit(list, 0, QStringLiteral("three"), QStringLiteral("/2"));
        QVERIFY(m);
        QCOMPARE(m->text, QStringLiteral("The name: three\r\nalredy exist!"));
        QCOMPARE(m->style, 64);
        QVERIFY(!m->programTitle);
        m = links::edit(list, 0, QStringLiteral("Deux"), QStringLiteral("/3"));
        QVERIFY(m);
        QCOMPARE(m->text, QStringLiteral("The name: \r\nThree\r\n\r\n is with the same link : \r\n/3 !"));
        m = links::edit(list, 0, QStringLiteral("  "), QStringLiteral("/2"));
        QVERIFY(m);
        QCOMPARE(m->text, QStringLiteral("Please type a LinkName!"));
        m = links::edit(list, 0, QStringLiteral("x*%*"), QStringLiteral("/2"));
        QVERIFY(m);
        QCOMPARE(m->style, 48);
        // None of the four refused edits may have changed an entry or moved one, so the list still
        // stands as the first edit left it.
        QCOMPARE(list, (QList<Link>{{"Two", "/2"}, {"Three", "/3"}, {"ONE", "/1"}}));

        // The folder stays as it is, a blank at its end included; a folder
        // that differs from another only by that blank is no other's.
        list = {{"Trip", "/x/Trip "}, {"Plain", "/x/Trip"}};
        QVERIFY(!links::edit(list, 0, QStringLiteral("Journey"), QStringLiteral("/x/Trip ")));
        QCOMPARE(list, (QList<Link>{{"Plain", "/x/Trip"}, {"Journey", "/x/Trip "}}));
    }

    void folderAlreadyLinked()
    {
        const QList<Link> list{{"Photos", "/home/u/Photos"}};
        // The wording for a taken folder is the same as the one edit gives, with the holder's name
        // and the folder on lines of their own.
        const auto m = links::checkFolderFree(list, QStringLiteral("/home/u/Photos"));
        QVERIFY(m);
        QCOMPARE(m->text, QStringLiteral("The name: \r\nPhotos\r\n\r\n is with the same link : \r\n/home/u/Photos !"));
        QCOMPARE(m->style, 64);
        QCOMPARE(m->title, QString());
        QVERIFY(!links::checkFolderFree(list, QStringLiteral("/home/u/photos")));
        // Folders are compared as they stand: a blank at the end makes
        // another folder, and the same folder with its blank is taken.
        QVERIFY(!links::checkFolderFree(list, QStringLiteral("/home/u/Photos ")));
        QVERIFY(links::checkFolderFree({{"Trip", "/home/u/Trip "}}, QStringLiteral("/home/u/Trip ")));
        // The proposal is the last part of the path. It is given for "1" and for "?", while "0"
        // gives an empty name; the root folder has no last part and gives an empty name too.
        QCOMPARE(links::proposedName(QStringLiteral("/home/u/Summer 2009"), QStringLiteral("1")),
                 QStringLiteral("Summer 2009"));
        QCOMPARE(links::proposedName(QStringLiteral("/home/u/Summer 2009"), QStringLiteral("?")),
                 QStringLiteral("Summer 2009"));
        QCOMPARE(links::proposedName(QStringLiteral("/"), QStringLiteral("1")), QString());
        QCOMPARE(links::proposedName(QStringLiteral("/home/u/x"), QStringLiteral("0")), QString());
    }

    void findByPartOfTheName()
    {
        const QStringList names{"Andrea", "Bob", "banana", "SCAN", "Nina"};
        QList<int> hits;
        // The text may stand anywhere in a name and in either case: an is found in Andrea, banana
        // and SCAN, but not in Bob or Nina. The hits are indexes into names, in rising order.
        QVERIFY(!links::find(names, QStringLiteral("an"), links::FindKind::Links, hits));
        QCOMPARE(hits, (QList<int>{0, 2, 3}));
        auto m = links::find(names, QStringLiteral("   "), links::FindKind::Links, hits);
        QVERIFY(m);
        QCOMPARE(m->text, QStringLiteral("Please type a LinkName!"));
        QVERIFY(m->programTitle);
        // The kind of search changes only which text asks for the missing name; a blank input is
        // refused for both.
        m = links::find(names, QStringLiteral(""), links::FindKind::Images, hits);
        QCOMPARE(m->text, QStringLiteral("Please type a Name (image name)!"));
        m = links::find(names, QStringLiteral("zz"), links::FindKind::Links, hits);
        QVERIFY(m);
        QCOMPARE(m->text, QStringLiteral("Not found"));
        QCOMPARE(m->title, QStringLiteral("Not found"));
        QCOMPARE(m->style, 48);
        // The hits 0, 2 and 3 of the first search must not linger after a search that finds
        // nothing.
        QVERIFY(hits.isEmpty());
        // Inner blanks are part of the text searched for.
        QVERIFY(links::find(names, QStringLiteral("an "), links::FindKind::Links, hits));
    }

    // Names in order without regard to case, in the C locale (where no
    // locale is set) as in a language's own.
    void sortIgnoresCase_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    }
    void sortIgnoresCase()
    {
        QFETCH(QLocale, locale);
        // A default-constructed QLocale is a copy of the current default. The default holds for
        // the whole process, so it is kept here and put back at the end for the tests that follow.
        const QLocale before;
        QLocale::setDefault(locale);
        QList<Link> list{{"apple", "/a"}, {" Zoo ", " /z "}, {"Apple", "/A"}, {"banana", "/b"}};
        // The result is the new index of the given name, matched with regard to case: Apple is at
        // 1, after apple at 0. The two are equal for the order and keep their sequence.
        int sel = links::sort(list, true, QStringLiteral("Apple"));
        // Names lose the blanks around them; folders are kept as they stand.
        QCOMPARE(list, (QList<Link>{{"apple", "/a"}, {"Apple", "/A"}, {"banana", "/b"}, {"Zoo", " /z "}}));
        QCOMPARE(sel, 1);
        sel = links::sort(list, false, QStringLiteral("Zoo"));
        // Descending is not the ascending list turned round: apple and Apple are equal, so apple
        // still comes first.
        QCOMPARE(list, (QList<Link>{{"Zoo", " /z "}, {"banana", "/b"}, {"apple", "/a"}, {"Apple", "/A"}}));
        QCOMPARE(sel, 0);
        QList<Link> prefix{{"abc", "/1"}, {"ab", "/2"}};
        // A name that is the beginning of another sorts before it, ab before abc. No entry matches
        // the null name, so the index is -1.
        QCOMPARE(links::sort(prefix, true, QString()), -1);
        QCOMPARE(prefix.first().name, QStringLiteral("ab"));
        QList<Link> empty;
        QCOMPARE(links::sort(empty, true, QString()), -1);
        QCOMPARE(links::encode(empty), QByteArray("*%*\r\n"));
        QLocale::setDefault(before);
    }
};

// The .moc include after this is needed because a class with Q_OBJECT is defined in a source file;
// without it the generated meta-object code would not be compiled in.
TAB_TEST_MAIN_CORE(TestPictavoLinks)
#include "tst_pictavo_links.moc"
