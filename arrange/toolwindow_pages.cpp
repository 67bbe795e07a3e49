// The tool window's activation, pages, interface size and the "Interface"
// and "Form" buttons.

#include "arrange/toolwindow.h"

#include "arrange/designerstate.h"
#include "common/launchhelp.h"
#include "common/ui/ownedwindows.h"
#include "platform/convert.h"
#include "platform/units.h"

#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace arrange {

bool ToolWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        mockupWindow().guarded([this] { formActivate(); });
    if (e->type() == QEvent::Move && isVisible()) {
        m_left = plat::pixelsToTwips(x());
        m_top = plat::pixelsToTwips(y());
    }
    // The window manager tells the frame's size once the window is on the
    // screen; it arrives with a show or a move.
    if ((e->type() == QEvent::Show || e->type() == QEvent::Move) && isVisible())
        fitOuterHeight();
    return QWidget::event(e);
}

// "Stand up" and "Cancel" live in this window, and a hidden tool window has no
// way back: a close from the window manager's button or keys is refused while
// this is the designer's tool window. Unloading hides it without a close.
void ToolWindow::closeEvent(QCloseEvent *e)
{
    e->setAccepted(state().tools.data() != this);
}

void ToolWindow::fitOuterHeight()
{
    // The window's height counts its frame: the client gets what the frame
    // leaves of it.
    const int frame = isVisible() ? frameGeometry().height() - geometry().height() : 0;
    const int client = std::max(1, plat::twipsToPixels(OuterHeightTwips) - frame);
    if (client != height())
        setFixedSize(width(), client);
}

// The tool window comes back with the mock-up: the mock-up brought back
// brings it back as a normal window, whichever way the window manager
// minimised it (with the mock-up or on its own).
bool ToolWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == parentWidget() && e->type() == QEvent::WindowStateChange && !parentWidget()->isMinimized()) {
        QPointer<ToolWindow> self = this;
        QTimer::singleShot(0, this, [self] {
            QWidget *owner = self ? self->parentWidget() : nullptr;
            if (self && self->isVisible() && self->isMinimized() && owner && owner->isVisible() &&
                !owner->isMinimized())
                common::ui::ShowRestored(self);
        });
    }
    return QWidget::eventFilter(watched, e);
}

void ToolWindow::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        common::LaunchHelp();
    QWidget::keyReleaseEvent(e);
}

void ToolWindow::formActivate()
{
    const DesignerState &s = state();
    m_comboFilling = true;
    Combo->clear();
    Combo->addItems({QStringLiteral("Small"), QStringLiteral("Middium"), QStringLiteral("Large")});
    Combo->setCurrentIndex(s.interfaceSize == QLatin1String("S") ? 0 : (s.interfaceSize == QLatin1String("L") ? 2 : 1));
    m_comboFilling = false;
    comboClick();
    mockupWindow().pPosition();
}

void ToolWindow::comboClick()
{
    DesignerState &s = state();
    MockupWindow &m = mockupWindow();
    const QString entry = Combo->currentText();
    if (entry == QLatin1String("Small")) {
        s.interfaceSize = QStringLiteral("S");
        m.ShowInterfaceSmall();
    } else if (entry == QLatin1String("Large")) {
        s.interfaceSize = QStringLiteral("L");
        m.ShowInterfaceLarge();
    } else {
        s.interfaceSize = QStringLiteral("M");
        m.ShowInterfaceMiddle();
    }
    bFormClick();
    for (OutlineShape *sh : m.Shape2)
        sh->setFillColor(m.backColor());
}

void ToolWindow::tabClick(int tab)
{
    if (tab < 1 || tab > 7 || tab == ShownPage)
        return;
    common::vb::setVisible(FrameList1[size_t(tab)], true);
    common::vb::setVisible(FrameList1[size_t(ShownPage)], false);
    ShownPage = tab;
}

void ToolWindow::bFormClick()
{
    pVisible();
    common::vb::setVisible(mockupWindow().Frame[7], true);
    common::vb::setVisible(bForm, false);
}

void ToolWindow::bForm2Click()
{
    MockupWindow &m = mockupWindow();
    m.takeWindowGeometry();
    common::vb::move(m.Share1, 30, 30, m.winWidth() - 150, m.winHeight() - 600);
    common::vb::setVisible(m.Share1, true);
    m.Share1->raise();
    pVisible();
    state().panel = PanelKind::Window;
    common::vb::setVisible(m.Frame[1], true);
    m.Scroll[2]->setValue(int(plat::roundHalfEven(std::min(m.winWidth(), 32767.0))));
    m.Scroll[1]->setValue(int(plat::roundHalfEven(std::min(m.winHeight(), 32767.0))));
}

} // namespace arrange
