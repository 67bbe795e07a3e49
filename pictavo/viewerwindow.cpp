// The full-screen viewer: set-up, taking the current picture, fitting and
// painting it, the right-click menu and closing.

#include "pictavo/viewerwindow.h"

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "pictavo/gifwindow.h"
#include "pictavo/nestedwait.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "pictavo/viewercanvas.h"
#include "platform/units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

namespace keys = common::keys;

namespace pictavo {

std::function<void()> ViewerWindow::beep = [] { QApplication::beep(); };

// Starts at 0, so the limit test of the program's first zoom adds no step at all.
double &keptZoomStepX()
{
    static double x = 0;
    return x;
}

double &keptZoomStepY()
{
    static double y = 0;
    return y;
}

namespace {

// Any value other than "0" counts as on, an empty one included.
bool settingOn(const QString &key)
{
    return setting(key) != QLatin1String("0");
}

} // namespace

// Only builds the controls. load() must follow: it sets the geometry and colours, creates the GIF
// window and takes the first picture.
ViewerWindow::ViewerWindow(ThumbnailGridWindow *main)
    : QWidget(main), m_main(main), m_screen(screenTwips()), m_zoom(screenTwips().width(), screenTwips().height())
{
    setObjectName(QStringLiteral("Form2"));
    // An accepted close also deletes the window, so code that runs after close() must not count on
    // its members for long.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);

    Image1 = new ViewerCanvas(this, this);
    Image1->setAutoFillBackground(true);
    // Timer1_Timer keeps the box's size when there is no picture, so this size shows until a first
    // picture has been fitted.
    Image1->resize(plat::twipsToPixels(1215), plat::twipsToPixels(1455));
    Image1->hide();

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    for (QScrollBar *bar : {VScroll1, HScroll1}) {
        // The picture moves when the thumb is released, not while it is dragged.
        bar->setTracking(false);
        bar->setSingleStep(view::BarStep);
        bar->setPageStep(view::BarStep);
        bar->hide();
    }
    // Runs for the user's moves only, because applyZoom blocks the bars' signals while it sets
    // them. The value goes into m_zoom first, as applyZoom reads everything from there. Focus then
    // returns to VScroll2, so that the bar does not keep it.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        m_zoom.setVValue(v);
        applyZoom();
        VScroll2->setFocus();
    });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        m_zoom.setHValue(v);
        applyZoom();
        VScroll2->setFocus();
    });
    VScroll2 = new QScrollBar(Qt::Vertical, this);
    VScroll2->setObjectName(QStringLiteral("VScroll2"));
    // Lies wholly left of the window, from -500 to -245 twips. It is kept off the screen instead
    // of hidden because a hidden widget cannot hold the focus.
    VScroll2->setGeometry(plat::twipsToPixels(-500), 0, plat::twipsToPixels(255), plat::twipsToPixels(1215));
    VScroll2->setFocusPolicy(Qt::StrongFocus);
    // The Menu key opens no menu of a control the user cannot see.
    VScroll2->setContextMenuPolicy(Qt::PreventContextMenu);

    // Events of these controls pass through eventFilter before the controls see them, whichever of
    // them has the focus.
    for (QWidget *w : std::initializer_list<QWidget *>{Image1, VScroll1, HScroll1, VScroll2})
        w->installEventFilter(this);
    installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Repeats until stopped, so Timer1_Timer has to stop it itself.
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &ViewerWindow::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(300);
    connect(Timer2, &QTimer::timeout, this, &ViewerWindow::Timer2_Timer);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(555);
    Timer3->setSingleShot(true);
    connect(Timer3, &QTimer::timeout, this, &ViewerWindow::Timer3_Timer);

    buildMenu();
}

ViewerWindow::~ViewerWindow()
{
    // Covers a viewer that is deleted without being closed; after a normal close this does
    // nothing.
    unload();
    // The GIF window's keys go through this window's: it goes first.
    delete m_gif;
}

// Null once the main window is gone, so callers check the list before using it.
QListWidget *ViewerWindow::fileList() const
{
    return m_main ? m_main->File2 : nullptr;
}

// Empty when there is no list or no current row; pShowCurrent then shows only the background.
plat::pic::NativePath ViewerWindow::currentPath() const
{
    QListWidget *list = fileList();
    if (!list || !list->currentItem())
        return {};
    return m_main->filePathAt(list->currentRow());
}

