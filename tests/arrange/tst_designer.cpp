// The layout designer on a real database: start-up guards, the layout on the
// mock-up, "Stand up" with its save points, "Cancel" and the hand-back to
// the database program.

#include "arrange/designerstart.h"
#include "arrange/designerstate.h"
#include "arrange/mockupwindow.h"
#include "arrange/toolwindow.h"
#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/usersettings.h"
#include "tests/arrange/designerfixture.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/settingsfiles.h"
#include "tests/support/waits.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace arrange;

using namespace testing;

class TestDesigner : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { testing::cleanUpDesigner(); }

    void endsWithoutStarting_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("settings never initialised") << QStringLiteral("imtop");
        QTest::newRow("another designer runs") << QStringLiteral("instance");
    }
    void endsWithoutStarting()
    {
        QFETCH(QString, why);
        DesignerDb d;
        std::unique_ptr<plat::SingleInstance> other;
        if (why == QLatin1String("imtop")) {
            // The first-run file is replaced by one that holds APP alone. The program could
            // therefore still be found and started, and only the lack of the other settings can
            // stop the designer.
            QFile::remove(d.db.ini());
            common::WriteIni(d.db.ini(), QStringLiteral("Settings"), QStringLiteral("APP"),
                             d.db.folder + QLatin1String("/Demo"));
        } else {
            // Held until the test function returns, so Main finds the name already taken.
            other = std::make_unique<plat::SingleInstance>(QStringLiteral("Vuduzor"));
        }
        // Read after the setup has written its keys, so any difference later is a write made by
        // Main.
        const QByteArray before = readAll(d.db.ini());
        DesignerStart r = Main(d.res);
        QVERIFY(!r.window);
        QVERIFY(!mockupWindowLoaded());
        QCOMPARE(readAll(d.db.ini()), before);
        QVERIFY(d.notStarted());
        // Both endings are silent: no message was shown, unlike the damaged files in
        // settingsFilesAsFound.
        QVERIFY(testing::ScriptedDialogs::instance().takeShown().isEmpty());
    }

    // Settings files as other systems and damage leave them: the designer
    // lays out a file whose settings are found; any other is named in a
    // message, and the designer ends without writing to it or starting the
    // database program.
    void settingsFilesAsFound_data()
    {
        testing::addSettingsFileRows(testing::customisedSettings(common::firstRunDefaults()));
    }
    void settingsFilesAsFound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QFETCH(QString, message);
        DesignerDb d;
        QVERIFY(testing::writeBytes(d.db.ini(), bytes));
        // The answer has to be queued before Main, because the message comes up while Main is
        // still running.
        if (!read)
            testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        DesignerStart r = Main(d.res);
        QCOMPARE(bool(r.window), read);
        QCOMPARE(r.exitCode, read ? 0 : 1);
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        if (read) {
            QVERIFY(shown.isEmpty());
            return;
        }
        QCOMPARE(shown.size(), 1);
        // The rows are built before the database exists, so the path of its settings file is put
        // into the expected text only here.
        QCOMPARE(shown[0].text, message.arg(d.db.ini()));
        QCOMPARE(readAll(d.db.ini()), bytes);
        QVERIFY(!mockupWindowLoaded());
        QVERIFY(d.notStarted());
    }

    // A missing layout key is reported; the designer ends without writing
    // LO and without starting the database program.
    void missingKeyEndsCleanly()
    {
        DesignerDb d;
        // The key is present but its text is no number, so laying out stops with error 13 instead
        // of using a default position.
        d.set(QStringLiteral("CTop4"), QStringLiteral("abc"));
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        DesignerStart r = Main(d.res);
        QVERIFY(!r.window);
        QCOMPARE(r.exitCode, 1);
        const auto shown = testing::ScriptedDialogs::instance().takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Unexpected error. Err 13 : Type mismatch"));
        // A layout that succeeds sets LO to 0, as layoutOnTheMockup checks. The fixture's 68 still
        // standing shows that Main gave up before that write.
        QCOMPARE(d.get(QStringLiteral("LO")), QStringLiteral("68"));
        QVERIFY(d.notStarted());
    }

    // Each row stores one layout key and names the mock-up object and the property that must then
    // show it. The values are ones picked for the test, so a key that is ignored or applied to the
    // wrong object fails its row.
    void layoutOnTheMockup_data()
    {
        QTest::addColumn<QString>("k");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("property");
        QTest::addColumn<double>("expected");
        QTest::newRow("title box top") << "tNTop"
                                       << "2100"
                                       << "Text1_0"
                                       << "top" << 2100.0;
        QTest::newRow("text box 3 left") << "tLeft3"
                                         << "7005"
                                         << "Text1_3"
                                         << "left" << 7005.0;
        QTest::newRow("body height") << "tHeight7"
                                     << "1234"
                                     << "Text1_7"
                                     << "height" << 1234.0;
        QTest::newRow("label 5 left") << "LLeft5"
                                      << "777"
                                      << "Label1_5"
                                      << "left" << 777.0;
        QTest::newRow("check box 29 width") << "CWidth29"
                                            << "1500"
                                            << "Check_29"
                                            << "width" << 1500.0;
        QTest::newRow("option 47 top (in its field)") << "RTop47"
                                                      << "330"
                                                      << "rbtn_47"
                                                      << "top" << 330.0;
        QTest::newRow("radio field 2 height") << "RFHeight2"
                                              << "900"
                                              << "Rfield_2"
                                              << "height" << 900.0;
        // The one row where the result differs from the stored value: 1500 is written, but the
        // height read back is 2055 because the box is made square.
        QTest::newRow("picture box made square") << "ImHeight"
                                                 << "1500"
                                                 << "Image1"
                                                 << "height" << 2055.0;
    }
    void layoutOnTheMockup()
    {
        QFETCH(QString, k);
        QFETCH(QString, value);
        QFETCH(QString, object);
        QFETCH(QString, property);
        QFETCH(double, expected);
        DesignerDb d;
        d.set(k, value);
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        // The lookup goes by object name, so these names are part of what the mock-up must keep; a
        // renamed object gives null and fails on the next line.
        auto *w = r.window->findChild<QWidget *>(object);
        QVERIFY(w);
        // Any property text other than top, left or width is read as the height.
        const double got = property == QLatin1String("top")     ? common::vb::top(w)
                           : property == QLatin1String("left")  ? common::vb::left(w)
                           : property == QLatin1String("width") ? common::vb::width(w)
                                                                : common::vb::height(w);
        QCOMPARE(got, expected);
        QCOMPARE(d.get(QStringLiteral("LO")), QStringLiteral("0"));
    }

    // Stores unusual values together and checks how each is interpreted, both in the designer's
    // state and on the windows. The text kept in the state can differ from what the control shows.
    void valuesAndWindowFromKeys()
    {
        DesignerDb d;
        d.set(QStringLiteral("CChecked3"), QStringLiteral("1"));
        // Options 6 and 7 exclude each other on the mock-up. With both stored as "True" the later
        // one ends up selected, while the state keeps "True" for both.
        d.set(QStringLiteral("RChecked6"), QStringLiteral("True"));
        d.set(QStringLiteral("RChecked7"), QStringLiteral("True"));
        // The required flag is compared as a number with 1: "1.0" counts as required, "2" does
        // not.
        d.set(QStringLiteral("tFull5"), QStringLiteral("1.0"));
        d.set(QStringLiteral("tFull6"), QStringLiteral("2"));
        // A lower-case "m" is not taken as the middle size; the designer falls back to "S" and
        // shows S.gif.
        d.set(QStringLiteral("InterfLeft"), QStringLiteral("m"));
        // White as the form colour gives the shapes a system colour for their border, so the
        // outline is not drawn white on white.
        d.set(QStringLiteral("Color6"), QStringLiteral("&H00FFFFFF"));
        d.set(QStringLiteral("FT2"), QStringLiteral("Kind"));
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        MockupWindow &s = *r.window;
        QCOMPARE(s.Check[3]->value(), 1);
        QCOMPARE(state().checkValues[3], QStringLiteral("1"));
        QVERIFY(s.rbtn[7]->value());
        QVERIFY(!s.rbtn[6]->value());
        QCOMPARE(state().optionValues[6], QStringLiteral("True"));
        QCOMPARE(state().optionValues[7], QStringLiteral("True"));
        QCOMPARE(state().textRequired[5], 1);
        QCOMPARE(state().textRequired[6], 0);
        QCOMPARE(state().interfaceSize, QStringLiteral("S"));
        QCOMPARE(s.Picture1->property("picture").toString(), QStringLiteral("S.gif"));
        QCOMPARE(s.Shape1[0]->borderColor(), plat::toColor(QStringLiteral("&H8000000C")));
        // Keys count the field names from 1 and the array from 0, so FT2 appears in TextF[1].
        QCOMPARE(toolWindow().TextF[1]->text(), QStringLiteral("Kind"));
        // The factor 15 turns pixels into the twips the window reports: 693 * 15 = 10395.
        QCOMPARE(s.winWidth(), 693.0 * 15); // pixels in the skinnable edition
        QCOMPARE(toolWindow().Check3->value(), 1);
        // The tool window comes up 333 ms after loading, buttons coloured.
        QTRY_VERIFY(toolWindow().isVisible());
        QCOMPARE(ToolWindow::backValue(toolWindow().btxt[1]), 0xC0FFFF);
        QCOMPARE(ToolWindow::backValue(toolWindow().btxt[8]), 0xFFC0C0);
    }

    // A caption that looks like markup is shown as it stands.
    void captionsArePlainText()
    {
        DesignerDb d;
        const QString markup = QStringLiteral("<b>Name</b> &amp; <i>x</i>");
        d.set(QStringLiteral("LText3"), markup);
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        MockupWindow &s = *r.window;
        // This label gets its caption from the settings file; label 5 further down gets its
        // caption by typing. Both ways must leave the text format plain.
        QLabel *l = s.Label1[3];
        QCOMPARE(common::vb::caption(l), markup);
        QCOMPARE(l->textFormat(), Qt::PlainText);
        // Laid out as its characters: as wide as the markup text itself.
        QVERIFY2(l->sizeHint().width() >= l->fontMetrics().horizontalAdvance(markup),
                 qPrintable(QString::number(l->sizeHint().width())));
        // Selecting label 5 first makes it the target of what is typed into Text0.
        toolWindow().bLabelClick(5);
        s.Text0->setText(QStringLiteral("<u>typed</u>"));
        QCOMPARE(s.Label1[5]->textFormat(), Qt::PlainText);
        QVERIFY(s.Label1[5]->sizeHint().width() >=
                s.Label1[5]->fontMetrics().horizontalAdvance(QStringLiteral("<u>typed</u>")));
    }

    // Runs the designer twice on one database, so that the second save has an earlier save point
    // to move. 2.INI holds the newest save and 1.INI the one before it.
    void standUpWritesTheLayoutAndRotates()
    {
        DesignerDb d;
        const QString one = d.res + QLatin1String("/1.INI");
        const QString two = d.res + QLatin1String("/2.INI");
        QByteArray firstSave;
        for (int run = 0; run < 2; ++run) {
            DesignerStart r = Main(d.res);
            QVERIFY(r.window);
            MockupWindow &s = *r.window;
            ToolWindow &t = toolWindow();
            // The position differs by run, 3000 and then 3001, so the two saves cannot have equal
            // bytes.
            common::vb::setTop(s.Text1[3], 3000 + run);
            common::vb::setVisible(s.Label1[2], false);
            t.TextF[0]->setText(QStringLiteral("  Full name  "));
            // The system colour &H8000000F has its top bit set and is stored as a signed 32-bit
            // number, which is -2147483633.
            ToolWindow::setBackValue(t.bFont[1], plat::toLong(QStringLiteral("&H8000000F")));
            t.Check3->setValue(run == 0 ? 1 : 0);
            t.standUp();
            QTRY_VERIFY_WITH_TIMEOUT(d.started(), testing::ProgramWaitMs);
            // Without removing the mark, the second run would see the first run's start and pass
            // without starting anything.
            QVERIFY(QFile::remove(d.mark));
            QCOMPARE(d.get(QStringLiteral("tTop3")), QString::number(3000 + run));
            QCOMPARE(d.get(QStringLiteral("LVisible2")), QStringLiteral("False"));
            // A hidden label still has its position stored, so it can be shown again in the same
            // place.
            QCOMPARE(d.get(QStringLiteral("LTop2")), QStringLiteral("4305"));
            QCOMPARE(d.get(QStringLiteral("FT1")), QStringLiteral("Full name"));
            QCOMPARE(d.get(QStringLiteral("Color1")), QStringLiteral("-2147483633"));
            QCOMPARE(d.get(QStringLiteral("Color11")), QStringLiteral("12632256"));
            QCOMPARE(d.get(QStringLiteral("FFONT")), QStringLiteral("MS Sans Serif"));
            QCOMPARE(d.get(QStringLiteral("tHeight7")), QStringLiteral("1000"));
            // "?" means that the key is absent: of these two text boxes only the body, number 7,
            // has its height stored.
            QCOMPARE(d.get(QStringLiteral("tHeight3")), QStringLiteral("?"));
            QCOMPARE(d.get(QStringLiteral("FCupmax")), QStringLiteral("3"));
            QCOMPARE(plat::getSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA")),
                     run == 0 ? QStringLiteral("1") : QStringLiteral("0"));
            // The save point is a byte-for-byte copy of the settings file as it stands after the
            // save.
            QCOMPARE(readAll(two), readAll(d.db.ini()));
            if (run == 0) {
                QVERIFY(!QFile::exists(one));
                firstSave = readAll(two);
            } else {
                // The second save has moved the first one from 2.INI to 1.INI unchanged.
                QCOMPARE(readAll(one), firstSave);
                QVERIFY(readAll(two) != firstSave);
            }
            // The next pass calls Main again and needs to start without a loaded mock-up.
            unloadMockupWindow();
        }
    }

    // Presets are written to the settings file as they are clicked, other edits only by "Stand
    // up". "Cancel" therefore has to restore the former and can simply drop the latter.
    void cancelPutsBackThePresetsOnly()
    {
        DesignerDb d;
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        MockupWindow &s = *r.window;
        // Taken after Main, which has itself changed LO from 68 to 0; an earlier copy would not
        // match at the end.
        const QByteArray before = readAll(d.db.ini());
        toolWindow().toolClick(3);
        s.Checked->setValue(1); // stored at once
        QCOMPARE(d.get(QStringLiteral("CChecked3")), QStringLiteral("1"));
        testing::ScriptedDialogs::instance().answerMessage(plat::vbOK);
        toolWindow().tool2Click(8); // radio field 2 is hidden
        QCOMPARE(testing::ScriptedDialogs::instance().takeShown().value(0).text,
                 QStringLiteral("First select its RadioField (2)   and make it Visible!"));
        // This move exists on the mock-up alone; the byte comparison below shows that it never
        // reaches the file.
        common::vb::setTop(s.Text1[2], 9999);
        toolWindow().cancel();
        QTRY_VERIFY_WITH_TIMEOUT(d.started(), testing::ProgramWaitMs);
        QCOMPARE(readAll(d.db.ini()), before);
        // Cancelling makes no save point.
        QVERIFY(!QFile::exists(d.res + QLatin1String("/2.INI")));
    }

    // A database program whose path is longer than the 254 characters of
    // other values: the designer starts it again from its whole path.
    void longProgramPathIsStartedAgain_data()
    {
        QTest::addColumn<bool>("standUp");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Stand up") << true;
    }
    void longProgramPathIsStartedAgain()
    {
        QFETCH(bool, standUp);
        // The length is split over a folder and a file name because a single name is commonly
        // limited to 255 bytes. The part below the database folder has 150 + 1 + 120 = 271
        // characters, already more than 254.
        DesignerDb d(QString(150, QLatin1Char('f')) + QLatin1Char('/') + QString(120, QLatin1Char('n')));
        QVERIFY(d.script.size() > 280);
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        if (standUp)
            toolWindow().standUp();
        else
            toolWindow().cancel();
        QTRY_VERIFY_WITH_TIMEOUT(d.started(), testing::ProgramWaitMs);
        QVERIFY(testing::ScriptedDialogs::instance().takeShown().isEmpty());
        // The whole path must also survive in the settings file, since "Stand up" writes that file
        // again.
        QCOMPARE(d.get(QStringLiteral("APP")), d.script);
    }

    // Closing the mock-up acts like leaving without saving: the program is started and the
    // settings keep the bytes they had once the layout was loaded.
    void closingTheWindowStartsTheProgram()
    {
        DesignerDb d;
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        QSignalSpy ended(r.window, &MockupWindow::unloaded);
        const QByteArray before = readAll(d.db.ini());
        r.window->close();
        // Checked without waiting, so the signal has to be sent before close() returns.
        QCOMPARE(ended.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(d.started(), testing::ProgramWaitMs);
        QCOMPARE(readAll(d.db.ini()), before);
    }
};

TAB_TEST_MAIN(TestDesigner)
#include "tst_designer.moc"
