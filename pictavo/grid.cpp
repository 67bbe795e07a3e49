/*
 * Works out the thumbnail grid by plain arithmetic, with no state kept between calls. The cell
 * size feeds columnOrigin, whose result places a template cell one column left of the first
 * visible one; placeNext then steps from cell to cell, and fitThumbnail centres a picture in each.
 */
#include "pictavo/grid.h"

#include "platform/convert.h"

#include <cmath>

namespace pictavo::grid {

double cellHeight(double screenHeight, int rows)
{
    if (rows < 2)
        return DesignHeight;
    const std::int64_t screen = std::int64_t(plat::roundHalfEven(screenHeight));
    std::int64_t h = 0;
    // Drops rows until a cell exceeds 1264 twips. With 16200 twips and 15 rows, 15, 14 and 13 give
    // 1060, 1136 and 1223; 12 gives 1325 and is taken. If none passes, the value for 2 stands.
    for (int n = rows; n >= 2; --n) {
        h = screen / n - 300 / n;
        if (h > 1264)
            break;
    }
    return double(h);
}

double cellWidth(double screenWidth, int rows, bool proportional, double height)
{
    if (!proportional)
        return height;
    if (rows < 2)
        return DesignWidth;
    const std::int64_t screen = std::int64_t(plat::roundHalfEven(screenWidth));
    std::int64_t w = 0;
    for (int n = rows; n >= 2; --n) {
        w = screen / n - 600 / n;
        if (w > 1264)
            break;
    }
    return double(w);
}

double columnOrigin(double screenWidth, double width)
{
    // Kept in a wide integer so that wide screens and wide cells cannot overflow.
    if (width <= 0)
        return -width;
    const std::int64_t step = std::int64_t(plat::roundHalfEven(width));
    std::int64_t s = step;
    // A width below half a twip rounds to 0, and the loop would never end.
    if (step <= 0)
        return -width;
    while (double(s) <= screenWidth)
        s += step;
    // Screen 10000 and width 3000 give s = 12000 and -2500, so three cells start at 500 and leave
    // 500 on the right.
    return (screenWidth - (double(s) + width)) / 2;
}

Placement placeNext(const Rect &previous, const Rect &templ, double width, double height, double screenWidth,
                    double screenHeight)
{
    Placement p;
    p.top = previous.top;
    p.left = previous.left + width;
    if (single(p.left + width) > screenWidth) {
        p.left = templ.left + width;
        p.top = previous.top + height;
        p.newRow = true;
    }
    p.belowScreen = single(p.top + height) > screenHeight;
    return p;
}

Rect fitThumbnail(double h, double w, const Rect &cell, double templWidth, double templHeight)
{
    const double a = cell.height - 200;
    const double b = cell.width - 200;
    Rect r{0, 0, w, h};
    if (h > 0 && w > 0) {
        const double hB = single(h * b / w);
        const double wA = single(w * a / h);
        if (h > w && h >= a) {
            r.height = a;
            r.width = wA;
        } else if (h < w && w >= b) {
            r.width = b;
            r.height = hB;
        }
        // Catches squares, which both branches above pass over, and a side still too long after
        // fitting the other.
        if (r.height >= templHeight) {
            r.height = a;
            r.width = wA;
        }
        if (r.width >= templWidth) {
            r.width = b;
            r.height = hB;
        }
    }
    r.left = cell.left + b / 2 - r.width / 2 + 100;
    r.top = cell.top + a / 2 - r.height / 2 + 100;
    return r;
}

} // namespace pictavo::grid
