// The mock-up window: its objects, loading the layout onto them, the property
// panels, dragging and sizing, the markers and the hand-back on closing.

#include "arrange/selection.h"

#include "arrange/designerstate.h"
#include "arrange/selection2.h"
#include "common/inifunctions.h"
#include "common/launchhelp.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"
#include "platform/process.h"
#include "platform/units.h"
#include "platform/usersettings.h"

#include <cmath>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace arrange {

namespace {

// Builds the mock-up window, fills it from the settings file and lets the user select, drag and
// size its objects. The constructor creates the objects, then the panels, then the connections;
// pLoad gives them their values. Mouse events on objects go through eventFilter to press, moveOver
// and release, while panel controls act on the object recorded in the shared designer state.
// Selection and Selection2 work as a pair, and unloading the first unloads the second. This
// pointer clears itself when the window is deleted, so the next call to selection() builds a new
// one.
QPointer<Selection> g_selection;

// These colour values hold red in the lowest byte and blue in the third: 0x8080FF becomes red 255,
// green 128, blue 128. The top byte is dropped.
constexpr QRgb rgbOf(std::uint32_t vbValue)
{
    return qRgb(int(vbValue & 0xFF), int((vbValue >> 8) & 0xFF), int((vbValue >> 16) & 0xFF));
}

// The two colours timer2Tick switches between; it compares against this one to know which comes
// next.
const QColor BlinkRed = QColor(rgbOf(0x8080FF));
const QColor BlinkYellow = QColor(rgbOf(0xFFFF));

QColor colorOf(const QString &text)
{
    return plat::toColor(text);
}

// Caps at the largest signed 16-bit value and leaves the low end alone: 40000 becomes 32767, -5
// stays -5.
double clamp16(double v)
{
    return std::min(v, 32767.0);
}

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int rounded(double v)
{
    return int(plat::roundHalfEven(v));
}

// Converts the stored texts of one font group. readGroup in pLoad must have filled group g before
// this is called.
vb::FontSpec fontOf(int g)
{
    const DesignerState &s = state();
    vb::FontSpec f;
    f.size = double(float(plat::toDouble(s.fontSize[size_t(g)])));
    f.name = s.fontName[size_t(g)];
    f.bold = plat::toBool(s.fontBold[size_t(g)]);
    f.italic = plat::toBool(s.fontItalic[size_t(g)]);
    return f;
}

// The parent owns the button. Its colour is set through Selection2, so buttons in both windows are
// coloured by the same code.
QPushButton *smallButton(const QString &caption, QWidget *parent, std::uint32_t back)
{
    auto *b = new QPushButton(caption, parent);
    Selection2::setBackValue(b, std::int32_t(back));
    return b;
}

QLabel *label(const QString &text, QWidget *parent, double l, double t, double w, double h)
{
    auto *lb = new QLabel(text, parent);
    // Without this, QLabel guesses the format and would render text that looks like markup.
    lb->setTextFormat(Qt::PlainText);
    vb::move(lb, l, t, w, h);
    return lb;
}

} // namespace

// Uses the full size of the primary screen, not the area free of task bars, and falls back to a
// fixed width when there is no screen.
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

// A plain outline that lets the mouse through, so a press on it reaches the object underneath.
Shape::Shape(QWidget *parent) : QFrame(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    restyle();
}

void Shape::setBorderColor(const QColor &c)
{
    m_border = c;
    restyle();
}

// Until a valid colour is given here, the shape has no fill and shows what lies behind it.
void Shape::setFillColor(const QColor &c)
{
    m_fill = c;
    restyle();
}

// Rebuilds the whole style from both colours, so each setter can call it alone. In a style sheet
// Qt writes the :: of a class name as --, so the selector must change if the class is renamed or
// moved to another namespace.
void Shape::restyle()
{
    setStyleSheet(QStringLiteral("arrange--Shape { border: 2px solid %1; background: %2; }")
                      .arg(m_border.name(), m_fill.isValid() ? m_fill.name() : QStringLiteral("transparent")));
}

// Creates the window on first use and returns the same one until it is deleted. It has no parent,
// so unloadSelection has to delete it.
Selection &selection()
{
    if (!g_selection)
        g_selection = new Selection();
    return *g_selection;
}

// Lets a caller ask without creating the window, which selection() would do.
bool selectionLoaded()
{
    return !g_selection.isNull();
}

// Safe to call with nothing loaded, since deleting a null pointer does nothing. References
// obtained from selection() are invalid afterwards.
void unloadSelection()
{
    unloadSelection2();
    delete g_selection.data();
}

Selection::Selection() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("Selection"));
    setWindowTitle(QStringLiteral("SELECT AN OBJECT AND MOVE IT TO A ZAV PLASE (drag and drop it)"));
    setAutoFillBackground(true);
    // Needed so that formMouseMove runs when the mouse passes over the background with no button
    // held.
    setMouseTracking(true);
    // The order is fixed: the panels are placed inside the frames made by build, and the
    // connections use controls from both.
    build();
    buildPanels();
    connectPanels();
    Timer1.setInterval(333);
    // One shot per start; pLoad starts it, so the tool window appears 333 ms after a load rather
    // than in the middle of it.
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        Timer1.stop();
        formActivate(); // the buttons are coloured even where no activation comes
        // Fetched when the timer fires, as the tool window may have been replaced since the timer
        // was started.
        Selection2 &tools = selection2();
        tools.show();
        guarded([&tools] { tools.formActivate(); });
    });
    // Repeats for the life of the window and drives the blinking, whether or not an outline is
    // showing.
    Timer2.setInterval(300);
    connect(&Timer2, &QTimer::timeout, this, &Selection::timer2Tick);
    Timer2.start();
}

Selection::~Selection() = default;

