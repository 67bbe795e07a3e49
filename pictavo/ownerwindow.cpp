#include "pictavo/ownerwindow.h"

#include "common/art/builtinart.h"
#include "pictavo/gifwindow.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "pictavo/viewerwindow.h"
#include "platform/ui/windowrules.h"
#include "platform/units.h"
#include "platform/usersettings.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace pictavo {

OwnerWindow *Main(const QString &ownFolder)
{
    state().IniPath = QDir(ownFolder).filePath(QStringLiteral("Morvane.INI"));
    state().ProductFolder =
        plat::getSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"));
    // The program's icon, which the main window carries into its taskbar
    // entry, the window switcher and the window list.
    art::useProgramIcon(QStringLiteral("Pictavo"));
    auto *owner = new OwnerWindow;
    owner->setWindowIcon(QApplication::windowIcon());
    owner->setAttribute(Qt::WA_DeleteOnClose, false);
    owner->load();
    return owner;
}

// The owner window is the program's object, never shown: its caption is the
// main window's title, which carries the program's one taskbar entry.
OwnerWindow::OwnerWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form0"));
    setWindowTitle(QStringLiteral("Pictavo JQ"));
}

void OwnerWindow::load()
{
    m_form1 = new ThumbnailGridWindow;
    m_form1->owner = this;
    m_form1->setWindowTitle(windowTitle());
    m_form1->setWindowIcon(windowIcon());
    // Every other window of the program: no taskbar entry of its own, a
    // minimise takes the program as a whole.
    qApp->installEventFilter(this);
    m_form1->load();
    m_form1->show();
}

void OwnerWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && m_form1)
        m_form1->setWindowTitle(windowTitle());
}

bool OwnerWindow::programMinimised() const
{
    return m_form1 && m_form1->isMinimized();
}

void OwnerWindow::minimise(std::uint8_t viewerMode)
{
    state().ViewerMode = viewerMode;
    // As the taskbar minimises it: the main window keeps covering the screen
    // while the viewer shows, and comes back so.
    plat::ui::minimise(m_form1);
}

namespace {

// The windows the program shows over the main window and that a minimise takes
// away with it: the settings and link name dialogs, the About box and the
// boxes waiting for an answer, each owned by the main window or by a window
// it owns; also those the window manager minimised already.
QList<QWidget *> windowsOver(QWidget *main)
{
    QList<QWidget *> found;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == main || !w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (p == main) {
                found.append(w);
                break;
            }
    }
    return found;
}

// How many windows a window is owned through (the main window 0, a dialog
// over it 1, a box over the dialog 2): a window comes back after those it
// stands over.
int ownerDepth(const QWidget *w)
{
    int depth = 0;
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (p->isWindow())
            ++depth;
    return depth;
}

// A window that waits for an answer, or one such a window blocks, keeps its
// place in the program's modality when it is minimised instead of hidden:
// hiding would answer a box, and a modal window shown again would no longer
// be blocked by the dialog over it.
bool keepsModality(const QWidget *w)
{
    return w->windowModality() != Qt::NonModal || qobject_cast<const QDialog *>(w);
}

bool shownNormal(const QWidget *w)
{
    return w && w->isVisible() && !w->isMinimized();
}

} // namespace

QWidget *OwnerWindow::windowInFront() const
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != this && shownNormal(modal))
        return modal;
    return m_form1;
}

bool OwnerWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (!watched->isWidgetType() || watched == this)
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
        return false;
    switch (e->type()) {
    case QEvent::Show:
        if (w != m_form1)
            plat::ui::keepOffTaskbar(w);
        break;
    case QEvent::Close:
        // The window manager's close of the main window (its taskbar entry,
        // Alt+F4) is the program's unload; while the viewer shows, it is the
        // viewer's close.
        if (w == m_form1 && e->spontaneous()) {
            e->ignore();
            QTimer::singleShot(0, this, &OwnerWindow::windowManagerClose);
            return true;
        }
        break;
    case QEvent::WindowStateChange:
        if (w == m_form1) {
            const bool wasMinimised =
                static_cast<QWindowStateChangeEvent *>(e)->oldState().testFlag(Qt::WindowMinimized);
            if (w->isMinimized() != wasMinimised)
                resizeHandler();
        } else if (w->isMinimized() && w->isVisible() && !programMinimised() && !m_restoring &&
                   !w->property(KeepsItsPlaceProperty).toBool()) {
            const QPointer<QWidget> minimised = w;
            QTimer::singleShot(0, this, [this, minimised] { windowMinimised(minimised); });
        }
        break;
    default:
        break;
    }
    return false;
}

