// The skinned record window started in-process: its size, client area,
// region and title buttons from the chosen skin, the choice of the skin
// folder, the failure path that hands a broken skin to the repair program,
// the drag band, F1, and closing.

#include "common/inifunctions.h"
#include "main/core/skinwindow.h"
#include "platform/convert.h"
#include "tests/maincore/dbfixture.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"
#include "tests/support/waits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using testing::copyTree;
using testing::Database;
using testing::Running;
using testing::ScriptedDialogs;

namespace {

QString setting(const QString &file, const char *key)
{
    // The fallback "?" marks a missing key. A key that is present but empty reads as an empty
    // string, and noSkinFolderAtAll depends on that difference.
    return common::ReadIni(file, QStringLiteral("Settings"), QLatin1String(key), QStringLiteral("?"));
}

// An install folder of our own: the build's skins, and stand-ins for the
// repair program and the help program that note that they were started.
struct SkinInstall {
    // Must stay declared before folder, which is initialised from its path. Its destructor removes
    // the whole install folder, so the SkinInstall has to outlive the window that uses it.
    QTemporaryDir tmp;
    QString folder = tmp.path();
    SkinInstall()
    {
        copyTree(testing::assetsFolder() + QLatin1String("/Skins"), folder + QLatin1String("/Skins"));
        // The names must match those given to ran(), which looks for the same name with ".ran"
        // added.
        for (const char *program : {"Skinmend", "Helpview"})
            testing::writeStandInProgram(folder + QLatin1Char('/') + QLatin1String(program));
        use();
    }
    // Points the App setting at this folder. The value lies outside the object and later code can
    // replace it, so tests call this again just before the start.
    void use() const
    {
        plat::saveSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"), folder);
    }
    // The INI file of the install folder, where errSkinn and Kmsg are left for the repair program.
    // It is separate from db.ini(), which holds the window's own settings such as Skinn, FTop and
    // APP.
    QString ini() const { return folder + QLatin1String("/Morvane.INI"); }
    // Ends with a slash, so a file name can be appended directly and the result can be compared
    // with SkinPrefs.folderPath as it stands.
    QString skin(const QString &name) const { return folder + QLatin1String("/Skins/") + name + QLatin1Char('/'); }
    // The started program is a process of its own and leaves its marker some time after the window
    // has gone on, so callers poll this with a timeout instead of asking once.
    bool ran(const char *program) const
    {
        return QFile::exists(folder + QLatin1Char('/') + QLatin1String(program) + QLatin1String(".ran"));
    }
};

} // namespace

class TestSkinWindow : public QObject {
    Q_OBJECT

    int m_ends = 0;

private Q_SLOTS:
    void initTestCase()
    {
        // Set once for the whole run; the lambda holds this object, and init() only sets the count
        // back to 0 before the next test.
        core::setProgramEnd([this] { ++m_ends; });
    }
    void init()
    {
        m_ends = 0;
        ScriptedDialogs::instance().reset();
    }
    // An answer still queued means that an expected message box never appeared, so the test fails
    // even if its own checks passed.
    void cleanup() { QVERIFY(ScriptedDialogs::instance().allAnswered()); }

