/*
 * Runs a restore as timed steps on the event loop, so the window keeps painting between them. A
 * button click stores the mode and starts a 200 ms timer that moves a counter from 0 to 100 in
 * tens: programs are closed at 10, the settings file is replaced at 50 and the program is opened
 * again at 80. That order matters, since a program still running could write its old settings over
 * the restored ones. A second timer then shows the end message and frees the window for the next
 * run.
 */
#include "restore/restorewindow.h"
#include "common/art/builtinart.h"
#include "common/ui/dragwindow.h"
#include "common/ui/windowhelpers.h"
#include "common/ui/xpbutton.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/units.h"
#include "restore/closeprograms.h"
#include "restore/openorplay.h"
#include "restore/restoresettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace restore {

RestoreWindow::RestoreWindow(const QString &folder, const QString &appName, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_folder(folder), m_appName(appName)
{
    setObjectName(QStringLiteral("frmRegion"));
    setWindowTitle(QStringLiteral("Restore tool"));
    setFixedSize(plat::twipsToPixels(9045), plat::twipsToPixels(3105));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    common::ui::SetWindowShape(this, QRegion(0, 0, 600, 200, QRegion::Ellipse));
    // Every move of the mouse over the window, not only with a button held,
    // pulls a window dragged partly off the screen back.
    setMouseTracking(true);
    m_decoration = art::picture(QStringLiteral("restore-decoration"));

    m_label1 = new QLabel(
        QStringLiteral("Through this application you can change\r\nthe program settings to a previous restore point")
            .replace(QLatin1String("\r\n"), QLatin1String("\n")),
        this);
    m_label1->setObjectName(QStringLiteral("Label1_0"));
    m_label1->setAlignment(Qt::AlignCenter);
    common::ui::placeInTwips(m_label1, 1200, 480, 6735, 600);

    // The index is also the RestoreMode handed to startRestore: 0 takes 1.INI, 1 takes 2.INI and 2
    // the factory defaults. On screen the order differs: the left edges put Last first, then
    // Before Last, then First.
    const char *captions[3] = {"Before Last", "Last", "First"};
    const int lefts[3] = {3960, 1200, 6840};
    for (int i = 0; i < 3; ++i) {
        m_btn[i] = new common::ui::XPButton(this);
        m_btn[i]->setObjectName(QStringLiteral("btn%1").arg(i));
        m_btn[i]->setCaption(QLatin1String(captions[i]));
        common::ui::placeInTwips(m_btn[i], lefts[i], 1440, 1095, 375);
        connect(m_btn[i], &common::ui::XPButton::clicked, this, [this, i] { startRestore(i); });
    }
    // A save point that is missing leaves its button disabled and blank.
    if (!QFileInfo(folder + QLatin1String("/2.INI")).isFile()) {
        m_btn[1]->setEnabled(false);
        m_btn[1]->setCaption(QString());
    }
    if (!QFileInfo(folder + QLatin1String("/1.INI")).isFile()) {
        m_btn[0]->setEnabled(false);
        m_btn[0]->setCaption(QString());
    }
    // Tab follows the buttons from left to right, not by index.
    setTabOrder(m_btn[1], m_btn[0]);
    setTabOrder(m_btn[0], m_btn[2]);

    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    // The frame spans 1040 to 8090 across and 1080 to 1880 down, which covers all three buttons
    // (1200 to 7935 and 1440 to 1815). Created after them, it lies on top and keeps the mouse from
    // them while a run shows it.
    common::ui::placeInTwips(m_frame1, 1040, 1080, 7050, 800);
    m_progress = new QProgressBar(m_frame1);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    common::ui::placeInTwips(m_progress, 120, 240, 6800, 375);
    m_frame1->hide();

    // The picture buttons: each with its picture and, while a run refuses
    // them, its greyed picture.
    const char *tips[2] = {" Minimize ", " Close "};
    const char *pictures[2] = {"restore-minimize", "restore-close"};
    for (int i = 0; i < 2; ++i) {
        m_imgBtn[i] = new QToolButton(this);
        m_imgBtn[i]->setObjectName(QStringLiteral("ImgBtn%1").arg(i));
        QIcon picture;
        picture.addPixmap(art::picture(QLatin1String(pictures[i])), QIcon::Normal);
        picture.addPixmap(art::picture(QLatin1String(pictures[i]) + QLatin1String("-off")), QIcon::Disabled);
        m_imgBtn[i]->setIcon(picture);
        m_imgBtn[i]->setIconSize(QSize(16, 16));
        m_imgBtn[i]->setToolTip(QLatin1String(tips[i]));
        m_imgBtn[i]->setAutoRaise(true);
        m_imgBtn[i]->setGeometry(plat::twipsToPixels(6900) + i * 20, plat::twipsToPixels(600), 18, 18);
    }
    connect(m_imgBtn[0], &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(m_imgBtn[1], &QToolButton::clicked, this, &QWidget::close);

    m_timer1 = new QTimer(this);
    m_timer1->setInterval(200);
    connect(m_timer1, &QTimer::timeout, this, &RestoreWindow::timer1Tick);
    m_timer2 = new QTimer(this);
    m_timer2->setInterval(1500);
    connect(m_timer2, &QTimer::timeout, this, &RestoreWindow::timer2Tick);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // 4522 and 1552 are half of the window's 9045 by 3105 twips, which centres it; the
        // screen's own origin is added in pixels.
        move(s.x() + plat::twipsToPixels(plat::pixelsToTwips(s.width()) / 2 - 4522),
             s.y() + plat::twipsToPixels(plat::pixelsToTwips(s.height()) / 2 - 1552));
    }
    common::ui::MakeTopmost(this);
}

bool RestoreWindow::running() const
{
    return m_timer1->isActive() || m_timer2->isActive();
}

void RestoreWindow::startRestore(int mode)
{
    m_mode = mode;
    // Override cursors stack, so one is pushed only when none is set.
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_progress->setValue(0);
    m_step = 0;
    // An end message still due from the run before would otherwise hide the panel in the middle of
    // this one.
    m_timer2->stop();
    m_timer1->start();
    m_frame1->show();
    m_imgBtn[0]->setEnabled(false);
    m_imgBtn[1]->setEnabled(false);
}

void RestoreWindow::timer1Tick()
{
    if (m_step == 10) {
        // Closing may wait for each program; no step runs meanwhile.
        m_timer1->stop();
        // m_step is still 10 here, so a tick during the wait would enter this branch again.
        closeRunningPrograms(m_appName, m_folder, m_closeTimeout);
        m_timer1->start();
    }
    if (m_step == 50) {
        int error = 0;
        // A save point that has vanished since the window opened counts as success and brings no
        // message.
        if (!restoreSettings(m_folder, m_mode, m_appName, &error)) {
            // The settings file stays as it was; the run goes on once the
            // user has read why.
            m_timer1->stop();
            plat::tellFailedWrite(plat::writeErrorMessage(settingsFile(m_folder), error), plat::vbCritical);
            m_timer1->start();
        }
    }
    // The program of this database, the one just closed, opens again (not
    // the one of a database this one was copied from).
    if (m_step == 80)
        OpenOrPlayFile(ownProgram(m_appName, m_folder), m_folder);
    m_step += 10;
    // The tick that finds 90 reaches 100 and leaves the timer on; the next one gets 110, stops it
    // and cuts the counter back to 100.
    if (m_progress->maximum() < m_step) {
        m_timer1->stop();
        m_step = m_progress->maximum();
    }
    m_progress->setValue(m_step);
    m_frame1->setTitle(QString::number(m_step) + QLatin1Char('%'));
    // That extra tick passes here with 100 a second time; the check keeps it from starting the 1.5
    // second wait anew.
    if (m_step == 100 && !m_timer2->isActive())
        m_timer2->start();
}

// The title tells the two ticks apart: the first finds a percentage and puts up the end message,
// the second finds that message and ends the run.
void RestoreWindow::timer2Tick()
{
    if (m_frame1->title() != QLatin1String("Process Complete")) {
        m_frame1->setTitle(QStringLiteral("Process Complete"));
        return;
    }
    m_timer2->stop();
    m_frame1->setTitle(QString());
    m_frame1->hide();
    m_imgBtn[0]->setEnabled(true);
    m_imgBtn[1]->setEnabled(true);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void RestoreWindow::mousePressEvent(QMouseEvent *event)
{
    common::ui::DragWindow(this, event->button());
    event->accept();
}

void RestoreWindow::mouseMoveEvent(QMouseEvent *)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    QPoint p = pos();
    p.setX(std::max(p.x(), s.x()));
    // On a screen 1920 wide starting at 0, a window 603 wide is held between 0 and 1317. The lower
    // edge also keeps 450 twips free.
    p.setX(std::min(p.x(), s.x() + s.width() - width()));
    p.setY(std::max(p.y(), s.y()));
    p.setY(std::min(p.y(), s.y() + s.height() - height() - plat::twipsToPixels(450)));
    if (p != pos())
        move(p);
}

void RestoreWindow::paintEvent(QPaintEvent *)
{
    QPainter(this).drawPixmap(0, 0, m_decoration);
}

void RestoreWindow::closeEvent(QCloseEvent *event)
{
    // A refused close emits no finished signal, so the program's loop goes on and the run reaches
    // its end.
    if (running()) {
        event->ignore();
        return;
    }
    event->accept();
    emit finished();
}

} // namespace restore
