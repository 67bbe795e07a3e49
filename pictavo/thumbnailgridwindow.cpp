/*
 * Shows a folder's pictures as a full-screen grid of thumbnails that scrolls by rows. Cell 0 is a
 * hidden template for size and origin; cell k belongs to row k - 1 of File2. load() reads the
 * settings and starts Timer6, whose tick has Image2_Click measure the grid and start decoding;
 * Timer1 then places the decoded cells in order until pFoldername opens the grid to the user. From
 * then on Label1's text is the scroll position in rows, and a change of it lays the cells out
 * again. Rectangles are kept in twips and become pixels when applied to a widget.
 */
#include "pictavo/thumbnailgridwindow.h"

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "common/ui/windowhelpers.h"
#include "pictavo/linknamedialog.h"
#include "pictavo/popupmenus.h"
#include "pictavo/state.h"
#include "pictavo/thumbbuild.h"
#include "pictavo/thumbcell.h"
#include "pictavo/thumbload.h"
#include "pictavo/viewerwindow.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/units.h"

#include <exception>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace keys = common::keys;

namespace pictavo {

ThumbnailGridWindow::ThumbnailGridWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Main"));

    // The grid's page holds every control of the grid; the viewer's page,
    // made when the viewer opens, takes its place while it shows.
    m_gridPage = new QWidget(this);
    m_gridPage->setObjectName(QStringLiteral("gridPage"));

    Frame1 = new MouseFrame(m_gridPage);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAutoFillBackground(true);

    Frame3_0 = new QFrame(Frame1);
    Frame3_0->setObjectName(QStringLiteral("Frame3_0"));
    // The marker lies over the selected cell, so mouse events must pass through it to the cell's
    // own label.
    Frame3_0->setAttribute(Qt::WA_TransparentForMouseEvents);
    Frame3_0->hide();

    // The side panel's controls; the panel itself comes with its own work.
    File2 = new MouseList(m_gridPage);
    File2->setObjectName(QStringLiteral("File2"));
    File2->hide();
    Label1 = new QLabel(m_gridPage);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    Label3 = new MouseLabel(m_gridPage);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();
    Image2 = new MouseLabel(m_gridPage);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->hide();
    Image3 = new MouseLabel(m_gridPage);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->hide();
    btnmenu = new QPushButton(m_gridPage);
    btnmenu->setObjectName(QStringLiteral("btnmenu"));
    btnmenu->hide();

    VScroll1 = new QScrollBar(Qt::Vertical, m_gridPage);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    // The maximum grows by one for each row the build has to scroll, so it ends as the number of
    // rows that can be scrolled.
    VScroll1->setRange(0, 0);
    VScroll1->hide();
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { scrollBarChanged(); });

    btn_1 = new QPushButton(QStringLiteral("__"), m_gridPage);
    btn_1->setObjectName(QStringLiteral("btn_1"));
    btn_1->setToolTip(QStringLiteral("Minimize"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &ThumbnailGridWindow::Timer1_Timer);
    Timer5 = new QTimer(this);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    Timer5->setInterval(500);
    connect(Timer5, &QTimer::timeout, this, &ThumbnailGridWindow::Timer5_Timer);
    Timer6 = new QTimer(this);
    Timer6->setObjectName(QStringLiteral("Timer6"));
    Timer6->setInterval(500);
    connect(Timer6, &QTimer::timeout, this, &ThumbnailGridWindow::Timer6_Timer);

    // The template must stay at index 0: cell sizes are copied from it, and the first cell is
    // placed as its right-hand neighbour.
    Cell templ;
    templ.rect = grid::Rect{-grid::DesignWidth, grid::TemplateTop, grid::DesignWidth, grid::DesignHeight};
    m_cells.push_back(templ);

    buildSidePanel();
    takeMouse();
    qApp->installEventFilter(this);
}

