// The picture browser's writes that fail and are told in its own words: the
// save point 1.INI of the settings dialog and the link list list0.txt, on a
// full disk and with the file blocked by a folder or a link. Each is told
// with the file and its cause, the file keeps what it held, and the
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
        QTest::addColumn<QString>("file");  // "1.INI" (settings, Save) or "list0.txt" (Add to Link List)
        QTest::addColumn<QString>("block"); // "full disk", "folder", "link" or "" (room)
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
    }
    void toldAndEndsWithOne()
    {
        QFETCH(QString, file);
        QFETCH(QString, block);
        QFETCH(QString, cause);
        const bool fullDisk = block == QLatin1String("full disk");
        if (fullDisk && !testing::inOwnMountNamespace())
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
        const QString path = QDir(fx.resource).filePath(file);
        const bool savePoint = file == QLatin1String("1.INI");
        if (savePoint) {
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
        }
        const QByteArray before = entryOf(path);
        const QByteArray settings = testing::fileBytes(pictavo::state().IniPath);
        QVERIFY(plat::writeFailureTold() == false);

        if (!block.isEmpty())
            ScriptedDialogs::instance().answerMessage(plat::vbOK);
        if (savePoint) {
            pictavo::SettingsDialog(f).btn0->click();
        } else {
            f->btnADD_Click();
            f->frmEdit()->Text1->setText(QStringLiteral("Pics"));
            f->frmEdit()->btn0->click();
        }
        const auto shown = ScriptedDialogs::instance().takeShown();
        if (block.isEmpty()) {
            QCOMPARE(shown.size(), 0);
            QCOMPARE(testing::fileBytes(path),
                     savePoint ? settings : "Zed*%*/z*%*Pics*%*" + fx.pictures.toUtf8() + "*%*\r\n");
            QCOMPARE(testing::programExitCodeNow(), 0);
            return;
        }
        QCOMPARE(shown.size(), 1);
        const QString told = savePoint
                                 ? QStringLiteral("The save point 1.INI cannot be written.\r\n")
                                 : QStringLiteral("The link list cannot be saved: ") + path + QStringLiteral("\r\n");
        const bool named = cause.startsWith(QLatin1String("Unexpected"));
        QCOMPARE(shown[0].text, told + cause + (named ? path : QString()));
        QCOMPARE(shown[0].style, int(plat::vbExclamation));
        QCOMPARE(entryOf(path), before);
        QCOMPARE(testing::fileBytes(mine), QByteArray("mine\n"));
        QCOMPARE(testing::fileBytes(pictavo::state().IniPath), settings);
        if (!savePoint) // the dialog stays open with the name
            f->frmEdit()->btn1->click();
        // What the browser's process ends with.
        QCOMPARE(testing::programExitCodeNow(), 1);
    }
};

TAB_TEST_MAIN_SMALLDISK(TestPictavoFailedWrites)
#include "tst_pictavo_failedwrites.moc"
