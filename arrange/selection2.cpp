// The tool window: object lists, field names, fonts and colours, interface
// size and history options, the import, "Stand up" and "Cancel".

#include "arrange/selection2.h"

#include "arrange/designerstate.h"
#include "arrange/selection.h"
#include "common/inifunctions.h"
#include "common/launchhelp.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/profile.h"
#include "platform/units.h"
#include "platform/usersettings.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>

namespace arrange {

namespace {

// The pointer clears itself when Qt destroys the window, for example together with its owner, so a
// dead window reads as not loaded and the next selection2() builds a new one.
QPointer<Selection2> g_tools;

// Plain text format keeps captions such as "<<<MultiLine" from being taken as markup. Positions
// and sizes here and in button() are in twips.
QLabel *text(const QString &t, QWidget *parent, double l, double top, double w, double h)
{
    auto *lb = new QLabel(t, parent);
    lb->setTextFormat(Qt::PlainText);
    vb::move(lb, l, top, w, h);
    return lb;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent, double l, double t, double w,
                    double h)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    vb::move(b, l, t, w, h);
    return b;
}

// Reads the number kept on the button, not the state, so a copy takes the value the swatch is
// showing.
std::int32_t swatchValue(const QPushButton *b)
{
    return Selection2::backValue(b);
}

} // namespace

// Builds the window on first use, with the mock-up as owner. g_tools is set only after the
// constructor returns, so if load() throws, nothing is kept and the next call starts again.
Selection2 &selection2()
{
    if (!g_tools)
        g_tools = new Selection2(&selection());
    return *g_tools;
}

// Asks without creating: testing through selection2() would build the window as a side effect.
bool selection2Loaded()
{
    return !g_tools.isNull();
}

void unloadSelection2()
{
    // Unloading may come from one of the window's own handlers: the window
    // goes at once from view and from use, and is deleted once back in the
    // event loop.
    if (Selection2 *t = g_tools.data()) {
        // The pointer is cleared before hiding, so code run by the hide already finds the window
        // unloaded. A selection2() call made before the deferred delete builds a separate new
        // window.
        g_tools = nullptr;
        t->hide();
        t->deleteLater();
    }
}

// The value lives in a dynamic property of the button. A button that was never given one reads as
// 0.
std::int32_t Selection2::backValue(const QPushButton *b)
{
    return b->property("backValue").toInt();
}

// Keeps the colour twice: the property holds the exact number, which may stand for a system
// colour, and the style sheet shows the colour it resolves to. Save and copy read the property, so
// no system colour is flattened to its current shade.
void Selection2::setBackValue(QPushButton *b, std::int32_t value)
{
    b->setProperty("backValue", value);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(plat::colorFromValue(value).name()));
}

// As a tool window owned by the mock-up it stays above it and is destroyed with it. The order
// matters, since load() fills widgets that build() creates.
Selection2::Selection2(QWidget *owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("Selection2"));
    setWindowTitle(QStringLiteral("Lists of objects"));
    build();
    load();
}

