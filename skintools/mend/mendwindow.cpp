/*
 * Guides the user through deleting a skin folder by hand; the code itself deletes nothing. The
 * constructor reads the skin's name and a mode from Morvane.INI, and when there is a name a first
 * timer brings up the instructions once. The open button starts a second timer, which looks for
 * the folder every 345 ms and sets the text, the buttons and m_problemMode by what it finds.
 * Closing the window uses that state to decide whether the stored name is cleared.
 */
#include "skintools/mend/mendwindow.h"

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "common/ui/dragwindow.h"
#include "common/ui/ownedwindows.h"
#include "common/ui/windowhelpers.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/safepath.h"
#include "platform/units.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <filesystem>
#include <system_error>

namespace keys = common::keys;

namespace mend {

namespace {

const QString ProblemText = QStringLiteral("From button below you can open folder with skins.");

bool folderExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    std::error_code ec;
    // symlink_status does not follow a link, so a link under the skin's name counts as present
    // even when its target is gone. The error code keeps a failed query from throwing.
    return std::filesystem::exists(std::filesystem::symlink_status(path.toStdString(), ec));
}

QRect screenRect()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// The decorative oval inside the window's elliptic shape.
class Oval final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        // In the 600 by 200 widget the insets leave an ellipse 576 wide and 184 high, so the line
        // stays inside the region the window is cut to.
        p.drawEllipse(QRectF(rect()).adjusted(12, 8, -12, -8));
    }
};

} // namespace

