// The capture of the record window and the body snapshot, both written into
// the shown record's image folder and named by its last-edit stamp; that
// folder when it cannot be made, as the capture, the body snapshot, the
// own-folder button and the picture browser's start tell it.

#include "tests/shell/shellfixture.h"
#include "tests/support/programexit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testfiles.h"
#include "tests/support/waits.h"

#include "common/inifunctions.h"
#include "main/shell/capture.h"

#include <QAction>
#include <QDesktopServices>
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>

#include <optional>

using testing::Database;
using testing::fileBytes;
using testing::ScriptedDialogs;
using testing::Shell;

namespace {

void setSetting(const Database &db, const char *key, const QString &value)
{
    common::WriteIni(db.ini(), QStringLiteral("Settings"), QLatin1String(key), value);
}

QStringList filesUnder(const QString &folder, const QString &pattern)
{
    QStringList out;
    QDirIterator it(folder, {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

const QString Stamp = QStringLiteral("2024.03.05 14.07 09");

// What the program hands to the file browser while it lives.
class FolderOpenings : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    FolderOpenings() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~FolderOpenings() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestCapture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        ScriptedDialogs::instance().reset();
        plat::resetWriteFailureTold();
    }
    void cleanup() { QVERIFY(ScriptedDialogs::instance().allAnswered()); }

    void stampCaption()
    {
        const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
        QCOMPARE(shell::MenuWindow::captureStamp(when), QStringLiteral("05.03.2024(14.07 09)"));
    }

    void baseName_data()
    {
        QTest::addColumn<QString>("fcupmax"); // "?" reads as a missing key
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("name"); // "-" = no file at all
        QTest::newRow("month") << "0" << Stamp << "2024.03";
        QTest::newRow("day") << "1" << Stamp << "2024.03.05";
        QTest::newRow("hour") << "2" << Stamp << "2024.03.05 14";
        QTest::newRow("every save") << "3" << Stamp << Stamp;
        QTest::newRow("day of a short stamp") << "1"
                                              << "2024.03"
                                              << "2024.03";
        QTest::newRow("empty stamp: the extension alone") << "3"
                                                          << ""
                                                          << "";
        QTest::newRow("no key") << "?" << Stamp << "-";
        QTest::newRow("other value") << "4" << Stamp << "-";
        QTest::newRow("value with blank around kept apart") << "01" << Stamp << "-";
        QTest::newRow("stamp leaving the folder") << "3"
                                                  << "../../../escaped"
                                                  << "-";
        QTest::newRow("cut stamp leaving the folder") << "1"
                                                      << "../../x/yyyyyy"
                                                      << "-";
        QTest::newRow("stamp naming a subfolder") << "3"
                                                  << "a/b"
                                                  << "-";
        QTest::newRow("stamp with a control character") << "3"
                                                        << "2024\n03"
                                                        << "-";
        QTest::newRow("overlong stamp") << "3" << QString(300, QLatin1Char('9')) << "-";
    }
    void baseName()
    {
        QFETCH(QString, fcupmax);
        QFETCH(QString, stamp);
        QFETCH(QString, name);
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("b")));
        Shell s(db);
        // the first start writes the default settings
        setSetting(db, "FCupmax", fcupmax);
        s->RecordExtras[rec::ExtraLastEdit] = stamp;
        const QString expected = name == QLatin1String("-") ? QString() : s->fFol().path + QLatin1Char('/') + name;
        QCOMPARE(s.form1->CaptureBaseName(), expected);
    }