void Selection2::build()
{
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    for (const char *c : {"text 1", "text 2", " style", " mix", " check b", " radio b.", "sett."})
        TabStrip1->addTab(QLatin1String(c));
    vb::move(TabStrip1, 0, 0, 3495, 600);
    // Every change of the tab, by click, key or wheel, shows its page.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) { tabClick(index + 1); });
    // Pages are numbered from 1, and element 0 of FrameList1 is left unset. All seven frames lie
    // on the same spot, so exactly one may be visible; load() and tabClick() see to that.
    for (int k = 1; k <= 7; ++k) {
        FrameList1[size_t(k)] = new QFrame(this);
        FrameList1[size_t(k)]->setObjectName(QStringLiteral("FrameList1_%1").arg(k));
        vb::move(FrameList1[size_t(k)], 0, 600, 3495, 3400);
    }
    // Page 1 and 2: labels and text boxes; the searchable field names.
    QWidget *p1 = FrameList1[1];
    text(QStringLiteral("Static text       Dynamic text    Tag to find"), p1, 0, 0, 3495, 255);
    // Seventeen label and text box pairs: rows 0 to 7 go on page 1, rows 8 to 16 on page 2, where
    // the top starts over. Row 8 is at 300 again, and row 16 at 300 + 330 * 8 = 2940. Captions
    // count from 1, handlers from 0.
    for (int i = 0; i <= 16; ++i) {
        QWidget *page = i < 8 ? p1 : FrameList1[2];
        const double top = 300 + 330 * (i < 8 ? i : i - 8);
        bLabel[size_t(i)] = button(QStringLiteral("bLabel_%1").arg(i), QStringLiteral("Label - %1").arg(i + 1), page, 0,
                                   top, 1100, 300);
        btxt[size_t(i)] = button(QStringLiteral("btxt_%1").arg(i), QStringLiteral("Textbox - %1").arg(i + 1), page,
                                 1150, top, 1100, 300);
        connect(bLabel[size_t(i)], &QPushButton::clicked, this, [this, i] { bLabelClick(i); });
        connect(btxt[size_t(i)], &QPushButton::clicked, this, [this, i] { btxtClick(i); });
        // Only the first seven text boxes have a search field name, saved as FT1 to FT7. Row 7 is
        // the multi-line box and gets a note in that place.
        if (i < 7) {
            TextF[size_t(i)] = new core::TextBox(core::TextBox::SingleLine, p1);
            TextF[size_t(i)]->setObjectName(QStringLiteral("TextF_%1").arg(i));
            vb::move(TextF[size_t(i)], 2300, top, 1150, 300);
        } else if (i == 7) {
            text(QStringLiteral("<<<MultiLine"), p1, 2300, top, 1150, 300);
        }
    }
    // Page 3: fonts and colours.
    QWidget *p3 = FrameList1[3];
    text(QStringLiteral("Colors:"), p3, 0, 0, 1000, 255);
    // Each row names its swatch buttons from left to right. These are button indexes, which differ
    // from the colour numbers in places; load() and writeLayout() hold the mapping between the
    // two.
    const struct Row {
        const char *label;
        std::initializer_list<int> swatches;
    } rows[] = {{"Form color:   bg", {6}},
                {"Interface color: font         bg 1       2         <", {23, 19, 20, 21, 22}},
                {"Label colors: font            bg          <", {2, 1, 14}},
                {"TextBox colors:font           bg          <", {4, 3, 15}},
                {"CheckBox colors:font           bg         <", {8, 5, 16}},
                {"RadioButtons colors:font           bg          <", {11, 10, 17}},
                {"RadioFields color: bg          <", {13, 18}}};
    double top = 255;
    for (const Row &r : rows) {
        text(QLatin1String(r.label), p3, 0, top, 2200, 255);
        double left = 2200;
        for (int idx : r.swatches) {
            // The two narrow buttons keep the longest row on the page: its swatches start at 2200,
            // 2485, 2770, 3055 and 3220 and end at 3355. At full width the last would end at 3595,
            // past the frame's 3495.
            const double w = (idx == 21 || idx == 22) ? 135 : 255;
            bFont[size_t(idx)] = button(QStringLiteral("bFont_%1").arg(idx), QString(), p3, left, top, w, 255);
            left += w + 30;
        }
        top += 300;
    }
    text(QStringLiteral("Fonts:"), p3, 0, top, 1000, 255);
    const std::pair<int, const char *> fonts[] = {
        {0, "Labels"}, {7, "TextBoxes"}, {9, "CheckBoxes"}, {12, "RadioButtons"}};
    // Two columns by two rows: k = 3 gives left 1000 + 1200 = 2200 and one row down.
    for (int k = 0; k < 4; ++k)
        bFont[size_t(fonts[k].first)] =
            button(QStringLiteral("bFont_%1").arg(fonts[k].first), QLatin1String(fonts[k].second), p3,
                   1000 + 1200 * (k % 2), top + 300 * (k / 2), 1150, 285);
    // The swatch rows and the four font buttons together fill every index from 0 to 23. An index
    // dropped from those tables would leave this loop connecting a button that was not created.
    for (int i = 0; i < 24; ++i)
        connect(bFont[size_t(i)], &QPushButton::clicked, this, [this, i] { bFontClick(i); });
    // Page 4: mix.
    QWidget *p4 = FrameList1[4];
    bImage = button(QStringLiteral("bImage"), QStringLiteral("Image"), p4, 0, 0, 1100, 300);
    connect(bImage, &QPushButton::clicked, this, &Selection2::bImageClick);
    bForm2 = button(QStringLiteral("bForm2"), QStringLiteral("Form"), p4, 1200, 0, 1100, 300);
    connect(bForm2, &QPushButton::clicked, this, &Selection2::bForm2Click);
    text(QStringLiteral("ListWidth:"), p4, 0, 400, 900, 255);
    Combo = new QComboBox(p4);
    Combo->setObjectName(QStringLiteral("Combo"));
    vb::move(Combo, 1000, 400, 1300, 300);
    // The activated signal comes only from a choice by the user, so refilling the list in
    // formActivate() does not run comboClick() through it.
    connect(Combo, &QComboBox::activated, this, [this](int) { selection().guarded([this] { comboClick(); }); });
    auto *info = new QFrame(p4);
    info->setObjectName(QStringLiteral("FrameInfo"));
    info->setFrameShape(QFrame::Box);
    vb::move(info, 0, 800, 3495, 2500);
    text(QStringLiteral("history options"), info, 60, 0, 2000, 255);
    Check1 = new core::CheckBox(QStringLiteral("Automatically do formcapture when editing"), info);
    Check1->setObjectName(QStringLiteral("Check1"));
    vb::move(Check1, 60, 300, 3400, 300);
    Check2 = new core::CheckBox(QStringLiteral("Automatically save multiline text as txt file when editing"), info);
    Check2->setObjectName(QStringLiteral("Check2"));
    vb::move(Check2, 60, 650, 3400, 300);
    text(QStringLiteral("Limitation of formcaptures and saved txt files:"), info, 60, 1000, 3400, 255);
    Combo1 = new QComboBox(info);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    vb::move(Combo1, 60, 1300, 2000, 300);
    Check3 = new core::CheckBox(QStringLiteral("Delete records after reply"), info);
    Check3->setObjectName(QStringLiteral("Check3"));
    // Starts ticked on each opening, since load() does not read this box back. standUp() stores
    // its value in the user settings, outside the layout file.
    Check3->setValue(1);
    vb::move(Check3, 60, 1700, 3400, 300);
    // Page 5: check boxes; page 6: radio fields and options.
    text(QStringLiteral("CheckBoxes:"), FrameList1[5], 0, 0, 1500, 255);
    // Five buttons to a row: i = 7 falls in column 2 of row 1, at left 1260 and top 700.
    for (int i = 0; i < 30; ++i) {
        tool[size_t(i)] = button(QStringLiteral("tool_%1").arg(i), QString::number(i + 1), FrameList1[5],
                                 60 + 600 * (i % 5), 300 + 400 * (i / 5), 555, 360);
        connect(tool[size_t(i)], &QPushButton::clicked, this, [this, i] { toolClick(i); });
    }
    text(QStringLiteral(" Radio Fields:"), FrameList1[6], 0, 0, 1200, 255);
    text(QStringLiteral(" Radio Buttons:"), FrameList1[6], 1200, 0, 1500, 255);
    for (int g = 0; g < 8; ++g) {
        const double t = 300 + 360 * g;
        rfbtn[size_t(g)] =
            button(QStringLiteral("rfbtn_%1").arg(g), QString::number(g + 1), FrameList1[6], 60, t, 450, 330);
        connect(rfbtn[size_t(g)], &QPushButton::clicked, this, [this, g] { rfbtnClick(g); });
        for (int k = 0; k < 6; ++k) {
            // Options are numbered through all the fields, six to each: field 2, place 3 is option
            // 15, with caption 16. tool2Click() finds the field again with i / 6, so both must
            // keep the same six.
            const int i = 6 * g + k;
            tool2[size_t(i)] = button(QStringLiteral("tool2_%1").arg(i), QString::number(i + 1), FrameList1[6],
                                      600 + 470 * k, t, 450, 330);
            connect(tool2[size_t(i)], &QPushButton::clicked, this, [this, i] { tool2Click(i); });
        }
    }
    // Page 7: the import.
    text(QStringLiteral("Import settings from another database (select its folder)"), FrameList1[7], 0, 0, 3495, 500)
        ->setWordWrap(true);
    btnBrowse = button(QStringLiteral("btnBrowse"), QStringLiteral("Browse"), FrameList1[7], 0, 600, 1200, 360);
    // A layout of another database that cannot be loaded ends the designer
    // without starting anything.
    connect(btnBrowse, &QPushButton::clicked, this, [] { selection().guarded([] { selection().pLoadset(); }); });
    // The strip along the bottom.
    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Frame1"));
    vb::move(strip, 0, 4000, 3495, 400);
    bForm = button(QStringLiteral("bForm"), QStringLiteral("Interface"), strip, 0, 0, 900, 360);
    bStandUp = button(QStringLiteral("bStandUp"), QStringLiteral("Stand up"), strip, 950, 0, 1000, 360);
    bCancel = button(QStringLiteral("bCancel"), QStringLiteral("Cancel"), strip, 2000, 0, 900, 360);
    bHelp = button(QStringLiteral("bHelp"), QStringLiteral("?"), strip, 2950, 0, 450, 360);
    bHelp->setToolTip(QStringLiteral("Help info (F1)"));
    connect(bForm, &QPushButton::clicked, this, &Selection2::bFormClick);
    connect(bStandUp, &QPushButton::clicked, this, &Selection2::standUp);
    connect(bCancel, &QPushButton::clicked, this, &Selection2::cancel);
    connect(bHelp, &QPushButton::clicked, this, [] { LaunchHelp(); });
    resize(plat::twipsToPixels(3495), plat::twipsToPixels(4740));
}