void ViewerWindow::load()
{
    const double sw = m_screen.width();
    const double sh = m_screen.height();
    setGeometry(0, 0, plat::twipsToPixels(sw), plat::twipsToPixels(sh));
    VScroll1->setGeometry(plat::twipsToPixels(sw - view::BarThickness), 0, plat::twipsToPixels(view::BarThickness),
                          plat::twipsToPixels(sh));
    HScroll1->setGeometry(0, plat::twipsToPixels(sh - view::BarThickness), plat::twipsToPixels(sw - view::BarThickness),
                          plat::twipsToPixels(view::BarThickness));
    // The steps survive show(), which resets the bars and the box but leaves the steps alone.
    m_zoom.setZoomSteps(keptZoomStepX(), keptZoomStepY());
    m_zoom.show(view::Box{});

    const QColor back = m_main ? m_main->frameColour() : QColor(Qt::gray);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, back);
    setPalette(pal);
    Image1->setPalette(pal);
    // Has to come before pShowCurrent: a decoding job copies the background when it is queued, and
    // pictures already decoded are not done again for a new colour.
    m_decoder.setBackground(back);

    // Must exist before pShowCurrent, which uses m_gif without a check when the current file is a
    // GIF.
    m_gif = new GifWindow(this);
    m_gif->setGeometry(0, 0, plat::twipsToPixels(sw), plat::twipsToPixels(sh));
    m_gif->load();
    m_gif->hide();

    // Only queues the fit: the timer fires from the event loop, and pShowCurrent sets the picture
    // and its size before control gets back there.
    Timer1->start();
    pShowCurrent();
    BeepAtEnd = settingOn(keys::beeps);
    StopAtEnd = settingOn(keys::sautor);
}

// Takes the list's current row as the picture but does not fit it to the screen; that is left to
// Timer1_Timer, so Timer1 has to be started as well.
void ViewerWindow::pShowCurrent()
{
    const plat::pic::NativePath path = currentPath();
    QListWidget *list = fileList();
    QList<plat::pic::NativePath> keep;
    if (!path.isEmpty()) {
        keep << path;
        // The neighbours are decoded ahead, both ways, so that a step finds
        // its picture ready.
        const int n = list->count();
        const int i = list->currentRow();
        // The list wraps round: with 5 files, row 0 has the neighbours 1 and 4. Adding n keeps the
        // remainder from going negative. With 2 files both neighbours are the same row, and keep()
        // queues it only once.
        if (n > 1) {
            keep << m_main->filePathAt((i + 1) % n);
            keep << m_main->filePathAt((i - 1 + n) % n);
        }
    }
    // The current path comes first in the list, so it is queued ahead of its neighbours. An empty
    // list drops every kept picture.
    m_decoder.keep(keep);
    const ThumbPicture pic = path.isEmpty() ? ThumbPicture{} : m_decoder.picture(path);
    m_picture = pic.image;
    // An empty size is how Timer1_Timer recognises that there is no picture to fit.
    m_pictureTwips = pic.image.isNull() ? QSize() : pic.ownTwips;
    // The canvas holds a pointer to m_picture and its own scaled copy, so it must be told after
    // each change or it would go on painting the old copy.
    Image1->setPicture(&m_picture);

    // Decided by the last three letters of the name in either case, not by the file's contents.
    if (path.shown().right(3).toUpper() == QLatin1String("GIF")) {
        // Each side falls back to the window's own size in pixels when the state holds no screen
        // size.
        m_gif->picBkg->resize(state().ScreenWidthPx > 0 ? state().ScreenWidthPx : width(),
                              state().ScreenHeightPx > 0 ? state().ScreenHeightPx : height());
        m_gif->pLoad(path);
    } else if (m_gif) {
        m_gif->hide();
    }
}

bool ViewerWindow::renderPending() const
{
    return Timer1->isActive();
}

void ViewerWindow::scheduleRender()
{
    // Starting a running timer restarts it, so several requests in quick succession end in one
    // render.
    Timer1->start(1);
}