    void defaultSkinBuildsTheWindow()
    {
        Database db(2);
        Running run(db);
        QVERIFY(run.result.running);
        QCOMPARE(run->SkinName, QStringLiteral("Default"));
        // Corners 48 wide, 30 (top) and 18 (bottom) high, segments 8 x 8 and
        // side borders 18 wide: 693 / 8 = 86.6 gives 87 tiles, 496 / 8 = 62.
        QCOMPARE(run->TilesAcross, 87);
        QCOMPARE(run->TilesDown, 62);
        // Two corners and the tiles between them: 48 + 87 * 8 + 48 = 792 wide, and 30 + 62 * 8 +
        // 18 = 544 high.
        QCOMPARE(run->size(), QSize(792, 544));
        // The client area is wider than the row of tiles because the side borders are narrower
        // than the corners: 792 - 2 * 18 = 756.
        QCOMPARE(run->picClientArea->geometry(), QRect(18, 30, 756, 496));
        QVERIFY(run->windowFlags() & Qt::FramelessWindowHint);
        // The region: rounded corners cut out, the client area whole.
        const QRegion mask = run->mask();
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(!mask.contains(QPoint(791, 0)));
        QVERIFY(!mask.contains(QPoint(0, 543)));
        // This point lies within the 48 x 30 corner picture but inside its rounding, so cutting
        // out the whole corner rectangle would fail here.
        QVERIFY(mask.contains(QPoint(12, 12)));
        QVERIFY(mask.contains(QPoint(400, 0)));
        // The intersection has to equal the full rectangle, which also rules out holes in the
        // middle that single points would miss.
        QCOMPARE(mask.intersected(QRect(18, 30, 756, 496)), QRegion(18, 30, 756, 496));
        // The title buttons: at the client area's top, the close button one
        // button's width right of the client width, minimise 20 pixels left.
        QVERIFY(run->cmbExit->isVisibleTo(run.pad.get()));
        // The x value starts from the client area's width, not its right edge. The button covers
        // 773 to 789, while the client area ends at 773, so it sits almost wholly on the right
        // border of the 792 pixel window.
        QCOMPARE(run->cmbExit->geometry(), QRect(756 + 17, 30, 17, 13));
        QCOMPARE(run->bMin->geometry(), QRect(753, 30, 17, 13));
        QVERIFY(!run->cmbExit->icon().isNull());
        QVERIFY(!run->bMin->icon().isNull());
        // The painted frame: the top band's colour where the region has it.
        const QImage shot = run->grab().toImage();
        QVERIFY(shot.pixelColor(400, 5) != run->picClientArea->palette().color(QPalette::Window));
        // The expected colour is read from the skin's own skin.ini, so a change of BackColor there
        // needs no change here.
        QCOMPARE(run->picClientArea->palette().color(QPalette::Window),
                 plat::colorFromValue(plat::toLong(
                     common::ReadIni(testing::assetsFolder() + QLatin1String("/Skins/Default/skin.ini"),
                                     QStringLiteral("Skin"), QStringLiteral("BackColor"), QStringLiteral("?")))));
    }

    void skinFolderChosenByExactName_data()
    {
        QTest::addColumn<QString>("skinn");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("exact") << QStringLiteral("Ocean") << QStringLiteral("Ocean");
        // Ocean exists in the install, but the record window compares names with case, so "ocean"
        // counts as unknown and gets the same fallback as "Mauve".
        QTest::newRow("case differs: the first folder") << QStringLiteral("ocean") << QStringLiteral("Default");
        QTest::newRow("no such folder") << QStringLiteral("Mauve") << QStringLiteral("Default");
    }
    void skinFolderChosenByExactName()
    {
        QFETCH(QString, skinn);
        QFETCH(QString, chosen);
        SkinInstall install;
        Database db(1);
        install.use();
        Running first(db); // the first start writes the defaults
        // The first window has to be gone before Skinn is edited, so that the second start is the
        // only reader of the new value.
        first.pad.reset();
        common::WriteIni(db.ini(), QStringLiteral("Settings"), QStringLiteral("Skinn"), skinn);
        Running run(db);
        QVERIFY(run.result.running);
        QCOMPARE(run->SkinName, chosen);
        QCOMPARE(run->SkinPrefs.folderPath, install.skin(chosen));
        QCOMPARE(setting(db.ini(), "Skinn"), skinn); // never rewritten
        const int topSegment = QImage(install.skin(chosen) + QLatin1String("hsegment_top.bmp")).height();
        // The client area starts right below the top corners, so its y equals the corner bitmap's
        // height in the chosen skin.
        QCOMPARE(run->picClientArea->y(), QImage(install.skin(chosen) + QLatin1String("top_left.bmp")).height());
        QVERIFY(topSegment > 0);
    }

