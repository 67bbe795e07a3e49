// The find and replace window: controls, layouts, load and close, finding,
// replacing and counting in one body.

#include "main/shell/findreplacewindow.h"
#include "main/shell/findreplacewindow_text.h"

#include "common/controls.h"
#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "common/ui/ownedwindows.h"
#include "main/core/appstate.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/ui/windowrules.h"
#include "platform/units.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace keys = common::keys;

namespace shell {

namespace {

// Finds, replaces and counts text through one loop, FindLoop, whose work depends on FindTarget. In
// body box 0 or 1 it selects the next hit and stops; in box 2, the work copy, it runs to the end,
// replacing or just counting. bReplaceall_Click fills that copy, and FinishReplaceAll carries the
// result back to the body as one edit. Form_Load fills the controls from what Form_Unload kept, so
// entry points call ensureLoaded before they rely on them. The limit counts characters: a body of
// exactly 65533 still passes.
constexpr int FindLimit = 65533;
// Height of the title bar and borders of the window, in twips: the layout
// heights are the window's outer heights.
constexpr int FrameTwips = 435;
// Already the inner width: unlike a layout height, it goes to setFixedSize without FrameTwips
// taken off.
constexpr int ClientWidthTwips = 4920;

// The number is written out here, so it must change together with FindLimit.
const QString LimitText = QStringLiteral("The limit of find and replace tool is: 65533 digits!");

// l, t, w and h are left, top, width and height in twips.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int l, int t, int w, int h, bool hand)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    common::vb::move(b, l, t, w, h);
    if (hand)
        b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Holds for the life of the object, so a return from the middle of a block also ends the busy
// state. The widget must outlive it.
BusyWindow::BusyWindow(QWidget *w) : m_w(w)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_w->setEnabled(false);
}

BusyWindow::~BusyWindow()
{
    m_w->setEnabled(true);
    // Override cursors form a stack; this takes off the one the constructor pushed.
    QApplication::restoreOverrideCursor();
}

// Builds the controls but loads no texts or options: that waits for ensureLoaded. As a child of
// the record window, it is destroyed with it.
FindReplaceWindow::FindReplaceWindow(core::RecordWindow *pad)
    : QWidget(pad, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::MSWindowsFixedSizeDialogHint),
      m_pad(pad)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find"));
    // The record window's taskbar entry stands for it.
    plat::ui::keepOffTaskbar(this);
    // The design font, as the record window's.
    setFont(plat::makeFont(QStringLiteral("MS Sans Serif"), 8.25, false, false));
    // The inner height of the replace layout: 2940 outer less 435 for the frame is 2505.
    setFixedSize(plat::twipsToPixels(ClientWidthTwips), plat::twipsToPixels(2505));
    buildControls();
    // Set up but not started here. Once started it fires every 300 ms until stopped, and
    // Form_Unload takes a running timer as a count cut short.
    Timer1.setInterval(300);
    Timer1.setSingleShot(false);
    connect(&Timer1, &QTimer::timeout, this, &FindReplaceWindow::Timer1_Timer);
}

FindReplaceWindow::~FindReplaceWindow() = default;

