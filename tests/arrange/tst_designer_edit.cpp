// Editing on the layout designer: the object lists and property panels,
// fonts and colours, the interface size, dragging and sizing on the mock-up,
// and the import of another database's layout.

#include "arrange/designerstart.h"
#include "arrange/designerstate.h"
#include "arrange/mockupwindow.h"
#include "arrange/toolwindow.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "tests/arrange/designerfixture.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/waits.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace arrange;
using testing::DesignerDb;

namespace {

// Sends one mouse event straight to the widget, in its own pixel coordinates. sendEvent returns
// after the event is handled, so the result can be checked on the next line. button is the one
// that changed and held the ones down, hence moves pass NoButton with the dragged button in held.
void mouse(QWidget *w, QEvent::Type type, QPoint pixels, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(pixels), w->mapToGlobal(QPointF(pixels)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

testing::ScriptedDialogs &dialogs()
{
    return testing::ScriptedDialogs::instance();
}

} // namespace

// The tests drive the tool window's click handlers and the mock-up's controls, then compare the
// objects, the shared state and, after "Stand up", the settings file. Positions are in twips, 15
// to a pixel.
class TestDesignerEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { testing::cleanUpDesigner(); }

    void listsAndPanels()
    {
        DesignerDb d;
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        MockupWindow &s = *r.window;
        ToolWindow &t = toolWindow();
        // The title box: no visibility or required box; width in steps of 2.
        t.btxtClick(0);
        QCOMPARE(s.windowTitle(), QStringLiteral("object - TextBox 1"));
        QVERIFY(common::vb::visible(s.FrametxtName));
        QVERIFY(!common::vb::visible(s.Check2));
        // The bar holds half the width: 847 * 2 = 1694.
        QCOMPARE(s.Scroll[4]->value(), 847);
        QCOMPARE(common::vb::width(s.Text1[0]), 1694.0);
        QVERIFY(!s.Scroll[3]->isEnabled());
        QVERIFY(common::vb::visible(s.Share1));
        // Hiding text box 2 hides its field name and recolours its button.
        t.btxtClick(2);
        // The check box acts on the object chosen last, which is why btxtClick(2) has to come
        // first.
        s.Check2->setValue(0);
        QVERIFY(!common::vb::visible(s.Text1[2]));
        QVERIFY(!common::vb::visible(t.TextF[2]));
        QCOMPARE(ToolWindow::backValue(t.btxt[2]), 0xFFC0C0);
        // The body's height bar.
        t.btxtClick(7);
        QVERIFY(s.Scroll[3]->isEnabled());
        QCOMPARE(s.Scroll[3]->value(), 1000);
        // Labels are renamed as the caption is typed.
        t.bLabelClick(4);
        s.Text0->setText(QStringLiteral("Price"));
        QCOMPARE(common::vb::caption(s.Label1[4]), QStringLiteral("Price"));
        // Help-position "2" of a label.
        s.b1[1]->click();
        QCOMPARE(common::vb::top(s.Label1[4]), 0.0);
        // Aligned to the right edge: the window's width less the label's own width and a margin of
        // 55.
        QCOMPARE(common::vb::left(s.Label1[4]), s.winWidth() - common::vb::width(s.Label1[4]) - 55);
        // An option of a hidden radio field.
        dialogs().answerMessage(plat::vbOK);
        t.tool2Click(47);
        QCOMPARE(dialogs().takeShown().value(0).text,
                 QStringLiteral("First select its RadioField (8)   and make it Visible!"));
        // Radio field sized by its bar, outline with it.
        t.rfbtnClick(2);
        s.Scroll[9]->setValue(900);
        QCOMPARE(common::vb::height(s.Rfield[2]), 900.0);
        QCOMPARE(common::vb::height(s.Shape1[2]), 900.0);
        // "Checked" of an option stores its field's presets at once.
        s.Check5->setValue(1);
        t.tool2Click(14);
        s.Checked2->setValue(1);
        // Both neighbours are in the file before "Stand up" is called, so the whole field is
        // stored, not just the option clicked.
        QCOMPARE(d.get(QStringLiteral("RChecked14")), QStringLiteral("True"));
        QCOMPARE(d.get(QStringLiteral("RChecked15")), QStringLiteral("False"));
        QVERIFY(s.rbtn[14]->value());
        t.standUp();
        QTRY_VERIFY_WITH_TIMEOUT(d.started(), testing::ProgramWaitMs);
        QCOMPARE(d.get(QStringLiteral("LText4")), QStringLiteral("Price"));
        QCOMPARE(d.get(QStringLiteral("tVisible2")), QStringLiteral("False"));
        QCOMPARE(d.get(QStringLiteral("RFHeight2")), QStringLiteral("900"));
        QCOMPARE(d.get(QStringLiteral("RFVisible2")), QStringLiteral("True"));
    }

    void fontsColoursAndSize()
    {
        DesignerDb d;
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        MockupWindow &s = *r.window;
        ToolWindow &t = toolWindow();
        // An empty answer stands for a cancelled font dialog; the size must stay at 12.
        dialogs().answerFont(std::nullopt);
        t.bFontClick(0);
        QCOMPARE(state().fontSize[1], QStringLiteral("12"));
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSizeF(9.75);
        f.setItalic(true);
        dialogs().answerFont(f);
        t.bFontClick(9);
        // The size is kept as text with a decimal point, and the fraction must not be rounded
        // away.
        QCOMPARE(state().fontSize[3], QStringLiteral("9.75"));
        QCOMPARE(state().fontItalic[3], QStringLiteral("True"));
        QCOMPARE(common::vb::font(s.Check[0]).size, 9.75);
        dialogs().answerColor(QColor(Qt::white));
        t.bFontClick(6);
        QCOMPARE(s.Shape1[0]->borderColor(), plat::toColor(QStringLiteral("&H8000000C")));
        // One chosen form colour also recolours these other buttons, which must stay in step with
        // it.
        for (int b : {6, 14, 15, 16, 18, 21, 22})
            QCOMPARE(ToolWindow::backValue(t.bFont[size_t(b)]), 0xFFFFFF);
        // No further colour answer is queued: the white comes from the form colour, 0xFFFFFF,
        // stored in decimal as 16777215.
        t.bFontClick(15); // text boxes take the form colour
        QCOMPARE(state().colors[3], QStringLiteral("16777215"));
        t.formActivate();
        QCOMPARE(t.Combo->currentText(), QStringLiteral("Middium"));
        // The list entry is set first and the handler then called directly, in place of a user's
        // choice; entry 2 is the large size.
        t.Combo->setCurrentIndex(2);
        t.comboClick();
        QCOMPARE(state().interfaceSize, QStringLiteral("L"));
        QCOMPARE(s.Picture1->property("picture").toString(), QStringLiteral("L.gif"));
        QCOMPARE(common::vb::left(s.Shape2[0]), 5530.0);
        t.standUp();
        QTRY_VERIFY_WITH_TIMEOUT(d.started(), testing::ProgramWaitMs);
        QCOMPARE(d.get(QStringLiteral("Color6")), QStringLiteral("16777215"));
        QCOMPARE(d.get(QStringLiteral("Color3")), QStringLiteral("16777215"));
        // A colour nobody touched is still written, as a signed number.
        QCOMPARE(d.get(QStringLiteral("Color1")), QStringLiteral("-2147483633"));
        QCOMPARE(d.get(QStringLiteral("FSize3")), QStringLiteral("9.75"));
        QCOMPARE(d.get(QStringLiteral("FFONT3")), QStringLiteral("DejaVu Serif"));
        QCOMPARE(d.get(QStringLiteral("InterfLeft")), QStringLiteral("L"));
    }

    void dragAndSize()
    {
        DesignerDb d;
        // The check box is made visible by its key before Main reads the layout, so there is
        // something to drag.
        d.set(QStringLiteral("CVisible0"), QStringLiteral("True"));
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        MockupWindow &s = *r.window;
        common::CheckBox *c = s.Check[0];
        const double l0 = common::vb::left(c), t0 = common::vb::top(c);
        mouse(c, QEvent::MouseButtonPress, {4, 4}, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(common::vb::visible(s.T));
        QCOMPARE(state().selectedIndex, 0);
        QVERIFY(common::vb::visible(s.Frame[4]));
        // From (4, 4) to (24, 14) is 20 by 10 pixels, which moves the box and its marker T by 300
        // and 150 twips.
        mouse(c, QEvent::MouseMove, {24, 14}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(common::vb::left(c), l0 + 300);
        QCOMPARE(common::vb::top(c), t0 + 150);
        QCOMPARE(common::vb::left(s.T), l0 + 300);
        QCOMPARE(s.windowTitle(), QStringLiteral("object - CheckBox 1"));
        mouse(c, QEvent::MouseButtonRelease, {4, 4}, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!common::vb::visible(s.T));
        QCOMPARE(c->value(), 0); // the stored preset, not a toggle
        // Past the window's edge.
        mouse(c, QEvent::MouseButtonPress, {4, 4}, Qt::LeftButton, Qt::LeftButton);
        // The pointer moves 204 pixels to the left, 3060 twips, and the box follows it beyond the
        // edge without being held at 0.
        mouse(c, QEvent::MouseMove, {-200, -100}, Qt::NoButton, Qt::LeftButton);
        mouse(c, QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton, Qt::NoButton);
        QVERIFY(common::vb::left(c) < 0);
        // Sizing with the right button held after a press.
        const double w0 = common::vb::width(c);
        // With the right button the pointer's position becomes the size: 40 * 15 = 600 wide and 30
        // * 15 = 450 high.
        mouse(c, QEvent::MouseMove, {40, 30}, Qt::NoButton, Qt::RightButton);
        QCOMPARE(common::vb::width(c), 600.0);
        QCOMPARE(common::vb::height(c), 450.0);
        // Guards the check above: it would prove nothing if the box had been 600 wide from the
        // start.
        QVERIFY(w0 != 600.0);
        // A right-button press selects nothing.
        state().selectedIndex = 5;
        dialogs().answerMessage(plat::vbOK);
        mouse(s.Text1[3]->editor(), QEvent::MouseButtonPress, {2, 2}, Qt::RightButton, Qt::RightButton);
        const auto shown = dialogs().takeShown();
        QCOMPARE(shown.value(0).text, QStringLiteral("Please use Left Mouse Button!"));
        QCOMPARE(shown.value(0).title, QStringLiteral("Info"));
        QCOMPARE(state().selectedIndex, 5);
        // Option presses use the marker of their field.
        mouse(s.rbtn[47], QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(state().selectedGroup, 7);
        QVERIFY(common::vb::visible(s.T2[7]));
        mouse(s.rbtn[47], QEvent::MouseButtonRelease, {1, 1}, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!common::vb::visible(s.T2[7]));
    }

    // Only the exact version text of the plain edition is accepted. The last row differs by one
    // blank inside the quotes, which counts and makes the import refuse.
    void import_data()
    {
        QTest::addColumn<QString>("ver");
        QTest::addColumn<bool>("taken");
        QTest::newRow("plain edition") << QStringLiteral("zkv1s_") << true;
        QTest::newRow("skinnable edition") << QStringLiteral("zkv1s") << false;
        QTest::newRow("trailing blank quoted") << QStringLiteral("\"zkv1s_ \"") << false;
    }
    void import()
    {
        QFETCH(QString, ver);
        QFETCH(bool, taken);
        // Two databases are needed: the layout is read from other, while saving and starting the
        // program must stay with own.
        DesignerDb own;
        DesignerDb other;
        other.set(QStringLiteral("ver"), ver);
        other.set(QStringLiteral("tTop3"), QStringLiteral("4444"));
        DesignerStart r = Main(own.res);
        QVERIFY(r.window);
        // Nothing chosen; then a folder without a settings file.
        dialogs().answerFile(std::nullopt);
        r.window->pLoadset();
        dialogs().answerFile(other.res);
        dialogs().answerMessage(plat::vbOK);
        r.window->pLoadset();
        QCOMPARE(dialogs().takeShown().last().text,
                 QStringLiteral("The selected folder does not contain the right file!"));
        dialogs().answerFile(other.db.folder);
        // Only a refused version shows a message that needs an answer.
        if (!taken)
            dialogs().answerMessage(plat::vbOK);
        r.window->pLoadset();
        // 4920 is the position in the first-run layout; a refused import must leave it as it was.
        QCOMPARE(common::vb::top(r.window->Text1[3]), taken ? 4444.0 : 4920.0);
        QCOMPARE(state().iniPath, taken ? other.db.ini() : own.db.ini());
        // Laying out from the other database also sets its LO to 0, which is why its bytes are
        // taken only after the import.
        QCOMPARE(other.get(QStringLiteral("LO")), taken ? QStringLiteral("0") : QStringLiteral("68"));
        const QByteArray otherBefore = testing::readAll(other.db.ini());
        toolWindow().standUp();
        QTRY_VERIFY_WITH_TIMEOUT(own.started(), testing::ProgramWaitMs);
        QCOMPARE(own.get(QStringLiteral("tTop3")), taken ? QStringLiteral("4444") : QStringLiteral("4920"));
        // Saving must go to the designer's own database even though iniPath pointed to the other
        // one after the import; the save point follows the same rule.
        QCOMPARE(testing::readAll(other.db.ini()), otherBefore);
        QVERIFY(QFile::exists(own.res + QLatin1String("/2.INI")));
        QVERIFY(!QFile::exists(other.res + QLatin1String("/2.INI")));
    }
};

TAB_TEST_MAIN(TestDesignerEdit)
#include "tst_designer_edit.moc"