ThumbnailGridWindow::~ThumbnailGridWindow()
{
    delete m_viewer; // the full-screen viewer goes with the main window
    delete m_frmEdit;
    delete m_frmMenu;
}

std::int32_t ThumbnailGridWindow::ConvertTwipsToPixels(std::int32_t twips, std::uint8_t direction)
{
    Q_UNUSED(direction); // 15 twips a pixel both ways
    return std::int32_t(plat::roundHalfEven(double(twips) / plat::TwipsPerPixel));
}

void ThumbnailGridWindow::load()
{
    m_screen = screenTwips();
    const double sw = m_screen.width();
    const double sh = m_screen.height();
    state().LinkIndex = -1;
    state().MarkCount = 0;
    pAct();
    setGeometry(0, 0, plat::twipsToPixels(sw), plat::twipsToPixels(sh));
    Frame1->setGeometry(0, 0, plat::twipsToPixels(sw), plat::twipsToPixels(sh));
    // Cell 0 is the template, so building starts at 1. LoadCursor stays one ahead of the File2 row
    // it belongs to.
    LoadCursor = 1;
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);
    const double scrollWidth = 255, btnWidth = 255, btnHeight = 195;
    btn_1->setGeometry(plat::twipsToPixels(sw - btnWidth), 0, plat::twipsToPixels(btnWidth),
                       plat::twipsToPixels(btnHeight));
    if (setting(keys::showmb) != QLatin1String("0")) {
        // The bar starts 55 twips below the minimize button, at 250; on a screen 16200 twips high
        // it is 15950 high. Without the button it takes the full height.
        common::ui::placeInTwips(VScroll1, sw - scrollWidth, btnHeight + 55, scrollWidth, sh - btnHeight - 55);
    } else {
        btn_1->hide();
        VScroll1->setGeometry(plat::twipsToPixels(sw - scrollWidth), 0, plat::twipsToPixels(scrollWidth),
                              plat::twipsToPixels(sh));
    }
    GridLoaded = false;
    state().ScreenWidthPx = ConvertTwipsToPixels(std::int32_t(sw), 0);
    state().ScreenHeightPx = ConvertTwipsToPixels(std::int32_t(sh), 1);

    const QString dest = setting(keys::dest);
    state().CurrentFolder = dest;
    if (dest.isEmpty() || !QFileInfo(dest).isDir())
        state().CurrentFolder = fallbackFolder();
    setFolder(state().CurrentFolder);
    LoadLinkList();
    Timer6->start();

    Label3->setText(setting(keys::Inw));
    // The caption is set to the opposite of the saved arrow before togglePanelWidth runs; a saved
    // value other than ">" gives ">". closeEvent stores the caption under the same key.
    Label3->setText(Label3->text() == QLatin1String(">") ? QStringLiteral("<") : QStringLiteral(">"));
    togglePanelWidth();
}

// Each row shows the readable name but also carries the name on disk, from which paths are built.
// The row order fixes the cell numbers.
void ThumbnailGridWindow::setFolder(const QString &path)
{
    m_folder = path;
    File2->clear();
    for (const FolderFile &file : listPictureFiles(path)) {
        auto *item = new QListWidgetItem(file.shown, File2);
        item->setData(NameOnDiskRole, file.name);
    }
}

QByteArray ThumbnailGridWindow::fileNameAt(int row) const
{
    const QListWidgetItem *item = File2->item(row);
    return item ? item->data(NameOnDiskRole).toByteArray() : QByteArray();
}

plat::pic::NativePath ThumbnailGridWindow::filePathAt(int row) const
{
    const QByteArray name = fileNameAt(row);
    return name.isEmpty() ? plat::pic::NativePath() : folderFilePath(m_folder, name);
}

