#pragma once
// The docking drag of a skinned window that has no caption bar: the window
// follows the pointer, each edge snaps to the matching edge of the desktop
// work area when it comes within the snap distance, and stays held there
// until the pointer has pulled it further away than that distance. The
// handler only computes; the window it serves moves itself to the answer.
//
// Units: window places, sizes, pointer positions and the snap distance are
// twips (15 a pixel); the work area is handed in, and the new place handed
// back, in pixels.

#include <cstdint>
#include <optional>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace skin {

// A window's place and size in twips.
struct TwipsBox {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
};

class DockingHandler {
public:
    static constexpr std::int32_t DefaultSnapDistance = 10 * 15; // 10 pixels

    void setSnapDistance(std::int32_t twips) { m_snap = twips; }
    std::int32_t snapDistance() const { return m_snap; }

    // The left button went down at (x, y), twips from the window's top-left
    // corner; workArea is the desktop without its panels, in pixels. The
    // snapped edges stay as the last drag left them.
    void startDockDrag(float x, float y, const QRect &workAreaPixels);

    // The pointer moved to (x, y) while the button is held. Returns the
    // window's new top-left corner in pixels, or nothing when the window is
    // to stay where it is (the pointer's rounded offset did not change).
    std::optional<QPoint> updateDockDrag(float x, float y, const TwipsBox &window);

    // updateDockDrag for a window placed at windowPixels (its top-left corner
    // as last put and its size) and the pointer at globalPointer on the
    // screen, both in pixels. The pointer counts from where the window was
    // last put, so that a move the window system has not yet confirmed does
    // not count twice.
    std::optional<QPoint> followPointer(const QRect &windowPixels, const QPointF &globalPointer);

    bool snappedLeft() const { return m_snappedLeft; }
    bool snappedTop() const { return m_snappedTop; }
    // The bottom of the work area taken at the start of the drag, twips
    // (exclusive).
    std::int32_t workBottom() const { return m_workBottom; }

private:
    std::int32_t m_snap = DefaultSnapDistance;
    float m_startX = 0, m_startY = 0;
    std::int32_t m_workLeft = 0, m_workTop = 0, m_workRight = 0, m_workBottom = 0;
    bool m_snappedLeft = false, m_snappedTop = false, m_snappedRight = false, m_snappedBottom = false;
};

// Where a window ends after a drag, in twips: not left of or above the
// screen, not beyond its right edge, and with 450 twips free below it.
// screen is the whole screen's size in twips.
QPoint keepOnScreen(const TwipsBox &window, const QSize &screen);

} // namespace skin