// Creates the widgets with placeholder texts; pLoad supplies the real captions and sizes, and the
// places of most objects. The order of creation sets which sibling lies on top.
void Selection::build()
{
    // The strip across the top with the interface picture.
    for (int f = 0; f < 8; ++f) {
        // The eight frames lie on the same spot at the top of the window. Frame 7 holds the
        // interface picture and is the one shown at first.
        Frame[size_t(f)] = new core::Panel(this);
        Frame[size_t(f)]->setObjectName(QStringLiteral("Frame_%1").arg(f));
        vb::move(Frame[size_t(f)], 0, 0, f == 7 ? 8055 : 7455, 1090);
        Frame[size_t(f)]->setAutoFillBackground(true);
        vb::setVisible(Frame[size_t(f)], f == 7);
    }
    Picture1 = new QLabel(Frame[7]);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    vb::move(Picture1, 0, 0, 8055, 1090);
    // The 18th label is the counter in the strip. It is not passed to watch, so it cannot be
    // selected or dragged, and the loops over labels stop at 16.
    Label1[17] = new core::AutoLabel(QStringLiteral("0 from 0"), Picture1);
    Label1[17]->setTextFormat(Qt::PlainText);
    Label1[17]->setObjectName(QStringLiteral("Label1_17"));
    vb::move(Label1[17], 120, 780, 1000, 255);
    for (int i = 0; i < 3; ++i) {
        Shape2[size_t(i)] = new Shape(Picture1);
        Shape2[size_t(i)]->setObjectName(QStringLiteral("Shape2_%1").arg(i));
        // These places match the small interface picture. ShowInterfaceMiddle and
        // ShowInterfaceLarge move the first and third; the second stays at 2500.
        vb::move(Shape2[size_t(i)], i == 0 ? 3380 : (i == 1 ? 2500 : 5900), 0, 120, 1090);
    }

    for (int i = 0; i < 17; ++i) {
        Text1[size_t(i)] = new core::TextBox(i == 7 ? core::TextBox::MultiLine : core::TextBox::SingleLine, this);
        Text1[size_t(i)]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[size_t(i)]->setText(QStringLiteral("Text1"));
        Text1[size_t(i)]->setLocked(true);
        watch(Text1[size_t(i)], KText, i);
        // The inner editor covers the box and gets the mouse events itself, so it is registered
        // too, under the same kind and index.
        watch(Text1[size_t(i)]->editor(), KText, i);
        // Captions are plain text, whatever they hold.
        Label1[size_t(i)] = new core::AutoLabel(QStringLiteral("Label1"), this);
        Label1[size_t(i)]->setTextFormat(Qt::PlainText);
        Label1[size_t(i)]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        watch(Label1[size_t(i)], KLabel, i);
    }
    Image1 = new QFrame(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFrameShape(QFrame::Box);
    // The picture is a single object, so its index is 0 and press leaves selectedIndex alone for
    // it.
    watch(Image1, KImage, 0);
    for (int i = 0; i < 30; ++i) {
        Check[size_t(i)] = new core::CheckBox(QStringLiteral("Check"), this);
        Check[size_t(i)]->setObjectName(QStringLiteral("Check_%1").arg(i));
        Check[size_t(i)]->setAutoFillBackground(true);
        watch(Check[size_t(i)], KCheck, i);
    }
    for (int g = 0; g < 8; ++g) {
        Rfield[size_t(g)] = new core::Panel(this, true);
        Rfield[size_t(g)]->setObjectName(QStringLiteral("Rfield_%1").arg(g));
        Rfield[size_t(g)]->setAutoFillBackground(true);
        Rfield[size_t(g)]->setToolTip(QStringLiteral("Radiofield %1").arg(g + 1));
        watch(Rfield[size_t(g)], KField, g);
        // Made before the options of the field, so it lies beneath them.
        Shape1[size_t(g)] = new Shape(Rfield[size_t(g)]);
        Shape1[size_t(g)]->setObjectName(QStringLiteral("Shape1_%1").arg(g));
        Shape1[size_t(g)]->setBorderColor(Qt::white);
        // The drag marker for options. Every field has its own, because an option's coordinates
        // count from its field and a marker in the window would be misplaced.
        T2[size_t(g)] = new QFrame(Rfield[size_t(g)]);
        T2[size_t(g)]->setObjectName(QStringLiteral("T2_%1").arg(g));
        T2[size_t(g)]->setAttribute(Qt::WA_TransparentForMouseEvents);
        T2[size_t(g)]->setAutoFillBackground(true);
        vb::setVisible(T2[size_t(g)], false);
        for (int k = 0; k < 6; ++k) {
            // Options are numbered through all fields: field 3, option 2 is 20. Dividing by 6
            // gives the field back, as press does.
            const int i = 6 * g + k;
            rbtn[size_t(i)] = new core::OptionButton(QStringLiteral("Option"), Rfield[size_t(g)]);
            rbtn[size_t(i)]->setObjectName(QStringLiteral("rbtn_%1").arg(i));
            rbtn[size_t(i)]->setAutoFillBackground(true);
            watch(rbtn[size_t(i)], KOption, i);
        }
        // A blinking outline, created hidden. timer2Tick recolours it and poClear hides it.
        RBShape[size_t(g)] = new Shape(Rfield[size_t(g)]);
        RBShape[size_t(g)]->setObjectName(QStringLiteral("RBShape_%1").arg(g));
        RBShape[size_t(g)]->setBorderColor(BlinkRed);
        vb::move(RBShape[size_t(g)], 0, 0, 735, 255);
        vb::setVisible(RBShape[size_t(g)], false);
    }
    // The drag marker for objects that lie directly on the window. It ignores the mouse, so it can
    // cover the object without taking its events.
    T = new QFrame(this);
    T->setObjectName(QStringLiteral("T"));
    T->setAttribute(Qt::WA_TransparentForMouseEvents);
    T->setAutoFillBackground(true);
    vb::setVisible(T, false);
    // The blinking outline that formMouseMove sizes to the window while the window's panel is
    // open.
    Share1 = new Shape(this);
    Share1->setObjectName(QStringLiteral("Share1"));
    Share1->setBorderColor(BlinkRed);
    vb::setVisible(Share1, false);
    // Not shown to the user; pFFFFont2 reads its height as the height for the one-line text boxes.
    ContrLabel = new core::AutoLabel(QStringLiteral("ContrLabel"), this);
    ContrLabel->setTextFormat(Qt::PlainText);
    ContrLabel->setObjectName(QStringLiteral("ContrLabel"));
    vb::setVisible(ContrLabel, false);
    ContrLabel->refit();
    // Later widgets lie above earlier ones, so without this the objects would cover the panels
    // made at the start.
    for (QFrame *f : Frame)
        f->raise();
}

// Registers a widget as part of an object, so that eventFilter handles its mouse events. The map
// entry names the widget to be moved, which may differ from the one that gets the event.
void Selection::watch(QWidget *w, Kind kind, int index)
{
    QWidget *owner = w;
    // For a text box both the box and its editor lead to the box; otherwise a drag would move the
    // editor inside it.
    if (kind == KText)
        owner = Text1[size_t(index)];
    m_objects.insert(w, ObjectRef{kind, index, owner});
    // Gives moveOver events with no button held, which is how the title names the object under the
    // mouse.
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

// Fills frames 0 to 6 with the controls of one panel each, at places in twips within the frame.
// Nothing is connected yet, so setting ranges and values here changes no object.
void Selection::buildPanels()
{
    auto bar = [this](int i, QWidget *parent, double l, double t, double w, double h, int min, int max) {
        auto *s = new QScrollBar(Qt::Horizontal, parent);
        s->setObjectName(QStringLiteral("Scroll_%1").arg(i));
        // The range is in twips and bounds what the user can set. A new bar stands at 0, so this
        // also moves it up to min.
        s->setRange(min, max);
        s->setSingleStep(25);
        s->setPageStep(25);
        vb::move(s, l, t, w, h);
        Scroll[size_t(i)] = s;
    };
    auto box = [](const QString &name, const QString &caption, QWidget *parent, double l, double t, double w,
                  double h) {
        auto *c = new core::CheckBox(caption, parent);
        c->setObjectName(name);
        c->setTristate(false);
        vb::move(c, l, t, w, h);
        return c;
    };
    // Four numbered buttons in two rows of two. Button k passes k to park, so the layout here
    // mirrors the corners: k = 1 sits top right and sends the object there, k = 2 sits bottom
    // left.
    auto corners = [](std::array<QPushButton *, 4> &arr, const QString &name, QWidget *parent, double col1,
                      double col2) {
        for (int k = 0; k < 4; ++k) {
            arr[size_t(k)] = smallButton(QString::number(k + 1), parent, (k == 0 || k == 3) ? 0x0080FF80 : 0x0080FFFF);
            arr[size_t(k)]->setObjectName(QStringLiteral("%1_%2").arg(name).arg(k));
            vb::move(arr[size_t(k)], (k % 2) ? col2 : col1, k < 2 ? 360 : 720, 255, 255);
        }
    };
    // Returns the "Height:" label for a caller that keeps it; both labels belong to the panel.
    auto heightWidth = [](QWidget *p) {
        auto *h = label(QStringLiteral("Height:"), p, 0, 120, 510, 195);
        label(QStringLiteral("Width:"), p, 0, 720, 465, 195);
        return h;
    };
    auto helpPos = [](QWidget *p, double l) { label(QStringLiteral("Help-position"), p, l, 0, 1095, 255); };
    QFont visibleFont = vb::font(Frame[0]).name.isEmpty() ? QFont() : QFont();
    Q_UNUSED(visibleFont);

    // Picture box.
    bar(0, Frame[0], 600, 360, 3255, 375, 1215, 3855);
    Check4 = box(QStringLiteral("Check4"), QStringLiteral("Visible"), Frame[0], 4320, 360, 855, 375);
    Check8 = box(QStringLiteral("Check8"), QStringLiteral("Mus not be empty"), Frame[0], 4320, 840, 1575, 255);
    Label906[10] = label(QStringLiteral("Size:"), Frame[0], 0, 480, 345, 195);
    helpPos(Frame[0], 6240);
    corners(b1i, QStringLiteral("b1i"), Frame[0], 6360, 6840);
    // Window.
    bar(1, Frame[1], 600, 120, 4095, 375, 5000, 32767);
    // The upper limits of both window bars are replaced by the screen size in formActivate. The
    // lower ones stay, so the bars do not make the window smaller than 7333 by 5000.
    bar(2, Frame[1], 600, 600, 4095, 375, 7333, 32767);
    heightWidth(Frame[1]);
    // Field labels.
    Label906[11] = label(QStringLiteral("Label -Text  (type below)"), Frame[2], 1200, 120, 1935, 255);
    Text0 = new core::TextBox(core::TextBox::SingleLine, Frame[2]);
    Text0->setObjectName(QStringLiteral("Text0"));
    vb::move(Text0, 600, 360, 3135, 375);
    Check14 = box(QStringLiteral("Check14"), QStringLiteral("Visible"), Frame[2], 4440, 360, 1455, 375);
    helpPos(Frame[2], 6240);
    corners(b1, QStringLiteral("b1"), Frame[2], 6360, 6840);
    // Text boxes.
    bar(3, Frame[3], 600, 120, 2415, 375, 500, 9999);
    // This bar counts in half widths, since its handler doubles the value: 500 to 9999 stands for
    // widths of 1000 to 19998.
    bar(4, Frame[3], 600, 600, 2415, 375, 500, 9999);
    Label906[2] = heightWidth(Frame[3]);
    Check2 = box(QStringLiteral("Check2"), QStringLiteral("Visible"), Frame[3], 3240, 0, 1575, 375);
    Check3 = box(QStringLiteral("Check3"), QStringLiteral("Must be no empty"), Frame[3], 3240, 600, 2895, 495);
    FrametxtName = new QFrame(Frame[3]);
    FrametxtName->setObjectName(QStringLiteral("FrametxtName"));
    FrametxtName->setAutoFillBackground(true);
    vb::move(FrametxtName, 3120, 0, 3135, 1095);
    vb::setVisible(FrametxtName, false);
    helpPos(Frame[3], 6360);
    corners(b1t, QStringLiteral("b1t"), Frame[3], 6480, 6960);
    // Check boxes.
    bar(5, Frame[4], 600, 120, 2415, 375, 200, 5000);
    bar(6, Frame[4], 600, 600, 2415, 375, 200, 7000);
    heightWidth(Frame[4]);
    Check1 = box(QStringLiteral("Check1"), QStringLiteral("Visible"), Frame[4], 3600, 0, 1335, 375);
    Checked = box(QStringLiteral("Checked"), QStringLiteral("Checked"), Frame[4], 5160, 120, 975, 255);
    Label906[12] = label(QStringLiteral("Label:"), Frame[4], 3240, 720, 495, 255);
    titlecheck = new core::TextBox(core::TextBox::SingleLine, Frame[4]);
    titlecheck->setObjectName(QStringLiteral("titlecheck"));
    vb::move(titlecheck, 3720, 600, 2535, 375);
    helpPos(Frame[4], 6360);
    corners(bch, QStringLiteral("bch"), Frame[4], 6480, 6960);
    // Options.
    bar(7, Frame[5], 600, 120, 2415, 375, 200, 5000);
    bar(8, Frame[5], 600, 600, 2415, 375, 200, 7000);
    heightWidth(Frame[5]);
    Check6 = box(QStringLiteral("Check6"), QStringLiteral("Visible"), Frame[5], 3600, 0, 1335, 375);
    Checked2 = box(QStringLiteral("Checked2"), QStringLiteral("Checked"), Frame[5], 5160, 120, 975, 255);
    Label906[15] = label(QStringLiteral("Label:"), Frame[5], 3240, 720, 495, 255);
    titlecheck2 = new core::TextBox(core::TextBox::SingleLine, Frame[5]);
    titlecheck2->setObjectName(QStringLiteral("titlecheck2"));
    vb::move(titlecheck2, 3720, 600, 2535, 375);
    helpPos(Frame[5], 6360);
    corners(brb, QStringLiteral("brb"), Frame[5], 6480, 6960);
    // Radio fields.
    bar(9, Frame[6], 600, 120, 2415, 375, 200, 5000);
    // The maxima of bars 9 and 10 hold until the first activation, which sets them from the
    // screen's height and width.
    bar(10, Frame[6], 600, 600, 2415, 375, 200, 7000);
    heightWidth(Frame[6]);
    Check5 = box(QStringLiteral("Check5"), QStringLiteral("Visible"), Frame[6], 3600, 0, 1335, 375);
    Check7 = box(QStringLiteral("Check7"), QStringLiteral("Must be with a selection"), Frame[6], 3600, 840, 2175, 255);
    helpPos(Frame[6], 6360);
    corners(brf, QStringLiteral("brf"), Frame[6], 6360, 6840);

    vb::FontSpec bold;
    bold.name = QStringLiteral("Arial");
    bold.size = 13.5;
    bold.bold = true;
    for (core::CheckBox *c : {Check14, Check2, Check1, Check6, Check5})
        vb::setFont(c, bold);
}

// Connects the panel controls to the selected object. A negative index from selectedOf means there
// is nothing to act on, and the handler then leaves everything as it is.
void Selection::connectPanels()
{
    // Several handlers keep this reference, so the state has to live longer than the window.
    DesignerState &s = state();
    // Looks the tool window up at each use. pLoadset unloads and rebuilds it, so a reference taken
    // once here would dangle.
    auto tools = []() -> Selection2 & { return selection2(); };
    // Help-position buttons.
    const auto parkButtons = [this](std::array<QPushButton *, 4> &buttons, PanelKind kind, auto objectOf, int count,
                                    bool inField) {
        for (int k = 0; k < 4; ++k)
            connect(buttons[size_t(k)], &QPushButton::clicked, this, [this, k, kind, objectOf, count, inField] {
                // The picture has no index to look up and gets 0; the test below then requires its
                // panel to be open.
                const int i = kind == PanelKind::Image ? 0 : selectedOf(kind, count);
                if (i >= 0 && (kind != PanelKind::Image || state().panel == kind))
                    park(objectOf(i), k, inField);
            });
    };
    parkButtons(b1, PanelKind::Label, [this](int i) -> QWidget * { return Label1[size_t(i)]; }, 17, false);
    parkButtons(b1i, PanelKind::Image, [this](int) -> QWidget * { return Image1; }, 1, false);
    parkButtons(b1t, PanelKind::Text, [this](int i) -> QWidget * { return Text1[size_t(i)]; }, 17, false);
    parkButtons(bch, PanelKind::Check, [this](int i) -> QWidget * { return Check[size_t(i)]; }, 30, false);
    // The one call with inField true: options live inside a field and are parked against its size.
    parkButtons(brb, PanelKind::Option, [this](int i) -> QWidget * { return rbtn[size_t(i)]; }, 48, true);
    parkButtons(brf, PanelKind::Field, [this](int i) -> QWidget * { return Rfield[size_t(i)]; }, 8, false);
    // "Visible" boxes.
    const auto visibleBox = [this, tools](core::CheckBox *box, PanelKind kind, int count, auto objectOf,
                                          auto buttonOf, bool textFields) {
        // The lambdas passed in are copied into the handler, since they are used long after this
        // function returns.
        connect(box, &core::CheckBox::click, this, [this, box, kind, count, objectOf, buttonOf, textFields, tools] {
            const int i = kind == PanelKind::Image ? (state().panel == kind ? 0 : -1) : selectedOf(kind, count);
            if (i < 0)
                return;
            // Hides the blinking outlines before the object changes.
            poClear();
            const bool on = box->value() != 0;
            vb::setVisible(objectOf(i), on);
            // The same two colours as in formActivate, so a button looks alike whether it was
            // painted at the start or changed here.
            Selection2::setBackValue(buttonOf(tools(), i), on ? 0xC0FFFF : 0xFFC0C0);
            // Text boxes 1 to 6 each have a search field name in the tool window, which appears
            // and disappears with the box.
            if (textFields && i >= 1 && i <= 6)
                vb::setVisible(tools().TextF[size_t(i)], on);
        });
    };
    visibleBox(
        Check14, PanelKind::Label, 17, [this](int i) -> QWidget * { return Label1[size_t(i)]; },
        [](Selection2 &t, int i) { return t.bLabel[size_t(i)]; }, false);
    visibleBox(
        Check4, PanelKind::Image, 1, [this](int) -> QWidget * { return Image1; },
        [](Selection2 &t, int) { return t.bImage; }, false);
    visibleBox(
        Check2, PanelKind::Text, 17, [this](int i) -> QWidget * { return Text1[size_t(i)]; },
        [](Selection2 &t, int i) { return t.btxt[size_t(i)]; }, true);
    visibleBox(
        Check1, PanelKind::Check, 30, [this](int i) -> QWidget * { return Check[size_t(i)]; },
        [](Selection2 &t, int i) { return t.tool[size_t(i)]; }, false);
    visibleBox(
        Check6, PanelKind::Option, 48, [this](int i) -> QWidget * { return rbtn[size_t(i)]; },
        [](Selection2 &t, int i) { return t.tool2[size_t(i)]; }, false);
    visibleBox(
        Check5, PanelKind::Field, 8, [this](int i) -> QWidget * { return Rfield[size_t(i)]; },
        [](Selection2 &t, int i) { return t.rfbtn[size_t(i)]; }, false);
    // Required boxes.
    connect(Check3, &core::CheckBox::click, this, [this, &s] {
        const int i = selectedOf(PanelKind::Text, 17);
        if (i >= 0)
            s.textRequired[size_t(i)] = Check3->value() == 1 ? 1 : 0;
    });
    connect(Check7, &core::CheckBox::click, this, [this, &s] {
        // Field indexes run from 0 to 7, while the stored flags run from 1 to 8.
        const int i = selectedOf(PanelKind::Field, 8);
        if (i >= 0)
            s.radioRequired[size_t(i + 1)] = Check7->value() == 1 ? 1 : 0;
    });
    connect(Check8, &core::CheckBox::click, this, [this, &s] {
        // The picture has one flag of its own, so the test on the open panel takes the place of an
        // index.
        if (s.panel == PanelKind::Image)
            s.pictureRequired = Check8->value() == 1;
    });
    // "Checked": the new-record value, stored at once.
    connect(Checked, &core::CheckBox::click, this, [this, &s] {
        const int i = selectedOf(PanelKind::Check, 30);
        if (i < 0)
            return;
        poClear();
        Check[size_t(i)]->setValue(Checked->value() == 1 ? 1 : 0);
        // Has to be written at once: release reads this key back after a click on the box and
        // would otherwise restore the old value.
        WriteIni(s.iniPath, QStringLiteral("Settings"), key("CChecked", i), QString::number(Check[size_t(i)]->value()));
    });
    connect(Checked2, &core::CheckBox::click, this, [this, &s] {
        const int i = selectedOf(PanelKind::Option, 48);
        if (i < 0)
            return;
        poClear();
        // Clearing needs no group handling, as a group may be left with no option chosen.
        if (Checked2->value() != 1) {
            rbtn[size_t(i)]->setValue(false);
            WriteIni(s.iniPath, QStringLiteral("Settings"), key("RChecked", i), QStringLiteral("False"));
            return;
        }
        WriteIni(s.iniPath, QStringLiteral("Settings"), key("RChecked", i), QStringLiteral("True"));
        rbtn[size_t(i)]->setValue(true);
        // Stores the rest of the group as "False" so that one option at most stays "True". For i =
        // 14 the range is 12 to 17.
        for (int j = 6 * (i / 6); j <= 6 * (i / 6) + 5; ++j)
            if (j != i)
                WriteIni(s.iniPath, QStringLiteral("Settings"), key("RChecked", j), QStringLiteral("False"));
    });
    // Size bars: each acts on the object of its own panel only.
    for (int b = 0; b < 11; ++b) {
        // Also fires when a value is set in code, as pLoad does with bar 0 and formMouseMove with
        // bars 1 and 2.
        connect(Scroll[size_t(b)], &QScrollBar::valueChanged, this, [this, b, &s](int v) {
            switch (b) {
            case 0:
                // Loading sets the picture's bar before any panel is open.
                vb::setHeight(Image1, v);
                // Height and width get the same value, so the picture box stays square when sized
                // by its bar.
                vb::setWidth(Image1, v);
                break;
            case 1:
                // Without this test, values set by formMouseMove or a narrowed range would resize
                // the window while another panel is selected.
                if (s.panel == PanelKind::Window)
                    setWinHeight(v);
                break;
            case 2:
                if (s.panel == PanelKind::Window)
                    setWinWidth(v);
                break;
            case 3:
            case 4: {
                const int i = selectedOf(PanelKind::Text, 17);
                if (i < 0)
                    break;
                // Height is taken as it is and width doubled: a bar at 2500 gives a box 5000 wide.
                if (b == 3)
                    vb::setHeight(Text1[size_t(i)], v);
                else
                    vb::setWidth(Text1[size_t(i)], 2 * v);
                break;
            }
            case 5:
            case 6: {
                const int i = selectedOf(PanelKind::Check, 30);
                if (i < 0)
                    break;
                if (b == 5)
                    vb::setHeight(Check[size_t(i)], v);
                else
                    vb::setWidth(Check[size_t(i)], v);
                break;
            }
            case 7:
            case 8: {
                const int i = selectedOf(PanelKind::Option, 48);
                if (i < 0)
                    break;
                if (b == 7)
                    vb::setHeight(rbtn[size_t(i)], v);
                else
                    vb::setWidth(rbtn[size_t(i)], v);
                break;
            }
            case 9:
            case 10: {
                const int i = selectedOf(PanelKind::Field, 8);
                if (i < 0)
                    break;
                if (b == 9) {
                    vb::setHeight(Rfield[size_t(i)], v);
                    // Read back from the field rather than taken from v, so the outline fits the
                    // field as it really is.
                    vb::setHeight(Shape1[size_t(i)], vb::height(Rfield[size_t(i)]));
                } else {
                    vb::setWidth(Rfield[size_t(i)], v);
                    vb::setWidth(Shape1[size_t(i)], vb::width(Rfield[size_t(i)]));
                }
                break;
            }
            default:
                break;
            }
        });
        // Lets eventFilter see the bar gain the focus, which hides the outlines.
        Scroll[size_t(b)]->installEventFilter(this);
    }
    // Caption boxes.
    connect(Text0, &core::TextBox::changed, this, [this] {
        // The text changes also when code fills the box, and the index test keeps that from
        // reaching an object of another kind.
        const int i = selectedOf(PanelKind::Label, 17);
        if (i >= 0)
            vb::setCaption(Label1[size_t(i)], Text0->text());
    });
    connect(titlecheck, &core::TextBox::changed, this, [this] {
        const int i = selectedOf(PanelKind::Check, 30);
        if (i >= 0)
            vb::setCaption(Check[size_t(i)], titlecheck->text());
    });
    connect(titlecheck2, &core::TextBox::changed, this, [this] {
        const int i = selectedOf(PanelKind::Option, 48);
        if (i >= 0)
            vb::setCaption(rbtn[size_t(i)], titlecheck2->text());
    });
    // The editor inside the box gets the clicks, so the filter goes there and not on Text0.
    Text0->editor()->installEventFilter(this);
}

// Places an object in a corner of the window, or of a field for options, and hides the outlines.
// For a window 9000 wide and an object 1200 wide, the right-hand places give left 9000 - 1200 - 55
// = 7745.
void Selection::park(QWidget *w, int index, bool inField)
{
    const double ww = vb::width(w);
    const double hh = vb::height(w);
    // Option buttons are parked within a radio field's frame (the first
    // field's size, as all fields share one size in the usual layout).
    const double W = inField ? vb::width(Rfield[0]) : m_width;
    const double H = inField ? vb::height(Rfield[0]) : m_height;
    double l = 0, t = 0;
    switch (index) {
    case 0:
        l = 0;
        // Starts below the strip, whose frames are 1090 high; in a field there is no strip to
        // avoid.
        t = inField ? 0 : 1100;
        break;
    case 1:
        l = W - ww - 55;
        // The top right place is 0 in both cases.
        t = 0;
        break;
    case 2:
        l = 0;
        // A field uses its full height: with H = 2000 and hh = 255 the top is 1745. In a window of
        // the same height it would be 1412.
        t = inField ? H - hh : H - hh - 333;
        break;
    default:
        l = W - ww - 55;
        t = inField ? H - hh : H - hh - 333;
        break;
    }
    vb::setLeft(w, double(float(l)));
    vb::setTop(w, double(float(t)));
    poClear();
}

bool Selection::FileExists(const QString &path) const
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Like the other three setters, stores one outer value in twips and gives the whole geometry
// again, so the other three values are applied from their fields too.
void Selection::setWinTop(double t)
{
    m_top = t;
    applyWindowGeometry();
}
void Selection::setWinLeft(double t)
{
    m_left = t;
    applyWindowGeometry();
}
void Selection::setWinWidth(double t)
{
    m_width = t;
    applyWindowGeometry();
}
void Selection::setWinHeight(double t)
{
    m_height = t;
    applyWindowGeometry();
}

// Gives the window the place and outer size held in twips. Call it after changing m_left, m_top,
// m_width or m_height; the fields alone change nothing on screen.
void Selection::applyWindowGeometry()
{
    const QRect outer = frameGeometry();
    const QRect client = geometry();
    // The frame is known once the window is visible. Until then 0 is used and the inner size
    // equals the whole outer size.
    const int fw = isVisible() ? outer.width() - client.width() : 0;
    const int fh = isVisible() ? outer.height() - client.height() : 0;
    // The events from move() and resize() may arrive before these calls return, and
    // takeWindowGeometry ignores them while this is set.
    m_applying = true;
    m_appliedPos = QPoint(plat::twipsToPixels(m_left), plat::twipsToPixels(m_top));
    // Kept at 1 pixel or more, since a small or zero width less the frame could fall below that.
    m_appliedClient = QSize(std::max(1, plat::twipsToPixels(m_width) - fw), std::max(1, plat::twipsToPixels(m_height) - fh));
    move(m_appliedPos);
    resize(m_appliedClient);
    m_applying = false;
}

// Brings the user's moves and resizes back into the twips fields. Unchanged values are left alone,
// so rounding to pixels and back does not wear the loaded values down.
void Selection::takeWindowGeometry()
{
    // Only what differs from what was last given comes from the user; the
    // window manager's frame alone changes neither.
    if (m_applying || !isVisible())
        return;
    const QRect outer = frameGeometry();
    if (outer.topLeft() != m_appliedPos) {
        // Remembered as if it had been given, so the next event compares against the place just
        // taken.
        m_appliedPos = outer.topLeft();
        m_left = plat::pixelsToTwips(outer.x());
        m_top = plat::pixelsToTwips(outer.y());
    }
    if (size() != m_appliedClient) {
        m_appliedClient = size();
        // The inner size shows that something changed, but the outer one is stored, as m_width
        // includes the frame.
        m_width = plat::pixelsToTwips(outer.width());
        m_height = plat::pixelsToTwips(outer.height());
    }
}

// Keeps the colour as well as painting it, because pLoad and formActivate later choose contrasting
// colours from m_back.
void Selection::setBackColor(const QColor &c)
{
    m_back = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

// Labels 0 to 16 use font group 1; the counter in the strip, label 17, is coloured in pLoad and
// keeps its own font.
void Selection::pFFFFont()
{
    const DesignerState &s = state();
    for (int i = 0; i <= 16; ++i) {
        vb::setFont(Label1[size_t(i)], fontOf(1));
        vb::setBackColor(Label1[size_t(i)], colorOf(s.colors[1]));
        vb::setForeColor(Label1[size_t(i)], colorOf(s.colors[2]));
    }
}

// Styles the text boxes and sets the height of all but box 7, the multi-line one.
void Selection::pFFFFont2()
{
    const DesignerState &s = state();
    for (int i = 0; i <= 16; ++i) {
        vb::setBackColor(Text1[size_t(i)], colorOf(s.colors[3]));
        vb::setForeColor(Text1[size_t(i)], colorOf(s.colors[4]));
        vb::setFont(Text1[size_t(i)], fontOf(2));
    }
    // A lower bound for the boxes' height. Raising the label itself lets the loop below copy a
    // single value.
    if (vb::height(ContrLabel) < 250)
        vb::setHeight(ContrLabel, 250);
    for (int i = 0; i <= 16; ++i)
        if (i != 7)
            vb::setHeight(Text1[size_t(i)], vb::height(ContrLabel));
}

// Uses colour 5 for the background and 8 for the text; the numbers are positions in the list pLoad
// reads.
void Selection::pFFFFont3()
{
    const DesignerState &s = state();
    for (core::CheckBox *c : Check) {
        vb::setFont(c, fontOf(3));
        vb::setBackColor(c, colorOf(s.colors[5]));
        vb::setForeColor(c, colorOf(s.colors[8]));
    }
}

// Uses colours 7 and 9 with font group 4, which must have been read before.
void Selection::pFFFFont4()
{
    const DesignerState &s = state();
    for (core::OptionButton *o : rbtn) {
        vb::setFont(o, fontOf(4));
        vb::setBackColor(o, colorOf(s.colors[7]));
        vb::setForeColor(o, colorOf(s.colors[9]));
    }
}

// Reads the layout named by iniPath in the state and applies it step by step. It can run again on
// the same window, since it sets existing widgets and creates none here. On an invalid value it
// throws and leaves the later steps undone.
void Selection::pLoad()
{
    DesignerState &s = state();
    // 1, 2. Font groups 1 and 2 as text.
    s.buttonsPainted = 0;
    const auto readGroup = [&s](int g) {
        // Group 1 reads "FSize" and group 3 reads "FSize3".
        const QString suffix = g == 1 ? QString() : QString::number(g);
        s.fontSize[size_t(g)] = readKey(QStringLiteral("FSize") + suffix);
        s.fontName[size_t(g)] = readKey(QStringLiteral("FFont") + suffix);
        s.fontBold[size_t(g)] = readKey(QStringLiteral("FBold") + suffix);
        s.fontItalic[size_t(g)] = readKey(QStringLiteral("FItalic") + suffix);
    };
    readGroup(1);
    readGroup(2);
    // 3. Colours as text.
    for (int i = 0; i <= 12; ++i)
        s.colors[size_t(i)] = readKey(key("Color", i));
    // 4 to 6. The font groups applied.
    pFFFFont();
    // Sets the text box heights, so it has to run before step 14, where box 7 gets its own.
    pFFFFont2();
    readGroup(3);
    pFFFFont3();
    readGroup(4);
    pFFFFont4();
    // 7 to 10. Colours of the strip, the radio fields and the window.
    vb::setForeColor(Label1[17], colorOf(s.colors[0]));
    const std::int32_t c10 = plat::toLong(s.colors[10]);
    // With these field colours the option markers get the colour 0xFFC0C0; with others they keep
    // what they had. The cast makes 0x8000000C negative, as it is in the signed c10.
    if (c10 == std::int32_t(0x8000000C) || c10 == 0x808080 || c10 == 0x7F7F7F || c10 == 0x6F6F6F)
        for (QFrame *t2 : T2)
            vb::setBackColor(t2, QColor(rgbOf(0xFFC0C0)));
    for (core::Panel *f : Rfield)
        vb::setBackColor(f, colorOf(s.colors[10]));
    // Also records m_back, which decides the outline colour of the radio fields in step 19.
    setBackColor(colorOf(s.colors[6]));
    vb::setBackColor(Picture1, colorOf(s.colors[11]));
    vb::setBackColor(Label1[17], colorOf(s.colors[11]));
    for (Shape *sh : Shape2)
        sh->setFillColor(colorOf(s.colors[6]));
    Selection2 &tools = selection2(); // loaded here, hidden, at its first use
    // Two buttons of the tool window show the window's colour.
    tools.setBackValue(tools.bFont[21], plat::toLong(s.colors[6]));
    tools.setBackValue(tools.bFont[22], plat::toLong(s.colors[6]));
    // 11. The window.
    m_top = twipsValue(readKey(QStringLiteral("FTop")));
    m_left = twipsValue(readKey(QStringLiteral("FLeft")));
    // Tells whether this file keeps width and height in pixels; place values are taken as twips in
    // either case.
    const bool pixels = sizeInPixels(s.iniPath);
    m_width = windowSizeToTwips(twipsValue(readKey(QStringLiteral("FWidth"))), pixels);
    m_height = windowSizeToTwips(twipsValue(readKey(QStringLiteral("FHeight"))), pixels);
    // One call for four values. Using the setters would move and size the window four times with
    // half-loaded values.
    applyWindowGeometry();
    // 12, 13. The picture box; the size bar makes it square.
    vb::setTop(Image1, twipsValue(readKey(QStringLiteral("ImTop"))));
    vb::setLeft(Image1, twipsValue(readKey(QStringLiteral("ImLeft"))));
    vb::setHeight(Image1, twipsValue(readKey(QStringLiteral("ImHeight"))));
    vb::setWidth(Image1, twipsValue(readKey(QStringLiteral("ImWidth"))));
    vb::setVisible(Image1, flagValue(readKey(QStringLiteral("ImVisible"))));
    // Changing the bar runs its handler, which sets height and width alike. With ImHeight 1500 and
    // ImWidth 2400 the box ends as 2400 by 2400 once the bar moves there.
    Scroll[0]->setValue(rounded(vb::width(Image1)));
    // 14, 15. Text boxes.
    vb::setTop(Text1[0], twipsValue(readKey(QStringLiteral("tNTop"))));
    vb::setLeft(Text1[0], twipsValue(readKey(QStringLiteral("tNLeft"))));
    vb::setWidth(Text1[0], twipsValue(readKey(QStringLiteral("tNWidth"))));
    for (int i = 1; i <= 16; ++i) {
        vb::setTop(Text1[size_t(i)], twipsValue(readKey(key("tTop", i))));
        vb::setLeft(Text1[size_t(i)], twipsValue(readKey(key("tLeft", i))));
        vb::setWidth(Text1[size_t(i)], twipsValue(readKey(key("tWidth", i))));
        vb::setVisible(Text1[size_t(i)], flagValue(readKey(key("tVisible", i))));
        // Comes after pFFFFont2, which left this box out.
        if (i == 7)
            vb::setHeight(Text1[7], twipsValue(readKey(QStringLiteral("tHeight7"))));
    }
    // 16. Labels.
    for (int i = 0; i <= 16; ++i) {
        vb::setTop(Label1[size_t(i)], twipsValue(readKey(key("LTop", i))));
        vb::setLeft(Label1[size_t(i)], twipsValue(readKey(key("LLeft", i))));
        vb::setCaption(Label1[size_t(i)], readKey(key("LText", i)));
        vb::setVisible(Label1[size_t(i)], flagValue(readKey(key("LVisible", i))));
    }
    // 17. Check boxes and their values as loaded.
    for (int i = 0; i < 30; ++i) {
        core::CheckBox *c = Check[size_t(i)];
        vb::setTop(c, twipsValue(readKey(key("CTop", i))));
        vb::setLeft(c, twipsValue(readKey(key("CLeft", i))));
        vb::setHeight(c, twipsValue(readKey(key("CHeight", i))));
        vb::setWidth(c, twipsValue(readKey(key("CWidth", i))));
        const int v = plat::toInt(readKey(key("CChecked", i)));
        // The control has three states, 0 to 2; a number outside them ends the load with an error.
        if (v < 0 || v > 2)
            throw plat::RuntimeError(380); // "Invalid property value"
        c->setValue(v);
        // The state keeps each value as loaded, in text form, taken from the control after it was
        // set.
        s.checkValues[size_t(i)] = QString::number(c->value());
        vb::setCaption(c, readKey(key("CText", i)));
        vb::setVisible(c, flagValue(readKey(key("CVisible", i))));
    }
    // 18. Options.
    for (int i = 0; i < 48; ++i) {
        core::OptionButton *o = rbtn[size_t(i)];
        vb::setTop(o, twipsValue(readKey(key("RTop", i))));
        vb::setLeft(o, twipsValue(readKey(key("RLeft", i))));
        vb::setHeight(o, twipsValue(readKey(key("RHeight", i))));
        vb::setWidth(o, twipsValue(readKey(key("RWidth", i))));
        o->setValue(flagValue(readKey(key("RChecked", i))));
        s.optionValues[size_t(i)] = plat::boolText(o->value());
        vb::setCaption(o, readKey(key("RText", i)));
        vb::setVisible(o, flagValue(readKey(key("RVisible", i))));
    }
    // 19, 20. Radio fields and their outlines.
    const QColor marker =
        plat::colorValue(m_back) == 0xFFFFFF ? plat::toColor(QStringLiteral("&H8000000C")) : QColor(Qt::white);
    // On a white window the outlines take &H8000000C, as white ones could not be seen; otherwise
    // they are white.
    for (int g = 0; g < 8; ++g) {
        core::Panel *f = Rfield[size_t(g)];
        vb::setTop(f, twipsValue(readKey(key("RFTop", g))));
        vb::setLeft(f, twipsValue(readKey(key("RFLeft", g))));
        vb::setHeight(f, twipsValue(readKey(key("RFHeight", g))));
        vb::setWidth(f, twipsValue(readKey(key("RFWidth", g))));
        vb::setVisible(f, flagValue(readKey(key("RFVisible", g))));
        // Placed at 0, 0 because the outline is a child of the field, and sized after the field
        // has its final size.
        vb::move(Shape1[size_t(g)], 0, 0, vb::width(f), vb::height(f));
        Shape1[size_t(g)]->setBorderColor(marker);
    }
    // 21. The searchable field names.
    for (int i = 0; i < 7; ++i) {
        const QString v = readKey(key("FT", i + 1));
        // An entry of "?" is shown as an empty box. Entry 1 in the file fills box 0.
        tools.TextF[size_t(i)]->setText(v == QLatin1String("?") ? QString() : v);
    }
    // 22 to 24. Required flags.
    for (int i = 1; i <= 16; ++i)
        s.textRequired[size_t(i)] = readsAsOne(readKey(key("tFull", i))) ? 1 : 0;
    // Entry i belongs to field i - 1, the same shift the required box uses when it writes.
    for (int i = 1; i <= 8; ++i)
        s.radioRequired[size_t(i)] = readsAsOne(readKey(key("rFull", i))) ? 1 : 0;
    s.pictureRequired = readsAsOne(readKey(QStringLiteral("pFull")));
    // 25. Ask before deleting: the per-user value.
    const QString daa = plat::getSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA"));
    // Nothing stored for this user leaves the box in the tool window as it is.
    if (!daa.isEmpty()) {
        const int v = plat::toInt(daa);
        if (v < 0 || v > 2)
            throw plat::RuntimeError(380);
        tools.Check3->setValue(v);
    }
    // 26 to 28.
    Timer1.start();
    WriteIni(s.iniPath, QStringLiteral("Settings"), QStringLiteral("LO"), QStringLiteral("0"));
    applyInterfaceSize();
}

// Accepts "L" and "M" as written; anything else, a missing entry included, counts as small, and
// the state is corrected to "S".
void Selection::applyInterfaceSize()
{
    DesignerState &s = state();
    s.interfaceSize = readKey(QStringLiteral("InterfLeft"));
    if (s.interfaceSize == QLatin1String("L")) {
        ShowInterfaceLarge();
    } else if (s.interfaceSize == QLatin1String("M")) {
        ShowInterfaceMiddle();
    } else {
        s.interfaceSize = QStringLiteral("S");
        ShowInterfaceSmall();
    }
}

void Selection::ShowInterfaceSmall()
{
    showInterface(QStringLiteral("/S.gif"), 3380, 5900);
}
void Selection::ShowInterfaceMiddle()
{
    showInterface(QStringLiteral("/M.gif"), 4340, 6855);
}
void Selection::ShowInterfaceLarge()
{
    showInterface(QStringLiteral("/L.gif"), 5530, 8050);
}

// Loads the picture from the program's own folder and sets the places of the first and third
// markers, given in twips, which differ with the picture.
void Selection::showInterface(const QString &file, double shape0, double shape2)
{
    const plat::pic::Picture pic = plat::pic::loadPlatformPictureFile(state().ownFolder + file);
    Picture1->setPixmap(QPixmap::fromImage(pic.image));
    // Drops the slash that joined the name to the folder, leaving for example "M.gif".
    Picture1->setProperty("picture", file.mid(1));
    vb::setLeft(Shape2[0], shape0);
    vb::setLeft(Shape2[2], shape2);
}

// Brings the window fully onto the screen if it fits. The current place is taken first, or a move
// by the user would be lost.
void Selection::pPosition()
{
    takeWindowGeometry();
    const double sw = screenWidthTwips();
    const double sh = screenHeightTwips();
    if (m_left > sw - m_width)
        m_left = sw - m_width;
    // The upper left corner wins over the lower right: left 500 and width 20000 on a 19200 screen
    // give -800, which becomes 0.
    if (m_left < 0)
        m_left = 0;
    // Leaves 650 twips free below the window: on a screen 14400 high, a window 9000 high gets a
    // top of at most 4750.
    if (m_top > sh - m_height - 650)
        m_top = sh - m_height - 650;
    if (m_top < 0)
        m_top = 0;
    applyWindowGeometry();
}

// Hides the blinking outlines without touching the selection. They go on changing colour while
// hidden.
void Selection::poClear()
{
    vb::setVisible(Share1, false);
    for (Shape *r : RBShape)
        vb::setVisible(r, false);
}

// The colour of Share1 serves as the memory of the blink, and the field outlines copy it, so they
// stay in step.
void Selection::timer2Tick()
{
    const QColor next = Share1->borderColor() == BlinkRed ? BlinkYellow : BlinkRed;
    Share1->setBorderColor(next);
    for (Shape *r : RBShape)
        r->setBorderColor(next);
}

// Runs when the window is shown or activated and from Timer1. The bar limits are set each time;
// the tool window's buttons are painted once per load.
void Selection::formActivate()
{
    DesignerState &s = state();
    // On this grey the marker T takes 0xFFC0C0, a light blue, to stand out from the window.
    if (plat::colorValue(m_back) == 0xC0C0C0)
        vb::setBackColor(T, QColor(rgbOf(0xFFC0C0)));
    // If a bar stands above its new maximum, Qt lowers its value and the handler runs, so a
    // selected field may shrink to fit the screen.
    Scroll[9]->setMaximum(rounded(clamp16(screenHeightTwips())));
    Scroll[10]->setMaximum(rounded(clamp16(screenWidthTwips())));
    Scroll[2]->setMaximum(rounded(clamp16(screenWidthTwips())));
    Scroll[1]->setMaximum(rounded(clamp16(screenHeightTwips() - 380)));
    // Painting again would be repeated work: after the first time the "Visible" boxes keep the
    // buttons up to date.
    if (s.buttonsPainted != 0)
        return;
    Selection2 &t = selection2();
    const auto paint = [](QPushButton *b, const QWidget *o) {
        Selection2::setBackValue(b, vb::visible(o) ? 0xC0FFFF : 0xFFC0C0);
    };
    for (int i = 0; i <= 16; ++i) {
        paint(t.btxt[size_t(i)], Text1[size_t(i)]);
        // The search field names follow text boxes 1 to 6, as in the handler of the "Visible" box.
        if (i >= 1 && i <= 6)
            vb::setVisible(t.TextF[size_t(i)], vb::visible(Text1[size_t(i)]));
    }
    for (int i = 0; i <= 16; ++i)
        paint(t.bLabel[size_t(i)], Label1[size_t(i)]);
    paint(t.bImage, Image1);
    for (int i = 0; i < 30; ++i)
        paint(t.tool[size_t(i)], Check[size_t(i)]);
    for (int i = 0; i < 48; ++i)
        paint(t.tool2[size_t(i)], rbtn[size_t(i)]);
    for (int g = 0; g < 8; ++g)
        paint(t.rfbtn[size_t(g)], Rfield[size_t(g)]);
    // Set last, so an error on the way leaves the painting to be done at the next activation.
    s.buttonsPainted = 1;
}

// Restores the general title after moveOver named an object, and holds the window within the
// limits of its size bars.
void Selection::formMouseMove()
{
    takeWindowGeometry();
    setWindowTitle(QStringLiteral("Select an object and move it to a new place (drag and drop it)"));
    // Catches a window the user dragged larger than the bar allows. The maximum comes from the
    // screen height less 380.
    if (m_height > Scroll[1]->maximum())
        setWinHeight(Scroll[1]->maximum());
    if (m_width > Scroll[2]->maximum())
        setWinWidth(Scroll[2]->maximum());
    // While the window's panel is visible its bars follow the real size, so they are right when
    // the user reaches for them.
    if (vb::visible(Frame[1])) {
        Scroll[1]->setValue(rounded(clamp16(m_height)));
        Scroll[2]->setValue(rounded(clamp16(m_width)));
        // The outline is drawn smaller than the window's outer size so that it lies inside the
        // frame.
        vb::setHeight(Share1, m_height - 600);
        vb::setWidth(Share1, m_width - 150);
    }
}

// Handles the event here first and passes it to the base class in all cases, so normal processing
// still takes place.
bool Selection::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        formActivate();
    // Both kinds go through one method, since a drag on the left or upper edge changes place and
    // size together.
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize)
        takeWindowGeometry();
    // Acts on release, so holding F1 down does not open the help once per repeated press. The cast
    // is valid because the type was tested first.
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1)
        LaunchHelp();
    return QWidget::event(e);
}

