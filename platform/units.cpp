/*
 * Turns twips and points into whole pixels at 96 dots per inch and builds fonts from them:
 * makeFont sends the face through substituteFontFamily and the size through pointsToPixels.
 */
#include "platform/units.h"
#include "platform/convert.h"

namespace plat {

int twipsToPixels(double twips)
{
    // 22.5 twips are 1.5 pixels and give 2; 37.5 twips are 2.5 pixels and give 2 as well.
    return int(roundHalfEven(twips / TwipsPerPixel));
}

int pointsToPixels(double points)
{
    return int(roundHalfEven(points * 96.0 / 72.0));
}

QString substituteFontFamily(const QString &family)
{
    // Faces with the same character widths as the classic ones, so captions
    // fit the boxes the layouts give them.
    struct Face {
        const char *classic;
        const char *local;
    };
    static const Face faces[] = {
        {"MS Sans Serif", "Liberation Sans"}, {"Microsoft Sans Serif", "Liberation Sans"},
        {"Arial", "Liberation Sans"},         {"Helvetica", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},   {"Verdana", "DejaVu Sans"},
    };
    const QString name = family.trimmed();
    for (const Face &f : faces)
        if (name.compare(QLatin1String(f.classic), Qt::CaseInsensitive) == 0)
            return QLatin1String(f.local);
    // Given back untrimmed: the trimmed copy serves only the comparison.
    return family;
}

QFont makeFont(const QString &family, double points, bool bold, bool italic)
{
    QFont f(substituteFontFamily(family));
    // Qt refuses a pixel size of 0 or less, so a size that rounds to nothing becomes 1.
    f.setPixelSize(qMax(1, pointsToPixels(points)));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace plat
