#pragma once
// The GIF window: plays an animated GIF of the current folder over the
// full-screen viewer, with a small black bar of play buttons at the top right
// of the screen, two fitting modes and the viewer's keys.

#include "pictavo/picture/gifplayer.h"
#include "pictavo/picture/gifsink.h"

#include <memory>
#include <QImage>
#include <QWidget>

class QComboBox;
class QFrame;
class QPushButton;
class QScrollBar;
class QTimer;

namespace pictavo {

class ViewerWindow;
class GifWindow;

// The drawing surface of the frames: the player draws into its picture, which
// it shows.
class GifSurface : public QWidget {
    Q_OBJECT
public:
    GifSurface(GifWindow *window, QWidget *parent);
    QImage &image() { return m_image; }
    void clearPicture();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    GifWindow *m_window;
    QImage m_image;
    bool m_leftPressed = false;
};

class GifWindow : public QWidget, public gif::IGifSink {
    Q_OBJECT
public:
    explicit GifWindow(ViewerWindow *viewer);
    ~GifWindow() override;

    void load();
    void pLoad(const plat::pic::NativePath &sFileName);
    void pP();
    void pM();
    void cmdAction_Click(int index);
    void keyReleased(int key);
    void Timer1_Timer();
    // Releases the player (unload of the window).
    void unloadGif();
    // A click on the picture: this window, then the viewer, close.
    void picBkgClicked();
    void picBkgRightPressed(const QPoint &globalPos);

    gif::cGifPlayer *player() const { return m_player.get(); }
    bool IsPaused = false;
    bool IsStopped = false;
    static bool GifZoomed;

    // Controls, named as the window's design names them.
    QFrame *Framep = nullptr;
    QPushButton *cmdAction[4] = {};
    GifSurface *picBkg = nullptr;
    QScrollBar *VScroll2 = nullptr;
    QTimer *Timer1 = nullptr;
    QComboBox *cboStretchMode = nullptr;

    // IGifSink
    void GetRenderDC(qint32 ViewerID, qint32 FrameIndex, QPaintDevice *&destDC, QObject *&hwndRefresh,
                     bool &bAutoRedraw, bool &PostNotify) override;
    void Rendered(qint32 ViewerID, qint32 FrameIndex, qint32 Message, qintptr MsgValue) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pAnimate(int index);
    void backgroundSetup(int mode);

    ViewerWindow *m_viewer;
    std::unique_ptr<gif::cGifPlayer> m_player;
};

inline const QString GifWindowCaption = QStringLiteral("Sample Multi-GIF Viewer");

} // namespace pictavo