// Runs for the bare background; a move over a registered object is consumed by eventFilter.
void Selection::mouseMoveEvent(QMouseEvent *e)
{
    formMouseMove();
    QWidget::mouseMoveEvent(e);
}

// Accepts the closing even if the database program could not be started; the user then gets a
// message. The tool window is gone before unloaded is emitted, so receivers find it already
// closed.
void Selection::closeEvent(QCloseEvent *e)
{
    // The database program comes back whichever way the designer closes,
    // unless a failure ended it.
    if (!m_failed) {
        m_appStarted = plat::startProgram(state().appExe);
        if (!m_appStarted)
            plat::msgBox(plat::RuntimeError(plat::ErrFileNotFound).unexpectedMessage(), plat::vbCritical);
    }
    e->accept();
    unloadSelection2();
    Q_EMIT unloaded();
}

// Ends the designer after an error that cannot be handled. A second call does nothing.
void Selection::endAfterError(const plat::RuntimeError &e)
{
    if (m_failed)
        return;
    // Must precede the message, which runs its own event loop: further errors arriving meanwhile
    // are dropped, and closeEvent sees the flag.
    m_failed = true;
    // Otherwise the message could appear under a wait cursor set by the work that failed.
    QApplication::restoreOverrideCursor();
    plat::msgBox(e.unexpectedMessage(), plat::vbCritical);
    close();
}

