#pragma once
// The callback interface through which a GIF player asks its host where to
// draw a frame and tells it what happened. One host can serve several players:
// every call carries the ViewerID the host gave when loading.

#include <QtGlobal>

class QObject;
class QPaintDevice;

namespace gif {

// Message of IGifSink::Rendered.
enum GifRenderMessage : qint32 {
    GifFrameDrawn = 0,      // a frame was drawn and the host asked for it (PostNotify); value = the device drawn on
    GifLoadingProgress = 1, // value = percent 0 to 100
    GifAnimationEnded = 2,  // value = passes completed
};

class IGifSink {
public:
    virtual ~IGifSink() = default;

    // Asks where frame FrameIndex is to be drawn. The player passes null and
    // false in the four reference arguments; the host sets destDC to the
    // device to draw on (null = do not draw this frame), hwndRefresh to the
    // object whose drawn area is to be refreshed (null = none), bAutoRedraw
    // when destDC is the persistent image of that object, and PostNotify to
    // receive GifFrameDrawn after the frame is drawn.
    virtual void GetRenderDC(qint32 ViewerID, qint32 FrameIndex, QPaintDevice *&destDC, QObject *&hwndRefresh,
                             bool &bAutoRedraw, bool &PostNotify) = 0;

    virtual void Rendered(qint32 ViewerID, qint32 FrameIndex, qint32 Message, qintptr MsgValue) = 0;
};

} // namespace gif
