/*
 * Runs the skin chooser's window, which wears the skin picked in its own list and can delete that
 * skin's folder. A pick stores the name in the shared state and calls ApplyPickerSkin, which comes
 * back here through LoadSkin and SetPadSize. The title buttons are placed after that, because they
 * use the new client width and back colour. load has to run before the first LoadSkin. A skin that
 * cannot be applied or deleted is handed to the repair program, and closeEvent stores the choice
 * only when no hand-over took place.
 */
#include "skintools/pick/chooserwindow.h"
#include "skintools/pick/skinpick.h"

#include "common/dbsettings.h"
#include "common/processcheck.h"
#include "common/settingskeys.h"
#include "common/ui/windowhelpers.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"
#include "platform/safepath.h"
#include "platform/units.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace keys = common::keys;

namespace skinpick {

namespace {

// The window's size as designed, before a skin sizes it (pixels).
constexpr int DesignWidth = 321;
constexpr int DesignHeight = 240;
// The client area of the first skin shown, about this many pixels each way.
constexpr int FirstClientSide = 250;

// The title buttons' own pictures, kept until a skin brings both of its own.
QPixmap designPicture(bool close)
{
    QPixmap pm(17, 13);
    pm.fill(QColor(212, 208, 200));
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 2));
    if (close) {
        p.drawLine(5, 3, 11, 9);
        p.drawLine(11, 3, 5, 9);
    } else {
        p.drawLine(5, 9, 11, 9);
    }
    return pm;
}

// The icon is scaled to the button's present size, so the button must have its final size before
// this is called.
void setPicture(QPushButton *b, const QPixmap &picture)
{
    b->setText(QString());
    b->setIcon(QIcon(picture));
    b->setIconSize(b->size());
}

// name() gives the colour as #rrggbb, so 212, 208, 200 becomes #d4d0c8 in the style sheet.
void setBack(QPushButton *b, const QColor &back)
{
    b->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0px; background-color: %1; }").arg(back.name()));
}

QPixmap skinPicture(const QString &path)
{
    return QPixmap::fromImage(plat::pic::loadPlatformPictureFile(path).image);
}

// Compares whole names: "1" is protected, "4" and "10" are not.
bool isProtected(const QString &name)
{
    return name == QLatin1String("1") || name == QLatin1String("2") || name == QLatin1String("3") ||
           name == QLatin1String("5");
}

} // namespace

ChooserWindow::ChooserWindow()
{
    setObjectName(QStringLiteral("frmPad"));
    setWindowTitle(QStringLiteral("Delete skin"));
    resize(DesignWidth, DesignHeight);

    picClientArea = new QWidget(this);
    picClientArea->setObjectName(QStringLiteral("picClientArea"));
    // A child widget paints its own Window colour only with this set; LoadSkin puts the skin's
    // back colour into its palette.
    picClientArea->setAutoFillBackground(true);
    picClientArea->setGeometry(8, 8, DesignWidth - 16, DesignHeight - 16);
    // The pointer over the client area is the ordinary one.
    picClientArea->setCursor(Qt::ArrowCursor);

    Label1 = new QLabel(QStringLiteral("Select a Skin:"), picClientArea);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setGeometry(8, 8, 160, 17);

    lstSkins = new QComboBox(picClientArea);
    lstSkins->setObjectName(QStringLiteral("lstSkins"));
    lstSkins->setEditable(false);
    lstSkins->setGeometry(8, 28, 160, 21);
    // activated comes from the user's picks only, not from setCurrentIndex, so selectEntry has to
    // call the handler itself.
    connect(lstSkins, &QComboBox::activated, this, [this] { lstSkins_Click(); });

    Command3 = new QPushButton(QStringLiteral("Delete"), picClientArea);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(8, 60, 80, 25);
    Command3->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }")
                                .arg(plat::colorFromValue(std::int32_t(0x00C0C0FF)).name()));
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    cmbExit = new QPushButton(this);
    cmbExit->setObjectName(QStringLiteral("cmbExit"));
    cmbExit->setToolTip(QStringLiteral(" Exit "));
    bMin = new QPushButton(this);
    bMin->setObjectName(QStringLiteral("bMin"));
    bMin->setToolTip(QStringLiteral(" Minimize "));
    // Sized before setPicture below, which takes the icon size from the button. They stay hidden
    // until Timer1 has placed them.
    for (QPushButton *b : {cmbExit, bMin}) {
        b->resize(plat::twipsToPixels(255), plat::twipsToPixels(195));
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        b->hide();
    }
    setPicture(cmbExit, designPicture(true));
    setPicture(bMin, designPicture(false));
    connect(cmbExit, &QPushButton::clicked, this, [this] { cmbExit_Click(); });
    connect(bMin, &QPushButton::clicked, this, [this] { bMin_Click(); });

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(555);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

