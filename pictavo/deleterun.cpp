// Marking files for deletion and the run that takes the grid down file by
// file, deleting the marked files when the user said so.

#include "pictavo/popupmenus.h"
#include "pictavo/sounds.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace pictavo {

namespace {

// The thumbnail's picture at its shown size, with the red cross over it when
// marked.
QPixmap thumbnailFace(const QImage &picture, const QSize &size, bool marked)
{
    // A new pixmap holds undefined pixels, so it is cleared first; a null picture then gives a
    // transparent face that can still carry the cross.
    QPixmap face(size);
    face.fill(Qt::transparent);
    QPainter p(&face);
    if (!picture.isNull())
        p.drawImage(QRect(QPoint(0, 0), size), picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The stroke follows the shorter side: 120 by 96 gives 96 / 12 = 8, and a side under 24 still
    // gets 2.
    if (marked) {
        // Two red strokes from corner to corner, as thick as the mark
        // picture's strokes (a twelfth of its side).
        const int pen = std::max(2, std::min(size.width(), size.height()) / 12);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 0, 0), pen, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1));
        p.drawLine(QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1));
    }
    return face;
}

} // namespace

bool ThumbnailGridWindow::deleteRunActive() const
{
    return Timer2 && Timer2->isActive();
}

void ThumbnailGridWindow::showMarkedPicture(int k, bool marked)
{
    if (k < 1 || k > cellCount())
        return;
    Cell &c = m_cells[size_t(k)];
    if (c.thumb->width() <= 0 || c.thumb->height() <= 0)
        return;
    c.thumb->setPixmap(thumbnailFace(c.picture, c.thumb->size(), marked));
}

void ThumbnailGridWindow::pdelsel()
{
    const int i = File2->currentRow();
    // Marking needs a current file whose thumbnail is there.
    if (i < 0 || i + 1 > cellCount())
        return;
    // Marks count from row 0 and cells from 1: row 4 toggles mark 4 and redraws cell 5.
    const bool marked = m_marks.toggle(i);
    state().MarkCount = m_marks.count();
    showMarkedPicture(i + 1, marked);
    if (marked)
        Beep();
}

void ThumbnailGridWindow::pFinddelsel()
{
    const int first = m_marks.first();
    if (first >= 0 && first < File2->count())
        Image1_Click(first + 1);
}

void ThumbnailGridWindow::UpdateDeleteCaption()
{
    const bool marked = m_marks.isMarked(File2->currentRow());
    frmMenu()->mDelselected->setText(marked ? QStringLiteral("Undo Delete Selected File")
                                            : QStringLiteral("Delete Selected File"));
}

void ThumbnailGridWindow::ClearMarks()
{
    m_marks.clear();
    state().MarkCount = 0;
}

// Yes stores mode + 10, which Timer2_Timer reads as permission to remove files, so mode 1 becomes
// 11 and also ends the program. No keeps the files: mode 1 closes at once, while another mode
// still runs to take the grid down. Any other answer drops the pending folder and starts nothing.
void ThumbnailGridWindow::AskDeleteMarked(std::uint8_t mode)
{
    pFinddelsel();
    const int answer =
        plat::msgBox(deleteQuestion(state().MarkCount), plat::vbYesNoCancel | plat::vbQuestion, QString(""), this);
    if (answer == plat::vbYes) {
        DeleteMode = std::uint8_t(mode + 10);
        StartDeleteRun();
    } else if (answer == plat::vbNo) {
        if (mode == 1) {
            CloseProgram();
            return;
        }
        DeleteMode = mode;
        StartDeleteRun();
    } else {
        DeleteMode = 0;
        m_pendingFolder.clear();
    }
}

void ThumbnailGridWindow::StartDeleteRun()
{
    // The run removes files by these copies of the folder and names, taken once before the first
    // tick.
    m_runFolder = m_folder;
    m_runFiles.clear();
    m_undeleted.clear();
    for (int i = 0; i < File2->count(); ++i)
        m_runFiles.append(FolderFile{fileNameAt(i), File2->item(i)->text()});
    // An empty list gives row -1 and a cursor of 0, so the first tick goes straight to the
    // finishing steps.
    File2->setCurrentRow(File2->count() - 1);
    DeleteCursor = File2->count();
    Timer2->start(1);
}