void OwnerWindow::windowManagerClose()
{
    if (!QApplication::activeModalWidget() && m_form1 && m_form1->viewerShown())
        m_form1->viewer()->close();
    else
        close();
}

void OwnerWindow::windowMinimised(QWidget *window)
{
    if (!window || !window->isMinimized() || programMinimised() || !m_form1)
        return;
    // Asked of the window manager as it is now, not as the program last heard:
    // it may have taken the main window down with the window already, or the
    // user may have restored the program since.
    if (plat::ui::wmState(window) != plat::ui::WmState::Iconic ||
        plat::ui::wmState(m_form1) == plat::ui::WmState::Iconic)
        return;
    // The program goes as a whole: its entry brings every window back.
    ViewerWindow *viewer = m_form1->viewer();
    std::uint8_t mode = 0;
    if (m_form1->viewerShown())
        mode = viewer->gifWindow() && viewer->gifWindow()->isVisible() ? 3 : 2;
    minimise(mode);
}

void OwnerWindow::resizeHandler()
{
    if (!m_form1)
        return;
    if (programMinimised()) {
        // The program goes as a whole, whichever way the main window was
        // minimised (the viewer inside it with it): every window shown over
        // it. A second minimise finds them hidden already and keeps what the
        // first one hid: only the restore forgets it.
        for (QWidget *w : windowsOver(m_form1))
            m_hiddenWindows.append(w);
        for (const QPointer<QWidget> &w : std::as_const(m_hiddenWindows)) {
            if (!w)
                continue;
            if (keepsModality(w))
                plat::ui::minimiseWithProgram(w);
            else
                w->hide();
        }
        return;
    }
    // Back in the order they stood: the main window (with the viewer inside
    // it), then the dialogs and the About box, each after the window it
    // stands over, a modal window after the windows it blocks. Whichever way
    // a window was minimised, it comes back. The window on top takes the
    // keys: a dialog that waits for an answer before any other.
    m_restoring = true;
    QList<QWidget *> back{m_form1};
    for (const QPointer<QWidget> &w : std::as_const(m_hiddenWindows))
        if (w && !back.contains(w.data()))
            back.append(w.data());
    m_hiddenWindows.clear();
    std::stable_sort(back.begin(), back.end(), [](const QWidget *a, const QWidget *b) {
        const int da = ownerDepth(a) + (a->windowModality() != Qt::NonModal ? 1 : 0);
        const int db = ownerDepth(b) + (b->windowModality() != Qt::NonModal ? 1 : 0);
        return da < db;
    });
    for (QWidget *w : std::as_const(back)) {
        if (w->isMinimized())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->show();
    }
    m_form1->keepScreenCovered();
    m_restoring = false;
    // In front: a window that waits for an answer, else the window shown last
    // (the About box over the grid).
    QWidget *front = QApplication::activeModalWidget() ? windowInFront() : back.last();
    plat::ui::askForKeys(front, plat::ui::Keys::ActivateAndRaise);
    if (!m_form1->viewerShown())
        return;
    ViewerWindow *viewer = m_form1->viewer();
    // The viewer takes the focus back once it is on the screen: the GIF
    // window when it plays (a minimise command says so; from the taskbar its
    // being shown does), else the viewer itself.
    GifWindow *gif = viewer->gifWindow();
    const std::uint8_t mode = state().ViewerMode;
    const bool gifInFront = gif && (mode == 0 ? gif->isVisible() : mode != 2);
    if (gifInFront)
        gif->Timer1->start();
    else
        viewer->Timer3->start();
}

void OwnerWindow::closeEvent(QCloseEvent *event)
{
    // The program ends only through the main window's close. (A close of the
    // main window while a window waits for an answer goes to that window
    // before it gets here: plat::ui::Program passes it on.)
    event->ignore();
    if (state().ViewerMode != 0 && m_form1 && m_form1->viewer()) {
        if (GifWindow *gif = m_form1->viewer()->gifWindow())
            gif->close();
        m_form1->viewer()->close();
    }
    state().ViewerMode = 0;
    if (m_form1 && m_form1->isMinimized())
        m_form1->setWindowState(m_form1->windowState() & ~Qt::WindowMinimized);
    if (m_form1)
        m_form1->close();
}

} // namespace pictavo
