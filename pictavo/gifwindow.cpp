/*
 * Plays one GIF at a time over the viewer. load sets the colours, the fitting mode and the button
 * bar; pLoad then makes a player that draws through GetRenderDC into the picture of GifSurface and
 * reports its progress through Rendered. The player's onPlay decides whether this window shows or
 * the viewer's Timer3 takes over. Buttons and released keys meet in pAnimate, which keeps IsPaused
 * and IsStopped in step with the action sent on. A callback may release the player during loading,
 * so m_player is tested again afterwards.
 */
#include "pictavo/gifwindow.h"

#include "pictavo/nestedwait.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "pictavo/viewercanvas.h"
#include "pictavo/viewerwindow.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/ui/windowrules.h"
#include "platform/units.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace pictavo {

// One flag for the whole program: pP sets it, pM clears it, and loading or unloading a GIF leaves
// it alone.
bool GifWindow::GifZoomed = false;

// ---- the drawing surface ----

GifSurface::GifSurface(GifWindow *window, QWidget *parent) : QWidget(parent), m_window(window)
{
    setObjectName(QStringLiteral("picBkg"));
    // paintEvent covers the whole surface itself, so Qt need not erase the background before each
    // frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GifSurface::resizeEvent(QResizeEvent *)
{
    if (m_image.size() != size()) {
        // Held to at least 1 x 1, as an empty size would give a null image that cannot be painted
        // on. The old frame is lost and the new picture starts in the background colour.
        m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        m_image.fill(palette().color(QPalette::Window));
    }
}

void GifSurface::clearPicture()
{
    if (!m_image.isNull())
        m_image.fill(palette().color(QPalette::Window));
    update();
}

void GifSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_image.isNull())
        p.fillRect(rect(), palette().color(QPalette::Window));
    else
        p.drawImage(0, 0, m_image);
}

void GifSurface::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        m_window->picBkgRightPressed(event->globalPosition().toPoint());
    // Set anew on each press, so a right press in the middle of a left one cancels the click.
    m_leftPressed = event->button() == Qt::LeftButton;
}

void GifSurface::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_leftPressed && rect().contains(event->position().toPoint())) {
        // Cleared before the call, which closes the viewer this surface sits in.
        m_leftPressed = false;
        m_window->picBkgClicked();
    }
}

// ---- the window ----

GifWindow::GifWindow(ViewerWindow *viewer) : QWidget(viewer), m_viewer(viewer)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(GifWindowCaption);
    setAutoFillBackground(true);

    picBkg = new GifSurface(this, this);
    picBkg->setGeometry(0, 0, plat::twipsToPixels(10665), plat::twipsToPixels(8895));

    VScroll2 = new QScrollBar(Qt::Vertical, picBkg);
    VScroll2->setObjectName(QStringLiteral("VScroll2"));
    // Lies outside the visible surface, from -500 to -245 twips. It serves to hold the keyboard
    // focus, not to scroll.
    VScroll2->setGeometry(plat::twipsToPixels(-500), 0, plat::twipsToPixels(255), plat::twipsToPixels(1215));
    VScroll2->setFocusPolicy(Qt::StrongFocus);
    // The Menu key opens no menu of a control the user cannot see.
    VScroll2->setContextMenuPolicy(Qt::PreventContextMenu);

    cboStretchMode = new QComboBox(this);
    cboStretchMode->setObjectName(QStringLiteral("cboStretchMode"));
    cboStretchMode->addItems({QStringLiteral("Clip Image"), QStringLiteral("Scale Up And Down"),
                              QStringLiteral("Stretch"), QStringLiteral("Shrink To Fit If Needed")});
    cboStretchMode->setGeometry(plat::twipsToPixels(7440), plat::twipsToPixels(7920), plat::twipsToPixels(2895),
                                cboStretchMode->sizeHint().height());

    Framep = new QFrame(this);
    Framep->setObjectName(QStringLiteral("Framep"));
    Framep->setAutoFillBackground(true);
    QPalette black = Framep->palette();
    black.setColor(QPalette::Window, Qt::black);
    Framep->setPalette(black);
    Framep->resize(plat::twipsToPixels(2200), plat::twipsToPixels(375));
    const char *captions[] = {"O", ">", "| |", ">>"};
    const char *tips[] = {"Stop", "Play/Animate", "Pause", "Step"};
    // Left to right: Stop, Pause, Step, Play.
    const double lefts[] = {0, 1770, 570, 1170};
    // The position in these arrays is also the action number that pAnimate hands to the player: 0
    // stop, 1 play, 2 pause, 3 step.
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(captions[i]), Framep);
        b->setObjectName(QStringLiteral("cmdAction_%1").arg(i));
        b->setToolTip(QString::fromLatin1(tips[i]));
        b->setGeometry(plat::twipsToPixels(lefts[i]), 0, plat::twipsToPixels(465), plat::twipsToPixels(405));
        // A click on a button must not take the focus from the widgets whose keys are filtered.
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(
            QStringLiteral("QPushButton { background: #C0C0C0; color: black; border: 1px solid #808080; }"));
        connect(b, &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
        cmdAction[i] = b;
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(555);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &GifWindow::Timer1_Timer);

    // A key goes to whichever widget has the focus, so the same filter sits on the window and on
    // its children that may hold it.
    for (QWidget *w : std::initializer_list<QWidget *>{this, picBkg, VScroll2, cboStretchMode})
        w->installEventFilter(this);
}

