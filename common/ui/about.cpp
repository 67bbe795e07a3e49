/*
 * Carries a borderless box up the right side of the screen and down again with three timers. Its
 * place is kept in twips in m_top and m_left, which place() turns into pixels after each step.
 * Timer1 raises the box, Timer3 or Delete() starts Timer2, and Timer2 lowers it and closes the
 * window. The constructor sets the intervals but starts no timer, so the box waits below the
 * screen until Timer1 is started.
 */
#include "common/ui/about.h"

#include "common/controls.h"
#include "common/ui/windowhelpers.h"
#include "platform/convert.h"
#include "platform/process.h"
#include "platform/ui/windowrules.h"
#include "platform/units.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace common::ui {

// The maker's page with the other products.
const QString About::HomePage = QStringLiteral("https://www.example.com/");

About::About(QWidget *parent, QSize screenTwips)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), m_screen(screenTwips)
{
    setObjectName(QStringLiteral("About"));
    // The close() in Timer2_Timer also frees the box, so a pointer to it must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The program's taskbar entry stands for the box.
    plat::ui::keepOffTaskbar(this);
    // The design font, as the record window's.
    setFont(plat::makeFont(QStringLiteral("MS Sans Serif"), 8.25, false, false));
    if (m_screen.isEmpty()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QSize px = screen ? screen->geometry().size() : QSize(1024, 768);
        m_screen = QSize(plat::pixelsToTwips(px.width()), plat::pixelsToTwips(px.height()));
    }
    setAutoFillBackground(true);
    common::vb::setBackColor(this, plat::toColor(QStringLiteral("&H80000009")));
    setFixedSize(plat::twipsToPixels(WidthTwips), plat::twipsToPixels(HeightTwips));

    // Made first and as large as the box, so it lies behind the label and buttons created after
    // it.
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    common::vb::setBackColor(Picture1, plat::toColor(QStringLiteral("&H00404040")));
    common::vb::move(Picture1, 0, 0, WidthTwips, HeightTwips);

    Label3 = new QLabel(QStringLiteral("Tabulon Constructor JQ-01s"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setTextFormat(Qt::PlainText);
    Label3->setAlignment(Qt::AlignCenter);
    common::vb::setFont(Label3, common::vb::FontSpec{QStringLiteral("Arial"), 12, true, false});
    common::vb::setForeColor(Label3, plat::toColor(QStringLiteral("&H0080FF80")));
    common::vb::move(Label3, 1155, 480, 4065, 285);

    bHome = new QPushButton(QStringLiteral("Home Page"), this);
    bHome->setObjectName(QStringLiteral("bHome"));
    bHome->setToolTip(QStringLiteral("There are other products on my website"));
    common::vb::move(bHome, 2760, 3755, 1215, 255);

    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    common::vb::move(Command1, 4320, 3720, 855, 255);

    Timer1.setInterval(50);
    Timer2.setInterval(50);
    Timer3.setInterval(20000);
    connect(&Timer1, &QTimer::timeout, this, &About::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &About::Timer2_Timer);
    connect(&Timer3, &QTimer::timeout, this, &About::Timer3_Timer);
    connect(bHome, &QPushButton::clicked, this, &About::bHome_Click);
    connect(Command1, &QPushButton::clicked, this, &About::Command1_Click);

    // Just below the lower edge of the screen, flush with its right edge.
    MakeTopmost(this);
    m_top = m_screen.height();
    m_left = m_screen.width() - WidthTwips;
    place();
}

void About::place()
{
    move(plat::twipsToPixels(m_left), plat::twipsToPixels(m_top));
}

void About::Timer1_Timer()
{
    // Tested before the step, so the stopping tick still moves the box. With a screen 11520 twips
    // high the limit is 11520 - 4660 = 6860: the box reaches 6820, and the next tick stops the
    // timer and leaves it at 6720.
    if (m_screen.height() - (HeightTwips + 250) >= m_top)
        Timer1.stop();
    m_top -= 100;
    place();
}

void About::Timer3_Timer()
{
    Timer2.start();
    Timer3.stop();
}

// Frees nothing itself; the box goes once Timer2 has lowered it. Timer1 has to stop, as its steps
// up would cancel Timer2's equal steps down.
void About::Delete()
{
    // A close during the slide-in turns the box round at once.
    Timer1.stop();
    Timer3.stop();
    Timer2.start();
}

void About::Command1_Click()
{
    Delete();
}

void About::Timer2_Timer()
{
    if (m_top >= m_screen.height()) {
        Timer2.stop();
        // Sent before close(), while the box still exists for the receivers.
        Q_EMIT gone();
        close();
        return;
    }
    m_top += 100;
    place();
}

void About::bHome_Click()
{
    plat::openWithDesktop(HomePage);
}

} // namespace common::ui
