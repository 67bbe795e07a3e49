/*
 * Keeps the one set of values that the designer's windows and panels share, and turns settings
 * text into numbers and back. readKey looks in whatever file iniPath names at that moment, so
 * iniPath must be set after resetState, which clears it, and before the first read. The readsAs
 * functions turn a conversion error into false; twipsValue and flagValue let it through.
 */
#include "arrange/designerstate.h"

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/units.h"

namespace keys = common::keys;

namespace arrange {

DesignerState &state()
{
    static DesignerState s;
    return s;
}

void resetState()
{
    DesignerState fresh;
    fresh.mockup = state().mockup;
    fresh.tools = state().tools;
    state() = fresh;
}

QString readKey(const QString &k)
{
    return common::readSetting(state().iniPath, k);
}

double twipsValue(const QString &text)
{
    return double(float(plat::toDouble(text)));
}

bool flagValue(const QString &text)
{
    return plat::toBool(text);
}

bool readsAsOne(const QString &text)
{
    try {
        return plat::toDouble(text) == 1.0;
    } catch (const plat::RuntimeError &) {
        return false;
    }
}

bool readsAsTrue(const QString &text)
{
    try {
        return plat::toBool(text);
    } catch (const plat::RuntimeError &) {
        return false;
    }
}

QString numberText(double twips)
{
    return QString::number(double(float(twips)), 'g', 7);
}

QString colorText(std::int32_t value)
{
    return QString::number(value);
}

int selectedOf(PanelKind kind, int count)
{
    const DesignerState &s = state();
    // The upper bound is exclusive: with count 48, index 47 passes and 48 gives -1.
    if (s.panel != kind || s.selectedIndex < 0 || s.selectedIndex >= count)
        return -1;
    return s.selectedIndex;
}

bool sizeInPixels(const QString &settingsFile)
{
    return !common::isPlainEdition(settingsFile);
}

double windowSizeToTwips(double stored, bool pixels)
{
    return pixels ? double(float(stored * plat::TwipsPerPixel)) : stored;
}

QString windowSizeText(double twips, bool pixels)
{
    if (!pixels)
        return numberText(twips);
    // An exact half goes to the even pixel: a quotient of 536.5 is written as 536.
    return QString::number(plat::roundHalfEven(twips / plat::TwipsPerPixel), 'f', 0);
}

QString ownSettingsFile()
{
    return state().ownFolder + QLatin1String("/Morvane.INI");
}

} // namespace arrange
