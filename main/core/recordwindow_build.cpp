// The record window's controls as they stand at design time; loading the
// window and the layout mirror then give the field controls their places.

#include "common/art/builtinart.h"
#include "main/core/recordwindow.h"

#include "common/settingskeys.h"
#include "main/core/appstate.h"
#include "platform/units.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCursor>

namespace keys = common::keys;

namespace core {

namespace {

// Builds the object name of an array element: indexed("txt", 3) gives "txt(3)". Name and index
// have to match the element, since the name is what tells it apart from its siblings.
QString indexed(const char *name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// Hands back the pointer it was given with its concrete type, so that creating, naming and storing
// a control fit in one expression. A control marked shown inside a hidden panel appears once that
// panel is shown; one marked hidden stays hidden until it is shown itself.
template <typename W> W *named(W *w, const QString &name, bool shown = true)
{
    w->setObjectName(name);
    w->setVisible(shown);
    return w;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, double l, double t, double w,
                    double h, const QString &tip = QString())
{
    auto *b = named(new QPushButton(caption, parent), name);
    // Tab reaches the button but a click does not move the focus to it, so the field the user was
    // in keeps the keyboard.
    b->setFocusPolicy(Qt::TabFocus);
    // The buttons are sized for the classic face's captions with its narrow
    // margins.
    b->setStyleSheet(QStringLiteral("QPushButton { padding-left: 0px; padding-right: 0px; }"));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    common::vb::move(b, l, t, w, h);
    return b;
}

// Marks the controls that show only a picture: they stand behind the
// buttons of their container.
const char *const PictureOnly = "pictureOnly";

// The label's parent decides which buttons it is later stacked behind. A pixmap smaller than the
// label sits in its top left corner, and the property is what the pass at the end of
// buildEditPanel looks for.
QLabel *picture(QWidget *parent, const QString &name, bool shown)
{
    auto *l = named(new QLabel(parent), name, shown);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setProperty(PictureOnly, true);
    return l;
}

// Puts a picture-only control just behind the rearmost button (push, check
// or option button) of its container, so that a button it overlaps stays
// visible and takes its clicks.
void stackUnderButtons(QLabel *picture)
{
    // Qt keeps the child list in stacking order, so the first button met is the rearmost one. The
    // return must follow stackUnder at once, as that call reorders the very list being walked. A
    // container without buttons leaves the picture where it was.
    for (QObject *o : picture->parentWidget()->children()) { // rearmost first
        if (auto *b = qobject_cast<QAbstractButton *>(o)) {
            picture->stackUnder(b);
            return;
        }
    }
}

} // namespace

// The controls have to exist before the connect calls, because connectHandlers and connectChrome
// use the control pointers directly. The timers only get their intervals here; none is started.
RecordWindow::RecordWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPad"));
    // The design font of the window's buttons, lists and bar.
    setFont(plat::makeFont(QStringLiteral("MS Sans Serif"), 8.25, false, false));
    for (QTimer *t : {&Timer1, &Timer2, &Timer4, &Timer5, &Timer22, &Timer33, &Timer44, &Tauto})
        t->stop();
    Timer1.setInterval(500);
    Timer2.setInterval(300);
    Timer4.setInterval(100);
    Timer5.setInterval(100);
    Timer22.setInterval(150);
    Timer33.setInterval(150);
    Timer44.setInterval(150);
    Tauto.setInterval(777);
    // A QTimer repeats by default; stopping it first makes each start of Timer1 lead to a single
    // mirror pass, 500 ms later.
    connect(&Timer1, &QTimer::timeout, this, [this] {
        Timer1.stop();
        pMirrorLayout();
    });
    buildControls();
    connectHandlers();
    connectEditHandlers();
    connectSearch();
    connectChrome();
}

void RecordWindow::setMenuHost(MenuHost *host)
{
    // A null host selects the built-in m_noMenus, so the right-click handlers can call m_menus
    // without a check. Only the pointer is kept, so a host must outlive its use here.
    m_menus = host ? host : &m_noMenus;
}

// Joins the view set, the list, the step buttons and two of the timers to their handlers. Indexes
// are captured by value, so every lambda keeps the number of its own control.
void RecordWindow::connectHandlers()
{
    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    for (int i = 0; i <= 16; ++i) {
        // There is no txt(7): buildControls makes only a label for that index, so connecting it
        // would use a pointer that was never set there.
        if (i == 7)
            continue;
        connect(txt[i], &TextBox::changed, this, [this, i] { txt_Change(i); });
        connect(txt[i], &TextBox::doubleClicked, this, [this, i] { selectWhole(txt[i]); });
        // The focus and MenuField are set before the menu opens, so that the field's index is
        // already known when a menu command runs.
        connect(txt[i], &TextBox::rightClicked, this, [this, i] {
            txt[i]->setFocus();
            MenuField = i;
            m_menus->popupField(QCursor::pos());
        });
    }
    connect(txtMain[0], &TextBox::doubleClicked, this, [this] { selectWhole(txtMain[0]); });
    connect(txtMain[0], &TextBox::rightClicked, this, [this] {
        // The setting is read at each right click; any text other than "1" asks for the menu with
        // saveAs true.
        const bool saveAs = setting(keys::Tsaveauto) != QLatin1String("1");
        txtMain[0]->setFocus();
        m_menus->popupBody(QCursor::pos(), saveAs);
    });
    // The text box reads its answer through the pointer, so refuse is set before showPaste takes
    // over in place of the box's own paste.
    connect(txtMain[0], &TextBox::pasteRequested, this, [this](bool *refuse) {
        *refuse = true;
        showPaste();
    });
    for (int i = 0; i < 30; ++i)
        connect(Chbox[i], &CheckBox::click, this, [this, i] { Chbox_Click(i); });
    // The 48 option buttons are the 8 groups of 6 made in buildControls.
    for (int i = 0; i < 48; ++i)
        connect(rbtn[i], &OptionButton::click, this, [this, i] { rbtn_Click(i); });
    connect(cmdNext, &QPushButton::clicked, this, &RecordWindow::cmdNext_Click);
    connect(cmdBack, &QPushButton::clicked, this, &RecordWindow::cmdBack_Click);
    for (int i = 0; i < 4; ++i)
        connect(btn[i], &QPushButton::clicked, this, [this, i] { btn_Click(i); });
    connect(&Timer2, &QTimer::timeout, this, &RecordWindow::Timer2_Timer);
    connect(&Tauto, &QTimer::timeout, this, &RecordWindow::Tauto_Timer);
    // Mouse tracking delivers move events with no button held down, so the event filter can follow
    // mere hovering over these controls.
    for (QWidget *w : std::initializer_list<QWidget *>{Image1, Image123, Image2, Image3, Image4, Frame[0]}) {
        w->installEventFilter(this);
        w->setMouseTracking(true);
    }
}

// Creates the controls parent first, as a child needs its container. Qt's parent ownership deletes
// them with the window. The three panel builders run in a fixed order: buildBar fills the Frame(0)
// made by buildListPanel, and buildEditPanel ends with the stacking of everything built before it.
void RecordWindow::buildControls()
{
    picClientArea = named(new Panel(this), QStringLiteral("picClientArea"));
    bMin = named(new QPushButton(QStringLiteral("_"), this), QStringLiteral("bMin"));
    bMin->setToolTip(QStringLiteral(" Minimize "));
    cmbExit = named(new QPushButton(QStringLiteral("x"), this), QStringLiteral("cmbExit"));
    cmbExit->setToolTip(QStringLiteral(" Close "));
    // The skin places the title buttons; without a skin they stay hidden.
    bMin->hide();
    cmbExit->hide();

    QWidget *area = picClientArea;

    // View set: design captions and sizes; every field control hidden.
    for (int i = 0; i <= 16; ++i) {
        Label[i] = named(new AutoLabel(QStringLiteral("Name"), area), indexed("Label", i), false);
        if (i == 7)
            continue;
        // Fields 0 to 6 take one line, 8 to 16 several.
        txt[i] = named(new TextBox(i <= 6 ? TextBox::SingleLine : TextBox::MultiLine, area), indexed("txt", i), false);
        txt[i]->setMaxLength(50);
        txt[i]->setLocked(true);
        common::vb::move(txt[i], 0, 0, 1215, 250);
    }
    txtMain[0] = named(new TextBox(TextBox::MultiLineScroll, area), indexed("txtMain", 0), false);
    txtMain[0]->setLocked(true);
    common::vb::move(txtMain[0], 0, 0, 3000, 1000);
    // Element 1 of txtMain is missing here because it belongs to the edit panel; buildEditPanel
    // creates it.
    txtMain[2] = named(new TextBox(TextBox::MultiLineScroll, area), indexed("txtMain", 2), false);
    for (int i = 0; i < 30; ++i) {
        Chbox[i] = named(new CheckBox(QStringLiteral("Check%1").arg(i + 1), area), indexed("Chbox", i), false);
        common::vb::move(Chbox[i], 0, 0, 1100, 255);
    }
    for (int g = 0; g < 8; ++g) {
        Rfield[g] = named(new Panel(area, true), indexed("Rfield", g), false);
        common::vb::move(Rfield[g], 0, 0, 5000, 650);
        for (int j = 0; j < 6; ++j) {
            // Groups share one flat array: group 2, position 3 is rbtn(15), captioned Option4,
            // with its left edge at 120 + 810 * 3 = 2550. The last button, rbtn(47), ends at 120 +
            // 4050 + 795 = 4965, just inside the 5000 wide panel.
            const int k = 6 * g + j;
            rbtn[k] = named(new OptionButton(QStringLiteral("Option%1").arg(j + 1), Rfield[g]), indexed("rbtn", k));
            common::vb::move(rbtn[k], 120 + 810 * j, 240, 795, 255);
        }
    }
    Image1 = picture(area, QStringLiteral("Image1"), false);
    Image123 = picture(area, QStringLiteral("Image123"), false);

    buildListPanel();
    buildBar();
    buildEditPanel();
}

// Creates both the bar's empty frame and the list panel, and fills only the latter.
void RecordWindow::buildListPanel()
{
    Frame[0] = named(new Panel(picClientArea), indexed("Frame", 0));
    common::vb::move(Frame[0], 0, 0, 5895, 375);
    Frame[1] = named(new Panel(picClientArea), indexed("Frame", 1));
    common::vb::move(Frame[1], 0, 0, 3375, 855);
    QWidget *f1 = Frame[1];
    cmbFolder = button(f1, QStringLiteral("cmbFolder"), QStringLiteral("Menu"), 0, 0, 570, 255);
    btn[0] = button(f1, indexed("btn", 0), QStringLiteral(">>>"), 0, 240, 345, 195,
                    QStringLiteral("SlideShow (play-pause)"));
    btn[1] =
        button(f1, indexed("btn", 1), QStringLiteral("<"), 360, 240, 195, 195, QStringLiteral("skip to FirstRecord"));
    btn[2] =
        button(f1, indexed("btn", 2), QStringLiteral("a >z"), 0, 435, 555, 195, QStringLiteral("arrange from A to Z"));
    btn[3] =
        button(f1, indexed("btn", 3), QStringLiteral("z >a"), 0, 630, 555, 195, QStringLiteral("arrange from Z to A"));
    List1 = named(new QListWidget(f1), QStringLiteral("List1"));
    common::vb::move(List1, 600, 0, 2655, 645);
    // List2 has exactly the rectangle of List1, so one can replace the other by visibility alone.
    List2 = named(new QListWidget(f1), QStringLiteral("List2"), false);
    common::vb::move(List2, 600, 0, 2655, 645);
    // Rows of one line in one font: the lists lay out in constant time per
    // row, and, as list boxes do, they scroll only up and down.
    for (QListWidget *l : {List1, List2}) {
        l->setUniformItemSizes(true);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // At 2920 the two arrows overlap the right end of the lists, which reach from 600 to 3255.
    // They are created after the lists and so stand in front of them.
    cmdBack = button(f1, QStringLiteral("cmdBack"), QStringLiteral("\u25B2"), 2920, 0, 375, 375);
    cmdNext = button(f1, QStringLiteral("cmdNext"), QStringLiteral("\u25BC"), 2920, 360, 375, 375);
    bFr2size = button(f1, QStringLiteral("bFr2size"), QStringLiteral("-"), 600, 655, 135, 195);
    bFr2size->installEventFilter(this);
    Label9 = named(new AutoLabel(QStringLiteral("All:"), f1), QStringLiteral("Label9"));
    common::vb::move(Label9, 960, 645);
    connect(bFr2size, &QPushButton::clicked, this, &RecordWindow::bFr2size_Click);
}

// Needs Frame(0) from buildListPanel. Two sets of buttons share the bar's right part: bFind, from
// 3960 to 4935, covers the places of cmdAdd, bEdit and cmdRemove in part, which is why only one
// set starts out visible.
void RecordWindow::buildBar()
{
    QWidget *f0 = Frame[0];
    txtFind = named(new TextBox(TextBox::SingleLine, f0), QStringLiteral("txtFind"));
    common::vb::move(txtFind, 120, 0, 2055, 360);
    cboFind = named(new QComboBox(f0), QStringLiteral("cboFind"));
    common::vb::move(cboFind, 2160, 0, 1695, 360);
    // Created after cboFind, whose span of 2160 to 3855 includes this place, so the button lies
    // over the end of the combo box.
    cmdFind = button(f0, QStringLiteral("cmdFind"), QStringLiteral("Find"), 3360, 0, 495, 255);
    cmdAdd = button(f0, QStringLiteral("cmdAdd"), QStringLiteral("Add"), 3840, 0, 495, 255,
                    QStringLiteral("Add a new record"));
    bEdit = button(f0, QStringLiteral("bEdit"), QStringLiteral("Edit"), 4320, 0, 495, 255);
    cmdRemove = button(f0, QStringLiteral("cmdRemove"), QStringLiteral("Delete"), 4800, 0, 615, 255);
    bFind = button(f0, QStringLiteral("bFind"), QStringLiteral("Find"), 3960, 0, 975, 255);
    bFind2 = button(f0, QStringLiteral("bFind2"), QStringLiteral("Another search"), 4300, 0, 1250, 255);
    cmdClear = button(f0, QStringLiteral("cmdClear"), QStringLiteral("X"), 5625, 0, 200, 210,
                      QStringLiteral("close find tool"));
    bCancel = button(f0, QStringLiteral("bCancel"), QStringLiteral("X"), 5625, 0, 200, 200,
                     QStringLiteral("close find tool"));
    // The search panel shows its own controls; the command buttons stand
    // in front of them until then.
    for (QWidget *w : std::initializer_list<QWidget *>{bFind, bFind2, cmdClear, bCancel})
        w->hide();
    Image2 = picture(f0, QStringLiteral("Image2"), true);
    Image2->setPixmap(art::picture(QStringLiteral("folder-closed")));
    common::vb::move(Image2, 5520, 0, 240, 240);
    // The open folder shares the square of the closed one in Image2, so switching their visibility
    // swaps the picture without moving anything.
    Image3 = picture(f0, QStringLiteral("Image3"), false);
    Image3->setPixmap(art::picture(QStringLiteral("folder-open")));
    Image3->setCursor(Qt::PointingHandCursor);
    Image3->setToolTip(QStringLiteral("Own folder of this record"));
    common::vb::move(Image3, 5520, 0, 240, 240);
    LCount = named(new QLabel(QStringLiteral("0"), f0), QStringLiteral("LCount"), false);
    // QLabel otherwise guesses whether a text is rich text; plain format shows any markup
    // characters literally.
    LCount->setTextFormat(Qt::PlainText);
    Label8 = named(new QLabel(QStringLiteral("0"), f0), QStringLiteral("Label8"), false);
    Label8->setTextFormat(Qt::PlainText);

    // The picture inside is marked shown, so showing this frame is enough to bring it up.
    Frame[4] = named(new Panel(picClientArea), indexed("Frame", 4), false);
    common::vb::move(Frame[4], 6000, 0, 300, 375);
    Image4 = picture(Frame[4], QStringLiteral("Image4"), true);
    Image4->setPixmap(art::picture(QStringLiteral("browser")));
    Image4->setCursor(Qt::PointingHandCursor);
    Image4->setToolTip(QStringLiteral("Pictavo"));
    common::vb::move(Image4, 0, 35, 240, 240);
}

// Builds the editable twins of the view set under the same indexes. Frame(3) must start hidden:
// closeEvent takes its being visible as a sign that a record is being added or edited, and then
// cancels that instead of closing.
void RecordWindow::buildEditPanel()
{
    Frame[3] = named(new Panel(picClientArea), indexed("Frame", 3), false);
    QWidget *f3 = Frame[3];
    for (int i = 0; i <= 16; ++i) {
        Label2[i] = named(new AutoLabel(QStringLiteral("Name"), f3), indexed("Label2", i), false);
        if (i == 7)
            continue;
        // Same line modes and length limit as the view set's txt, but without setLocked, as these
        // boxes take the user's input.
        txt2[i] = named(new TextBox(i <= 6 ? TextBox::SingleLine : TextBox::MultiLine, f3), indexed("txt2", i), false);
        txt2[i]->setMaxLength(50);
        common::vb::move(txt2[i], 0, 0, 1215, 250);
    }
    // An extra label with no caption; the view set has no counterpart, its labels ending at 16.
    Label2[17] = named(new AutoLabel(QString(), f3), indexed("Label2", 17), false);
    txtMain[1] = named(new TextBox(TextBox::MultiLineScroll, f3), indexed("txtMain", 1));
    common::vb::move(txtMain[1], 0, 0, 3000, 1000);
    for (int i = 0; i < 30; ++i) {
        Chbox2[i] = named(new CheckBox(QStringLiteral("Check%1").arg(i + 1), f3), indexed("Chbox2", i), false);
        common::vb::move(Chbox2[i], 0, 0, 1100, 255);
    }
    for (int g = 0; g < 8; ++g) {
        Rfield2[g] = named(new Panel(f3, true), indexed("Rfield2", g), false);
        common::vb::move(Rfield2[g], 0, 0, 5000, 650);
        for (int j = 0; j < 6; ++j) {
            const int k = 6 * g + j;
            rbtn2[k] = named(new OptionButton(QStringLiteral("Option%1").arg(j + 1), Rfield2[g]), indexed("rbtn2", k));
            common::vb::move(rbtn2[k], 120 + 810 * j, 240, 795, 255);
        }
    }
    Image21 = picture(f3, QStringLiteral("Image21"), true);
    // The empty picture frame, stretched over the picture box.
    Image21->setPixmap(art::picture(QStringLiteral("picture-frame")));
    Image21->setScaledContents(true);
    Image2123 = picture(f3, QStringLiteral("Image2123"), true);
    picOriginal = picture(f3, QStringLiteral("picOriginal"), false);
    picResized = picture(f3, QStringLiteral("picResized"), false);

    // A child of the edit panel, so the save and picture buttons come and go with it.
    Frame[2] = named(new Panel(f3), indexed("Frame", 2));
    common::vb::move(Frame[2], 0, 0, 6615, 600);
    QWidget *f2 = Frame[2];
    cmdSave = button(f2, QStringLiteral("cmdSave"), QStringLiteral("Save"), 0, 120, 975, 375);
    cmdCancel = button(f2, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), 1320, 120, 975, 375);
    bOpen = button(f2, QStringLiteral("bOpen"), QStringLiteral("Load Picture"), 2640, 120, 975, 375);
    bDelPicture = button(f2, QStringLiteral("bDelPicture"), QStringLiteral("Delete Picture"), 4320, 120, 1335, 255);
    // Index 30 lies outside the loop above and sits in the button row, not among the record's
    // fields.
    Chbox2[30] = named(new CheckBox(QStringLiteral(" Pictavo"), f2), indexed("Chbox2", 30));
    Chbox2[30]->setToolTip(QStringLiteral("Add link to  Pictavo"));
    common::vb::move(Chbox2[30], 4320, 360, 1335, 255);
    bFR = button(f2, QStringLiteral("bFR"), QStringLiteral("Find"), 5960, 310, 615, 255);

    // Stacking: the list panel lies in front of the bar, the picture-browser
    // panel in front of both, the edit panel over the view set.
    Frame[0]->raise();
    // Each raise goes to the very front, so the order of these calls is the stacking from back to
    // front: 0, 1, 4, 3.
    Frame[1]->raise();
    Frame[4]->raise();
    Frame[3]->raise();
    // This waits until the containers hold their buttons. findChildren returns a list of its own,
    // so restacking does not disturb the loop. Pictures of one container go directly beneath the
    // same button in turn, which keeps their order among themselves: Image2123 stays in front of
    // Image21.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->property(PictureOnly).toBool())
            stackUnderButtons(l);
}

// Brings a picture in front of its fellow pictures while keeping it behind the buttons. The raise
// must come first; done last, it would cover them. In a container without buttons the picture
// stays frontmost.
void RecordWindow::raisePicture(QLabel *picture)
{
    picture->raise();
    stackUnderButtons(picture);
}

} // namespace core
