// "Stand up" and "Cancel": the layout written, the save points, the
// presets put back.

#include "arrange/toolwindow.h"

#include "arrange/designerstate.h"
#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "common/settingskeys.h"
#include "platform/atomicfile.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/profile.h"
#include "platform/usersettings.h"

#include <cerrno>
#include <QApplication>
#include <QComboBox>
#include <QFile>

namespace keys = common::keys;

namespace arrange {

// Ends the designer in one of two ways, each closing the mock-up. standUp collects the whole
// layout from the widgets and the shared state, writes it to the settings file, moves the save
// points on and stores one user setting; cancel writes back just the check box and option values
// held in the state. Both begin with pleaseWait, which pushes an override cursor that has to be
// popped exactly once. A failed standUp does that through endWait, which also makes the windows
// usable again, while the other paths pop the cursor themselves before closing.
void ToolWindow::pleaseWait(bool mockupToo)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setWindowTitle(QStringLiteral("<< Please Wait! >>"));
    setEnabled(false);
    if (mockupToo)
        mockupWindow().setEnabled(false);
}

// Used when standUp fails and the designer stays open. It enables both windows, so it fits either
// form of pleaseWait.
void ToolWindow::endWait()
{
    QApplication::restoreOverrideCursor();
    setWindowTitle(QStringLiteral("Lists of objects"));
    setEnabled(true);
    mockupWindow().setEnabled(true);
}

