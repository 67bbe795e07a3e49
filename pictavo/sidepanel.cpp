// The side panel of the main window: its controls, sliding out and in, the
// width toggle, the link list shown in it and the folder name in the taskbar.

#include "common/ui/windowhelpers.h"
#include "pictavo/linknamedialog.h"
#include "pictavo/ownerwindow.h"
#include "pictavo/popupmenus.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"
#include "platform/units.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace pictavo {

namespace {

constexpr double PanelTop = 45;
constexpr double PanelHeight = 7935;
constexpr double NarrowWidth = 1935;
constexpr double WideWidth = 3935;
// Twips moved at each tick of Timer3 or Timer4, which come 50 ms apart. The narrow panel takes 20
// moves from 0 to -2000, about a second, and the wide one 40.
constexpr double SlideStep = 100;

// The pictures of the panel lie beside the program (made by the asset
// generator); a missing one leaves the image empty.
QPixmap panelPicture(const QString &name)
{
    try {
        return QPixmap::fromImage(
            plat::pic::loadPictureFile(QDir(QFileInfo(state().IniPath).absolutePath()).filePath(name)).image);
    } catch (const plat::RuntimeError &) {
        return {};
    }
}

} // namespace

// Takes over controls that must exist by now (File2, Label1, Label3, Image2, Image3, btnmenu, and
// btn_1 for its signal) and makes the others. layoutPanel comes last because it places both kinds.
void ThumbnailGridWindow::buildSidePanel()
{
    Frame2 = new MouseFrame(m_gridPage);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setAutoFillBackground(true);
    QPalette pal = Frame2->palette();
    pal.setColor(QPalette::Window, plat::systemColor(15));
    Frame2->setPalette(pal);

    for (QWidget *w : std::initializer_list<QWidget *>{File2, Label1, Label3, Image2, Image3, btnmenu})
        w->setParent(Frame2);

    List0 = new MouseList(Frame2);
    List0->setObjectName(QStringLiteral("List0"));
    List0->setToolTip(QStringLiteral("Click twise to open"));
    List0->hide();
    List1 = new QListWidget(Frame2);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();

    btnmenu->setText(QStringLiteral("Menu"));
    btn_0 = new QPushButton(QStringLiteral("< Hide"), Frame2);
    btn_0->setObjectName(QStringLiteral("btn_0"));
    Image4 = new MouseLabel(Frame2);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setToolTip(QStringLiteral("Exit"));
    Image4->setPixmap(panelPicture(QStringLiteral("pictavo-exit.png")));
    Image3->setPixmap(panelPicture(QStringLiteral("pictavo-box.png")));
    Image2->setPixmap(panelPicture(QStringLiteral("pictavo-boxopen.png")));
    for (QLabel *l : {Image2, Image3, Image4})
        l->setScaledContents(true);
    // Without tracking, Qt reports mouse moves only while a button is held down.
    Image3->setMouseTracking(true);
    Frame2->setMouseTracking(true);

    Label3->setAlignment(Qt::AlignCenter);
    Label3->setFont(plat::makeFont(QStringLiteral("MS Sans Serif"), 9.75, true, false));
    Label3->setTextFormat(Qt::PlainText);
    Label1->setTextFormat(Qt::PlainText);

    // Giving a widget a new parent hides it in Qt, so those wanted at the start are shown again;
    // Label1 and Image2 are left hidden.
    File2->show();
    Label3->show();
    Image3->show();
    btnmenu->show();
    connect(File2, &QListWidget::currentRowChanged, this, [this] { File2_Click(); });
    connect(File2, &QListWidget::itemDoubleClicked, this, [this] { File2_DblClick(); });
    // A link counts once it is selected: the row the list makes current when
    // it takes the focus back (after its pop-up menu) is no choice of the user.
    connect(List0, &QListWidget::itemSelectionChanged, this, [this] { List0_Click(); });
    connect(List0, &QListWidget::itemDoubleClicked, this, [this] { List0_DblClick(); });
    connect(btn_0, &QPushButton::clicked, this, &ThumbnailGridWindow::btn0_Click);
    connect(btn_1, &QPushButton::clicked, this, &ThumbnailGridWindow::btn1_Click);
    connect(btnmenu, &QPushButton::clicked, this, &ThumbnailGridWindow::btnmenu_Click);

    // A child of Frame1 and not of Frame2, so it stays in place when the panel slides away.
    StripLabel = new MouseLabel(Frame1);
    StripLabel->setObjectName(QStringLiteral("Label"));
    StripLabel->setAutoFillBackground(true);
    QPalette sp = StripLabel->palette();
    sp.setColor(QPalette::Window, plat::systemColor(13));
    StripLabel->setPalette(sp);
    StripLabel->setMouseTracking(true);
    StripLabel->hide();

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    connect(Timer2, &QTimer::timeout, this, &ThumbnailGridWindow::Timer2_Timer);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(50);
    connect(Timer3, &QTimer::timeout, this, &ThumbnailGridWindow::Timer3_Timer);
    Timer4 = new QTimer(this);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    Timer4->setInterval(50);
    connect(Timer4, &QTimer::timeout, this, &ThumbnailGridWindow::Timer4_Timer);

    layoutPanel();
}

