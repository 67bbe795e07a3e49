/*
 * Shows a frameless window in the shape of its picture, collects the name, the parent folder and
 * two choices, and hands them to createDatabase. The constructor builds the controls hidden, and a
 * timer reveals them shortly after. Changes of the name or folder pass through updateNext, which
 * decides whether "create" can be pressed. A successful create() starts the new program and emits
 * finished; closing the window emits it too. The chosen folder is kept only as the text of the
 * txtFolder label.
 */
#include "creator/creatorwindow.h"
#include "common/ui/dragwindow.h"
#include "common/ui/windowhelpers.h"
#include "creator/createdatabase.h"
#include "creator/pictureshape.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/ui/captionfit.h"
#include "platform/units.h"
#include "platform/usersettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace creator {

namespace {

// A label sized to its caption in its design font: never fitted to a width.
void placeSized(QLabel *w, int left, int top)
{
    w->setProperty(plat::ui::SizesItself, true);
    // The size is worked out from the current font and text, so both must be set before this is
    // called; the label lambda sees to that.
    w->adjustSize();
    w->move(plat::twipsToPixels(left), plat::twipsToPixels(top));
}

} // namespace

CreatorWindow::CreatorWindow(const QString &installFolder, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_install(installFolder), m_desktop(desktopFolder()),
      m_picture(backgroundPicture())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString());
    const QFont bold = plat::makeFont(QStringLiteral("MS Sans Serif"), 9.75, true, false);
    const QFont small = plat::makeFont(QStringLiteral("MS Sans Serif"), 8.25, true, false);
    const QString labelStyle = QStringLiteral("color: #804000;");

    auto label = [&](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setFont(bold);
        l->setStyleSheet(labelStyle);
        return l;
    };
    m_label1 = label("Label1", QStringLiteral("1. Type the name of the new database"));
    placeSized(m_label1, 1560, 1680);
    m_label2 = label("Label2", QStringLiteral("2. Select a folder for the new database:"));
    placeSized(m_label2, 7320, 1680);
    m_label3 = label("Label3", QStringLiteral("3."));
    placeSized(m_label3, 8520, 3480);
    // Empty at first, which keeps "create" disabled until a folder is set. browse() and create()
    // read the path back from this label.
    m_txtFolder = label("txtFolder", QString());
    m_txtFolder->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_txtFolder->setWordWrap(true);
    common::ui::placeInTwips(m_txtFolder, 720, 2400, 9975, 975);

    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFrame(false);
    m_text1->setFont(bold);
    m_text1->setStyleSheet(QStringLiteral("background: #E0E0E0; color: #C04000;"));
    common::ui::placeInTwips(m_text1, 1320, 1920, 4455, 250);

    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_bBrowse = button("bBrowse", QStringLiteral("Browse"));
    common::ui::placeInTwips(m_bBrowse, 8880, 1920, 1215, 275);
    m_bNext = button("bNext", QStringLiteral("create"));
    common::ui::placeInTwips(m_bNext, 8760, 3480, 735, 255);
    m_bNext->setEnabled(false);
    m_cmdExit = button("cmdExit", QStringLiteral("cancel"));
    common::ui::placeInTwips(m_cmdExit, 9600, 3480, 735, 255);
    m_btn = button("btn", QStringLiteral("--"));
    m_btn->setFont(bold);
    m_btn->setToolTip(QStringLiteral("Minimize"));
    common::ui::placeInTwips(m_btn, 10680, 1200, 255, 195);

    auto check = [&](const char *name, const QString &text) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(QLatin1String(name));
        c->setFont(small);
        c->setChecked(true);
        c->setAutoFillBackground(true);
        c->setStyleSheet(QStringLiteral("QCheckBox { background: #808080; color: #E0E0E0; }"));
        return c;
    };
    m_check0 = check("Check0", QStringLiteral("Add Icon on Desktop (shortcut)"));
    common::ui::placeInTwips(m_check0, 4800, 3380, 3015, 255);
    m_check1 = check("Check1", QStringLiteral("Skinable"));
    common::ui::placeInTwips(m_check1, 4800, 3600, 1335, 255);

    // Hiding each control explicitly keeps it hidden when the window itself is shown; otherwise
    // show() would bring them all up with it. The labels are left out and are visible from the
    // start.
    for (QWidget *w :
         {static_cast<QWidget *>(m_text1), static_cast<QWidget *>(m_bBrowse), static_cast<QWidget *>(m_bNext),
          static_cast<QWidget *>(m_cmdExit), static_cast<QWidget *>(m_check0), static_cast<QWidget *>(m_check1),
          static_cast<QWidget *>(m_btn)})
        w->hide();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(555);
    connect(m_timer1, &QTimer::timeout, this, &CreatorWindow::revealControls);

    connect(m_text1, &QLineEdit::textChanged, this, &CreatorWindow::updateNext);
    connect(m_bBrowse, &QPushButton::clicked, this, &CreatorWindow::browse);
    connect(m_bNext, &QPushButton::clicked, this, [this] { create(); });
    connect(m_btn, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(m_cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // Without tracking, move events arrive only while a mouse button is held, and the event filter
    // would miss a pointer that merely passes over "create".
    m_bNext->setMouseTracking(true);
    m_bNext->installEventFilter(this);

    // The window has the picture's size; centred on the screen once.
    setFixedSize(m_picture.size());
    // Needs the fixed size set just above. On a 1920 x 1080 screen at 0,0 the 907 x 312 picture
    // puts the window at (506, 384).
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    // Written each time the window is built, even if the user then cancels.
    plat::saveSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"), m_install);
    m_timer1->start();
}

void CreatorWindow::setParentFolder(const QString &folder)
{
    // The label's text change is not connected to anything, unlike the name field's, so the button
    // is updated by hand.
    m_txtFolder->setText(folder);
    updateNext();
}

void CreatorWindow::revealControls()
{
    // The timer would otherwise fire again every 555 ms and keep pulling the focus back to the
    // name field.
    m_timer1->stop();
    for (QWidget *w :
         {static_cast<QWidget *>(m_text1), static_cast<QWidget *>(m_bBrowse), static_cast<QWidget *>(m_bNext),
          static_cast<QWidget *>(m_cmdExit), static_cast<QWidget *>(m_check0), static_cast<QWidget *>(m_check1),
          static_cast<QWidget *>(m_btn)})
        w->show();
    m_text1->setFocus();
}

void CreatorWindow::updateNext()
{
    // Only blanks are discounted here. A name made up of forbidden characters still enables the
    // button and is caught in create() after cleaning.
    m_bNext->setEnabled(!m_text1->text().trimmed().isEmpty() && !m_txtFolder->text().trimmed().isEmpty());
}

void CreatorWindow::restoreCursor()
{
    // Override cursors form a stack, so each call must match one setOverrideCursor.
    QApplication::restoreOverrideCursor();
    setEnabled(true);
}

void CreatorWindow::browse()
{
    plat::FileRequest r;
    r.mode = plat::FileRequest::Folder;
    r.title = QStringLiteral("Please select a folder.");
    r.initialPath = m_txtFolder->text();
    r.parent = this;
    const std::optional<QString> folder = plat::dialogs().file(r);
    // A cancelled dialog leaves the earlier folder in place.
    if (folder && !folder->isEmpty())
        setParentFolder(*folder);
}

bool CreatorWindow::create()
{
    const QString cleaned = cleanDatabaseName(m_text1->text());
    // The cleaned name is put back in the field so the user sees the name that will really be
    // used.
    m_text1->setText(cleaned);
    if (cleaned.isEmpty()) {
        // Called only for its message: with an empty name createDatabase stops at its first check
        // and the other values are not used.
        createDatabase({m_install, m_txtFolder->text(), cleaned, m_desktop, false, true});
        m_text1->setFocus();
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A disabled window takes no clicks or keys, so a second creation cannot start while this one
    // is under way.
    setEnabled(false);
    CreateRequest r;
    r.installFolder = m_install;
    r.parentFolder = m_txtFolder->text();
    r.name = cleaned;
    r.desktopFolder = m_desktop;
    r.shortcut = m_check0->isChecked();
    r.skinnable = m_check1->isChecked();
    const CreateOutcome out = createDatabase(r);
    // Comes before the result is handled, because browse() and a retry need an enabled window and
    // the normal cursor.
    restoreCursor();
    // The folder dialog only changes the parent folder; the user has to press "create" again.
    if (out.result == CreateResult::FolderExists) {
        browse();
        return false;
    }
    // createDatabase has already told the cause, so the window just stays open with its entries
    // for another try.
    if (out.result != CreateResult::Created)
        return false;
    plat::startProgram(out.programPath);
    hide();
    emit finished();
    return true;
}

void CreatorWindow::showEvent(QShowEvent *event)
{
    // An empty region, from a picture with no visible pixel, is not applied, and the window then
    // stays rectangular.
    const QRegion region = regionFromPicture(m_picture);
    if (!region.isEmpty())
        common::ui::SetWindowShape(this, region);
    QWidget::showEvent(event);
}

void CreatorWindow::mousePressEvent(QMouseEvent *event)
{
    common::ui::DragWindow(this, event->button());
    event->accept();
}

void CreatorWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

void CreatorWindow::closeEvent(QCloseEvent *event)
{
    // create() emits finished as well, so a receiver can get it twice if the window is closed
    // after a creation.
    event->accept();
    emit finished();
}

bool CreatorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bNext && event->type() == QEvent::MouseMove) {
        const QString trimmed = m_text1->text().trimmed();
        // Setting the text only when it differs avoids moving the text cursor and raising
        // textChanged on every mouse move.
        if (trimmed != m_text1->text())
            m_text1->setText(trimmed);
    }
    // The event is passed on, so the button still reacts to the mouse.
    return QWidget::eventFilter(watched, event);
}

} // namespace creator
