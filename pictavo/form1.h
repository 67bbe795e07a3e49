#pragma once
// The main window: the full-screen thumbnail grid of the current folder.

#include "pictavo/grid.h"
#include "pictavo/thumbload.h"

#include <cstdint>
#include <memory>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTimer;

namespace pictavo {

class Form2;
class ThumbBuild;

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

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
    QFrame *Frame1 = nullptr;
    QFrame *Frame3_0 = nullptr;   // the selection marker
    QLabel *Label1 = nullptr;     // the scroll position
    QLabel *Label3 = nullptr;     // the panel-width toggle caption
    QLabel *Image2 = nullptr;     // active face of the show button
    QLabel *Image3 = nullptr;     // idle face of the show button
    QListWidget *File2 = nullptr; // the folder's picture files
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
    std::int16_t ColsPerRow = 0;
    std::int16_t CellsPerScreen = 0;
    std::int16_t ShownOffset = 0;
    std::int16_t ShownEnd = 0;
    std::int16_t CurrentCell = 0;
    std::int16_t LoadCursor = 1;
    std::int16_t BuildFileCount = 0;
    std::int16_t LoadScrollOffset = 0;
    bool LinkOpened = false;
    QString CurrentFileName;

    // Folder shown in the file list.
    QString folder() const { return m_folder; }
    void setFolder(const QString &path);

    QColor frameColour() const { return m_frameColour; }
    QColor markerColour() const { return m_markerColour; }

    // The full-screen viewer of the current file (created on first use).
    void openViewer();
    Form2 *viewer() const;

    // Tests: waits (at most ms) until the next cell's thumbnail is decoded;
    // true when it is, or when no build runs.
    bool waitForNextThumbnail(int ms) const;

    void setLabel1Caption(const QString &caption);
    void ScrollToSelected();
    void MarkSelectedCell();

signals:
    // The program ends; main() quits the event loop.
    void programEnded();

protected:
    void closeEvent(QCloseEvent *event) override;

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

    std::vector<Cell> m_cells; // element 0: the template
    std::unique_ptr<ThumbBuild> m_build; // thumbnails decoded ahead while a build runs
    QPointer<Form2> m_viewer;
    QString m_folder;
    QSize m_screen;
    QColor m_frameColour;
    QColor m_markerColour;
    bool m_closing = false;
    bool m_ended = false;
};

} // namespace pictavo
