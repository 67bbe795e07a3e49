#pragma once
// The main window: the full-screen thumbnail grid of the current folder.

#include "pictavo/folderfiles.h"
#include "pictavo/grid.h"
#include "pictavo/gridmouse.h"
#include "pictavo/links.h"
#include "pictavo/marks.h"
#include "pictavo/thumbload.h"
#include "platform/ui/windowrules.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTimer;

namespace pictavo {

class ViewerWindow;
class OwnerWindow;
class ThumbBuild;
class LinkNameDialog;
class PopupMenus;

class ThumbnailGridWindow : public QWidget {
    Q_OBJECT
public:
    explicit ThumbnailGridWindow(QWidget *parent = nullptr);
    ~ThumbnailGridWindow() override;

    // The load handler: lays the window out from the screen and the settings
    // and starts the first build half a second later.
    void load();

    void pAct();
    static std::int32_t ConvertTwipsToPixels(std::int32_t twips, std::uint8_t direction);
    void pres(int k);
    void pFoldername();
    void Image2_Click();
    void Timer1_Timer();
    void Timer5_Timer();
    void Timer6_Timer();

    // Controls, named as the window's design names them.
    MouseFrame *Frame1 = nullptr;
    QFrame *Frame3_0 = nullptr;   // the selection marker
    QLabel *Label1 = nullptr;     // the scroll position
    MouseLabel *Label3 = nullptr; // the panel-width toggle caption
    MouseLabel *Image2 = nullptr; // active face of the show button
    MouseLabel *Image3 = nullptr; // idle face of the show button
    MouseList *File2 = nullptr;   // the folder's picture files
    QScrollBar *VScroll1 = nullptr;
    QPushButton *btn_1 = nullptr; // minimise
    QPushButton *btnmenu = nullptr;
    QTimer *Timer1 = nullptr; // progressive loading, 12 ms
    QTimer *Timer5 = nullptr; // one-shot focus to the Menu button
    QTimer *Timer6 = nullptr; // one-shot first build

    // Cell k (from 1) of the grid: its hit area Image1(k) and thumbnail Image123(k).
    struct Cell {
        QLabel *hit = nullptr;   // Image1(k)
        QLabel *thumb = nullptr; // Image123(k)
        grid::Rect rect;         // cell, twips
        grid::Rect thumbRect;    // thumbnail, twips
        QImage picture;          // the thumbnail, reduced to its cell (null: none)
        QSize ownTwips;          // the picture's own size, twips (empty: not loaded)
    };
    int cellCount() const { return int(m_cells.size()) - 1; }
    const Cell &cell(int k) const { return m_cells.at(size_t(k)); }
    grid::Rect templateCell() const { return m_cells.front().rect; }

    // Grid state.
    bool GridLoaded = false;
    int ColsPerRow = 0;
    int CellsPerScreen = 0;
    int ShownOffset = 0;
    int ShownEnd = 0;
    int CurrentCell = 0;
    int LoadCursor = 1;
    int BuildFileCount = 0;
    int LoadScrollOffset = 0;
    bool LinkOpened = false;
    QString CurrentFileName;

    // Folder shown in the file list.
    QString folder() const { return m_folder; }
    void setFolder(const QString &path);
    // The file in a row of the file list: each item shows the name as text
    // and carries its exact bytes on disk (NameOnDiskRole), by which the file
    // is reached. Empty for a row that is not there.
    static constexpr int NameOnDiskRole = Qt::UserRole;
    QByteArray fileNameAt(int row) const;
    plat::pic::NativePath filePathAt(int row) const;
    // The text file that goes with the ".bmp" file in row: the same name with
    // ".txt". Empty for any other file, and when that name cannot be handed
    // on as text (it is not UTF-8).
    QString companionTextPath(int row) const;

    QColor frameColour() const { return m_frameColour; }