ChooserWindow::~ChooserWindow()
{
    // Without this ApplyPickerSkin would go on using a deleted window instead of making a new one.
    // The comparison spares the pointer of a newer window, since startPicker resets the state.
    if (state().pad == this)
        state().pad = nullptr;
}

void ChooserWindow::load()
{
    if (!Dock)
        Dock = std::make_unique<skin::DockingHandler>();
    // ApplyPickerSkin has read the skin's preferences by now but loaded no edge bitmaps, so this
    // fills the list and places the hidden buttons without applying a skin.
    FillSkinList();
    common::ui::ToggleCaption(this);
    // Centres the window at the size it has before SetPadSize, which later changes the size but
    // not the position. At 321 by 240 on a 1920 by 1080 screen at the origin, the corner is at
    // 799, 420.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    common::ui::MakeTopmost(this);
    Timer1.start();
}

void ChooserWindow::LoadSkin()
{
    const PickerState &s = state();
    // A skin shown before keeps the window about its size.
    const bool hadSkin = !EdgeBitmaps.isNull();
    // Read before EdgeBitmaps is replaced: tilesKept needs the old segment sizes to work out tile
    // counts that keep the window about as large.
    const int oldTopWidth = hadSkin ? EdgeBitmaps.width(skin::TopSegment) : 0;
    const int oldLeftHeight = hadSkin ? EdgeBitmaps.height(skin::LeftSegment) : 0;

    // Loaded into a local, so a throw from here down to buildRegions leaves the previous skin in
    // place.
    skin::Edges edges = skin::loadEdgeBitmaps(s.SkinPrefs.folderPath, s.EdgeNames);
    const QColor back = plat::colorFromValue(s.SkinPrefs.backColor);
    const skin::Tiles tiles = hadSkin ? skin::tilesKept({TilesX, TilesY}, oldTopWidth, oldLeftHeight, edges)
                                      : skin::tilesFor(edges, FirstClientSide, FirstClientSide);
    skin::buildRegions(edges);

    // Nothing of the window changes until the whole skin has loaded.
    m_back = back;
    QPalette p = palette();
    p.setColor(QPalette::Window, back);
    setPalette(p);
    QPalette cp = picClientArea->palette();
    cp.setColor(QPalette::Window, back);
    picClientArea->setPalette(cp);
    picClientArea->move(edges.width(skin::LeftSegment), edges.height(skin::TopLeft));
    // Comes after the client area's move above, because edges must not be read once it has been
    // moved from.
    EdgeBitmaps = std::move(edges);
    TilesX = tiles.across;
    TilesY = tiles.down;
}

void ChooserWindow::SetPadSize()
{
    // Worked out before m_sizing is set, so a throw here cannot leave painting switched off.
    const skin::Geometry g = skin::geometry(EdgeBitmaps, {TilesX, TilesY});
    m_sizing = true;
    setFixedSize(g.window);
    picClientArea->setGeometry(g.client);
    m_sizing = false;
    // The region depends on the client area's geometry, so it is taken after setGeometry. The
    // update below then repaints what paintEvent skipped while m_sizing was set.
    m_region = skin::windowRegion(EdgeBitmaps, {TilesX, TilesY}, picClientArea->geometry());
    common::ui::SetWindowShape(this, m_region);
    update();
}

void ChooserWindow::FillSkinList()
{
    // Makes lstSkins_Click place the buttons only. Otherwise falling back to entry 0 for a name
    // that is not listed would overwrite SkinName.
    FillingList = true;
    const QStringList names = skinFolderNames(state().SkinsPath);
    lstSkins->addItems(names);
    const int at = int(names.indexOf(state().SkinName));
    selectEntry(at < 0 ? 0 : at);
    FillingList = false;
}

