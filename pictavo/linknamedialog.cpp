/*
 * Runs one small window that serves four tasks, told apart by LinkDialogMode: adding a link,
 * renaming one, and searching the links or the pictures. open() shapes the window for the task,
 * shows it and disables the grid window; its callers then fill in Text1 and Label1. The first
 * button hands the work back to the grid window, which reads the typed text from here, writes
 * matches into List2 and List3, and calls closeDialog() once an add or a rename is saved. Code
 * that hides the dialog must also call enableAfterDialog(), the counterpart of disableUnder().
 */
#include "pictavo/linknamedialog.h"

#include "common/ui/roundcorners.h"
#include "common/ui/windowhelpers.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "platform/convert.h"
#include "platform/ui/windowrules.h"
#include "platform/units.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

namespace pictavo {

namespace {

// In twips, 1440 to the inch. The fields and the buttons end at 4095 (120 + 3975 and 3120 + 975),
// which leaves 165 free on the right.
constexpr double DialogWidth = 4260;

} // namespace

LinkNameDialog::LinkNameDialog(ThumbnailGridWindow *main)
    : QWidget(main, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_main(main)
{
    setObjectName(QStringLiteral("frmEdit"));
    // Owned by the main window and modal to it: the window manager keeps the
    // dialog above the grid, and a click on the grid, a restore or a switch
    // back to the program hands the keys to the dialog.
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, plat::systemColor(13));
    setPalette(pal);

    Label0 = new QLabel(QStringLiteral("Link Name:"), this);
    Label0->setObjectName(QStringLiteral("Label0"));
    Label0->setTextFormat(Qt::PlainText);
    Label0->setFont(plat::makeFont(QStringLiteral("MS Sans Serif"), 9.75, false, false));
    QPalette lp = Label0->palette();
    lp.setColor(QPalette::WindowText, Qt::white);
    Label0->setPalette(lp);
    common::ui::placeInTwips(Label0, 120, 120, 1005, 240);
    // Keeps the position but replaces the size given above with what the text needs.
    Label0->adjustSize();

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(plat::makeFont(QStringLiteral("MS Sans Serif"), 12, true, false));
    common::ui::placeInTwips(Text1, 120, 360, 3975, 375);
    Text1->installEventFilter(this);

    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setFont(plat::makeFont(QStringLiteral("MS Sans Serif"), 12, true, false));
    List2->setToolTip(QStringLiteral("Click twice to open"));
    QPalette bp = List2->palette();
    bp.setColor(QPalette::Base, plat::systemColor(15));
    List2->setPalette(bp);
    common::ui::placeInTwips(List2, 120, 840, 3975, 1560);
    // Clicks, not changes of the current row: a second click on the same match selects it in the
    // grid window again, and clearing the list does not look like a choice.
    connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });

    btn0 = new QPushButton(QStringLiteral("Find"), this);
    btn0->setObjectName(QStringLiteral("btn0"));
    btn0->setAutoDefault(false);
    btn1 = new QPushButton(QStringLiteral("Cancel"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setAutoDefault(false);
    common::ui::placeInTwips(btn0, 2160, 2880, 975, 375);
    common::ui::placeInTwips(btn1, 3120, 2880, 975, 375);
    connect(btn0, &QPushButton::clicked, this, &LinkNameDialog::btn0_Click);
    connect(btn1, &QPushButton::clicked, this, &LinkNameDialog::btn1_Click);
    // The calls build one chain, Text1, btn1, btn0, List2. Each puts its second widget behind its
    // first, so their order counts.
    setTabOrder(Text1, btn1);
    setTabOrder(btn1, btn0);
    setTabOrder(btn0, List2);
    resize(plat::twipsToPixels(DialogWidth), plat::twipsToPixels(3360));
}

void LinkNameDialog::open(const QString &mode, const QString &firstButton, int heightTwips, bool matches)
{
    btn0->setText(firstButton);
    LinkDialogMode = mode;
    // Comes before activate(), which centres the window by its current size.
    resize(plat::twipsToPixels(DialogWidth), plat::twipsToPixels(heightTwips));
    List2->setVisible(matches);
    // With the match list shown the buttons go below it (it ends at 840 + 1560 = 2400); without it
    // they take its place and end at 840 + 375 = 1215, within the 1380 that an add or a rename
    // asks for.
    const double top = matches ? 2760 : 840;
    common::ui::placeInTwips(btn0, 2160, top, 975, 375);
    common::ui::placeInTwips(btn1, 3120, top, 975, 375);
    show();
    activate();
    m_main->disableUnder(this);
}

void LinkNameDialog::activate()
{
    const QSize screen = screenTwips();
    move(plat::twipsToPixels((screen.width() - plat::pixelsToTwips(width())) / 2.0),
         plat::twipsToPixels((screen.height() - plat::pixelsToTwips(height())) / 2.0));
    common::ui::MakeTopmost(this);
    common::ui::RoundCorners(this);
    // Both lists are emptied together, since a row of List2 is looked up at the same row of List3.
    List2->clear();
    List3.clear();
    // Text left from a cancelled use is selected, so that typing replaces it.
    if (!Text1->text().isEmpty())
        Text1->selectAll();
    plat::ui::askForKeys(this, plat::ui::Keys::ActivateAndRaise, plat::ui::Answering::User);
    Text1->setFocus();
}

void LinkNameDialog::closeDialog()
{
    m_main->enableAfterDialog();
    hide();
}

// The dialog has no control box: only its buttons close it. A close from the
// window manager (Alt+F4) is refused; hiding the dialog that way would leave
// the main window disabled with nothing to enable it.
void LinkNameDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

// Selects the whole text for overtyping, outer blanks included. A blank text leaves selection and
// focus as they are.
void LinkNameDialog::pSefocus()
{
    if (Text1->text().trimmed().isEmpty())
        return;
    Text1->setSelection(0, int(Text1->text().size()));
    Text1->setFocus();
}

// The called method decides whether the dialog closes: pAdd and pEdit keep it open after a refusal
// or a failed save, and the two finds leave it open so that a match can be clicked. A mode not
// listed here does nothing.
void LinkNameDialog::btn0_Click()
{
    if (LinkDialogMode == QLatin1String("add"))
        m_main->pAdd();
    else if (LinkDialogMode == QLatin1String("edit"))
        m_main->pEdit();
    else if (LinkDialogMode == QLatin1String("find"))
        m_main->pFind();
    else if (LinkDialogMode == QLatin1String("find2"))
        m_main->pFind2();
}

void LinkNameDialog::btn1_Click()
{
    m_main->enableAfterDialog();
    Label0->setText(QStringLiteral("Link Name"));
    Label0->adjustSize();
    hide();
}

// Turns the clicked match into a row of the list that was searched. If a find hit links 2 and 5,
// List3 holds "2" and "5", and a click on the second match selects row 5 of List0.
void LinkNameDialog::List2_Click()
{
    if (!FindHit)
        return;
    const int row = List2->currentRow();
    if (row < 0 || row >= List3.size())
        return;
    bool ok = false;
    const int n = List3[row].toInt(&ok);
    if (!ok)
        return;
    // The mode tells which list the index belongs to. The index is checked against that list's
    // present length, which may differ from the one at the time of the find.
    if (LinkDialogMode == QLatin1String("find2")) {
        if (n < m_main->File2->count())
            m_main->File2->setCurrentRow(n);
    } else if (n < m_main->List0->count()) {
        m_main->List0->setCurrentRow(n);
    }
}

void LinkNameDialog::keepOnScreen()
{
    const QSize screen = screenTwips();
    const int w = plat::pixelsToTwips(width());
    const int h = plat::pixelsToTwips(height());
    int left = plat::pixelsToTwips(x());
    int top = plat::pixelsToTwips(y());
    if (left < 0)
        left = 0;
    if (left > screen.width() - w)
        left = screen.width() - w;
    if (top < 0)
        top = 0;
    // 450 twips stay free below the dialog: on a screen 16200 high, a dialog of 1380 gets a top of
    // at most 14370.
    if (top > screen.height() - h - 450)
        top = screen.height() - h - 450;
    move(plat::twipsToPixels(left), plat::twipsToPixels(top));
}

void LinkNameDialog::mousePressEvent(QMouseEvent *event)
{
    // Only the left button alone drags; pressing another one while it is held ends the drag.
    m_dragging = event->buttons() == Qt::LeftButton;
    if (m_dragging)
        m_dragStart = event->position().toPoint();
}

void LinkNameDialog::mouseMoveEvent(QMouseEvent *event)
{
    // The position is relative to the dialog, which moves along, so the difference is just the
    // step still to make: grabbed at (10, 10) with the pointer now at (25, 12), the window moves
    // by (15, 2).
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(pos() + event->position().toPoint() - m_dragStart);
}

void LinkNameDialog::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
    keepOnScreen();
}

bool LinkNameDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text1 && event->type() == QEvent::MouseButtonDblClick) {
        pSefocus();
        // Consumed, so that the line edit does not go on to select just the word under the
        // pointer.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pictavo
