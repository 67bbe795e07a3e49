#pragma once
// Screen units: 15 twips per pixel (96 dots per inch) whatever the screen
// reports; font sizes in points become pixel sizes; the classic faces are
// replaced by faces of the same widths.

#include <QFont>
#include <QString>

namespace plat {

constexpr int TwipsPerPixel = 15;

// Twips to pixels, rounding half to even.
int twipsToPixels(double twips);
constexpr int pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

// Pixel size of a font of the given points at 96 dots per inch.
int pointsToPixels(double points);

// The classic faces become faces of the same widths: "MS Sans Serif",
// "Microsoft Sans Serif", "Arial", "Helvetica" and "Tahoma" become
// "Liberation Sans", "Times New Roman" "Liberation Serif", "Courier New"
// "Liberation Mono", "Verdana" "DejaVu Sans"; any other face is kept for
// fontconfig to match.
QString substituteFontFamily(const QString &family);

// A font as the system describes one: face, size in points, bold, italic.
QFont makeFont(const QString &family, double points, bool bold, bool italic);

} // namespace plat