// For "photo.bmp" this gives the path of "photo.txt" in the same folder. The ending is compared
// case-sensitively, and any other name gives an empty string.
QString ThumbnailGridWindow::companionTextPath(int row) const
{
    const QByteArray name = fileNameAt(row);
    if (!name.endsWith("bmp"))
        return QString();
    const QByteArray text = name.left(name.size() - 4) + ".txt";
    const QString shown = QFile::decodeName(text);
    // A name that does not survive the trip to QString and back would lead to a different file, so
    // it counts as having no text.
    if (QFile::encodeName(shown) != text)
        return QString();
    return QDir(m_folder).filePath(shown);
}

// Applies the settings to the template cell, the colours and the slide show. It runs at load and
// again before a build, and does not touch cells that already exist.
void ThumbnailGridWindow::pAct()
{
    LinkOpened = false;
    if (m_screen.isEmpty())
        m_screen = screenTwips();
    const int rows = settingNumber(keys::rows);
    grid::Rect &t = m_cells.front().rect;
    // The height comes first because the width is computed from it.
    t.height = grid::cellHeight(m_screen.height(), rows);
    t.width = grid::cellWidth(m_screen.width(), rows, setting(keys::frameprop) == QLatin1String("1"), t.height);
    // The template's right edge is put at 0, so measuring starts at the left edge; Image2_Click
    // moves it to the final column origin afterwards.
    t.left = -t.width;
    m_frameColour = settingColour(keys::gformc);
    QPalette pal = Frame1->palette();
    pal.setColor(QPalette::Window, m_frameColour);
    Frame1->setPalette(pal);
    m_markerColour = settingColour(keys::gselfrc);
    Frame3_0->setStyleSheet(
        QStringLiteral("QFrame { border: 1px solid %1; background: transparent; }").arg(m_markerColour.name()));
    state().SlideInterval = std::int32_t(settingNumber(keys::slsh)) * 1000;
    state().AnimatedGifSetting = setting(keys::anigifp);
    Timer5->start();
}

void ThumbnailGridWindow::Timer5_Timer()
{
    Timer5->stop();
    // The start's focus is for a user who has done nothing yet: one who has
    // opened the viewer since gets the keys back where they were when it
    // closes.
    if (m_gridPage->isEnabled() && !viewerShown())
        btnmenu->setFocus();
}

void ThumbnailGridWindow::Timer6_Timer()
{
    // Stopped before anything else so that it fires once: the question below waits for an answer,
    // while the interval is only 500 ms.
    Timer6->stop();
    Image2_Click();
    if (File2->count() == 0) {
        const int answer = plat::msgBox(QStringLiteral("  No images in the own folder of this record!\r\n\r\n"
                                                       "Do you want to close: 'Pictavo'?"),
                                        plat::vbYesNo | plat::vbQuestion, QString(""), this);
        if (answer == plat::vbYes) {
            // Ends at once: no close request, so the hand-over stays in the settings.
            m_ended = true;
            emit programEnded();
            return;
        }
    }
    const QString showll = setting(keys::showll);
    if (List0->count() > 0 && showll != QLatin1String("0") && !linkListShown())
        mnuSllist_Click();
}

void ThumbnailGridWindow::closeEvent(QCloseEvent *event)
{
    if (m_ended) {
        event->accept();
        return;
    }
    if (deleteRunActive()) {
        // The run ends by itself within a moment; the window is disabled.
        event->ignore();
        return;
    }
    // Written before the check for marks, so the panel's arrow is saved even when the close is
    // then refused.
    common::writeSettingsOrTell(state().IniPath, {{keys::Inw, Label3->text()}}, this);
    if (state().MarkCount != 0) {
        event->ignore();
        AskDeleteMarked(1);
        return;
    }
    event->accept();
    CloseProgram();
}

void ThumbnailGridWindow::CloseProgram()
{
    if (m_ended)
        return;
    // Set before the signal, so a close request made in answer to it passes closeEvent at once,
    // and a second call emits nothing.
    m_ended = true;
    common::writeSetting(state().IniPath, keys::dest, QString());
    emit programEnded();
}

// ---- grid ----