    void brokenSkinGoesToTheRepairProgram_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("cut");         // the file cut short (an interrupted copy) instead of removed
        QTest::addColumn<bool>("windowBuilt"); // the failure comes at the first activation
        QTest::addColumn<QString>("reason");   // %1: the skin folder
        // The two button pictures are loaded after the skin has been applied, so these rows expect
        // windowBuilt to be true. Their reason also carries no path, unlike the rows for bitmaps
        // and skin.ini.
        QTest::newRow("no close picture")
            << QStringLiteral("clo.gif") << false << true << QStringLiteral("File not found");
        QTest::newRow("no minimise picture")
            << QStringLiteral("min.gif") << false << true << QStringLiteral("File not found");
        QTest::newRow("an edge bitmap missing") << QStringLiteral("hsegment_bottom.bmp") << false << false
                                                << QStringLiteral("Image file %1hsegment_bottom.bmp not found!");
        QTest::newRow("an edge bitmap cut short") << QStringLiteral("top_left.bmp") << true << false
                                                  << QStringLiteral("Could not load image file: %1top_left.bmp");
        QTest::newRow("no skin.ini") << QStringLiteral("skin.ini") << false << false
                                     << QStringLiteral("Can't find %1skin.ini!");
    }
    void brokenSkinGoesToTheRepairProgram()
    {
        QFETCH(QString, file);
        QFETCH(bool, cut);
        QFETCH(bool, windowBuilt);
        QFETCH(QString, reason);
        SkinInstall install;
        // Default is the skin a first start picks, so the damage is done there and before Running
        // is built.
        const QString path = install.skin(QStringLiteral("Default")) + file;
        if (cut) {
            QFile f(path);
            // ReadWrite keeps the contents; WriteOnly alone would empty the file on opening, and
            // its size would be lost.
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            QVERIFY(size > 200);
            // The first 54 bytes stay and two thirds of the rest go. For 654 bytes that is 654 -
            // 600 * 2 / 3 = 254, or 54 + 200, so the file still opens as a bitmap but its rows run
            // out.
            QVERIFY(f.resize(size - (size - 54) * 2 / 3)); // a third of its rows left
        } else {
            QVERIFY(QFile::remove(path));
        }
        Database db(2);
        install.use();
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        Running run(db);
        QVERIFY(!run.result.running);
        QVERIFY(!run.pad);
        QCOMPARE(m_ends, 1);
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].style, int(plat::vbCritical));
        QCOMPARE(shown[0].title, QString());
        // Only reasons that contain %1 go through arg(), since Qt prints a warning when the marker
        // is absent.
        QCOMPARE(
            shown[0].text,
            QStringLiteral("Unable to load skin. \r\nReason: ") +
                (reason.contains(QLatin1String("%1")) ? reason.arg(install.skin(QStringLiteral("Default"))) : reason) +
                QStringLiteral("\r\n\r\nWhen close this message will appear a repair tool,\r\n"
                               "by it can decide the problem."));
        QCOMPARE(setting(install.ini(), "errSkinn"), QStringLiteral("Default"));
        QCOMPARE(setting(install.ini(), "Kmsg"), QStringLiteral("d"));
        QTRY_VERIFY_WITH_TIMEOUT(install.ran("Skinmend"), testing::ProgramWaitMs);
        // APP is written only after the skin has been applied.
        QCOMPARE(setting(db.ini(), "APP") != QLatin1String("?"), windowBuilt);
    }

    void noSkinFolderAtAll()
    {
        SkinInstall install;
        QVERIFY(QDir(install.folder + QLatin1String("/Skins")).removeRecursively());
        Database db(1);
        install.use();
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        Running run(db);
        QVERIFY(!run.result.running);
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        // The double slash is expected: with no folder to choose, the skin name between the two
        // slashes is empty. Only the start of the text is checked here, as
        // brokenSkinGoesToTheRepairProgram covers the rest.
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("Unable to load skin. \r\nReason: Can't find ") +
                                          install.folder + QStringLiteral("/Skins//skin.ini!\r\n")),
                 qPrintable(shown[0].text));
        // Empty, not "?": the key has been written, with no skin name to put in it.
        QCOMPARE(setting(install.ini(), "errSkinn"), QString());
        QCOMPARE(setting(install.ini(), "Kmsg"), QStringLiteral("d"));
        QTRY_VERIFY_WITH_TIMEOUT(install.ran("Skinmend"), testing::ProgramWaitMs);
    }

    void noInstallFolderWritesNothingAtTheRoot()
    {
        Database db(1);
        // Has to come after the Database so that the empty value is the one in force. Joined to an
        // empty folder, "/Morvane.INI" would name a file at the root of the file system.
        plat::saveSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"), QString());
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        Running run(db);
        QVERIFY(!run.result.running);
        QCOMPARE(m_ends, 1);
        QCOMPARE(ScriptedDialogs::instance().takeShown().size(), 1);
        QVERIFY(!QFile::exists(QStringLiteral("/Morvane.INI")));
    }

    void dragStartsOnlyInTheTopBand()
    {
        Database db(1);
        Running run(db);
        QVERIFY(run->Dock);
        QTest::mousePress(run.pad.get(), Qt::LeftButton, {}, QPoint(5, 300)); // the side of the frame
        QVERIFY(!run->DockDragging);
        QTest::mouseRelease(run.pad.get(), Qt::LeftButton, {}, QPoint(5, 300));
        // This point is inside the band, so the button alone decides that no drag starts.
        QTest::mousePress(run.pad.get(), Qt::RightButton, {}, QPoint(300, 10));
        QVERIFY(!run->DockDragging);
        QTest::mouseRelease(run.pad.get(), Qt::RightButton, {}, QPoint(300, 10));
        // The top band of the Default skin is 30 pixels high, rows 0 to 29, so this is the lowest
        // row that may start a drag.
        QTest::mousePress(run.pad.get(), Qt::LeftButton, {}, QPoint(300, 29)); // the band's last row
        QVERIFY(run->DockDragging);
        QTest::mouseRelease(run.pad.get(), Qt::LeftButton, {}, QPoint(300, 29));
        QVERIFY(!run->DockDragging);
    }

    void releaseKeepsTheWindowOnTheScreen()
    {
        Database db(1);
        Running run(db);
        // Off the screen to the left and far below it, so the release has to correct both
        // coordinates. No mouse movement is needed between press and release.
        run->move(-40, 5000);
        QTest::mousePress(run.pad.get(), Qt::LeftButton, {}, QPoint(300, 10));
        QTest::mouseRelease(run.pad.get(), Qt::LeftButton, {}, QPoint(300, 10));
        const QRect screen = run->screen()->geometry();
        QCOMPARE(run->pos(), QPoint(0, screen.height() - run->height() - 30));
        QCOMPARE(run->Place.left, 0);
        // Place holds 15 units for each pixel. On a screen 1080 high, a window of 544 ends at 1080
        // - 544 - 30 = 506, which is stored as 7590.
        QCOMPARE(run->Place.top, (screen.height() - run->height() - 30) * 15);
    }

    void f1MinimisesAndStartsHelp()
    {
        SkinInstall install;
        Database db(1);
        install.use();
        Running run(db);
        QVERIFY(run.result.running);
        // The key goes to the focus proxy when there is one, since that is the widget that would
        // receive it from a real keyboard. F1 is sent as a release, with no press before it.
        QTest::keyRelease(run->txtMain[0]->focusProxy() ? run->txtMain[0]->focusProxy() : run->txtMain[0], Qt::Key_F1);
        QTRY_VERIFY_WITH_TIMEOUT(install.ran("Helpview"), testing::ProgramWaitMs);
        QVERIFY(run->isMinimized());
    }

    void closeSavesThePlace()
    {
        Database db(1);
        Running run(db);
        run->move(120, 90);
        run->FindOpts.matchCase = 1;
        QSignalSpy closed(run.pad.get(), &core::RecordWindow::closed);
        QVERIFY(run->close());
        QCOMPARE(closed.size(), 1);
        // The position is saved in the same units of 15 per pixel: 90 * 15 = 1350 for the top and
        // 120 * 15 = 1800 for the left.
        QCOMPARE(setting(db.ini(), "FTop"), QStringLiteral("1350"));
        QCOMPARE(setting(db.ini(), "FLeft"), QStringLiteral("1800"));
        // CHB1 carries matchCase, set to 1 above; CHB2 stays at 0 because the test leaves the
        // other find option alone.
        QCOMPARE(setting(db.ini(), "CHB1"), QStringLiteral("1"));
        QCOMPARE(setting(db.ini(), "CHB2"), QStringLiteral("0"));
    }

    void closeWhileEditingOnlyCancels()
    {
        Database db(1);
        Running run(db);
        run->move(120, 90);
        // Opens the editing frame, Frame[3]. While it shows, a close request is used up on
        // cancelling the edit.
        run->cmdAdd_Click();
        QVERIFY(common::vb::visible(run->Frame[3]));
        // Minimised on purpose: a refused close must also bring the window back, or the user would
        // not see that it is still open.
        run->showMinimized();
        QSignalSpy closed(run.pad.get(), &core::RecordWindow::closed);
        // close() returns false because the window turned the close event down, so neither the
        // signal nor the saved place may follow.
        QVERIFY(!run->close());
        QVERIFY(!common::vb::visible(run->Frame[3]));
        QVERIFY(!run->isMinimized());
        QCOMPARE(closed.size(), 0);
        QCOMPARE(setting(db.ini(), "FTop"), QStringLiteral("0")); // the first-run value, untouched
        // A second close ends it.
        QVERIFY(run->close());
        QCOMPARE(closed.size(), 1);
        QCOMPARE(setting(db.ini(), "FTop"), QStringLiteral("1350"));
    }
};

TAB_TEST_MAIN(TestSkinWindow)
#include "tst_skinwindow.moc"
