#include "platform/units.h"
#include "platform/convert.h"

namespace plat {

int twipsToPixels(double twips)
{
    return int(roundHalfEven(twips / TwipsPerPixel));
}

int pointsToPixels(double points)
{
    return int(roundHalfEven(points * 96.0 / 72.0));
}

QString substituteFontFamily(const QString &family)
{
    static const char *const classic[] = {"MS Sans Serif", "Arial", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "Verdana", "System"};
    for (const char *name : classic)
        if (family.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QStringLiteral("DejaVu Sans");
    return family;
}

QFont makeFont(const QString &family, double points, bool bold, bool italic)
{
    QFont f(substituteFontFamily(family));
    f.setPixelSize(qMax(1, pointsToPixels(points)));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace plat