// Places everything from m_panelLeft, m_panelWidth and whether List0 is shown, so it must run
// again after the width or the list changes. File2 ends at 6755 twips either way (2570 + 4185 or
// 35 + 6720): showing the links only takes room from its top.
void ThumbnailGridWindow::layoutPanel()
{
    common::ui::placeInTwips(Frame2, m_panelLeft, PanelTop, m_panelWidth, PanelHeight);
    const double listWidth = m_panelWidth - 120;
    if (linkListShown())
        common::ui::placeInTwips(File2, 0, 2570, listWidth, 4185);
    else
        common::ui::placeInTwips(File2, 0, 35, listWidth, 6720);
    common::ui::placeInTwips(List0, 0, 30, listWidth, 2370);
    common::ui::placeInTwips(List1, m_panelWidth - 135, 0, 1695, 2400);
    common::ui::placeInTwips(btnmenu, 1080, 6840, 735, 255);
    common::ui::placeInTwips(btn_0, 1080, 7140, 735, 255);
    common::ui::placeInTwips(Image3, 240, 6940, 480, 480);
    common::ui::placeInTwips(Image2, 240, 6940, 480, 480);
    common::ui::placeInTwips(Image4, 1080, 7440, 480, 480);
    common::ui::placeInTwips(Label1, 360, 7680, 285, 195);
    common::ui::placeInTwips(Label3, m_panelWidth - 255, 7680, 240, 240);
    Frame2->raise();
}

void ThumbnailGridWindow::togglePanelWidth()
{
    // The text of Label3 is the record of the width. Anything but "<", an empty text included,
    // counts as narrow and widens the panel; the lists then grow from 1815 to 3815 twips.
    if (Label3->text() != QLatin1String("<")) {
        m_panelWidth = WideWidth;
        Label3->setText(QStringLiteral("<"));
    } else {
        m_panelWidth = NarrowWidth;
        Label3->setText(QStringLiteral(">"));
    }
    layoutPanel();
}

void ThumbnailGridWindow::Timer3_Timer()
{
    // Tested before moving, so the panel ends at the first step at or past its own width: with
    // 1935 that is -2000, and the next tick stops the timer and shows the strip.
    if (m_panelLeft <= -m_panelWidth) {
        Timer3->stop();
        StripLabel->setGeometry(0, 0, plat::twipsToPixels(150), Frame1->height());
        StripLabel->show();
        StripLabel->raise();
        if (VScroll1->isVisibleTo(m_gridPage))
            focusGridControl(VScroll1);
        return;
    }
    m_panelLeft -= SlideStep;
    Frame2->move(plat::twipsToPixels(m_panelLeft), plat::twipsToPixels(PanelTop));
}

void ThumbnailGridWindow::Timer4_Timer()
{
    if (m_panelLeft >= 0) {
        Timer4->stop();
        StripLabel->hide();
        // Ends exactly at the left edge even when the slide began at a position that is no
        // multiple of the step.
        m_panelLeft = 0;
        Frame2->move(0, plat::twipsToPixels(PanelTop));
        return;
    }
    m_panelLeft += SlideStep;
    Frame2->move(plat::twipsToPixels(m_panelLeft), plat::twipsToPixels(PanelTop));
}

bool ThumbnailGridWindow::linkListShown() const
{
    // isHidden tells whether the list itself was hidden, so the answer also holds while the window
    // around it is not on screen. List0 is null until buildSidePanel has made it.
    return List0 && !List0->isHidden();
}

