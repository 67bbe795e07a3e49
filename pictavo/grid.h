#pragma once
// Geometry of the thumbnail grid, in twips: cell size from the row setting,
// the centred column origin, the placement of one cell after another and the
// fitting of a picture into its cell.

#include <cstdint>

namespace pictavo::grid {

constexpr double TemplateTop = 150;
constexpr double DesignHeight = 1335;
constexpr double DesignWidth = 1575;

struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Cell height for `rows` on a screen screenHeight twips high.
double cellHeight(double screenHeight, int rows);
// Cell width: square (= height) unless proportional; then from the screen width.
double cellWidth(double screenWidth, int rows, bool proportional, double height);
// Left of the template cell so that the whole columns that fit are centred.
double columnOrigin(double screenWidth, double width);

struct Placement {
    double left = 0;
    double top = 0;
    bool newRow = false;
    bool belowScreen = false; // its bottom passes the screen's bottom edge
};
// Where the cell after `previous` goes (templ: the template cell).
Placement placeNext(const Rect &previous, const Rect &templ, double width, double height, double screenWidth,
                    double screenHeight);

// Size and place of a picture of its own size w x h twips in cell `cell`
// (templ: the full cell size); smaller pictures keep their size.
Rect fitThumbnail(double h, double w, const Rect &cell, double templWidth, double templHeight);

// Single-precision rounding the comparisons use.
inline double single(double v)
{
    return double(float(v));
}

} // namespace pictavo::grid