// Runs once, from the constructor, while the window is still hidden. A stored value outside its
// range raises error 380, as setting the control itself would, and the window is then not created.
void Selection2::load()
{
    const DesignerState &s = state();
    // Set before the tab is touched, because tabClick() hides whichever page ShownPage names.
    ShownPage = 1;
    // Swatches from the colours read (21 and 22 are given by loading).
    const auto sw = [this, &s](int button, int colour) {
        setBackValue(bFont[size_t(button)], plat::toLong(s.colors[size_t(colour)]));
    };
    for (int i = 1; i <= 6; ++i)
        sw(i, i);
    // Button 7 is a font button, so the straight run stops at 6. From here button and colour
    // numbers part: button 10 shows colour 7, button 11 colour 9 and button 13 colour 10.
    // writeLayout() uses the same pairs in reverse, and the two tables must agree.
    sw(8, 8);
    sw(10, 7);
    sw(11, 9);
    sw(13, 10);
    // Button 17 offers the radio field background to the options, so it shows colour 10, unlike
    // the other copy buttons, which show the form colour 6.
    sw(17, 10);
    for (int b : {14, 15, 16, 18})
        sw(b, 6);
    sw(19, 11);
    sw(20, 12);
    sw(23, 0);
    for (int k = 1; k <= 7; ++k) {
        vb::setTop(FrameList1[size_t(k)], 600);
        vb::setVisible(FrameList1[size_t(k)], k == 1);
    }
    TabStrip1->setCurrentIndex(0);
    resize(width(), plat::twipsToPixels(4740));
    // Each setter moves the window with both stored coordinates, so the position is right only
    // after the second. The window is not visible yet, so event() ignores these moves and the
    // twips stay exactly as read.
    setWinTop(twipsValue(readKey(QStringLiteral("FTop2"))));
    setWinLeft(twipsValue(readKey(QStringLiteral("FLeft2"))));
    // A check box knows three states, 0, 1 and 2; other numbers are refused.
    const auto boxValue = [](const QString &k) {
        const int v = plat::toInt(readKey(k));
        if (v < 0 || v > 2)
            throw plat::RuntimeError(380);
        return v;
    };
    Check1->setValue(boxValue(QStringLiteral("FCupauto")));
    Check2->setValue(boxValue(QStringLiteral("Tsaveauto")));
    Combo1->addItems({QStringLiteral("1 for 1 month"), QStringLiteral("1 for 24 hours"), QStringLiteral("1 for 1 hour"),
                      QStringLiteral("unlimited")});
    // The number is the index in the four entries just added. -1 is accepted too and means no
    // choice, which is also what writeLayout() saves when nothing is selected.
    const int cup = plat::toInt(readKey(QStringLiteral("FCupmax")));
    if (cup < -1 || cup > 3)
        throw plat::RuntimeError(380);
    Combo1->setCurrentIndex(cup);
}

// The position is held in twips beside the real one in pixels, so a window that is not dragged is
// saved with the numbers it was loaded with, free of rounding.
void Selection2::setWinTop(double t)
{
    m_top = t;
    move(plat::twipsToPixels(m_left), plat::twipsToPixels(m_top));
}

void Selection2::setWinLeft(double t)
{
    m_left = t;
    move(plat::twipsToPixels(m_left), plat::twipsToPixels(m_top));
}

// Activation refreshes the size list and the mock-up. Moves count only while the window is
// visible, when the stored position is taken over from the pixels; earlier moves come from load(),
// which already holds the better numbers.
bool Selection2::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        selection().guarded([this] { formActivate(); });
    if (e->type() == QEvent::Move && isVisible()) {
        m_left = plat::pixelsToTwips(x());
        m_top = plat::pixelsToTwips(y());
    }
    return QWidget::event(e);
}

// F1 acts on release, so holding the key down does not open the help again and again the way a
// repeating key press would.
void Selection2::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        LaunchHelp();
    QWidget::keyReleaseEvent(e);
}

// Runs each time the window becomes active, hence the clear before the list is filled. Because
// comboClick() ends in bFormClick(), coming back to this window also closes an open object panel
// and shows the interface panel instead.
void Selection2::formActivate()
{
    const DesignerState &s = state();
    m_comboFilling = true;
    Combo->clear();
    Combo->addItems({QStringLiteral("Small"), QStringLiteral("Middium"), QStringLiteral("Large")});
    // Any size other than S or L, including an empty one, selects the middle entry, and the
    // comboClick() below then stores it as M.
    Combo->setCurrentIndex(s.interfaceSize == QLatin1String("S") ? 0 : (s.interfaceSize == QLatin1String("L") ? 2 : 1));
    m_comboFilling = false;
    // Called directly, since setting the index from code does not raise the activated signal.
    comboClick();
    selection().pPosition();
}

