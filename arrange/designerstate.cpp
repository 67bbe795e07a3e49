#include "arrange/designerstate.h"

#include "common/inifunctions.h"
#include "platform/convert.h"
#include "platform/errors.h"

namespace arrange {

DesignerState &state()
{
    static DesignerState s;
    return s;
}

void resetState()
{
    state() = DesignerState();
}

QString readKey(const QString &k)
{
    return ReadIni(state().iniPath, QStringLiteral("Settings"), k, QStringLiteral("?"));
}

QString key(const char *family, int index)
{
    return QLatin1String(family) + QString::number(index);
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

QString ownSettingsFile()
{
    return state().ownFolder + QLatin1String("/Morvane.INI");
}

} // namespace arrange
