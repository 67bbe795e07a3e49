/*
 * Turns pointer movement during a drag into a new window corner that sticks to the edges of the
 * work area. startDockDrag stores the work area and the grab point; later moves, direct or through
 * followPointer, are measured against them, so it has to come first. The four snapped flags carry
 * over from one move to the next. keepOnScreen stands apart and uses no drag state.
 */
#include "common/skin/docking.h"

#include "platform/convert.h"
#include "platform/units.h"

#include <cmath>
#include <cstdlib>

namespace skin {

namespace {

constexpr int TwipsPerPixel = 15;
// Room kept free under a window at the bottom of the screen (the taskbar).
constexpr std::int32_t BottomRoom = 450;

std::int32_t rounded(double v)
{
    return std::int32_t(plat::roundHalfEven(v));
}

} // namespace

void DockingHandler::startDockDrag(float x, float y, const QRect &work)
{
    m_workTop = work.y() * TwipsPerPixel;
    m_workLeft = work.x() * TwipsPerPixel;
    // Position plus size gives exclusive edges; QRect::bottom() and right() would lie one pixel
    // inside.
    m_workBottom = (work.y() + work.height()) * TwipsPerPixel;
    m_workRight = (work.x() + work.width()) * TwipsPerPixel;
    m_startX = x;
    m_startY = y;
}

std::optional<QPoint> DockingHandler::updateDockDrag(float x, float y, const TwipsBox &w)
{
    const std::int32_t dx = rounded(double(x) - double(m_startX));
    const std::int32_t dy = rounded(double(y) - double(m_startY));
    if (dx == 0 && dy == 0)
        return std::nullopt;
    std::int32_t newLeft = w.left + dx;
    std::int32_t newTop = w.top + dy;

    // Every distance from the proposed place, before any rule changes it.
    const std::int64_t right = std::int64_t(m_workRight) - (std::int64_t(w.width) + newLeft);
    const std::int64_t left = std::int64_t(newLeft) - m_workLeft;
    const std::int64_t bottom = std::int64_t(m_workBottom) - (std::int64_t(w.height) + newTop);
    const std::int64_t top = std::int64_t(newTop) - m_workTop;

    // Bottom before top and right before left: when a window reaches both
    // edges of one axis, the top or the left edge wins.
    const auto rule = [this](bool &held, std::int64_t distance, std::int32_t &coordinate, std::int32_t current,
                             std::int32_t snapped) {
        // The distance is that of the proposed place, so a held window stays put while the
        // pointer's pull adds up. With a snap distance of 150 and the work area's left at 0, a
        // proposed left of 140 snaps to 0; a later 100 keeps it there, and 165 lets go and is used
        // as it is, giving pixel 11.
        if (held) {
            if (std::llabs(distance) > m_snap)
                held = false;
            else
                coordinate = current;
        } else if (std::llabs(distance) <= m_snap) {
            coordinate = snapped;
            held = true;
        }
    };
    rule(m_snappedBottom, bottom, newTop, w.top, m_workBottom - w.height);
    rule(m_snappedTop, top, newTop, w.top, m_workTop);
    rule(m_snappedRight, right, newLeft, w.left, m_workRight - w.width);
    rule(m_snappedLeft, left, newLeft, w.left, m_workLeft);

    return QPoint(rounded(double(newLeft) / TwipsPerPixel), rounded(double(newTop) / TwipsPerPixel));
}

std::optional<QPoint> DockingHandler::followPointer(const QRect &windowPixels, const QPointF &globalPointer)
{
    const QPointF local = globalPointer - QPointF(windowPixels.topLeft());
    const TwipsBox box{plat::pixelsToTwips(windowPixels.x()), plat::pixelsToTwips(windowPixels.y()),
                       plat::pixelsToTwips(windowPixels.width()), plat::pixelsToTwips(windowPixels.height())};
    return updateDockDrag(float(local.x() * plat::TwipsPerPixel), float(local.y() * plat::TwipsPerPixel), box);
}

QPoint keepOnScreen(const TwipsBox &w, const QSize &screen)
{
    std::int32_t left = w.left, top = w.top;
    if (left < 0)
        left = 0;
    if (left > screen.width() - w.width)
        left = screen.width() - w.width;
    if (top < 0)
        top = 0;
    // On a screen 16200 high, a window 3000 high can have its top at 16200 - 3000 - 450 = 12750 at
    // most.
    if (top > screen.height() - w.height - BottomRoom)
        top = screen.height() - w.height - BottomRoom;
    return QPoint(left, top);
}

} // namespace skin
