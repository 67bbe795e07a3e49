// The property panels of the mock-up: what each control does to the
// selected object.

#include "arrange/mockupwindow.h"

#include "arrange/mockuphelpers.h"
#include "common/dbsettings.h"
#include "common/settingskeys.h"

#include <QPushButton>
#include <QScrollBar>

namespace keys = common::keys;

namespace arrange {

using namespace mockup;

// Wires the property panels to the objects of the mock-up. Each handler asks selectedOf for the
// object its panel works on and does nothing when the answer is negative, so a control whose panel
// is not in use leaves the layout alone. Most changes stay on the widgets or in the designer
// state, but the "Checked" boxes write to the settings file at once. The corner buttons go through
// park, which works out the place and hides the markers.
void MockupWindow::connectPanels()
{
    // Some handlers below hold this reference, so the state must outlive the connections.
    DesignerState &s = state();
    // Help-position buttons.
    const auto parkButtons = [this](std::array<QPushButton *, 4> &buttons, PanelKind kind, auto objectOf, int count,
                                    bool inField) {
        // The lambda runs long after this function has returned, so k, kind and objectOf are
        // captured by value.
        for (int k = 0; k < 4; ++k)
            connect(buttons[size_t(k)], &QPushButton::clicked, this, [this, k, kind, objectOf, count, inField] {
                // The picture is a single object without an index; instead its panel must be the
                // open one, which the next test checks.
                const int i = kind == PanelKind::Image ? 0 : selectedOf(kind, count);
                if (i >= 0 && (kind != PanelKind::Image || state().panel == kind))
                    park(objectOf(i), k, inField);
            });
    };
    parkButtons(
        b1, PanelKind::Label, [this](int i) -> QWidget * { return Label1[size_t(i)]; }, 17, false);
    parkButtons(
        b1i, PanelKind::Image, [this](int) -> QWidget * { return Image1; }, 1, false);
    parkButtons(
        b1t, PanelKind::Text, [this](int i) -> QWidget * { return Text1[size_t(i)]; }, 17, false);
    parkButtons(
        bch, PanelKind::Check, [this](int i) -> QWidget * { return Check[size_t(i)]; }, 30, false);
    // True because options are children of a radio field and their coordinates count from its
    // corner, not from the window's.
    parkButtons(
        brb, PanelKind::Option, [this](int i) -> QWidget * { return rbtn[size_t(i)]; }, 48, true);
    parkButtons(
        brf, PanelKind::Field, [this](int i) -> QWidget * { return Rfield[size_t(i)]; }, 8, false);
    // "Visible" boxes.
    const auto visibleBox = [this](common::CheckBox *box, PanelKind kind, int count, auto objectOf) {
        connect(box, &common::CheckBox::click, this, [this, box, kind, count, objectOf] {
            // Gives the picture index 0 while its panel is open and -1 otherwise, so one test
            // below covers every kind.
            const int i = kind == PanelKind::Image ? (state().panel == kind ? 0 : -1) : selectedOf(kind, count);
            if (i < 0)
                return;
            poClear();
            const bool on = box->value() != 0;
            common::vb::setVisible(objectOf(i), on);
            // The tool window is told as well, so that it shows the same visibility as the
            // mock-up.
            toolWindowLink().showObjectVisible(kind, i, on);
        });
    };
    visibleBox(Check14, PanelKind::Label, 17, [this](int i) -> QWidget * { return Label1[size_t(i)]; });
    visibleBox(Check4, PanelKind::Image, 1, [this](int) -> QWidget * { return Image1; });
    visibleBox(Check2, PanelKind::Text, 17, [this](int i) -> QWidget * { return Text1[size_t(i)]; });
    visibleBox(Check1, PanelKind::Check, 30, [this](int i) -> QWidget * { return Check[size_t(i)]; });
    visibleBox(Check6, PanelKind::Option, 48, [this](int i) -> QWidget * { return rbtn[size_t(i)]; });
    visibleBox(Check5, PanelKind::Field, 8, [this](int i) -> QWidget * { return Rfield[size_t(i)]; });
    // Required boxes.
    connect(Check3, &common::CheckBox::click, this, [this, &s] {
        const int i = selectedOf(PanelKind::Text, 17);
        if (i >= 0)
            s.textRequired[size_t(i)] = Check3->value() == 1 ? 1 : 0;
    });
    connect(Check7, &common::CheckBox::click, this, [this, &s] {
        const int i = selectedOf(PanelKind::Field, 8);
        // Radio flags are stored from index 1, hence the added 1; the text flags above use the
        // box's own index.
        if (i >= 0)
            s.radioRequired[size_t(i + 1)] = Check7->value() == 1 ? 1 : 0;
    });
    connect(Check8, &common::CheckBox::click, this, [this, &s] {
        if (s.panel == PanelKind::Image)
            s.pictureRequired = Check8->value() == 1;
    });
    // "Checked": the new-record value, stored at once.
    connect(Checked, &common::CheckBox::click, this, [this, &s] {
        const int i = selectedOf(PanelKind::Check, 30);
        if (i < 0)
            return;
        poClear();
        // A value other than 1, such as the grey state 2, is stored as 0.
        Check[size_t(i)]->setValue(Checked->value() == 1 ? 1 : 0);
        common::writeSettingsOrTell(s.iniPath,
                                    {{keys::indexed(keys::CChecked, i), QString::number(Check[size_t(i)]->value())}});
    });
    connect(Checked2, &common::CheckBox::click, this, [this, &s] {
        const int i = selectedOf(PanelKind::Option, 48);
        if (i < 0)
            return;
        poClear();
        // Clearing an option touches this one key; the others of its group keep their stored
        // values.
        if (Checked2->value() != 1) {
            rbtn[size_t(i)]->setValue(false);
            common::writeSettingsOrTell(s.iniPath, {{keys::indexed(keys::RChecked, i), QStringLiteral("False")}});
            return;
        }
        // The option and the others of its group in one write.
        common::KeyValues group{{keys::indexed(keys::RChecked, i), QStringLiteral("True")}};
        rbtn[size_t(i)]->setValue(true);
        // Six options make a group. For i = 27 the integer division gives 6 * 4 = 24, so 24 to 29
        // are visited and those other than 27 are stored as "False".
        for (int j = 6 * (i / 6); j <= 6 * (i / 6) + 5; ++j)
            if (j != i)
                group.append({keys::indexed(keys::RChecked, j), QStringLiteral("False")});
        common::writeSettingsOrTell(s.iniPath, group);
    });
    // Size bars: each acts on the object of its own panel only.
    for (int b = 0; b < 11; ++b) {
        // valueChanged also fires when code sets a bar or narrows its range, not just when the
        // user drags it, which is why the cases test the open panel.
        connect(Scroll[size_t(b)], &QScrollBar::valueChanged, this, [this, b, &s](int v) {
            switch (b) {
            case 0:
                // Loading sets the picture's bar before any panel is open.
                common::vb::setHeight(Image1, v);
                common::vb::setWidth(Image1, v);
                break;
            case 1:
                // formMouseMove sets this bar too; without the test the window could be resized
                // while another panel is in use.
                if (s.panel == PanelKind::Window)
                    setWinHeight(v);
                break;
            case 2:
                if (s.panel == PanelKind::Window)
                    setWinWidth(v);
                break;
            case 3:
            case 4: {
                const int i = selectedOf(PanelKind::Text, 17);
                if (i < 0)
                    break;
                // The width bar counts in half widths: a value of 3000 gives a box 6000 wide, so
                // it reaches twice as far as its own range.
                if (b == 3)
                    common::vb::setHeight(Text1[size_t(i)], v);
                else
                    common::vb::setWidth(Text1[size_t(i)], 2 * v);
                break;
            }
            case 5:
            case 6: {
                const int i = selectedOf(PanelKind::Check, 30);
                if (i < 0)
                    break;
                if (b == 5)
                    common::vb::setHeight(Check[size_t(i)], v);
                else
                    common::vb::setWidth(Check[size_t(i)], v);
                break;
            }
            case 7:
            case 8: {
                const int i = selectedOf(PanelKind::Option, 48);
                if (i < 0)
                    break;
                if (b == 7)
                    common::vb::setHeight(rbtn[size_t(i)], v);
                else
                    common::vb::setWidth(rbtn[size_t(i)], v);
                break;
            }
            case 9:
            case 10: {
                const int i = selectedOf(PanelKind::Field, 8);
                if (i < 0)
                    break;
                if (b == 9) {
                    common::vb::setHeight(Rfield[size_t(i)], v);
                    // The outline copies the height the field really has, which keeps the two
                    // together if the field did not take v exactly.
                    common::vb::setHeight(Shape1[size_t(i)], common::vb::height(Rfield[size_t(i)]));
                } else {
                    common::vb::setWidth(Rfield[size_t(i)], v);
                    common::vb::setWidth(Shape1[size_t(i)], common::vb::width(Rfield[size_t(i)]));
                }
                break;
            }
            default:
                break;
            }
        });
        Scroll[size_t(b)]->installEventFilter(this);
    }
    // Caption boxes.
    connect(Text0, &common::TextBox::changed, this, [this] {
        // Runs at each change of the text, so the label follows the typing. With no label selected
        // the text goes nowhere.
        const int i = selectedOf(PanelKind::Label, 17);
        if (i >= 0)
            common::vb::setCaption(Label1[size_t(i)], Text0->text());
    });
    connect(titlecheck, &common::TextBox::changed, this, [this] {
        const int i = selectedOf(PanelKind::Check, 30);
        if (i >= 0)
            common::vb::setCaption(Check[size_t(i)], titlecheck->text());
    });
    connect(titlecheck2, &common::TextBox::changed, this, [this] {
        const int i = selectedOf(PanelKind::Option, 48);
        if (i >= 0)
            common::vb::setCaption(rbtn[size_t(i)], titlecheck2->text());
    });
    Text0->editor()->installEventFilter(this);
}

// Moves an object to one of four corners: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
// In a window 10000 by 8000, an object 1000 by 300 parked at 3 gets left 10000 - 1000 - 55 = 8945
// and top 8000 - 300 - 333 = 7367.
void MockupWindow::park(QWidget *w, int index, bool inField)
{
    const double ww = common::vb::width(w);
    const double hh = common::vb::height(w);
    // Option buttons are parked within a radio field's frame (the first
    // field's size, as all fields share one size in the usual layout).
    const double W = inField ? common::vb::width(Rfield[0]) : m_width;
    const double H = inField ? common::vb::height(Rfield[0]) : m_height;
    double l = 0, t = 0;
    switch (index) {
    case 0:
        l = 0;
        // In the window the top left place starts at 1100, lower than the top right one, while
        // within a field it starts at the very top.
        t = inField ? 0 : 1100;
        break;
    case 1:
        l = W - ww - 55;
        t = 0;
        break;
    case 2:
        l = 0;
        // The 333 twips kept free at the bottom apply to the window alone; in a field the object
        // ends at the lower edge.
        t = inField ? H - hh : H - hh - 333;
        break;
    default:
        l = W - ww - 55;
        t = inField ? H - hh : H - hh - 333;
        break;
    }
    // Rounded to single precision before being set, the same way for both coordinates.
    common::vb::setLeft(w, double(float(l)));
    common::vb::setTop(w, double(float(t)));
    poClear();
}

} // namespace arrange
