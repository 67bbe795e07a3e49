/*
 * Calculates where a picture sits on the screen and which file comes next, using plain numbers and
 * no widgets. fitToScreen gives the starting box, which Zoom::show takes over while clearing the
 * scroll state. Zooming resizes that box and derives the scroll bars from it; scrolling or
 * dragging sets a bar's value and derives the box's position from that. The step functions hold no
 * state.
 */
#include "pictavo/viewerfigures.h"

#include "platform/convert.h"

#include <cmath>

namespace pictavo::view {

namespace {

int rounded(double v)
{
    return int(plat::roundHalfEven(v));
}

} // namespace

Box fitToScreen(double screenW, double screenH, double picW, double picH)
{
    const double pw = plat::roundHalfEven(picW);
    const double ph = plat::roundHalfEven(picH);
    Box b{0, 0, pw, ph};
    if (pw > 0 && ph > 0) {
        // Only one side is fitted and the other follows in proportion. On a 28800 x 16200 screen a
        // 57600 x 16200 picture becomes 28800 x 8100, at left 0 and top 4050.
        const double fitW = screenH * pw / ph;
        const double fitH = screenW * ph / pw;
        if (screenH <= ph && ph > pw) {
            b.height = screenH;
            b.width = fitW;
        } else if (screenW <= pw && ph < pw) {
            b.width = screenW;
            b.height = fitH;
        } else if (pw == ph && screenH <= ph) {
            b.width = fitW;
            b.height = fitW;
        }
    }
    b.left = screenW / 2 - b.width / 2;
    b.top = screenH / 2 - b.height / 2;
    return b;
}

void Zoom::show(const Box &fitted)
{
    m_pic = fitted;
    m_v = Bar{};
    m_h = Bar{};
    m_vKept = false;
    m_hKept = false;
    m_hBarWidth = m_screenW - BarThickness;
}

bool Zoom::zoomIn()
{
    // The test adds the previous zoom's step, since step() works out the new one only afterwards.
    if (m_pic.width + m_stepX - m_screenW > 32000 || m_pic.height + m_stepY - m_screenH > 32000)
        return false;
    return step(1);
}

bool Zoom::zoomOut()
{
    if (m_pic.width - m_stepX < 150 || m_pic.height - m_stepY < 150)
        return false;
    return step(-1);
}

bool Zoom::step(int direction)
{
    // A step is a tenth of the current size, so zooming out does not undo zooming in: 10000 grows
    // to 11000, then shrinks to 9900.
    m_stepX = m_pic.width / 10;
    m_stepY = m_pic.height / 10;
    // Taken before setScrollBars replaces max. At max 400 and value 100 the ratio is 4, so a new
    // max of 600 gives value 150; ratio 0 stands for value 0.
    if (m_v.visible)
        m_vRatio = m_v.value != 0 ? double(m_v.max) / m_v.value : 0;
    if (m_h.visible)
        m_hRatio = m_h.value != 0 ? double(m_h.max) / m_h.value : 0;
    m_pic.width += direction * m_stepX;
    m_pic.height += direction * m_stepY;
    m_pic.left = (m_screenW - m_pic.width) / 2;
    m_pic.top = (m_screenH - m_pic.height) / 2;
    setScrollBars();
    return true;
}

void Zoom::setScrollBars()
{
    auto setBar = [](Bar &bar, double size, double screen, bool kept, double ratio) {
        bar.visible = true;
        // A picture 20000 high on a 16200 screen gets max 380 and, when the bar first appears,
        // value 190, which puts top at -1900: centred.
        bar.max = rounded((size - screen) / 10);
        if (!kept)
            bar.value = rounded(bar.max / 2.0);
        else
            bar.value = ratio == 0 ? 0 : rounded(bar.max / ratio);
    };
    if (m_pic.height > m_screenH) {
        setBar(m_v, m_pic.height, m_screenH, m_vKept, m_vRatio);
        m_hBarWidth = m_screenW - BarThickness;
    } else {
        m_v.visible = false;
        m_hBarWidth = m_screenW;
    }
    if (m_pic.width > m_screenW)
        setBar(m_h, m_pic.width, m_screenW, m_hKept, m_hRatio);
    else
        m_h.visible = false;
    // A bar that was hidden starts from the middle again when it is next needed.
    m_vKept = m_v.visible;
    if (m_v.visible)
        m_pic.top = -10.0 * m_v.value;
    m_hKept = m_h.visible;
    if (m_h.visible)
        m_pic.left = -10.0 * m_h.value;
}

void Zoom::setVValue(int value)
{
    m_v.value = value;
    m_pic.top = -10.0 * std::int16_t(value);
}

void Zoom::setHValue(int value)
{
    m_h.value = value;
    m_pic.left = -10.0 * std::int16_t(value);
}

void Zoom::press(double x, double y)
{
    m_grabX = std::round(x);
    m_grabY = std::round(y);
}

int Zoom::dragPointer() const
{
    if (m_v.visible && m_h.visible)
        return 5;
    if (m_v.visible)
        return 7;
    if (m_h.visible)
        return 9;
    return 1;
}

void Zoom::move(double x, double y)
{
    // The pointer's offset from the grab point is in pixels of the picture;
    // moved by it in twips, the picture follows the pointer.
    if (m_h.visible) {
        if (m_pic.left > 0) {
            m_pic.left = 0;
        } else if (m_pic.left + m_pic.width < m_screenW) {
            // Rounding max up can bring the right edge inside the screen: an overhang of 1238
            // gives max 124 and left -1240, which is put back to -1238.
            m_pic.left = m_screenW - m_pic.width;
            m_h.value = m_h.max;
        } else {
            const double newLeft = m_pic.left + (x - m_grabX) * 15;
            // A move that would bring an edge to the screen's edge or inside it is ignored.
            // Otherwise the position snaps to 10 twips: -1234 becomes value 123 and left -1230.
            if (newLeft < 0 && m_screenW - m_pic.width < newLeft)
                setHValue(rounded(-newLeft / 10));
        }
    }
    if (m_v.visible) {
        if (m_pic.top > 0) {
            m_pic.top = 0;
        } else if (m_pic.top + m_pic.height < m_screenH) {
            m_pic.top = m_screenH - m_pic.height;
        } else {
            const double newTop = m_pic.top + (y - m_grabY) * 15;
            if (newTop < 0 && m_screenH - m_pic.height < newTop)
                setVValue(rounded(-newTop / 10));
        }
    }
}

Step stepForward(int index, int count, bool stopAtEnd, bool beepAtEnd)
{
    Step s{index, false, false};
    if (count <= 0)
        return s;
    const int last = count - 1;
    if (!(s.index == last && stopAtEnd))
        s.index = s.index >= last ? 0 : s.index + 1;
    // Tested after the step, so arriving at the last file already counts: of 5 files, index 3
    // moves to 4 and both flags are set if both options are on.
    s.beep = s.index == last && beepAtEnd;
    s.stopShow = s.index == last && stopAtEnd;
    return s;
}

Step stepBackward(int index, int count, bool stopAtEnd, bool beepAtEnd)
{
    Step s{index, false, false};
    if (count <= 0)
        return s;
    if (!(s.index == 0 && stopAtEnd))
        s.index = s.index <= 0 ? count - 1 : s.index - 1;
    s.beep = s.index == 0 && beepAtEnd;
    return s;
}

int slideInterval(std::int32_t settingMs)
{
    return settingMs < 0 ? 1000 : int(settingMs);
}

} // namespace pictavo::view