// Lbox covers the same area as the replace controls; LayoutFind keeps the two from being shown
// together.
void FindReplaceWindow::buildControls()
{
    lblFind = new QLabel(QStringLiteral("Find:"), this);
    lblFind->setObjectName(QStringLiteral("lblFind"));
    lblFind->setTextFormat(Qt::PlainText);
    common::vb::move(lblFind, 120, 120, 375, 255);
    txtFind = new common::TextBox(common::TextBox::SingleLine, this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    common::vb::move(txtFind, 120, 360, 3615, 375);
    cmdFind = button(this, QStringLiteral("cmdFind"), QStringLiteral("Find"), 3840, 480, 495, 255, true);
    cmdFind->setToolTip(QStringLiteral("Find - FindNext"));
    lblReplace = new QLabel(QStringLiteral("Replace with:"), this);
    lblReplace->setObjectName(QStringLiteral("lblReplace"));
    lblReplace->setTextFormat(Qt::PlainText);
    common::vb::move(lblReplace, 120, 840, 975, 255);
    txtReplace = new common::TextBox(common::TextBox::SingleLine, this);
    txtReplace->setObjectName(QStringLiteral("txtReplace"));
    common::vb::move(txtReplace, 120, 1080, 3615, 375);
    bReplace = button(this, QStringLiteral("bReplace"), QStringLiteral("Replace"), 3840, 1200, 855, 255, true);
    bReplace->setToolTip(QStringLiteral("Replace - Selected"));
    const char *captions[3] = {"Match Case", "One click replacement", "all maches in all database"};
    // Left, top, width and height of each box in twips. LayoutFind later changes the tops of boxes
    // 0 and 2.
    const int geo[3][4] = {{120, 1680, 1215, 255}, {120, 2040, 1935, 255}, {1560, 1680, 2295, 255}};
    for (int i = 0; i < 3; ++i) {
        chkFR[size_t(i)] = new common::CheckBox(QString::fromLatin1(captions[i]), this);
        chkFR[size_t(i)]->setObjectName(QStringLiteral("chkFR_%1").arg(i));
        common::vb::move(chkFR[size_t(i)], geo[i][0], geo[i][1], geo[i][2], geo[i][3]);
        // i is captured by value, so each box goes on reporting its own index after the loop ends.
        connect(chkFR[size_t(i)], &common::CheckBox::click, this, [this, i] { chkFR_Click(i); });
    }
    chkFR[0]->installEventFilter(this);
    bReplaceall =
        button(this, QStringLiteral("bReplaceall"), QStringLiteral("Replace all"), 3240, 2040, 975, 255, false);
    bHilight = button(this, QStringLiteral("bHilight"), QStringLiteral("Hilight"), 2040, 0, 735, 255, true);
    common::vb::setBackColor(bHilight, plat::colorFromValue(0x00FFFFC0));
    bAllmaches = button(this, QStringLiteral("bAllmaches"), QStringLiteral("All Maches"), 2880, 0, 1215, 255, true);
    Lbox = new QListWidget(this);
    Lbox->setObjectName(QStringLiteral("Lbox"));
    Lbox->setUniformItemSizes(true); // one short line per record: laid out in constant time
    common::vb::move(Lbox, 120, 840, 1095, 1260);
    common::vb::setBackColor(Lbox, plat::colorFromValue(0x00E0E0E0));
    common::vb::setForeColor(Lbox, plat::colorFromValue(0x00800000));
    common::vb::FontSpec f;
    f.size = 12;
    f.bold = true;
    common::vb::setFont(Lbox, f);
    common::vb::setVisible(Lbox, false);

    // Each call puts its second widget right after its first, so the pairs must run in chain
    // order, from Match Case to the All Maches button.
    setTabOrder(chkFR[0], txtFind);
    setTabOrder(txtFind, txtReplace);
    setTabOrder(txtReplace, bReplaceall);
    setTabOrder(bReplaceall, chkFR[1]);
    setTabOrder(chkFR[1], bReplace);
    setTabOrder(bReplace, cmdFind);
    setTabOrder(cmdFind, bHilight);
    setTabOrder(bHilight, chkFR[2]);
    setTabOrder(chkFR[2], Lbox);
    setTabOrder(Lbox, bAllmaches);

    connect(cmdFind, &QPushButton::clicked, this, &FindReplaceWindow::cmdFind_Click);
    connect(bHilight, &QPushButton::clicked, this, &FindReplaceWindow::bHilight_Click);
    connect(bReplace, &QPushButton::clicked, this, &FindReplaceWindow::bReplace_Click);
    connect(bReplaceall, &QPushButton::clicked, this, &FindReplaceWindow::bReplaceall_Click);
    connect(bAllmaches, &QPushButton::clicked, this, &FindReplaceWindow::bAllmaches_Click);
    // Sent for a row set from code as well, such as by chkFR_Click, not just for a click by the
    // user.
    connect(Lbox, &QListWidget::currentRowChanged, this, &FindReplaceWindow::Lbox_Click);
    // The counts no longer fit another find text.
    connect(txtFind, &common::TextBox::changed, this, &FindReplaceWindow::ResetAllMatches);
}

// --- load and close ---

void FindReplaceWindow::ensureLoaded()
{
    if (m_loaded)
        return;
    // Set before the load, so a call to ensureLoaded made during Form_Load returns at once instead
    // of loading again.
    m_loaded = true;
    Form_Load();
}

void FindReplaceWindow::Form_Load()
{
    // The button that opens this window stays hidden while it is loaded; Form_Unload brings it
    // back if the body is visible.
    common::vb::setVisible(m_pad->bFR, false);
    placeFromSettings();
    {
        // Restoring the last texts is no edit of the find text.
        const QSignalBlocker b1(txtFind), b2(txtReplace);
        txtFind->setText(LastFindText);
        txtReplace->setText(LastReplaceText);
    }
    // A new load starts from the window as designed.
    {
        // Keeps a click signal from reaching chkFR_Click, which would lay the window out in the
        // middle of the load.
        const QSignalBlocker b(chkFR[2]);
        chkFR[2]->setValue(0);
    }
    Lbox->clear();
    common::vb::setVisible(Lbox, false);
    Lbox->setEnabled(true);
    bAllmaches->setEnabled(true);
    chkFR[0]->setValue(m_pad->FindOpts.matchCase ? 1 : 0);
    chkFR[1]->setValue(m_pad->FindOpts.oneClick ? 1 : 0);
    if (MatchScanActive)
        pLoad2();
}

void FindReplaceWindow::closeEvent(QCloseEvent *event)
{
    // A close can reach a window that is not loaded; unloading it then would overwrite the kept
    // texts with whatever the boxes hold.
    if (m_loaded)
        Form_Unload();
    event->accept();
}

void FindReplaceWindow::Form_Unload()
{
    // Query unload: keep the texts and options, store the place.
    FindOpen = 0;
    // Form_Load reads these two back, so the texts outlast a close.
    LastFindText = txtFind->text();
    LastReplaceText = txtReplace->text();
    m_pad->FindOpts.matchCase = std::uint8_t(chkFR[0]->value() == 1 ? 1 : 0);
    m_pad->FindOpts.oneClick = std::uint8_t(chkFR[1]->value() == 1 ? 1 : 0);
    // The options are copied before this call. m_loaded is still true, so a call back into
    // findWindowPosition would not load the window anew.
    m_pad->pFp();
    // A scan cut short leaves no half list behind.
    if (Timer1.isActive()) {
        Timer1.stop();
        ResetAllMatches();
    }
    // Unload.
    FindOpen = 0;
    m_loaded = false;
    if (common::vb::visible(m_pad->txtMain[0])) {
        common::vb::setVisible(m_pad->bFR, true);
        Q_EMIT enableFindMenu();
    }
}

void FindReplaceWindow::showFind(bool findOnly)
{
    ensureLoaded();
    // Opened by the user, it takes the keys, as any window a program opens
    // (shown again with the record window, it did not).
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    common::ui::ShowRestored(this);
    plat::ui::askForKeys(this, plat::ui::Keys::ActivateAndRaise, plat::ui::Answering::User);
    // FindOpen is -1 for open and 0 for closed.
    FindOpen = -1;
    // Comes after showing, because KeepFindOnScreen measures the frame, which is unknown before
    // the window is on screen.
    LayoutFind(findOnly);
}

void FindReplaceWindow::bFR_Click()
{
    showFind(false);
}

// --- layout ---

void FindReplaceWindow::LayoutFind(bool findOnly)
{
    ensureLoaded();
    // Each layout returns to the stored place, so a place the user has dragged to must be stored
    // before this is called.
    placeFromSettings();
    int height = 0;
    auto replaceControls = [this](bool v) {
        for (QWidget *w :
             {static_cast<QWidget *>(bReplace), static_cast<QWidget *>(txtReplace), static_cast<QWidget *>(lblReplace),
              static_cast<QWidget *>(bReplaceall), static_cast<QWidget *>(chkFR[1])})
            common::vb::setVisible(w, v);
    };
    if (findOnly) {
        if (m_pad->List1->count() >= 2) {
            common::vb::setVisible(chkFR[2], true);
        } else {
            common::vb::setVisible(chkFR[2], false);
            // Cleared as well as hidden, because the choice of layout below goes by the box's
            // value, not by its visibility.
            chkFR[2]->setValue(0);
        }
        replaceControls(false);
        if (chkFR[2]->value() == 1) {
            const bool searchOpen = common::vb::visible(m_pad->txtFind) || common::vb::visible(m_pad->List2);
            // The record list selects the hit shown (by its row, never
            // another row of its title in other letter case).
            if (searchOpen && MatchLines != 0 && m_pad->List2->count() > 0)
                m_pad->selectShownInList();
            height = 3140;
            common::vb::setTop(chkFR[0], 2280);
            common::vb::setTop(chkFR[2], 2280);
            common::vb::setVisible(Lbox, true);
            // 0 stands for the search through the listed records, -1 for one body. LimitCheck
            // reads it to decide whether an empty find text must drop the counts.
            FindScope = 0;
            // Off while a scan is active, so that the button cannot start a second one.
            bAllmaches->setEnabled(MatchScanActive == 0);
        } else {
            height = 2540;
            common::vb::setTop(chkFR[0], 1720);
            common::vb::setTop(chkFR[2], 1720);
            common::vb::setVisible(Lbox, false);
            FindScope = -1;
            bAllmaches->setEnabled(true);
        }
    } else {
        height = 2940;
        replaceControls(true);
        common::vb::setTop(chkFR[0], 1680);
        common::vb::setTop(chkFR[2], 3000); // below the lower edge: out of reach
        common::vb::setVisible(Lbox, false);
        FindScope = -1;
        bAllmaches->setEnabled(true);
    }
    // The heights above are outer ones: 2540 less 435 leaves 2105 twips inside.
    setFixedSize(plat::twipsToPixels(ClientWidthTwips), plat::twipsToPixels(height - FrameTwips));
    KeepFindOnScreen();
}

void FindReplaceWindow::KeepFindOnScreen()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect screenRect = s->geometry();
    // The rule works on the outer frame; the place is set as the client
    // area's, the one fTop3 and fLeft3 hold. While the window manager has not
    // told the frame yet, both are the same.
    const QRect frame = frameGeometry();
    // How far the client area lies inside the frame. With the frame at y 100 and the client area
    // at y 130 it is 30, added back once the frame's place has been corrected.
    const QPoint clientOffset = geometry().topLeft() - frame.topLeft();
    const int screenW = plat::pixelsToTwips(screenRect.width());
    const int screenH = plat::pixelsToTwips(screenRect.height());
    const int w = plat::pixelsToTwips(frame.width());
    const int h = plat::pixelsToTwips(height()) + FrameTwips; // the layout's outer height
    int left = plat::pixelsToTwips(frame.x());
    int top = plat::pixelsToTwips(frame.y());
    if (left < 0)
        left = 0;
    // Tested after the left edge and so has the last word: a window wider than the screen ends
    // flush right, with its left edge outside. The bottom rule below does the same for the height.
    if (left > screenW - w)
        left = screenW - w;
    if (top < 0)
        top = 0;
    // Leaves 450 twips free at the bottom: on a screen 16200 high, a window of 2940 gets a top of
    // at most 12810.
    if (top > screenH - h - 450)
        top = screenH - h - 450;
    const QPoint client = QPoint(plat::twipsToPixels(left), plat::twipsToPixels(top)) + clientOffset;
    // A window already in its place is left alone, so no needless move is sent.
    if (client != geometry().topLeft())
        setGeometry(QRect(client, size()));
}

