#pragma once
// frmFind: the find and replace window. It finds text in the record window's
// shown body (view mode) or edited body (add and edit mode), replaces one
// match or all of them, counts matches in the shown record, and in its
// all-records mode walks through every record and lists how often each one
// holds the find text. Modeless and owned by the record window, which asks
// it for its place, visibility, layout and match list through FindHost.

#include "main/core/recordwindow.h"

#include <array>
#include <cstdint>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace common {
class CheckBox;
class TextBox;
} // namespace common

namespace shell {

class FindReplaceWindow : public QWidget, public core::RecordWindow::FindHost {
    Q_OBJECT
public:
    explicit FindReplaceWindow(core::RecordWindow *pad);
    ~FindReplaceWindow() override;

    core::RecordWindow *pad() const { return m_pad; }

    // --- controls ---
    QLabel *lblFind = nullptr;
    common::TextBox *txtFind = nullptr;
    QPushButton *cmdFind = nullptr;
    QLabel *lblReplace = nullptr;
    common::TextBox *txtReplace = nullptr;
    QPushButton *bReplace = nullptr;
    std::array<common::CheckBox *, 3> chkFR{}; // Match Case, One click, all records
    QPushButton *bReplaceall = nullptr;
    QPushButton *bHilight = nullptr;
    QPushButton *bAllmaches = nullptr;
    QListWidget *Lbox = nullptr;
    QTimer Timer1; // one step of the all-records scan

    // Opens the window (modeless, over the record window) in the find-only
    // or the find and replace layout. The body menu and the edit panel's
    // Find button open it this way.
    void showFind(bool findOnly);
    // The edit panel's Find button.
    void bFR_Click();

    // Places the window and shows the controls of one layout.
    void LayoutFind(bool findOnly);
    void KeepFindOnScreen();

    // Buttons.
    void cmdFind_Click();
    void bHilight_Click();
    void bReplace_Click();
    void bReplaceall_Click();
    void bAllmaches_Click();
    void chkFR_Click(int index);
    void Lbox_Click();
    void Timer1_Timer();

    // The all-matches list.
    void pLoad2();
    void ResetAllMatches();

    // Whether the window is loaded (a closed window loads again, hidden,
    // when anything of it is used).
    bool isLoaded() const { return m_loaded; }

    // --- FindHost ---
    std::optional<QPoint> findWindowPosition() override;
    bool findWindowVisible() override;
    void setFindTarget(int target) override;
    void layoutFind(bool findOnly) override;
    void syncFind() override;
    void matchesAfterDelete(int deletedRow) override;
    void setListEnabled(bool enabled) override;
    void recordDisplayed() override;
    void listSorted() override;

    int matchLines() override { return MatchLines; }

    // --- state ---
    // The body the window works on: 0 view body, 1 edit body, 2 work box.
    std::uint8_t FindTarget = 0;
    int FindScope = -1;                    // 0 all records, -1 the shown record only
    int FindOpen = 0;                      // -1 while the window is open
    QString LastFindText, LastReplaceText; // kept from one opening to the next
    // The all-records match scan: whether it runs (-1) or ran, the lines of
    // the match list, and what a save or delete asks of the shown record's
    // count ("no", "ask", then the count or "no info").
    int MatchScanActive = 0;
    int MatchLines = 0;
    QString MatchAnswer = QStringLiteral("no");
    // A count text per record-list row and the record-list row of each line
    // of the match list. Both grow with the record list; a row never counted
    // reads as an empty text.
    std::vector<QString> MatchCounts;
    std::vector<int> MatchRows;
    QString &matchCount(int row)
    {
        if (size_t(row) >= MatchCounts.size())
            MatchCounts.resize(size_t(row) + 1);
        return MatchCounts[size_t(row)];
    }

Q_SIGNALS:
    // The window closed while the view body shows: the body menu's Find
    // item may be enabled again.
    void enableFindMenu();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ensureLoaded();
    void Form_Load();
    // Puts the client area at the place of fTop3 and fLeft3.
    void placeFromSettings();
    void Form_Unload();
    void buildControls();

    common::TextBox *targetBox() const;
    void PickTarget();
    void FindLoop();
    bool LimitCheck(bool isReplace, qsizetype length);
    void ReplaceSelection();
    void FinishReplaceAll(qsizetype lastStart, const QString &result);
    void SearchOverPrompt();
    void OverLimitMessage();
    bool sameText(const QString &a, const QString &b) const;
    void countFinished(bool noInfo);
    void NextRecordScan(bool noInfo);

    core::RecordWindow *m_pad;
    bool m_loaded = false;

    double MatchTotal = 0;
    int CountingMatches = 0;
    int FindDragX = 0, FindDragY = 0;
    bool m_dragging = false;
    int FirstHitRow = -1;
    int HitRecordCount = 0;
    int NoInfoCount = 0;
    QString CountText;
};

// Makes the find window of a record window and plugs it in: the window's
// find host, the edit panel's Find button, the options saved at its close.
FindReplaceWindow *attachFind(core::RecordWindow *pad);

// The find window of a record window (made by attach), or null.
FindReplaceWindow *findWindowOf(core::RecordWindow *pad);

} // namespace shell
