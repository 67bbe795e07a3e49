// The skin chooser run in-process on an install folder of its own: the list
// of skins, the preview, the choice kept in Skinn, deleting skins (the
// minimum of three, protected skins, links, failures) and the hand-overs to
// the repair program.

#include "common/inifunctions.h"
#include "platform/convert.h"
#include "platform/picture/picture.h"
#include "skintools/pick/chooserwindow.h"
#include "skintools/pick/skinpick.h"
#include "tests/skinpick/pickfixture.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"
#include "tests/support/waits.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using skinpick::ChooserWindow;
using testing::assetsFolder;
using testing::copyTree;
using testing::ScriptedDialogs;

namespace {

// Runs the skin chooser on a temporary install folder, works its list and its delete button as a
// user would, and checks the outcome against the skin bitmaps, the INI keys, the folders left on
// disk and the recorded message boxes. start() builds the window and keeps it in m_pad, which
// cleanup() empties before it checks for unused answers. Answers must be queued before the start
// or click that raises a box. The end hook only counts in m_ends, which tells a hand-over to the
// repair program from an ordinary close.
QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list.append(box->itemText(i));
    return list;
}

// Takes a folder without a trailing slash, as ChooserInstall::skin() returns it. A file that
// cannot be read gives a null image of width and height 0.
QImage edge(const QString &skinFolder, const char *name)
{
    return QImage(skinFolder + QLatin1Char('/') + QLatin1String(name));
}