// Options need the marker inside their own field, since they share its coordinates. The field
// comes from selectedGroup, so press has to set that before calling this.
QFrame *Selection::markerFor(const ObjectRef &o) const
{
    return o.kind == KOption ? T2[size_t(state().selectedGroup)] : T;
}

// Selects the object, opens its panel through the tool window and arms dragging. The position is
// in twips from the object's upper left corner.
void Selection::press(const ObjectRef &o, int button, double x, double y)
{
    DesignerState &s = state();
    // The right button selects nothing: it returns before the panel or the drag state changes.
    if (button == 2) {
        plat::msgBox(QStringLiteral("Please use Left Mouse Button!"), plat::vbInformation, QStringLiteral("Info"),
                     this);
        return;
    }
    if (o.kind == KCheck || o.kind == KOption)
        poClear();
    // Set before the calls below, which open the panel for the object just pressed. The picture
    // has no index, so the old one stays.
    if (o.kind != KImage)
        s.selectedIndex = o.index;
    Selection2 &t = selection2();
    switch (o.kind) {
    case KCheck:
        t.pCh();
        break;
    case KOption:
        t.pRb();
        break;
    case KField:
        t.pF();
        break;
    case KLabel:
        t.pL();
        break;
    case KText:
        t.pT();
        break;
    case KImage:
        t.pIM();
        break;
    }
    // The point within the object where it was taken hold of; moveOver keeps that point under the
    // mouse.
    GrabX = x;
    GrabY = y;
    DragArmed = true;
    // Marks a press that release has to finish, so a release on its own is ignored.
    m_pressed = true;
    if (o.kind == KOption)
        s.selectedGroup = o.index / 6;
    QFrame *m = markerFor(o);
    // The marker copies the object's coordinates, which fits because both have the same parent.
    vb::move(m, vb::left(o.widget), vb::top(o.widget), vb::width(o.widget), vb::height(o.widget));
    vb::setVisible(m, true);
    m->raise();
}

