// The skinned record window's chrome: the close and minimise buttons drawn
// with the skin's pictures, F1, dragging the window by the
// top band with docking, and the rules for closing the window.

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"
#include "main/core/skinwindow.h"

#include "common/dbsettings.h"
#include "common/launchhelp.h"
#include "common/settingskeys.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"
#include "platform/process.h"
#include "platform/units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

namespace keys = common::keys;

namespace core {

// The record window sees F1 before its controls, whichever has the focus,
// and follows its own minimising.
class ChromeKeys final : public QObject {
public:
    explicit ChromeKeys(RecordWindow *pad) : QObject(pad), m_pad(pad) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == m_pad) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F1 && !key->isAutoRepeat()) {
                m_pad->pHelp();
                return true;
            }
        } else if (event->type() == QEvent::WindowStateChange && watched == m_pad) {
            m_pad->padStateChanged();
        }
        return false;
    }

private:
    RecordWindow *m_pad;
};

namespace {

// A picture of the skin in folder.
QPixmap skinPicture(const QString &folder, const QString &name)
{
    const QString path = skin::findFile(folder, name);
    if (path.isEmpty())
        throw plat::RuntimeError(plat::ErrFileNotFound);
    return QPixmap::fromImage(plat::pic::loadPlatformPictureFile(path).image);
}

void setButtonPicture(QPushButton *b, const QPixmap &picture, const QColor &back)
{
    b->setText(QString());
    b->setIcon(QIcon(picture));
    b->setIconSize(b->size());
    b->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0px; background-color: %1; }").arg(back.name()));
}

} // namespace

void RecordWindow::connectChrome()
{
    for (QPushButton *b : {cmbExit, bMin}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        common::vb::move(b, 0, 0, 255, 195);
    }
    connect(cmbExit, &QPushButton::clicked, this, [this] { close(); });
    connect(bMin, &QPushButton::clicked, this, &RecordWindow::bMin_Click);
    auto *keys = new ChromeKeys(this);
    qApp->installEventFilter(keys);
    installEventFilter(keys);
}

void RecordWindow::setChromeHost(ChromeHost *host)
{
    m_chrome = host ? host : &m_noChrome;
}

void RecordWindow::pTitleButtons()
{
    cmbExit->move(cmbExit->x(), picClientArea->y());
    bMin->move(bMin->x(), cmbExit->y());
    cmbExit->move(picClientArea->width() + cmbExit->width(), cmbExit->y());
    bMin->move(cmbExit->x() - 20, bMin->y());
    const QColor back = picClientArea->palette().color(QPalette::Window);
    setButtonPicture(cmbExit, skinPicture(SkinPrefs.folderPath, QStringLiteral("clo.gif")), back);
    setButtonPicture(bMin, skinPicture(SkinPrefs.folderPath, QStringLiteral("min.gif")), back);
    for (QPushButton *b : {cmbExit, bMin}) {
        b->show();
        b->raise();
    }
}

void RecordWindow::bMin_Click()
{
    m_chrome->setFindWindowShown(false);
    showMinimized();
}

void RecordWindow::pHelp()
{
    if (state().plain) { // the plain window stays as it is
        if (!common::LaunchHelp())
            plat::msgBox(plat::RuntimeError(plat::ErrFileNotFound, plat::errorText(plat::ErrFileNotFound) +
                                                                       QLatin1String(": ") + common::HelpProgramPath())
                             .unexpectedMessage());
        return;
    }
    bMin_Click();
    plat::startProgram(state().productFolder + QLatin1String("/Helpview"));
}

void RecordWindow::padStateChanged()
{
    // A minimise the window manager makes takes the find window down with
    // its owner and brings it back with it: it stays mapped, so that the
    // restore leaves the keys where the user had them. Only the window's own
    // minimise button hides it; it comes back here.
    if (!isMinimized())
        m_chrome->setFindWindowShown(true);
}

void RecordWindow::closeEvent(QCloseEvent *event)
{
    // While a record is added or edited, a close only cancels that.
    if (common::vb::visible(Frame[3])) {
        if (isMinimized())
            showNormal();
        cmdCancel_Click();
        event->ignore();
        return;
    }
    if (isMinimized())
        showNormal();
    Place.top = plat::pixelsToTwips(y());
    Place.left = plat::pixelsToTwips(x());
    // The place and the find options in one write: a file that cannot take
    // them is told once.
    common::writeSettingsOrTell(state().settingsFile(), {{keys::FTop, QString::number(Place.top)},
                                                         {keys::FLeft, QString::number(Place.left)},
                                                         {keys::CHB1, QString::number(FindOpts.matchCase)},
                                                         {keys::CHB2, QString::number(FindOpts.oneClick)}});
    event->accept();
    // Every other window of the program closes with its own close handling.
    const QWidgetList others = QApplication::topLevelWidgets();
    for (QWidget *w : others)
        if (w != this && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
            w->close();
    Q_EMIT closed();
}

void RecordWindow::mousePressEvent(QMouseEvent *event)
{
    // Only a press on the frame itself, not on one of the controls.
    m_framePress = childAt(event->position().toPoint()) == nullptr;
    if (!m_framePress)
        return QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && Dock && !EdgeBitmaps.isNull() &&
        event->position().y() <= EdgeBitmaps.height(skin::TopSegment)) {
        const QRect work = screen() ? screen()->availableGeometry() : QRect();
        Dock->startDockDrag(float(event->position().x() * plat::TwipsPerPixel),
                            float(event->position().y() * plat::TwipsPerPixel), work);
        DockDragging = true;
    }
    event->accept();
}

void RecordWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!DockDragging || !Dock)
        return QWidget::mouseMoveEvent(event);
    if (const auto to = Dock->followPointer(QRect(pos(), size()), event->globalPosition()))
        move(*to);
}

void RecordWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_framePress)
        return QWidget::mouseReleaseEvent(event);
    m_framePress = false;
    if (state().plain) // the platform's frame moves the plain window
        return QWidget::mouseReleaseEvent(event);
    DockDragging = false;
    if (const QScreen *s = screen()) {
        const skin::TwipsBox box{plat::pixelsToTwips(x()), plat::pixelsToTwips(y()), plat::pixelsToTwips(width()),
                                 plat::pixelsToTwips(height())};
        const QSize screenTwips(plat::pixelsToTwips(s->geometry().width()),
                                plat::pixelsToTwips(s->geometry().height()));
        const QPoint kept = skin::keepOnScreen(box, screenTwips);
        if (kept != QPoint(box.left, box.top))
            move(plat::twipsToPixels(kept.x()), plat::twipsToPixels(kept.y()));
        Place.top = kept.y();
        Place.left = kept.x();
    }
    event->accept();
}

} // namespace core
