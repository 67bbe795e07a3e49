// The plain edition's record window: the platform's frame and caption bar
// around the record window, its outer size from the settings file and its
// own back colour. No skin, no drag handler.

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"

#include "common/settingskeys.h"
#include "common/ui/windowhelpers.h"
#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/units.h"

#include <algorithm>
#include <QEvent>
#include <QTimer>

namespace keys = common::keys;

namespace core {

namespace {

// The window manager tells the frame's size only after the window is shown
// (and may change it later): the client area is fitted again whenever the
// window is shown, moved or sized, and for a short while after it is shown.
class PlainFrameWatch final : public QObject {
public:
    explicit PlainFrameWatch(RecordWindow *pad) : QObject(pad), m_pad(pad)
    {
        setObjectName(QStringLiteral("tab_plainframe"));
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_pad->fitPlainOuterSize();
            if (++m_ticks >= 40)
                m_timer.stop();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_pad)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            m_ticks = 0;
            m_timer.start();
            m_pad->fitPlainOuterSize();
            break;
        case QEvent::Move:
            m_pad->fitPlainOuterSize();
            break;
        case QEvent::Resize:
            m_pad->picClientArea->setGeometry(m_pad->rect());
            break;
        default:
            break;
        }
        return false;
    }

private:
    RecordWindow *m_pad;
    QTimer m_timer;
    int m_ticks = 0;
};

} // namespace

void RecordWindow::plainSizeAndPlace()
{
    const auto outer = [](const QString &key) {
        // A single-precision number of twips.
        const double twips = double(float(plat::toDouble(setting(key))));
        // Sizes no window can have are refused rather than wrapped around.
        if (!(twips >= 0.0 && twips <= 32767.0 * plat::TwipsPerPixel))
            throw plat::RuntimeError(plat::ErrOverflow);
        return plat::twipsToPixels(twips);
    };
    const int width = outer(keys::FWidth);
    const int height = outer(keys::FHeight);
    PlainOuterSize = QSize(width, height);
    if (!findChild<QObject *>(QStringLiteral("tab_plainframe"), Qt::FindDirectChildrenOnly))
        installEventFilter(new PlainFrameWatch(this));
    fitPlainOuterSize();
    move(plat::twipsToPixels(Place.left), plat::twipsToPixels(Place.top));
}

void RecordWindow::fitPlainOuterSize()
{
    if (!PlainOuterSize.isValid())
        return;
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    const int frameWidth = outer.width() - client.width();
    const int frameHeight = outer.height() - client.height();
    const QSize want(std::max(1, PlainOuterSize.width() - frameWidth),
                     std::max(1, PlainOuterSize.height() - frameHeight));
    if (want != size())
        common::ui::setGuardedSize(this, want.width(), want.height());
    picClientArea->setGeometry(rect());
}

void RecordWindow::setPlainBackColor(const QColor &back)
{
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(picClientArea)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, back);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

} // namespace core
