#include "pictavo/settingsdialog.h"

#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "common/settingskeys.h"
#include "common/ui/windowhelpers.h"
#include "pictavo/nestedwait.h"
#include "pictavo/ownerwindow.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "platform/atomicfile.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/profile.h"
#include "platform/ui/windowrules.h"
#include "platform/units.h"

#include <cerrno>
#include <exception>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

namespace keys = common::keys;

namespace pictavo {

namespace {

QCheckBox *check(QWidget *page, int index, const QString &caption, double l, double t, double w, double h)
{
    auto *c = new QCheckBox(caption, page);
    c->setObjectName(QStringLiteral("Check%1").arg(index));
    common::ui::placeInTwips(c, l, t, w, h);
    return c;
}

QLabel *label(QWidget *page, int index, const QString &caption, double l, double t, double w, double h)
{
    auto *c = new QLabel(caption, page);
    c->setObjectName(QStringLiteral("Label1_%1").arg(index));
    c->setTextFormat(Qt::PlainText);
    common::ui::placeInTwips(c, l, t, w, h);
    return c;
}

// Selects `text` when the list holds it, else `fallback`.
void selectItem(QComboBox *box, const QString &text, const QString &fallback)
{
    const int i = box->findText(text);
    box->setCurrentIndex(i >= 0 ? i : box->findText(fallback));
}

QString flag(QCheckBox *c)
{
    return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

int checkedRowCount(int picked, int screenHeight)
{
    for (int n = picked; n >= 2; --n) {
        const int height = screenHeight / n - 300 / n;
        // The cell reports its height in whole pixels.
        if (plat::pixelsToTwips(plat::twipsToPixels(height)) > 1264)
            return n;
    }
    return picked;
}

bool writeSavePoint(const QString &iniPath, QString *failedFile, int *error)
{
    const auto fail = [&](const QString &file, int why) {
        if (failedFile)
            *failedFile = file;
        if (error)
            *error = why;
        return false;
    };
    const std::optional<QByteArray> bytes = plat::readFileNoLink(iniPath);
    if (!bytes)
        return fail(iniPath, EIO);
    const QString point = QDir(QFileInfo(iniPath).absolutePath()).filePath(QStringLiteral("1.INI"));
    int why = 0;
    return plat::writeFileNoLink(point, *bytes, &why) || fail(point, why);
}

SettingsDialog::SettingsDialog(ThumbnailGridWindow *main)
    : QWidget(main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_main(main)
{
    setObjectName(QStringLiteral("frmSet"));
    // Owned by the main window and modal to it, as the link name dialog.
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Settings"));

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("grid preview(stage 1)"));
    TabStrip1->addTab(QStringLiteral("line preview(stage 2)"));
    common::ui::placeInTwips(TabStrip1, 0, 0, 7815, 400);

    FrameList1_1 = new QWidget(this);
    FrameList1_1->setObjectName(QStringLiteral("FrameList1_1"));
    FrameList1_2 = new QWidget(this);
    FrameList1_2->setObjectName(QStringLiteral("FrameList1_2"));
    FrameList1_0 = new QWidget(this);
    FrameList1_0->setObjectName(QStringLiteral("FrameList1_0"));
    common::ui::placeInTwips(FrameList1_1, 0, 400, 7815, 3300);
    common::ui::placeInTwips(FrameList1_2, 0, 400, 7815, 3300);
    common::ui::placeInTwips(FrameList1_0, 720, 3240, 4215, 375);

    QWidget *p1 = FrameList1_1;
    label(p1, 0, QStringLiteral(" **Select rows:"), 360, 360, 1515, 240);
    cbo0 = new QComboBox(p1);
    cbo0->setObjectName(QStringLiteral("cbo0"));
    common::ui::placeInTwips(cbo0, 1920, 240, 735, 315);
    btn2 = new QPushButton(QStringLiteral("Check"), p1);
    btn2->setObjectName(QStringLiteral("btn2"));
    common::ui::placeInTwips(btn2, 2880, 360, 735, 255);
    label(p1, 4, QStringLiteral("**Color of the frame of the selected image:"), 3720, 0, 2970, 195);
    cmb1 = new QPushButton(QStringLiteral("Collor"), p1);
    cmb1->setObjectName(QStringLiteral("cmb1"));
    common::ui::placeInTwips(cmb1, 6840, 0, 735, 255);
    label(p1, 3, QStringLiteral("**Grid preview background color:"), 4320, 360, 2340, 195);
    cmb0 = new QPushButton(QStringLiteral("Collor"), p1);
    cmb0->setObjectName(QStringLiteral("cmb0"));
    common::ui::placeInTwips(cmb0, 6840, 360, 735, 255);
    Check[4] = check(p1, 4, QStringLiteral("**Frame of images to screen proportion"), 0, 840, 6255, 495);
    Check[2] = check(p1, 2,
                     QStringLiteral("Display \"linklist\" when starting the program (only if the list of links is not "
                                    "empty)"),
                     0, 1320, 6735, 615);
    Check[3] = check(p1, 3, QStringLiteral("Show minimize button on program launch"), 0, 1800, 4695, 615);
    Check[1] = check(p1, 1, QStringLiteral("**Show folder name in text box when adding new link name (as a prompt)"), 0,
                     2280, 7815, 615);

    QWidget *p2 = FrameList1_2;
    label(p2, 1, QStringLiteral("** Slideshow interval:") + QString(16, QLatin1Char(' ')) + QStringLiteral("seconds"),
          1560, 240, 4050, 240);
    cbo1 = new QComboBox(p2);
    cbo1->setObjectName(QStringLiteral("cbo1"));
    common::ui::placeInTwips(cbo1, 3840, 120, 735, 315);
    Check[0] = check(p2, 0, QStringLiteral("Show play commands when an animated gif is displayed"), 0, 600, 6975, 615);
    Check[6] = check(p2, 6, QStringLiteral("Beep at the end of the file list"), 0, 1200, 3855, 375);
    Check[7] = check(p2, 7, QStringLiteral("Stop scrolling at the end of the file list"), 0, 1680, 4935, 375);

    label(FrameList1_0, 2, QStringLiteral("** (Changes will appear when reloading images!)"), 0, 120, 3495, 195);
    btn0 = new QPushButton(QStringLiteral("Save"), this);
    btn0->setObjectName(QStringLiteral("btn0"));
    common::ui::placeInTwips(btn0, 6000, 3240, 855, 375);
    btn1 = new QPushButton(QStringLiteral("Cancel"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    common::ui::placeInTwips(btn1, 6840, 3240, 855, 375);

    // Load.
    m_main->disableUnder(this);
    FrameList1_2->hide();
    ShownPage = 1;
    const QSize screen = screenTwips();
    setFixedSize(plat::twipsToPixels(7770), plat::twipsToPixels(4200));
    move(plat::twipsToPixels(screen.width() / 2 - 7770 / 2), plat::twipsToPixels(screen.height() / 2 - 4200 / 2));
    for (int n = 2; n <= 10; ++n)
        cbo0->addItem(QString::number(n));
    setButtonColour(cmb0, settingColour(keys::gformc));
    setButtonColour(cmb1, settingColour(keys::gselfrc));
    cbo1->addItem(QStringLiteral("1"));
    cbo1->addItem(QStringLiteral("3"));
    for (int s = 5; s <= 60; s += 5)
        cbo1->addItem(QString::number(s));
    Check[2]->setChecked(setting(keys::showll) != QLatin1String("0"));
    Check[1]->setChecked(setting(keys::lnvar) != QLatin1String("0"));
    Check[0]->setChecked(state().AnimatedGifSetting == QLatin1String("1"));
    Check[3]->setChecked(setting(keys::showmb) != QLatin1String("0"));
    Check[4]->setChecked(setting(keys::frameprop) != QLatin1String("0"));
    Check[6]->setChecked(setting(keys::beeps) != QLatin1String("0"));
    Check[7]->setChecked(setting(keys::sautor) != QLatin1String("0"));
    // First activation: the stored list values; one that is no item of its
    // list gives the first-run value, so Save never writes an empty value.
    selectItem(cbo0, setting(keys::rows), common::firstRunValue(keys::rows));
    selectItem(cbo1, setting(keys::slsh), common::firstRunValue(keys::slsh));
    btn2->hide();

    connect(cbo0, &QComboBox::activated, this, [this] { cbo0_Click(); });
    connect(btn2, &QPushButton::clicked, this, &SettingsDialog::btn2_Click);
    connect(cmb0, &QPushButton::clicked, this, [this] { cmb_Click(cmb0); });
    connect(cmb1, &QPushButton::clicked, this, [this] { cmb_Click(cmb1); });
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int i) { TabStrip1_Click(i + 1); });
    connect(btn0, &QPushButton::clicked, this, &SettingsDialog::btn0_Click);
    connect(btn1, &QPushButton::clicked, this, &SettingsDialog::btn1_Click);
    common::ui::MakeTopmost(this);
    // Its own minimise is refused (above), not taken for the program's.
    setProperty(KeepsItsPlaceProperty, true);
}

QColor SettingsDialog::buttonColour(QPushButton *b) const
{
    return b->property("colour").value<QColor>();
}

void SettingsDialog::setButtonColour(QPushButton *b, const QColor &c)
{
    b->setProperty("colour", c);
    b->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

void SettingsDialog::cbo0_Click()
{
    CheckedRows = std::int16_t(checkedRowCount(cbo0->currentText().toInt(), screenTwips().height()));
    btn2->show();
}

void SettingsDialog::btn2_Click()
{
    selectItem(cbo0, QString::number(CheckedRows), cbo0->currentText());
}

void SettingsDialog::cmb_Click(QPushButton *b)
{
    plat::ColorRequest r;
    r.initial = buttonColour(b);
    r.parent = this;
    const NestedWait wait(this);
    if (const auto c = plat::dialogs().color(r))
        setButtonColour(b, *c);
}

void SettingsDialog::TabStrip1_Click(int index)
{
    if (index == ShownPage)
        return;
    (index == 1 ? FrameList1_1 : FrameList1_2)->show();
    (ShownPage == 1 ? FrameList1_1 : FrameList1_2)->hide();
    ShownPage = index;
    TabStrip1->setCurrentIndex(index - 1);
}

void SettingsDialog::btn0_Click()
{
    state().AnimatedGifSetting = flag(Check[0]);
    // The twelve keys go into the file in one replacement.
    common::KeyValues values;
    const auto add = [&values](QLatin1StringView k, const QString &v) {
        values.append({QString(k), common::iniValueOnOneLine(v)});
    };
    add(keys::rows, CheckedRows != 0 ? QString::number(CheckedRows) : cbo0->currentText());
    add(keys::showll, flag(Check[2]));
    add(keys::lnvar, flag(Check[1]));
    add(keys::gformc, QString::number(plat::colorValue(buttonColour(cmb0))));
    add(keys::gselfrc, QString::number(plat::colorValue(buttonColour(cmb1))));
    add(keys::slsh, cbo1->currentText());
    add(keys::anigifp, state().AnimatedGifSetting);
    add(keys::showmb, flag(Check[3]));
    add(keys::frameprop, flag(Check[4]));
    add(keys::beeps, flag(Check[6]));
    add(keys::sautor, flag(Check[7]));
    // A settings file that cannot be written (a full disk) keeps what it
    // held, and so does the save point made from it.
    // The dialog closes once its box has gone, so that the keys are handed
    // back by the program, not left to the window manager's choice.
    {
        const NestedWait wait(this);
        QString failed;
        int error = 0;
        // Told with the file and its cause, as every failed write is.
        if (common::writeSettingsOrTell(state().IniPath, values, this) &&
            !writeSavePoint(state().IniPath, &failed, &error))
            plat::tellFailedWrite(QStringLiteral("The save point 1.INI cannot be written.\r\n") +
                                      plat::writeErrorMessage(failed, error),
                                  plat::vbExclamation, QString(""), this);
    }
    finish();
}

void SettingsDialog::btn1_Click()
{
    finish();
}

void SettingsDialog::finish()
{
    if (!m_finished) {
        m_finished = true;
        m_main->enableAfterDialog();
        m_main->Timer5->start();
    }
    close();
}

// The dialog has no control box: only Save and Cancel close it. Window
// managers that draw their buttons on every title bar get no answer from them:
// a close that comes from neither is refused, a minimise or maximise undone
// (the program's own minimise, which takes every window, aside). While the
// colour dialog or a box of the dialog waits for an answer, the dialog stays:
// its close comes when the box has gone.
void SettingsDialog::closeEvent(QCloseEvent *event)
{
    if (postponeCloseWhileWaiting(this, event))
        return;
    event->setAccepted(m_finished);
}

void SettingsDialog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool programMinimised = m_main->isMinimized() || plat::ui::wmState(m_main) == plat::ui::WmState::Iconic;
    if ((windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) ||
        ((windowState() & Qt::WindowMinimized) && !programMinimised))
        QTimer::singleShot(0, this, [this] {
            // The main window went with them: the program was minimised.
            if (m_main->isMinimized() || plat::ui::wmState(m_main) == plat::ui::WmState::Iconic)
                return;
            // Maximised or full screen, the dialog (on top of other windows)
            // takes its size back at once, asking nothing of the window
            // manager. Minimised alone, it comes back once the user is back
            // with the program: shown while the user is in another program,
            // the window manager would put it over that program.
            if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
                setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
            plat::ui::whenProgramHoldsKeys(this, [this] {
                if (m_main->isMinimized() || plat::ui::wmState(m_main) == plat::ui::WmState::Iconic)
                    return;
                if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
                    setWindowState(Qt::WindowNoState);
                    show();
                }
                plat::ui::askForKeys(this, plat::ui::Keys::ActivateAndRaise);
            });
        });
}

} // namespace pictavo