void ThumbnailGridWindow::applyGeometry(QWidget *w, const grid::Rect &r) const
{
    common::ui::placeInTwips(w, r.left, r.top, r.width, r.height);
}

// Cells are appended, so k may be at most one past the last existing cell; a larger k would end up
// at the wrong index. The new cell has the template's size, and its place comes later from
// placeCell.
void ThumbnailGridWindow::createCell(int k)
{
    if (k < int(m_cells.size()))
        return; // it exists already
    Cell c;
    c.rect = m_cells.front().rect;
    auto *hit = new MouseLabel(Frame1);
    hit->setObjectName(QStringLiteral("Image1_%1").arg(k));
    hit->setAttribute(Qt::WA_TranslucentBackground);
    hit->setProperty("pictavoCell", k);
    cellMouse(hit, k);
    hit->hide();
    c.hit = hit;
    c.thumb = new ThumbLabel(Frame1);
    c.thumb->setObjectName(QStringLiteral("Image123_%1").arg(k));
    c.thumb->hide();
    // The thumbnail label was made later and would lie on top; the transparent hit label has to be
    // above it to get the mouse.
    c.hit->raise();
    m_cells.push_back(c);
}

// Derives the place from the cell before, so cells must be placed in rising order and k must be at
// least 1. For k = 1 the cell before is the template.
grid::Placement ThumbnailGridWindow::placementFor(int k) const
{
    const grid::Rect &prev = m_cells[size_t(k - 1)].rect;
    const grid::Rect &t = m_cells.front().rect;
    const grid::Rect &me = m_cells[size_t(k)].rect;
    return grid::placeNext(prev, t, me.width, me.height, m_screen.width(), m_screen.height());
}

void ThumbnailGridWindow::placeCell(int k, const grid::Placement &p)
{
    Cell &c = m_cells[size_t(k)];
    c.rect.left = p.left;
    c.rect.top = p.top;
    applyGeometry(c.hit, c.rect);
}

// A trial run with hidden cells that finds the columns per row and the cells per screen. If cell 7
// is the first to start a new row, there are 6 columns; if cell 25 starts the first row below the
// screen, 24 cells fit. When no row falls below the screen, CellsPerScreen keeps its value and the
// cells stay for the build to place again.
void ThumbnailGridWindow::MeasureGrid()
{
    const int files = File2->count();
    bool rowSeen = false;
    for (int i = 1; i <= files; ++i) {
        createCell(i);
        const grid::Placement p = placementFor(i);
        placeCell(i, p);
        if (p.newRow && !rowSeen) {
            rowSeen = true;
            ColsPerRow = i - 1;
        }
        if (p.newRow && p.belowScreen) {
            CellsPerScreen = i - 1;
            // Shrinking the vector alone would leave the labels behind as children of Frame1. The
            // loop stops at 1 to keep the template.
            for (int j = i; j >= 1; --j) {
                delete m_cells[size_t(j)].hit;
                delete m_cells[size_t(j)].thumb;
            }
            m_cells.resize(1);
            File2->setCurrentRow(-1);
            return;
        }
    }
}

void ThumbnailGridWindow::SyncScrollPosition()
{
    // The marked cell may be about to move, so the marker goes away until MarkSelectedCell draws
    // it again.
    Frame3_0->hide();
    setLabel1Caption(QString::number(VScroll1->value()));
}

void ThumbnailGridWindow::scrollBarChanged()
{
    SyncScrollPosition();
    setLabel1Caption(QString::number(VScroll1->value()));
}

// The one way to change the scroll position. An unchanged text ends here, which stops the circle
// when the caption moves the scroll bar and the bar's signal reports the same value back.
void ThumbnailGridWindow::setLabel1Caption(const QString &caption)
{
    if (Label1->text() == caption)
        return;
    Label1->setText(caption);
    positionChanged();
}