void ViewerWindow::Timer1_Timer()
{
    Timer1->stop();
    if (!m_pictureTwips.isEmpty()) {
        // show() also clears the scroll state, so each render started by Timer1 begins at the
        // fitted size and drops any zoom.
        m_zoom.show(
            view::fitToScreen(m_screen.width(), m_screen.height(), m_pictureTwips.width(), m_pictureTwips.height()));
    } else {
        // No picture: the box keeps its size, centred, and shows only the background.
        const double w = Image1->width() * 15.0;
        const double h = Image1->height() * 15.0;
        m_zoom.show(view::Box{m_screen.width() / 2.0 - w / 2, m_screen.height() / 2.0 - h / 2, w, h});
    }
    pPaintScaled();
    Image1->show();
    pRedraw();
}

void ViewerWindow::pPaintScaled()
{
    Image1->prepare();
    Image1->update();
}

void ViewerWindow::pRedraw()
{
    // The geometry goes first because prepare() scales the picture to the size the box has at that
    // moment.
    applyZoom();
    pPaintScaled();
    Image1->show();
}

// Copies the state of m_zoom to the widgets, never the other way. Whatever changes m_zoom has to
// call this, or pRedraw, before the change shows on the screen.
void ViewerWindow::applyZoom()
{
    const view::Box &b = m_zoom.picture();
    // At least one pixel each way, since prepare() makes no scaled picture for an empty box.
    Image1->setGeometry(plat::twipsToPixels(b.left), plat::twipsToPixels(b.top),
                        std::max(1, plat::twipsToPixels(b.width)), std::max(1, plat::twipsToPixels(b.height)));
    const view::Bar &v = m_zoom.vBar();
    const view::Bar &h = m_zoom.hBar();
    {
        // Without the blockers setRange and setValue would emit valueChanged, whose handlers write
        // to m_zoom, call this method again and move the focus.
        const QSignalBlocker bv(VScroll1);
        const QSignalBlocker bh(HScroll1);
        // The range comes before the value because a scroll bar clamps a new value to its current
        // range.
        VScroll1->setRange(0, v.max);
        VScroll1->setValue(v.value);
        HScroll1->setRange(0, h.max);
        HScroll1->setValue(h.value);
    }
    HScroll1->resize(plat::twipsToPixels(m_zoom.hBarWidth() > 0 ? m_zoom.hBarWidth() : m_screen.width()),
                     HScroll1->height());
    VScroll1->setVisible(v.visible);
    HScroll1->setVisible(h.visible);
    VScroll1->raise();
    HScroll1->raise();
    // Raised last, so a visible GIF window stays above the picture and both bars.
    if (m_gif && m_gif->isVisible())
        m_gif->raise();
}

void ViewerWindow::Timer3_Timer()
{
    Timer3->stop();
    if (isVisible())
        VScroll2->setFocus();
}

// ---- the right-click menu ----

void ViewerWindow::buildMenu()
{
    mnuSaveimg2 = new QMenu(this);
    mnuSaveimg2->setObjectName(QStringLiteral("mnuSaveimg2"));
    mnuSaveimg2->installEventFilter(this);
    QAction *save = mnuSaveimg2->addAction(QStringLiteral("Save Image As"));
    save->setObjectName(QStringLiteral("mnuSaveimg22"));
    connect(save, &QAction::triggered, this, [this] {
        // Set before the signal, so that a directly connected receiver finds it in place: 3 while
        // the GIF window shows, 2 for the plain picture.
        state().ViewerMode = m_gif && m_gif->isVisible() ? 3 : 2;
        emit saveImageRequested();
    });
    mOpentxt = mnuSaveimg2->addAction(QStringLiteral("Open text from multiline textbox"));
    mOpentxt->setObjectName(QStringLiteral("mOpentxt"));
    // The path is read when the item is chosen; pCheckTxt fills it in each time the menu opens.
    connect(mOpentxt, &QAction::triggered, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(CompanionTextPath)); });
    QAction *info = mnuSaveimg2->addAction(QStringLiteral("File Info"));
    info->setObjectName(QStringLiteral("mnuImgI22"));
    connect(info, &QAction::triggered, this, &ViewerWindow::fileInfoRequested);
    QAction *min = mnuSaveimg2->addAction(QStringLiteral("Minimize"));
    min->setObjectName(QStringLiteral("mnuMin"));
    connect(min, &QAction::triggered, this, [this] {
        int mode = 2;
        if (m_gif && m_gif->isVisible()) {
            if (GifWindow::GifZoomed)
                m_gif->pP();
            else
                m_gif->pM();
            mode = 3;
        }
        emit minimizeRequested(mode);
    });
    mnuSaveimg2->addSeparator();
    QAction *exit = mnuSaveimg2->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("mnuExit2"));
    connect(exit, &QAction::triggered, this, [this] {
        // A local copy, because this window may be on its way out after close(). The QPointer
        // turns null if the main window has gone in the meantime.
        QPointer<ThumbnailGridWindow> main = m_main;
        close();
        if (main)
            main->close();
    });
}