// Names the object in the title, then drags it with the left button or sizes it with the right. It
// does nothing more until a first press has armed dragging.
void Selection::moveOver(const ObjectRef &o, int buttons, double x, double y)
{
    // Indexed by kind, so the order here must match the values of the enumeration. The picture is
    // handled apart and has no entry.
    static const char *const titles[] = {"object - CheckBox ", "object - RadioButton ", "object - RadioField ",
                                         "object - Label ", "object - TextBox "};
    setWindowTitle(o.kind == KImage ? QStringLiteral("object - Image")
                                    : QLatin1String(titles[o.kind]) + QString::number(o.index + 1));
    if (!DragArmed)
        return;
    // Exactly the left button: with left and right held together the value is 3, and the object
    // neither moves nor changes size.
    if (buttons == 1) {
        // Pressed at 100 and now at 340, an object with left 2000 moves to 2000 - 100 + 340 =
        // 2240, which puts the mouse back at 100 within it.
        vb::move(o.widget, double(float(vb::left(o.widget) - GrabX + x)), double(float(vb::top(o.widget) - GrabY + y)),
                 vb::width(o.widget), vb::height(o.widget));
    } else if (buttons == 2) {
        // A size below zero is refused: the object keeps its last size.
        if (x < 0)
            return;
        // The position counts from the object's corner, so it is the new size itself. Width is set
        // before y is tested, so a negative y still changes the width.
        vb::setWidth(o.widget, x);
        if (y < 0)
            return;
        vb::setHeight(o.widget, y);
    }
    if (m_pressed) {
        QFrame *m = markerFor(o);
        // The marker follows the place but keeps the size it had at the press.
        vb::move(m, vb::left(o.widget), vb::top(o.widget), vb::width(m), vb::height(m));
    }
}

