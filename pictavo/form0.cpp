#include "pictavo/form0.h"

#include "pictavo/form1.h"
#include "pictavo/state.h"
#include "platform/units.h"
#include "platform/usersettings.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>

namespace pictavo {

Form0 *Main(const QString &ownFolder)
{
    IniPath = QDir(ownFolder).filePath(QStringLiteral("Morvane.INI"));
    ProductFolder = plat::getSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"));
    auto *owner = new Form0;
    owner->setAttribute(Qt::WA_DeleteOnClose, false);
    owner->load();
    return owner;
}

// The owner window carries only the taskbar entry: a one-pixel window without
// a frame below every other window, left of the screen. Window managers that
// pull windows back onto the screen leave at most that pixel, under the main
// window.
Form0::Form0(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint)
{
    setObjectName(QStringLiteral("Form0"));
    setWindowTitle(QStringLiteral("Pictavo JQ"));
}

void Form0::load()
{
    resize(1, 1);
    move(-width(), 0);
    show();
    m_form1 = new Form1;
    m_form1->owner = this;
    m_form1->load();
    m_form1->show();
}

void Form0::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        resizeHandler();
}

void Form0::resizeHandler()
{
    if (!m_form1)
        return;
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) {
        m_form1->hide();
        // The full-screen viewer is hidden here too once it exists.
        return;
    }
    move(-width(), y());
    m_form1->show();
    // With a viewer in front (ViewerMode 2 or 3) the viewer is shown again
    // and its focus timer started once the viewer exists.
}

void Form0::closeEvent(QCloseEvent *event)
{
    setWindowState(Qt::WindowNoState);
    // The viewer and the GIF window are unloaded here once they exist.
    ViewerMode = 0;
    resizeHandler();
    event->ignore();
    if (m_form1)
        m_form1->close();
}

} // namespace pictavo
