// The selection and the property panels of the layout designer always act on
// one object: a choice that is refused leaves both as they were, and a panel
// never acts on an object of another kind.

#include "arrange/designerstart.h"
#include "arrange/designerstate.h"
#include "arrange/mockupwindow.h"
#include "arrange/toolwindow.h"
#include "platform/process.h"
#include "platform/units.h"
#include "tests/arrange/designerfixture.h"
#include "tests/support/scripteddialogs.h"

#include <QScrollBar>
#include <QtTest>

using namespace arrange;
using testing::DesignerDb;

namespace {

testing::ScriptedDialogs &dialogs()
{
    return testing::ScriptedDialogs::instance();
}

} // namespace

class TestDesignerPanels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { testing::cleanUpDesigner(); }

    // An option of a hidden radio field is refused; the panel that stays
    // open keeps acting on its own object, also through "Stand up".
    void refusedOptionKeepsTheSelection_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::newRow("label 3") << QStringLiteral("label");
        QTest::newRow("text box 5") << QStringLiteral("text");
        QTest::newRow("check box 2") << QStringLiteral("check");
        QTest::newRow("radio field 1") << QStringLiteral("field");
    }
    void refusedOptionKeepsTheSelection()
    {
        QFETCH(QString, panel);
        DesignerDb d;
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        MockupWindow &s = *r.window;
        ToolWindow &t = toolWindow();
        QVERIFY(!common::vb::visible(s.Rfield[7]));
        const QString check29 = common::vb::caption(s.Check[29]);
        const double option47 = common::vb::width(s.rbtn[47]);
        if (panel == QLatin1String("label"))
            t.bLabelClick(2);
        else if (panel == QLatin1String("text"))
            t.btxtClick(4);
        else if (panel == QLatin1String("check"))
            t.toolClick(1);
        else
            t.rfbtnClick(0);
        const int before = state().selectedIndex;
        dialogs().answerMessage(plat::vbOK);
        t.tool2Click(47);
        QCOMPARE(dialogs().takeShown().value(0).text,
                 QStringLiteral("First select its RadioField (8)   and make it Visible!"));
        QCOMPARE(state().selectedIndex, before);
        if (panel == QLatin1String("label")) {
            QVERIFY(common::vb::visible(s.Frame[2]));
            s.Text0->setText(QStringLiteral("Stood"));
            QCOMPARE(common::vb::caption(s.Label1[2]), QStringLiteral("Stood"));
        } else if (panel == QLatin1String("text")) {
            QVERIFY(common::vb::visible(s.Frame[3]));
            s.Scroll[4]->setValue(1500);
            QCOMPARE(common::vb::width(s.Text1[4]), 3000.0);
        } else if (panel == QLatin1String("check")) {
            QVERIFY(common::vb::visible(s.Frame[4]));
            s.titlecheck->setText(QStringLiteral("Stood"));
            QCOMPARE(common::vb::caption(s.Check[1]), QStringLiteral("Stood"));
        } else {
            QVERIFY(common::vb::visible(s.Frame[6]));
            s.Scroll[10]->setValue(4000);
            QCOMPARE(common::vb::width(s.Rfield[0]), 4000.0);
        }
        QCOMPARE(common::vb::caption(s.Check[29]), check29);
        QCOMPARE(common::vb::width(s.rbtn[47]), option47);
        t.standUp();
        QTRY_VERIFY(d.started());
        QCOMPARE(d.get(QStringLiteral("CText29")), check29);
        if (panel == QLatin1String("label"))
            QCOMPARE(d.get(QStringLiteral("LText2")), QStringLiteral("Stood"));
        else if (panel == QLatin1String("check"))
            QCOMPARE(d.get(QStringLiteral("CText1")), QStringLiteral("Stood"));
    }

    // A panel control changed while another kind of object is selected (or
    // none) changes no object at all.
    void panelsActOnTheirOwnKindOnly()
    {
        DesignerDb d;
        d.set(QStringLiteral("RFVisible0"), QStringLiteral("True"));
        DesignerStart r = Main(d.res);
        QVERIFY(r.window);
        MockupWindow &s = *r.window;
        ToolWindow &t = toolWindow();
        t.tool2Click(5); // option 6: its field is shown
        QCOMPARE(state().selectedIndex, 5);
        const QString label5 = common::vb::caption(s.Label1[5]);
        const double text5 = common::vb::width(s.Text1[5]);
        const double check5 = common::vb::width(s.Check[5]);
        s.Text0->setText(QStringLiteral("Elsewhere"));
        s.Scroll[4]->setValue(2222);
        s.Scroll[6]->setValue(3333);
        s.Check14->setValue(0);
        s.Checked->setValue(1);
        QCOMPARE(common::vb::caption(s.Label1[5]), label5);
        QCOMPARE(common::vb::width(s.Text1[5]), text5);
        QCOMPARE(common::vb::width(s.Check[5]), check5);
        QVERIFY(common::vb::visible(s.Label1[5]));
        QCOMPARE(d.get(QStringLiteral("CChecked5")), QStringLiteral("0"));
        // The option's own panel acts on it.
        s.titlecheck2->setText(QStringLiteral("Sixth"));
        QCOMPARE(common::vb::caption(s.rbtn[5]), QStringLiteral("Sixth"));
        // With every panel closed ("Interface") nothing acts.
        t.bFormClick();
        s.titlecheck2->setText(QStringLiteral("Closed"));
        QCOMPARE(common::vb::caption(s.rbtn[5]), QStringLiteral("Sixth"));
        // An index from outside the tables is refused, not followed.
        state().panel = PanelKind::Label;
        state().selectedIndex = 47;
        s.Text0->setText(QStringLiteral("Far"));
        s.b1[1]->click();
        state().panel = PanelKind::Text;
        s.Check2->setValue(0);
        QCOMPARE(selectedOf(PanelKind::Label, 17), -1);
    }
};

TAB_TEST_MAIN(TestDesignerPanels)
#include "tst_designer_panels.moc"
