#pragma once
// The full-screen viewer's figures without a window: fitting a picture to the
// screen, the zoom steps with their limits, the two scroll bars, the drag and
// the steps through the folder with their end rules. All sizes in twips.

#include <cstdint>

namespace pictavo::view {

struct Box {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// A picture of its own size picW x picH shown on a screen of screenW x
// screenH: reduced to the screen height (tall), width (wide) or height
// (square) when it is at least that large, never enlarged; centred.
Box fitToScreen(double screenW, double screenH, double picW, double picH);

struct Bar {
    bool visible = false;
    int max = 0;
    int value = 0;
};

// Thickness of the scroll bars.
constexpr double BarThickness = 255;
// Scroll units are 10 twips; arrow and page clicks move 100 units.
constexpr int BarStep = 100;

// Zoom and scroll state of the shown picture.
class Zoom {
public:
    Zoom(double screenW, double screenH) : m_screenW(screenW), m_screenH(screenH) {}

    // A newly shown picture (fit result): both bars hidden, their memory cleared.
    void show(const Box &fitted);
    // One step larger or smaller: false (and no change) at the limits, where
    // the caller beeps.
    bool zoomIn();
    bool zoomOut();

    // The user moved a bar (or the program set its value).
    void setVValue(int value);
    void setHValue(int value);

    // Drag with the left button: press at (x, y) pixels of the picture, move to (x, y).
    void press(double x, double y);
    void move(double x, double y);
    // The drag pointer: 1 arrow, 5 four arrows, 7 north-south, 9 west-east.
    int dragPointer() const;

    const Box &picture() const { return m_pic; }
    const Bar &vBar() const { return m_v; }
    const Bar &hBar() const { return m_h; }
    double hBarWidth() const { return m_hBarWidth; }
    double zoomStepX() const { return m_stepX; }
    double zoomStepY() const { return m_stepY; }

    // The zoom steps outlive a picture and a closed viewer: a step's limit test
    // uses the steps of the step before, whatever picture that was on.
    void setZoomSteps(double x, double y)
    {
        m_stepX = x;
        m_stepY = y;
    }

private:
    bool step(int direction);
    void setScrollBars();

    double m_screenW;
    double m_screenH;
    Box m_pic;
    Bar m_v;
    Bar m_h;
    double m_hBarWidth = 0;
    double m_stepX = 0;
    double m_stepY = 0;
    bool m_vKept = false;
    bool m_hKept = false;
    double m_vRatio = 0;
    double m_hRatio = 0;
    double m_grabX = 0;
    double m_grabY = 0;
};

// A step through a list of count files from index.
struct Step {
    int index = 0;         // the current file after the step
    bool beep = false;     // sound the system beep
    bool stopShow = false; // a running slide show ends
};
Step stepForward(int index, int count, bool stopAtEnd, bool beepAtEnd);
Step stepBackward(int index, int count, bool stopAtEnd, bool beepAtEnd);

// The slide interval in ms from the setting in seconds times 1000: 0 stays 0
// (a show that never steps), a negative value counts as one second.
int slideInterval(std::int32_t settingMs);

} // namespace pictavo::view