    // Without a shown title there is no image folder: nothing is written,
    // neither in the database nor at the root of the file system.
    void noTitleNoFile()
    {
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("b")));
        Shell s(db);
        setSetting(db, "FCupmax", QStringLiteral("3"));
        s->RecordExtras[rec::ExtraLastEdit] = QStringLiteral("tab-test-no-title");
        s->txt[0]->setText(QString());
        QCOMPARE(s.form1->CaptureBaseName(), QString());
        s.form1->pHide();
        s.form1->Timer2_Timer();
        s.form1->mSaveas2_Click();
        QCOMPARE(filesUnder(db.tmp.path(), QStringLiteral("tab-test-no-title*")), QStringList());
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tab-test-no-title.bmp")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tab-test-no-title.txt")));
    }

    // A bitmap that cannot be written is named in the message.
    void unwritableBitmapIsNamed()
    {
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("b")));
        Shell s(db);
        setSetting(db, "FCupmax", QStringLiteral("1"));
        s->RecordExtras[rec::ExtraLastEdit] = Stamp;
        // A folder stands where the bitmap would go.
        const QString bitmap = s->fFol().path + QStringLiteral("/2024.03.05.bmp");
        QVERIFY(QDir().mkpath(bitmap));
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        s.form1->pHide();
        s.form1->Timer2_Timer();
        const QList<testing::ShownDialog> shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Unexpected error. Err 75 : Path/File access error: ") + bitmap);
        QVERIFY(QFileInfo(bitmap).isDir());
    }

    // The bitmap or the body copy in the image folder is a link (a received
    // database): it is never written through; what it points at stays as
    // it was and the failure is told.
    void linksAreNeverWrittenThrough()
    {
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("body")));
        Shell s(db);
        setSetting(db, "FCupmax", QStringLiteral("1"));
        s->RecordExtras[rec::ExtraLastEdit] = Stamp;
        const QString outside = db.tmp.filePath(QStringLiteral("outside"));
        for (const QString &ext : {QStringLiteral(".bmp"), QStringLiteral(".txt")}) {
            QFile f(outside + ext);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("mine");
            f.close();
            QVERIFY(QFile::link(outside + ext, s->fFol().path + QLatin1String("/2024.03.05") + ext));
        }
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        s.form1->pHide();
        s.form1->Timer2_Timer();
        s.form1->mSaveas2_Click();
        QCOMPARE(fileBytes(outside + QLatin1String(".bmp")), QByteArray("mine"));
        QCOMPARE(fileBytes(outside + QLatin1String(".txt")), QByteArray("mine"));
        QCOMPARE(ScriptedDialogs::instance().takeShown().size(), 2);

        // The image folder itself is a link: nothing is written into where
        // it points.
        const QString elsewhere = db.tmp.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        const QString images = s->fFol().path;
        QVERIFY(QDir(images).removeRecursively());
        QVERIFY(QFile::link(elsewhere, images));
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        s.form1->pHide();
        s.form1->Timer2_Timer();
        s.form1->mSaveas2_Click();
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(ScriptedDialogs::instance().takeShown().size(), 2);
    }

    // The window is stripped and stamped, then captured into a bitmap of the
    // client area's size and put back; the picture-browser panel follows the
    // shown record's flag.
    void captureWritesBitmap()
    {
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("body")));
        Shell s(db);
        // the first start writes the default settings
        setSetting(db, "FCupmax", QStringLiteral("1"));
        core::RecordWindow *pad = s.run.pad.get();
        s->RecordExtras[rec::ExtraLastEdit] = Stamp;
        s->RecordExtras[rec::ExtraPictavoFlag] = QStringLiteral("1");

        s.form1->pHide();
        for (QWidget *w : {static_cast<QWidget *>(pad->Frame[0]), static_cast<QWidget *>(pad->Frame[1]),
                           static_cast<QWidget *>(pad->Frame[4]), static_cast<QWidget *>(pad->bMin),
                           static_cast<QWidget *>(pad->cmbExit)})
            QVERIFY2(!common::vb::visible(w), qPrintable(w->objectName()));
        QWidget *stamp = pad->Label2[17];
        QVERIFY(common::vb::visible(stamp));
        QCOMPARE(stamp->parentWidget(), static_cast<QWidget *>(pad->picClientArea));
        QCOMPARE(stamp->pos(), QPoint(0, 0));
        QVERIFY(QRegularExpression(QStringLiteral(R"(^\d\d\.\d\d\.\d{4}\(\d\d\.\d\d \d\d\)$)"))
                    .match(common::vb::caption(stamp))
                    .hasMatch());
        QVERIFY(s.form1->Timer2.isActive());
        QCOMPARE(s.form1->Timer2.interval(), 200);

        s.form1->Timer2_Timer();
        QVERIFY(!s.form1->Timer2.isActive());
        const QString file = s->fFol().path + QLatin1String("/2024.03.05.bmp");
        QCOMPARE(fileBytes(file).left(2), QByteArray("BM"));
        const QImage image(file);
        QCOMPARE(image.size(), pad->picClientArea->size());
        QVERIFY(common::vb::visible(pad->Frame[0]));
        QVERIFY(common::vb::visible(pad->Frame[1]));
        QVERIFY(common::vb::visible(pad->Frame[4]));
        QVERIFY(common::vb::visible(pad->bMin));
        QVERIFY(common::vb::visible(pad->cmbExit));
        QVERIFY(!common::vb::visible(stamp));
        QVERIFY(common::vb::visible(pad->Label2[8]) ==
                common::vb::visible(pad->Label2[9])); // the edit panel's labels are left alone

        // A second capture the same day replaces the first; the panel is
        // hidden for a record without the flag.
        QVERIFY(QFile::resize(file, 10));
        s->RecordExtras[rec::ExtraPictavoFlag] = QStringLiteral("0");
        s.form1->pHide();
        s.form1->Timer2_Timer();
        QCOMPARE(QImage(file).size(), pad->picClientArea->size());
        QCOMPARE(QDir(s->fFol().path).entryList(QDir::Files), QStringList{QStringLiteral("2024.03.05.bmp")});
        QVERIFY(!common::vb::visible(pad->Frame[4]));
    }

    // The Tools item captures through the real 200 ms timer.
    void captureFromTheMenu()
    {
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("body")));
        Shell s(db);
        // the first start writes the default settings
        setSetting(db, "FCupmax", QStringLiteral("3"));
        s.form1->mScrinshot->trigger();
        const QString file = s->fFol().path + QLatin1Char('/') + Stamp + QLatin1String(".bmp");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), testing::ProgramWaitMs);
        QVERIFY(!common::vb::visible(s->Label2[17]));
    }

    // The capture and the body copy write nothing without a name for them.
    // An FCupmax that keeps no part of the stamp asks for none; an image
    // folder that is a link or a stamp that makes no file name in it is told
    // as a failed write, naming where the file would have gone, and the
    // program ends with exit code 1.
    void nothingWrittenWithoutAName_data()
    {
        QTest::addColumn<QString>("command"); // "capture" (Tools menu) or "text" (body menu, own folder)
        QTest::addColumn<QString>("fcupmax");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("images"); // the image folder: "folder", "link" or "link to nothing"
        QTest::addColumn<QString>("told");   // the message's first line, "" for none
        const QString noName = QStringLiteral("The last-edit stamp of this record makes no file name in its folder:");
        const QString link = QStringLiteral("The folder of this record is a link to another place:");
        for (const QString &command : {QStringLiteral("capture"), QStringLiteral("text")}) {
            const QByteArray c = command.toUtf8() + ", ";
            QTest::newRow(c + "other FCupmax") << command << "7" << Stamp << "folder"
                                               << "";
            QTest::newRow(c + "stamp leaving the folder") << command << "3"
                                                          << "../../../escaped"
                                                          << "folder" << noName;
            QTest::newRow(c + "stamp naming a subfolder") << command << "3"
                                                          << "escaped/x"
                                                          << "folder" << noName;
            QTest::newRow(c + "image folder a link") << command << "3" << Stamp << "link" << link;
            QTest::newRow(c + "image folder a link to nothing") << command << "3" << Stamp << "link to nothing" << link;
            QTest::newRow(c + "image folder a link, other FCupmax") << command << "7" << Stamp << "link"
                                                                    << "";
        }
    }
    void nothingWrittenWithoutAName()
    {
        QFETCH(QString, command);
        QFETCH(QString, fcupmax);
        QFETCH(QString, stamp);
        QFETCH(QString, images);
        QFETCH(QString, told);
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("body")));
        Shell s(db);
        // the first start writes the default settings
        setSetting(db, "FCupmax", fcupmax);
        s->RecordExtras[rec::ExtraLastEdit] = stamp;
        const QString folder = s->fFol().path;
        const QString elsewhere = db.tmp.filePath(QStringLiteral("elsewhere"));
        if (images != QLatin1String("folder")) {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QFile::link(images == QLatin1String("link") ? elsewhere : db.tmp.filePath(QStringLiteral("none")),
                                folder));
            if (images == QLatin1String("link"))
                QVERIFY(QDir().mkpath(elsewhere));
        }
        const bool capture = command == QLatin1String("capture");
        const QString ext = capture ? QStringLiteral(".bmp") : QStringLiteral(".txt");
        if (!told.isEmpty())
            ScriptedDialogs::instance().answerMessage(plat::vbOK);
        if (capture) {
            s.form1->pHide();
            s.form1->Timer2_Timer();
        } else {
            s.form1->mSaveas2->trigger();
        }
        const auto shown = ScriptedDialogs::instance().takeShown();
        if (told.isEmpty()) {
            QCOMPARE(shown.size(), 0);
        } else {
            // What would have been written where, and that it was not.
            const QString where = told.startsWith(QLatin1String("The folder")) ? folder : folder + '/' + stamp + ext;
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text, told + '\n' + where + '\n' +
                                        (capture ? QStringLiteral("The capture") : QStringLiteral("The text file")) +
                                        QStringLiteral(" was not saved."));
            QCOMPARE(shown[0].style, int(plat::vbExclamation));
        }
        QCOMPARE(filesUnder(db.tmp.path(), QStringLiteral("*.bmp")), QStringList());
        QCOMPARE(filesUnder(db.tmp.path(), QStringLiteral("2024*")), QStringList());
        QCOMPARE(filesUnder(db.tmp.path(), QStringLiteral("escaped*")), QStringList());
        QCOMPARE(filesUnder(QDir::currentPath(), QStringLiteral(".bmp")), QStringList());
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(common::vb::visible(s->Frame[0]));
        QVERIFY(common::vb::visible(s->Frame[1]));
        QVERIFY(!common::vb::visible(s->Label2[17]));
        // What the program's process ends with.
        QCOMPARE(testing::programExitCodeNow(), told.isEmpty() ? 0 : 1);
    }

    // The record's image folder that cannot be made (the history folder not
    // to be written, a full disk, a file in its place, or the history folder
    // gone and the resource folder not to be written) is told by each of its
    // users with the folder and its cause, and the program ends with exit
    // code 1: the capture and the body copy write nothing, the own-folder
    // button opens nothing, the picture browser is not started and dest
    // stays. Once the cause is gone the same command goes through and the
    // program ends with 0. An empty body needs no folder: its copy is neither
    // written nor told.
    void imageFolderThatCannotBeMade_data()
    {
        QTest::addColumn<QString>("command"); // "capture", "text", "empty text", "own folder" or "browser"
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("told"); // "%H" stands for the history folder; "" for none
        const QList<std::pair<QString, QString>> causes{
            {"history read-only", "Unexpected error. Err 70 : Permission denied: %H/Alpha"},
            {"full disk", "Unexpected error. Err 61 : Disk full: %H/Alpha"},
            {"file in its place", "Unexpected error. Err 75 : Path/File access error: %H/Alpha"},
            {"no history, resource read-only", "Unexpected error. Err 70 : Permission denied: %H"},
        };
        for (const char *command : {"capture", "text", "own folder", "browser"})
            for (const auto &[cause, told] : causes)
                QTest::newRow(QByteArray(command) + ", " + cause.toUtf8()) << QString(command) << cause << told;
        QTest::newRow("empty text, history read-only") << "empty text"
                                                       << "history read-only"
                                                       << "";
    }
    void imageFolderThatCannotBeMade()
    {
        QFETCH(QString, command);
        QFETCH(QString, cause);
        QFETCH(QString, told);
        if (cause != QLatin1String("file in its place") && !testing::inOwnMountNamespace())
            QSKIP("the system allows no user namespace for a disk or a read-only folder of the test's own");
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("body")));
        Shell s(db);
        // the first start writes the default settings
        setSetting(db, "FCupmax", QStringLiteral("3"));
        setSetting(db, "dest", QStringLiteral("before"));
        s->RecordExtras[rec::ExtraLastEdit] = Stamp;
        if (command == QLatin1String("empty text"))
            s->txtMain[0]->setText(QString());
        const rec::RecordPaths paths(db.folder);
        const QString resource = paths.resourceFolder(), history = paths.historyRoot();
        const QString images = history + QLatin1String("/Alpha");
        QVERIFY(QFileInfo(history).isDir());
        QVERIFY(!QFileInfo::exists(images));
        // A start of the picture browser would be told as a missing program,
        // which no row answers.
        QVERIFY(!QFileInfo::exists(resource + QLatin1String("/Pictavo")) ||
                QFile::remove(resource + QLatin1String("/Pictavo")));
        const auto run = [&] {
            if (command == QLatin1String("capture")) {
                s.form1->pHide();
                s.form1->Timer2_Timer();
            } else if (command == QLatin1String("own folder")) {
                s->Image3_Click();
            } else if (command == QLatin1String("browser")) {
                s->Image4_Click();
            } else {
                s.form1->mSaveas2_Click();
            }
        };
        FolderOpenings folders;
        {
            std::optional<testing::ReadOnlyFolder> readOnly;
            std::optional<testing::SmallDisk> disk;
            if (cause == QLatin1String("history read-only")) {
                readOnly.emplace(history);
            } else if (cause == QLatin1String("no history, resource read-only")) {
                QVERIFY(QDir().rmdir(history));
                readOnly.emplace(resource);
            } else if (cause == QLatin1String("full disk")) {
                disk.emplace(history, 0, 0);
                QVERIFY(disk->isMounted());
                QVERIFY(disk->fill());
            } else {
                QVERIFY(testing::writeBytes(images, "mine"));
            }
            if (readOnly)
                QVERIFY(readOnly->isReadOnly());
            if (!told.isEmpty())
                ScriptedDialogs::instance().answerMessage(plat::vbOK);
            run();
            const auto shown = ScriptedDialogs::instance().takeShown();
            if (told.isEmpty()) {
                QCOMPARE(shown.size(), 0);
            } else {
                QCOMPARE(shown.size(), 1);
                QCOMPARE(shown[0].text, QString(told).replace(QLatin1String("%H"), history));
                QCOMPARE(shown[0].style, int(plat::vbCritical));
            }
            QCOMPARE(testing::programExitCodeNow(), told.isEmpty() ? 0 : 1);
            // Nothing written, opened or started; the window is whole again.
            QVERIFY(!QFileInfo(images).isDir());
            QCOMPARE(filesUnder(db.tmp.path(), QStringLiteral("2024*")), QStringList());
            QCOMPARE(filesUnder(QDir::currentPath(), QStringLiteral("2024*")), QStringList());
            QCOMPARE(folders.opened, QList<QUrl>());
            QCOMPARE(common::ReadIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("dest"), QString()),
                     QStringLiteral("before"));
            QVERIFY(common::vb::visible(s->Frame[0]));
            QVERIFY(!common::vb::visible(s->Label2[17]));
            if (disk)
                QVERIFY(disk->makeRoom());
        }
        if (command == QLatin1String("empty text"))
            return;

        // The cause gone, the same command goes through.
        if (cause == QLatin1String("file in its place"))
            QVERIFY(QFile::remove(images));
        plat::resetWriteFailureTold();
        QVERIFY(testing::writeStandIn(resource + QLatin1String("/Pictavo")));
        run();
        QCOMPARE(ScriptedDialogs::instance().takeShown().size(), 0);
        QCOMPARE(testing::programExitCodeNow(), 0);
        QVERIFY(QFileInfo(images).isDir());
        if (command == QLatin1String("capture"))
            QCOMPARE(fileBytes(images + QLatin1Char('/') + Stamp + QLatin1String(".bmp")).left(2), QByteArray("BM"));
        else if (command == QLatin1String("text"))
            QCOMPARE(fileBytes(images + QLatin1Char('/') + Stamp + QLatin1String(".txt")), QByteArray("body\r\n"));
        else if (command == QLatin1String("own folder"))
            QCOMPARE(folders.opened, QList<QUrl>{QUrl::fromLocalFile(images)});
        else {
            QCOMPARE(common::ReadIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("dest"), QString()), images);
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(resource + QLatin1String("/started")), testing::ProgramWaitMs);
        }
    }

    // The body copy is written, replaced, and deleted when the body is empty.
    void bodySnapshot()
    {
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Alpha"), QStringLiteral("first\r\nsecond")));
        Shell s(db);
        // the first start writes the default settings
        setSetting(db, "FCupmax", QStringLiteral("2"));
        s->RecordExtras[rec::ExtraLastEdit] = Stamp;
        const QString file = s->fFol().path + QLatin1String("/2024.03.05 14.txt");

        s.form1->mSaveas2->trigger();
        QCOMPARE(fileBytes(file), QByteArray("first\r\nsecond\r\n"));

        s->txtMain[0]->setText(QStringLiteral("changed"));
        static_cast<core::RecordWindow::CaptureHost *>(s.form1)->saveBodySnapshot();
        QCOMPARE(fileBytes(file), QByteArray("changed\r\n"));

        s->txtMain[0]->setText(QString());
        s.form1->mSaveas2_Click();
        QVERIFY(!QFile::exists(file));
        s.form1->mSaveas2_Click(); // empty body, no file: nothing happens
        QCOMPARE(QDir(s->fFol().path).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

TAB_TEST_MAIN_SMALLDISK(TestCapture)
#include "tst_capture.moc"
