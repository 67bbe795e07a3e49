// Fonts and colours: the font buttons and the colour swatches.

#include "arrange/toolwindow.h"

#include "arrange/buttonback.h"
#include "arrange/designerstate.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/units.h"

#include <QFontInfo>
#include <QPushButton>

namespace arrange {

namespace {

std::int32_t swatchValue(const QPushButton *b)
{
    return ToolWindow::backValue(b);
}

} // namespace

void ToolWindow::bFontClick(int index)
{
    DesignerState &s = state();
    MockupWindow &m = mockupWindow();
    try {
        common::vb::setVisible(m.Share1, false);
        const int group = index == 0 ? 1 : index == 7 ? 2 : index == 9 ? 3 : index == 12 ? 4 : 0;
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
            const double chosen = f->pointSizeF() > 0 ? f->pointSizeF() : f->pixelSize() * 72.0 / 96.0;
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
        const auto plainColour = [&](int button, int k, void (MockupWindow::*apply)()) {
            const auto r = choose(k);
            if (!r)
                return;
            setBackValue(bFont[size_t(button)], *r);
            store(k, *r);
            (m.*apply)();
        };
        const auto copy = [&](int from, int into, int k) {
            const std::int32_t v = swatchValue(bFont[size_t(from)]);
            setBackValue(bFont[size_t(into)], v);
            store(k, v);
            return v;
        };
        switch (index) {
        case 1:
        case 2:
            plainColour(index, index, &MockupWindow::pFFFFont);
            break;
        case 3:
        case 4:
            plainColour(index, index, &MockupWindow::pFFFFont2);
            break;
        case 5:
        case 8:
            plainColour(index, index, &MockupWindow::pFFFFont3);
            break;
        case 10:
            plainColour(10, 7, &MockupWindow::pFFFFont4);
            break;
        case 11:
            plainColour(11, 9, &MockupWindow::pFFFFont4);
            break;
        case 6: {
            const auto r = choose(6);
            if (!r)
                return;
            for (int b : {6, 14, 15, 16, 18, 21, 22})
                setBackValue(bFont[size_t(b)], *r);
            const QColor c = plat::colorFromValue(*r);
            for (OutlineShape *sh : m.Shape2)
                sh->setFillColor(c);
            m.setBackColor(c);
            store(6, *r);
            const QColor outline = *r == 0xFFFFFF ? plat::toColor(QStringLiteral("&H8000000C")) : QColor(Qt::white);
            for (OutlineShape *sh : m.Shape1)
                sh->setBorderColor(outline);
            break;
        }
        case 13: {
            const auto r = choose(10);
            if (!r)
                return;
            setBackValue(bFont[13], *r);
            for (common::Panel *f : m.Rfield)
                common::vb::setBackColor(f, plat::colorFromValue(*r));
            store(10, *r);
            setBackValue(bFont[17], swatchValue(bFont[13]));
            break;
        }
        case 23: {
            bFormClick();
            const auto r = choose(0);
            if (!r)
                return;
            setBackValue(bFont[23], *r);
            store(0, *r);
            common::vb::setForeColor(m.Label1[17], plat::colorFromValue(*r));
            break;
        }
        case 19: {
            bFormClick();
            const auto r = choose(11);
            if (!r)
                return;
            store(11, *r);
            setBackValue(bFont[19], *r);
            common::vb::setBackColor(m.Picture1, plat::colorFromValue(*r));
            common::vb::setBackColor(m.Label1[17], plat::colorFromValue(*r));
            break;
        }
        case 20: {
            bFormClick();
            const auto r = choose(12);
            if (!r)
                return;
            store(12, *r);
            setBackValue(bFont[20], *r);
            break;
        }
        case 14:
            copy(6, 1, 1);
            m.pFFFFont();
            break;
        case 15:
            copy(6, 3, 3);
            m.pFFFFont2();
            break;
        case 16:
            copy(6, 5, 5);
            m.pFFFFont3();
            break;
        case 17:
            copy(17, 10, 7);
            m.pFFFFont4();
            break;
        case 18: {
            const std::int32_t v = copy(6, 13, 10);
            for (common::Panel *f : m.Rfield)
                common::vb::setBackColor(f, plat::colorFromValue(v));
            setBackValue(bFont[17], v);
            break;
        }
        case 21: {
            bFormClick();
            const std::int32_t v = copy(21, 19, 11);
            common::vb::setBackColor(m.Picture1, plat::colorFromValue(v));
            common::vb::setBackColor(m.Label1[17], plat::colorFromValue(v));
            break;
        }
        case 22:
            copy(22, 20, 12);
            break;
        default:
            break;
        }
    } catch (const plat::RuntimeError &) {
        // A value that does not convert ends the click; what was done stays.
    }
}

} // namespace arrange