// --- dragging by the background ---

void FindReplaceWindow::mousePressEvent(QMouseEvent *event)
{
    // childAt gives null only over bare background, so a press on a label or another control
    // starts no drag.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint())) {
        const QPointF p = event->position();
        FindDragX = int(std::nearbyint(p.x() * plat::TwipsPerPixel));
        FindDragY = int(std::nearbyint(p.y() * plat::TwipsPerPixel));
        m_dragging = true;
        setCursor(Qt::SizeAllCursor);
    }
    QWidget::mousePressEvent(event);
}

void FindReplaceWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        const QPointF p = event->position();
        // The position is relative to the window, which moves along with the pointer, so the
        // difference is the step still to make. Pressed at 300 and now at 450 twips, the window
        // moves by 150, and the pointer is over 300 again.
        const int dx = int(std::nearbyint(p.x() * plat::TwipsPerPixel)) - FindDragX;
        const int dy = int(std::nearbyint(p.y() * plat::TwipsPerPixel)) - FindDragY;
        move(plat::twipsToPixels(plat::pixelsToTwips(x()) + dx), plat::twipsToPixels(plat::pixelsToTwips(y()) + dy));
    }
    QWidget::mouseMoveEvent(event);
}

// The place is held to the screen only here: during the drag the window may go past the edges.
void FindReplaceWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    KeepFindOnScreen();
    unsetCursor();
    QWidget::mouseReleaseEvent(event);
}

