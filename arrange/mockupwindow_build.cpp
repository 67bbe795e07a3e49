// The mock-up window: its objects and property panels as built, and the
// single instance.

#include "arrange/mockupwindow.h"

#include "arrange/mockuphelpers.h"
#include "platform/units.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace arrange {

using namespace mockup;

double screenWidthTwips()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? double(plat::pixelsToTwips(s->size().width())) : 19200.0;
}

double screenHeightTwips()
{
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? double(plat::pixelsToTwips(s->size().height())) : 14400.0;
}

OutlineShape::OutlineShape(QWidget *parent) : QFrame(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    restyle();
}

void OutlineShape::setBorderColor(const QColor &c)
{
    m_border = c;
    restyle();
}

void OutlineShape::setFillColor(const QColor &c)
{
    m_fill = c;
    restyle();
}

// Rebuilds the whole sheet from both colours, so changing one keeps the other. The type selector
// needs -- where C++ has ::, and naming the class keeps the rule off other child widgets. An
// invalid fill, the start value, comes out as transparent.
void OutlineShape::restyle()
{
    setStyleSheet(QStringLiteral("arrange--OutlineShape { border: 2px solid %1; background: %2; }")
                      .arg(m_border.name(), m_fill.isValid() ? m_fill.name() : QStringLiteral("transparent")));
}

// Builds the window on the first call and again after an unload, because the QPointer turns null
// when its window is deleted. The pointer is assigned only once the constructor has returned, so
// code run by the constructor must not call this function: it would still find null and start
// another window.
MockupWindow &mockupWindow()
{
    QPointer<MockupWindow> &w = state().mockup;
    if (!w)
        w = new MockupWindow();
    return *w;
}

bool mockupWindowLoaded()
{
    return !state().mockup.isNull();
}

void unloadMockupWindow()
{
    // The tool window goes first, while the mock-up that owns it still exists. The mock-up is then
    // deleted at once, not through the event loop, so one of its handlers must not touch its
    // members after this call. With none loaded, deleting null does nothing.
    unloadToolWindow();
    delete state().mockup.data();
}

// The order matters: buildPanels() puts its controls into the Frame panels that build() creates,
// and connectPanels() follows once both sets exist. Timer1 is only configured here, while Timer2
// starts at once, which works because the outlines its tick recolours are built by then.
MockupWindow::MockupWindow() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("Selection"));
    setWindowTitle(QStringLiteral("SELECT AN OBJECT AND MOVE IT TO A ZAV PLASE (drag and drop it)"));
    setAutoFillBackground(true);
    setMouseTracking(true);
    build();
    buildPanels();
    connectPanels();
    Timer1.setInterval(333);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        Timer1.stop();
        formActivate(); // the buttons are coloured even where no activation comes
        guarded([] { toolWindowLink().showOwned(); });
    });
    Timer2.setInterval(300);
    connect(&Timer2, &QTimer::timeout, this, &MockupWindow::timer2Tick);
    Timer2.start();
}

MockupWindow::~MockupWindow() = default;

