// The mock-up as a window: its place and size, activation, the mouse over
// the background, and closing.

#include "arrange/mockupwindow.h"

#include "arrange/mockuphelpers.h"
#include "common/launchhelp.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace arrange {

using namespace mockup;

// Holds the window's outer place and size in twips and converts between them and the pixels Qt
// works with, in both directions. The setters and the screen fit change the twips fields and push
// them out through applyWindowGeometry, while Move and Resize events bring the user's changes back
// through takeWindowGeometry. The values last given are remembered, so the two directions do not
// feed each other. Activation refreshes the bar limits and reports object visibility to the tool
// window. Closing starts the database program, then unloads the tool window.
void MockupWindow::setWinWidth(double t)
{
    m_width = t;
    applyWindowGeometry();
}

void MockupWindow::setWinHeight(double t)
{
    m_height = t;
    applyWindowGeometry();
}

// m_width and m_height are outer sizes while resize() takes the inner one, so the frame measured
// now is subtracted. A hidden window has no frame to measure and counts as 0.
void MockupWindow::applyWindowGeometry()
{
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    const int fw = isVisible() ? outer.width() - client.width() : 0;
    const int fh = isVisible() ? outer.height() - client.height() : 0;
    // move() and resize() can deliver their events at once; the flag keeps takeWindowGeometry from
    // storing them as the user's.
    m_applying = true;
    m_appliedPos = QPoint(plat::twipsToPixels(m_left), plat::twipsToPixels(m_top));
    m_appliedClient =
        QSize(std::max(1, plat::twipsToPixels(m_width) - fw), std::max(1, plat::twipsToPixels(m_height) - fh));
    move(m_appliedPos);
    resize(m_appliedClient);
    m_applying = false;
    // With no frame measured, the inner size may still be too large by the frame, which fitToFrame
    // corrects later.
    m_sizeAwaitsFrame = fw == 0 && fh == 0;
}

// The window manager frames a window some time after it is shown (on a busy
// machine, after the window was given its size): the size given is the outer
// one, so the inner size is given again without the frame, unless the user
// has sized the window meanwhile.
void MockupWindow::fitToFrame()
{
    if (!m_sizeAwaitsFrame || m_applying || !isVisible() || frameGeometry().size() == size())
        return;
    // Cleared before the size is given again, so one wait leads to one correction.
    m_sizeAwaitsFrame = false;
    if (size() == m_appliedClient)
        applyWindowGeometry();
}

void MockupWindow::takeWindowGeometry()
{
    // Only what differs from what was last given comes from the user; the
    // window manager's frame alone changes neither.
    if (m_applying || !isVisible())
        return;
    const QRect outer = frameGeometry();
    // move() places the corner of the frame, so the outer corner is compared here; the size test
    // below uses the inner size, as resize() does.
    if (outer.topLeft() != m_appliedPos) {
        m_appliedPos = outer.topLeft();
        m_left = plat::pixelsToTwips(outer.x());
        m_top = plat::pixelsToTwips(outer.y());
    }
    if (size() != m_appliedClient) {
        m_appliedClient = size();
        m_width = plat::pixelsToTwips(outer.width());
        m_height = plat::pixelsToTwips(outer.height());
    }
}

void MockupWindow::setBackColor(const QColor &c)
{
    m_back = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

void MockupWindow::pPosition()
{
    takeWindowGeometry();
    const double sw = screenWidthTwips();
    const double sh = screenHeightTwips();
    if (m_left > sw - m_width)
        m_left = sw - m_width;
    // Tested after the right edge, so a window wider than the screen ends at 0: width 20000 on a
    // 19200 screen gives -800, then 0.
    if (m_left < 0)
        m_left = 0;
    if (m_top > sh - m_height - 650)
        m_top = sh - m_height - 650;
    if (m_top < 0)
        m_top = 0;
    applyWindowGeometry();
}

void MockupWindow::formActivate()
{
    DesignerState &s = state();
    if (plat::colorValue(m_back) == 0xC0C0C0)
        common::vb::setBackColor(T, QColor(rgbOf(0xFFC0C0)));
    Scroll[9]->setMaximum(rounded(clamp16(screenHeightTwips())));
    Scroll[10]->setMaximum(rounded(clamp16(screenWidthTwips())));
    Scroll[2]->setMaximum(rounded(clamp16(screenWidthTwips())));
    Scroll[1]->setMaximum(rounded(clamp16(screenHeightTwips() - 380)));
    // pLoad resets this to 0, so the visibility report runs once after a load, while the limits
    // above follow the screen at each activation.
    if (s.buttonsPainted != 0)
        return;
    ToolWindowLink &t = toolWindowLink();
    for (int i = 0; i <= 16; ++i)
        t.showObjectVisible(PanelKind::Text, i, common::vb::visible(Text1[size_t(i)]));
    for (int i = 0; i <= 16; ++i)
        t.showObjectVisible(PanelKind::Label, i, common::vb::visible(Label1[size_t(i)]));
    t.showObjectVisible(PanelKind::Image, 0, common::vb::visible(Image1));
    for (int i = 0; i < 30; ++i)
        t.showObjectVisible(PanelKind::Check, i, common::vb::visible(Check[size_t(i)]));
    for (int i = 0; i < 48; ++i)
        t.showObjectVisible(PanelKind::Option, i, common::vb::visible(rbtn[size_t(i)]));
    for (int g = 0; g < 8; ++g)
        t.showObjectVisible(PanelKind::Field, g, common::vb::visible(Rfield[size_t(g)]));
    s.buttonsPainted = 1;
}

void MockupWindow::formMouseMove()
{
    takeWindowGeometry();
    setWindowTitle(QStringLiteral("Select an object and move it to a new place (drag and drop it)"));
    if (m_height > Scroll[1]->maximum())
        setWinHeight(Scroll[1]->maximum());
    if (m_width > Scroll[2]->maximum())
        setWinWidth(Scroll[2]->maximum());
    if (common::vb::visible(Frame[1])) {
        // While the window's own panel is selected, a changed bar value comes back through
        // setWinHeight, so the window also keeps to the bar's range.
        Scroll[1]->setValue(rounded(clamp16(m_height)));
        Scroll[2]->setValue(rounded(clamp16(m_width)));
        common::vb::setHeight(Share1, m_height - 600);
        common::vb::setWidth(Share1, m_width - 150);
    }
}

bool MockupWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        formActivate();
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize) {
        takeWindowGeometry();
        fitToFrame();
    }
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1)
        common::LaunchHelp();
    return QWidget::event(e);
}

void MockupWindow::mouseMoveEvent(QMouseEvent *e)
{
    formMouseMove();
    QWidget::mouseMoveEvent(e);
}

void MockupWindow::closeEvent(QCloseEvent *e)
{
    // The database program comes back whichever way the designer closes,
    // unless a failure ended it.
    if (!m_failed) {
        m_appStarted = plat::startProgram(state().appExe);
        if (!m_appStarted)
            plat::msgBox(plat::RuntimeError(plat::ErrFileNotFound).unexpectedMessage(), plat::vbCritical);
    }
    e->accept();
    unloadToolWindow();
    Q_EMIT unloaded();
}

void MockupWindow::endAfterError(const plat::RuntimeError &e)
{
    if (m_failed)
        return;
    // Set before the message: closeEvent then starts no program, and a second error arriving while
    // the message is open returns at once.
    m_failed = true;
    QApplication::restoreOverrideCursor();
    plat::msgBox(e.unexpectedMessage(), plat::vbCritical);
    close();
}

} // namespace arrange