bool FindReplaceWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Releasing the mouse on Match Case: the counts no longer fit.
    if (watched == chkFR[0] && event->type() == QEvent::MouseButtonRelease)
        ResetAllMatches();
    // The filter runs before the box handles the release itself; passing on the base answer lets
    // the click still switch the box.
    return QWidget::eventFilter(watched, event);
}

// --- the options ---

void FindReplaceWindow::chkFR_Click(int index)
{
    if (index == 2) {
        // Must precede LayoutFind, which puts the window back at the stored place and would
        // otherwise undo a drag.
        m_pad->pFp();
        LayoutFind(true);
        // Equal counts mean one line for each row of the record list, so a row number fits both. A
        // partly filled or empty list gets no selection.
        if (Lbox->count() == m_pad->List1->count())
            Lbox->setCurrentRow(m_pad->List1->currentRow());
    }
    if (!common::vb::visible(m_pad->List1))
        Lbox->setEnabled(false);
}

// --- finding and replacing ---

common::TextBox *FindReplaceWindow::targetBox() const
{
    // 0 and 1 are body boxes, 2 is the work copy; a larger value falls back to box 0.
    const int t = FindTarget;
    return m_pad->txtMain[size_t(t <= 2 ? t : 0)];
}

// Also takes FindTarget off the work copy, where Replace all leaves it when nothing was replaced
// or the limit stopped it. The handlers therefore call this before targetBox.
void FindReplaceWindow::PickTarget()
{
    FindTarget = common::vb::visible(m_pad->Frame[3]) ? 1 : 0;
}