// Hides the cells of the old position, then lays out those of the new one. ShownOffset and
// ShownEnd still describe the old position at that point, so they must be updated last. While the
// build runs they are merely recorded, as ScrollUpWhileLoading moves the cells then.
void ThumbnailGridWindow::positionChanged()
{
    const QString caption = Label1->text();
    if (!caption.isEmpty() && !deleteRunActive()) {
        bool ok = false;
        const int c = caption.toInt(&ok);
        if (ok) {
            const int files = cellCount();
            if (GridLoaded) {
                // The range takes in one spare row above and below, matching LayoutVisibleRows.
                // With 6 columns, 24 cells a screen and position 2, ShownOffset is 12 and ShownEnd
                // 36, so cells 7 to 42 are hidden.
                const int from = ShownOffset == 0 ? 1 : ShownOffset - ColsPerRow + 1;
                const int to = std::min(int(ShownEnd) + ColsPerRow, files);
                for (int i = std::max(from, 1); i <= to; ++i) {
                    m_cells[size_t(i)].hit->hide();
                    m_cells[size_t(i)].thumb->hide();
                }
                LayoutVisibleRows();
            }
            ShownOffset = c * ColsPerRow;
            ShownEnd = CellsPerScreen + c * ColsPerRow;
        }
    }
    Label1->setVisible(caption != QLatin1String("0"));
}

void ThumbnailGridWindow::LayoutVisibleRows()
{
    bool ok = false;
    const int c = Label1->text().toInt(&ok);
    if (!ok)
        return;
    const bool top = Label1->text() == QLatin1String("0");
    // Layout starts one row above the visible part: at position 2 with 6 columns, at cell 7. That
    // row is put one cell height above the template's top, so cell 13 begins the row at the top.
    const int first = top ? 1 : (c - 1) * ColsPerRow + 1;
    const int last = std::min(c * ColsPerRow + CellsPerScreen + ColsPerRow, cellCount());
    const grid::Rect &t = m_cells.front().rect;
    for (int i = std::max(first, 1); i <= last; ++i) {
        Cell &cell = m_cells[size_t(i)];
        cell.hit->show();
        if (i == first) {
            cell.rect.left = t.left + t.width;
            cell.rect.top = top ? t.top : t.top - t.height;
            applyGeometry(cell.hit, cell.rect);
        } else {
            placeCell(i, placementFor(i));
        }
        // Centres the thumbnail; the 200 and the 100 cancel out. A cell 3000 wide with a thumbnail
        // 2000 wide gives 1400 - 1000 + 100, a margin of 500 on both sides.
        cell.thumbRect.left = cell.rect.left + (cell.rect.width - 200) / 2 - cell.thumbRect.width / 2 + 100;
        cell.thumbRect.top = cell.rect.top + (cell.rect.height - 200) / 2 - cell.thumbRect.height / 2 + 100;
        applyGeometry(cell.thumb, cell.thumbRect);
        cell.thumb->show();
    }
}

void ThumbnailGridWindow::ScrollToSelected()
{
    const int c = File2->currentRow() + 1;
    if (c < 1 || c > cellCount())
        return;
    const Cell &cell = m_cells[size_t(c)];
    if (!cell.hit->isVisibleTo(m_gridPage) || cell.rect.top < 150 ||
        grid::single(cell.rect.top + cell.rect.height) > m_screen.height()) {
        // Counts from the top how many rows must scroll by until the cell is on the screen. With
        // 24 cells a screen and 6 columns, cell 32 needs the limit raised to 30 and then 36, so r
        // is 2 and the cell shows in the last row.
        int r = 0;
        int limit = CellsPerScreen;
        // A grid narrower than one row has no rows to scroll by.
        while (ColsPerRow > 0 && c > limit) {
            limit += ColsPerRow;
            ++r;
        }
        setLabel1Caption(QString::number(r));
    }
    // The bar must follow before the marker is drawn: a changed value runs SyncScrollPosition,
    // which hides the marker.
    VScroll1->setValue(Label1->text().toInt());
    MarkSelectedCell();
}

