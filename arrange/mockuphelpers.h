/*
 * Converts stored colours, numbers and font texts to Qt values and builds small labels and buttons
 * for the panels. The font texts come from the shared state, so they must be loaded before fontOf
 * runs; its conversions can throw plat::RuntimeError. Widgets made here belong to the parent
 * passed in.
 */
#pragma once
// Small helpers shared by the mock-up window's sources.

#include "arrange/buttonback.h"
#include "arrange/designerstate.h"
#include "common/controls.h"
#include "platform/convert.h"

#include <algorithm>
#include <QColor>
#include <QLabel>
#include <QPushButton>

namespace arrange::mockup {

constexpr QRgb rgbOf(std::uint32_t vbValue)
{
    // The lowest byte is red, the reverse of QRgb: 0x8080FF gives red 255, green 128, blue 128.
    return qRgb(int(vbValue & 0xFF), int((vbValue >> 8) & 0xFF), int((vbValue >> 16) & 0xFF));
}

inline const QColor BlinkRed = QColor(rgbOf(0x8080FF));
inline const QColor BlinkYellow = QColor(rgbOf(0xFFFF));

inline QColor colorOf(const QString &text)
{
    return plat::toColor(text);
}

inline double clamp16(double v)
{
    // Caps only the upper end: 40000 becomes 32767, while a negative value passes unchanged.
    return std::min(v, 32767.0);
}

inline int rounded(double v)
{
    return int(plat::roundHalfEven(v));
}

inline common::vb::FontSpec fontOf(int g)
{
    const DesignerState &s = state();
    common::vb::FontSpec f;
    f.size = double(float(plat::toDouble(s.fontSize[size_t(g)])));
    f.name = s.fontName[size_t(g)];
    f.bold = plat::toBool(s.fontBold[size_t(g)]);
    f.italic = plat::toBool(s.fontItalic[size_t(g)]);
    return f;
}

inline QString objectTitle(PanelKind kind)
{
    switch (kind) {
    case PanelKind::Check:
        return QStringLiteral("object - CheckBox ");
    case PanelKind::Option:
        return QStringLiteral("object - RadioButton ");
    case PanelKind::Field:
        return QStringLiteral("object - RadioField ");
    case PanelKind::Label:
        return QStringLiteral("object - Label ");
    // Text boxes land here together with the kinds that have no title of their own, so moveOver()
    // names an image itself.
    default:
        return QStringLiteral("object - TextBox ");
    }
}

inline QPushButton *smallButton(const QString &caption, QWidget *parent, std::uint32_t back)
{
    auto *b = new QPushButton(caption, parent);
    setButtonBack(b, std::int32_t(back));
    return b;
}

inline QLabel *label(const QString &text, QWidget *parent, double l, double t, double w, double h)
{
    auto *lb = new QLabel(text, parent);
    lb->setTextFormat(Qt::PlainText);
    common::vb::move(lb, l, t, w, h);
    return lb;
}

} // namespace arrange::mockup
