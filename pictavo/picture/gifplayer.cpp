/*
 * Plays a decoded GIF by drawing one frame per timer tick on a device the host hands out. LoadGIF
 * reads the file, decodes the frames into the strip and has frame 1 drawn by tick(false) on the
 * way; the play action of setAnimationState starts the timer, and TimerTick keeps it going through
 * tick(true). Both routes meet in drawAnimationFrame, which asks the sink for a device and passes
 * it to DrawFrame. SetAnimationBkg, called after a load, decides whether frames go straight to
 * that device or are first composed on the canvas. Host callbacks may unload or reload the player,
 * so code compares m_generation around them and gives up when it changed.
 */
#include "pictavo/picture/gifplayer.h"

#include "platform/convert.h"

#include <QMetaObject>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace gif {

namespace {

// Saturates instead of wrapping: callers add and subtract in 64 bits, and a sum past the 32-bit
// range ends at its nearest limit.
qint32 clamp32(qint64 v)
{
    return qint32(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// Largest integer not above v, within 32 bits.
qint32 intOf(double v)
{
    // The clamp comes before the cast because converting a double outside the integer's range is
    // undefined. The floor goes down for negative values too: -2.5 gives -3, not -2.
    return clamp32(qint64(std::floor(std::clamp(v, -2147483648.0, 2147483647.0))));
}

// Nearest integer with ties going to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; limited
// to 32 bits like intOf.
qint32 nearOf(double v)
{
    return clamp32(qint64(plat::roundHalfEven(std::clamp(v, -2147483648.0, 2147483647.0))));
}

// A colour value 0x00BBGGRR; a negative value names a system colour by its low byte.
QColor colourOf(qint32 value)
{
    // For example 0x80000005 is negative as a qint32 and selects system colour 5.
    if (value < 0)
        return plat::systemColor(int(quint32(value) & 0xFFu));
    const auto u = quint32(value);
    // Red sits in the low byte, the reverse of QRgb, so 0x00FF0000 is pure blue.
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

// The pixels of a device the background may be copied from.
QImage imageOfDevice(const QPaintDevice *device)
{
    if (!device)
        return {};
    // The casts rely on devType. Another kind of device, such as a widget, gives a null image,
    // which SetAnimationBkg answers with false.
    switch (device->devType()) {
    case QInternal::Image:
        return *static_cast<const QImage *>(device);
    case QInternal::Pixmap:
        return static_cast<const QPixmap *>(device)->toImage();
    default:
        return {};
    }
}

// Asks the object that shows the drawn image to paint it again: later when the
// image is its persistent picture, at once otherwise.
void refreshObject(QObject *object, bool autoRedraw)
{
    if (!object)
        return;
    const QMetaObject *meta = object->metaObject();
    const char *first = autoRedraw ? "update()" : "repaint()";
    // The first method the object has is used, so one without repaint() falls back to update(),
    // and one with neither to requestUpdate().
    for (const char *signature : {first, "update()", "requestUpdate()"}) {
        if (meta->indexOfMethod(signature) >= 0) {
            // indexOfMethod wants the signature with its parentheses, invokeMethod the bare name,
            // hence the two characters cut off the end.
            const QByteArray name(signature, qsizetype(std::strlen(signature) - 2));
            // The direct connection runs the method before this function returns, so painting code
            // of the host can call back into the player here.
            QMetaObject::invokeMethod(object, name.constData(), Qt::DirectConnection);
            return;
        }
    }
}

} // namespace

cGifPlayer::cGifPlayer()
{
    // Frames have different delays, so the timer fires once and tick starts it again with the
    // delay of the frame just drawn.
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { TimerTick(); });
}

cGifPlayer::~cGifPlayer()
{
    // With m_loading set, UnloadGIF would only note the request and return without releasing
    // anything.
    m_loading = false;
    UnloadGIF();
}

qint32 cGifPlayer::LoadGIF(const plat::pic::NativePath &gifFileName, qint32 ViewerID, IGifSink *GIFRenderInterface,
                           QObject *timerHwnd)
{
    if (m_loading)
        return 0; // a host calling back into a load in progress
    // The old animation is gone even if the new file then fails to load.
    UnloadGIF();
    m_viewerId = ViewerID;
    m_width = 0;
    m_height = 0;
    m_loopCount = 0;
    try {
        qint32 count = ReadGifFile(gifFileName, m_gif);
        if (count <= 0) {
            UnloadGIF();
            return 0;
        }
        m_width = m_gif.Width;
        m_height = m_gif.Height;
        // Only the low 16 bits count; a result of 0 makes the animation endless.
        m_loopCount = m_gif.LoopCount & 0xFFFF;
        // Until the host sets a destination, the animation is drawn at its
        // natural size at the device's origin.
        m_cv.X = 0;
        m_cv.Y = 0;
        m_cv.Cx = m_width;
        m_cv.Cy = m_height;
        // Both the sink and the timer object are needed. Without either one m_sink stays null, and
        // a file of 5 frames returns -5.
        if (GIFRenderInterface && timerHwnd) {
            m_sink = GIFRenderInterface;
            m_timerWindow = timerHwnd;
            m_canAnimate = true;
        } else {
            count = -count;
        }

        // From here to the end of decoding, UnloadGIF only sets m_unloadRequested, because
        // LoadFrames is still working on m_gif and m_strip while the host is being called.
        m_loading = true;
        m_unloadRequested = false;
        bool ok = true;
        if (m_sink)
            m_sink->Rendered(m_viewerId, 1, GifLoadingProgress, 0);
        // Decoding is skipped if the host asked for an unload in the call above. tick(false) moves
        // m_index from 0 to 1 and draws that frame without starting the timer.
        if (!m_unloadRequested)
            ok = LoadFrames(m_gif, m_strip, m_sink, m_viewerId, [this] { tick(false); });
        // Must be cleared before the UnloadGIF below, which would otherwise defer itself and leave
        // the frames in place.
        m_loading = false;
        if (!ok || m_unloadRequested) {
            UnloadGIF();
            return 0;
        }
        // The decoded frames are all that is needed from now on.
        m_gif.file = QByteArray();
        // clear() alone may keep the capacity; shrink_to_fit asks for the memory back.
        m_gif.spans.clear();
        m_gif.spans.shrink_to_fit();
        if (m_sink) {
            // m_loading is off by now, so an unload or a new load from inside this callback takes
            // effect at once. The count then no longer describes what the player holds, and 0 is
            // returned.
            const quint64 generation = m_generation;
            m_sink->Rendered(m_viewerId, std::abs(count), GifLoadingProgress, 100);
            if (generation != m_generation)
                return 0;
        }
        return count;
    } catch (...) {
        m_loading = false;
        UnloadGIF();
        return 0;
    }
}

void cGifPlayer::UnloadGIF()
{
    if (m_loading) {
        m_unloadRequested = true;
        return;
    }
    // Tells callers further up the stack, which kept the earlier value, that the frames and the
    // sink they were using are gone.
    ++m_generation;
    m_timer.stop();
    m_sink = nullptr;
    m_timerWindow = nullptr;
    m_canAnimate = false;
    m_state = GifStateStopped;
    m_index = 0;
    m_passes = 0;
    m_gif.frames.clear();
    m_gif.spans.clear();
    m_gif.paletteTable.clear();
    m_gif.file = QByteArray();
    m_gif.backgroundIndex = 0;
    m_gif.restoreToPrevious = 0;
    m_strip.clear();
    releaseCanvas();
    m_cv.colourBkg = false;
}

// A null image is the sign for DrawFrame to draw straight to the device. copiedBkg is reset with
// it because it describes the rows of that image.
void cGifPlayer::releaseCanvas()
{
    m_cv.image = QImage();
    m_cv.copiedBkg = false;
}

qint32 cGifPlayer::FrameProperty(qint32 Index, qint32 propId) const
{
    const int n = frameCount();
    if (n == 0 || Index < 1 || Index > n || propId < 0 || propId > 6)
        return 0;
    const GifFrame &f = m_gif.frames[std::size_t(Index - 1)];
    switch (propId) {
    case GifPropDelay:
        // A frame with a delay of 20 reports 50 under the default minimum. The timer is started
        // with this value, so a delay of 0 cannot make it spin.
        return std::max(f.delay, m_minimumDelay);
    case GifPropLeft:
        return f.left;
    case GifPropTop:
        return f.top;
    case GifPropWidth:
        return f.width;
    case GifPropHeight:
        return f.height;
    case GifPropDisposal:
        return f.disposal;
    default:
        return n;
    }
}

void cGifPlayer::setAnimationState(qint32 Action)
{
    if (!m_sink || !holdsFrames())
        return;
    // An unknown action counts as a stop.
    if (Action < 0 || Action > 4)
        Action = GifActionStop;
    const int n = frameCount();
    try {
        switch (Action) {
        case GifActionStop:
        case GifActionPause:
            if (n == 1) {
                m_state = GifStateStopped;
            } else if (m_state == GifStatePaused) {
                m_state = GifStateStopped; // a second pause, or a stop while paused
            } else {
                if (m_state == GifStatePlaying)
                    m_timer.stop();
                // Storing the action as the state works because stop and pause have the same
                // numbers in both enums, 0 and 2. Keep them equal. m_index is left alone, so a
                // later play can go on from here.
                m_state = Action;
            }
            break;
        case GifActionPlay: {
            if (m_state == GifStatePlaying)
                break;
            // From stopped, play starts over at frame 1 with no passes counted. From paused or
            // stepped it goes on with the next frame: paused on 3, it resumes with 4. redraw
            // brings an index past the last frame back to 1.
            if (m_state == GifStateStopped) {
                m_passes = 0;
                m_index = 1;
            } else {
                ++m_index;
            }
            m_state = GifStatePlaying;
            // Taken before redraw, which calls the host. Each later callback in this branch is
            // followed by a comparison with it before members are used again.
            const quint64 generation = m_generation;
            redraw();
            if (generation != m_generation)
                return;
            if (n > 1) {
                if (onPlay)
                    onPlay(true);
                // The host may have paused or stopped from inside a callback; starting the timer
                // then would run an animation that is meant to stand still.
                if (generation != m_generation || m_state != GifStatePlaying)
                    return;
                m_timer.start(FrameProperty(m_index, GifPropDelay));
            } else {
                // A single frame needs no timer. The state is already stopped when the host hears
                // of the end, so a play request from that callback is accepted.
                m_state = GifStateStopped;
                m_sink->Rendered(m_viewerId, 1, GifAnimationEnded, 1);
                if (generation != m_generation)
                    return;
                if (onPlay)
                    onPlay(false);
            }
            break;
        }
        case GifActionStep:
            if (n == 1) {
                m_state = GifStateStopped;
            } else {
                // The first step during playback freezes the frame on show and redraws it; only
                // the following steps advance. Stepping past the last frame wraps to 1 in redraw.
                if (m_state == GifStatePlaying) {
                    m_timer.stop();
                    m_passes = 0;
                } else {
                    ++m_index;
                }
                m_state = GifStateStepped;
            }
            redraw();
            break;
        case GifActionRedraw:
            redraw();
            break;
        }
    } catch (...) {
        // A failed action ends silently.
    }
}

void cGifPlayer::redraw()
{
    // Covers both 0, before a frame was shown, and count + 1, after play or step advanced beyond
    // the end.
    if (m_index < 1 || m_index > frameCount())
        m_index = 1;
    drawAnimationFrame();
}

void cGifPlayer::drawAnimationFrame()
{
    if (!m_sink)
        return;
    QPaintDevice *dest = nullptr;
    QObject *refresh = nullptr;
    bool autoRedraw = false;
    bool postNotify = false;
    const quint64 generation = m_generation;
    // Copied because GetRenderDC may call back and move m_index; the frame drawn must be the one
    // the host was asked about.
    const qint32 index = m_index;
    m_sink->GetRenderDC(m_viewerId, index, dest, refresh, autoRedraw, postNotify);
    // A null device is the host's way to skip this frame. tick has already advanced the index, so
    // the animation runs on unseen.
    if (generation != m_generation || !dest)
        return;
    // A variable, not a literal, since DrawFrame takes it by reference and clears it when there is
    // no canvas.
    bool animation = true;
    DrawFrame(index, dest, refresh, autoRedraw, postNotify, animation, m_cv.X, m_cv.Y, m_cv.Cx, m_cv.Cy,
              m_cv.stretchMode);
}

void cGifPlayer::TimerTick()
{
    tick(true);
}

void cGifPlayer::tick(bool fromTimer)
{
    if (fromTimer) {
        // TimerTick is public and may be called while the timer is pending; stopping it first
        // avoids a second tick for the same frame.
        m_timer.stop();
        if (!m_timerWindow || !m_sink)
            return; // the host's timer object is gone
    }
    const int n = frameCount();
    if (n == 0)
        return;
    try {
        bool wrapped = false;
        if (++m_index > n) {
            m_index = 1;
            wrapped = true;
        }
        const quint64 generation = m_generation;
        drawAnimationFrame();
        if (generation != m_generation)
            return;
        bool goesOn = true;
        if (n == 1) {
            m_passes = 1;
            m_state = GifStateStopped;
            goesOn = false;
        } else if (wrapped && m_loopCount != 0) {
            // A pass is counted on the return to frame 1, after that frame is drawn. With 3 frames
            // and a loop count of 2 the order is 1 2 3 1 2 3 1, and playing ends resting on frame
            // 1. Endless animations leave m_passes at 0.
            ++m_passes;
            // At or beyond: the host may have lowered the count while playing.
            if (m_passes >= m_loopCount) {
                m_state = GifStateStopped;
                goesOn = false;
            }
        }
        // During a load the other frames are still being decoded, so the timer is left alone and
        // no end is reported.
        if (!fromTimer)
            return;
        if (goesOn)
            m_timer.start(FrameProperty(m_index, GifPropDelay));
        else
            m_sink->Rendered(m_viewerId, m_index, GifAnimationEnded, m_passes);
    } catch (...) {
        // The timer is not set again after a failed tick.
    }
}

void cGifPlayer::ScaleToDestination(qint32 Index, qint32 &x, qint32 &y, qint32 &cx, qint32 &cy, qint32 Mode,
                                    float &xRatio, float &yRatio) const
{
    const int n = frameCount();
    if (n == 0)
        return;
    if (Index < 1 || Index > n)
        Index = 0;
    const qint64 W = m_width, H = m_height;
    // The centre flag is split off as its own bit: mode 9 is a uniform scale (1) with centring
    // (8).
    const qint32 m = Mode & ~qint32(GifStretchCentre);
    const bool centred = (Mode & GifStretchCentre) != 0;
    const GifFrame *f = Index ? &m_gif.frames[std::size_t(Index - 1)] : nullptr;

    if (m == GifStretchClip) {
        xRatio = yRatio = 1;
        // Each axis is centred only where the image is smaller than the destination. Width 100 in
        // x = 10, cx = 300 gives x = 110, cx = 100.
        if (centred) {
            if (W < cx) {
                x = clamp32(x + (cx - W) / 2);
                cx = qint32(W);
            }
            if (H < cy) {
                y = clamp32(y + (cy - H) / 2);
                cy = qint32(H);
            }
        }
        if (!f) {
            cx = qint32(std::min<qint64>(cx, W));
            cy = qint32(std::min<qint64>(cy, H));
        } else {
            // Cuts the frame at the destination's edge: left 80 and width 40 in cx = 100 leave 20.
            // A frame wholly outside gives a size of zero or less, which DrawFrameBits ignores.
            // The size is worked out before x moves, as left counts from the image's origin.
            cx = qint64(f->left) + f->width > cx ? clamp32(qint64(cx) - f->left) : f->width;
            x = clamp32(qint64(x) + f->left);
            cy = qint64(f->top) + f->height > cy ? clamp32(qint64(cy) - f->top) : f->height;
            y = clamp32(qint64(y) + f->top);
        }
        return;
    }

    // Avoids dividing by zero; the rectangle and the ratio stay as the caller passed them.
    if (W == 0)
        return;
    xRatio = float(double(cx) / double(W));
    if (H == 0)
        return;
    yRatio = float(double(cy) / double(H));
    if (m == GifStretchFill)
        return;
    // An image of 100 x 50 in 200 x 200 has the ratios 2 and 4. Scale uses 2 and gives 200 x 100;
    // shrink uses 1. If either ratio is at most 1, the smaller one already avoids enlarging.
    if (m == GifStretchShrink && xRatio > 1 && yRatio > 1) {
        xRatio = yRatio = 1;
    } else {
        xRatio = yRatio = std::min(xRatio, yRatio);
    }
    const double xr = xRatio, yr = yRatio;
    if (centred) {
        // Half the space left over goes before the image. In the example scaled by 2, the height
        // 100 in 200 moves y down by 50.
        x = clamp32(x + qint64(nearOf(cx - std::floor(xr * double(W)))) / 2);
        y = clamp32(y + qint64(nearOf(cy - std::floor(yr * double(H)))) / 2);
    }
    if (!f) {
        cx = nearOf(xr * double(W));
        cy = nearOf(yr * double(H));
    } else {
        // Frame offsets and sizes are rounded down, while the whole image above is rounded to
        // nearest: 2.8 becomes 2 for a frame but 3 for the image.
        x = clamp32(qint64(x) + intOf(xr * f->left));
        y = clamp32(qint64(y) + intOf(yr * f->top));
        cx = intOf(xr * f->width);
        cy = intOf(yr * f->height);
    }
}

int cGifPlayer::canvasRows(bool copied) const
{
    // Counts areas of height Cy, stacked as work, background, save. With a copied background and a
    // frame that restores the previous picture there are 3, so for Cy = 100 the save area starts
    // at row 200. DrawFrame computes its offsets from the same order.
    return 1 + (copied ? 1 : 0) + (m_gif.restoreToPrevious ? 1 : 0);
}

bool cGifPlayer::SetAnimationBkg(qint32 bkgMethod, qint32 bkgColor, const QPaintDevice *bkgSource, qint32 DestX,
                                 qint32 DestY, qint32 destCx, qint32 destCY, qint32 StretchMode, qint32 bkgDC_X,
                                 qint32 *bkgDC_Y)
{
    if (!m_canAnimate || !holdsFrames())
        return false;
    const quint64 generation = m_generation;
    bool resume = false;
    // The timer is stopped while the canvas is replaced. Playing resumes only if the same
    // animation is still loaded and still paused.
    if (m_state == GifStatePlaying) {
        setAnimationState(GifActionPause);
        resume = true;
    }
    auto resumeIfPaused = [&] {
        if (resume && generation == m_generation && m_state == GifStatePaused)
            setAnimationState(GifActionPlay);
    };
    // Holds the canvas image as well, so a background that cannot be read puts everything back as
    // it was.
    const Canvas saved = m_cv;

    if (destCx < 1)
        destCx = m_width;
    if (destCY < 1)
        destCY = m_height;
    m_cv.X = DestX;
    m_cv.Y = DestY;
    m_cv.Cx = destCx;
    m_cv.Cy = destCY;
    m_cv.stretchMode = StretchMode;

    bool needsCanvas = false;
    const int n = frameCount();
    // Composition is needed for transparency, or when one of several frames has a disposal of 2 or
    // more or does not cover the whole image. A lone opaque frame can go straight to the device.
    for (const GifFrame &f : m_gif.frames) {
        if (f.transparentFlag)
            needsCanvas = true;
        else if (n > 1 && (f.disposal >= 2 || f.width != m_width || f.height != m_height || f.left || f.top))
            needsCanvas = true;
    }
    m_cv.colourBkg = false;
    if (!needsCanvas) {
        // Frames go straight to the host's device.
        releaseCanvas();
        resumeIfPaused();
        return true;
    }

    QImage source;
    if (bkgMethod == 1) {
        source = imageOfDevice(bkgSource);
        if (source.isNull()) {
            m_cv = saved;
            resumeIfPaused();
            return false;
        }
    }
    const bool copied = bkgMethod == 1;
    const int rows = canvasRows(copied);
    try {
        // The fields are passed by reference, so m_cv takes on the fitted rectangle and the scales
        // that DrawFrame later applies to each frame.
        ScaleToDestination(0, m_cv.X, m_cv.Y, m_cv.Cx, m_cv.Cy, m_cv.stretchMode, m_cv.xRatio, m_cv.yRatio);
        // Four bytes per RGB32 pixel, computed in 64 bits: 640 x 480 with 3 areas takes 3686400
        // bytes. An unusable size throws so that it ends in the same cleanup as a failed
        // allocation.
        const qint64 bytes = qint64(m_cv.Cx) * m_cv.Cy * rows * 4;
        if (m_cv.Cx < 1 || m_cv.Cy < 1 || bytes > m_canvasLimit || qint64(m_cv.Cy) * rows > 32767)
            throw std::bad_alloc();
        QImage canvas(m_cv.Cx, m_cv.Cy * rows, QImage::Format_RGB32);
        if (canvas.isNull())
            throw std::bad_alloc();
        // A new QImage is uninitialised; parts that the source picture does not reach stay black.
        canvas.fill(Qt::black);
        QPainter p(&canvas);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (copied) {
            const qint32 sx = bkgDC_X < 0 ? m_cv.X : bkgDC_X;
            qint32 sy = bkgDC_Y ? *bkgDC_Y : 0;
            // Negative only if bkgDC_Y was given, since a null pointer yields 0 above; writing
            // through it is therefore valid here.
            if (sy < 0) {
                sy = m_cv.Y;
                *bkgDC_Y = sy;
            }
            // The picture goes to the second area, which stays untouched while playing so that
            // disposal 2 can restore from it, and is then copied to the work area.
            p.drawImage(QPoint(0, m_cv.Cy), source, QRect(sx, sy, m_cv.Cx, m_cv.Cy));
            p.drawImage(QPoint(0, 0), canvas.copy(0, m_cv.Cy, m_cv.Cx, m_cv.Cy));
            m_cv.copiedBkg = true;
        } else {
            m_cv.colour = colourOf(bkgColor);
            m_cv.colourBkg = true;
            m_cv.copiedBkg = false;
            p.fillRect(QRect(0, 0, m_cv.Cx, m_cv.Cy), m_cv.colour);
        }
        p.end();
        m_canvas = canvas;
    } catch (...) {
        releaseCanvas();
        m_cv.colourBkg = false;
        // The fitting may have changed the rectangle already. Without a canvas DrawFrame fits
        // these values itself, so it needs the requested ones.
        m_cv.X = DestX;
        m_cv.Y = DestY;
        m_cv.Cx = destCx;
        m_cv.Cy = destCY;
        return false;
    }
    resumeIfPaused();
    return true;
}

QImage cGifPlayer::colouredFrame(qint32 index) const
{
    const GifFrame &f = m_gif.frames[std::size_t(index - 1)];
    if (index > m_strip.frameCount())
        return {};
    // Shares the strip's pixels until setColorTable detaches this copy; the strip's own image
    // keeps its index ramp.
    QImage img = m_strip.frameImage(index - 1);
    if (img.isNull())
        return {};
    QList<QRgb> table = m_gif.paletteTable.colorTable(f.palette);
    // Alpha 0 lets the background show through under SourceOver. The local table is changed, not
    // the palette column, which other frames may use.
    if (f.transparentFlag)
        table[f.transparentIndex] = qRgba(0, 0, 0, 0);
    img.setColorTable(table);
    return img;
}

void cGifPlayer::DrawFrameBits(qint32 index, QPainter &painter, bool stretch, const QRect &r) const
{
    if (r.width() < 1 || r.height() < 1)
        return;
    const QImage frame = colouredFrame(index);
    if (frame.isNull())
        return;
    const GifFrame &f = m_gif.frames[std::size_t(index - 1)];
    painter.save();
    painter.setCompositionMode(f.transparentFlag ? QPainter::CompositionMode_SourceOver
                                                 : QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (stretch) {
        // Palette indexes cannot be blended, so the frame is turned into real colours before
        // smooth scaling.
        painter.drawImage(r, frame.convertToFormat(QImage::Format_ARGB32_Premultiplied), frame.rect());
    } else {
        // Copies only the top left part that fits r, which is how a frame reaching over the edge
        // is clipped.
        painter.drawImage(r.topLeft(), frame, QRect(0, 0, r.width(), r.height()));
    }
    painter.restore();
}

bool cGifPlayer::DrawFrame(qint32 index, QPaintDevice *target, QObject *refresh, bool autoRedraw, bool postNotify,
                           bool &animation, qint32 DestX, qint32 DestY, qint32 destCx, qint32 destCY,
                           qint32 stretchMode)
{
    if (!target || index < 1 || index > frameCount() || index > m_strip.frameCount())
        return false;
    try {
        // The switch to direct drawing also takes the destination from m_cv, replacing the one
        // passed in.
        if (animation && m_canvas.isNull()) {
            animation = false;
            DestX = m_cv.X;
            DestY = m_cv.Y;
            destCx = m_cv.Cx;
            destCY = m_cv.Cy;
            stretchMode = m_cv.stretchMode;
        }
        const GifFrame &f = m_gif.frames[std::size_t(index - 1)];
        if (animation) {
            const bool clip = (m_cv.stretchMode & ~qint32(GifStretchCentre)) == GifStretchClip;
            QRect r;
            if (clip) {
                const qint32 w = qint64(f.left) + f.width > m_cv.Cx ? m_cv.Cx - f.left : f.width;
                const qint32 h = qint64(f.top) + f.height > m_cv.Cy ? m_cv.Cy - f.top : f.height;
                r = QRect(f.left, f.top, w, h);
            } else {
                r = QRect(intOf(f.left * double(m_cv.xRatio)), intOf(f.top * double(m_cv.yRatio)),
                          intOf(f.width * double(m_cv.xRatio)), intOf(f.height * double(m_cv.yRatio)));
            }
            // Start of the save area: below work and background (2 * Cy) with a copied background,
            // otherwise below work alone.
            const int saveY = m_cv.Cy * (m_cv.copiedBkg ? 2 : 1);
            const bool canSave = f.disposal == 3 && m_canvas.height() >= saveY + m_cv.Cy;
            QPainter cp(&m_canvas);
            cp.setCompositionMode(QPainter::CompositionMode_Source);
            const QRect work(0, 0, m_cv.Cx, m_cv.Cy);
            // Limited to the work area, so that saving and restoring cannot touch the areas
            // stacked below it.
            const QRect area = r.intersected(work);
            // Must happen before the frame is drawn, as disposal 3 brings back what was there
            // beforehand. The part is stored at the left top of the save area, wherever it came
            // from.
            if (canSave && !area.isEmpty())
                cp.drawImage(QPoint(0, saveY), m_canvas.copy(area));
            cp.setClipRect(work);
            DrawFrameBits(index, cp, !clip, r);
            cp.end();

            QPainter p;
            if (!p.begin(target))
                return false;
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPoint(m_cv.X, m_cv.Y), m_canvas, work);
            p.end();

            // The disposal prepares the canvas for the next frame.
            cp.begin(&m_canvas);
            cp.setCompositionMode(QPainter::CompositionMode_Source);
            cp.setClipRect(work);
            if (f.disposal == 2 && m_cv.colourBkg) {
                // The far edge is scaled as a whole so that rounding leaves no strip behind. With
                // left 3, width 3 and ratio 0.5, r covers column 1 only, while the fill covers 1
                // to 2. The -1 is there because a QRect built from two corners includes both.
                const QRect fill(QPoint(r.x(), r.y()),
                                 QPoint(intOf((qint64(f.left) + f.width) * double(m_cv.xRatio)) - 1,
                                        intOf((qint64(f.top) + f.height) * double(m_cv.yRatio)) - 1));
                cp.fillRect(fill, m_cv.colour);
            } else if (f.disposal == 2 && m_cv.copiedBkg) {
                // The same rectangle one area further down holds the untouched background.
                if (!area.isEmpty())
                    cp.drawImage(area.topLeft(), m_canvas.copy(area.translated(0, m_cv.Cy)));
            } else if (canSave && !area.isEmpty()) {
                cp.drawImage(area.topLeft(), m_canvas.copy(QRect(QPoint(0, saveY), area.size())));
            }
            cp.end();
        } else {
            // Fitted in local copies, because ScaleToDestination changes its arguments.
            qint32 x = DestX, y = DestY, cx = destCx, cy = destCY;
            float xr = 1, yr = 1;
            ScaleToDestination(index, x, y, cx, cy, stretchMode, xr, yr);
            const bool clip = (stretchMode & ~qint32(GifStretchCentre)) == GifStretchClip;
            QPainter p;
            if (!p.begin(target))
                return false;
            DrawFrameBits(index, p, !clip, QRect(x, y, cx, cy));
            p.end();
        }
        const quint64 generation = m_generation;
        refreshObject(refresh, autoRedraw);
        // The frame was drawn, so this is a success, but the sink must not be told about it if the
        // host unloaded the player while repainting.
        if (generation != m_generation)
            return true;
        if (postNotify && m_sink)
            m_sink->Rendered(m_viewerId, index, GifFrameDrawn, reinterpret_cast<qintptr>(target));
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace gif
