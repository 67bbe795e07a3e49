// The object lists of the tool window and the panel loaders behind them.

#include "arrange/toolwindow.h"

#include "arrange/designerstate.h"
#include "arrange/mockuphelpers.h"
#include "common/settingskeys.h"
#include "platform/convert.h"
#include "platform/dialogs.h"

#include <QPushButton>
#include <QScrollBar>

namespace keys = common::keys;

namespace arrange {

// Fills the tool window's panels from the objects of the mock-up and marks the chosen object
// there. A click handler stores the index in the shared state, has the matching pSel function load
// the object's current values into its panel, then lays a marker over the object if it is visible.
// Each pSel function first runs pVisible, which hides all panels and resets the panel kind to
// None, so the kind has to be set after that call. The short functions such as pCh reload a panel
// from the stored index without placing a marker.
void ToolWindow::pVisible()
{
    state().panel = PanelKind::None;
    common::vb::setVisible(bForm, true);
    for (common::Panel *f : mockupWindow().Frame)
        common::vb::setVisible(f, false);
}

// Index 0 is the odd one out: it shows FrametxtName in place of the Visible and Required boxes,
// and writeLayout stores neither value for it. Titles count from 1, so index 4 is shown as number
// 5.
void ToolWindow::pSelText(int i)
{
    MockupWindow &m = mockupWindow();
    const DesignerState &s = state();
    m.setWindowTitle(mockup::objectTitle(PanelKind::Text) + QString::number(i + 1));
    pVisible();
    state().panel = PanelKind::Text;
    common::vb::setVisible(m.FrametxtName, i == 0);
    common::vb::setVisible(m.Check2, i != 0);
    common::vb::setVisible(m.Check3, i != 0);
    m.Check3->setValue(s.textRequired[size_t(i)] == 1 ? 1 : 0);
    m.Check2->setValue(common::vb::visible(m.Text1[size_t(i)]) ? 1 : 0);
    // Text box 7 is the only one whose height can be set here, and the only one whose height
    // writeLayout stores. The scroll bar is disabled for the others and keeps its old value.
    if (i == 7) {
        m.Scroll[3]->setEnabled(true);
        m.Scroll[3]->setValue(int(plat::roundHalfEven(common::vb::height(m.Text1[7]))));
        common::vb::setVisible(m.Label906[2], true);
    } else {
        m.Scroll[3]->setEnabled(false);
        common::vb::setVisible(m.Label906[2], false);
    }
    // The bar works in half units of the width, with integer division after the rounding: a width
    // of 1501 gives 750.
    m.Scroll[4]->setValue(int(plat::roundHalfEven(common::vb::width(m.Text1[size_t(i)]))) / 2);
    common::vb::setVisible(m.Frame[3], true);
}

void ToolWindow::pSelField(int i)
{
    MockupWindow &m = mockupWindow();
    m.setWindowTitle(mockup::objectTitle(PanelKind::Field) + QString::number(i + 1));
    pVisible();
    state().panel = PanelKind::Field;
    m.Check5->setValue(common::vb::visible(m.Rfield[size_t(i)]) ? 1 : 0);
    // The required flags of the radio fields count from 1 while the fields count from 0, so field
    // 0 reads radioRequired[1]. The rFull keys in writeLayout use the same numbering from 1.
    m.Check7->setValue(state().radioRequired[size_t(i + 1)] == 1 ? 1 : 0);
    common::vb::setVisible(m.Frame[6], true);
    m.Scroll[9]->setValue(int(plat::roundHalfEven(common::vb::height(m.Rfield[size_t(i)]))));
    m.Scroll[10]->setValue(int(plat::roundHalfEven(common::vb::width(m.Rfield[size_t(i)]))));
}

void ToolWindow::pSelLabel(int i)
{
    MockupWindow &m = mockupWindow();
    m.setWindowTitle(mockup::objectTitle(PanelKind::Label) + QString::number(i + 1));
    pVisible();
    state().panel = PanelKind::Label;
    m.Check14->setValue(common::vb::visible(m.Label1[size_t(i)]) ? 1 : 0);
    m.Text0->setText(common::vb::caption(m.Label1[size_t(i)]));
    common::vb::setVisible(m.Frame[2], true);
}

void ToolWindow::pSelCheck(int i)
{
    MockupWindow &m = mockupWindow();
    m.setWindowTitle(mockup::objectTitle(PanelKind::Check) + QString::number(i + 1));
    pVisible();
    state().panel = PanelKind::Check;
    m.Check1->setValue(common::vb::visible(m.Check[size_t(i)]) ? 1 : 0);
    m.Scroll[5]->setValue(int(plat::roundHalfEven(common::vb::height(m.Check[size_t(i)]))));
    m.Scroll[6]->setValue(int(plat::roundHalfEven(common::vb::width(m.Check[size_t(i)]))));
    m.titlecheck->setText(common::vb::caption(m.Check[size_t(i)]));
    common::vb::setVisible(m.Frame[4], true);
}

void ToolWindow::pSelOption(int i)
{
    MockupWindow &m = mockupWindow();
    m.setWindowTitle(mockup::objectTitle(PanelKind::Option) + QString::number(i + 1));
    pVisible();
    state().panel = PanelKind::Option;
    m.Check6->setValue(common::vb::visible(m.rbtn[size_t(i)]) ? 1 : 0);
    m.poClear();
    m.Scroll[7]->setValue(int(plat::roundHalfEven(common::vb::height(m.rbtn[size_t(i)]))));
    m.Scroll[8]->setValue(int(plat::roundHalfEven(common::vb::width(m.rbtn[size_t(i)]))));
    m.titlecheck2->setText(common::vb::caption(m.rbtn[size_t(i)]));
    common::vb::setVisible(m.Frame[5], true);
}

// There is one image, so no index is taken, and the mock-up's window title stays as the last
// object left it.
void ToolWindow::pSelImage()
{
    MockupWindow &m = mockupWindow();
    pVisible();
    state().panel = PanelKind::Image;
    m.Check4->setValue(common::vb::visible(m.Image1) ? 1 : 0);
    common::vb::setVisible(m.Frame[0], true);
    m.Check8->setValue(state().pictureRequired ? 1 : 0);
}

// Needs the last indexed click to have been on a check box: selectedIndex is one number shared by
// all kinds of object, and nothing here tells which kind it belongs to. The same holds for pRb,
// pL, pF and pT with their own kinds.
void ToolWindow::pCh()
{
    mockupWindow().poClear();
    pSelCheck(state().selectedIndex);
}

void ToolWindow::pRb()
{
    mockupWindow().poClear();
    pSelOption(state().selectedIndex);
}

void ToolWindow::pL()
{
    mockupWindow().poClear();
    pSelLabel(state().selectedIndex);
}

void ToolWindow::pF()
{
    mockupWindow().poClear();
    pSelField(state().selectedIndex);
}

void ToolWindow::pT()
{
    mockupWindow().poClear();
    pSelText(state().selectedIndex);
}

void ToolWindow::pIM()
{
    mockupWindow().poClear();
    pSelImage();
}

// The marker starts at the object's own left and top, so the extra size shows at the right and the
// bottom. The height comes before the width in the arguments: 80, 70 makes it 80 higher and 70
// wider. Raising it keeps it above its sibling widgets.
void ToolWindow::placeMarker(QFrame *marker, QWidget *object, double dh, double dw)
{
    common::vb::move(marker, common::vb::left(object), common::vb::top(object), common::vb::width(object) + dw,
                     common::vb::height(object) + dh);
    common::vb::setVisible(marker, true);
    marker->raise();
}

void ToolWindow::btxtClick(int i)
{
    MockupWindow &m = mockupWindow();
    state().selectedIndex = i;
    pSelText(i);
    if (common::vb::visible(m.Text1[size_t(i)]))
        placeMarker(m.Share1, m.Text1[size_t(i)], 80, 70);
    else
        m.poClear();
}

void ToolWindow::bLabelClick(int i)
{
    MockupWindow &m = mockupWindow();
    state().selectedIndex = i;
    pSelLabel(i);
    if (common::vb::visible(m.Label1[size_t(i)]))
        placeMarker(m.Share1, m.Label1[size_t(i)], 0, 0);
    else
        m.poClear();
}

void ToolWindow::toolClick(int i)
{
    MockupWindow &m = mockupWindow();
    state().selectedIndex = i;
    // Set here so that the kind is already Check while Checked gets its value; pSelCheck resets it
    // and sets it once more.
    state().panel = PanelKind::Check;
    // The preset comes from the stored settings, not from the check box on the mock-up. It is read
    // as a number, since writeLayout stores check boxes as numbers and options as boolean text.
    m.Checked->setValue(readsAsOne(readKey(keys::indexed(keys::CChecked, i))) ? 1 : 0);
    pSelCheck(i);
    if (common::vb::visible(m.Check[size_t(i)]))
        placeMarker(m.Share1, m.Check[size_t(i)], 90, 90);
    else
        m.poClear();
}

void ToolWindow::rfbtnClick(int i)
{
    MockupWindow &m = mockupWindow();
    state().selectedIndex = i;
    // Clearing first covers the hidden field too, so no else branch is needed below.
    m.poClear();
    pSelField(i);
    if (common::vb::visible(m.Rfield[size_t(i)]))
        placeMarker(m.Share1, m.Rfield[size_t(i)], 90, 90);
}

// selectedIndex is left alone, so it still holds the index of the object clicked before the image.
void ToolWindow::bImageClick()
{
    MockupWindow &m = mockupWindow();
    pSelImage();
    if (common::vb::visible(m.Image1))
        placeMarker(m.Share1, m.Image1, 50, 50);
    else
        m.poClear();
}

void ToolWindow::tool2Click(int i)
{
    MockupWindow &m = mockupWindow();
    DesignerState &s = state();
    // Options come in groups of six, one group for each radio field: option 13 gives 13 / 6 = 2,
    // which the message shows as RadioField (3).
    const int g = i / 6;
    // An option of a hidden radio field cannot be chosen: the selection and
    // the open panel stay on the object they had.
    if (!common::vb::visible(m.Rfield[size_t(g)])) {
        plat::msgBox(QStringLiteral("First select its RadioField (") + QString::number(g + 1) +
                         QStringLiteral(")   and make it Visible!"),
                     plat::vbInformation, QString(), this);
        return;
    }
    s.selectedIndex = i;
    s.selectedGroup = g;
    s.panel = PanelKind::Option;
    if (readsAsTrue(readKey(keys::indexed(keys::RChecked, i)))) {
        m.Checked2->setValue(1);
        m.rbtn[size_t(i)]->setValue(true);
    } else {
        m.Checked2->setValue(0);
        m.rbtn[size_t(i)]->setValue(false);
    }
    pSelOption(i);
    if (common::vb::visible(m.rbtn[size_t(i)])) {
        m.poClear();
        // Options use the marker of their own group instead of Share1, placed after poClear so
        // that the call cannot undo it.
        placeMarker(m.RBShape[size_t(g)], m.rbtn[size_t(i)], 90, 90);
    } else {
        common::vb::setVisible(m.RBShape[size_t(g)], false);
    }
}

} // namespace arrange