// Offers the text entry only if the current picture has a companion path and a file exists there.
// With no path the entry is hidden and CompanionTextPath keeps its old value.
void ViewerWindow::pCheckTxt()
{
    QListWidget *list = fileList();
    const QString path = list && list->currentItem() ? m_main->companionTextPath(list->currentRow()) : QString();
    if (!path.isEmpty()) {
        CompanionTextPath = path;
        mOpentxt->setVisible(QFileInfo(CompanionTextPath).isFile());
    } else {
        mOpentxt->setVisible(false);
    }
}

void ViewerWindow::popupMenu(const QPoint &globalPos)
{
    pCheckTxt();
    // popup() returns at once and does not wait for a choice, so the entry is checked before it
    // and the work is done in the actions' handlers.
    mnuSaveimg2->popup(globalPos);
}

void ViewerWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        popupMenu(event->globalPosition().toPoint());
}

void ViewerWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the left button's double click closes; another button's second
    // press in a row is a press.
    if (event->button() == Qt::LeftButton)
        closeByClick();
    else
        mousePressEvent(event);
}

void ViewerWindow::closeByClick()
{
    // Comes before close(), because the button's release can arrive when the viewer no longer
    // covers the grid.
    if (m_main)
        m_main->consumeRestOfClick();
    close();
}

// ---- closing ----

void ViewerWindow::unload()
{
    // Reached from closeEvent and again from the destructor, which runs later. A second pass could
    // reset ViewerMode and the kept zoom steps after another viewer has begun to use them.
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_slideRunning = false;
    Timer2->stop();
    Timer1->stop();
    if (m_gif)
        m_gif->unloadGif();
    // load() of the next viewer reads these back.
    keptZoomStepX() = m_zoom.zoomStepX();
    keptZoomStepY() = m_zoom.zoomStepY();
    state().ViewerMode = 0;
}

void ViewerWindow::closeEvent(QCloseEvent *event)
{
    // Not while a box or dialog over it waits: its close comes after.
    if (postponeCloseWhileWaiting(this, event))
        return;
    // Timers and the GIF window are stopped before the main window hears of the closing.
    unload();
    if (m_main)
        m_main->viewerClosing(this);
    event->accept();
}

bool ViewerWindow::focusNextPrevChild(bool next)
{
    // Tab moves among the viewer's own controls: the grid under it takes
    // no keys while the viewer shows.
    QWidget *from = QApplication::focusWidget();
    // With the focus outside the viewer, or the viewer hidden, Qt's usual order applies.
    if (!isVisible() || !from || !isAncestorOf(from))
        return QWidget::focusNextPrevChild(next);
    // The focus chain is a ring through the whole top-level window, grid included, so widgets
    // outside the viewer are skipped. Back at the start, true is returned without a move, which
    // keeps Tab from going any further.
    for (QWidget *w = from;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return true;
        if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

QString fastKeyText()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Press the left or right arrow keys to move to the next or previous photo.") + crlf +
           QStringLiteral("Up or down arrow keys to zoom in or out on the photo.") + crlf + QStringLiteral("___") +
           crlf + crlf + QStringLiteral("Key 'esc' to exit or double-click the desktop.") + crlf +
           QStringLiteral("___") + crlf + crlf + QStringLiteral("Key 'space'  to start slideshow or stop slideshow.") +
           crlf + QStringLiteral("____________");
}

// Null after the main window has been destroyed.
ThumbnailGridWindow *ViewerWindow::main() const
{
    return m_main.data();
}

} // namespace pictavo