// Chooses by the text of the entry, so the captions "Small" and "Large" must match those in
// formActivate(). The middle entry is not tested by name: whatever is left counts as M.
void Selection2::comboClick()
{
    DesignerState &s = state();
    Selection &m = selection();
    const QString entry = Combo->currentText();
    if (entry == QLatin1String("Small")) {
        s.interfaceSize = QStringLiteral("S");
        m.ShowInterfaceSmall();
    } else if (entry == QLatin1String("Large")) {
        s.interfaceSize = QStringLiteral("L");
        m.ShowInterfaceLarge();
    } else {
        s.interfaceSize = QStringLiteral("M");
        m.ShowInterfaceMiddle();
    }
    // Opens the interface panel, so that a new size is seen at once.
    bFormClick();
    for (Shape *sh : m.Shape2)
        sh->setFillColor(m.backColor());
}

// Takes the tab number from 1, while the tab bar counts from 0, so an index of -1 arrives as 0 and
// is refused. The test for the current tab is needed: without it the page would be shown and then
// hidden by the next line, leaving the window blank.
void Selection2::tabClick(int tab)
{
    if (tab < 1 || tab > 7 || tab == ShownPage)
        return;
    vb::setVisible(FrameList1[size_t(tab)], true);
    vb::setVisible(FrameList1[size_t(ShownPage)], false);
    ShownPage = tab;
}

// Closes all object panels and resets the panel kind to None. Callers must therefore set their own
// kind and show their frame after this call, not before.
void Selection2::pVisible()
{
    state().panel = PanelKind::None;
    vb::setVisible(bForm, true);
    for (core::Panel *f : selection().Frame)
        vb::setVisible(f, false);
}

// The button hides itself while its own panel is open, and the next pVisible() brings it back. The
// panel kind stays None, as the interface is no selectable object.
void Selection2::bFormClick()
{
    pVisible();
    vb::setVisible(selection().Frame[7], true);
    vb::setVisible(bForm, false);
}

void Selection2::bForm2Click()
{
    Selection &m = selection();
    // Brings the stored window size up to date before the marker and the scroll bars are worked
    // out from it.
    m.takeWindowGeometry();
    // The marker is drawn just inside the edges: a window 6000 wide gets a marker 5850 wide,
    // starting at 30.
    vb::move(m.Share1, 30, 30, m.winWidth() - 150, m.winHeight() - 600);
    vb::setVisible(m.Share1, true);
    m.Share1->raise();
    pVisible();
    state().panel = PanelKind::Window;
    vb::setVisible(m.Frame[1], true);
    // The size is cut to 32767 before rounding, so a larger window shows the bar at that limit;
    // the stored size itself is not changed here.
    m.Scroll[2]->setValue(int(plat::roundHalfEven(std::min(m.winWidth(), 32767.0))));
    m.Scroll[1]->setValue(int(plat::roundHalfEven(std::min(m.winHeight(), 32767.0))));
}

// Fills the text box panel from the mock-up and the state. Like the other pSel methods it only
// opens the panel; the click handlers add the marker around the object.
void Selection2::pSelText(int i)
{
    Selection &m = selection();
    const DesignerState &s = state();
    m.setWindowTitle(QStringLiteral("object - TextBox ") + QString::number(i + 1));
    pVisible();
    state().panel = PanelKind::Text;
    // Text box 0 gets a frame of its own in place of the visible and required boxes. This matches
    // the file, where writeLayout() stores neither setting for it.
    vb::setVisible(m.FrametxtName, i == 0);
    vb::setVisible(m.Check2, i != 0);
    vb::setVisible(m.Check3, i != 0);
    m.Check3->setValue(s.textRequired[size_t(i)] == 1 ? 1 : 0);
    m.Check2->setValue(vb::visible(m.Text1[size_t(i)]) ? 1 : 0);
    // Only the multi-line box 7 has a height to set, and it is the only one whose height is saved,
    // as tHeight7. For the others the bar is disabled.
    if (i == 7) {
        m.Scroll[3]->setEnabled(true);
        m.Scroll[3]->setValue(int(plat::roundHalfEven(vb::height(m.Text1[7]))));
        vb::setVisible(m.Label906[2], true);
    } else {
        m.Scroll[3]->setEnabled(false);
        vb::setVisible(m.Label906[2], false);
    }
    // This bar holds half the width, in whole numbers: a width of 5000 shows as 2500, and 3001 as
    // 1500. Code that turns the bar back into a width has to double it.
    m.Scroll[4]->setValue(int(plat::roundHalfEven(vb::width(m.Text1[size_t(i)]))) / 2);
    vb::setVisible(m.Frame[3], true);
}

void Selection2::pSelField(int i)
{
    Selection &m = selection();
    m.setWindowTitle(QStringLiteral("object - RadioField ") + QString::number(i + 1));
    pVisible();
    state().panel = PanelKind::Field;
    m.Check5->setValue(vb::visible(m.Rfield[size_t(i)]) ? 1 : 0);
    // The required flags count from 1 and the fields from 0, so field 0 uses flag 1, saved as
    // rFull1.
    m.Check7->setValue(state().radioRequired[size_t(i + 1)] == 1 ? 1 : 0);
    vb::setVisible(m.Frame[6], true);
    m.Scroll[9]->setValue(int(plat::roundHalfEven(vb::height(m.Rfield[size_t(i)]))));
    m.Scroll[10]->setValue(int(plat::roundHalfEven(vb::width(m.Rfield[size_t(i)]))));
}

// No scroll bars are set here: a label has its position, text and visibility saved, but no size.
void Selection2::pSelLabel(int i)
{
    Selection &m = selection();
    m.setWindowTitle(QStringLiteral("object - Label ") + QString::number(i + 1));
    pVisible();
    state().panel = PanelKind::Label;
    m.Check14->setValue(vb::visible(m.Label1[size_t(i)]) ? 1 : 0);
    m.Text0->setText(vb::caption(m.Label1[size_t(i)]));
    vb::setVisible(m.Frame[2], true);
}

