/*
 * Gives windows their shape, changes their frame and stay-on-top flags, and holds a window at one
 * size. Both flag changes go through reapplyFlags(), which restores what Qt drops when flags
 * change. StopSizing() hangs a SizeGuard on the window as a named child, and setGuardedSize()
 * finds it again by that name, so no separate list of guarded windows is kept.
 */
#include "common/ui/windowhelpers.h"
#include "platform/dialogs.h"
#include "platform/ui/x11window.h"
#include "platform/units.h"

#include <QEvent>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace common::ui {

namespace {

// The widget's shape on its native window, which may be a new one after
// the window flags were applied again.
void reapplyShape(QWidget *w)
{
    // Without a native window there is nothing to hand the shape to yet; the widget keeps its
    // mask.
    if (w->mask().isEmpty() || !w->testAttribute(Qt::WA_WState_Created))
        return;
    if (QWindow *handle = w->windowHandle())
        handle->setMask(w->mask());
    plat::ui::x11Flush();
}

const char *const SizeMessage =
    "To resize the database format, follow these steps: 1. Open the menu 2. Click on the command: "
    "'Vuduzor Database' 3. From an open application, you can change the size of the database.";

// setWindowFlags() hides a visible window, so visibility and place are read before it and restored
// after. A hidden window only gets the new flags and stays hidden.
void reapplyFlags(QWidget *w, Qt::WindowFlags flags)
{
    const bool visible = w->isVisible();
    const QPoint pos = w->pos();
    w->setWindowFlags(flags);
    if (visible) {
        w->move(pos);
        w->show();
        reapplyShape(w);
    }
}

class SizeGuard final : public QObject {
public:
    explicit SizeGuard(QWidget *w) : QObject(w), m_window(w), m_size(w->size())
    {
        setObjectName(QStringLiteral("tab_sizeguard"));
    }

    void setSize(QSize s)
    {
        m_size = s;
        // Marks the resize events raised by the next two calls as the program's own, so
        // eventFilter() lets them pass.
        m_own = true;
        m_window->setFixedSize(s);
        m_window->resize(s);
        m_own = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // With 300 x 200 guarded, a resize to 310 x 200 brings the message and then 300 x 200
        // again. Further resizes while that answer is pending raise no second message.
        if (watched == m_window && event->type() == QEvent::Resize && !m_own && !m_answering) {
            const auto *re = static_cast<QResizeEvent *>(event);
            if (!m_window->isVisible()) {
                m_size = re->size(); // sized before it is shown
            } else if (re->size() != m_size) {
                // Answer after the event, then put the size back.
                m_answering = true;
                QPointer<QWidget> w = m_window;
                QTimer::singleShot(0, this, [this, w] {
                    plat::msgBox(QString::fromLatin1(SizeMessage), plat::vbOKOnly);
                    if (w)
                        setSize(m_size);
                    m_answering = false;
                });
            }
        }
        return false;
    }

private:
    QWidget *m_window;
    QSize m_size;
    bool m_own = false;
    bool m_answering = false;
};

// Null when the window has no guard. The cast relies on the name, so no other direct child may
// carry it.
SizeGuard *guardOf(QWidget *window)
{
    return static_cast<SizeGuard *>(
        window->findChild<QObject *>(QStringLiteral("tab_sizeguard"), Qt::FindDirectChildrenOnly));
}

} // namespace

void SetWindowShape(QWidget *window, const QRegion &shape)
{
    if (!window)
        return;
    window->setMask(shape);
    reapplyShape(window);
}

void MakeTopmost(QWidget *window)
{
    if (window)
        reapplyFlags(window, window->windowFlags() | Qt::WindowStaysOnTopHint);
}

void ToggleCaption(QWidget *window)
{
    if (window)
        reapplyFlags(window, window->windowFlags() ^ Qt::FramelessWindowHint);
}

bool StopSizing(QWidget *window)
{
    if (!window || guardOf(window))
        return false;
    // The window owns the guard as its parent, so both go together.
    auto *guard = new SizeGuard(window);
    window->installEventFilter(guard);
    return true;
}

void setGuardedSize(QWidget *window, int width, int height)
{
    // The window must not be null here. Without a guard this is a plain resize that leaves the
    // window sizable.
    if (SizeGuard *guard = guardOf(window))
        guard->setSize(QSize(width, height));
    else
        window->resize(width, height);
}

void placeInTwips(QWidget *control, double left, double top, double width, double height)
{
    control->setGeometry(plat::twipsToPixels(left), plat::twipsToPixels(top), plat::twipsToPixels(width),
                         plat::twipsToPixels(height));
}

} // namespace common::ui