int ChooserWindow::ListSkinFolders()
{
    SkinNames = skinFolderNames(state().SkinsPath);
    const int at = int(SkinNames.indexOf(state().SkinName));
    return at < 0 ? 0 : at;
}

void ChooserWindow::selectEntry(int index)
{
    // Selecting an entry from code is handled as a click on it.
    lstSkins->setCurrentIndex(index);
    lstSkins_Click();
}

void ChooserWindow::lstSkins_Click()
{
    try {
        if (!FillingList) {
            state().SkinName = lstSkins->currentText();
            // ApplyPickerSkin reports its own failures and hands the skin over before it returns
            // false, so the catch below serves the button pictures.
            if (!ApplyPickerSkin())
                return;
        }
        placeTitleButtons();
    } catch (const plat::RuntimeError &) {
        HandOverToRepair();
    }
}

void ChooserWindow::placeTitleButtons()
{
    const int top = picClientArea->y();
    // With a client area 250 wide, the close button starts at 260 and the 17 pixel wide minimise
    // button covers 240 to 256, which leaves three pixels between them.
    cmbExit->move(picClientArea->width() + 10, top);
    bMin->move(picClientArea->width() - 10, top);
    const QColor back = palette().color(QPalette::Window);
    setBack(cmbExit, back);
    setBack(bMin, back);
    const QString folder = state().SkinPrefs.folderPath;
    const QString minPath = skin::findFile(folder, QStringLiteral("min.gif"));
    const QString closePath = skin::findFile(folder, QStringLiteral("clo.gif"));
    if (!minPath.isEmpty() && !closePath.isEmpty()) {
        // Both pictures are loaded before either is set, so a throw cannot leave one skin picture
        // beside an old one.
        const QPixmap closePicture = skinPicture(closePath);
        const QPixmap minPicture = skinPicture(minPath);
        setPicture(cmbExit, closePicture);
        setPicture(bMin, minPicture);
    }
    // The buttons are siblings of picClientArea and can overlap it, so they are kept in front.
    cmbExit->raise();
    bMin->raise();
}

void ChooserWindow::Timer1_Timer()
{
    // QTimer repeats by default; stopping it makes this run once.
    Timer1.stop();
    try {
        placeTitleButtons();
    } catch (const plat::RuntimeError &e) {
        plat::msgBox(e.unexpectedMessage());
    }
    // Shown even when the pictures failed, with those they already had, so the window without a
    // caption bar can still be closed.
    cmbExit->show();
    bMin->show();
}

void ChooserWindow::Command3_Click()
{
    const PickerState &s = state();
    // A failure before this request names a skin hands no skin over.
    SkinToDelete.clear();
    try {
        for (const QString &program : blockingPrograms()) {
            if (common::IsProcessRunning(program)) {
                plat::msgBox(
                    QStringLiteral("Please close all open copies of: 'Tabulon Constuctor JQ-01s'  before start  "
                                   "deletion process."),
                    plat::vbInformation, QString());
                return;
            }
        }
        // Four entries are needed, so that three remain after the deletion.
        if (lstSkins->count() <= 3) {
            plat::msgBox(QStringLiteral("The minimum number of skins is: 3 !"), plat::vbInformation,
                         QStringLiteral("can't delete"));
            return;
        }
        const int index = ListSkinFolders();
        // The skin shown is the one to delete, also when its folder has gone
        // meanwhile (never the first entry in its place).
        const bool listed = SkinNames.contains(s.SkinName);
        if (listed && index >= SkinNames.size())
            throw plat::RuntimeError(plat::ErrSubscript);
        SkinToDelete = listed ? SkinNames[index] : s.SkinName;
        // Protected skins go to the repair program before any question is asked.
        if (isProtected(SkinToDelete)) {
            HandOverProtectedSkin(SkinToDelete);
            return;
        }
        if (plat::msgBox(QStringLiteral("Do you want to delete the current skin: ") + SkinToDelete +
                             QStringLiteral(" ?"),
                         plat::vbQuestion | plat::vbYesNo, QStringLiteral("Add Confirm")) != plat::vbYes)
            return;
        const QString path = s.programFolder + QLatin1String("/Skins/") + SkinToDelete;
        // A folder that is already gone is not a failure: the user is told, and the list is
        // refreshed as after a deletion.
        if (QFileInfo(path).isDir()) {
            if (!deleteSkinFolder(SkinToDelete)) {
                HandOverProtectedSkin(SkinToDelete);
                return;
            }
        } else {
            plat::msgBox(path + QStringLiteral(" does not exist or has already been deleted!"), plat::vbExclamation,
                         QStringLiteral("Folder not Found"));
        }
        // SkinNames still holds the list from before the deletion. With A, B, C, D, deleting A
        // (index 0) goes on to entry 1, B; deleting C goes on to entry 0, A.
        const int next = listed && index == 0 ? 1 : 0;
        if (next >= SkinNames.size() || next >= lstSkins->count())
            throw plat::RuntimeError(plat::ErrSubscript);
        state().SkinName = SkinNames[next];
        if (!ApplyPickerSkin())
            return;
        selectEntry(next);
        // lstSkins_Click returns nothing, so this flag is the only sign here that its preview
        // failed and the program is ending.
        if (handedOver)
            return;
        // FillSkinList appends and looks up SkinName, so the list is emptied first and SkinName
        // already names a remaining skin.
        lstSkins->clear();
        FillSkinList();
    } catch (const plat::RuntimeError &e) {
        // Still empty means that the failure came before a skin was named, so there is nothing to
        // hand over.
        if (SkinToDelete.isEmpty())
            plat::msgBox(e.unexpectedMessage());
        else
            HandOverProtectedSkin(SkinToDelete);
    }
}

