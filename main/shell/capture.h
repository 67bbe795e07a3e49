#pragma once
// The capture of the record window: CaptureWindow, the off-screen window that takes
// the picture of the record window's client area.

#include <functional>
#include <QImage>
#include <QWidget>

namespace core {
class RecordWindow;
}

namespace shell {

// The record window's client area as it is drawn now.
QImage CapturePad(core::RecordWindow *pad);

// Replaces the area CaptureWindow takes (the plain edition takes its own); nothing
// puts CapturePad back.
void setCaptureArea(std::function<QImage(core::RecordWindow *)> area);

// Lies left of the screen, as large as the record window, and holds the
// capture as its picture for as long as it lives.
class CaptureWindow : public QWidget {
    Q_OBJECT
public:
    explicit CaptureWindow(core::RecordWindow *pad);
    QImage Picture;
};

} // namespace shell