// Gathers every entry in memory first and touches the file only in the last statement, whose
// result and error code go back to the caller. Positions, sizes, captions and visibility come from
// the mock-up's widgets; fonts and required flags come from the state. The state's iniPath must be
// set before the call, since it decides both the target and the unit of the window size.
bool ToolWindow::writeLayout(int *error)
{
    const DesignerState &s = state();
    MockupWindow &m = mockupWindow();
    // Has to run before winTop, winLeft, winWidth and winHeight are read further down.
    m.takeWindowGeometry();
    QList<QPair<QString, QString>> kv;
    // An entry of an INI file ends with its line, so a caption with a line break has to be brought
    // onto one line before it is stored.
    const auto put = [&kv](const QString &k, const QString &v) { kv.append({k, common::iniValueOnOneLine(v)}); };
    const auto num = [](double v) { return numberText(v); };
    const auto flag = [](const QWidget *w) { return plat::boolText(common::vb::visible(w)); };
    put(keys::InterfLeft, s.interfaceSize);
    for (int g = 1; g <= 4; ++g) {
        // The first group has no number in its keys: the font names go to FFONT, FFONT2, FFONT3
        // and FFONT4.
        const QString sfx = g == 1 ? QString() : QString::number(g);
        put(keys::FSize + sfx, s.fontSize[size_t(g)]);
        put(QStringLiteral("FFONT") + sfx, s.fontName[size_t(g)]);
        put(keys::FBold + sfx, s.fontBold[size_t(g)]);
        put(keys::FItalic + sfx, s.fontItalic[size_t(g)]);
    }
    // Each colour from its swatch, in the first-run set's order.
    namespace colour = keys::colour;
    // The first number of a pair goes into the key, the second picks the button in bFont. A colour
    // missing from this table would not be saved, whatever the state holds for it.
    const std::pair<int, int> colours[] = {{colour::CounterText, CounterTextSwatch},
                                           {colour::LabelBack, LabelBackSwatch},
                                           {colour::LabelText, LabelTextSwatch},
                                           {colour::TextBoxBack, TextBoxBackSwatch},
                                           {colour::TextBoxText, TextBoxTextSwatch},
                                           {colour::CheckBoxBack, CheckBoxBackSwatch},
                                           {colour::FormBack, FormBackSwatch},
                                           {colour::CheckBoxText, CheckBoxTextSwatch},
                                           {colour::OptionBack, OptionBackSwatch},
                                           {colour::OptionText, OptionTextSwatch},
                                           {colour::RadioFieldBack, RadioFieldBackSwatch},
                                           {colour::PanelBack, PanelBackSwatch},
                                           {colour::EditBarBack, EditBarBackSwatch}};
    for (const auto &[k, b] : colours)
        put(keys::indexed(keys::Color, k), colorText(backValue(bFont[size_t(b)])));
    put(keys::ImTop, num(common::vb::top(m.Image1)));
    put(keys::ImLeft, num(common::vb::left(m.Image1)));
    put(keys::ImHeight, num(common::vb::height(m.Image1)));
    put(keys::ImWidth, num(common::vb::width(m.Image1)));
    put(keys::ImVisible, flag(m.Image1));
    // Text box 0 gets a position and a width only; its panel offers no Visible or Required choice.
    put(keys::tNTop, num(common::vb::top(m.Text1[0])));
    put(keys::tNLeft, num(common::vb::left(m.Text1[0])));
    put(keys::tNWidth, num(common::vb::width(m.Text1[0])));
    for (int i = 1; i <= 16; ++i) {
        const QWidget *t = m.Text1[size_t(i)];
        put(keys::indexed(keys::tTop, i), num(common::vb::top(t)));
        put(keys::indexed(keys::tLeft, i), num(common::vb::left(t)));
        put(keys::indexed(keys::tWidth, i), num(common::vb::width(t)));
        put(keys::indexed(keys::tVisible, i), flag(t));
        if (i == 7)
            put(keys::tHeight7, num(common::vb::height(t)));
        put(keys::indexed(keys::tFull, i), s.textRequired[size_t(i)] == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Numbered from 1 to 8, unlike the RF keys of the same fields below, which run from 0 to 7:
    // the field stored under RFTop 0 has its required flag under rFull 1.
    for (int i = 1; i <= 8; ++i)
        put(keys::indexed(keys::rFull, i), s.radioRequired[size_t(i)] == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    put(keys::pFull, s.pictureRequired ? QStringLiteral("1") : QStringLiteral("0"));
    // Labels 0 to 16 are stored. Label1[17] is left out; it takes its colours from the counter
    // text and panel swatches.
    for (int i = 0; i <= 16; ++i) {
        const QWidget *l = m.Label1[size_t(i)];
        put(keys::indexed(keys::LTop, i), num(common::vb::top(l)));
        put(keys::indexed(keys::LLeft, i), num(common::vb::left(l)));
        put(keys::indexed(keys::LText, i), common::vb::caption(l));
        put(keys::indexed(keys::LVisible, i), flag(l));
    }
    for (int i = 0; i < 30; ++i) {
        const common::CheckBox *c = m.Check[size_t(i)];
        put(keys::indexed(keys::CTop, i), num(common::vb::top(c)));
        put(keys::indexed(keys::CLeft, i), num(common::vb::left(c)));
        put(keys::indexed(keys::CHeight, i), num(common::vb::height(c)));
        put(keys::indexed(keys::CWidth, i), num(common::vb::width(c)));
        put(keys::indexed(keys::CChecked, i), QString::number(c->value()));
        put(keys::indexed(keys::CText, i), common::vb::caption(c));
        put(keys::indexed(keys::CVisible, i), flag(c));
    }
    for (int i = 0; i < 48; ++i) {
        const common::OptionButton *o = m.rbtn[size_t(i)];
        put(keys::indexed(keys::RTop, i), num(common::vb::top(o)));
        put(keys::indexed(keys::RLeft, i), num(common::vb::left(o)));
        put(keys::indexed(keys::RHeight, i), num(common::vb::height(o)));
        put(keys::indexed(keys::RWidth, i), num(common::vb::width(o)));
        // Boolean text here, a number for the check boxes above. toolClick and tool2Click read the
        // two forms back with different tests, so a change of format has to be made on both sides.
        put(keys::indexed(keys::RChecked, i), plat::boolText(o->value()));
        put(keys::indexed(keys::RText, i), common::vb::caption(o));
        put(keys::indexed(keys::RVisible, i), flag(o));
    }
    for (int g = 0; g < 8; ++g) {
        const QWidget *f = m.Rfield[size_t(g)];
        put(keys::indexed(keys::RFTop, g), num(common::vb::top(f)));
        put(keys::indexed(keys::RFLeft, g), num(common::vb::left(f)));
        put(keys::indexed(keys::RFHeight, g), num(common::vb::height(f)));
        put(keys::indexed(keys::RFWidth, g), num(common::vb::width(f)));
        put(keys::indexed(keys::RFVisible, g), flag(f));
    }
    put(keys::FTop, num(m.winTop()));
    put(keys::FLeft, num(m.winLeft()));
    // The size in the unit of the edition of the file written.
    const bool pixels = sizeInPixels(s.iniPath);
    put(keys::FWidth, windowSizeText(m.winWidth(), pixels));
    put(keys::FHeight, windowSizeText(m.winHeight(), pixels));
    // The tool window's own position, in twips, as event() last noted it on a move while the
    // window was visible.
    put(keys::FTop2, num(m_top));
    put(keys::FLeft2, num(m_left));
    for (int i = 0; i < 7; ++i)
        put(keys::indexed(keys::FT, i + 1), TextF[size_t(i)]->text().trimmed());
    put(keys::FCupauto, QString::number(Check1->value()));
    put(keys::FCupmax, QString::number(Combo1->currentIndex()));
    put(keys::Tsaveauto, QString::number(Check2->value()));
    // The whole layout goes into the file in one replacement.
    return common::writeSettings(s.iniPath, kv, error);
}

// The steps run in a fixed order and the first failure ends the run with the designer still open.
// What was written before the failure stays: if a save point cannot be copied, the new layout is
// already in the settings file.
void ToolWindow::standUp()
{
    DesignerState &s = state();
    // Set before writeLayout, which writes to this path and chooses the size unit by it.
    s.iniPath = ownSettingsFile();
    pleaseWait(true);
    // A step that fails stops the run, told with the file and the cause.
    const auto fail = [this](const QString &path, int error) {
        // The wait state ends before the message opens, so the user does not answer it under a
        // wait cursor with both windows disabled.
        endWait();
        plat::tellFailedWrite(plat::writeErrorMessage(path, error), plat::vbCritical);
    };
    int error = 0;
    if (!writeLayout(&error))
        return fail(s.iniPath, error);
    // Save points: 2.INI moves down to 1.INI, the settings file becomes 2.INI.
    const auto copyWhole = [&error](const QString &from, const QString &to) {
        // The source is read completely before the target is written. The read gives no error code
        // of its own, so EIO stands for any failure to read.
        const std::optional<QByteArray> bytes = plat::readFileNoLink(from);
        if (!bytes)
            error = EIO;
        return bytes && plat::writeFileNoLink(to, *bytes, &error);
    };
    const QString f = s.ownFolder;
    // The order matters: with layout A in 2.INI and B just written, 1.INI gets A and then 2.INI
    // gets B. The other way round both would hold B and A would be lost. A source that does not
    // exist is skipped, so without a 2.INI the file 1.INI is left untouched.
    for (const auto &[from, to] : {std::pair{f + QLatin1String("/2.INI"), f + QLatin1String("/1.INI")},
                                   std::pair{ownSettingsFile(), f + QLatin1String("/2.INI")}})
        if (QFile::exists(from) && !copyWhole(from, to))
            return fail(to, error);
    plat::saveSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA"),
                      Check3->value() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    // The override cursor belongs to the whole application and would outlast the window. The title
    // and the disabled state need no undoing, as the mock-up closes next.
    QApplication::restoreOverrideCursor();
    mockupWindow().close();
}

// Leaves the mock-up enabled during the wait. Fonts, colours, positions and sizes are not written,
// so those entries stay in the file as they are.
void ToolWindow::cancel()
{
    const DesignerState &s = state();
    pleaseWait(false);
    QList<QPair<QString, QString>> kv;
    for (int i = 0; i < 30; ++i)
        kv.append({keys::indexed(keys::CChecked, i), s.checkValues[size_t(i)]});
    for (int i = 0; i < 48; ++i)
        kv.append({keys::indexed(keys::RChecked, i), s.optionValues[size_t(i)]});
    // The result is not used: the mock-up closes whether or not the values could be written.
    common::writeSettingsOrTell(s.iniPath, kv);
    QApplication::restoreOverrideCursor();
    mockupWindow().close();
}

} // namespace arrange