// A given openFolder takes the place of the desktop's opener when the open button is pressed; an
// empty one falls back to it.
MendWindow::MendWindow(const QString &programFolder, std::function<bool(const QString &)> openFolder, QWidget *parent)
    : QWidget(parent, Qt::Window), m_sharedIniPath(programFolder + QLatin1String("/Morvane.INI")),
      m_openFolder(openFolder ? std::move(openFolder) : std::function<bool(const QString &)>(plat::openWithDesktop))
{
    setObjectName(QStringLiteral("frmRegion"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, plat::colorFromValue(0x00C0C0C0));
    setPalette(pal);
    resize(plat::twipsToPixels(9045), plat::twipsToPixels(3105));
    auto *oval = new Oval(this);
    oval->setGeometry(0, 0, 600, 200);
    // Mouse tracking is set on the window alone. An oval that took mouse events itself would
    // swallow the moves made over it with no button held, and the window would not be pulled back.
    oval->setAttribute(Qt::WA_TransparentForMouseEvents);

    const QFont bold = plat::makeFont(QStringLiteral("MS Sans Serif"), 9.75, true, false);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(lp);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    common::ui::placeInTwips(Label1, 1800, 840, 5535, 375);

    btnOpen = new QPushButton(QStringLiteral("open"), this);
    btnOpen->setObjectName(QStringLiteral("btn1"));
    btnOpen->setFont(bold);
    common::ui::placeInTwips(btnOpen, 4080, 1440, 855, 375);
    btnOpen->hide();
    connect(btnOpen, &QPushButton::clicked, this, &MendWindow::onOpen);

    btnSteps = new QPushButton(QStringLiteral("?"), this);
    btnSteps->setObjectName(QStringLiteral("btn0"));
    QPalette sp = btnSteps->palette();
    sp.setColor(QPalette::Button, plat::colorFromValue(0x00C0FFC0));
    btnSteps->setPalette(sp);
    common::ui::placeInTwips(btnSteps, 7080, 1080, 255, 255);
    btnSteps->hide();
    connect(btnSteps, &QPushButton::clicked, this, &MendWindow::ShowRepairSteps);

    btnClose = new QPushButton(QStringLiteral("x"), this);
    btnClose->setObjectName(QStringLiteral("ImgBtn1"));
    btnClose->setToolTip(QStringLiteral(" Close "));
    btnClose->setFlat(true);
    btnClose->setCursor(Qt::PointingHandCursor);
    btnClose->setGeometry(plat::twipsToPixels(7560), plat::twipsToPixels(1440), 20, 20);
    connect(btnClose, &QPushButton::clicked, this, [this] {
        Timer2->stop();
        close();
    });
    btnMinimize = new QPushButton(QStringLiteral("_"), this);
    btnMinimize->setObjectName(QStringLiteral("ImgBtn0"));
    btnMinimize->setToolTip(QStringLiteral(" Minimize "));
    btnMinimize->setFlat(true);
    btnMinimize->setCursor(Qt::PointingHandCursor);
    btnMinimize->setGeometry(plat::twipsToPixels(7560) - 24, plat::twipsToPixels(1440), 20, 20);
    connect(btnMinimize, &QPushButton::clicked, this, &QWidget::showMinimized);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(357);
    connect(Timer1, &QTimer::timeout, this, &MendWindow::onTimer1);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(345);
    connect(Timer2, &QTimer::timeout, this, &MendWindow::CheckSkinFolder);

    // Load.
    m_repairSkinName = common::readSetting(m_sharedIniPath, keys::errSkinn);
    m_skinsFolder = programFolder + QLatin1String("/Skins");
    // The name comes from a file: one that is no folder of its own under
    // Skins/ names no skin.
    if (!m_repairSkinName.isEmpty() && !plat::isSafeFileName(m_repairSkinName))
        m_repairSkinName.clear();
    // An empty path means no skin, and folderExists answers false for it.
    m_repairSkinFolder = m_repairSkinName.isEmpty() ? QString() : plat::childPath(m_skinsFolder, m_repairSkinName);
    // Two values matter. With d the steps speak of a load error; any other value gets the text for
    // a manual deletion. With c the window is not brought back once the folder is gone, and
    // closing clears the stored name even if the folder is still there.
    m_repairMode = common::readSetting(m_sharedIniPath, keys::Kmsg);

    common::ui::SetWindowShape(this, QRegion(0, 0, 600, 200, QRegion::Ellipse));
    setMouseTracking(true);
    // Half of the 9045 twips width is 4522, which centres the window across; its height on the
    // screen is left as it was.
    move(plat::twipsToPixels(plat::pixelsToTwips(screenRect().width()) / 2 - 4522), y());
    common::ui::MakeTopmost(this);
    if (!m_repairSkinName.isEmpty()) {
        m_problemMode = true;
        Label1->setText(ProblemText);
        // Left to a timer so that the box opens from the event loop, after startSkinmend has shown
        // the window, and not inside the constructor.
        Timer1->start();
    } else {
        m_problemMode = false;
        Label1->setText(QStringLiteral("No problems with sklns."));
    }
    common::ui::ToggleCaption(this);
}

void MendWindow::onTimer1()
{
    // The timer repeats, so it is stopped before the box opens; otherwise more boxes would follow
    // while the first one waits.
    Timer1->stop();
    ShowRepairSteps();
}

void MendWindow::ShowRepairSteps()
{
    btnOpen->show();
    const QString steps = QStringLiteral("1. opening folders with skins\r\n2. delete folder:") + m_repairSkinName;
    if (m_repairMode == QLatin1String("d"))
        plat::msgBox(QStringLiteral("Error appear when load skin: ") + m_repairSkinName +
                         QStringLiteral("\r\n\r\nTo clear the problem, follow these steps: \r\n") + steps,
                     plat::vbInformation, QString());
    else
        plat::msgBox(QStringLiteral("The selected skin can only be deleted manually.\r\n\r\n"
                                    "To delete it, follow these steps: \r\n") +
                         steps,
                     plat::vbInformation, QString());
    // This button calls the method again, so it appears only after the box has been answered.
    btnSteps->show();
}

void MendWindow::onOpen()
{
    showMinimized();
    // Started before the box opens, because the code after the box runs only when the user has
    // closed it, perhaps long after the folder is gone.
    Timer2->start();
    m_openFolder(m_skinsFolder);
    plat::msgBox(QStringLiteral("Now delete folder: ") + m_repairSkinName, plat::vbInformation, QString());
}

// The timer keeps running after the folder is gone, so a folder that comes back sets the problem
// state again.
void MendWindow::CheckSkinFolder()
{
    if (folderExists(m_repairSkinFolder)) {
        Label1->setText(ProblemText);
        btnOpen->show();
        btnSteps->show();
        m_problemMode = true;
        return;
    }
    btnOpen->hide();
    btnSteps->hide();
    if (m_repairMode != QLatin1String("c")) {
        // Back from the minimise of "open", also while the box that asks
        // for the deletion is still open.
        common::ui::ShowRestored(this);
        Label1->setText(QStringLiteral("The problem is solved."));
    } else {
        Label1->setText(QStringLiteral("The skin is deleted."));
    }
    m_problemMode = false;
}

// With the mode d and the folder still there, the stored name is kept for the next start.
// m_problemMode holds the result of the last check, or the constructor's value when open was never
// pressed.
void MendWindow::closeEvent(QCloseEvent *event)
{
    Timer1->stop();
    Timer2->stop();
    // A settings file that cannot take it is told, and the program ends
    // with exit code 1.
    if (m_repairMode == QLatin1String("c") || !m_problemMode)
        common::writeSettingsOrTell(m_sharedIniPath, {{keys::errSkinn, QString()}});
    event->accept();
    // Emitted last, so the settings write has been tried before the program's loop is told to end.
    emit closed();
}

void MendWindow::mousePressEvent(QMouseEvent *event)
{
    common::ui::DragWindow(this, event->button());
    event->accept();
}

void MendWindow::mouseMoveEvent(QMouseEvent *event)
{
    const QRect screen = screenRect();
    QPoint p = pos();
    // On a screen 1080 high, with a window of 207 and 450 twips making 30 pixels, the top edge
    // stops at 843.
    const int bottomLimit = screen.height() - height() - plat::twipsToPixels(450);
    if (p.x() < 0)
        p.setX(0);
    if (p.x() > screen.width() - width())
        p.setX(screen.width() - width());
    if (p.y() < 0)
        p.setY(0);
    if (p.y() > bottomLimit)
        p.setY(bottomLimit);
    if (p != pos())
        move(p);
    event->accept();
}

// The caller owns the returned window, which is already shown.
MendWindow *startSkinmend(const QString &programFolder)
{
    auto *form = new MendWindow(programFolder);
    form->show();
    return form;
}

} // namespace mend