// Ends a drag: hides the marker and restores the stored values, so that clicking an object on the
// mock-up does not alter its value.
void Selection::release(const ObjectRef &o)
{
    // A release without a press on an object (the right button held past the
    // message) changes nothing.
    if (!m_pressed)
        return;
    m_pressed = false;
    vb::setVisible(markerFor(o), false);
    if (o.kind == KCheck) {
        // The stored value also goes to the panel's "Checked" box, so it shows the object just
        // selected. A stored 2 does not read as one and gives 0.
        const bool one = readsAsOne(readKey(key("CChecked", o.index)));
        Check[size_t(o.index)]->setValue(one ? 1 : 0);
        Checked->setValue(one ? 1 : 0);
    } else if (o.kind == KOption) {
        // All 48 are read again, not just this one, because setting an option can affect the
        // others of its group.
        for (int k = 0; k < 48; ++k)
            rbtn[size_t(k)]->setValue(readsAsTrue(readKey(key("RChecked", k))));
        // Repeated for the selected option after the loop, so that it and the panel's box end with
        // the same stored value.
        const bool on = readsAsTrue(readKey(key("RChecked", o.index)));
        rbtn[size_t(o.index)]->setValue(on);
        Checked2->setValue(on ? 1 : 0);
    }
}

// Turns mouse events on registered widgets into calls with an object and a position in twips. The
// events are consumed, so the check boxes and options of the mock-up do not react to clicks
// themselves. Other events take the normal way.
bool Selection::eventFilter(QObject *watched, QEvent *event)
{
    // Focusing a size bar or clicking into the label caption box hides the
    // markers.
    if (event->type() == QEvent::FocusIn && qobject_cast<QScrollBar *>(watched))
        poClear();
    // Text0 exists before the first mouse press can arrive, as the constructor builds the panels
    // before it returns.
    if (event->type() == QEvent::MouseButtonPress && watched == Text0->editor())
        poClear();
    const auto it = m_objects.constFind(watched);
    // Size bars and the caption editor end here: they are filtered but are not objects of the
    // layout.
    if (it == m_objects.constEnd())
        return QWidget::eventFilter(watched, event);
    const ObjectRef o = it.value();
    const auto twipsPos = [&](QMouseEvent *me) {
        // For the editor of a text box the point is converted to the box; for other objects the
        // two widgets are the same and it stays as it is.
        const QPoint p = static_cast<QWidget *>(watched)->mapTo(o.widget, me->position().toPoint());
        return QPointF(plat::pixelsToTwips(p.x()), plat::pixelsToTwips(p.y()));
    };
    const auto buttonValue = [](Qt::MouseButtons b) {
        // Adds 1 for left, 2 for right and 4 for middle. The comparisons with 1 and 2 in moveOver
        // so mean that button and no other.
        return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPointF p = twipsPos(me);
        // Passes the button that caused the event, whereas the move below passes those held down,
        // since a move has no causing button.
        press(o, buttonValue(me->button()), p.x(), p.y());
        return true;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPointF p = twipsPos(me);
        moveOver(o, buttonValue(me->buttons()), p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        release(o);
        return true;
    case QEvent::MouseButtonDblClick:
        // The second press of a double click arrives as this type. Consuming it starts no new
        // drag, and the release after it finds nothing pressed.
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// Loads the layout of another database from a folder the user picks. The state changes only after
// the settings file was found.
void Selection::pLoadset()
{
    DesignerState &s = state();
    plat::FileRequest req;
    req.mode = plat::FileRequest::Folder;
    req.title = QStringLiteral("Please select a folder.");
    req.parent = this;
    const std::optional<QString> folder = plat::dialogs().file(req);
    // Covers both a cancelled dialog and an empty answer.
    if (!folder || folder->isEmpty())
        return;
    const QString file = *folder + QLatin1String("/resource/Morvane.INI");
    const QString wrong = QStringLiteral("The selected folder does not contain the right file!");
    if (!FileExists(file)) {
        plat::msgBox(wrong, plat::vbExclamation, QString(), this);
        return;
    }
    // Comes before the test because readKey takes no path and so depends on the file named in the
    // state.
    s.iniPath = file;
    if (readKey(QStringLiteral("ver")) == QLatin1String("zkv1s_")) {
        // Removes the old tool window so that pLoad creates and fills a new one; the reference
        // below is therefore fetched after the load.
        unloadSelection2();
        pLoad();
        Selection2 &t = selection2();
        t.show();
        t.formActivate();
        return;
    }
    // Undoes the switch when the file is not of the expected kind. The layout on screen was not
    // touched.
    s.iniPath = ownSettingsFile();
    plat::msgBox(wrong, plat::vbExclamation, QString(), this);
}

} // namespace arrange