    // The window's two pages, one shown at a time: the grid's (every control
    // of the grid and the side panel) and the full-screen viewer of the
    // current file. While the viewer shows, the grid's page is hidden: what
    // the grid does meanwhile (its timers' focus, the side panel's slide)
    // takes effect on its page when the viewer closes. During a build or a
    // delete run the grid's page is disabled, and no click or key of the
    // user reaches it (nor opens the viewer).
    QWidget *gridPage() const { return m_gridPage; }
    // The viewer's page, shown instead of the grid's; the window covers the
    // whole screen while it shows.
    void openViewer();
    ViewerWindow *viewer() const;
    bool viewerShown() const;
    // True for the viewer and the widgets inside it.
    bool inViewer(const QWidget *w) const;
    // The viewer closes: the window as it was before, the grid's page shown,
    // the keys back to the grid's control that had them.
    void viewerClosing(ViewerWindow *viewer);
    // A click closed the viewer (or the GIF window and the viewer): the rest
    // of it (its release, a double click's second press and its release)
    // reaches nothing under it.
    void consumeRestOfClick();
    // While the viewer shows, the window covers the whole screen again (after
    // a restore, or when the window manager took full screen away).
    void keepScreenCovered();

    // Tests: waits (at most ms) until the next cell's thumbnail is decoded;
    // true when it is, or when no build runs.
    bool waitForNextThumbnail(int ms) const;

    void setLabel1Caption(const QString &caption);
    void ScrollToSelected();
    void MarkSelectedCell();

    // ---- side panel, link list, marks, keys and mouse ----
    // The owner, whose caption is this window's title (the program's taskbar
    // entry).
    OwnerWindow *owner = nullptr;

    MouseFrame *Frame2 = nullptr;     // the side panel
    MouseLabel *StripLabel = nullptr; // the strip shown while the panel is out
    MouseList *List0 = nullptr;       // link names
    QListWidget *List1 = nullptr;     // link folders (never visible)
    QPushButton *btn_0 = nullptr;     // "< Hide"
    MouseLabel *Image4 = nullptr;     // exit image
    QTimer *Timer2 = nullptr;         // delete run
    QTimer *Timer3 = nullptr;         // panel slides out
    QTimer *Timer4 = nullptr;         // panel slides in
    double panelLeft() const { return m_panelLeft; }
    double panelWidth() const { return m_panelWidth; }

    // Link list (names and folders in list order).
    QList<links::Link> linkList() const;
    QString linkListPath() const;
    void LoadLinkList();
    bool btnSAVE_Click();
    void btnADD_Click();
    void pAdd();
    void btnEDIT_Click();
    void pEdit();
    void btnFIND_Click();
    void pFind();
    void pFind2();
    void btnREMOVE_Click();
    void btnAz_Click();
    void btnZa_Click();
    void setLinksPublic(const QList<links::Link> &list, int select);
    // The row of the one link name the user selected; -1 when none is (the
    // list's current row alone, as the focus sets it, selects nothing).
    int selectedLink() const;
    void List0_Click();
    void List0_DblClick();
    void mnuSllist_Click();
    bool linkListShown() const;
    LinkNameDialog *frmEdit();
    // Disables the main window while a dialog it owns is open; the dialog
    // stays enabled (disabling a window disables the windows it owns too).
    void disableUnder(QWidget *dialog);
    // Enables the main window again when its dialog has gone, and gives it
    // the keys back once the dialog no longer blocks it (the window manager
    // may otherwise hand them to another program).
    void enableAfterDialog();
    PopupMenus *frmMenu();

    void Timer3_Timer();
    void Timer4_Timer();
    void TogglePanelWidth() { togglePanelWidth(); }
    void OpenLinkFolder();
    void ShowFolderName();
    void ResetShowButton();

    // Marks and deletion.
    const MarkSet &marks() const { return m_marks; }
    void pdelsel();
    void pFinddelsel();
    void UpdateDeleteCaption();
    void ClearMarks();
    void AskDeleteMarked(std::uint8_t mode);
    void StartDeleteRun();
    void Timer2_Timer();
    std::uint8_t DeleteMode = 0;
    int DeleteCursor = 0;
    bool deleteRunActive() const;