void ThumbnailGridWindow::MarkSelectedCell()
{
    CurrentCell = File2->currentRow() + 1;
    if (CurrentCell < 1 || CurrentCell > cellCount())
        return;
    applyGeometry(Frame3_0, m_cells[size_t(CurrentCell)].rect);
    Frame3_0->raise();
    Frame3_0->show();
}

// Does two jobs, told apart by GridLoaded. On a finished grid it asks about the marked pictures,
// or starts a delete run in mode 0 when none are marked; otherwise it starts the build, or does
// nothing for an empty folder.
void ThumbnailGridWindow::Image2_Click()
{
    LinkOpened = false;
    SyncScrollPosition();
    if (GridLoaded) {
        if (state().MarkCount != 0) {
            AskDeleteMarked(2);
        } else {
            DeleteMode = 0;
            StartDeleteRun();
        }
        return;
    }
    if (File2->count() == 0)
        return;
    // The first build is under way: the one the start asks for is done (a
    // click on show before the start's timer, on a busy machine, would
    // otherwise see the grid taken down again once the timer comes).
    Timer6->stop();
    pAct();
    MeasureGrid();
    // The grid's page, all the window shows: no click or key reaches its
    // controls and cells until the build ends.
    m_gridPage->setEnabled(false);
    m_gridPage->setCursor(Qt::WaitCursor);
    BuildFileCount = File2->count();
    m_cells.front().rect.left = grid::columnOrigin(m_screen.width(), m_cells.front().rect.width);
    startThumbnailDecoding();
    // pres reads the current row, so the selection has to start at the first file and advance
    // together with LoadCursor.
    File2->setCurrentRow(0);
    Timer1->start(12);
}

// After the last file placeNextCell stops the timer, which ends this loop as well. The timer is
// tested first because m_build is gone by then, and a missing build counts as ready.
void ThumbnailGridWindow::Timer1_Timer()
{
    // Every cell whose thumbnail is decoded is placed, in file order; the
    // tick stops at the first file still being decoded.
    while (Timer1->isActive() && (!m_build || m_build->isReady(LoadCursor - 1)))
        placeNextCell();
}

void ThumbnailGridWindow::placeNextCell()
{
    const int k = LoadCursor;
    if (k < 1 || k > BuildFileCount) {
        Timer1->stop();
        m_build.reset();
        return;
    }
    createCell(k);
    Cell &cell = m_cells[size_t(k)];
    cell.hit->show();
    const grid::Placement p = placementFor(k);
    placeCell(k, p);
    if (p.newRow && p.belowScreen) {
        // Cell k has just been placed below the screen; moving the cells up brings its row into
        // view, and the next cell is then placed from the moved rectangle.
        ScrollUpWhileLoading();
        // The maximum is raised first, since the bar would cut a larger value down to the old one.
        VScroll1->setMaximum(VScroll1->maximum() + 1);
        VScroll1->setValue(VScroll1->maximum());
        setLabel1Caption(QString::number(VScroll1->value()));
        VScroll1->show();
    }
    // Comes after any scrolling, because the thumbnail is fitted into the cell's final rectangle,
    // and before the selection moves on to the next file.
    pres(k);
    if (File2->currentRow() + 1 < File2->count())
        File2->setCurrentRow(File2->currentRow() + 1);
    LoadCursor = k + 1;
    if (LoadCursor == BuildFileCount + 1) {
        Timer1->stop();
        m_build.reset();
        pFoldername();
    }
}