GifWindow::~GifWindow()
{
    // Done while the child widgets still exist: Qt deletes them after this body, and unloadGif
    // needs Timer1.
    unloadGif();
}

void GifWindow::load()
{
    const QColor back = m_viewer->main() ? m_viewer->main()->frameColour() : QColor(Qt::black);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, back);
    setPalette(pal);
    picBkg->setPalette(pal);
    picBkg->clearPicture();
    const QSize screen = screenTwips();
    Framep->move(plat::twipsToPixels(screen.width()) - Framep->width(), 0);
    // Shrink To Fit If Needed; Rendered turns this index into mode 11 when a GIF starts loading.
    cboStretchMode->setCurrentIndex(3);
    if (state().AnimatedGifSetting != QLatin1String("1"))
        Framep->hide();
    Framep->raise();
}

void GifWindow::unloadGif()
{
    if (m_player) {
        // Cleared first, so that unloading cannot show or hide the window through it. With no
        // player left, a repeated call just stops the timer.
        m_player->onPlay = nullptr;
        m_player->UnloadGIF();
        m_player.reset();
    }
    Timer1->stop();
}

void GifWindow::pLoad(const plat::pic::NativePath &sFileName)
{
    unloadGif();
    m_player = std::make_unique<gif::cGifPlayer>();
    m_player->onPlay = [this](bool severalFrames) {
        if (severalFrames) {
            show();
            raise();
            Timer1->start();
        } else {
            hide();
            m_viewer->Timer3->start();
        }
    };
    // Loading calls back into this window, and Rendered reaches the player through m_player, so
    // the player is stored there before this call.
    const qint32 n = m_player->LoadGIF(sFileName, 0, this, this);
    if (!m_player)
        return; // released from a callback
    if (n >= 1) {
        m_player->setAnimationState(gif::GifActionPlay);
    } else {
        // With no frame to play the player goes at once; buttons and keys then change the flags
        // and nothing else.
        m_player->UnloadGIF();
        m_player.reset();
    }
}

// Sends an action to the player after bringing the two flags up to date. Pause is a toggle: from
// playing, the first 2 sets IsPaused and goes out as 2; the second finds IsPaused set and
// IsStopped clear, so it becomes 1 and play resumes.
void GifWindow::pAnimate(int index)
{
    VScroll2->setFocus();
    if (index == 2) {
        if (!IsPaused)
            IsPaused = true;
        else if (!IsStopped) {
            index = 1;
            IsPaused = false;
        }
    }
    if (index == 1) {
        IsPaused = false;
        IsStopped = false;
    }
    if (index == 0 || index == 3) {
        // A step counts as stopped, so a pause after it stays a pause, however often repeated,
        // until play clears both flags.
        IsStopped = true;
        IsPaused = false;
    }
    if (m_player)
        m_player->setAnimationState(index);
}

void GifWindow::cmdAction_Click(int index)
{
    pAnimate(index);
}

void GifWindow::backgroundSetup(int mode)
{
    if (!m_player)
        return;
    // The area is one pixel inside the surface on each side: a surface of 800 x 600 at 0, 0 gives
    // 798 x 598 at 1, 1.
    m_player->SetAnimationBkg(0, plat::colorValue(palette().color(QPalette::Window)), nullptr, picBkg->x() + 1,
                              picBkg->y() + 1, picBkg->width() - 2, picBkg->height() - 2, mode, -1, nullptr);
}

