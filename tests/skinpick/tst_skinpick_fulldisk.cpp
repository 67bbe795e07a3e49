// The skin chooser and the repair program on a full disk: a write the
// user's action makes that the settings file cannot take is told once with
// the file and its cause, the file keeps what it held, and nothing goes on
// as if it had been written. With room again the same action writes it.

#include "common/dbsettings.h"
#include "platform/dialogs.h"
#include "skintools/mend/mendwindow.h"
#include "skintools/pick/chooserwindow.h"
#include "skintools/pick/skinpick.h"
#include "tests/skinpick/pickfixture.h"
#include "tests/support/programexit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testfiles.h"
#include "tests/support/waits.h"

#include <memory>
#include <QTest>

using skinpick::ChooserWindow;
using testing::ScriptedDialogs;

namespace {

QString diskFull(const QString &file)
{
    return QStringLiteral("Unexpected error. Err 61 : Disk full: ") + file;
}

} // namespace

class TestSkinpickFullDisk : public QObject {
    Q_OBJECT

    int m_ends = 0;

private Q_SLOTS:
    void initTestCase()
    {
        if (!testing::inOwnMountNamespace())
            QSKIP("the system allows no user namespace for a disk of the test's own");
        skinpick::setProgramEnd([this] { ++m_ends; });
    }
    void init()
    {
        m_ends = 0;
        ScriptedDialogs::instance().reset();
        plat::resetWriteFailureTold();
    }
    void cleanup() { QVERIFY(ScriptedDialogs::instance().allAnswered()); }

    // The skin chosen in the list is kept when the window closes: on a full
    // disk the close tells it and Skinn keeps the skin chosen before.
    void theChoiceOnAFullDisk()
    {
        ChooserInstall install;
        const testing::SmallDisk disk(install.folder, 64 * 1024);
        QVERIFY(disk.isMounted());
        QVERIFY(disk.fill());
        const QByteArray before = testing::fileBytes(install.ini());

        std::unique_ptr<ChooserWindow> pad(skinpick::startPicker(install.folder));
        QVERIFY(pad);
        choose(pad.get(), Graphite);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        pad->close();
        const auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, diskFull(install.ini()));
        QCOMPARE(shown[0].style, int(plat::vbCritical));
        QCOMPARE(testing::fileBytes(install.ini()), before);
        pad.reset();
        QCOMPARE(testing::programExitCodeNow(), 1);

        // With room the same close keeps the choice.
        QVERIFY(disk.makeRoom());
        plat::resetWriteFailureTold();
        pad.reset(skinpick::startPicker(install.folder));
        QVERIFY(pad);
        QCOMPARE(pad->lstSkins->currentText(), Ocean);
        choose(pad.get(), Graphite);
        pad->close();
        QVERIFY(ScriptedDialogs::instance().takeShown().isEmpty());
        QCOMPARE(install.setting("Skinn"), Graphite);
        pad.reset();
        QCOMPARE(testing::programExitCodeNow(), 0);
        QCOMPARE(m_ends, 0);
    }

    // A skin that will not load is handed to the repair program through the
    // settings file: when the file cannot take it, that is told and the
    // repair program is not started, which would find no problem.
    void theHandOverToTheRepairProgramOnAFullDisk()
    {
        ChooserInstall install;
        QVERIFY(QFile::remove(install.skin(Ocean) + QLatin1String("/top_right.bmp")));
        const testing::SmallDisk disk(install.folder, 64 * 1024);
        QVERIFY(disk.isMounted());
        QVERIFY(disk.fill());
        const QByteArray before = testing::fileBytes(install.ini());
        const QString unable =
            UnableText.arg(QStringLiteral("Image file %1/Skins/Ocean/top_right.bmp not found!").arg(install.folder));

        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        QVERIFY(!skinpick::startPicker(install.folder));
        QCOMPARE(m_ends, 1);
        auto shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, unable);
        QCOMPARE(shown[1].text, diskFull(install.ini()));
        QCOMPARE(shown[1].style, int(plat::vbCritical));
        QCOMPARE(testing::fileBytes(install.ini()), before);
        QVERIFY(plat::writeFailureTold());

        // With room the repair program gets the skin.
        QVERIFY(disk.makeRoom());
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
        QVERIFY(!skinpick::startPicker(install.folder));
        QCOMPARE(m_ends, 2);
        shown = ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, unable);
        QCOMPARE(install.setting("errSkinn"), Ocean);
        QCOMPARE(install.setting("Kmsg"), QStringLiteral("d"));
        QTRY_VERIFY_WITH_TIMEOUT(install.mendRan(), testing::ProgramWaitMs);
    }

    // The repair program clears errSkinn when it closes on a skin deleted by
    // hand: on a full disk it tells that errSkinn still names the skin, and
    // the program ends with exit code 1.
    void theRepairProgramsCloseOnAFullDisk()
    {
        ChooserInstall install;
        common::WriteIni(install.ini(), QStringLiteral("Settings"), QStringLiteral("errSkinn"), Graphite);
        common::WriteIni(install.ini(), QStringLiteral("Settings"), QStringLiteral("Kmsg"), QStringLiteral("c"));
        const testing::SmallDisk disk(install.folder, 64 * 1024);
        QVERIFY(disk.isMounted());
        QVERIFY(disk.fill());
        const QByteArray before = testing::fileBytes(install.ini());
        for (const bool room : {false, true}) {
            if (room)
                QVERIFY(disk.makeRoom());
            plat::resetWriteFailureTold();
            auto form = std::make_unique<mend::MendWindow>(install.folder, [](const QString &) { return true; });
            form->show();
            if (!room)
                ScriptedDialogs::instance().answerMessage(plat::vbOK);
            form->close();
            QCOMPARE(testing::programExitCodeNow(), room ? 0 : 1);
            const auto shown = ScriptedDialogs::instance().takeShown();
            QCOMPARE(shown.size(), room ? 0 : 1);
            if (!room) {
                QCOMPARE(shown[0].text, diskFull(install.ini()));
                QCOMPARE(testing::fileBytes(install.ini()), before);
            }
        }
        QCOMPARE(install.setting("errSkinn"), QString());
    }
};

TAB_TEST_MAIN_SMALLDISK(TestSkinpickFullDisk)
#include "tst_skinpick_fulldisk.moc"
