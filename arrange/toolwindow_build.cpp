// The tool window: its pages and buttons as built and loaded, the single
// instance, and what the mock-up asks of it.

#include "arrange/toolwindow.h"

#include "arrange/buttonback.h"
#include "arrange/designerstate.h"
#include "common/launchhelp.h"
#include "common/settingskeys.h"
#include "common/ui/ownedwindows.h"
#include "platform/convert.h"
#include "platform/ui/windowrules.h"
#include "platform/units.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

namespace keys = common::keys;

namespace arrange {

namespace {

// Plain text is forced because captions such as "<<<MultiLine" and the "<" column heads could
// otherwise be taken for markup. The measures here and in button() are twips, and the parent owns
// the widget.
QLabel *text(const QString &t, QWidget *parent, double l, double top, double w, double h)
{
    auto *lb = new QLabel(t, parent);
    lb->setTextFormat(Qt::PlainText);
    common::vb::move(lb, l, top, w, h);
    return lb;
}

QPushButton *button(const QString &name, const QString &caption, QWidget *parent, double l, double t, double w,
                    double h)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    common::vb::move(b, l, t, w, h);
    return b;
}

} // namespace

// The window is built on first use and shared through state().tools. The pointer is assigned only
// after the constructor returns, so nothing that build() or load() runs may call toolWindow(): it
// would still find null and start a second window. If load() throws, the pointer stays null and
// the next call tries again.
ToolWindow &toolWindow()
{
    QPointer<ToolWindow> &w = state().tools;
    if (!w)
        w = new ToolWindow(&mockupWindow());
    return *w;
}

// Gives the mock-up the narrow interface to the same window, so a call here also builds the window
// if there is none.
ToolWindowLink &toolWindowLink()
{
    return toolWindow();
}

void unloadToolWindow()
{
    // Unloading may come from one of the window's own handlers: the window
    // goes at once from view and from use, and is deleted once back in the
    // event loop.
    if (ToolWindow *t = state().tools.data()) {
        // Cleared before hiding, so a toolWindow() call from here on builds a new window instead
        // of handing out the one waiting for deletion.
        state().tools = nullptr;
        t->hide();
        t->deleteLater();
    }
}

std::int32_t ToolWindow::backValue(const QPushButton *b)
{
    return buttonBack(b);
}

void ToolWindow::setBackValue(QPushButton *b, std::int32_t value)
{
    setButtonBack(b, value);
}

// Turns the kind of object into the matching page method. A kind without a case is ignored.
void ToolWindow::openPanel(PanelKind kind)
{
    switch (kind) {
    case PanelKind::Check:
        pCh();
        break;
    case PanelKind::Option:
        pRb();
        break;
    case PanelKind::Field:
        pF();
        break;
    case PanelKind::Label:
        pL();
        break;
    case PanelKind::Text:
        pT();
        break;
    case PanelKind::Image:
        pIM();
        break;
    default:
        break;
    }
}

// Finds the button that stands for the object and paints it in one of two colours for visible or
// hidden. The image has a single button, so its index is not looked at.
void ToolWindow::showObjectVisible(PanelKind kind, int index, bool visible)
{
    QPushButton *b = nullptr;
    const auto at = [index](auto &buttons) -> QPushButton * {
        // The sign is tested before the conversion to size_t, where a negative index would become
        // a huge one. An index past the array gives null, so for Text 16 is the last that finds a
        // button and 17 finds none.
        return index >= 0 && size_t(index) < buttons.size() ? buttons[size_t(index)] : nullptr;
    };
    switch (kind) {
    case PanelKind::Text:
        b = at(btxt);
        // Only fields 1 to 6 follow their text box. Field 0 keeps its visibility, and text boxes
        // from 7 up have no field, so index 7 recolours its button and nothing else.
        if (index >= 1 && index <= 6)
            common::vb::setVisible(TextF[size_t(index)], visible);
        break;
    case PanelKind::Label:
        b = at(bLabel);
        break;
    case PanelKind::Image:
        b = bImage;
        break;
    case PanelKind::Check:
        b = at(tool);
        break;
    case PanelKind::Option:
        b = at(tool2);
        break;
    case PanelKind::Field:
        b = at(rfbtn);
        break;
    default:
        break;
    }
    // b is still null for a kind without a case or an index out of range, and then nothing is
    // painted.
    if (b)
        setButtonBack(b, visible ? 0xC0FFFF : 0xFFC0C0);
}