// Zooms the picture up with mode 9, which is combo index 1 with 8 added. The pause in between may
// act as a resume if the GIF was paused already; the closing play action makes the end state the
// same either way.
void GifWindow::pP()
{
    GifZoomed = true;
    backgroundSetup(9);
    pAnimate(2);
    backgroundSetup(9);
    pAnimate(1);
    VScroll2->setFocus();
}

void GifWindow::pM()
{
    GifZoomed = false;
    cboStretchMode->setCurrentIndex(3);
    // The zoomed picture may have covered more of the surface than the fitted one will, so its
    // remains are wiped.
    picBkg->clearPicture();
    pAnimate(2);
    backgroundSetup(11);
    pAnimate(2);
    backgroundSetup(11);
    pAnimate(1);
    VScroll2->setFocus();
}

void GifWindow::GetRenderDC(qint32, qint32, QPaintDevice *&destDC, QObject *&hwndRefresh, bool &bAutoRedraw, bool &)
{
    // The address stays good when the surface is resized, as resizeEvent assigns a new picture to
    // the same QImage.
    destDC = &picBkg->image();
    hwndRefresh = picBkg;
    bAutoRedraw = true;
}

void GifWindow::Rendered(qint32, qint32 FrameIndex, qint32 Message, qintptr MsgValue)
{
    if (Message != gif::GifLoadingProgress)
        return;
    setWindowTitle(QStringLiteral("Loading... %1, %2% complete").arg(FrameIndex).arg(qint64(MsgValue)));
    if (MsgValue == 100)
        setWindowTitle(GifWindowCaption);
    // At the start of loading the chosen combo index gets 8 added: 3 gives 11, the mode of pM, and
    // 1 gives 9, the mode of pP.
    if (MsgValue == 0)
        backgroundSetup(cboStretchMode->currentIndex() | 8);
}

void GifWindow::picBkgClicked()
{
    // The player goes first, so that it draws nothing more while the windows close.
    unloadGif();
    hide();
    m_viewer->closeByClick();
}

void GifWindow::picBkgRightPressed(const QPoint &globalPos)
{
    m_viewer->pCheckTxt();
    m_viewer->mnuSaveimg2->popup(globalPos);
}

// Runs 555 ms after the window was shown and moves the focus to VScroll2, unless the window has
// been hidden meanwhile.
void GifWindow::Timer1_Timer()
{
    Timer1->stop();
    if (isVisible())
        VScroll2->setFocus();
}

void GifWindow::keyReleased(int key)
{
    VScroll2->setFocus();
    QListWidget *list = m_viewer->fileList();
    // Moving to another picture and the slide show need at least two files in the list.
    const bool several = list && list->count() >= 2;
    switch (key) {
    case Qt::Key_Down:
        pAnimate(2);
        pP();
        break;
    case Qt::Key_Up:
        pM();
        break;
    case Qt::Key_F1: {
        const NestedWait wait(m_viewer);
        plat::msgBox(fastKeyText(), plat::vbInformation, QStringLiteral("Fast key:"), this);
        break;
    }
    case Qt::Key_Escape: {
        // Fetched before the viewer closes, so that nothing is read through m_viewer afterwards.
        ThumbnailGridWindow *main = m_viewer->main();
        m_viewer->close();
        if (main) {
            main->show();
            plat::ui::askForKeys(main, plat::ui::Keys::Activate, plat::ui::Answering::User);
        }
        break;
    }
    case Qt::Key_Space:
        if (several)
            m_viewer->toggleSlideShow();
        break;
    case Qt::Key_Right:
    case Qt::Key_Alt:
        if (several) {
            // Drops the zoom before the viewer moves on, so the next GIF does not begin with
            // GifZoomed set.
            pM();
            picBkg->clearPicture();
            m_viewer->pbUp();
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Control:
        if (several) {
            pM();
            picBkg->clearPicture();
            m_viewer->pbDown();
        }
        break;
    default:
        break;
    }
}

bool GifWindow::eventFilter(QObject *, QEvent *event)
{
    // The window shows inside the viewer, and the keys pass between the two
    // on their own (this window takes them a moment after a GIF plays, the
    // viewer when this window goes): a key acts where it is released,
    // whichever of them saw its press. Only the viewer's going forgets the
    // keys held.
    if (event->type() == QEvent::Hide)
        return false;
    // A true result keeps the event from the widget it was sent to.
    return m_viewer->keyGate().filter(event, [this](int key) { keyReleased(key); });
}

} // namespace pictavo
