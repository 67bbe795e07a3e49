// "Stand up" and "Cancel": the layout written, the save points, the
// presets put back.

#include "arrange/toolwindow.h"

#include "arrange/designerstate.h"
#include "common/inifunctions.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/profile.h"
#include "platform/usersettings.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>

namespace arrange {

void ToolWindow::pleaseWait(bool mockupToo)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setWindowTitle(QStringLiteral("<< Please Wait! >>"));
    setEnabled(false);
    if (mockupToo)
        mockupWindow().setEnabled(false);
}

void ToolWindow::endWait()
{
    QApplication::restoreOverrideCursor();
    setWindowTitle(QStringLiteral("Lists of objects"));
    setEnabled(true);
    mockupWindow().setEnabled(true);
}

bool ToolWindow::writeLayout()
{
    const DesignerState &s = state();
    MockupWindow &m = mockupWindow();
    m.takeWindowGeometry();
    QList<QPair<QString, QString>> kv;
    const auto put = [&kv](const QString &k, const QString &v) { kv.append({k, iniValueOnOneLine(v)}); };
    const auto num = [](double v) { return numberText(v); };
    const auto flag = [](const QWidget *w) { return plat::boolText(vb::visible(w)); };
    put(QStringLiteral("InterfLeft"), s.interfaceSize);
    for (int g = 1; g <= 4; ++g) {
        const QString sfx = g == 1 ? QString() : QString::number(g);
        put(QStringLiteral("FSize") + sfx, s.fontSize[size_t(g)]);
        put(QStringLiteral("FFONT") + sfx, s.fontName[size_t(g)]);
        put(QStringLiteral("FBold") + sfx, s.fontBold[size_t(g)]);
        put(QStringLiteral("FItalic") + sfx, s.fontItalic[size_t(g)]);
    }
    const std::pair<int, int> colours[] = {{0, 23}, {1, 1},  {2, 2},  {3, 3},   {4, 4},   {5, 5},  {6, 6},
                                           {8, 8},  {7, 10}, {9, 11}, {10, 13}, {11, 19}, {12, 20}};
    for (const auto &[k, b] : colours)
        put(key("Color", k), colorText(backValue(bFont[size_t(b)])));
    put(QStringLiteral("ImTop"), num(vb::top(m.Image1)));
    put(QStringLiteral("ImLeft"), num(vb::left(m.Image1)));
    put(QStringLiteral("ImHeight"), num(vb::height(m.Image1)));
    put(QStringLiteral("ImWidth"), num(vb::width(m.Image1)));
    put(QStringLiteral("ImVisible"), flag(m.Image1));
    put(QStringLiteral("tNTop"), num(vb::top(m.Text1[0])));
    put(QStringLiteral("tNLeft"), num(vb::left(m.Text1[0])));
    put(QStringLiteral("tNWidth"), num(vb::width(m.Text1[0])));
    for (int i = 1; i <= 16; ++i) {
        const QWidget *t = m.Text1[size_t(i)];
        put(key("tTop", i), num(vb::top(t)));
        put(key("tLeft", i), num(vb::left(t)));
        put(key("tWidth", i), num(vb::width(t)));
        put(key("tVisible", i), flag(t));
        if (i == 7)
            put(QStringLiteral("tHeight7"), num(vb::height(t)));
        put(key("tFull", i), s.textRequired[size_t(i)] == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    }
    for (int i = 1; i <= 8; ++i)
        put(key("rFull", i), s.radioRequired[size_t(i)] == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    put(QStringLiteral("pFull"), s.pictureRequired ? QStringLiteral("1") : QStringLiteral("0"));
    for (int i = 0; i <= 16; ++i) {
        const QWidget *l = m.Label1[size_t(i)];
        put(key("LTop", i), num(vb::top(l)));
        put(key("LLeft", i), num(vb::left(l)));
        put(key("LText", i), vb::caption(l));
        put(key("LVisible", i), flag(l));
    }
    for (int i = 0; i < 30; ++i) {
        const core::CheckBox *c = m.Check[size_t(i)];
        put(key("CTop", i), num(vb::top(c)));
        put(key("CLeft", i), num(vb::left(c)));
        put(key("CHeight", i), num(vb::height(c)));
        put(key("CWidth", i), num(vb::width(c)));
        put(key("CChecked", i), QString::number(c->value()));
        put(key("CText", i), vb::caption(c));
        put(key("CVisible", i), flag(c));
    }
    for (int i = 0; i < 48; ++i) {
        const core::OptionButton *o = m.rbtn[size_t(i)];
        put(key("RTop", i), num(vb::top(o)));
        put(key("RLeft", i), num(vb::left(o)));
        put(key("RHeight", i), num(vb::height(o)));
        put(key("RWidth", i), num(vb::width(o)));
        put(key("RChecked", i), plat::boolText(o->value()));
        put(key("RText", i), vb::caption(o));
        put(key("RVisible", i), flag(o));
    }
    for (int g = 0; g < 8; ++g) {
        const QWidget *f = m.Rfield[size_t(g)];
        put(key("RFTop", g), num(vb::top(f)));
        put(key("RFLeft", g), num(vb::left(f)));
        put(key("RFHeight", g), num(vb::height(f)));
        put(key("RFWidth", g), num(vb::width(f)));
        put(key("RFVisible", g), flag(f));
    }
    put(QStringLiteral("FTop"), num(m.winTop()));
    put(QStringLiteral("FLeft"), num(m.winLeft()));
    // The size in the unit of the edition of the file written.
    const bool pixels = sizeInPixels(s.iniPath);
    put(QStringLiteral("FWidth"), windowSizeText(m.winWidth(), pixels));
    put(QStringLiteral("FHeight"), windowSizeText(m.winHeight(), pixels));
    put(QStringLiteral("FTop2"), num(m_top));
    put(QStringLiteral("FLeft2"), num(m_left));
    for (int i = 0; i < 7; ++i)
        put(key("FT", i + 1), TextF[size_t(i)]->text().trimmed());
    put(QStringLiteral("FCupauto"), QString::number(Check1->value()));
    put(QStringLiteral("FCupmax"), QString::number(Combo1->currentIndex()));
    put(QStringLiteral("Tsaveauto"), QString::number(Check2->value()));
    // The whole layout goes into the file in one replacement.
    return plat::writeProfileStrings(s.iniPath, QStringLiteral("Settings"), kv);
}

void ToolWindow::standUp()
{
    DesignerState &s = state();
    s.iniPath = ownSettingsFile();
    pleaseWait(true);
    const auto fail = [this](int number) {
        endWait();
        plat::msgBox(plat::RuntimeError(number).unexpectedMessage(), plat::vbCritical);
    };
    if (!writeLayout())
        return fail(plat::ErrPathFileAccess);
    // Save points: 2.INI moves down to 1.INI, the settings file becomes 2.INI.
    const auto copyWhole = [](const QString &from, const QString &to) {
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        return plat::writeFileAtomic(to, in.readAll());
    };
    const QString f = s.ownFolder;
    if (QFile::exists(f + QLatin1String("/2.INI")) &&
        !copyWhole(f + QLatin1String("/2.INI"), f + QLatin1String("/1.INI")))
        return fail(plat::ErrPermissionDenied);
    if (QFile::exists(ownSettingsFile()) && !copyWhole(ownSettingsFile(), f + QLatin1String("/2.INI")))
        return fail(plat::ErrPermissionDenied);
    plat::saveSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA"),
                      Check3->value() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    QApplication::restoreOverrideCursor();
    mockupWindow().close();
}

void ToolWindow::cancel()
{
    const DesignerState &s = state();
    pleaseWait(false);
    QList<QPair<QString, QString>> kv;
    for (int i = 0; i < 30; ++i)
        kv.append({key("CChecked", i), s.checkValues[size_t(i)]});
    for (int i = 0; i < 48; ++i)
        kv.append({key("RChecked", i), s.optionValues[size_t(i)]});
    plat::writeProfileStrings(s.iniPath, QStringLiteral("Settings"), kv);
    QApplication::restoreOverrideCursor();
    mockupWindow().close();
}

} // namespace arrange
