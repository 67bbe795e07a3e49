// Skinzip: a skin zip extracted flat into Skins/<ZF1>/ is kept only when the
// folder holds the ten skin files, becomes the current skin, and is deleted
// again otherwise; names from the settings file never reach outside Skins/.

#include "common/inifunctions.h"
#include "platform/dialogs.h"
#include "skintools/zip/skinfolder.h"
#include "skintools/zip/statuswindow.h"
#include "tests/skintools/zipmaker.h"
#include "tests/support/filerights.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/programexit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testfiles.h"
#include "tests/support/waits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

Q_DECLARE_METATYPE(skinzip::InstallStep)
Q_DECLARE_METATYPE(std::vector<testing::ZipEntry>)
Q_DECLARE_METATYPE(testing::PasswordOutcome)

using namespace testing;

namespace {

const QString S = QStringLiteral("Settings");

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void touch(const QString &path, const QByteArray &data = "old")
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Every entry of a folder and its subfolders by its path in the folder: a
// file with its bytes, a folder as "<folder>", a link as "-> " and its target.
QMap<QString, QByteArray> treeIn(const QString &folder, const QString &prefix = QString())
{
    QMap<QString, QByteArray> tree;
    for (const QString &name : namesIn(folder)) {
        const QString path = folder + "/" + name;
        const QFileInfo info(path);
        if (info.isSymLink()) {
            tree.insert(prefix + name, "-> " + info.symLinkTarget().toUtf8());
        } else if (info.isDir()) {
            tree.insert(prefix + name, "<folder>");
            tree.insert(treeIn(path, prefix + name + "/"));
        } else {
            tree.insert(prefix + name, testing::fileBytes(path));
        }
    }
    return tree;
}

std::vector<ZipEntry> withRenamed(std::vector<ZipEntry> v, const char *from, const char *to)
{
    for (ZipEntry &e : v)
        if (e.name.endsWith(from))
            e.name.replace(from, to);
    return v;
}

std::vector<ZipEntry> without(std::vector<ZipEntry> v, const char *name)
{
    std::erase_if(v, [&](const ZipEntry &e) { return e.name.endsWith(name); });
    return v;
}

std::vector<ZipEntry> plus(std::vector<ZipEntry> v, std::initializer_list<ZipEntry> more)
{
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// While it lives, the folders given are read-only and their rights bind the
// test even as root; at its end they, and every folder in them, are
// writable again, wherever the install moved them.
class ReadOnlyFolders {
public:
    ReadOnlyFolders(const QStringList &folders, const QString &skins) : m_skins(skins)
    {
        for (const QString &f : folders)
            m_bound = m_bound && setMode(f, 0555) &&
                      ::faccessat(AT_FDCWD, QFile::encodeName(f).constData(), W_OK, AT_EACCESS) != 0;
    }
    ~ReadOnlyFolders()
    {
        setMode(m_skins, 0755);
        for (const QFileInfo &f : QDir(m_skins).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            setMode(f.filePath(), 0755);
    }
    ReadOnlyFolders(const ReadOnlyFolders &) = delete;
    ReadOnlyFolders &operator=(const ReadOnlyFolders &) = delete;
    bool bound() const { return m_bound; }

private:
    const testing::KeepToFileRights m_rights;
    QString m_skins;
    bool m_bound = true;
};

} // namespace

class TstSkinzip : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_install;
    QString m_ini;
    QString m_skins;
    QString m_zip;
    QStringList m_opened;

    QString setting(const char *key) const
    {
        return common::ReadIni(m_ini, S, QLatin1String(key), QStringLiteral("?"));
    }

    std::unique_ptr<skinzip::StatusWindow> makeForm(bool fastTimers = true)
    {
        auto form = std::make_unique<skinzip::StatusWindow>(m_install, [this](const QString &f) {
            m_opened << f;
            return true;
        });
        if (fastTimers)
            for (const char *t : {"Timer1", "Timer2", "Timer3"})
                form->findChild<QTimer *>(QLatin1String(t))->setInterval(5);
        return form;
    }

    void prepare(const QString &skinName, const std::vector<ZipEntry> &entries)
    {
        common::WriteIni(m_ini, S, "ZF1", skinName);
        common::WriteIni(m_ini, S, "ZF2", m_zip);
        QVERIFY(writeZip(m_zip, entries));
    }

    // A complete skin "Old", each file holding "old" and its name, with a
    // button picture, a large picture, a hidden file, a folder with a folder
    // in it, a link to a folder outside and a link to nothing beside the ten
    // skin files; its
    // top-left bitmap is spelled in another letter case.
    void makeOldSkin()
    {
        const QString old = m_skins + "/Old";
        QVERIFY(QDir().mkpath(old + "/buttons/large"));
        QStringList names = skinzip::requiredSkinFiles();
        names << "clo.gif"
              << ".notes"
              << "buttons/close.gif"
              << "buttons/large/close.gif";
        for (const QString &n : names)
            touch(old + "/" + n, "old " + n.toUtf8());
        QVERIFY(QFile::rename(old + "/top_left.bmp", old + "/Top_Left.bmp"));
        touch(old + "/big.bmp", QByteArray(300000, 'b'));
        QVERIFY(QDir().mkpath(m_root.path() + "/precious"));
        touch(m_root.path() + "/precious/keep.txt", "keep");
        QVERIFY(QFile::link(m_root.path() + "/precious", old + "/shared"));
        QVERIFY(QFile::link(m_root.path() + "/gone", old + "/dangling"));
        QVERIFY(skinzip::countSkinFiles(old).complete());
    }

    // What a folder holds after the zip's files were extracted over what it
    // held: a file of the zip takes the place of a plain file of its name
    // and of a skin file that differs from it only in letter case.
    static QMap<QString, QByteArray> overwritten(QMap<QString, QByteArray> tree, const std::vector<ZipEntry> &zip)
    {
        for (const ZipEntry &e : zip) {
            const QString name = QString::fromUtf8(e.name).section('/', -1);
            for (auto it = tree.begin(); it != tree.end();) {
                const bool same = it.key() == name ||
                                  (skinzip::isSkinFileName(name) && it.key().compare(name, Qt::CaseInsensitive) == 0);
                it = same ? tree.erase(it) : std::next(it);
            }
            tree.insert(name, e.data);
        }
        return tree;
    }

    // Runs the program until it ends by itself.
    void runToEnd(skinzip::StatusWindow &form) { QTRY_VERIFY_WITH_TIMEOUT(form.hasEnded(), testing::ProgramWaitMs); }

private slots:
    void init()
    {
        QVERIFY(m_root.isValid());
        QDir(m_root.path()).removeRecursively();
        m_install = m_root.path() + "/install";
        m_skins = m_install + "/Skins";
        m_ini = m_install + "/Morvane.INI";
        m_zip = m_root.path() + "/new skin.zip";
        QVERIFY(QDir().mkpath(m_skins + "/Default"));
        common::WriteIni(m_ini, S, "Skinn", "Default");
        m_opened.clear();
        ScriptedDialogs::instance().reset();
        plat::resetWriteFailureTold();
        plat::setApplicationTitle("Skinzip");
    }
    void cleanup() { QVERIFY(ScriptedDialogs::instance().allAnswered()); }

    // Which folders are kept: exactly the ten names, found without regard to
    // case; a missing one, a second file for the same name or one too many
    // is rejected and the folder deleted again.
    void keepsOnlyCompleteSkins_data()
    {
        QTest::addColumn<int>("zip");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("count");
        QTest::newRow("ten in a subfolder") << 0 << true << 10;
        QTest::newRow("ten and extras") << 1 << true << 10;
        QTest::newRow("skin.INI and 0.INI") << 2 << true << 10;
        QTest::newRow("other letter case") << 3 << true << 10;
        QTest::newRow("nine") << 4 << false << 9;
        QTest::newRow("eleven") << 5 << false << 11;
        QTest::newRow("nine and a case twin") << 6 << false << 10;
        QTest::newRow("no skin files") << 7 << false << 0;
    }
    void keepsOnlyCompleteSkins()
    {
        QFETCH(int, zip);
        QFETCH(bool, accepted);
        QFETCH(int, count);
        const std::vector<ZipEntry> zips[] = {
            skinEntries("New/deep/"),
            plus(skinEntries(), {file("clo.gif"), file("min.gif"), file("docs/readme.txt")}),
            withRenamed(withRenamed(skinEntries(), "skin.ini", "skin.INI"), "0.ini", "0.INI"),
            withRenamed(withRenamed(skinEntries(), "skin.ini", "Skin.ini"), "top_left.bmp", "TOP_LEFT.BMP"),
            without(skinEntries(), "vsegment_left.bmp"),
            plus(skinEntries(), {file("SKIN.INI")}),
            plus(without(skinEntries(), "0.ini"), {file("Top_Left.bmp")}),
            {file("readme.txt"), file("skin/")},
        };
        prepare("New", zips[zip]);
        auto form = makeForm();
        runToEnd(*form);
        QCOMPARE(form->SkinFileCount(), count);
        QCOMPARE(form->InstallAccepted(), accepted);
        QCOMPARE(QFileInfo::exists(m_skins + "/New"), accepted);
        QCOMPARE(setting("Skinn"), accepted ? QString("New") : QString("Default"));
        QVERIFY(QFileInfo::exists(m_skins + "/Default"));
        const QString caption = form->findChild<QLabel *>("Label1")->text();
        QCOMPARE(caption, accepted ? QString("The zip file: (New.zip)\nsuccessfully placed in skin list!")
                                   : QString("The zip file: (New.zip)\nis not correct!"));
        QVERIFY(m_opened.isEmpty());
        QVERIFY(ScriptedDialogs::instance().shown().isEmpty());
    }

    // Installing under an existing skin's name extracts over it: the zip's
    // files take the place of the old ones of their names (a skin file also
    // of its name in another letter case), and everything else of the old
    // skin stays as it was: its other skin files, extra files, hidden files,
    // folders with what they hold, and links as links, never followed. A zip
    // that brings a part of a skin is accepted when the folder then holds all
    // ten. Moving the old files needs no room: on a full disk a large one is
    // kept as well.
    void zipOverAnExistingSkinKeepsTheRest_data()
    {
        QTest::addColumn<std::vector<ZipEntry>>("zip");
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("all ten") << skinEntries() << false;
        QTest::newRow("all ten and a button picture")
            << plus(skinEntries("skin/"), {file("clo.gif", "new clo")}) << false;
        const std::vector<ZipEntry> seven =
            without(without(without(skinEntries(), "top_left.bmp"), "top_right.bmp"), "0.ini");
        QTest::newRow("seven of ten") << seven << false;
        QTest::newRow("one in another letter case") << std::vector<ZipEntry>{file("SKIN.INI", "new")} << false;
        QTest::newRow("all ten, full disk") << skinEntries() << true;
        QTest::newRow("seven of ten, full disk") << seven << true;
    }
    void zipOverAnExistingSkinKeepsTheRest()
    {
        QFETCH(std::vector<ZipEntry>, zip);
        QFETCH(bool, fullDisk);
        makeOldSkin();
        const QMap<QString, QByteArray> expected = overwritten(treeIn(m_skins + "/Old"), zip);
        prepare("Old", zip);
        auto form = makeForm();
        {
            std::optional<testing::FileSizeLimit> limit;
            if (fullDisk) {
                // Room for the zip's small files and the settings, none for
                // a copy of the old skin's large picture.
                limit.emplace(4096);
                QVERIFY(limit->isSet());
            }
            runToEnd(*form);
        }
        QVERIFY(ScriptedDialogs::instance().shown().isEmpty());
        QVERIFY(form->InstallAccepted());
        QCOMPARE(form->SkinFileCount(), 10);
        QCOMPARE(treeIn(m_skins + "/Old"), expected);
        QVERIFY(skinzip::countSkinFiles(m_skins + "/Old").complete());
        QCOMPARE(testing::fileBytes(m_root.path() + "/precious/keep.txt"), QByteArray("keep"));
        QCOMPARE(namesIn(m_skins), QStringList({"Default", "Old"}));
        QCOMPARE(setting("Skinn"), QString("Old"));
        QCOMPARE(form->findChild<QLabel *>("Label1")->text(),
                 QString("The zip file: (Old.zip)\nsuccessfully placed in skin list!"));
    }

    // The settings file cannot take Skinn (the disk is full): the failed
    // write is told with the file and the cause, no success is shown, and
    // the install is taken back: the skins and the settings file are as they
    // were, byte for byte, with nothing left beside them. With room again the
    // same install goes through.
    void skinnThatCannotBeWrittenTakesTheInstallBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::vector<ZipEntry>>("zip");
        QTest::newRow("a new skin") << "New" << skinEntries();
        QTest::newRow("over a skin of that name") << "Old" << plus(skinEntries("skin/"), {file("clo.gif", "new clo")});
        QTest::newRow("part of a skin over one of that name")
            << "Old" << without(without(skinEntries(), "top_right.bmp"), "0.ini");
    }
    void skinnThatCannotBeWrittenTakesTheInstallBack()
    {
        QFETCH(QString, name);
        QFETCH(std::vector<ZipEntry>, zip);
        makeOldSkin();
        prepare(name, zip);
        // Room for the zip's small files, none for the settings file.
        for (int i = 0; i < 100; ++i)
            common::WriteIni(m_ini, QStringLiteral("Other"), QStringLiteral("Key%1").arg(i), QString(60, 'v'));
        const qint64 room = 4096;
        QVERIFY(QFileInfo(m_ini).size() > room);
        const QMap<QString, QByteArray> before = treeIn(m_install);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        auto form = makeForm();
        {
            const testing::FileSizeLimit limit(room);
            QVERIFY(limit.isSet());
            runToEnd(*form);
        }
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, "Unexpected error. Err 61 : Disk full: " + m_ini);
        QCOMPARE(shown[0].style, int(plat::vbCritical));
        QVERIFY(!form->InstallAccepted());
        QCOMPARE(form->findChild<QLabel *>("Label1")->text(), QString("Unsuccessful !"));
        QCOMPARE(treeIn(m_install), before);
        QCOMPARE(setting("Skinn"), QString("Default"));
        QVERIFY(m_opened.isEmpty());

