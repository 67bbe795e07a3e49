// Fonts and colours: the font buttons and the colour swatches.

#include "arrange/toolwindow.h"

#include "arrange/buttonback.h"
#include "arrange/designerstate.h"
#include "common/settingskeys.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/units.h"

#include <QFontInfo>
#include <QPushButton>

namespace arrange {

namespace colour = common::keys::colour;

namespace {

// Handles every click on the font and colour buttons in bFont. A font button changes one of four
// font groups, a swatch asks for a colour, and a copy button takes over a colour already shown on
// a button without asking. A new colour goes to its swatch and, as text, to the state, and is then
// applied to the mock-up where it has something to show there. Both places must stay in step,
// because writeLayout saves colours from the swatches while the dialogs open on the colours in the
// state.
std::int32_t swatchValue(const QPushButton *b)
{
    return ToolWindow::backValue(b);
}

} // namespace

// Tries three kinds of button in turn: the font groups, the swatches in the table, then the
// special cases of the switch. The first two return when done. Cancel in a dialog returns before
// any font or colour is stored.
void ToolWindow::bFontClick(int index)
{
    DesignerState &s = state();
    MockupWindow &m = mockupWindow();
    try {
        common::vb::setVisible(m.Share1, false);
        // The group number indexes the font arrays of the state, which count from 1, and matches
        // the key suffix used by writeLayout. 0 means that the button is no font button.
        const int group = index == LabelsFont       ? 1
                          : index == TextBoxesFont  ? 2
                          : index == CheckBoxesFont ? 3
                          : index == OptionsFont    ? 4
                                                    : 0;
        if (group != 0) {
            // The dialog opens on the group's font as the mock-up shows it:
            // the face that stands in for the stored one, in points.
            const double points = double(float(plat::toDouble(s.fontSize[size_t(group)])));
            QFont initial = plat::makeFont(s.fontName[size_t(group)], points, plat::toBool(s.fontBold[size_t(group)]),
                                           plat::toBool(s.fontItalic[size_t(group)]));
            initial.setPointSizeF(points);
            // The face and style as the font database names them, so that
            // the dialog finds them in its lists.
            const QFontInfo shown(initial);
            initial.setFamily(shown.family());
            initial.setStyleName(shown.styleName());
            const std::optional<QFont> f = plat::dialogs().font({initial, QString(), this});
            if (!f) // Cancel keeps the group as it was
                return;
            // Qt reports a point size of -1 for a font that was sized in pixels. Such a size is
            // converted at 96 pixels to the inch: 16 pixels give 16 * 72 / 96 = 12 points.
            const double chosen = f->pointSizeF() > 0 ? f->pointSizeF() : f->pixelSize() * 72.0 / 96.0;
            // Seven digits are about what a single precision number holds, so the noise of the
            // conversion is cut off: 8.1 becomes 8.10000038 as a float and is stored as 8.1.
            s.fontSize[size_t(group)] = QString::number(double(float(chosen)), 'g', 7);
            // The stand-in face chosen again keeps the stored name.
            if (f->family() != initial.family())
                s.fontName[size_t(group)] = f->family();
            s.fontBold[size_t(group)] = plat::boolText(f->bold());
            s.fontItalic[size_t(group)] = plat::boolText(f->italic());
            if (group == 1) {
                m.pFFFFont();
            } else if (group == 2) {
                common::vb::FontSpec group2{s.fontName[2], double(float(chosen)), f->bold(), f->italic()};
                common::vb::setFont(m.ContrLabel, group2);
                m.ContrLabel->refit();
                m.pFFFFont2();
            } else if (group == 3) {
                m.pFFFFont3();
            } else {
                m.pFFFFont4();
            }
            return;
        }
        // Asks for a colour, starting from the one stored under k, and gives no value on Cancel.
        // It stores nothing itself, so callers can return at once with everything as it was.
        const auto choose = [this, &s](int k) -> std::optional<std::int32_t> {
            const QColor current = plat::toColor(s.colors[size_t(k)]);
            const std::optional<QColor> c = plat::dialogs().color({current, QString(), this});
            if (!c)
                return std::nullopt;
            // The colour taken unchanged keeps its value (a system colour
            // stays one).
            if (c->rgb() == current.rgb())
                return std::int32_t(plat::toLong(s.colors[size_t(k)]));
            return plat::colorValue(*c);
        };
        const auto store = [&s](int k, std::int32_t v) { s.colors[size_t(k)] = QString::number(v); };
        // The swatches whose colour only one font group's member applies.
        static constexpr struct {
            int button;
            int colour;
            // Takes no arguments, so the new colour has to be in the swatch and the state before
            // the call.
            void (MockupWindow::*apply)();
        } plainSwatches[] = {
            {LabelBackSwatch, colour::LabelBack, &MockupWindow::pFFFFont},
            {LabelTextSwatch, colour::LabelText, &MockupWindow::pFFFFont},
            {TextBoxBackSwatch, colour::TextBoxBack, &MockupWindow::pFFFFont2},
            {TextBoxTextSwatch, colour::TextBoxText, &MockupWindow::pFFFFont2},
            {CheckBoxBackSwatch, colour::CheckBoxBack, &MockupWindow::pFFFFont3},
            {CheckBoxTextSwatch, colour::CheckBoxText, &MockupWindow::pFFFFont3},
            {OptionBackSwatch, colour::OptionBack, &MockupWindow::pFFFFont4},
            {OptionTextSwatch, colour::OptionText, &MockupWindow::pFFFFont4},
        };
        for (const auto &p : plainSwatches) {
            if (p.button != index)
                continue;
            const auto r = choose(p.colour);
            if (!r)
                return;
            setBackValue(bFont[size_t(index)], *r);
            store(p.colour, *r);
            (m.*p.apply)();
            return;
        }
        // Takes the colour from one button to another and into the state without a dialog, and
        // returns it for callers that have more to paint.
        const auto copy = [&](int from, int into, int k) {
            const std::int32_t v = swatchValue(bFont[size_t(from)]);
            setBackValue(bFont[size_t(into)], v);
            store(k, v);
            return v;
        };
        switch (index) {
        case FormBackSwatch: {
            const auto r = choose(colour::FormBack);
            if (!r)
                return;
            // The copy buttons take the form's colour along, so they show what a click on them
            // would apply. OptionBackCopy is missing on purpose: it follows the radio field's
            // colour.
            for (int b : {FormBackSwatch, LabelBackCopy, TextBoxBackCopy, CheckBoxBackCopy, RadioFieldBackCopy,
                          PanelBackCopy, EditBarBackCopy})
                setBackValue(bFont[size_t(b)], *r);
            const QColor c = plat::colorFromValue(*r);
            for (OutlineShape *sh : m.Shape2)
                sh->setFillColor(c);
            m.setBackColor(c);
            store(colour::FormBack, *r);
            // White outlines would vanish on a white form, so exactly 0xFFFFFF switches them to a
            // system colour; any other value gets white.
            const QColor outline = *r == 0xFFFFFF ? plat::toColor(QStringLiteral("&H8000000C")) : QColor(Qt::white);
            for (OutlineShape *sh : m.Shape1)
                sh->setBorderColor(outline);
            break;
        }
        case RadioFieldBackSwatch: {
            const auto r = choose(colour::RadioFieldBack);
            if (!r)
                return;
            setBackValue(bFont[RadioFieldBackSwatch], *r);
            for (common::Panel *f : m.Rfield)
                common::vb::setBackColor(f, plat::colorFromValue(*r));
            store(colour::RadioFieldBack, *r);
            // Options sit on their radio field, so the button that offers them a matching
            // background follows the field instead of the form.
            setBackValue(bFont[OptionBackCopy], swatchValue(bFont[RadioFieldBackSwatch]));
            break;
        }
        case CounterTextSwatch: {
            // Brings up the form's panel before the dialog opens, and it stays up if the dialog is
            // cancelled.
            bFormClick();
            const auto r = choose(colour::CounterText);
            if (!r)
                return;
            setBackValue(bFont[CounterTextSwatch], *r);
            store(colour::CounterText, *r);
            common::vb::setForeColor(m.Label1[17], plat::colorFromValue(*r));
            break;
        }
        case PanelBackSwatch: {
            bFormClick();
            const auto r = choose(colour::PanelBack);
            if (!r)
                return;
            store(colour::PanelBack, *r);
            setBackValue(bFont[PanelBackSwatch], *r);
            common::vb::setBackColor(m.Picture1, plat::colorFromValue(*r));
            // The counter label lies outside the label group, so pFFFFont is not used for it here;
            // it is painted together with Picture1 to keep one background.
            common::vb::setBackColor(m.Label1[17], plat::colorFromValue(*r));
            break;
        }
        case EditBarBackSwatch: {
            bFormClick();
            const auto r = choose(colour::EditBarBack);
            if (!r)
                return;
            // Only the state and the swatch change; nothing on the mock-up is painted for this
            // colour.
            store(colour::EditBarBack, *r);
            setBackValue(bFont[EditBarBackSwatch], *r);
            break;
        }
        case LabelBackCopy:
            copy(FormBackSwatch, LabelBackSwatch, colour::LabelBack);
            m.pFFFFont();
            break;
        case TextBoxBackCopy:
            copy(FormBackSwatch, TextBoxBackSwatch, colour::TextBoxBack);
            m.pFFFFont2();
            break;
        case CheckBoxBackCopy:
            copy(FormBackSwatch, CheckBoxBackSwatch, colour::CheckBoxBack);
            m.pFFFFont3();
            break;
        case OptionBackCopy:
            // The source is the clicked button itself, which holds the radio field's colour.
            // Taking FormBackSwatch here would give options the form's colour even on a field of
            // another colour.
            copy(OptionBackCopy, OptionBackSwatch, colour::OptionBack);
            m.pFFFFont4();
            break;
        case RadioFieldBackCopy: {
            const std::int32_t v = copy(FormBackSwatch, RadioFieldBackSwatch, colour::RadioFieldBack);
            for (common::Panel *f : m.Rfield)
                common::vb::setBackColor(f, plat::colorFromValue(v));
            // Keeps the options' copy button equal to the field's new colour, as the
            // RadioFieldBackSwatch case does.
            setBackValue(bFont[OptionBackCopy], v);
            break;
        }
        case PanelBackCopy: {
            bFormClick();
            // Reads its own colour, which the FormBackSwatch case sets along with the form's.
            // EditBarBackCopy works the same way.
            const std::int32_t v = copy(PanelBackCopy, PanelBackSwatch, colour::PanelBack);
            common::vb::setBackColor(m.Picture1, plat::colorFromValue(v));
            common::vb::setBackColor(m.Label1[17], plat::colorFromValue(v));
            break;
        }
        case EditBarBackCopy:
            copy(EditBarBackCopy, EditBarBackSwatch, colour::EditBarBack);
            break;
        default:
            break;
        }
    } catch (const plat::RuntimeError &) {
        // A value that does not convert ends the click; what was done stays.
    }
}

} // namespace arrange
