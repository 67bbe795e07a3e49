// A missing interface picture ends the layout designer with the message of
// its error, shown once, wherever the picture is needed: nothing is written
// further and the database program is not started. A settings file or save
// point that is a symbolic link ends it at the start, named in a message.
// A full disk stops Stand up with one message naming the file.

#include "arrange/designerstart.h"
#include "arrange/designerstate.h"
#include "arrange/mockupwindow.h"
#include "arrange/toolwindow.h"
#include "platform/process.h"
#include "platform/units.h"
#include "tests/arrange/designerfixture.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"
#include "tests/support/waits.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace arrange;
using testing::DesignerDb;

namespace {

// Message boxes that are modal as the real ones are: while one is open the
// program's timers and window events go on, for longer than the designer's
// own timers take; then the scripted answer closes it.
class ModalMessages final : public plat::DialogProvider {
public:
    int message(const plat::MessageRequest &r) override
    {
        QTest::qWait(1000);
        return scripted().message(r);
    }
    std::optional<QString> input(const plat::InputRequest &r) override { return scripted().input(r); }
    std::optional<QString> file(const plat::FileRequest &r) override { return scripted().file(r); }
    std::optional<QFont> font(const plat::FontRequest &r) override { return scripted().font(r); }
    std::optional<QColor> color(const plat::ColorRequest &r) override { return scripted().color(r); }

private:
    static testing::ScriptedDialogs &scripted() { return testing::ScriptedDialogs::instance(); }
};

} // namespace

class TestDesignerFailure : public QObject {
    Q_OBJECT
    ModalMessages m_modal;

private Q_SLOTS:
    void init() { plat::setDialogProvider(&m_modal); }
    void cleanup()
    {
        plat::setDialogProvider(&testing::ScriptedDialogs::instance());
        testing::cleanUpDesigner();
    }

    void missingInterfacePicture_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("when");
        QTest::newRow("large, at loading") << "L.gif"
                                           << "load";
        QTest::newRow("middle, at loading") << "M.gif"
                                            << "load";
        QTest::newRow("small, at loading") << "S.gif"
                                           << "load";
        QTest::newRow("middle, when the tool window comes up") << "M.gif"
                                                               << "activate";
        QTest::newRow("small, chosen in the list") << "S.gif"
                                                   << "choose";
    }
    void missingInterfacePicture()
    {
        QFETCH(QString, picture);
        QFETCH(QString, when);
        DesignerDb d;
        if (when == QLatin1String("load")) {
            d.set(QStringLiteral("InterfLeft"), picture.left(1));
            QVERIFY(QFile::remove(d.res + QLatin1Char('/') + picture));
        }
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        DesignerStart r = Main(d.res);
        if (when == QLatin1String("load")) {
            QVERIFY(!r.window);
            QVERIFY(!mockupWindowLoaded());
        } else {
            QVERIFY(r.window);
            QSignalSpy ended(r.window, &MockupWindow::unloaded);
            const QByteArray loaded = testing::readAll(d.db.ini()); // LO = "0"
            QVERIFY(QFile::remove(d.res + QLatin1Char('/') + picture));
            if (when == QLatin1String("choose")) {
                QTRY_VERIFY(toolWindow().isVisible());
                QComboBox *list = toolWindow().Combo;
                list->setCurrentIndex(0);
                Q_EMIT list->activated(0);
            }
            QTRY_COMPARE(ended.size(), 1);
            QVERIFY(!r.window->isVisible());
            QVERIFY(!r.window->appStarted());
            QCOMPARE(testing::readAll(d.db.ini()), loaded);
        }
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Unexpected error. Err 53 : File not found"));
        QVERIFY(d.notStarted());
    }

    void linkedSettingsFileOrSavePoint_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("settings file") << "Morvane.INI";
        QTest::newRow("save point 1.INI") << "1.INI";
        QTest::newRow("save point 2.INI") << "2.INI";
    }
    void linkedSettingsFileOrSavePoint()
    {
        QFETCH(QString, name);
        DesignerDb d;
        QTemporaryDir home;
        const QString userFile = home.filePath(QStringLiteral("mine.txt"));
        QVERIFY(testing::writeBytes(userFile, "[Settings]\nImTop=1\n"));
        const QString link = d.res + QLatin1Char('/') + name;
        QFile::remove(link);
        QVERIFY(QFile::link(userFile, link));
        const QByteArray settings = name == QLatin1String("Morvane.INI") ? QByteArray() : testing::readAll(d.db.ini());
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        DesignerStart r = Main(d.res);
        QVERIFY(!r.window);
        QVERIFY(!mockupWindowLoaded());
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("The settings file of this database is a link to another place: ") +
                                    link + QStringLiteral(". Nothing was changed."));
        QCOMPARE(testing::readAll(userFile), QByteArray("[Settings]\nImTop=1\n"));
        if (!settings.isEmpty())
            QCOMPARE(testing::readAll(d.db.ini()), settings);
        QVERIFY(!d.started());
    }

    // The disk fills up while Stand up writes the layout or a save point:
    // one message names the file and the cause, the file that failed and
    // the save points stay as they were, and the designer stays open with
    // its layout; with room again Stand up goes through.
    void aFullDiskStopsStandUp_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("the settings file") << "Morvane.INI";
        QTest::newRow("save point 1.INI") << "1.INI";
    }
    void aFullDiskStopsStandUp()
    {
        QFETCH(QString, failing);
        DesignerDb d;
        const QString two = d.res + QLatin1String("/2.INI");
        // A save point larger than the settings file: its copy fails where
        // the settings file still fits.
        const qint64 settingsSize = QFileInfo(d.db.ini()).size();
        QVERIFY(settingsSize > 2000);
        QVERIFY(testing::writeBytes(two, testing::readAll(d.db.ini()) + QByteArray(settingsSize * 2, ';')));
        const QByteArray point = testing::readAll(two);
        const QStringList files = QDir(d.res).entryList(QDir::Files | QDir::Hidden);
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        const QByteArray loaded = testing::readAll(d.db.ini()); // LO = "0"
        common::vb::setTop(r.window->Text1[3], 3210);
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        {
            const testing::FileSizeLimit limit(failing == QLatin1String("1.INI") ? settingsSize * 2 : 1000);
            QVERIFY(limit.isSet());
            toolWindow().standUp();
        }
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
                 QStringLiteral("Unexpected error. Err 61 : Disk full: ") + d.res + QLatin1Char('/') + failing);
        if (failing == QLatin1String("Morvane.INI"))
            QCOMPARE(testing::readAll(d.db.ini()), loaded);
        QVERIFY(!QFile::exists(d.res + QLatin1String("/1.INI")));
        QCOMPARE(testing::readAll(two), point);
        QCOMPARE(QDir(d.res).entryList(QDir::Files | QDir::Hidden), files);
        QVERIFY(mockupWindowLoaded());
        QVERIFY(r.window->isEnabled());
        QVERIFY(toolWindow().isEnabled());
        QVERIFY(!d.started());

        toolWindow().standUp();
        QTRY_VERIFY_WITH_TIMEOUT(d.started(), testing::ProgramWaitMs);
        QCOMPARE(d.get(QStringLiteral("tTop3")), QStringLiteral("3210"));
        QCOMPARE(testing::readAll(d.res + QLatin1String("/1.INI")), point);
        QCOMPARE(testing::readAll(two), testing::readAll(d.db.ini()));
    }
};

TAB_TEST_MAIN(TestDesignerFailure)
#include "tst_designer_failure.moc"