// Does not touch the Checked box, which shows the initial tick; toolClick() sets it from the
// settings before calling this.
void Selection2::pSelCheck(int i)
{
    Selection &m = selection();
    m.setWindowTitle(QStringLiteral("object - CheckBox ") + QString::number(i + 1));
    pVisible();
    state().panel = PanelKind::Check;
    m.Check1->setValue(vb::visible(m.Check[size_t(i)]) ? 1 : 0);
    m.Scroll[5]->setValue(int(plat::roundHalfEven(vb::height(m.Check[size_t(i)]))));
    m.Scroll[6]->setValue(int(plat::roundHalfEven(vb::width(m.Check[size_t(i)]))));
    m.titlecheck->setText(vb::caption(m.Check[size_t(i)]));
    vb::setVisible(m.Frame[4], true);
}

void Selection2::pSelOption(int i)
{
    Selection &m = selection();
    m.setWindowTitle(QStringLiteral("object - RadioButton ") + QString::number(i + 1));
    pVisible();
    state().panel = PanelKind::Option;
    m.Check6->setValue(vb::visible(m.rbtn[size_t(i)]) ? 1 : 0);
    // Clears here, after the panel kind is set, so a caller that wants a marker must place it
    // after pSelOption() returns.
    m.poClear();
    m.Scroll[7]->setValue(int(plat::roundHalfEven(vb::height(m.rbtn[size_t(i)]))));
    m.Scroll[8]->setValue(int(plat::roundHalfEven(vb::width(m.rbtn[size_t(i)]))));
    m.titlecheck2->setText(vb::caption(m.rbtn[size_t(i)]));
    vb::setVisible(m.Frame[5], true);
}

// There is one image, so no index is taken and the selected index keeps its earlier value.
void Selection2::pSelImage()
{
    Selection &m = selection();
    pVisible();
    state().panel = PanelKind::Image;
    m.Check4->setValue(vb::visible(m.Image1) ? 1 : 0);
    vb::setVisible(m.Frame[0], true);
    m.Check8->setValue(state().pictureRequired ? 1 : 0);
}

// This and the five methods below reopen a panel for the object already selected, without drawing
// a marker. All kinds share one selected index, so the caller must pick the method that fits:
// index 40 is a valid option among 48, but there are only 30 check boxes.
void Selection2::pCh()
{
    selection().poClear();
    pSelCheck(state().selectedIndex);
}
void Selection2::pRb()
{
    selection().poClear();
    pSelOption(state().selectedIndex);
}
void Selection2::pL()
{
    selection().poClear();
    pSelLabel(state().selectedIndex);
}
void Selection2::pF()
{
    selection().poClear();
    pSelField(state().selectedIndex);
}
void Selection2::pT()
{
    selection().poClear();
    pSelText(state().selectedIndex);
}
void Selection2::pIM()
{
    selection().poClear();
    pSelImage();
}

// The extra height comes before the extra width in the arguments. A text box of 1000 by 300 called
// with 80 and 70 gets a marker of 1070 by 380. The position is copied unconverted, so marker and
// object must share the same origin.
void Selection2::placeMarker(QFrame *marker, QWidget *object, double dh, double dw)
{
    vb::move(marker, vb::left(object), vb::top(object), vb::width(object) + dw, vb::height(object) + dh);
    vb::setVisible(marker, true);
    // Without this the marker could lie hidden behind objects created after it.
    marker->raise();
}

// The panel opens for a hidden text box too, since that is where it can be made visible again;
// only the marker is left out. The other click handlers for labels, check boxes and the image
// follow the same pattern.
void Selection2::btxtClick(int i)
{
    Selection &m = selection();
    state().selectedIndex = i;
    pSelText(i);
    if (vb::visible(m.Text1[size_t(i)]))
        placeMarker(m.Share1, m.Text1[size_t(i)], 80, 70);
    else
        m.poClear();
}

void Selection2::bLabelClick(int i)
{
    Selection &m = selection();
    state().selectedIndex = i;
    pSelLabel(i);
    if (vb::visible(m.Label1[size_t(i)]))
        placeMarker(m.Share1, m.Label1[size_t(i)], 0, 0);
    else
        m.poClear();
}

void Selection2::toolClick(int i)
{
    Selection &m = selection();
    state().selectedIndex = i;
    state().panel = PanelKind::Check;
    // The tick is read from the settings, not from the mock-up. Check boxes are stored as numbers
    // and so tested for one, while options are stored as boolean text and tested for true in
    // tool2Click().
    m.Checked->setValue(readsAsOne(readKey(key("CChecked", i))) ? 1 : 0);
    pSelCheck(i);
    if (vb::visible(m.Check[size_t(i)]))
        placeMarker(m.Share1, m.Check[size_t(i)], 90, 90);
    else
        m.poClear();
}

void Selection2::rfbtnClick(int i)
{
    Selection &m = selection();
    state().selectedIndex = i;
    // Cleared first in every case, so a hidden field needs no branch of its own.
    m.poClear();
    pSelField(i);
    if (vb::visible(m.Rfield[size_t(i)]))
        placeMarker(m.Share1, m.Rfield[size_t(i)], 90, 90);
}

void Selection2::bImageClick()
{
    Selection &m = selection();
    pSelImage();
    if (vb::visible(m.Image1))
        placeMarker(m.Share1, m.Image1, 50, 50);
    else
        m.poClear();
}

void Selection2::tool2Click(int i)
{
    Selection &m = selection();
    DesignerState &s = state();
    // Whole division gives the field: option 15 belongs to field 2, which the message below shows
    // to the user as 3.
    const int g = i / 6;
    // An option of a hidden radio field cannot be chosen: the selection and
    // the open panel stay on the object they had.
    if (!vb::visible(m.Rfield[size_t(g)])) {
        plat::msgBox(QStringLiteral("First select its RadioField (") + QString::number(g + 1) +
                         QStringLiteral(")   and make it Visible!"),
                     plat::vbInformation, QString(), this);
        return;
    }
    // State changes only after the visibility test above, so a refused click leaves nothing half
    // selected.
    s.selectedIndex = i;
    s.selectedGroup = g;
    s.panel = PanelKind::Option;
    if (readsAsTrue(readKey(key("RChecked", i)))) {
        m.Checked2->setValue(1);
        // The option in the mock-up is set along with the box in the panel, so both show the
        // stored value before the panel is opened.
        m.rbtn[size_t(i)]->setValue(true);
    } else {
        m.Checked2->setValue(0);
        m.rbtn[size_t(i)]->setValue(false);
    }
    pSelOption(i);
    if (vb::visible(m.rbtn[size_t(i)])) {
        m.poClear();
        // Options use the marker of their own field instead of the shared one. It is placed after
        // poClear(), so the clearing cannot undo it.
        placeMarker(m.RBShape[size_t(g)], m.rbtn[size_t(i)], 90, 90);
    } else {
        vb::setVisible(m.RBShape[size_t(g)], false);
    }
}