bool ChooserWindow::deleteSkinFolder(const QString &name)
{
    // Only a folder of the skins folder, and never what a link inside it
    // points at.
    const QString skins = state().programFolder + QLatin1String("/Skins");
    const QString target = plat::childPath(skins, name);
    // False makes Command3_Click hand the skin to the repair program.
    if (target.isEmpty())
        return false;
    return plat::removeTree(target, skins);
}

void ChooserWindow::cmbExit_Click()
{
    close();
}

void ChooserWindow::bMin_Click()
{
    showMinimized();
}

void ChooserWindow::closeEvent(QCloseEvent *event)
{
    // The choice is kept only when the settings file takes it; a failure is
    // told, and the file keeps the skin chosen before.
    if (!handedOver)
        common::writeSettingsOrTell(state().SharedIniPath, {{keys::Skinn, state().SkinName}});
    event->accept();
}

void ChooserWindow::paintEvent(QPaintEvent *event)
{
    if (m_sizing || EdgeBitmaps.isNull())
        return;
    QPainter p(this);
    const QRect area = event->rect();
    // Filled first, so the area has the back colour even when paintFrame throws.
    p.fillRect(area, m_back);
    try {
        p.drawImage(area.topLeft(), skin::paintFrame(EdgeBitmaps, {TilesX, TilesY}, width(), area));
    } catch (const plat::RuntimeError &) {
        // The size was checked when the skin was applied; nothing to paint.
    }
}

void ChooserWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || EdgeBitmaps.isNull())
        return QWidget::mousePressEvent(event);
    const QPointF at = event->position();
    m_bottomEdge = at.y() >= height() - EdgeBitmaps.height(skin::BottomSegment);
    m_rightEdge =
        at.y() > EdgeBitmaps.height(skin::TopRight) && at.x() >= width() - EdgeBitmaps.width(skin::RightSegment);
    // Only a press within the height of the top edge starts a drag. The handler takes the pointer
    // in twips, hence the conversion.
    if (Dock && at.y() <= EdgeBitmaps.height(skin::TopSegment)) {
        const QRect work = screen() ? screen()->availableGeometry() : QRect();
        Dock->startDockDrag(float(at.x() * plat::TwipsPerPixel), float(at.y() * plat::TwipsPerPixel), work);
        m_dragging = true;
    }
    event->accept();
}

void ChooserWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !Dock)
        return QWidget::mouseMoveEvent(event);
    // followPointer may give no position, and then the window stays where it is.
    if (const auto to = Dock->followPointer(QRect(pos(), size()), event->globalPosition()))
        move(*to);
}

void ChooserWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    m_rightEdge = false;
    m_bottomEdge = false;
    // A move keeps the window on top here; only put it back when it is not.
    if (!(windowFlags() & Qt::WindowStaysOnTopHint))
        common::ui::MakeTopmost(this);
    event->accept();
}

} // namespace skinpick
