// The find window's match counts: counting in the shown record, the scan
// through all records (one record a timer step), the match list and keeping
// it in step with displays, saves, deletes and sorting.

#include "main/shell/findreplacewindow.h"
#include "main/shell/findreplacewindow_text.h"

#include "common/controls.h"
#include "main/core/appstate.h"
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

void FindReplaceWindow::bAllmaches_Click()
{
    ensureLoaded();
    core::AppState &a = core::app();
    if (m_pad->List1->count() == 0)
        return;
    MatchTotal = 0;
    if (a.findScope == 0 && a.matchScanActive != -1) {
        // A new scan from the first record.
        FirstHitRow = -1;
        a.matchScanActive = -1;
        m_pad->List1->setCurrentRow(0);
        bAllmaches->setEnabled(false);
        NoInfoCount = 0;
    }
    PickTarget();
    common::TextBox *work = m_pad->txtMain[2];
    work->setText(targetBox()->text());
    select(work, 0, 0);
    CountingMatches = -1;
    a.findTarget = 2;
    {
        const BusyWindow busy(this);
        FindLoop();
    }
    CountingMatches = 0;
}

void FindReplaceWindow::countFinished(bool noInfo)
{
    core::AppState &a = core::app();
    const int n = int(MatchTotal);
    if (a.matchAnswer != QLatin1String("no")) {
        a.matchAnswer = noInfo ? QStringLiteral("no info") : QString::number(n);
    } else if (a.findScope == -1) {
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
    core::AppState &a = core::app();
    QListWidget *list = m_pad->List1;
    const int row = list->currentRow();
    if (row < 0) {
        // No record to store the count for (the list lost its selection).
        Timer1.stop();
        MatchTotal = 0;
        return;
    }
    if (MatchTotal > 0) {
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
    a.matchCount(row) = CountText;
    if (CountText != QLatin1String("0")) {
        Lbox->addItem(CountText);
        a.matchRows.resize(size_t(Lbox->count()));
        a.matchRows.back() = row;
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
    list->setCurrentRow(FirstHitRow);
    FirstHitRow = -1;
    a.matchLines = Lbox->count();
}

void FindReplaceWindow::Timer1_Timer()
{
    Timer1.stop();
    bAllmaches_Click();
}

void FindReplaceWindow::Lbox_Click()
{
    const int line = Lbox->currentRow();
    if (line < 0 || size_t(line) >= core::app().matchRows.size())
        return;
    const int row = core::app().matchRows[size_t(line)];
    if (row >= 0 && row < m_pad->List1->count())
        m_pad->List1->setCurrentRow(row);
}

void FindReplaceWindow::pLoad2()
{
    ensureLoaded();
    core::AppState &a = core::app();
    QListWidget *list = m_pad->List1;
    a.matchLines = 0;
    int selected = -1;
    int line = 0;
    const int rows = list->count();
    if (rows > 0)
        a.matchCount(rows - 1); // rows never counted read as empty texts
    QStringList lines;
    a.matchRows.resize(size_t(Lbox->count()));
    for (int r = 0; r < rows; ++r) {
        const QString &count = a.matchCounts[size_t(r)];
        if (count == QLatin1String("0"))
            continue;
        if (r == list->currentRow())
            selected = line;
        lines.append(count);
        a.matchRows.push_back(r);
        ++a.matchLines;
        ++line;
    }
    Lbox->addItems(lines);
    Lbox->setCurrentRow(selected);
}

void FindReplaceWindow::ResetAllMatches()
{
    core::AppState &a = core::app();
    bAllmaches->setEnabled(true);
    Lbox->clear();
    a.matchScanActive = 0;
    a.matchLines = 0;
}

void FindReplaceWindow::recordDisplayed()
{
    ensureLoaded();
    if (!common::vb::visible(Lbox))
        return;
    const int shown = m_pad->List1->currentRow();
    const core::AppState &a = core::app();
    for (int i = 0; i < Lbox->count() && size_t(i) < a.matchRows.size(); ++i) {
        if (a.matchRows[size_t(i)] == shown) {
            Lbox->setCurrentRow(i);
            return;
        }
    }
    Lbox->setCurrentRow(-1);
}

void FindReplaceWindow::listSorted()
{
    if (core::app().matchLines != 0) {
        ensureLoaded();
        ResetAllMatches();
    }
}

void FindReplaceWindow::syncFind()
{
    core::AppState &a = core::app();
    if (!findWindowVisible() || a.matchLines == 0) {
        ResetAllMatches();
        return;
    }
    const int last = m_pad->List1->count() - 1;
    if (a.addMode == 0) {
        // The edited record left its row for the end of the list.
        if (last >= 0)
            a.matchCount(last);
        for (int r = std::max(a.saveRow, 0); r < last; ++r)
            a.matchCounts[size_t(r)] = a.matchCounts[size_t(r + 1)];
    }
    a.matchScanActive = -1;
    a.matchAnswer = QStringLiteral("ask");
    bAllmaches_Click();
    if (last >= 0)
        a.matchCount(last) = a.matchAnswer;
    ResetAllMatches();
    pLoad2();
    a.matchAnswer = QStringLiteral("no");
    a.matchLines = Lbox->count();
    if (a.findScope == 0)
        bAllmaches->setEnabled(false);
}

void FindReplaceWindow::matchesAfterDelete(int deletedRow)
{
    core::AppState &a = core::app();
    const int rows = m_pad->List1->count();
    const int last = rows - 1;
    const int cur = m_pad->List1->currentRow();
    const int d = deletedRow;
    a.matchCount(std::max(rows, d + 1)); // the row after the last one exists too
    auto shiftFrom = [&a, last](int s) {
        for (int i = std::max(s, 0); i <= last; ++i)
            a.matchCounts[size_t(i)] = a.matchCounts[size_t(i + 1)];
    };
    if (d >= 0) {
        if (d == cur) {
            a.matchCounts[size_t(d)] = QStringLiteral("0");
            if (rows == 1)
                a.matchCounts[0] = a.matchCounts[1];
            else
                shiftFrom(0);
        } else if (rows != 1) {
            a.matchCounts[size_t(d)] = QStringLiteral("0");
            shiftFrom(cur + 1);
        }
    }
    if (findWindowVisible() && a.matchLines != 0) {
        ResetAllMatches();
        pLoad2();
    } else {
        ResetAllMatches();
    }
}

} // namespace shell