void ThumbnailGridWindow::mnuSllist_Click()
{
    if (linkListShown()) {
        List0->hide();
    } else {
        List0->show();
        List0->setCurrentRow(state().LinkIndex);
        List1->setCurrentRow(state().LinkIndex);
    }
    // Both calls depend on linkListShown(), so they follow the hide or show above.
    frmMenu()->setLinkListShown(linkListShown());
    layoutPanel();
}

// Looks for the current folder among the links. List0 holds the captions and List1 the folders,
// row for row, so a match in one gives the row in the other; with duplicates the first wins. The
// guard keeps List0_Click from asking about marked files when the row is set here, and must be
// lowered on both ways out.
void ThumbnailGridWindow::ShowFolderName()
{
    m_listClickGuard = true; // a selection made here is no click of the user
    List0->setCurrentRow(-1);
    List1->setCurrentRow(-1);
    for (int k = 0; k < List1->count(); ++k) {
        // Folders are compared exactly: Linux folders differ by case, and
        // by blanks at the end of their names.
        if (List1->item(k)->text() == m_folder) {
            setOwnerCaption(List0->item(k)->text());
            List0->setCurrentRow(k);
            List1->setCurrentRow(k);
            state().LinkIndex = k;
            m_listClickGuard = false;
            return;
        }
    }
    m_listClickGuard = false;
    // With no link for the folder the last part of its path is the caption: "/data/Pics/" is
    // cleaned to "/data/Pics" and gives "Pics". The root "/" leaves nothing and gets the program's
    // name.
    QString name = QDir::cleanPath(m_folder);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1).trimmed();
    setOwnerCaption(name.isEmpty() ? QStringLiteral("Pictavo") : name);
}

void ThumbnailGridWindow::setOwnerCaption(const QString &caption)
{
    if (owner)
        owner->setWindowTitle(caption);
}

// Runs on every change of selection in List0, those made by code included. Without marks, or with
// the guard up, it only carries the row over to List1.
void ThumbnailGridWindow::List0_Click()
{
    const int row = selectedLink();
    if (state().MarkCount != 0 && !m_listClickGuard) {
        if (row < 0)
            return; // no link chosen: the folder and its marks stay
        // Leaving a folder with marks: remember where to go, then ask.
        m_pendingFolder = List1->item(row)->text();
        // The selection is taken back until the question is answered. The folder had to be read
        // first, as the row is lost here, and the guard keeps the nested call of this method to
        // mirroring the row.
        m_listClickGuard = true;
        List0->setCurrentRow(-1);
        List1->setCurrentRow(-1);
        m_listClickGuard = false;
        AskDeleteMarked(6);
        return;
    }
    List1->setCurrentRow(row);
}

void ThumbnailGridWindow::List0_DblClick()
{
    const int row = List0->currentRow();
    if (row < 0 || row >= List1->count())
        return;
    const QString dir = List1->item(row)->text();
    if (!QFileInfo(dir).isDir()) {
        showMessage(links::invalidPath(dir, List0->item(row)->text()));
        return;
    }
    // A double click on the link of the folder already shown does nothing, so its grid is not
    // thrown away.
    if (m_folder != dir)
        OpenLinkFolder();
}

// With a grid loaded the folder is only noted in m_pendingFolder and StartDeleteRun is called;
// otherwise the change happens here. When no row is current or the folder does not exist, the old
// folder stays, but the button and caption are still brought up to date.
void ThumbnailGridWindow::OpenLinkFolder()
{
    SyncScrollPosition();
    const int row = List0->currentRow();
    const QString dir = row >= 0 && row < List1->count() ? List1->item(row)->text() : QString();
    if (GridLoaded) {
        m_pendingFolder = dir;
        StartDeleteRun();
    } else {
        if (!dir.isEmpty() && QFileInfo(dir).isDir())
            setFolder(dir);
        ResetShowButton();
    }
    LinkOpened = true;
    VScroll1->hide();
}

// Brings marks, caption and button in line with the file list, so it has to run after the folder
// was set. Image2 and Image3 share one place, hence one is hidden before the other is shown; an
// empty list hides both.
void ThumbnailGridWindow::ResetShowButton()
{
    if (state().MarkCount != 0)
        ClearMarks();
    ShowFolderName();
    if (File2->count() == 0) {
        Image3->setEnabled(false);
        Image3->hide();
        Image2->hide();
    } else {
        Image2->hide();
        Image3->show();
        Image3->setEnabled(true);
    }
}

} // namespace pictavo