// Makes room for a new row during the build by moving the cells up one cell height. With 6 columns
// and 24 cells a screen, the first call raises LoadScrollOffset from 0 to 6 and allows cells up to
// 30, but the loop ends at the last cell made so far.
void ThumbnailGridWindow::ScrollUpWhileLoading()
{
    for (int j = 1; j <= ColsPerRow && j <= cellCount(); ++j) {
        m_cells[size_t(j)].hit->hide();
        m_cells[size_t(j)].thumb->hide();
    }
    LoadScrollOffset += ColsPerRow;
    for (int j = ColsPerRow; j <= CellsPerScreen + LoadScrollOffset; ++j) {
        if (j - 1 == File2->count() || j > cellCount())
            break;
        if (j < 1)
            continue;
        Cell &c = m_cells[size_t(j)];
        c.rect.top -= c.rect.height;
        applyGeometry(c.hit, c.rect);
        // Both heights are rounded and halved as whole numbers: 3001 and 2000 give 1500 - 1000, so
        // the thumbnail sits 500 below the cell's top.
        const auto cellH = std::int64_t(plat::roundHalfEven(c.rect.height));
        const auto thumbH = std::int64_t(plat::roundHalfEven(c.thumbRect.height));
        c.thumbRect.top = c.rect.top + double(cellH / 2) - double(thumbH / 2);
        applyGeometry(c.thumb, c.thumbRect);
    }
}

// Fills cell k with the picture of File2's current row, which must be row k - 1. A result the
// build has ready is taken; otherwise the file is decoded here, and the window waits for it.
void ThumbnailGridWindow::pres(int k)
{
    if (k < 1 || k > cellCount())
        return;
    QListWidgetItem *item = File2->currentItem();
    if (!item)
        return;
    Cell &cell = m_cells[size_t(k)];
    const QString name = item->text();
    cell.hit->setToolTip(name);
    // Holds just the last three letters in capitals: "holiday.jpeg" gives "PEG".
    CurrentFileName = name.right(3).toUpper();
    std::optional<ThumbPicture> loaded;
    if (m_build && m_build->isReady(k - 1))
        loaded = m_build->take(k - 1);
    else
        loaded = ThumbBuild::loadOne(filePathAt(File2->currentRow()), m_frameColour, thumbnailFit());
    if (!loaded)
        return; // the cell keeps its tooltip and shows nothing
    cell.picture = loaded->image;
    cell.ownTwips = loaded->ownTwips;
    const double h = loaded->ownTwips.height();
    const double w = loaded->ownTwips.width();
    // The shared tables have a fixed length; files beyond it keep their size in the cell alone.
    if (k - 1 < SizeTableEntries) {
        state().FileHeights[size_t(k - 1)] = std::int32_t(h);
        state().FileWidths[size_t(k - 1)] = std::int32_t(w);
    }
    const grid::Rect &t = m_cells.front().rect;
    cell.thumbRect = grid::fitThumbnail(h, w, cell.rect, t.width, t.height);
    applyGeometry(cell.thumb, cell.thumbRect);
    // An image already decoded at the label's size is used as it is, which saves a second scaling.
    // A null picture or a label without area clears the label instead.
    if (!cell.picture.isNull() && cell.thumb->width() > 0 && cell.thumb->height() > 0)
        cell.thumb->setPixmap(QPixmap::fromImage(
            cell.picture.size() == cell.thumb->size()
                ? cell.picture
                : cell.picture.scaled(cell.thumb->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    else
        cell.thumb->clear();
    cell.thumb->show();
    cell.hit->raise();
}

// Ends the build. The page is enabled first because a disabled widget cannot take the focus given
// below. Setting GridLoaded makes scrolling lay out cells and turns Image2_Click to deleting.
void ThumbnailGridWindow::pFoldername()
{
    m_gridPage->setEnabled(true);
    GridLoaded = true;
    m_gridPage->unsetCursor();
    Image2->show();
    Image3->hide();
    // The bar was shown only if the build had to scroll. In that case the grid stays at its last
    // rows and the bar gets the keys; otherwise the file list does.
    if (VScroll1->isVisibleTo(m_gridPage)) {
        VScroll1->setValue(VScroll1->maximum());
        VScroll1->setFocus();
    } else {
        File2->setFocus();
    }
    ShowFolderName();
}

} // namespace pictavo