// Serves both the four font buttons and the twenty swatches. A font choice ends in its own branch;
// everything else goes to the switch. Each colour change has to reach two places: the state, from
// which the dialogs open, and the swatch, from which writeLayout() saves.
void Selection2::bFontClick(int index)
{
    DesignerState &s = state();
    Selection &m = selection();
    try {
        vb::setVisible(m.Share1, false);
        // Buttons 0, 7, 9 and 12 stand for font groups 1 to 4; 0 means the click was on a colour.
        const int group = index == 0 ? 1 : index == 7 ? 2 : index == 9 ? 3 : index == 12 ? 4 : 0;
        if (group != 0) {
            // The dialog opens on the group's font as the mock-up shows it:
            // the face that stands in for the stored one, in points.
            const double points = double(float(plat::toDouble(s.fontSize[size_t(group)])));
            QFont initial = plat::makeFont(s.fontName[size_t(group)], points, plat::toBool(s.fontBold[size_t(group)]),
                                           plat::toBool(s.fontItalic[size_t(group)]));
            initial.setPointSizeF(points);
            // The face and style as the font database names them, so that
            // the dialog finds them in its lists.
            const QFontInfo shown(initial);
            initial.setFamily(shown.family());
            initial.setStyleName(shown.styleName());
            const std::optional<QFont> f = plat::dialogs().font({initial, QString(), this});
            if (!f) // Cancel keeps the group as it was
                return;
            // A font whose size was set in pixels reports no point size, so it is converted at 96
            // dots per inch: 16 pixels give 12 points.
            const double chosen = f->pointSizeF() > 0 ? f->pointSizeF() : f->pixelSize() * 72.0 / 96.0;
            // Passing through float and seven digits keeps the text short: 8.25 is stored as 8.25,
            // without a tail of digits from the conversion.
            s.fontSize[size_t(group)] = QString::number(double(float(chosen)), 'g', 7);
            // The stand-in face chosen again keeps the stored name.
            if (f->family() != initial.family())
                s.fontName[size_t(group)] = f->family();
            s.fontBold[size_t(group)] = plat::boolText(f->bold());
            s.fontItalic[size_t(group)] = plat::boolText(f->italic());
            if (group == 1) {
                m.pFFFFont();
            } else if (group == 2) {
                // Group 2 needs one step more than the others: ContrLabel takes the new font and
                // is refitted before the text boxes are handled.
                vb::FontSpec spec{s.fontName[2], double(float(chosen)), f->bold(), f->italic()};
                vb::setFont(m.ContrLabel, spec);
                m.ContrLabel->refit();
                m.pFFFFont2();
            } else if (group == 3) {
                m.pFFFFont3();
            } else {
                m.pFFFFont4();
            }
            return;
        }
        // Takes a colour number, not a button index, and returns nothing when the dialog is
        // cancelled, so callers can leave before changing anything.
        const auto choose = [this, &s](int k) -> std::optional<std::int32_t> {
            const QColor current = plat::toColor(s.colors[size_t(k)]);
            const std::optional<QColor> c = plat::dialogs().color({current, QString(), this});
            if (!c)
                return std::nullopt;
            // The colour taken unchanged keeps its value (a system colour
            // stays one).
            if (c->rgb() == current.rgb())
                return std::int32_t(plat::toLong(s.colors[size_t(k)]));
            return plat::colorValue(*c);
        };
        const auto store = [&s](int k, std::int32_t v) { s.colors[size_t(k)] = QString::number(v); };
        // The usual case of one swatch and one colour. The state is written before the apply
        // method runs, so that method finds the new colour there.
        const auto plainColour = [&](int button, int k, void (Selection::*apply)()) {
            const auto r = choose(k);
            if (!r)
                return;
            setBackValue(bFont[size_t(button)], *r);
            store(k, *r);
            (m.*apply)();
        };
        // Takes a colour over from one swatch to another without a dialog and stores it under
        // colour number k. The value is returned for callers that still have to paint with it.
        const auto copy = [&](int from, int into, int k) {
            const std::int32_t v = swatchValue(bFont[size_t(from)]);
            setBackValue(bFont[size_t(into)], v);
            store(k, v);
            return v;
        };
        switch (index) {
        case 1:
        case 2:
            plainColour(index, index, &Selection::pFFFFont);
            break;
        case 3:
        case 4:
            plainColour(index, index, &Selection::pFFFFont2);
            break;
        case 5:
        case 8:
            plainColour(index, index, &Selection::pFFFFont3);
            break;
        case 10:
            // The first number is the button, the second the colour: options keep their colours
            // under 7 and 9.
            plainColour(10, 7, &Selection::pFFFFont4);
            break;
        case 11:
            plainColour(11, 9, &Selection::pFFFFont4);
            break;
        case 6: {
            const auto r = choose(6);
            if (!r)
                return;
            // The buttons that offer the form colour for copying must show the new one as well.
            // Button 17 is left out, because it offers the radio field background.
            for (int b : {6, 14, 15, 16, 18, 21, 22})
                setBackValue(bFont[size_t(b)], *r);
            const QColor c = plat::colorFromValue(*r);
            for (Shape *sh : m.Shape2)
                sh->setFillColor(c);
            m.setBackColor(c);
            store(6, *r);
            // Outlines are white on a coloured form, but on a white one they would vanish, so a
            // system colour is used there.
            const QColor outline = *r == 0xFFFFFF ? plat::toColor(QStringLiteral("&H8000000C")) : QColor(Qt::white);
            for (Shape *sh : m.Shape1)
                sh->setBorderColor(outline);
            break;
        }
        case 13: {
            const auto r = choose(10);
            if (!r)
                return;
            setBackValue(bFont[13], *r);
            for (core::Panel *f : m.Rfield)
                vb::setBackColor(f, plat::colorFromValue(*r));
            store(10, *r);
            // Button 17 follows, so that a later click on it copies the new field background to
            // the options.
            setBackValue(bFont[17], swatchValue(bFont[13]));
            break;
        }
        case 23: {
            // The interface panel is opened before the dialog, so the part being coloured is in
            // view; it stays open even if the dialog is cancelled.
            bFormClick();
            const auto r = choose(0);
            if (!r)
                return;
            setBackValue(bFont[23], *r);
            store(0, *r);
            vb::setForeColor(m.Label1[17], plat::colorFromValue(*r));
            break;
        }
        case 19: {
            bFormClick();
            const auto r = choose(11);
            if (!r)
                return;
            store(11, *r);
            setBackValue(bFont[19], *r);
            vb::setBackColor(m.Picture1, plat::colorFromValue(*r));
            // Label1[17] lies on the interface, outside the labels 0 to 16 that are saved with the
            // layout, so it is coloured together with Picture1.
            vb::setBackColor(m.Label1[17], plat::colorFromValue(*r));
            break;
        }
        case 20: {
            bFormClick();
            const auto r = choose(12);
            if (!r)
                return;
            // This colour is only stored and shown on its swatch; nothing in the mock-up is
            // repainted by this click.
            store(12, *r);
            setBackValue(bFont[20], *r);
            break;
        }
        case 14:
            // Cases 14 to 16 take the form colour from swatch 6 as the new background of labels,
            // text boxes and check boxes.
            copy(6, 1, 1);
            m.pFFFFont();
            break;
        case 15:
            copy(6, 3, 3);
            m.pFFFFont2();
            break;
        case 16:
            copy(6, 5, 5);
            m.pFFFFont3();
            break;
        case 17:
            // The source is button 17 itself, which carries the radio field background; it becomes
            // colour 7, shown on button 10.
            copy(17, 10, 7);
            m.pFFFFont4();
            break;
        case 18: {
            const std::int32_t v = copy(6, 13, 10);
            for (core::Panel *f : m.Rfield)
                vb::setBackColor(f, plat::colorFromValue(v));
            setBackValue(bFont[17], v);
            break;
        }
        case 21: {
            bFormClick();
            // The button copies its own colour. After a new form colour is chosen, 21 and 22 show
            // that colour, so the click passes it on to the interface.
            const std::int32_t v = copy(21, 19, 11);
            vb::setBackColor(m.Picture1, plat::colorFromValue(v));
            vb::setBackColor(m.Label1[17], plat::colorFromValue(v));
            break;
        }
        case 22:
            copy(22, 20, 12);
            break;
        default:
            break;
        }
    } catch (const plat::RuntimeError &) {
        // A value that does not convert ends the click; what was done stays.
    }
}

