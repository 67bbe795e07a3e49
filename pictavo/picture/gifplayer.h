#pragma once
// The animated GIF player: reads a GIF file, decodes its frames once into the
// frame strip, and plays them one per timer tick. Where and whether a frame is
// drawn is asked of the host through IGifSink::GetRenderDC; the frames of an
// animation are composed on the AnimationCanvas over a background (a colour or
// a copied picture) following each frame's disposal method, and the canvas is
// copied to the host's device.

#include "pictavo/picture/gifdecoder.h"
#include "pictavo/picture/gifreader.h"
#include "pictavo/picture/gifsink.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>

class QPaintDevice;
class QPainter;

namespace gif {

enum GifAnimationState : qint32 {
    GifStateStopped = 0,
    GifStatePlaying = 1, // a timer is pending
    GifStatePaused = 2,
    GifStateStepped = 3,
};

enum GifAnimationAction : qint32 {
    GifActionStop = 0,
    GifActionPlay = 1,
    GifActionPause = 2,
    GifActionStep = 3,
    GifActionRedraw = 4,
};

enum GifFrameProperty : qint32 {
    GifPropDelay = 0, // milliseconds, at least MinimumDelay
    GifPropLeft = 1,
    GifPropTop = 2,
    GifPropWidth = 3,
    GifPropHeight = 4,
    GifPropDisposal = 5,
    GifPropFrameCount = 6,
};

// Stretch modes; GifStretchCentre may be added to any of them.
enum GifStretchMode : qint32 {
    GifStretchClip = 0,   // natural size, clipped to the destination
    GifStretchScale = 1,  // uniform scale to the largest size that fits
    GifStretchFill = 2,   // independent scales, fills the destination
    GifStretchShrink = 3, // uniform scale that fits, never enlarging
    GifStretchCentre = 8,
};

// Default bound on the memory the AnimationCanvas may take.
inline constexpr qint64 kGifCanvasMemoryLimit = qint64(1) << 30;

class cGifPlayer {
public:
    cGifPlayer();
    ~cGifPlayer();
    cGifPlayer(const cGifPlayer &) = delete;
    cGifPlayer &operator=(const cGifPlayer &) = delete;

    // Loads the file and decodes its frames. Returns the frame count when the
    // player can animate, minus the frame count when it cannot (no render
    // interface or no timer object given; frames can still be rendered), 0
    // when the file cannot be read or decoded. With a render interface frame 1
    // is shown while the others are decoded, and progress is reported.
    qint32 LoadGIF(const plat::pic::NativePath &gifFileName, qint32 ViewerID, IGifSink *GIFRenderInterface = nullptr,
                   QObject *timerHwnd = nullptr);
    void UnloadGIF();

    // GifFrameProperty of frame Index (1..count); 0 for anything invalid.
    qint32 FrameProperty(qint32 Index, qint32 propId) const;
    // Frame shown last, 1..count; 0 before any frame was shown.
    qint32 AnimationIndex() const { return m_index; }
    qint32 AnimationState() const { return m_state; }
    // A GifAnimationAction; does nothing while the player holds no render interface.
    void setAnimationState(qint32 Action);

    // Sets the destination and the background of the animation. bkgMethod 1:
    // the background is copied from bkgSource (a QImage or QPixmap) at
    // (bkgDC_X, bkgDC_Y), a negative coordinate meaning the fitted X or Y (the
    // fitted Y is written back to *bkgDC_Y); otherwise it is the colour
    // bkgColor. A destination size below 1 is the logical size.
    bool SetAnimationBkg(qint32 bkgMethod, qint32 bkgColor, const QPaintDevice *bkgSource = nullptr, qint32 DestX = 0,
                         qint32 DestY = 0, qint32 destCx = 0, qint32 destCY = 0, qint32 StretchMode = GifStretchClip,
                         qint32 bkgDC_X = 0, qint32 *bkgDC_Y = nullptr);
    // Fits frame Index, or the whole image for Index 0, into (x, y, cx, cy)
    // with the GifStretchMode Mode; returns the fitted rectangle and the scales.
    void ScaleToDestination(qint32 Index, qint32 &x, qint32 &y, qint32 &cx, qint32 &cy, qint32 Mode, float &xRatio,
                            float &yRatio) const;

    qint32 Height() const { return m_height; }
    qint32 Width() const { return m_width; }
    // Passes after which playing stops, as the file gives it; 0 = endless.
    qint32 LoopCount() const { return m_loopCount; }
    // Shortest display time of a frame in milliseconds.
    qint32 MinimumDelay() const { return m_minimumDelay; }

    // Called when playing starts: with true for an animation of several
    // frames (the host shows its animation window), with false for a single
    // frame (the host hides it and returns to its still picture).
    std::function<void(bool severalFrames)> onPlay;

    // One tick of the animation timer, as the timer runs it: advances to the
    // next frame, draws it and sets the timer for that frame's delay.
    void TimerTick();
    bool timerPending() const { return m_timer.isActive(); }
    int timerInterval() const { return m_timer.interval(); }
    qint32 passesCompleted() const { return m_passes; }

    void setCanvasMemoryLimit(qint64 bytes) { m_canvasLimit = bytes; }
    // True while frames are composed on the AnimationCanvas.
    bool hasCanvas() const { return !m_canvas.isNull(); }

private:
    struct Canvas {
        QImage image;           // work area, background area, save area stacked
        bool colourBkg = false; // the background is a colour
        QColor colour;
        bool copiedBkg = false; // the image holds a background area
        qint32 stretchMode = 0;
        qint32 X = 0, Y = 0, Cx = 0, Cy = 0;
        float xRatio = 1, yRatio = 1;
    };

    int frameCount() const { return m_gif.frameCount(); }
    bool holdsFrames() const { return frameCount() > 0; }
    void tick(bool fromTimer);
    void redraw();
    void drawAnimationFrame();
    bool DrawFrame(qint32 index, QPaintDevice *target, QObject *refresh, bool autoRedraw, bool postNotify,
                   bool &animation, qint32 DestX, qint32 DestY, qint32 destCx, qint32 destCY, qint32 stretchMode);
    void DrawFrameBits(qint32 index, QPainter &painter, bool stretch, const QRect &r) const;
    QImage colouredFrame(qint32 index) const;
    void releaseCanvas();
    int canvasRows(bool copied) const;

    GifFile m_gif;
    FrameStrip m_strip;
    Canvas m_cv;
    QImage &m_canvas = m_cv.image;

    IGifSink *m_sink = nullptr;
    QPointer<QObject> m_timerWindow;
    bool m_canAnimate = false;
    QTimer m_timer;

    qint32 m_viewerId = 0;
    qint32 m_state = GifStateStopped;
    qint32 m_index = 0;
    qint32 m_passes = 0;
    qint32 m_loopCount = 0;
    qint32 m_minimumDelay = 50;
    qint32 m_width = 0;
    qint32 m_height = 0;
    qint64 m_canvasLimit = kGifCanvasMemoryLimit;

    // Guards against a host that unloads or reloads the player from inside a
    // callback: each unload starts a new generation, and a load in progress
    // defers the unload to its own end.
    quint64 m_generation = 0;
    bool m_loading = false;
    bool m_unloadRequested = false;
};

} // namespace gif