// Touches only the two copy swatches of the interface row; load() sets those of the other rows
// from the stored colours.
void ToolWindow::setCopySwatches(std::int32_t formColour)
{
    setButtonBack(bFont[PanelBackCopy], formColour);
    setButtonBack(bFont[EditBarBackCopy], formColour);
}

void ToolWindow::setFieldName(int i, const QString &name)
{
    // There are seven fields, 0 to 6; a name for any other index is dropped.
    if (i >= 0 && size_t(i) < TextF.size())
        TextF[size_t(i)]->setText(name);
}

void ToolWindow::setAskBeforeDeleting(int value)
{
    Check3->setValue(value);
}

void ToolWindow::showOwned()
{
    show();
    formActivate();
}

// A fixed tool window: a caption with its close button, no minimise or
// maximise of its own and no taskbar entry (the mock-up's stands for the
// designer).
ToolWindow::ToolWindow(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Selection2"));
    setWindowTitle(QStringLiteral("Lists of objects"));
    plat::ui::keepOffTaskbar(this);
    // Events of the mock-up pass through this window's eventFilter() as well as those of the
    // objects it watches itself.
    if (owner)
        owner->installEventFilter(this);
    // build() must come first, since load() writes into the controls it creates.
    build();
    load();
}

// Creates every control and connects it, without reading the settings; load() does that. Positions
// are twips relative to the parent, and the member pointers only refer to widgets that their Qt
// parents own. The array sizes in the header and the loop bounds here have to change together.
void ToolWindow::build()
{
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // The tabs are added before the signal is connected. A QTabBar makes its first tab current on
    // its own, and with the connection already in place tabClick() would run while the page frames
    // are still null.
    for (const char *c : {"text 1", "text 2", " style", " mix", " check b", " radio b.", "sett."})
        TabStrip1->addTab(QLatin1String(c));
    common::vb::move(TabStrip1, 0, 0, 3495, 600);
    // Every change of the tab, by click, key or wheel, shows its page.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) { tabClick(index + 1); });
    // Pages count from 1 like the argument of tabClick(), so slot 0 of FrameList1 stays null. All
    // seven frames lie on the same spot under the tabs, and showing one means hiding the others.
    for (int k = 1; k <= 7; ++k) {
        FrameList1[size_t(k)] = new QFrame(this);
        FrameList1[size_t(k)]->setObjectName(QStringLiteral("FrameList1_%1").arg(k));
        common::vb::move(FrameList1[size_t(k)], 0, 600, 3495, 3400);
    }
    // Page 1 and 2: labels and text boxes; the searchable field names.
    QWidget *p1 = FrameList1[1];
    text(QStringLiteral("Static text       Dynamic text    Tag to find"), p1, 0, 0, 3495, 255);
    // Rows 0 to 7 go on page 1 and rows 8 to 16 on page 2, where the top starts over: row 3 lies
    // at 300 + 330 * 3 = 1290, row 8 at 300 again and row 16 at 2940.
    for (int i = 0; i <= 16; ++i) {
        QWidget *page = i < 8 ? p1 : FrameList1[2];
        const double top = 300 + 330 * (i < 8 ? i : i - 8);
        // Object names and handler indexes count from 0 and captions from 1, so bLabel_0 reads
        // "Label - 1".
        bLabel[size_t(i)] = button(QStringLiteral("bLabel_%1").arg(i), QStringLiteral("Label - %1").arg(i + 1), page, 0,
                                   top, 1100, 300);
        btxt[size_t(i)] = button(QStringLiteral("btxt_%1").arg(i), QStringLiteral("Textbox - %1").arg(i + 1), page,
                                 1150, top, 1100, 300);
        // i is captured by value, which gives each button its own index; a reference would dangle
        // once the loop ends.
        connect(bLabel[size_t(i)], &QPushButton::clicked, this, [this, i] { bLabelClick(i); });
        connect(btxt[size_t(i)], &QPushButton::clicked, this, [this, i] { btxtClick(i); });
        // Rows 0 to 6 get a field for the searchable name. Row 7 has a note in its place, and the
        // rows of page 2 have neither.
        if (i < 7) {
            TextF[size_t(i)] = new common::TextBox(common::TextBox::SingleLine, p1);
            TextF[size_t(i)]->setObjectName(QStringLiteral("TextF_%1").arg(i));
            common::vb::move(TextF[size_t(i)], 2300, top, 1150, 300);
        } else if (i == 7) {
            text(QStringLiteral("<<<MultiLine"), p1, 2300, top, 1150, 300);
        }
    }
    // Page 3: fonts and colours.
    QWidget *p3 = FrameList1[3];
    text(QStringLiteral("Colors:"), p3, 0, 0, 1000, 255);
    // Each row lists its swatches from left to right, in the order of the column heads written
    // into its label. Reordering one without the other puts the heads over the wrong swatches.
    const struct Row {
        const char *label;
        std::initializer_list<int> swatches;
    } rows[] = {
        {"Form color:   bg", {FormBackSwatch}},
        {"Interface color: font         bg 1       2         <",
         {CounterTextSwatch, PanelBackSwatch, EditBarBackSwatch, PanelBackCopy, EditBarBackCopy}},
        {"Label colors: font            bg          <", {LabelTextSwatch, LabelBackSwatch, LabelBackCopy}},
        {"TextBox colors:font           bg          <", {TextBoxTextSwatch, TextBoxBackSwatch, TextBoxBackCopy}},
        {"CheckBox colors:font           bg         <", {CheckBoxTextSwatch, CheckBoxBackSwatch, CheckBoxBackCopy}},
        {"RadioButtons colors:font           bg          <", {OptionTextSwatch, OptionBackSwatch, OptionBackCopy}},
        {"RadioFields color: bg          <", {RadioFieldBackSwatch, RadioFieldBackCopy}}};
    double top = 255;
    for (const Row &r : rows) {
        text(QLatin1String(r.label), p3, 0, top, 2200, 255);
        double left = 2200;
        for (int idx : r.swatches) {
            // The two narrow swatches make the row of five fit the page width of 3495: three of
            // 255 and two of 135 with gaps of 30 end at 3355, while five of 255 would end at 3595.
            const double w = (idx == PanelBackCopy || idx == EditBarBackCopy) ? 135 : 255;
            bFont[size_t(idx)] = button(QStringLiteral("bFont_%1").arg(idx), QString(), p3, left, top, w, 255);
            left += w + 30;
        }
        // Seven rows take top from 255 to 2355, where the fonts begin.
        top += 300;
    }
    text(QStringLiteral("Fonts:"), p3, 0, top, 1000, 255);
    const std::pair<int, const char *> fonts[] = {{LabelsFont, "Labels"},
                                                  {TextBoxesFont, "TextBoxes"},
                                                  {CheckBoxesFont, "CheckBoxes"},
                                                  {OptionsFont, "RadioButtons"}};
    // Two columns by two rows: k = 3 gives left 1000 + 1200 = 2200 and top 2355 + 300 = 2655.
    for (int k = 0; k < 4; ++k)
        bFont[size_t(fonts[k].first)] =
            button(QStringLiteral("bFont_%1").arg(fonts[k].first), QLatin1String(fonts[k].second), p3,
                   1000 + 1200 * (k % 2), top + 300 * (k / 2), 1150, 285);
    // This relies on the colour rows and the font table together filling all of bFont, 20 swatches
    // and 4 fonts. A new StyleButton needs an entry in one of them, or its slot is null here and
    // in later uses.
    for (int i = 0; i < StyleButtonCount; ++i)
        connect(bFont[size_t(i)], &QPushButton::clicked, this, [this, i] { bFontClick(i); });
    // Page 4: mix.
    QWidget *p4 = FrameList1[4];
    bImage = button(QStringLiteral("bImage"), QStringLiteral("Image"), p4, 0, 0, 1100, 300);
    connect(bImage, &QPushButton::clicked, this, &ToolWindow::bImageClick);
    bForm2 = button(QStringLiteral("bForm2"), QStringLiteral("Form"), p4, 1200, 0, 1100, 300);
    connect(bForm2, &QPushButton::clicked, this, &ToolWindow::bForm2Click);
    text(QStringLiteral("ListWidth:"), p4, 0, 400, 900, 255);
    Combo = new QComboBox(p4);
    Combo->setObjectName(QStringLiteral("Combo"));
    common::vb::move(Combo, 1000, 400, 1300, 300);
    // activated comes only from a choice made by the user, so filling the list or setting its
    // index in code does not run comboClick().
    connect(Combo, &QComboBox::activated, this, [this](int) { mockupWindow().guarded([this] { comboClick(); }); });
    auto *info = new QFrame(p4);
    info->setObjectName(QStringLiteral("FrameInfo"));
    info->setFrameShape(QFrame::Box);
    common::vb::move(info, 0, 800, 3495, 2500);
    text(QStringLiteral("history options"), info, 60, 0, 2000, 255);
    Check1 = new common::CheckBox(QStringLiteral("Automatically do formcapture when editing"), info);
    Check1->setObjectName(QStringLiteral("Check1"));
    common::vb::move(Check1, 60, 300, 3400, 300);
    Check2 = new common::CheckBox(QStringLiteral("Automatically save multiline text as txt file when editing"), info);
    Check2->setObjectName(QStringLiteral("Check2"));
    common::vb::move(Check2, 60, 650, 3400, 300);
    text(QStringLiteral("Limitation of formcaptures and saved txt files:"), info, 60, 1000, 3400, 255);
    Combo1 = new QComboBox(info);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    common::vb::move(Combo1, 60, 1300, 2000, 300);
    Check3 = new common::CheckBox(QStringLiteral("Delete records after reply"), info);
    Check3->setObjectName(QStringLiteral("Check3"));
    // Starts ticked, as load() reads no setting for this box; setAskBeforeDeleting() may change it
    // later.
    Check3->setValue(1);
    common::vb::move(Check3, 60, 1700, 3400, 300);
    // Page 5: check boxes; page 6: radio fields and options.
    text(QStringLiteral("CheckBoxes:"), FrameList1[5], 0, 0, 1500, 255);
    // Five to a row over six rows: i = 7 is column 2 of row 1, at left 60 + 1200 = 1260 and top
    // 300 + 400 = 700, with the caption 8.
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
            // Options are numbered straight through the groups, six to each radio field. Group 2
            // with k = 3 is option 15, captioned 16, so the group can be had back as i / 6 and the
            // place in it as i % 6.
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
    connect(btnBrowse, &QPushButton::clicked, this, [] { mockupWindow().guarded([] { mockupWindow().pLoadset(); }); });
    // The strip along the bottom.
    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Frame1"));
    // The strip begins where the pages end, at 600 + 3400, and stays visible whichever page is
    // shown.
    common::vb::move(strip, 0, 4000, 3495, 400);
    bForm = button(QStringLiteral("bForm"), QStringLiteral("Interface"), strip, 0, 0, 900, 360);
    bStandUp = button(QStringLiteral("bStandUp"), QStringLiteral("Stand up"), strip, 950, 0, 1000, 360);
    bCancel = button(QStringLiteral("bCancel"), QStringLiteral("Cancel"), strip, 2000, 0, 900, 360);
    bHelp = button(QStringLiteral("bHelp"), QStringLiteral("?"), strip, 2950, 0, 450, 360);
    bHelp->setToolTip(QStringLiteral("Help info (F1)"));
    connect(bForm, &QPushButton::clicked, this, &ToolWindow::bFormClick);
    connect(bStandUp, &QPushButton::clicked, this, &ToolWindow::standUp);
    connect(bCancel, &QPushButton::clicked, this, &ToolWindow::cancel);
    connect(bHelp, &QPushButton::clicked, this, [] { common::LaunchHelp(); });
    // setFixedSize() counts the area without the frame, whereas OuterHeightTwips includes it. This
    // height is therefore provisional, and load() calls fitOuterHeight() afterwards.
    setFixedSize(plat::twipsToPixels(3495), plat::twipsToPixels(OuterHeightTwips));
}