    // Keys and mouse.
    void keyReleased(int key);
    void Image4_Click();
    void btn0_Click();
    void btn1_Click();
    void btnmenu_Click();
    void Frame1_RightDown(const QPoint &globalPos);
    void File2_Click();
    void File2_DblClick();
    void File2_RightDown(const QPoint &globalPos);
    void Image1_Click(int k);
    void Image1_DblClick(int k);
    void Image1_RightDown(int k, const QPoint &globalPos);
    void pShowViewer();
    void MinimiseProgram(std::uint8_t viewerMode = 0);
    // The current file's full path (empty when none).
    plat::pic::NativePath currentFilePath() const;

signals:
    // The program ends; main() quits the event loop.
    void programEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void CloseProgram();
    void MeasureGrid();
    void LayoutVisibleRows();
    void SyncScrollPosition();
    void ScrollUpWhileLoading();
    void positionChanged();
    void scrollBarChanged();
    void createCell(int k);
    void placeCell(int k, const grid::Placement &p);
    void applyGeometry(QWidget *w, const grid::Rect &r) const;
    grid::Placement placementFor(int k) const;
    void togglePanelWidth();
    void placeNextCell();
    void startThumbnailDecoding();
    ThumbFit thumbnailFit() const;
    void buildSidePanel();
    void layoutPanel();
    void setLinks(const QList<links::Link> &list, int select);
    void selectLink(int index);
    void showMessage(const links::Message &m);
    void findInList(const QListWidget *list, links::FindKind kind);
    void resetGridIdle();
    // After a delete run: names the marked files it could not delete, with
    // their causes, as a failed write.
    void tellUndeleted();
    void showMarkedPicture(int k, bool marked);
    void setOwnerCaption(const QString &caption);
    void coverScreenForViewer();
    // Gives a control of the grid the keys, or, while the viewer shows,
    // once the viewer has closed.
    void focusGridControl(QWidget *control);
    // The grid's page takes clicks and keys: shown, and not disabled by a
    // build or a delete run.
    bool gridActive() const;
    // What the controls of the grid's page do with the mouse, and a cell.
    void takeMouse();
    void cellMouse(MouseLabel *hit, int k);
    // A mouse event of the click that closed the viewer: true when it is
    // consumed.
    bool consumedClickEvent(QObject *watched, QEvent *event);

    QWidget *m_gridPage = nullptr;
    // What is left of the click that closed the viewer: the release of its
    // press, then a double click's second press and its release.
    enum class ClickRest { None, Release, SecondPress, SecondRelease };
    ClickRest m_clickRest = ClickRest::None;
    std::vector<Cell> m_cells;           // element 0: the template
    std::unique_ptr<ThumbBuild> m_build; // thumbnails decoded ahead while a build runs
    QPointer<ViewerWindow> m_viewer;
    bool m_coversScreen = false;
    Qt::WindowStates m_stateBeforeViewer;
    QRect m_geometryBeforeViewer;
    QPointer<QWidget> m_focusBeforeViewer;
    QString m_folder;
    QSize m_screen;
    QColor m_frameColour;
    QColor m_markerColour;
    bool m_ended = false;
    double m_panelLeft = 0;
    double m_panelWidth = 1935;
    bool m_listClickGuard = false;
    QString m_pendingFolder; // the link clicked while files were marked
    QString m_runFolder;     // the folder and files a delete run works on
    QList<FolderFile> m_runFiles;
    QList<UndeletedFile> m_undeleted; // marked files the run could not delete
    plat::ui::KeyReleaseGate m_keys;
    MarkSet m_marks;
    LinkNameDialog *m_frmEdit = nullptr;
    PopupMenus *m_frmMenu = nullptr;
};

} // namespace pictavo