// Both image helpers convert to ARGB32, so that a comparison depends on the pixels and not on the
// format an image happened to arrive in.
QImage iconImage(const QPushButton *b)
{
    return b->icon().pixmap(b->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Builds the expected button picture. It passes through a QIcon at 17 x 13, the size of the title
// buttons, so that any scaling done by the icon affects both sides of the comparison alike.
QImage pictureImage(const QString &path)
{
    const QPixmap pm = QPixmap::fromImage(plat::pic::loadPlatformPictureFile(path).image);
    return QIcon(pm).pixmap(QSize(17, 13)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Makes a file that cannot be deleted: its folder without write permission
// and, for root, the file immutable. Undone when it goes.
struct Undeletable {
    QString file;
    // True only if this object set the flag itself, so the destructor does not clear a flag it did
    // not set.
    bool immutable = false;
    explicit Undeletable(const QString &path) : file(path)
    {
        // Removing a file needs write permission on its folder, not on the file, so the permission
        // is taken from the folder.
        QFile(QFileInfo(path).path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Permission bits do not hold root back, so under root the file also gets the immutable
        // flag, which does.
        if (geteuid() == 0)
            immutable = setFlag(true);
    }
    // The flag is cleared and the folder made writable again so that the temporary install can be
    // removed. For this the object must be destroyed before the ChooserInstall, that is, declared
    // after it.
    ~Undeletable()
    {
        if (immutable)
            setFlag(false);
        QFile(QFileInfo(file).path())
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // For an ordinary user the folder permission is enough. Root depends on the flag, which some
    // file systems do not support, so callers check this and skip the test when it is false.
    bool works() const { return geteuid() != 0 || immutable; }
    bool setFlag(bool on) const
    {
        // A read-only descriptor is enough for the flag calls, and it can still be opened once the
        // file is immutable, which the undo relies on.
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        // The present flags are read first and only the immutable bit is changed, so other
        // attributes of the file survive. If the read fails, nothing is written.
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        // True only when both the read and the write succeeded; the descriptor has been closed on
        // either path.
        return ok;
    }
};

} // namespace

class TestSkinpick : public QObject {
    Q_OBJECT

    int m_ends = 0;
    // Owns the window between tests and within them. It is a member so that a failing check, which
    // leaves the test function early, still has the window destroyed in cleanup().
    std::unique_ptr<ChooserWindow> m_pad;

    ChooserWindow *start(const ChooserInstall &install)
    {
        // Takes ownership of the returned window, or becomes null when the skin could not be
        // loaded. The new window is built before the old one is deleted, so a test that starts
        // twice and wants no overlap empties m_pad first.
        m_pad.reset(skinpick::startPicker(install.folder));
        return m_pad.get();
    }

private Q_SLOTS:
    void initTestCase()
    {
        skinpick::setProgramEnd([this] { ++m_ends; });
    }
    void init()
    {
        m_ends = 0;
        ScriptedDialogs::instance().reset();
    }
    void cleanup()
    {
        // The test's ChooserInstall is already gone here, so the window is destroyed after its
        // folder has been removed. The answers are checked last, when no window is left that could
        // use one.
        m_pad.reset();
        QVERIFY(ScriptedDialogs::instance().allAnswered());
    }

    void listsTheSkinsAndPreviewsTheCurrentOne()
    {
        ChooserInstall install;
        install.addSkin(QStringLiteral("Plain file skin"));
        // A plain file among the skin folders; the exact list below shows that only folders are
        // offered.
        QFile(install.folder + QLatin1String("/Skins/not a skin.txt")).open(QIODevice::WriteOnly);
        ChooserWindow *pad = start(install);
        QVERIFY(pad);
        QCOMPARE(m_ends, 0);
        QCOMPARE(pad->objectName(), QStringLiteral("frmPad"));
        // The order is compared as well as the names, and the added skin must come last although
        // it was created after the others were copied.
        QCOMPARE(entries(pad->lstSkins), (QStringList{Default, Graphite, Ocean, QStringLiteral("Plain file skin")}));
        QCOMPARE(pad->lstSkins->currentText(), Ocean);
        QVERIFY(pad->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(pad->windowFlags() & Qt::WindowStaysOnTopHint);

        // The first skin gets a client area of about 250 x 250 pixels.
        const QString folder = install.skin(Ocean);
        const QImage top = edge(folder, "hsegment_top.bmp");
        const QImage left = edge(folder, "vsegment_left.bmp");
        const QImage topLeft = edge(folder, "top_left.bmp");
        const QImage topRight = edge(folder, "top_right.bmp");
        const QImage bottomLeft = edge(folder, "bottom_left.bmp");
        const QImage rightSeg = edge(folder, "vsegment_right.bmp");
        // The nearest whole number of tiles to 250 pixels. With a segment 8 wide, 250 / 8 = 31.25
        // gives 31 tiles, or 248 pixels; the height follows the same rule with the left segment.
        QCOMPARE(pad->TilesX, qRound(250.0 / top.width()));
        QCOMPARE(pad->TilesY, qRound(250.0 / left.height()));
        // Only the middle is made of tiles; the corners are added at their own sizes, so the
        // window is larger than 250 by the two corners.
        const QSize window(topLeft.width() + pad->TilesX * top.width() + topRight.width(),
                           topLeft.height() + pad->TilesY * left.height() + bottomLeft.height());
        QCOMPARE(pad->size(), window);
        // The width is taken from the side borders and not from the corners, so the client area
        // can reach beyond the row of top tiles on both sides.
        QCOMPARE(pad->picClientArea->geometry(),
                 QRect(left.width(), topLeft.height(), window.width() - left.width() - rightSeg.width(),
                       pad->TilesY * left.height()));

        // Painted from the skin: the frame's pixels, the back colour inside,
        // and the magenta corner left out of the region.
        const QColor back = plat::colorFromValue(
            plat::toLong(common::ReadIni(folder + QLatin1String("/skin.ini"), QStringLiteral("Skin"),
                                         QStringLiteral("BackColor"), QStringLiteral("?"))));
        QCOMPARE(pad->picClientArea->palette().color(QPalette::Window), back);
        const QImage shot = pad->grab().toImage();
        // The centre of the first tile right of the corner. Tiling starts there, so the pixel must
        // equal the centre pixel of the segment bitmap.
        const QPoint inTopBand(topLeft.width() + top.width() / 2, top.height() / 2);
        QCOMPARE(shot.pixel(inTopBand), top.pixel(top.width() / 2, top.height() / 2));
        QVERIFY(!pad->mask().contains(QPoint(0, 0)));
        QVERIFY(pad->mask().contains(pad->picClientArea->geometry().center()));
        // A skin that loads must do so without a message box, so the record has to be empty.
        QVERIFY(ScriptedDialogs::instance().shown().isEmpty());
    }

    void theChoiceIsKeptWhenTheWindowCloses()
    {
        ChooserInstall install;
        ChooserWindow *pad = start(install);
        QVERIFY(pad);
        const QSize before = pad->size();
        choose(pad, Graphite);
        QCOMPARE(skinpick::state().SkinPrefs.folderPath, install.skin(Graphite) + QLatin1Char('/'));
        // The width in pixels is carried over, not the tile count. If the old segment is 8 wide
        // and the new one 10, 31 tiles make 248 pixels and 248 / 10 = 24.8 gives 25. The result is
        // rounded twice, once at the start and once at the change, and the expected value repeats
        // both roundings.
        QCOMPARE(pad->TilesX, qRound(double(qRound(250.0 / edge(install.skin(Ocean), "hsegment_top.bmp").width())) *
                                     edge(install.skin(Ocean), "hsegment_top.bmp").width() /
                                     edge(install.skin(Graphite), "hsegment_top.bmp").width()));
        // The window keeps about its size.
        QVERIFY(qAbs(pad->width() - before.width()) < 40);
        QVERIFY(qAbs(pad->height() - before.height()) < 40);
        choose(pad, Default);
        QCOMPARE(install.setting("Skinn"), Ocean); // only the close writes it
        pad->close();
        QCOMPARE(install.setting("Skinn"), Default);
        // Closing the chooser is not a hand-over, so the end hook is not called and no repair
        // program starts.
        QCOMPARE(m_ends, 0);
        QVERIFY(!install.mendRan());
    }

    // A skin folder a user renamed with quotes or blanks at its ends is kept
    // as Skinn so that it reads back as it is, and the next start loads that
    // skin; a name the settings file could not give back whole is not
    // offered.
    void oddFolderNamesAreKeptAsTheyAre_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("offered");
        QTest::newRow("in quotes") << "\"Q\"" << true;
        QTest::newRow("in single quotes") << "'Q'" << true;
        QTest::newRow("blank first") << " Sp" << true;
        QTest::newRow("blank last") << "Sp " << true;
        QTest::newRow("equals sign and bracket") << "a=b]" << true;
        // The two lengths sit on either side of the limit: 254 characters is the longest name
        // offered, and one more is left out of the list.
        QTest::newRow("254 characters") << QString(254, QLatin1Char('s')) << true;
        QTest::newRow("255 characters") << QString(255, QLatin1Char('s')) << false;
    }
    void oddFolderNamesAreKeptAsTheyAre()
    {
        QFETCH(QString, name);
        QFETCH(bool, offered);
        ChooserInstall install;
        install.addSkin(name);
        // Makes sure that the odd folder was really created. Otherwise the row that expects a name
        // to be missing from the list would pass for the wrong reason.
        QVERIFY(QFileInfo(install.skin(name)).isDir());
        ChooserWindow *pad = start(install);
        QVERIFY(pad);
        if (!offered) {
            QCOMPARE(entries(pad->lstSkins), (QStringList{Default, Graphite, Ocean}));
            pad->close();
            // A folder left out of the list does not disturb the rest: the current skin stays
            // Ocean and is what the close keeps.
            QCOMPARE(install.setting("Skinn"), Ocean);
            return;
        }
        QVERIFY(entries(pad->lstSkins).contains(name));
        choose(pad, name);
        pad->close();
        QCOMPARE(install.setting("Skinn"), name);
        // The first window goes before the second start, so what the new one shows can only have
        // come from the INI file.
        m_pad.reset();
        // The next start finds that skin: no message, no repair program.
        pad = start(install);
        QVERIFY(pad);
        QCOMPARE(pad->lstSkins->currentText(), name);
        QCOMPARE(skinpick::state().SkinPrefs.folderPath, install.skin(name) + QLatin1Char('/'));
        QVERIFY(ScriptedDialogs::instance().shown().isEmpty());
        QCOMPARE(m_ends, 0);
        QVERIFY(!install.mendRan());
    }

    void aNameThatDiffersInCaseIsTheFolderAsSpelt()
    {
        // The chooser ignores case when it looks up Skinn, while the record window takes an exact
        // name only. Closing then writes the folder's own spelling, so "oCEAN" becomes "Ocean",
        // which the record window accepts.
        ChooserInstall install(QStringLiteral("oCEAN"));
        ChooserWindow *pad = start(install);
        QVERIFY(pad);
        QCOMPARE(pad->lstSkins->currentText(), Ocean);
        QCOMPARE(skinpick::state().SkinPrefs.folderPath, install.skin(Ocean) + QLatin1Char('/'));
        pad->close();
        QCOMPARE(install.setting("Skinn"), Ocean);
    }

    void aSkinThatWillNotLoadGoesToTheRepairProgram_data()
    {
        QTest::addColumn<QString>("skinn");  // null: no key
        QTest::addColumn<QString>("remove"); // a file of Ocean to remove
        QTest::addColumn<QString>("reason"); // %1: the skins folder
        // A null name makes ChooserInstall leave the key out. The fallback "?" is then used as if
        // it were a folder name, which is why it turns up in the path of the message.
        QTest::newRow("no Skinn") << QString() << QString() << QStringLiteral("Can't find %1?/skin.ini!");
        QTest::newRow("no such skin") << QStringLiteral("Mauve") << QString()
                                      << QStringLiteral("Can't find %1Mauve/skin.ini!");
        // This path would lead to the real Ocean folder, yet the start must fail: a name counts
        // only if it is a folder directly in Skins, not any path that resolves to one.
        QTest::newRow("a name reaching outside")
            << QStringLiteral("../Skins/Ocean") << QString() << QStringLiteral("Can't find %1../Skins/Ocean/skin.ini!");
        QTest::newRow("an edge missing") << Ocean << QStringLiteral("top_right.bmp")
                                         << QStringLiteral("Image file %1Ocean/top_right.bmp not found!");
    }
    void aSkinThatWillNotLoadGoesToTheRepairProgram()
    {
        QFETCH(QString, skinn);
        QFETCH(QString, remove);
        QFETCH(QString, reason);
        ChooserInstall install(skinn);
        if (!remove.isEmpty())
            QVERIFY(QFile::remove(install.skin(Ocean) + QLatin1Char('/') + remove));
        // The message appears inside start(), so its answer is queued first.
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        QVERIFY(!start(install));
        QCOMPARE(m_ends, 1);
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].style, int(plat::vbCritical));
        QCOMPARE(shown[0].title, QString());
        // The inner arg() puts the skins folder into the reason, and the finished reason then goes
        // into UnableText. The other way round, the %1 inside the reason would still be open.
        QCOMPARE(shown[0].text, UnableText.arg(reason.arg(install.folder + QLatin1String("/Skins/"))));
        QCOMPARE(install.setting("errSkinn"), skinn.isNull() ? QStringLiteral("?") : skinn);
        QCOMPARE(install.setting("Kmsg"), QStringLiteral("d"));
        // A failed start leaves the user's setting as it was; the name of the failing skin is
        // recorded only in errSkinn.
        QCOMPARE(install.setting("Skinn"), skinn.isNull() ? QStringLiteral("?") : skinn);
        QTRY_VERIFY_WITH_TIMEOUT(install.mendRan(), testing::ProgramWaitMs);
    }

    void aChosenSkinThatWillNotLoadKeepsSkinn()
    {
        ChooserInstall install;
        // Without skin.ini Graphite is still a folder, so it stays in the list and fails only when
        // it is chosen.
        QVERIFY(QFile::remove(install.skin(Graphite) + QLatin1String("/skin.ini")));
        ChooserWindow *pad = start(install);
        QVERIFY(pad);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        choose(pad, Graphite);
        QCOMPARE(m_ends, 1);
        // value(0) gives a default entry when nothing was shown, so a missing message fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(ScriptedDialogs::instance().takeShown().value(0).text,
                 UnableText.arg(QStringLiteral("Can't find %1/Skins/Graphite/skin.ini!").arg(install.folder)));
        QCOMPARE(install.setting("errSkinn"), Graphite);
        QCOMPARE(install.setting("Kmsg"), QStringLiteral("d"));
        pad->close(); // after a hand-over the choice is not kept
        QCOMPARE(install.setting("Skinn"), Ocean);
        QTRY_VERIFY_WITH_TIMEOUT(install.mendRan(), testing::ProgramWaitMs);
    }

    void titleButtonsTakeTheSkinsPicturesOnlyWhenItHasBoth()
    {
        ChooserInstall install;
        // Only one of the two pictures is removed; clo.gif is still there, so a chooser that took
        // pictures one at a time would show a mixed pair.
        QVERIFY(QFile::remove(install.skin(Graphite) + QLatin1String("/min.gif")));
        ChooserWindow *pad = start(install);
        QVERIFY(pad);
        // The buttons are still hidden when the start returns and appear a little later, so the
        // next check waits for up to 3 seconds.
        QVERIFY(!pad->cmbExit->isVisibleTo(pad));
        QTRY_VERIFY_WITH_TIMEOUT(pad->cmbExit->isVisibleTo(pad), 3000);
        QVERIFY(pad->bMin->isVisibleTo(pad));
        const QRect client = pad->picClientArea->geometry();
        // Both positions count from the client area's width: the close button 10 to the right of
        // it and the minimise button 10 to the left, so their left edges are 20 apart.
        QCOMPARE(pad->cmbExit->geometry(), QRect(client.width() + 10, client.y(), 17, 13));
        QCOMPARE(pad->bMin->geometry(), QRect(client.width() - 10, client.y(), 17, 13));
        QCOMPARE(pad->cmbExit->toolTip(), QStringLiteral(" Exit "));
        QCOMPARE(pad->bMin->toolTip(), QStringLiteral(" Minimize "));
        const QImage oceanClose = pictureImage(install.skin(Ocean) + QLatin1String("/clo.gif"));
        QCOMPARE(iconImage(pad->cmbExit), oceanClose);
        // Graphite lacks min.gif: both buttons keep Ocean's pictures.
        choose(pad, Graphite);
        QCOMPARE(iconImage(pad->cmbExit), oceanClose);
        QCOMPARE(iconImage(pad->bMin), pictureImage(install.skin(Ocean) + QLatin1String("/min.gif")));
        // The pictures stay but the place does not: the buttons follow the new skin's client area
        // even when its pictures are not used.
        QCOMPARE(pad->cmbExit->geometry().topLeft(), QPoint(pad->picClientArea->width() + 10, pad->picClientArea->y()));
        // Default has both files, so the pictures change again; keeping Ocean's was not permanent.
        choose(pad, Default);
        QCOMPARE(iconImage(pad->cmbExit), pictureImage(install.skin(Default) + QLatin1String("/clo.gif")));
        QCOMPARE(m_ends, 0);
    }

    void deletingASkin_data()
    {
        QTest::addColumn<QString>("current");    // the skin shown when "Delete" is clicked
        QTest::addColumn<int>("answer");         // to the question
        QTest::addColumn<bool>("goneBefore");    // the folder vanished before the click
        QTest::addColumn<QString>("afterwards"); // the skin shown afterwards
        QTest::addColumn<QStringList>("left");
        const QString extra = QStringLiteral("Extra");
        // The list is Default, Extra, Graphite, Ocean. Deleting an entry other than the first
        // makes Default current, whatever position the deleted one had.
        QTest::newRow("a later entry: the first becomes current")
            << extra << int(plat::vbYes) << false << Default << QStringList{Default, Graphite, Ocean};
        // The first entry cannot fall back on itself, so the one after it, Extra, takes over.
        QTest::newRow("the first entry: the second becomes current")
            << Default << int(plat::vbYes) << false << extra << QStringList{extra, Graphite, Ocean};
        QTest::newRow("answered No") << Ocean << int(plat::vbNo) << false << Ocean
                                     << QStringList{Default, extra, Graphite, Ocean};
        // A vanished folder is reported but still leaves the list, and the next skin is picked as
        // after a real deletion.
        QTest::newRow("already gone") << Graphite << int(plat::vbYes) << true << Default
                                      << QStringList{Default, extra, Ocean};
    }
    void deletingASkin()
    {
        QFETCH(QString, current);
        QFETCH(int, answer);
        QFETCH(bool, goneBefore);
        QFETCH(QString, afterwards);
        QFETCH(QStringList, left);
        ChooserInstall install;
        install.addSkin(QStringLiteral("Extra"));
        ChooserWindow *pad = start(install);
        QVERIFY(pad);
        choose(pad, current);
        // Removed only after it has been chosen, because choosing loads the skin and would fail on
        // a missing folder.
        if (goneBefore)
            QVERIFY(QDir(install.skin(current)).removeRecursively());
        auto &dialogs = ScriptedDialogs::instance();
        dialogs.answerMessage(answer);
        // Answers are used in the order they were queued: first the question, then the notice that
        // the folder is gone.
        if (goneBefore)
            dialogs.answerMessage(plat::vbOK);
        pad->Command3->click();
        const auto shown = dialogs.takeShown();
        QCOMPARE(shown.size(), goneBefore ? 2 : 1);
        QCOMPARE(shown[0].title, QStringLiteral("Add Confirm"));
        QCOMPARE(shown[0].style, int(plat::vbQuestion | plat::vbYesNo));
        QCOMPARE(shown[0].text,
                 QStringLiteral("Do you want to delete the current skin: ") + current + QStringLiteral(" ?"));
        if (goneBefore) {
            QCOMPARE(shown[1].title, QStringLiteral("Folder not Found"));
            QCOMPARE(shown[1].style, int(plat::vbExclamation));
            QCOMPARE(shown[1].text,
                     install.skin(current) + QStringLiteral(" does not exist or has already been deleted!"));
        }
        // The folders on disk and the entries of the list are compared with the same expected
        // names, so the two cannot drift apart unnoticed.
        QCOMPARE(QDir(install.folder + QLatin1String("/Skins")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), left);
        QCOMPARE(entries(pad->lstSkins), left);
        QCOMPARE(pad->lstSkins->currentText(), afterwards);
        QCOMPARE(skinpick::state().SkinPrefs.folderPath, install.skin(afterwards) + QLatin1Char('/'));
        QCOMPARE(m_ends, 0);
        pad->close();
        // The replacement picked after a deletion is kept on closing just like a choice made by
        // hand, so Skinn does not go on naming a deleted folder.
        QCOMPARE(install.setting("Skinn"), afterwards);
        QVERIFY(!install.mendRan());
    }

    void threeSkinsAreTheMinimum()
    {
        ChooserInstall install;
        // Four skins at first, so exactly one deletion is allowed before the limit applies.
        install.addSkin(QStringLiteral("Extra"));
        ChooserWindow *pad = start(install);
        QVERIFY(pad);
        choose(pad, QStringLiteral("Extra"));
        auto &dialogs = ScriptedDialogs::instance();
        dialogs.answerMessage(plat::vbYes);
        pad->Command3->click();
        QCOMPARE(entries(pad->lstSkins), (QStringList{Default, Graphite, Ocean}));
        // Empties the record, so the single message counted below is the refusal and not the
        // earlier question.
        dialogs.takeShown();
        // Now three are left: the request is refused and nothing is deleted.
        dialogs.answerMessage(plat::vbOK);
        pad->Command3->click();
        const auto shown = dialogs.takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("can't delete"));
        QCOMPARE(shown[0].style, int(plat::vbInformation));
        // The refusal comes in place of the question: one message in all, and the user is never
        // asked to confirm a deletion that cannot take place.
        QCOMPARE(shown[0].text, QStringLiteral("The minimum number of skins is: 3 !"));
        QCOMPARE(QDir(install.folder + QLatin1String("/Skins")).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{Default, Graphite, Ocean}));
        QCOMPARE(m_ends, 0);
    }

    void linksAreRemovedNeverFollowed_data()
    {
        QTest::addColumn<bool>("skinIsLink"); // the skin folder itself is a link; else a link inside it
        QTest::newRow("a link inside the skin folder") << false;
        QTest::newRow("the skin folder is a link") << true;
    }
    void linksAreRemovedNeverFollowed()
    {
        QFETCH(bool, skinIsLink);
        ChooserInstall install;
        // The target lies in a temporary folder of its own, outside the install, so nothing but
        // following the link could damage it.
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("kept"));
        copyTree(install.skin(Graphite), target);
        if (skinIsLink) {
            QVERIFY(QFile::link(target, install.skin(QStringLiteral("Extra"))));
        } else {
            install.addSkin(QStringLiteral("Extra"));
            // This link sits inside an ordinary skin folder, so the recursive deletion meets it on
            // its way and must remove the link, not what is behind it.
            QVERIFY(QFile::link(target, install.skin(QStringLiteral("Extra")) + QLatin1String("/elsewhere")));
        }
        ChooserWindow *pad = start(install);
        QVERIFY(pad);
        choose(pad, QStringLiteral("Extra"));
        ScriptedDialogs::instance().answerMessage(plat::vbYes);
        pad->Command3->click();
        QCOMPARE(m_ends, 0);
        QVERIFY(!QFileInfo(install.skin(QStringLiteral("Extra"))).exists());
        // exists() follows a link and would also be false for one whose target had gone;
        // isSymLink() looks at the entry itself, so together they show that neither folder nor
        // link remains.
        QVERIFY(!QFileInfo(install.skin(QStringLiteral("Extra"))).isSymLink());
        // What the link pointed at is untouched.
        QCOMPARE(QDir(target).entryList(QDir::Files).size(),
                 QDir(install.skin(Graphite)).entryList(QDir::Files).size());
        QVERIFY(QFile::exists(target + QLatin1String("/skin.ini")));
    }

    void protectedAndUndeletableSkinsGoToTheRepairProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("undeletable");
        // Skins with these names are protected: the request goes to the repair program without a
        // question, even though four skins are present and the minimum would allow a deletion.
        for (const char *n : {"1", "2", "3", "5"})
            QTest::newRow(n) << QString::fromLatin1(n) << false;
        QTest::newRow("a file that cannot be deleted") << QStringLiteral("Extra") << true;
    }
    void protectedAndUndeletableSkinsGoToTheRepairProgram()
    {
        QFETCH(QString, name);
        QFETCH(bool, undeletable);
        ChooserInstall install;
        install.addSkin(name);
        // Declared after install so that it is destroyed first and the folder can be written again
        // when the temporary directory is removed.
        std::unique_ptr<Undeletable> stuck;
        if (undeletable) {
            // The stuck file lies one level down, so the failure arises inside the recursion and
            // has to be passed up to end in a hand-over.
            QDir().mkpath(install.skin(name) + QLatin1String("/sub"));
            QFile(install.skin(name) + QLatin1String("/sub/stuck")).open(QIODevice::WriteOnly);
            stuck = std::make_unique<Undeletable>(install.skin(name) + QLatin1String("/sub/stuck"));
            if (!stuck->works())
                QSKIP("cannot make a file undeletable here");
        }
        ChooserWindow *pad = start(install);
        QVERIFY(pad);
        choose(pad, name);
        // Only the undeletable skin gets as far as the question; an answer queued for a protected
        // one would be left over and fail cleanup().
        if (undeletable)
            ScriptedDialogs::instance().answerMessage(plat::vbYes);
        pad->Command3->click();
        QCOMPARE(m_ends, 1);
        // "c" stands in Kmsg after a deletion that was handed over, while a skin that would not
        // load leaves "d". The repair program can tell the two cases apart by it.
        QCOMPARE(install.setting("Kmsg"), QStringLiteral("c"));
        QCOMPARE(install.setting("errSkinn"), name);
        QTRY_VERIFY_WITH_TIMEOUT(install.mendRan(), testing::ProgramWaitMs);
        // The folder itself must still be there, also after a deletion that began and then failed.
        QVERIFY(QFileInfo(install.skin(name)).isDir());
        if (!undeletable)
            QCOMPARE(ScriptedDialogs::instance().takeShown().size(), 0); // no question for a protected skin
        pad->close();
        QCOMPARE(install.setting("Skinn"), Ocean); // a hand-over does not keep the choice
    }

    void aRunningProgramOfTheSystemBlocksDeletion()
    {
        ChooserInstall install;
        install.addSkin(QStringLiteral("Extra"));
        QTemporaryDir bin;
        const QString fake = bin.filePath(QStringLiteral("Vuduzor"));
        // A copy of a harmless program under the name the chooser looks for. QFile::copy keeps the
        // permissions, so the copy can be started.
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), fake));
        QProcess running;
        running.start(fake, {QStringLiteral("60")});
        // Without this wait the click could come before the process exists, and the deletion would
        // go ahead.
        QVERIFY(running.waitForStarted());
        ChooserWindow *pad = start(install);
        QVERIFY(pad);
        choose(pad, QStringLiteral("Extra"));
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        pad->Command3->click();
        // The process is ended as soon as the click has been handled, so a failing check below
        // does not leave it running for its 60 seconds.
        running.kill();
        running.waitForFinished();
        const auto shown = ScriptedDialogs::instance().takeShown();
        // A single message shows that the running program is noticed before the question is asked.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QString());
        QCOMPARE(shown[0].style, int(plat::vbInformation));
        QCOMPARE(shown[0].text,
                 QStringLiteral("Please close all open copies of: 'Tabulon Constuctor JQ-01s'  before start  "
                                "deletion process."));
        QVERIFY(QFileInfo(install.skin(QStringLiteral("Extra"))).isDir());
        QCOMPARE(m_ends, 0);
    }

    void aMissingRepairProgramIsReported()
    {
        ChooserInstall install;
        // A protected name leads straight to the hand-over, so the only message expected is the
        // one about the program that could not be started.
        install.addSkin(QStringLiteral("5"));
        QVERIFY(QFile::remove(install.folder + QLatin1String("/Skinmend")));
        ChooserWindow *pad = start(install);
        QVERIFY(pad);
        choose(pad, QStringLiteral("5"));
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        pad->Command3->click();
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("The skin repair tool could not be started: ") + install.folder +
                                    QLatin1String("/Skinmend"));
        // The chooser ends even though the repair program did not start, and Kmsg has been written
        // all the same.
        QCOMPARE(m_ends, 1);
        QCOMPARE(install.setting("Kmsg"), QStringLiteral("c"));
    }
};

TAB_TEST_MAIN(TestSkinpick)
#include "tst_skinpick.moc"