// Follows Match Case: with it off, "Find" and "find" are the same, so replacing one by the other
// is refused as no change.
bool FindReplaceWindow::sameText(const QString &a, const QString &b) const
{
    if (chkFR[0]->value() == 1)
        return a == b;
    return a.toLower() == b.toLower();
}

void FindReplaceWindow::OverLimitMessage()
{
    plat::msgBox(LimitText + QStringLiteral(" No changes have been made."), plat::vbInformation,
                 QStringLiteral("New text will be over the limit!"), this);
}

// True means stop, with the user already told or the count ended. A find text of nothing but
// blanks counts as empty. That also keeps an empty text out of FindLoop, where it would match at
// every position.
bool FindReplaceWindow::LimitCheck(bool isReplace, qsizetype length)
{
    if (plat::trimSpaces(txtFind->text()).isEmpty()) {
        plat::msgBox(QStringLiteral("The find text box is empty!"), plat::vbInformation, QString(), this);
        if (FindScope == 0 && MatchScanActive)
            ResetAllMatches();
        return true;
    }
    if (length <= FindLimit)
        return false;
    if (isReplace)
        OverLimitMessage();
    else if (CountingMatches)
        countFinished(true);
    else
        plat::msgBox(LimitText, plat::vbInformation, QString(), this);
    return true;
}