// Fills the built controls from the settings. The colours come from state(), so they must have
// been read before the window is first asked for. A value out of range throws, which ends the
// constructor and leaves no window.
void ToolWindow::load()
{
    const DesignerState &s = state();
    ShownPage = 1;
    // Swatches from the colours read (the interface row's copy swatches
    // are given by loading).
    const auto sw = [this, &s](int button, int colour) {
        setBackValue(bFont[size_t(button)], plat::toLong(s.colors[size_t(colour)]));
    };
    namespace colour = keys::colour;
    sw(LabelBackSwatch, colour::LabelBack);
    sw(LabelTextSwatch, colour::LabelText);
    sw(TextBoxBackSwatch, colour::TextBoxBack);
    sw(TextBoxTextSwatch, colour::TextBoxText);
    sw(CheckBoxBackSwatch, colour::CheckBoxBack);
    sw(FormBackSwatch, colour::FormBack);
    sw(CheckBoxTextSwatch, colour::CheckBoxText);
    sw(OptionBackSwatch, colour::OptionBack);
    sw(OptionTextSwatch, colour::OptionText);
    sw(RadioFieldBackSwatch, colour::RadioFieldBack);
    // The options' copy swatch shows the radio fields' colour, which is why the loop below, giving
    // the form colour, leaves it out.
    sw(OptionBackCopy, colour::RadioFieldBack);
    for (int b : {LabelBackCopy, TextBoxBackCopy, CheckBoxBackCopy, RadioFieldBackCopy})
        sw(b, colour::FormBack);
    sw(PanelBackSwatch, colour::PanelBack);
    sw(EditBarBackSwatch, colour::EditBarBack);
    sw(CounterTextSwatch, colour::CounterText);
    for (int k = 1; k <= 7; ++k) {
        common::vb::setTop(FrameList1[size_t(k)], 600);
        // Page 1 is shown here rather than through the tab: tab 0 is already current after
        // build(), so setCurrentIndex(0) emits no signal and tabClick() does not run.
        common::vb::setVisible(FrameList1[size_t(k)], k == 1);
    }
    TabStrip1->setCurrentIndex(0);
    fitOuterHeight();
    // Each setter moves the window with both stored values, so the first call still uses left 0
    // and the second brings it to its final place.
    setWinTop(twipsValue(readKey(keys::FTop2)));
    setWinLeft(twipsValue(readKey(keys::FLeft2)));
    // Accepts the three check box states 0, 1 and 2. A stored -1 or 3 raises error 380 instead of
    // reaching the control.
    const auto boxValue = [](const QString &k) {
        const int v = plat::toInt(readKey(k));
        if (v < 0 || v > 2)
            throw plat::RuntimeError(380);
        return v;
    };
    Check1->setValue(boxValue(keys::FCupauto));
    Check2->setValue(boxValue(keys::Tsaveauto));
    Combo1->addItems({QStringLiteral("1 for 1 month"), QStringLiteral("1 for 24 hours"), QStringLiteral("1 for 1 hour"),
                      QStringLiteral("unlimited")});
    // The index can be checked against fixed bounds because the four entries, 0 to 3, were added
    // just above. -1 is allowed too and leaves the list with nothing selected.
    const int cup = plat::toInt(readKey(keys::FCupmax));
    if (cup < -1 || cup > 3)
        throw plat::RuntimeError(380);
    Combo1->setCurrentIndex(cup);
}

// The position is kept in twips as given, and only the move is rounded to pixels. winTop() thus
// returns the exact value set, and setting it again does not make the window drift.
void ToolWindow::setWinTop(double t)
{
    m_top = t;
    move(plat::twipsToPixels(m_left), plat::twipsToPixels(m_top));
}

void ToolWindow::setWinLeft(double t)
{
    m_left = t;
    move(plat::twipsToPixels(m_left), plat::twipsToPixels(m_top));
}

} // namespace arrange