// Creation order sets the stacking order among siblings, so a later control lies above an earlier
// one it overlaps. Positions are in twips relative to the parent. The objects to be laid out get
// placeholder texts here but no geometry.
void MockupWindow::build()
{
    // The strip across the top with the interface picture.
    for (int f = 0; f < 8; ++f) {
        // Eight panels share one spot: 0 to 6 hold the property panels and 7 the picture strip,
        // which alone starts visible.
        Frame[size_t(f)] = new common::Panel(this);
        Frame[size_t(f)]->setObjectName(QStringLiteral("Frame_%1").arg(f));
        common::vb::move(Frame[size_t(f)], 0, 0, f == 7 ? 8055 : 7455, 1090);
        Frame[size_t(f)]->setAutoFillBackground(true);
        common::vb::setVisible(Frame[size_t(f)], f == 7);
    }
    Picture1 = new QLabel(Frame[7]);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    common::vb::move(Picture1, 0, 0, 8055, 1090);
    // Index 17 lies beyond the loop below, which makes 0 to 16, and is not passed to watch(), so
    // this label cannot be dragged.
    Label1[17] = new common::AutoLabel(QStringLiteral("0 from 0"), Picture1);
    Label1[17]->setTextFormat(Qt::PlainText);
    Label1[17]->setObjectName(QStringLiteral("Label1_17"));
    common::vb::move(Label1[17], 120, 780, 1000, 255);
    for (int i = 0; i < 3; ++i) {
        Shape2[size_t(i)] = new OutlineShape(Picture1);
        Shape2[size_t(i)]->setObjectName(QStringLiteral("Shape2_%1").arg(i));
        common::vb::move(Shape2[size_t(i)], i == 0 ? 3380 : (i == 1 ? 2500 : 5900), 0, 120, 1090);
    }

    for (int i = 0; i < 17; ++i) {
        Text1[size_t(i)] = new common::TextBox(i == 7 ? common::TextBox::MultiLine : common::TextBox::SingleLine, this);
        Text1[size_t(i)]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[size_t(i)]->setText(QStringLiteral("Text1"));
        Text1[size_t(i)]->setLocked(true);
        watch(Text1[size_t(i)], PanelKind::Text, i);
        // The inner editor is a separate widget with mouse events of its own, so it is registered
        // beside the box; both entries lead to the same Text1 element.
        watch(Text1[size_t(i)]->editor(), PanelKind::Text, i);
        // Captions are plain text, whatever they hold.
        Label1[size_t(i)] = new common::AutoLabel(QStringLiteral("Label1"), this);
        Label1[size_t(i)]->setTextFormat(Qt::PlainText);
        Label1[size_t(i)]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        watch(Label1[size_t(i)], PanelKind::Label, i);
    }
    Image1 = new QFrame(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFrameShape(QFrame::Box);
    // There is a single image, and press() leaves selectedIndex alone for this kind, so the 0
    // selects nothing.
    watch(Image1, PanelKind::Image, 0);
    for (int i = 0; i < 30; ++i) {
        Check[size_t(i)] = new common::CheckBox(QStringLiteral("Check"), this);
        Check[size_t(i)]->setObjectName(QStringLiteral("Check_%1").arg(i));
        Check[size_t(i)]->setAutoFillBackground(true);
        watch(Check[size_t(i)], PanelKind::Check, i);
    }
    for (int g = 0; g < 8; ++g) {
        Rfield[size_t(g)] = new common::Panel(this, true);
        Rfield[size_t(g)]->setObjectName(QStringLiteral("Rfield_%1").arg(g));
        Rfield[size_t(g)]->setAutoFillBackground(true);
        Rfield[size_t(g)]->setToolTip(QStringLiteral("Radiofield %1").arg(g + 1));
        watch(Rfield[size_t(g)], PanelKind::Field, g);
        // Children of the field use its coordinates and move along with it. This outline and the
        // T2 marker are made before the option buttons and so start beneath them; press() raises
        // the marker when it is used.
        Shape1[size_t(g)] = new OutlineShape(Rfield[size_t(g)]);
        Shape1[size_t(g)]->setObjectName(QStringLiteral("Shape1_%1").arg(g));
        Shape1[size_t(g)]->setBorderColor(Qt::white);
        T2[size_t(g)] = new QFrame(Rfield[size_t(g)]);
        T2[size_t(g)]->setObjectName(QStringLiteral("T2_%1").arg(g));
        T2[size_t(g)]->setAttribute(Qt::WA_TransparentForMouseEvents);
        T2[size_t(g)]->setAutoFillBackground(true);
        common::vb::setVisible(T2[size_t(g)], false);
        for (int k = 0; k < 6; ++k) {
            // Six options to a field: field 2 with k 3 gives rbtn[15], and press() gets the field
            // back as 15 / 6 = 2.
            const int i = 6 * g + k;
            rbtn[size_t(i)] = new common::OptionButton(QStringLiteral("Option"), Rfield[size_t(g)]);
            rbtn[size_t(i)]->setObjectName(QStringLiteral("rbtn_%1").arg(i));
            rbtn[size_t(i)]->setAutoFillBackground(true);
            watch(rbtn[size_t(i)], PanelKind::Option, i);
        }
        // Made after the option buttons so that it lies above them.
        RBShape[size_t(g)] = new OutlineShape(Rfield[size_t(g)]);
        RBShape[size_t(g)]->setObjectName(QStringLiteral("RBShape_%1").arg(g));
        RBShape[size_t(g)]->setBorderColor(BlinkRed);
        common::vb::move(RBShape[size_t(g)], 0, 0, 735, 255);
        common::vb::setVisible(RBShape[size_t(g)], false);
    }
    // Marker for objects placed directly on the window; options use the T2 of their field because
    // their coordinates are relative to it. It lets the mouse through, so it does not take events
    // from the object beneath.
    T = new QFrame(this);
    T->setObjectName(QStringLiteral("T"));
    T->setAttribute(Qt::WA_TransparentForMouseEvents);
    T->setAutoFillBackground(true);
    common::vb::setVisible(T, false);
    Share1 = new OutlineShape(this);
    Share1->setObjectName(QStringLiteral("Share1"));
    Share1->setBorderColor(BlinkRed);
    common::vb::setVisible(Share1, false);
    ContrLabel = new common::AutoLabel(QStringLiteral("ContrLabel"), this);
    ContrLabel->setTextFormat(Qt::PlainText);
    ContrLabel->setObjectName(QStringLiteral("ContrLabel"));
    common::vb::setVisible(ContrLabel, false);
    ContrLabel->refit();
    // The panels were created first, so the objects made since would cover them; raising puts the
    // strip back on top.
    for (QFrame *f : Frame)
        f->raise();
}

// Registers a widget for dragging: eventFilter() finds it in m_objects by the widget that got the
// event, then works on owner. A text box's owner is looked up in Text1, so that element must be
// set before the call. Mouse tracking delivers moves without a held button, which moveOver() needs
// to name the object under the pointer.
void MockupWindow::watch(QWidget *w, PanelKind kind, int index)
{
    QWidget *owner = w;
    if (kind == PanelKind::Text)
        owner = Text1[size_t(index)];
    m_objects.insert(w, ObjectRef{kind, index, owner});
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

void MockupWindow::buildPanels()
{
    auto bar = [this](int i, QWidget *parent, double l, double t, double w, double h, int min, int max) {
        auto *s = new QScrollBar(Qt::Horizontal, parent);
        s->setObjectName(QStringLiteral("Scroll_%1").arg(i));
        // A new bar stands at 0, so a minimum above 0 moves its value and emits valueChanged here,
        // before connectPanels() has run.
        s->setRange(min, max);
        s->setSingleStep(25);
        s->setPageStep(25);
        common::vb::move(s, l, t, w, h);
        Scroll[size_t(i)] = s;
    };
    auto box = [](const QString &name, const QString &caption, QWidget *parent, double l, double t, double w,
                  double h) {
        auto *c = new common::CheckBox(caption, parent);
        c->setObjectName(name);
        c->setTristate(false);
        common::vb::move(c, l, t, w, h);
        return c;
    };
    auto corners = [](std::array<QPushButton *, 4> &arr, const QString &name, QWidget *parent, double col1,
                      double col2) {
        for (int k = 0; k < 4; ++k) {
            // The buttons form a two by two grid with equal colours on the diagonals: light green
            // for 1 and 4, light yellow for 2 and 3. For k = 2 the remainder is 0 and k is not
            // below 2, so button 3 lands in col1 at 720.
            arr[size_t(k)] = smallButton(QString::number(k + 1), parent, (k == 0 || k == 3) ? 0x0080FF80 : 0x0080FFFF);
            arr[size_t(k)]->setObjectName(QStringLiteral("%1_%2").arg(name).arg(k));
            common::vb::move(arr[size_t(k)], (k % 2) ? col2 : col1, k < 2 ? 360 : 720, 255, 255);
        }
    };
    auto heightWidth = [](QWidget *p) {
        // Only the Height label is returned: the text box panel keeps it in Label906[2], while the
        // other callers drop the result and leave the label to its parent.
        auto *h = label(QStringLiteral("Height:"), p, 0, 120, 510, 195);
        label(QStringLiteral("Width:"), p, 0, 720, 465, 195);
        return h;
    };
    auto helpPos = [](QWidget *p, double l) { label(QStringLiteral("Help-position"), p, l, 0, 1095, 255); };

    // Picture box.
    bar(0, Frame[0], 600, 360, 3255, 375, 1215, 3855);
    Check4 = box(QStringLiteral("Check4"), QStringLiteral("Visible"), Frame[0], 4320, 360, 855, 375);
    Check8 = box(QStringLiteral("Check8"), QStringLiteral("Mus not be empty"), Frame[0], 4320, 840, 1575, 255);
    Label906[10] = label(QStringLiteral("Size:"), Frame[0], 0, 480, 345, 195);
    helpPos(Frame[0], 6240);
    corners(b1i, QStringLiteral("b1i"), Frame[0], 6360, 6840);
    // Window.
    bar(1, Frame[1], 600, 120, 4095, 375, 5000, 32767);
    bar(2, Frame[1], 600, 600, 4095, 375, 7333, 32767);
    heightWidth(Frame[1]);
    // Field labels.
    Label906[11] = label(QStringLiteral("Label -Text  (type below)"), Frame[2], 1200, 120, 1935, 255);
    // eventFilter() asks this box for its editor at each mouse press, so Text0 has to exist before
    // the event loop delivers one.
    Text0 = new common::TextBox(common::TextBox::SingleLine, Frame[2]);
    Text0->setObjectName(QStringLiteral("Text0"));
    common::vb::move(Text0, 600, 360, 3135, 375);
    Check14 = box(QStringLiteral("Check14"), QStringLiteral("Visible"), Frame[2], 4440, 360, 1455, 375);
    helpPos(Frame[2], 6240);
    corners(b1, QStringLiteral("b1"), Frame[2], 6360, 6840);
    // Text boxes.
    bar(3, Frame[3], 600, 120, 2415, 375, 500, 9999);
    bar(4, Frame[3], 600, 600, 2415, 375, 500, 9999);
    Label906[2] = heightWidth(Frame[3]);
    Check2 = box(QStringLiteral("Check2"), QStringLiteral("Visible"), Frame[3], 3240, 0, 1575, 375);
    Check3 = box(QStringLiteral("Check3"), QStringLiteral("Must be no empty"), Frame[3], 3240, 600, 2895, 495);
    // Covers Check2 and Check3 when shown: it is created after them and spans 3120 to 6255, which
    // takes in both and ends short of the corner buttons at 6480.
    FrametxtName = new QFrame(Frame[3]);
    FrametxtName->setObjectName(QStringLiteral("FrametxtName"));
    FrametxtName->setAutoFillBackground(true);
    common::vb::move(FrametxtName, 3120, 0, 3135, 1095);
    common::vb::setVisible(FrametxtName, false);
    helpPos(Frame[3], 6360);
    corners(b1t, QStringLiteral("b1t"), Frame[3], 6480, 6960);
    // Check boxes.
    bar(5, Frame[4], 600, 120, 2415, 375, 200, 5000);
    bar(6, Frame[4], 600, 600, 2415, 375, 200, 7000);
    heightWidth(Frame[4]);
    Check1 = box(QStringLiteral("Check1"), QStringLiteral("Visible"), Frame[4], 3600, 0, 1335, 375);
    Checked = box(QStringLiteral("Checked"), QStringLiteral("Checked"), Frame[4], 5160, 120, 975, 255);
    Label906[12] = label(QStringLiteral("Label:"), Frame[4], 3240, 720, 495, 255);
    titlecheck = new common::TextBox(common::TextBox::SingleLine, Frame[4]);
    titlecheck->setObjectName(QStringLiteral("titlecheck"));
    common::vb::move(titlecheck, 3720, 600, 2535, 375);
    helpPos(Frame[4], 6360);
    corners(bch, QStringLiteral("bch"), Frame[4], 6480, 6960);
    // Options.
    bar(7, Frame[5], 600, 120, 2415, 375, 200, 5000);
    bar(8, Frame[5], 600, 600, 2415, 375, 200, 7000);
    heightWidth(Frame[5]);
    Check6 = box(QStringLiteral("Check6"), QStringLiteral("Visible"), Frame[5], 3600, 0, 1335, 375);
    Checked2 = box(QStringLiteral("Checked2"), QStringLiteral("Checked"), Frame[5], 5160, 120, 975, 255);
    Label906[15] = label(QStringLiteral("Label:"), Frame[5], 3240, 720, 495, 255);
    titlecheck2 = new common::TextBox(common::TextBox::SingleLine, Frame[5]);
    titlecheck2->setObjectName(QStringLiteral("titlecheck2"));
    common::vb::move(titlecheck2, 3720, 600, 2535, 375);
    helpPos(Frame[5], 6360);
    corners(brb, QStringLiteral("brb"), Frame[5], 6480, 6960);
    // Radio fields.
    bar(9, Frame[6], 600, 120, 2415, 375, 200, 5000);
    bar(10, Frame[6], 600, 600, 2415, 375, 200, 7000);
    heightWidth(Frame[6]);
    Check5 = box(QStringLiteral("Check5"), QStringLiteral("Visible"), Frame[6], 3600, 0, 1335, 375);
    Check7 = box(QStringLiteral("Check7"), QStringLiteral("Must be with a selection"), Frame[6], 3600, 840, 2175, 255);
    helpPos(Frame[6], 6360);
    corners(brf, QStringLiteral("brf"), Frame[6], 6360, 6840);

    common::vb::FontSpec bold;
    bold.name = QStringLiteral("Arial");
    bold.size = 13.5;
    bold.bold = true;
    // Check4, the picture panel's Visible box, is not in the list and does not get this font.
    for (common::CheckBox *c : {Check14, Check2, Check1, Check6, Check5})
        common::vb::setFont(c, bold);
}

} // namespace arrange