void FindReplaceWindow::FindLoop()
{
    const bool work = FindTarget == 2;
    common::TextBox *box = targetBox();
    // A copy: replacements gather here and reach the body through FinishReplaceAll, so stopping at
    // the limit leaves the body as it was.
    QString text = box->text();
    if (LimitCheck(false, text.size()))
        return;
    const QString findText = txtFind->text();
    const QString replaceText = txtReplace->text();
    const Qt::CaseSensitivity cs = chkFR[0]->value() == 1 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const TextSelection sel = selectionOf(box);
    // Starts behind the selection, so pressing Find again moves on from the hit selected last
    // time.
    qsizetype pos = sel.start + sel.length;
    qsizetype lastStart = -1;
    for (;;) {
        const qsizetype found = pos <= text.size() ? text.indexOf(findText, pos, cs) : -1;
        if (found < 0) {
            if (!work)
                SearchOverPrompt();
            else if (!CountingMatches)
                FinishReplaceAll(lastStart, text);
            else
                countFinished(false);
            return;
        }
        // Still right in the finished text, because later replacements all lie behind it.
        // FinishReplaceAll uses it to select the last one.
        lastStart = found;
        if (text.size() + replaceText.size() > FindLimit) {
            OverLimitMessage();
            return;
        }
        if (!work) {
            // A plain find ends at its first hit; the selection set here is where the next call
            // goes on.
            select(box, found, findText.size());
            return;
        }
        if (!CountingMatches) {
            text.replace(found, findText.size(), replaceText);
            pos = found + replaceText.size(); // the inserted text is not searched again
        } else {
            // "aa" in "aaa" is found at 0 and at 1 and so counts twice, while Replace all, which
            // skips past the inserted text, would replace it once.
            pos = found + 1; // overlapping matches count
        }
        // Only adds: whoever starts a run must set the total to 0 first, as bReplaceall_Click
        // does.
        MatchTotal += 1;
    }
}

void FindReplaceWindow::cmdFind_Click()
{
    PickTarget();
    FindLoop();
    targetBox()->setFocus();
}

// Yes calls cmdFind_Click, which leads back here if the text has no match at all, so the question
// returns until the answer is not Yes.
void FindReplaceWindow::SearchOverPrompt()
{
    if (plat::msgBox(QStringLiteral("The search is over. Start over?"), plat::vbYesNo, QStringLiteral("No Matches"),
                     this) != plat::vbYes)
        return;
    // An empty selection at 0 makes FindLoop begin at the top.
    select(targetBox(), 0, 0);
    cmdFind_Click();
}

// Searches nothing: it moves the focus to the body box and its present selection.
void FindReplaceWindow::bHilight_Click()
{
    PickTarget();
    targetBox()->setFocus();
}

// A selection that already is the find text is replaced at once. Otherwise the next hit is looked
// for, and replaced in the same click only with one click replacement on.
void FindReplaceWindow::bReplace_Click()
{
    if (sameText(txtFind->text(), txtReplace->text())) {
        plat::msgBox(QStringLiteral("Finding and replacing text is the same thing!"), plat::vbInformation, QString(),
                     this);
        return;
    }
    PickTarget();
    common::TextBox *box = targetBox();
    if (sameText(selectionOf(box).text, txtFind->text())) {
        ReplaceSelection();
        return;
    }
    {
        const BusyWindow busy(this);
        FindLoop();
        // Harmless after a search without a hit: ReplaceSelection compares the selection with the
        // find text again before it changes anything.
        if (chkFR[1]->value() == 1)
            ReplaceSelection();
    }
    box->setFocus();
}

void FindReplaceWindow::ReplaceSelection()
{
    common::TextBox *box = targetBox();
    const QString findText = txtFind->text();
    const QString replaceText = txtReplace->text();
    // A body of 100 characters with 4 replaced by 6 gives 100 - (4 - 6) = 102.
    const qsizetype newLength = box->text().size() - (findText.size() - replaceText.size());
    if (LimitCheck(true, newLength))
        return;
    if (!sameText(selectionOf(box).text, findText))
        return;
    // The shown body is read-only: nothing is replaced there.
    if (box->isLocked())
        return;
    // One undoable step; the clipboard is left alone.
    const qsizetype at = selectionOf(box).start;
    replaceSelected(box, replaceText);
    // With the new text selected, the next find starts behind it and does not search it again.
    select(box, at, replaceText.size());
    box->setFocus();
}

