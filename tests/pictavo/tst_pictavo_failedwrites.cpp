// The picture browser's writes that fail and are told in its own words: the
// save point 1.INI of the settings dialog and the link list list0.txt, on a
// full disk and with the file blocked by a folder or a link, and a marked
// picture that a delete run cannot delete from a read-only folder. Each is
// told with the file and its cause, the file keeps what it held, and the
// browser's process ends with exit code 1; with room it ends with 0.

#include "pictavo/linknamedialog.h"
#include "pictavo/settingsdialog.h"
#include "pictavofixture.h"
#include "platform/dialogs.h"
#include "tests/support/programexit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testfiles.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using testing::OwnerDeleter;
using testing::PictavoFixture;
using testing::ScriptedDialogs;

namespace {

// What stands in the file's place: the file as written before, or a bytes
// description of the folder or the link.
QByteArray entryOf(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return "link to " + info.symLinkTarget().toUtf8();
    if (info.isDir())
        return "folder";
    return info.exists() ? testing::fileBytes(path) : QByteArray("<missing>");
}

} // namespace

class TestPictavoFailedWrites : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ScriptedDialogs::instance().reset();
        plat::resetWriteFailureTold();
    }
    void cleanup() { QVERIFY(ScriptedDialogs::instance().allAnswered()); }

    void toldAndEndsWithOne_data()
    {
        // "1.INI" (settings, Save), "list0.txt" (Add to Link List) or "a.png" (marked, deleted on leaving the
        // folder with Yes)
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("block"); // "full disk", "folder", "link", "read-only" or "" (room)
        QTest::addColumn<QString>("cause"); // the end of the message
        for (const QString &file : {QStringLiteral("1.INI"), QStringLiteral("list0.txt")}) {
            const QByteArray f = file.toUtf8();
            QTest::newRow(f + ", full disk") << file << "full disk"
                                             << "Unexpected error. Err 61 : Disk full: ";
            QTest::newRow(f + ", a folder in its place") << file << "folder"
                                                         << "Unexpected error. Err 75 : Path/File access error: ";
            QTest::newRow(f + ", a link in its place")
                << file << "link"
                << (file == QLatin1String("1.INI") ? "Unexpected error. Err 75 : Path/File access error: "
                                                   : "The file is a link to another place.");
            QTest::newRow(f + ", room") << file << ""
                                        << "";
        }
        QTest::newRow("marked a.png, read-only folder") << "a.png"
                                                        << "read-only"
                                                        << "Unexpected error. Err 70 : Permission denied: ";
        QTest::newRow("marked a.png, room") << "a.png"
                                            << ""
                                            << "";
    }
    void toldAndEndsWithOne()
    {
        QFETCH(QString, file);
        QFETCH(QString, block);
        QFETCH(QString, cause);
        const bool fullDisk = block == QLatin1String("full disk");
        const bool readOnly = block == QLatin1String("read-only");
        if ((fullDisk || readOnly) && !testing::inOwnMountNamespace())
            QSKIP("the system allows no user namespace for a disk of the test's own");
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.setKeys({{"lnvar", "0"}});
        common::WriteIni(pictavo::state().IniPath, QStringLiteral("Notes"), QStringLiteral("long"),
                         QString(6000, QLatin1Char('n')));
        std::optional<testing::SmallDisk> disk;
        if (fullDisk) {
            disk.emplace(fx.resource, 64 * 1024);
            QVERIFY(disk->isMounted());
        }
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        const bool marked = file == QLatin1String("a.png");
        const QString path = QDir(marked ? fx.pictures : fx.resource).filePath(file);
        const bool savePoint = file == QLatin1String("1.INI");
        std::optional<testing::ReadOnlyFolder> readOnlyFolder;
        if (marked) {
            PictavoFixture::build(f);
            f->File2->setCurrentRow(0);
            f->pdelsel();
            QCOMPARE(pictavo::state().MarkCount, 1);
        } else if (savePoint) {
            // A first Save writes the keys: the second finds them written
            // and writes the save point only.
            pictavo::SettingsDialog(f).btn0->click();
            QVERIFY(ScriptedDialogs::instance().takeShown().isEmpty());
            QVERIFY(QFile::remove(path));
        } else {
            QVERIFY(pictavo::links::writeFile(path, {{"Zed", "/z"}}));
            f->LoadLinkList();
        }
        const QTemporaryDir elsewhere;
        const QString mine = elsewhere.filePath(QStringLiteral("mine.txt"));
        QVERIFY(testing::writeBytes(mine, "mine\n"));
        if (fullDisk) {
            // Room for the settings file's lock, not for a save point of
            // more than one page.
            const QString reserve = QDir(fx.resource).filePath(QStringLiteral("reserve"));
            QVERIFY(testing::writeBytes(reserve, QByteArray(4096, 'r')));
            QVERIFY(disk->fill());
            if (savePoint)
                QVERIFY(QFile::remove(reserve));
        } else if (block == QLatin1String("folder")) {
            QVERIFY(QFile::remove(path) || !QFileInfo::exists(path));
            QVERIFY(QDir().mkdir(path));
        } else if (block == QLatin1String("link")) {
            QVERIFY(QFile::remove(path) || !QFileInfo::exists(path));
            QVERIFY(QFile::link(mine, path));
        } else if (readOnly) {
            readOnlyFolder.emplace(fx.pictures);
            QVERIFY(readOnlyFolder->isReadOnly());
        }
        const QByteArray before = entryOf(path);
        const QByteArray settings = testing::fileBytes(pictavo::state().IniPath);
        QVERIFY(plat::writeFailureTold() == false);

        if (marked)
            ScriptedDialogs::instance().answerMessage(plat::vbYes);
        if (!block.isEmpty())
            ScriptedDialogs::instance().answerMessage(plat::vbOK);
        if (marked) {
            // Leaving the folder with the show button, Yes: the run deletes.
            f->Image2_Click();
            QVERIFY(testing::runDeletion(f));
        } else if (savePoint) {
            pictavo::SettingsDialog(f).btn0->click();
        } else {
            f->btnADD_Click();
            f->frmEdit()->Text1->setText(QStringLiteral("Pics"));
            f->frmEdit()->btn0->click();
        }
        auto shown = ScriptedDialogs::instance().takeShown();
        if (marked) {
            QVERIFY(!shown.isEmpty());
            QCOMPARE(shown.takeFirst().text, QStringLiteral("Delete the marked file ?"));
        }
        if (block.isEmpty()) {
            QCOMPARE(shown.size(), 0);
            if (marked)
                QVERIFY(!QFileInfo::exists(path));
            else
                QCOMPARE(testing::fileBytes(path),
                         savePoint ? settings : "Zed*%*/z*%*Pics*%*" + fx.pictures.toUtf8() + "*%*\r\n");
            QCOMPARE(testing::programExitCodeNow(), 0);
            return;
        }
        QCOMPARE(shown.size(), 1);
        const QString told = marked ? QStringLiteral("This marked file could not be deleted:\r\n\r\n\"a.png\"\r\n")
                             : savePoint
                                 ? QStringLiteral("The save point 1.INI cannot be written.\r\n")
                                 : QStringLiteral("The link list cannot be saved: ") + path + QStringLiteral("\r\n");
        const bool named = cause.startsWith(QLatin1String("Unexpected"));
        QCOMPARE(shown[0].text, told + cause + (named ? path : QString()));
        QCOMPARE(shown[0].style, int(plat::vbExclamation));
        QCOMPARE(entryOf(path), before);
        QCOMPARE(testing::fileBytes(mine), QByteArray("mine\n"));
        QCOMPARE(testing::fileBytes(pictavo::state().IniPath), settings);
        if (marked) { // the folder read again shows the file, unmarked
            QCOMPARE(f->File2->count(), 1);
            QCOMPARE(pictavo::state().MarkCount, 0);
        } else if (!savePoint) { // the dialog stays open with the name
            f->frmEdit()->btn1->click();
        }
        // What the browser's process ends with.
        QCOMPARE(testing::programExitCodeNow(), 1);
    }
};

TAB_TEST_MAIN_SMALLDISK(TestPictavoFailedWrites)
#include "tst_pictavo_failedwrites.moc"
