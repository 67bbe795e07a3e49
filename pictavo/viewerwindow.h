#pragma once
// The full-screen viewer: one picture of the current folder alone on the
// screen, on the grid's colour, fitted, zoomed, dragged, stepped through by
// keys or a slide show; GIF files are handed to the GIF window on top. It is
// shown inside the main window, over the grid, while the main window covers
// the whole screen: to the window manager the program stays one window.

#include "pictavo/viewerdecode.h"
#include "pictavo/viewerfigures.h"
#include "platform/ui/windowrules.h"

#include <functional>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QScrollBar;
class QTimer;

namespace pictavo {

class ThumbnailGridWindow;
class GifWindow;
class ViewerCanvas;

class ViewerWindow : public QWidget {
    Q_OBJECT
public:
    explicit ViewerWindow(ThumbnailGridWindow *main);
    ~ViewerWindow() override;

    // The load handling: bars, colours, the GIF window, the current picture.
    void load();

    void pShowCurrent();
    void Timer1_Timer(); // fit and render
    void Timer2_Timer(); // one slide-show step
    void Timer3_Timer(); // focus back to the viewer
    void pPaintScaled();
    void pRedraw();

    void pZoomIn();
    void pZoomOut();
    void pbUp();
    void pbDown();
    void startSlideShow();
    void stopSlideShow();
    void toggleSlideShow();
    bool slideShowRunning() const { return m_slideRunning; }
    bool renderPending() const;

    // A released key, as the window sees it before its controls.
    void keyReleased(int key);
    // The keys held in the viewer; its GIF window shares them (the keys pass
    // between the two on their own while a key is down).
    plat::ui::KeyReleaseGate &keyGate() { return m_keys; }
    void pCheckTxt();

    // Closing: stops the slide show, unloads the GIF window.
    void unload();
    // Closes on a click: the rest of the click reaches nothing under the
    // viewer.
    void closeByClick();

    ThumbnailGridWindow *main() const;
    GifWindow *gifWindow() const { return m_gif; }
    const view::Zoom &zoom() const { return m_zoom; }
    const QImage &picture() const { return m_picture; }
    plat::pic::NativePath currentPath() const;
    QListWidget *fileList() const;

    bool BeepAtEnd = false;
    bool StopAtEnd = false;
    QString CompanionTextPath;

    // Controls, named as the window's design names them.
    ViewerCanvas *Image1 = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QScrollBar *HScroll1 = nullptr;
    QScrollBar *VScroll2 = nullptr; // focus holder outside the screen
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QMenu *mnuSaveimg2 = nullptr;
    QAction *mOpentxt = nullptr;

    // The system beep; tests count it.
    static std::function<void()> beep;

    // The decoded pictures the viewer keeps (the current one and its neighbours).
    ViewerDecoder &decoder() { return m_decoder; }

signals:
    // Menu items whose work lives elsewhere.
    void saveImageRequested();
    void fileInfoRequested();
    void minimizeRequested(int viewerMode);

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class ViewerCanvas;
    void buildMenu();
    void popupMenu(const QPoint &globalPos);
    void pNextPicture();
    void pPrevPicture();
    void moveTo(int index);
    void applyZoom();
    void scheduleRender();
    void helpMessage();
    void canvasPress(QMouseEvent *e);
    void canvasMove(QMouseEvent *e);
    void canvasRelease(QMouseEvent *e);

    QPointer<ThumbnailGridWindow> m_main;
    GifWindow *m_gif = nullptr;
    QSize m_screen; // twips
    view::Zoom m_zoom;
    ViewerDecoder m_decoder;
    QImage m_picture;
    QSize m_pictureTwips;
    bool m_slideRunning = false;
    bool m_unloaded = false;
    bool m_dragging = false;
    plat::ui::KeyReleaseGate m_keys;
};

// Zoom steps kept from one opening of the viewer to the next.
double &keptZoomStepX();
double &keptZoomStepY();

// The help text of F1 in the viewer and the GIF window.
QString fastKeyText();

} // namespace pictavo