void FindReplaceWindow::bReplaceall_Click()
{
    MatchTotal = 0;
    PickTarget();
    common::TextBox *body = targetBox();
    common::TextBox *work = m_pad->txtMain[2];
    // The loop works on this copy, so the body and its selection stay as they are until
    // FinishReplaceAll.
    work->setText(body->text());
    if (sameText(txtFind->text(), txtReplace->text())) {
        plat::msgBox(QStringLiteral("Finding and replacing text is the same thing!"), plat::vbInformation, QString(),
                     this);
        return;
    }
    // The shown body is read-only: nothing would be replaced there.
    if (body->isLocked())
        return;
    select(work, 0, 0);
    // Set after the body was fetched, since targetBox gives the work copy from here on. It also
    // makes FindLoop run to the end instead of stopping at the first hit.
    FindTarget = 2;
    const BusyWindow busy(this);
    FindLoop();
}

void FindReplaceWindow::FinishReplaceAll(qsizetype lastStart, const QString &result)
{
    const QString replaceText = txtReplace->text();
    const int n = int(MatchTotal);
    if (n != 0) {
        common::TextBox *work = m_pad->txtMain[2];
        work->setText(result);
        // Back from the work copy to the shown body; without it the result would be written into
        // the copy itself.
        PickTarget();
        common::TextBox *body = targetBox();
        // The whole body in one undoable step; the clipboard is left alone.
        select(body, 0, body->text().size());
        replaceSelected(body, work->text());
        select(body, lastStart, replaceText.size());
    }
    QString report;
    if (n == 0)
        report = QStringLiteral("No Matches!");
    else if (n == 1)
        report = QStringLiteral("One item was replaced.");
    else
        report =
            QStringLiteral("Completed replacement, ") + QString::number(n) + QStringLiteral(" items were replaced.");
    plat::msgBox(report, plat::vbInformation, QStringLiteral("Replace All"), this);
}

// --- host calls of the record window ---

std::optional<QPoint> FindReplaceWindow::findWindowPosition()
{
    // Loading an unloaded window first moves it to the stored place, so the answer reflects the
    // settings and not a window just built.
    ensureLoaded();
    // The place of the client area, the one placeFromSettings sets: the frame
    // around it is the window manager's and may be unknown while hidden.
    const QPoint client = geometry().topLeft();
    return QPoint(plat::pixelsToTwips(client.x()), plat::pixelsToTwips(client.y()));
}

void FindReplaceWindow::placeFromSettings()
{
    // A damaged place keeps the window where it is.
    try {
        // Both numbers are converted before anything moves, so one damaged value cannot leave the
        // window half placed.
        const QPoint client(plat::twipsToPixels(plat::toLong(core::setting(keys::fLeft3))),
                            plat::twipsToPixels(plat::toLong(core::setting(keys::fTop3))));
        if (client != geometry().topLeft())
            setGeometry(QRect(client, size()));
    } catch (const plat::RuntimeError &) {
    }
}

bool FindReplaceWindow::findWindowVisible()
{
    // Asking loads the window without showing it, and Form_Load hides the record window's bFR
    // button as it does so.
    ensureLoaded();
    return isVisible();
}

void FindReplaceWindow::setFindTarget(int target)
{
    // Any value but 1 becomes 0, so a host cannot choose the work copy.
    FindTarget = std::uint8_t(target == 1 ? 1 : 0);
}

void FindReplaceWindow::layoutFind(bool findOnly)
{
    LayoutFind(findOnly);
}

void FindReplaceWindow::setListEnabled(bool enabled)
{
    ensureLoaded();
    Lbox->setEnabled(enabled);
}

FindReplaceWindow *attachFind(core::RecordWindow *pad)
{
    // The record window owns it as its child; the returned pointer is only borrowed. findWindowOf
    // later finds it by its object name.
    auto *find = new FindReplaceWindow(pad);
    pad->setFindHost(find);
    QObject::connect(pad->bFR, &QPushButton::clicked, find, &FindReplaceWindow::bFR_Click);
    // The record window's close has written the options as they were last
    // taken; the find window closes with it.
    QObject::connect(pad, &core::RecordWindow::closed, find, [find] {
        if (find->isLoaded())
            find->close();
    });
    return find;
}

// Looks only among direct children, by the name the constructor sets. A null pad, or one without a
// find window, gives null.
FindReplaceWindow *findWindowOf(core::RecordWindow *pad)
{
    return pad ? pad->findChild<FindReplaceWindow *>(QStringLiteral("frmFind"), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace shell