// Each tick handles one file, from the last to the first, and returns to the event loop. With 3
// files the ticks take rows 2, 1 and 0, and the fourth tick finishes the run.
void ThumbnailGridWindow::Timer2_Timer()
{
    if (File2->count() > 0 && !LinkOpened && DeleteCursor > 0)
        File2->setCurrentRow(std::min(DeleteCursor, File2->count()) - 1);
    if (DeleteCursor > 0) {
        SyncScrollPosition();
        m_gridPage->setEnabled(false);
        m_gridPage->setCursor(Qt::WaitCursor);
        // Files may outnumber cells when loading was cut short. With 10 files and 6 cells, cursors
        // 10 to 7 remove no cell and 6 removes the last one.
        if (DeleteCursor == cellCount()) {
            Cell &c = m_cells.back();
            delete c.hit;
            delete c.thumb;
            m_cells.pop_back();
        }
        const int index = DeleteCursor - 1;
        // The mark goes before the removal is tried, so a file that could not be deleted does not
        // stay marked; it is kept in m_undeleted instead. In modes up to 10 only the mark goes.
        if (state().MarkCount != 0 && m_marks.isMarked(index)) {
            m_marks.unmark(index);
            int error = 0;
            if (DeleteMode > 10 && index < m_runFiles.size() &&
                removeMarkedFile(m_runFolder, m_runFiles[index].name, &error) == RemoveResult::Failed) {
                const QString &shown = m_runFiles[index].shown;
                // The run goes from the last file to the first.
                m_undeleted.prepend(UndeletedFile{shown, QDir(m_runFolder).filePath(shown), error});
            }
            state().MarkCount = m_marks.count();
        }
        --DeleteCursor;
        return;
    }
    Timer2->stop();
    // This path returns before the grid is enabled again, so failures are told while the window is
    // still there.
    if (DeleteMode == 11) {
        tellUndeleted();
        CloseProgram();
        return;
    }
    resetGridIdle();
    if (File2->count() > 0)
        File2->setCurrentRow(0);
    setLabel1Caption(QString());
    VScroll1->setValue(0);
    VScroll1->setRange(0, 0);
    VScroll1->hide();
    SyncScrollPosition();
    setOwnerCaption(QStringLiteral("Pictavo JQ"));
    DeleteMode = 0;
    QString target = m_pendingFolder;
    m_pendingFolder.clear();
    // Without a pending folder, the row chosen in List0 picks the path at the same row of List1;
    // if that is no folder either, the current one is read again.
    if (target.isEmpty() && List0->currentRow() >= 0 && List0->currentRow() < List1->count())
        target = List1->item(List0->currentRow())->text();
    setFolder(!target.isEmpty() && QFileInfo(target).isDir() ? target : m_folder);
    if (File2->count() > 0)
        File2->setCurrentRow(0);
    ResetShowButton();
    m_gridPage->setEnabled(true);
    m_gridPage->unsetCursor();
    tellUndeleted();
}

void ThumbnailGridWindow::tellUndeleted()
{
    if (m_undeleted.isEmpty())
        return;
    // The text is built before the list is emptied, and a later call then returns at once.
    const QString text = undeletedMessage(m_undeleted);
    m_undeleted.clear();
    m_gridPage->setEnabled(true);
    m_gridPage->unsetCursor();
    plat::tellFailedWrite(text, plat::vbExclamation, QString(""), this);
}

void ThumbnailGridWindow::resetGridIdle()
{
    // Element 0 stays, because cells count from 1 and cellCount() leaves it out.
    while (m_cells.size() > 1) {
        delete m_cells.back().hit;
        delete m_cells.back().thumb;
        m_cells.pop_back();
    }
    Frame3_0->hide();
    LoadCursor = 1;
    BuildFileCount = 0;
    LoadScrollOffset = 0;
    ColsPerRow = 0;
    CellsPerScreen = 0;
    ShownOffset = 0;
    ShownEnd = 0;
    GridLoaded = false;
    CurrentCell = 0;
    DeleteCursor = 0;
    CurrentFileName.clear();
}

} // namespace pictavo
