// The find window's match counts: counting in the shown record, the scan
// through all records (one record a timer step), the match list and keeping
// it in step with displays, saves, deletes and sorting.

#include "main/shell/findreplacewindow.h"
#include "main/shell/findreplacewindow_text.h"

#include "common/controls.h"
#include "platform/dialogs.h"

#include <QListWidget>
#include <QPushButton>

namespace shell {

namespace {

QString plural(int n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

} // namespace

// Counts in a copy of the text held by the work box, so the caret and selection of the source box
// stay as they are. With FindScope at 0 the first call starts at row 0; later calls come from
// Timer1 with MatchScanActive already at -1, skip that setup and count the row NextRecordScan has
// made current.
void FindReplaceWindow::bAllmaches_Click()
{
    ensureLoaded();
    if (m_pad->List1->count() == 0)
        return;
    MatchTotal = 0;
    if (FindScope == 0 && MatchScanActive != -1) {
        // A new scan from the first record.
        FirstHitRow = -1;
        MatchScanActive = -1;
        m_pad->List1->setCurrentRow(0);
        // The end of the scan does not enable it again: ResetAllMatches does, and sets
        // MatchScanActive back to 0 as well.
        bAllmaches->setEnabled(false);
        NoInfoCount = 0;
    }
    PickTarget();
    common::TextBox *work = m_pad->txtMain[2];
    work->setText(targetBox()->text());
    select(work, 0, 0);
    CountingMatches = -1;
    FindTarget = 2;
    {
        const BusyWindow busy(this);
        FindLoop();
    }
    CountingMatches = 0;
}

// Sends a finished count one of three ways. A MatchAnswer other than "no" means syncFind waits for
// the value, so it is stored without a message. Otherwise FindScope -1 shows it to the user, and
// the all-records mode files it under the current row and moves on.
void FindReplaceWindow::countFinished(bool noInfo)
{
    const int n = int(MatchTotal);
    if (MatchAnswer != QLatin1String("no")) {
        MatchAnswer = noInfo ? QStringLiteral("no info") : QString::number(n);
    } else if (FindScope == -1) {
        if (noInfo)
            plat::msgBox(QStringLiteral("The limit of find and replace tool is: 65533 digits!"), plat::vbInformation,
                         QString(), this);
        else
            plat::msgBox(QStringLiteral("All matches are: ") + QString::number(n), plat::vbInformation, QString(),
                         this);
    } else {
        NextRecordScan(noInfo);
    }
}

void FindReplaceWindow::NextRecordScan(bool noInfo)
{
    QListWidget *list = m_pad->List1;
    const int row = list->currentRow();
    if (row < 0) {
        // No record to store the count for (the list lost its selection).
        Timer1.stop();
        MatchTotal = 0;
        return;
    }
    if (MatchTotal > 0) {
        // FirstHitRow is both the mark of a first hit and the row to return to at the end, so
        // HitRecordCount restarts together with it.
        if (FirstHitRow == -1) {
            HitRecordCount = 0;
            FirstHitRow = row;
        }
        ++HitRecordCount;
    }
    CountText = QString::number(int(MatchTotal));
    if (noInfo) {
        CountText = QStringLiteral("no info!");
        ++NoInfoCount;
    }
    matchCount(row) = CountText;
    // An over-limit record reads "no info!" and so gets a line as well; just the rows counted as
    // "0" are left out.
    if (CountText != QLatin1String("0")) {
        Lbox->addItem(CountText);
        // Grows in step with Lbox: when a third line was just added, the size becomes 3 and index
        // 2 gets the row.
        MatchRows.resize(size_t(Lbox->count()));
        MatchRows.back() = row;
    }
    MatchTotal = 0;
    if (row + 1 < list->count()) {
        list->setCurrentRow(row + 1);
        Timer1.start();
        return;
    }
    Timer1.stop();
    QString note = QStringLiteral(".");
    if (NoInfoCount != 0)
        note = QStringLiteral("\r\n\r\nFrom ") + QString::number(NoInfoCount) + QStringLiteral(" record") +
               plural(NoInfoCount) +
               QStringLiteral(" can't get info\r\nbecouse The limit of find and replace tool is: 65533 digits!!");
    const QString summary = FirstHitRow == -1
                                ? QStringLiteral("No records with matches was found") + note
                                : QString::number(HitRecordCount) + QStringLiteral(" record") + plural(HitRecordCount) +
                                      QStringLiteral(" with matches was found") + note;
    plat::msgBox(summary, plat::vbOKOnly);
    // Without a hit this is row -1, which leaves the list with no current row.
    list->setCurrentRow(FirstHitRow);
    FirstHitRow = -1;
    MatchLines = Lbox->count();
}

void FindReplaceWindow::Timer1_Timer()
{
    // Stopped first, so that one tick counts one record; NextRecordScan starts it again while rows
    // remain.
    Timer1.stop();
    bAllmaches_Click();
}

void FindReplaceWindow::Lbox_Click()
{
    const int line = Lbox->currentRow();
    if (line < 0 || size_t(line) >= MatchRows.size())
        return;
    const int row = MatchRows[size_t(line)];
    if (row >= 0 && row < m_pad->List1->count())
        m_pad->List1->setCurrentRow(row);
}

// Rebuilds the lines from the stored counts without searching again. Counts "3", "0", "" and "2"
// give the lines "3", "" and "2" with MatchRows 0, 2 and 3. It appends to Lbox, so the list has to
// be cleared through ResetAllMatches first or lines would double.
void FindReplaceWindow::pLoad2()
{
    ensureLoaded();
    QListWidget *list = m_pad->List1;
    MatchLines = 0;
    int selected = -1;
    int line = 0;
    const int rows = list->count();
    if (rows > 0)
        matchCount(rows - 1); // rows never counted read as empty texts
    QStringList lines;
    MatchRows.resize(size_t(Lbox->count()));
    for (int r = 0; r < rows; ++r) {
        const QString &count = MatchCounts[size_t(r)];
        if (count == QLatin1String("0"))
            continue;
        if (r == list->currentRow())
            selected = line;
        lines.append(count);
        MatchRows.push_back(r);
        ++MatchLines;
        ++line;
    }
    Lbox->addItems(lines);
    Lbox->setCurrentRow(selected);
}

void FindReplaceWindow::ResetAllMatches()
{
    bAllmaches->setEnabled(true);
    Lbox->clear();
    MatchScanActive = 0;
    MatchLines = 0;
}

void FindReplaceWindow::recordDisplayed()
{
    ensureLoaded();
    if (!common::vb::visible(Lbox))
        return;
    const int shown = m_pad->List1->currentRow();
    for (int i = 0; i < Lbox->count() && size_t(i) < MatchRows.size(); ++i) {
        if (MatchRows[size_t(i)] == shown) {
            Lbox->setCurrentRow(i);
            return;
        }
    }
    Lbox->setCurrentRow(-1);
}

void FindReplaceWindow::listSorted()
{
    // Sorting moves records to other rows, so the row numbers in MatchRows no longer fit the
    // lines.
    if (MatchLines != 0) {
        ensureLoaded();
        ResetAllMatches();
    }
}

void FindReplaceWindow::syncFind()
{
    if (!findWindowVisible() || MatchLines == 0) {
        ResetAllMatches();
        return;
    }
    const int last = m_pad->List1->count() - 1;
    if (m_pad->AddMode == 0) {
        // The edited record left its row for the end of the list.
        if (last >= 0)
            matchCount(last);
        // With 4 rows and SaveRow 1, rows 1 and 2 take the counts of rows 2 and 3, and row 3 is
        // free for the new count.
        for (int r = std::max(m_pad->SaveRow, 0); r < last; ++r)
            MatchCounts[size_t(r)] = MatchCounts[size_t(r + 1)];
    }
    // At -1 bAllmaches_Click starts no new scan and stays on the current record; "ask" makes
    // countFinished leave its result in MatchAnswer.
    MatchScanActive = -1;
    MatchAnswer = QStringLiteral("ask");
    bAllmaches_Click();
    if (last >= 0)
        matchCount(last) = MatchAnswer;
    ResetAllMatches();
    pLoad2();
    MatchAnswer = QStringLiteral("no");
    MatchLines = Lbox->count();
    if (FindScope == 0)
        bAllmaches->setEnabled(false);
}

void FindReplaceWindow::matchesAfterDelete(int deletedRow)
{
    const int rows = m_pad->List1->count();
    const int last = rows - 1;
    const int cur = m_pad->List1->currentRow();
    const int d = deletedRow;
    // shiftFrom reads one past the last row: with 3 rows left it copies from index 3, so the
    // vector needs 4 entries.
    matchCount(std::max(rows, d + 1)); // the row after the last one exists too
    auto shiftFrom = [this, last](int s) {
        for (int i = std::max(s, 0); i <= last; ++i)
            MatchCounts[size_t(i)] = MatchCounts[size_t(i + 1)];
    };
    if (d >= 0) {
        if (d == cur) {
            MatchCounts[size_t(d)] = QStringLiteral("0");
            if (rows == 1)
                MatchCounts[0] = MatchCounts[1];
            else
                shiftFrom(0);
        } else if (rows != 1) {
            MatchCounts[size_t(d)] = QStringLiteral("0");
            shiftFrom(cur + 1);
        }
    }
    if (findWindowVisible() && MatchLines != 0) {
        ResetAllMatches();
        pLoad2();
    } else {
        ResetAllMatches();
    }
}

} // namespace shell