// Override cursors are stacked, so each call needs exactly one restore: through endWait() if the
// windows stay open, or directly just before they close.
void Selection2::pleaseWait(bool mockupToo)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setWindowTitle(QStringLiteral("<< Please Wait! >>"));
    setEnabled(false);
    if (mockupToo)
        selection().setEnabled(false);
}

// Enables the mock-up in any case, also when pleaseWait() had left it alone.
void Selection2::endWait()
{
    QApplication::restoreOverrideCursor();
    setWindowTitle(QStringLiteral("Lists of objects"));
    setEnabled(true);
    selection().setEnabled(true);
}

// Collects the layout as key and value pairs, mostly from the controls as they stand, and writes
// them to the file named by iniPath. The result tells whether the write succeeded.
bool Selection2::writeLayout()
{
    const DesignerState &s = state();
    Selection &m = selection();
    // Needed before FTop, FLeft, FWidth and FHeight are taken further down, so that they describe
    // the window as it is now.
    m.takeWindowGeometry();
    QList<QPair<QString, QString>> kv;
    // All values pass through here, so that a caption with line breaks still takes one line in the
    // file.
    const auto put = [&kv](const QString &k, const QString &v) { kv.append({k, iniValueOnOneLine(v)}); };
    const auto num = [](double v) { return numberText(v); };
    const auto flag = [](const QWidget *w) { return plat::boolText(vb::visible(w)); };
    // Despite its name, this key holds the size letter S, M or L.
    put(QStringLiteral("InterfLeft"), s.interfaceSize);
    for (int g = 1; g <= 4; ++g) {
        // Group 1 has no number in its keys: FSize belongs to labels and FSize2 to text boxes.
        const QString sfx = g == 1 ? QString() : QString::number(g);
        put(QStringLiteral("FSize") + sfx, s.fontSize[size_t(g)]);
        put(QStringLiteral("FFONT") + sfx, s.fontName[size_t(g)]);
        put(QStringLiteral("FBold") + sfx, s.fontBold[size_t(g)]);
        put(QStringLiteral("FItalic") + sfx, s.fontItalic[size_t(g)]);
    }
    // Each pair is a colour number and the button whose value is saved for it, so Color7 comes
    // from button 10. Changing a pair here calls for the same change in load().
    const std::pair<int, int> colours[] = {{0, 23}, {1, 1},  {2, 2},  {3, 3},   {4, 4},   {5, 5},  {6, 6},
                                           {8, 8},  {7, 10}, {9, 11}, {10, 13}, {11, 19}, {12, 20}};
    for (const auto &[k, b] : colours)
        put(key("Color", k), colorText(backValue(bFont[size_t(b)])));
    put(QStringLiteral("ImTop"), num(vb::top(m.Image1)));
    put(QStringLiteral("ImLeft"), num(vb::left(m.Image1)));
    put(QStringLiteral("ImHeight"), num(vb::height(m.Image1)));
    put(QStringLiteral("ImWidth"), num(vb::width(m.Image1)));
    put(QStringLiteral("ImVisible"), flag(m.Image1));
    // Text box 0 has separate key names and only position and width; the numbered loop below
    // therefore starts at 1.
    put(QStringLiteral("tNTop"), num(vb::top(m.Text1[0])));
    put(QStringLiteral("tNLeft"), num(vb::left(m.Text1[0])));
    put(QStringLiteral("tNWidth"), num(vb::width(m.Text1[0])));
    for (int i = 1; i <= 16; ++i) {
        const QWidget *t = m.Text1[size_t(i)];
        put(key("tTop", i), num(vb::top(t)));
        put(key("tLeft", i), num(vb::left(t)));
        put(key("tWidth", i), num(vb::width(t)));
        put(key("tVisible", i), flag(t));
        if (i == 7)
            put(QStringLiteral("tHeight7"), num(vb::height(t)));
        put(key("tFull", i), s.textRequired[size_t(i)] == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // These keys count from 1, while the RF keys of the same fields further down count from 0.
    for (int i = 1; i <= 8; ++i)
        put(key("rFull", i), s.radioRequired[size_t(i)] == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    put(QStringLiteral("pFull"), s.pictureRequired ? QStringLiteral("1") : QStringLiteral("0"));
    for (int i = 0; i <= 16; ++i) {
        const QWidget *l = m.Label1[size_t(i)];
        put(key("LTop", i), num(vb::top(l)));
        put(key("LLeft", i), num(vb::left(l)));
        put(key("LText", i), vb::caption(l));
        put(key("LVisible", i), flag(l));
    }
    for (int i = 0; i < 30; ++i) {
        const core::CheckBox *c = m.Check[size_t(i)];
        put(key("CTop", i), num(vb::top(c)));
        put(key("CLeft", i), num(vb::left(c)));
        put(key("CHeight", i), num(vb::height(c)));
        put(key("CWidth", i), num(vb::width(c)));
        put(key("CChecked", i), QString::number(c->value()));
        put(key("CText", i), vb::caption(c));
        put(key("CVisible", i), flag(c));
    }
    for (int i = 0; i < 48; ++i) {
        const core::OptionButton *o = m.rbtn[size_t(i)];
        put(key("RTop", i), num(vb::top(o)));
        put(key("RLeft", i), num(vb::left(o)));
        put(key("RHeight", i), num(vb::height(o)));
        put(key("RWidth", i), num(vb::width(o)));
        put(key("RChecked", i), plat::boolText(o->value()));
        put(key("RText", i), vb::caption(o));
        put(key("RVisible", i), flag(o));
    }
    for (int g = 0; g < 8; ++g) {
        const QWidget *f = m.Rfield[size_t(g)];
        put(key("RFTop", g), num(vb::top(f)));
        put(key("RFLeft", g), num(vb::left(f)));
        put(key("RFHeight", g), num(vb::height(f)));
        put(key("RFWidth", g), num(vb::width(f)));
        put(key("RFVisible", g), flag(f));
    }
    put(QStringLiteral("FTop"), num(m.winTop()));
    put(QStringLiteral("FLeft"), num(m.winLeft()));
    // The size in the unit of the edition of the file written.
    const bool pixels = sizeInPixels(s.iniPath);
    // Width and height depend on the file being written, so iniPath must be final before this
    // method is called.
    put(QStringLiteral("FWidth"), windowSizeText(m.winWidth(), pixels));
    put(QStringLiteral("FHeight"), windowSizeText(m.winHeight(), pixels));
    put(QStringLiteral("FTop2"), num(m_top));
    put(QStringLiteral("FLeft2"), num(m_left));
    // The first search name is TextF 0 but key FT1. Blanks at both ends are dropped.
    for (int i = 0; i < 7; ++i)
        put(key("FT", i + 1), TextF[size_t(i)]->text().trimmed());
    put(QStringLiteral("FCupauto"), QString::number(Check1->value()));
    put(QStringLiteral("FCupmax"), QString::number(Combo1->currentIndex()));
    put(QStringLiteral("Tsaveauto"), QString::number(Check2->value()));
    // The whole layout goes into the file in one replacement.
    return plat::writeProfileStrings(s.iniPath, QStringLiteral("Settings"), kv);
}

// Saves the layout, shifts the save points and closes the mock-up. On a failure the windows are
// enabled again and stay open, so the user's work is not lost and the save can be repeated.
void Selection2::standUp()
{
    DesignerState &s = state();
    // Set first, because writeLayout() takes both the target and the unit of the window size from
    // this path.
    s.iniPath = ownSettingsFile();
    pleaseWait(true);
    // The waiting state ends before the message appears, so the user gets a normal cursor and
    // usable windows.
    const auto fail = [this](int number) {
        endWait();
        plat::msgBox(plat::RuntimeError(number).unexpectedMessage(), plat::vbCritical);
    };
    // Checked before any save point is moved, so a failed write leaves 1.INI and 2.INI as they
    // were.
    if (!writeLayout())
        return fail(plat::ErrPathFileAccess);
    // Save points: 2.INI moves down to 1.INI, the settings file becomes 2.INI.
    const auto copyWhole = [](const QString &from, const QString &to) {
        QFile in(from);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        return plat::writeFileAtomic(to, in.readAll());
    };
    const QString f = s.ownFolder;
    // This must come before the next copy; the other way round both files would hold the new
    // layout. With A in 1.INI and B in 2.INI, saving C leaves B in 1.INI and C in 2.INI. On the
    // first save there is no 2.INI, and the step is skipped.
    if (QFile::exists(f + QLatin1String("/2.INI")) &&
        !copyWhole(f + QLatin1String("/2.INI"), f + QLatin1String("/1.INI")))
        return fail(plat::ErrPermissionDenied);
    // The settings file already holds the layout just written, so 2.INI is a copy of the newest
    // state and 1.INI of the one before.
    if (QFile::exists(ownSettingsFile()) && !copyWhole(ownSettingsFile(), f + QLatin1String("/2.INI")))
        return fail(plat::ErrPermissionDenied);
    // Only a plain tick counts as 1; an unticked or grey box is stored as 0.
    plat::saveSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA"),
                      Check3->value() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    // endWait() is not used here: only the cursor is global and must be restored, as the windows
    // are about to close.
    QApplication::restoreOverrideCursor();
    selection().close();
}

// Closes without saving the layout. Only the initial ticks of the 30 check boxes and 48 options
// are put back, from the values held in the state; the other changes are dropped simply because
// writeLayout() is not called.
void Selection2::cancel()
{
    const DesignerState &s = state();
    // The mock-up stays enabled here, since only this one short write precedes closing it.
    pleaseWait(false);
    QList<QPair<QString, QString>> kv;
    for (int i = 0; i < 30; ++i)
        kv.append({key("CChecked", i), s.checkValues[size_t(i)]});
    for (int i = 0; i < 48; ++i)
        kv.append({key("RChecked", i), s.optionValues[size_t(i)]});
    plat::writeProfileStrings(s.iniPath, QStringLiteral("Settings"), kv);
    QApplication::restoreOverrideCursor();
    selection().close();
}

} // namespace arrange