        auto again = makeForm();
        runToEnd(*again);
        QVERIFY(ScriptedDialogs::instance().shown().isEmpty());
        QVERIFY(again->InstallAccepted());
        QCOMPARE(setting("Skinn"), name);
        QVERIFY(skinzip::countSkinFiles(m_skins + "/" + name).complete());
        QCOMPARE(namesIn(m_skins),
                 name == "Old" ? QStringList({"Default", "Old"}) : QStringList({"Default", name, "Old"}));
        QCOMPARE(again->findChild<QLabel *>("Label1")->text(),
                 "The zip file: (" + name + ".zip)\nsuccessfully placed in skin list!");
    }

    // An install over a skin of that name that the disk does not let
    // through: the old skin cannot be put aside (Skins/ is not the user's to
    // write), its put-aside copy cannot be renamed (Skins/ made read-only
    // meanwhile), a file of it cannot be moved beside the zip's (its folder
    // is read-only: the folder that refused is named, under its put-aside
    // name), or the zip's files find no room. Each is told with the file or
    // folder and its cause, the zip is not blamed, Skinn stays and
    // the program ends with exit code 1. Nothing of the old skin is lost:
    // it is back in its place byte for byte, or whole where it was put aside
    // when even that is refused, and nothing else the install made is left;
    // a new skin on a full disk leaves nothing. Once the cause is gone the
    // same install goes through.
    void failedInstallIsToldAndLosesNothing_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QStringList>("told");  // "%S" stands for the Skins folder
        QTest::addColumn<QString>("oldSkinAt"); // the old skin's folder after the failed run; "": none
        const QString denied = "Unexpected error. Err 70 : Permission denied: ";
        QTest::newRow("Skins folder read-only") << "Skins read-only" << QStringList{denied + "%S/Meadow"} << "Meadow";
        QTest::newRow("Skins folder read-only once the zip is extracted")
            << "Skins read-only once extracted"
            << QStringList{denied + "%S/.Meadow.before-install",
                           "%S/.Meadow.before-install holds the skin as it was before this install and cannot be put "
                           "back. Nothing was installed.\r\n" +
                               denied + "%S/Meadow"}
            << ".Meadow.before-install";
        QTest::newRow("old skin's folder read-only")
            << "skin read-only"
            << QStringList{"The file or folder extra.bmp of the skin (Meadow) cannot be kept beside the zip's files. "
                           "Nothing was installed.\r\n" +
                           denied + "%S/.Meadow.being-deleted"}
            << "Meadow";
        QTest::newRow("full disk") << "full disk"
                                   << QStringList{"Unexpected error. Err 61 : Disk full: %S/Meadow/bottom_left.bmp"}
                                   << "Meadow";
        QTest::newRow("room and rights") << "" << QStringList() << "Meadow";
        QTest::newRow("full disk, a new skin")
            << "full disk" << QStringList{"Unexpected error. Err 61 : Disk full: %S/Meadow/bottom_left.bmp"} << "";
    }
    void failedInstallIsToldAndLosesNothing()
    {
        QFETCH(QString, cause);
        QFETCH(QStringList, told);
        QFETCH(QString, oldSkinAt);
        std::optional<testing::SmallDisk> disk;
        if (cause == "full disk") {
            if (!testing::inOwnMountNamespace())
                QSKIP("the system allows no user namespace for a disk of the test's own");
            disk.emplace(m_skins, 256 * 1024);
            QVERIFY(disk->isMounted());
        }
        // The skin as a user has it: the ten files, its button pictures and
        // a picture of its own that the zip does not bring.
        const QString meadow = m_skins + "/Meadow";
        if (!oldSkinAt.isEmpty()) {
            QVERIFY(QDir().mkpath(meadow));
            for (const QString &name : skinzip::requiredSkinFiles() + QStringList{"clo.gif", "min.gif", "extra.bmp"})
                touch(meadow + "/" + name, "Meadow's " + name.toUtf8());
            QCOMPARE(treeIn(meadow).size(), 13);
        }
        const QMap<QString, QByteArray> oldSkin = oldSkinAt.isEmpty() ? QMap<QString, QByteArray>() : treeIn(meadow);
        const std::vector<ZipEntry> zip =
            plus(skinEntries("Wave/"), {file("clo.gif", "new clo"), file("min.gif", "new min"),
                                        file("extra-big.bin", QByteArray(100000, 'x'))});
        prepare("Meadow", zip);
        if (disk)
            QVERIFY(disk->fill());
        for (int i = 0; i < told.size(); ++i) {
            told[i].replace("%S", m_skins);
            ScriptedDialogs::instance().answerMessage(plat::vbOK);
        }
        auto form = makeForm();
        {
            QStringList readOnly;
            if (cause == "Skins read-only")
                readOnly << m_skins;
            else if (cause == "skin read-only")
                readOnly << meadow;
            const ReadOnlyFolders rights(readOnly, m_skins);
            QVERIFY2(rights.bound(), "the folders' rights do not bind this test");
            if (cause == "Skins read-only once extracted")
                form->atStep = [this](skinzip::InstallStep step) {
                    if (step == skinzip::InstallStep::Extracted)
                        QVERIFY(setMode(m_skins, 0555));
                };
            runToEnd(*form);
        }
        if (disk)
            QVERIFY(disk->makeRoom());
        if (told.isEmpty()) {
            QVERIFY(ScriptedDialogs::instance().shown().isEmpty());
            QCOMPARE(testing::programExitCodeNow(), 0);
            QVERIFY(form->InstallAccepted());
            QCOMPARE(treeIn(meadow), overwritten(oldSkin, zip));
            QCOMPARE(namesIn(m_skins), QStringList({"Default", "Meadow"}));
            QCOMPARE(setting("Skinn"), QString("Meadow"));
            return;
        }
        // The Skins folder as it was, the old skin byte for byte; where the
        // old skin could not be put back, its place holds an empty folder.
        QMap<QString, QByteArray> expected{{"Default", "<folder>"}};
        if (!oldSkinAt.isEmpty())
            expected.insert(oldSkinAt, "<folder>");
        for (auto it = oldSkin.cbegin(); it != oldSkin.cend(); ++it)
            expected.insert(oldSkinAt + "/" + it.key(), it.value());
        if (!oldSkinAt.isEmpty() && oldSkinAt != "Meadow")
            expected.insert("Meadow", "<folder>");
        QCOMPARE(treeIn(m_skins), expected);
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), told.size());
        for (int i = 0; i < told.size(); ++i) {
            QCOMPARE(shown[i].text, told[i]);
            QCOMPARE(shown[i].style, int(plat::vbCritical));
        }
        QCOMPARE(testing::programExitCodeNow(), 1);
        QVERIFY(!form->InstallAccepted());
        QCOMPARE(form->findChild<QLabel *>("Label1")->text(), QString("Unsuccessful !"));
        QCOMPARE(setting("Skinn"), QString("Default"));
        QVERIFY(m_opened.isEmpty());

        // With the cause gone, the same install goes through.
        plat::resetWriteFailureTold();
        auto again = makeForm();
        runToEnd(*again);
        QCOMPARE(ScriptedDialogs::instance().shown().size(), 0);
        QVERIFY(again->InstallAccepted());
        QCOMPARE(testing::programExitCodeNow(), 0);
        QCOMPARE(namesIn(m_skins), QStringList({"Default", "Meadow"}));
        QCOMPARE(treeIn(meadow), overwritten(oldSkin, zip));
        QCOMPARE(setting("Skinn"), QString("Meadow"));
    }

    // The skin put aside by an earlier run that was killed, or whose put
    // back was refused, cannot be put back while Skins/ is not the user's to
    // write: told with the folder and its cause, the program ends with exit
    // code 1, and the put-aside skin stays whole; nothing is installed.
    void skinLeftAsideThatCannotBePutBack()
    {
        const QString aside = m_skins + "/.Old.before-install";
        QVERIFY(QDir().mkpath(aside + "/sub"));
        touch(aside + "/mine.txt", "old mine");
        touch(aside + "/sub/x.txt", "old x");
        QVERIFY(QDir().mkpath(m_skins + "/Old"));
        const QMap<QString, QByteArray> before = treeIn(aside);
        prepare("Old", skinEntries());
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        auto form = makeForm();
        {
            const ReadOnlyFolders rights({m_skins}, m_skins);
            QVERIFY2(rights.bound(), "the folders' rights do not bind this test");
            runToEnd(*form);
        }
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, aside +
                                    " holds the skin as it was before an earlier install and cannot be put back. "
                                    "Nothing was installed.\r\nUnexpected error. Err 70 : Permission denied: " +
                                    m_skins + "/Old");
        QCOMPARE(testing::programExitCodeNow(), 1);
        QVERIFY(!form->InstallAccepted());
        QCOMPARE(namesIn(m_skins), QStringList({".Old.before-install", "Default", "Old"}));
        QCOMPARE(treeIn(aside), before);
        QCOMPARE(namesIn(m_skins + "/Old"), QStringList());
        QCOMPARE(setting("Skinn"), QString("Default"));
    }

    // An old entry that cannot be kept beside the zip's files (a folder
    // where the zip brings a file of its name, or one whose move fails)
    // refuses the install: the user is told, no success is shown, Skinn
    // stays, and the old skin is back whole, whatever had moved already.
    void oldSkinThatCannotBeKeptRefusesTheInstall_data()
    {
        QTest::addColumn<std::vector<ZipEntry>>("zip");
        QTest::addColumn<QString>("blocked"); // made to fail as the old entries move, else ""
        QTest::addColumn<QString>("name");    // the entry named in the message
        QTest::newRow("a file of the zip where the old skin has a folder")
            << plus(skinEntries(), {file("buttons")}) << ""
            << "buttons";
        QTest::newRow("a move that fails") << skinEntries() << "clo.gif"
                                           << "clo.gif";
        QTest::newRow("a move that fails, part of a skin") << without(skinEntries(), "0.ini") << "0.ini"
                                                           << "0.ini";
    }
    void oldSkinThatCannotBeKeptRefusesTheInstall()
    {
        QFETCH(std::vector<ZipEntry>, zip);
        QFETCH(QString, blocked);
        QFETCH(QString, name);
        makeOldSkin();
        const QMap<QString, QByteArray> before = treeIn(m_skins + "/Old");
        prepare("Old", zip);
        auto form = makeForm();
        QList<skinzip::InstallStep> steps;
        form->atStep = [&](skinzip::InstallStep step) {
            steps << step;
            // Something of that name appears in the new skin's folder just
            // before the old entries move, so the move of that one fails.
            if (step == skinzip::InstallStep::Retired && !blocked.isEmpty())
                touch(m_skins + "/Old/" + blocked, "in the way");
        };
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        runToEnd(*form);
        const auto shown = ScriptedDialogs::instance().shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, "The file or folder " + name +
                                    " of the skin (Old) cannot be kept beside the zip's files. Nothing was installed.");
        QCOMPARE(shown[0].style, int(plat::vbExclamation));
        QVERIFY(!form->InstallAccepted());
        QVERIFY(!steps.contains(skinzip::InstallStep::MadeCurrent));
        QCOMPARE(steps.contains(skinzip::InstallStep::Retired), !blocked.isEmpty());
        QCOMPARE(form->findChild<QLabel *>("Label1")->text(), QString("The zip file: (Old.zip)\nis not correct!"));
        QCOMPARE(namesIn(m_skins), QStringList({"Default", "Old"}));
        QCOMPARE(treeIn(m_skins + "/Old"), before);
        QCOMPARE(setting("Skinn"), QString("Default"));
        QVERIFY(m_opened.isEmpty());
    }

    // Over a complete skin of that name, a zip that failed or lacks skin
    // files is rejected: the old skin's files never make up for the zip.
    // No success is shown, Skinn stays, and the skin is back byte for byte.
    void failedZipOverAnExistingSkin_data()
    {
        QTest::addColumn<int>("zip");
        QTest::addColumn<QString>("report"); // part of the extraction's report, empty when none is shown
        QTest::addColumn<int>("count");
        QTest::newRow("no zip file") << 0 << "is no zip file" << 0;
        QTest::newRow("only a readme") << 1 << "" << 0;
        QTest::newRow("ten files, a damaged entry") << 3 << "readme.txt" << 10;
        QTest::newRow("part of a skin, a damaged entry") << 2 << "readme.txt" << 7;
    }
    void failedZipOverAnExistingSkin()
    {
        QFETCH(int, zip);
        QFETCH(QString, report);
        QFETCH(int, count);
        makeOldSkin();
        const QMap<QString, QByteArray> before = treeIn(m_skins + "/Old");
        switch (zip) {
        case 0:
            prepare("Old", {});
            touch(m_zip, "this is a text, not a zip");
            break;
        case 1:
            prepare("Old", {file("readme.txt", "read me")});
            break;
        case 2:
        case 3: {
            // A stored entry whose bytes no longer match its checksum.
            prepare("Old",
                    plus(zip == 2 ? without(without(without(skinEntries(), "top_left.bmp"), "top_right.bmp"), "0.ini")
                                  : skinEntries(),
                         {file("readme.txt", "Qz8#vK2!")}));
            QByteArray bytes = testing::fileBytes(m_zip);
            const qsizetype at = bytes.indexOf("Qz8#vK2!");
            QVERIFY(at >= 0);
            bytes[at] = 'X';
            touch(m_zip, bytes);
            break;
        }
        }
        if (!report.isEmpty())
            ScriptedDialogs::instance().answerMessage(plat::vbOK);
        auto form = makeForm();
        runToEnd(*form);
        const auto shown = ScriptedDialogs::instance().shown();
        QCOMPARE(shown.size(), report.isEmpty() ? 0 : 1);
        if (!report.isEmpty())
            QVERIFY2(shown[0].text.contains(report), qPrintable(shown[0].text));
        QVERIFY(!form->InstallAccepted());
        QCOMPARE(form->SkinFileCount(), count);
        QCOMPARE(form->findChild<QLabel *>("Label1")->text(), QString("The zip file: (Old.zip)\nis not correct!"));
        QCOMPARE(namesIn(m_skins), QStringList({"Default", "Old"}));
        QCOMPARE(treeIn(m_skins + "/Old"), before);
        QCOMPARE(setting("Skinn"), QString("Default"));
        QVERIFY(m_opened.isEmpty());
    }

    // A rejected zip installed over a skin of the same name costs nothing:
    // the old skin comes back as it was (a link in it stays a link, what it
    // points at stays), and nothing of the zip is left.
    void rejectedZipKeepsTheOldSkin()
    {
        QVERIFY(QDir().mkpath(m_root.path() + "/precious"));
        touch(m_root.path() + "/precious/keep.txt", "keep");
        QVERIFY(QDir().mkpath(m_skins + "/Bad"));
        touch(m_skins + "/Bad/skin.ini", "old");
        QVERIFY(QFile::link(m_root.path() + "/precious", m_skins + "/Bad/link"));
        prepare("Bad", without(skinEntries(), "top_right.bmp"));
        auto form = makeForm();
        runToEnd(*form);
        QVERIFY(!form->InstallAccepted());
        QFile ini(m_skins + "/Bad/skin.ini");
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), QByteArray("old"));
        QVERIFY(QFileInfo(m_skins + "/Bad/link").isSymLink());
        QCOMPARE(namesIn(m_skins + "/Bad").size(), 2);
        QVERIFY(QFileInfo::exists(m_root.path() + "/precious/keep.txt"));
        QCOMPARE(namesIn(m_skins), QStringList({"Bad", "Default"}));
        QCOMPARE(setting("Skinn"), QString("Default"));
        QVERIFY(m_opened.isEmpty());
    }

    // The window's rounded shape covers the whole window at every size it
    // takes: the result display is taller and wider than the start.
    void shapeFollowsTheSize()
    {
        prepare("Good2", skinEntries());
        auto form = makeForm(false);
        form->findChild<QTimer *>("Timer1")->stop();
        form->SizeStatusWindow();
        form->show();
        QCOMPARE(form->mask().boundingRect(), form->rect());
        form->InstallSkinZip();
        QVERIFY(form->InstallAccepted());
        QVERIFY(form->height() > 135);
        QCOMPARE(form->mask().boundingRect(), form->rect());
        form->findChild<QTimer *>("Timer3")->stop();
    }

    // Ending the program while the rejection is shown (Exit, or a terminate
    // request) puts the old skin back before the program ends.
    void endingDuringRejectionKeepsTheOldSkin_data()
    {
        QTest::addColumn<bool>("exitButton");
        QTest::newRow("exit button") << true;
        QTest::newRow("terminate request") << false;
    }
    void endingDuringRejectionKeepsTheOldSkin()
    {
        QFETCH(bool, exitButton);
        QVERIFY(QDir().mkpath(m_skins + "/Bad"));
        touch(m_skins + "/Bad/skin.ini", "old");
        prepare("Bad", without(skinEntries(), "top_right.bmp"));
        auto form = makeForm(false);
        form->findChild<QTimer *>("Timer1")->stop();
        form->InstallSkinZip();
        QVERIFY(!form->InstallAccepted());
        QVERIFY(form->findChild<QTimer *>("Timer3")->isActive());
        QVERIFY(namesIn(m_skins).contains(".Bad.before-install"));
        if (exitButton)
            form->findChild<QPushButton *>("bEnd")->click();
        else
            form->requestEnd();
        QVERIFY(form->hasEnded());
        QCOMPARE(namesIn(m_skins), QStringList({"Bad", "Default"}));
        QCOMPARE(namesIn(m_skins + "/Bad"), QStringList{"skin.ini"});
        QFile ini(m_skins + "/Bad/skin.ini");
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), QByteArray("old"));
        QCOMPARE(setting("Skinn"), QString("Default"));
    }

    // The put-aside skin of a run that was killed during its install is put
    // back by the next install of that name, never deleted: a rejected zip
    // leaves it in place, an accepted one is extracted over it.
    void skinLeftAsideByAKilledRun_data()
    {
        QTest::addColumn<bool>("complete");
        QTest::newRow("rejected zip") << false;
        QTest::newRow("accepted zip") << true;
    }
    void skinLeftAsideByAKilledRun()
    {
        QFETCH(bool, complete);
        QVERIFY(QDir().mkpath(m_skins + "/.Old.before-install"));
        touch(m_skins + "/.Old.before-install/mine.txt", "old");
        QVERIFY(QDir().mkpath(m_skins + "/Old"));
        touch(m_skins + "/Old/half.bmp", "left by the killed run");
        prepare("Old", complete ? skinEntries() : without(skinEntries(), "skin.ini"));
        auto form = makeForm();
        runToEnd(*form);
        QCOMPARE(form->InstallAccepted(), complete);
        QCOMPARE(namesIn(m_skins), QStringList({"Default", "Old"}));
        QVERIFY(namesIn(m_skins + "/Old").contains("mine.txt"));
        QVERIFY(!namesIn(m_skins + "/Old").contains("half.bmp"));
        QCOMPARE(namesIn(m_skins + "/Old").size(), complete ? 11 : 1);
        QCOMPARE(setting("Skinn"), QString(complete ? "Old" : "Default"));
    }

    // A run killed at any step of an install over a skin of that name, the
    // deletion of the put-aside skin included, costs no skin: a second run
    // with a rejected zip leaves the current skin whole, and the skin of that
    // name as the accepted install makes it once the killed run was accepted
    // (the old files it keeps moved in, none it replaced), as before it
    // otherwise. The put-aside skin of an accepted install is never put back.
    void killedInstallThenRejectedZip_data()
    {
        QTest::addColumn<skinzip::InstallStep>("step");
        QTest::addColumn<bool>("accepted");    // the killed run's skin stands in Old
        QTest::addColumn<QString>("current");  // Skinn after the killed run
        QTest::addColumn<bool>("halfDeleted"); // the kill came halfway through deleting
        QTest::newRow("put aside") << skinzip::InstallStep::PutAside << false << "Default" << false;
        QTest::newRow("extracted") << skinzip::InstallStep::Extracted << false << "Default" << false;
        QTest::newRow("put-aside skin renamed") << skinzip::InstallStep::Retired << true << "Default" << false;
        QTest::newRow("old files kept") << skinzip::InstallStep::OldKept << true << "Default" << false;
        QTest::newRow("made current") << skinzip::InstallStep::MadeCurrent << true << "Old" << false;
        QTest::newRow("deleting the put-aside copy") << skinzip::InstallStep::RemovingOld << true << "Old" << false;
        QTest::newRow("put-aside copy half deleted") << skinzip::InstallStep::RemovingOld << true << "Old" << true;
    }
    void killedInstallThenRejectedZip()
    {
        QFETCH(skinzip::InstallStep, step);
        QFETCH(bool, accepted);
        QFETCH(QString, current);
        QFETCH(bool, halfDeleted);
        QVERIFY(QDir().mkpath(m_skins + "/Old/sub"));
        for (const char *name : {"mine.txt", "more.txt", "sub/x.txt", "skin.ini", "top_left.bmp"})
            touch(m_skins + "/Old/" + name, "old");
        prepare("Old", skinEntries());
        {
            auto form = makeForm(false);
            form->findChild<QTimer *>("Timer1")->stop();
            form->atStep = [step](skinzip::InstallStep reached) {
                if (reached == step)
                    throw skinzip::InstallAbandoned();
            };
            QVERIFY_THROWS_EXCEPTION(skinzip::InstallAbandoned, form->InstallSkinZip());
        }
        QCOMPARE(setting("Skinn"), current);
        if (halfDeleted) {
            // The kill came after a part of the put-aside skin was gone:
            // what it still holds are the files the zip replaced.
            for (const QString &leftover : namesIn(m_skins))
                if (leftover.startsWith('.'))
                    QVERIFY(QFile::remove(m_skins + "/" + leftover + "/skin.ini"));
        }
        prepare("Old", plus(skinEntries(), {file("SKIN.INI")}));
        auto form = makeForm();
        runToEnd(*form);
        QVERIFY(!form->InstallAccepted());
        QCOMPARE(namesIn(m_skins), QStringList({"Default", "Old"}));
        QCOMPARE(setting("Skinn"), current);
        const QStringList old = namesIn(m_skins + "/Old");
        QCOMPARE(old.size(), accepted ? 13 : 5);
        QVERIFY(old.contains("mine.txt") && old.contains("more.txt"));
        QCOMPARE(testing::fileBytes(m_skins + "/Old/sub/x.txt"), QByteArray("old"));
        QCOMPARE(testing::fileBytes(m_skins + "/Old/skin.ini"),
                 accepted ? QByteArray("data of skin.ini") : QByteArray("old"));
        QCOMPARE(skinzip::countSkinFiles(m_skins + "/Old").complete(), accepted);
    }

    // The put-aside skin of an accepted install killed before its end that
    // cannot be finished is neither deleted nor installed over, and the user
    // is told where it is: a folder where the skin now has a file of that name
    // refuses it by rule; a move or a delete that fails is told as what
    // failed, with its cause and the folder that refused, and the program
    // ends with exit code 1.
    void putAsideSkinThatCannotBeFinished_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("step"); // what the first line says cannot be done with the files
        QTest::addColumn<QString>("told"); // after the message's first line; "%R" the put-aside skin, "%S" Skins
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("a file where it keeps a folder")
            << "clash"
            << "moved into it" << QString() << int(plat::vbExclamation) << 0;
        QTest::newRow("its file cannot move into the skin")
            << "skin read-only"
            << "moved into it"
            << "Unexpected error. Err 70 : Permission denied: %S/Old" << int(plat::vbCritical) << 1;
        QTest::newRow("its file cannot move out of it")
            << "put-aside skin read-only, a file to keep"
            << "moved into it"
            << "Unexpected error. Err 70 : Permission denied: %R" << int(plat::vbCritical) << 1;
        QTest::newRow("it cannot take the place of the skin gone")
            << "skin gone, Skins read-only"
            << "moved into it"
            << "Unexpected error. Err 70 : Permission denied: %S" << int(plat::vbCritical) << 1;
        QTest::newRow("what is left cannot be deleted")
            << "put-aside skin read-only"
            << "deleted"
            << "Unexpected error. Err 70 : Permission denied: %R" << int(plat::vbCritical) << 1;
    }
    void putAsideSkinThatCannotBeFinished()
    {
        QFETCH(QString, cause);
        QFETCH(QString, step);
        QFETCH(QString, told);
        QFETCH(int, style);
        QFETCH(int, exitCode);
        const QString retired = m_skins + "/.Old.being-deleted";
        QVERIFY(QDir().mkpath(retired));
        touch(retired + "/skin.ini", "old");
        if (cause != "skin gone, Skins read-only") {
            QVERIFY(QDir().mkpath(m_skins + "/Old"));
            touch(m_skins + "/Old/skin.ini", "new");
        }
        if (cause == "clash") {
            QVERIFY(QDir().mkpath(retired + "/buttons"));
            touch(retired + "/buttons/close.gif", "old close");
            touch(m_skins + "/Old/buttons", "a file");
        } else if (cause == "skin read-only" || cause == "put-aside skin read-only, a file to keep") {
            touch(retired + "/mine.txt", "old mine");
        }
        const QMap<QString, QByteArray> before = treeIn(m_skins);
        prepare("Old", skinEntries());
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        auto form = makeForm();
        {
            QStringList readOnly;
            if (cause == "skin read-only")
                readOnly << m_skins + "/Old";
            else if (cause == "skin gone, Skins read-only")
                readOnly << m_skins;
            else if (cause.startsWith("put-aside skin read-only"))
                readOnly << retired;
            const ReadOnlyFolders rights(readOnly, m_skins);
            QVERIFY2(rights.bound(), "the folders' rights do not bind this test");
            runToEnd(*form);
        }
        QString text = retired + " holds files of the skin as it was before an earlier install that cannot be " + step +
                       ". Nothing was installed.";
        if (!told.isEmpty())
            text += "\r\n" + told.replace("%R", retired).replace("%S", m_skins);
        const auto shown = ScriptedDialogs::instance().shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, text);
        QCOMPARE(shown[0].style, style);
        QCOMPARE(testing::programExitCodeNow(), exitCode);
        QVERIFY(!form->InstallAccepted());
        QCOMPARE(treeIn(m_skins), before);
        QCOMPARE(setting("Skinn"), QString("Default"));
    }

    // After an accepted install, what is left of the old skin that cannot be
    // deleted is told with its cause and the program ends with exit code 1;
    // the install stands, the old files keep their put-aside name whole, and
    // the next install of that name deletes them.
    void putAsideCopyThatCannotBeDeletedIsTold()
    {
        const QString meadow = m_skins + "/Meadow", retired = m_skins + "/.Meadow.being-deleted";
        QVERIFY(QDir().mkpath(meadow));
        for (const QString &name : skinzip::requiredSkinFiles())
            touch(meadow + "/" + name, "Meadow's " + name.toUtf8());
        const QMap<QString, QByteArray> oldSkin = treeIn(meadow);
        const std::vector<ZipEntry> zip = skinEntries();
        prepare("Meadow", zip);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        auto form = makeForm();
        {
            const ReadOnlyFolders rights({meadow}, m_skins);
            QVERIFY2(rights.bound(), "the folders' rights do not bind this test");
            runToEnd(*form);
        }
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, retired +
                                    " holds files of the skin as it was before this install that cannot be "
                                    "deleted.\r\nUnexpected error. Err 70 : Permission denied: " +
                                    retired);
        QCOMPARE(shown[0].style, int(plat::vbExclamation));
        QCOMPARE(testing::programExitCodeNow(), 1);
        QVERIFY(form->InstallAccepted());
        QCOMPARE(setting("Skinn"), QString("Meadow"));
        QCOMPARE(treeIn(meadow), overwritten(QMap<QString, QByteArray>(), zip));
        QCOMPARE(treeIn(retired), oldSkin);

        plat::resetWriteFailureTold();
        auto again = makeForm();
        runToEnd(*again);
        QVERIFY(ScriptedDialogs::instance().shown().isEmpty());
        QVERIFY(again->InstallAccepted());
        QCOMPARE(namesIn(m_skins), QStringList({"Default", "Meadow"}));
        QCOMPARE(treeIn(meadow), overwritten(QMap<QString, QByteArray>(), zip));
    }

    // An old skin whose folder cannot be read is told with its cause; it
    // comes back in its place byte for byte, and the program ends with exit
    // code 1.
    void unreadableOldSkinIsToldAndComesBack()
    {
        const QString meadow = m_skins + "/Meadow";
        QVERIFY(QDir().mkpath(meadow));
        for (const QString &name : skinzip::requiredSkinFiles() + QStringList{"extra.bmp"})
            touch(meadow + "/" + name, "Meadow's " + name.toUtf8());
        const QMap<QString, QByteArray> oldSkin = treeIn(meadow);
        prepare("Meadow", skinEntries());
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        auto form = makeForm();
        {
            const testing::KeepToFileRights rights;
            QVERIFY(setMode(meadow, 0333));
            QVERIFY2(QDir(meadow).entryList(QDir::Files).isEmpty(), "the folder's rights do not bind this test");
            runToEnd(*form);
            QVERIFY(setMode(meadow, 0755));
        }
        const auto shown = ScriptedDialogs::instance().shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, "Unexpected error. Err 70 : Permission denied: " + m_skins + "/.Meadow.before-install");
        QCOMPARE(shown[0].style, int(plat::vbCritical));
        QCOMPARE(testing::programExitCodeNow(), 1);
        QVERIFY(!form->InstallAccepted());
        QCOMPARE(namesIn(m_skins), QStringList({"Default", "Meadow"}));
        QCOMPARE(treeIn(meadow), oldSkin);
        QCOMPARE(setting("Skinn"), QString("Default"));
    }

    // With the skin of that name gone since, the put-aside skin of an
    // accepted install takes its place whole, and the next install goes over
    // it as over any skin.
    void putAsideSkinComesBackWhenTheSkinIsGone()
    {
        const QString retired = m_skins + "/.Old.being-deleted";
        QVERIFY(QDir().mkpath(retired + "/buttons"));
        touch(retired + "/buttons/close.gif", "old close");
        touch(retired + "/skin.ini", "old");
        prepare("Old", skinEntries());
        auto form = makeForm();
        runToEnd(*form);
        QVERIFY(ScriptedDialogs::instance().shown().isEmpty());
        QVERIFY(form->InstallAccepted());
        QCOMPARE(namesIn(m_skins), QStringList({"Default", "Old"}));
        QCOMPARE(testing::fileBytes(m_skins + "/Old/buttons/close.gif"), QByteArray("old close"));
        QCOMPARE(testing::fileBytes(m_skins + "/Old/skin.ini"), QByteArray("data of skin.ini"));
        QCOMPARE(namesIn(m_skins + "/Old").size(), 11);
    }

    // Skin names from the settings file that would not give a folder of its
    // own under Skins/ are refused with a message; nothing is extracted,
    // nothing deleted, the current skin stays.
    void unsafeSkinNameRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot-dot") << "..";
        QTest::newRow("up and over") << "../Skins2";
        QTest::newRow("path") << "Default/inner";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("missing key") << "?";
    }
    void unsafeSkinNameRefused()
    {
        QFETCH(QString, name);
        prepare(name, skinEntries());
        if (name == "?") { // no ZF1 key at all
            QVERIFY(QFile::remove(m_ini));
            common::WriteIni(m_ini, S, "Skinn", "Default");
            common::WriteIni(m_ini, S, "ZF2", m_zip);
        }
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        auto form = makeForm();
        runToEnd(*form);
        const auto shown = ScriptedDialogs::instance().shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, "The skin name (" + name + ") cannot be used as a folder name. Nothing was installed.");
        QCOMPARE(shown[0].title, QString("Skinzip"));
        QCOMPARE(namesIn(m_skins), QStringList{"Default"});
        QCOMPARE(namesIn(m_install), (QStringList{"Morvane.INI", "Skins"}));
        QCOMPARE(setting("Skinn"), QString("Default"));
    }

    // The extraction's report is shown when it did not go cleanly; the count
    // then decides as always.
    void unzipReportShown()
    {
        prepare("New", plus(skinEntries(), {symlinkEntry("link", "/etc/passwd")}));
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        auto form = makeForm();
        runToEnd(*form);
        const auto shown = ScriptedDialogs::instance().shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains("skipping: link"), qPrintable(shown[0].text));
        QCOMPARE(shown[0].title, QString("Skinzip"));
        QVERIFY(form->InstallAccepted());
        QVERIFY(!QFileInfo(m_skins + "/New/link").isSymLink());
    }

    // A skin zip with a password: a wrong password, whether or not it passes
    // the zip's one-byte check, is asked again in the password box, and the
    // right one installs the skin with no report.
    void passwordAskedAgainAfterAWrongOne_data()
    {
        QTest::addColumn<PasswordOutcome>("wrong");
        QTest::newRow("refused by the check byte") << PasswordOutcome::Refused;
        QTest::newRow("passing the check byte") << PasswordOutcome::DataFails;
    }
    void passwordAskedAgainAfterAWrongOne()
    {
        QFETCH(PasswordOutcome, wrong);
        std::vector<ZipEntry> entries = skinEntries();
        for (ZipEntry &e : entries)
            e.password = "secret";
        prepare("New", entries);
        const QByteArray password = wrongPassword(m_zip, 0, wrong);
        QVERIFY(!password.isEmpty());
        ScriptedDialogs::instance().answerInput(QString::fromLatin1(password));
        ScriptedDialogs::instance().answerInput(QStringLiteral("secret"));
        auto form = makeForm();
        runToEnd(*form);
        const auto shown = ScriptedDialogs::instance().shown();
        QCOMPARE(shown.size(), 2);
        for (const ShownDialog &d : shown) {
            QCOMPARE(d.kind, QString("input"));
            QCOMPARE(d.text, QString("Please Enter The Password!"));
            QCOMPARE(d.title, QString("Skinzip"));
        }
        QVERIFY(form->InstallAccepted());
        QCOMPARE(setting("Skinn"), QString("New"));
        QCOMPARE(testing::fileBytes(m_skins + "/New/bottom_left.bmp"), QByteArray("data of bottom_left.bmp"));
    }

    // A missing zip: the report, then the program ends without touching
    // anything (no folder was made).
    void missingZip()
    {
        common::WriteIni(m_ini, S, "ZF1", "New");
        common::WriteIni(m_ini, S, "ZF2", m_root.path() + "/nothing.zip");
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        auto form = makeForm();
        runToEnd(*form);
        QCOMPARE(ScriptedDialogs::instance().shown().size(), 1);
        QCOMPARE(namesIn(m_skins), QStringList{"Default"});
        QCOMPARE(setting("Skinn"), QString("Default"));
    }

    // A skin folder that is a link to somewhere else is not written through.
    void skinFolderThatIsALink()
    {
        QVERIFY(QDir().mkpath(m_root.path() + "/elsewhere"));
        QVERIFY(QFile::link(m_root.path() + "/elsewhere", m_skins + "/Linked"));
        prepare("Linked", skinEntries());
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        auto form = makeForm();
        runToEnd(*form);
        QVERIFY(namesIn(m_root.path() + "/elsewhere").isEmpty());
        QCOMPARE(setting("Skinn"), QString("Default"));
    }

    // When the rejected folder is still there after the removal, the user is
    // told to delete it and the Skins folder is opened.
    void folderLeftBehind()
    {
        prepare("Half", without(skinEntries(), "0.ini"));
        auto form = makeForm(false);
        form->findChild<QTimer *>("Timer1")->stop();
        form->InstallSkinZip();
        QVERIFY(!form->InstallAccepted());
        QVERIFY(form->findChild<QTimer *>("Timer3")->isActive());
        form->findChild<QTimer *>("Timer3")->stop();
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        form->ReportRejectedSkin();
        const auto shown = ScriptedDialogs::instance().shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
                 m_skins + "/Half" +
                     "The unzipped file(folder): (Half) is not for this program. You have to delete it manually");
        QCOMPARE(shown[0].title, QString());
        QCOMPARE(shown[0].style, int(plat::vbInformation));
        QCOMPARE(m_opened, QStringList{m_skins});
        QVERIFY(!form->hasEnded());
        QCOMPARE(form->findChild<QLabel *>("Label1")->text(), QString());
        form->findChild<QPushButton *>("bEnd")->click();
        QVERIFY(form->hasEnded());
        QVERIFY(QFileInfo::exists(m_skins + "/Half"));
    }
};

TAB_TEST_MAIN_SMALLDISK(TstSkinzip)
#include "tst_skinzip.moc"
