// Loading a layout onto the mock-up: the font groups, the objects, the
// interface picture, and the import of another database's layout.

#include "arrange/mockupwindow.h"

#include "arrange/mockuphelpers.h"
#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "platform/dialogs.h"
#include "platform/picture/picture.h"
#include "platform/usersettings.h"

#include <QFileInfo>
#include <QScrollBar>

namespace keys = common::keys;
namespace colour = common::keys::colour;

namespace arrange {

using namespace mockup;

// Turns the settings of one layout file into the mock-up. pLoad reads fonts and colours as text
// into the shared designer state, applies them through the pFFFFont methods, then places the
// window and its objects key by key. The order matters, since later steps rely on fonts, colours
// and the window colour set by earlier ones. pLoadset switches the state to another database's
// settings file and runs the same load again, and applyInterfaceSize picks the picture for the
// strip.
void MockupWindow::pFFFFont()
{
    const DesignerState &s = state();
    for (int i = 0; i <= 16; ++i) {
        common::vb::setFont(Label1[size_t(i)], fontOf(1));
        common::vb::setBackColor(Label1[size_t(i)], colorOf(s.colors[colour::LabelBack]));
        common::vb::setForeColor(Label1[size_t(i)], colorOf(s.colors[colour::LabelText]));
    }
}

// Colours and fonts the text boxes, then gives them one common height, taken from ContrLabel and
// at least 250 twips. A ContrLabel of 210 is raised to 250 and the boxes follow it.
void MockupWindow::pFFFFont2()
{
    const DesignerState &s = state();
    for (int i = 0; i <= 16; ++i) {
        common::vb::setBackColor(Text1[size_t(i)], colorOf(s.colors[colour::TextBoxBack]));
        common::vb::setForeColor(Text1[size_t(i)], colorOf(s.colors[colour::TextBoxText]));
        common::vb::setFont(Text1[size_t(i)], fontOf(2));
    }
    if (common::vb::height(ContrLabel) < 250)
        common::vb::setHeight(ContrLabel, 250);
    // Box 7 is left out because it has a height of its own, which pLoad reads from the settings.
    for (int i = 0; i <= 16; ++i)
        if (i != 7)
            common::vb::setHeight(Text1[size_t(i)], common::vb::height(ContrLabel));
}

// Needs font group 3 and the colours in the state, so pLoad reads both before calling it.
void MockupWindow::pFFFFont3()
{
    const DesignerState &s = state();
    for (common::CheckBox *c : Check) {
        common::vb::setFont(c, fontOf(3));
        common::vb::setBackColor(c, colorOf(s.colors[colour::CheckBoxBack]));
        common::vb::setForeColor(c, colorOf(s.colors[colour::CheckBoxText]));
    }
}

// The same for the options, with font group 4.
void MockupWindow::pFFFFont4()
{
    const DesignerState &s = state();
    for (common::OptionButton *o : rbtn) {
        common::vb::setFont(o, fontOf(4));
        common::vb::setBackColor(o, colorOf(s.colors[colour::OptionBack]));
        common::vb::setForeColor(o, colorOf(s.colors[colour::OptionText]));
    }
}

// Loads the whole layout from the current settings file. An invalid check value or delete setting
// throws error 380 midway: what was set before it stays set, and the steps after it, such as
// starting Timer1, do not happen.
void MockupWindow::pLoad()
{
    DesignerState &s = state();
    // 1, 2. Font groups 1 and 2 as text.
    s.buttonsPainted = 0;
    // Group 1 uses the bare key names and the others append their number, so group 2 reads
    // keys::FSize followed by "2". The values stay text until fontOf converts them.
    const auto readGroup = [&s](int g) {
        const QString suffix = g == 1 ? QString() : QString::number(g);
        s.fontSize[size_t(g)] = readKey(keys::FSize + suffix);
        s.fontName[size_t(g)] = readKey(keys::FFont + suffix);
        s.fontBold[size_t(g)] = readKey(keys::FBold + suffix);
        s.fontItalic[size_t(g)] = readKey(keys::FItalic + suffix);
    };
    readGroup(1);
    readGroup(2);
    // 3. Colours as text.
    for (int i = 0; i < colour::Count; ++i)
        s.colors[size_t(i)] = readKey(keys::indexed(keys::Color, i));
    // 4 to 6. The font groups applied.
    pFFFFont();
    pFFFFont2();
    readGroup(3);
    pFFFFont3();
    readGroup(4);
    pFFFFont4();
    // 7 to 10. Colours of the strip, the radio fields and the window.
    common::vb::setForeColor(Label1[17], colorOf(s.colors[colour::CounterText]));
    const std::int32_t c10 = plat::toLong(s.colors[colour::RadioFieldBack]);
    // For these four field colours T2 gets another colour; with other values it keeps the one it
    // has. The first is cast because c10 is signed and 0x8000000C is negative as a 32-bit value.
    if (c10 == std::int32_t(0x8000000C) || c10 == 0x808080 || c10 == 0x7F7F7F || c10 == 0x6F6F6F)
        for (QFrame *t2 : T2)
            common::vb::setBackColor(t2, QColor(rgbOf(0xFFC0C0)));
    for (common::Panel *f : Rfield)
        common::vb::setBackColor(f, colorOf(s.colors[colour::RadioFieldBack]));
    // Must come before the radio fields are placed, as their outline colour is chosen from m_back.
    setBackColor(colorOf(s.colors[colour::FormBack]));
    common::vb::setBackColor(Picture1, colorOf(s.colors[colour::PanelBack]));
    common::vb::setBackColor(Label1[17], colorOf(s.colors[colour::PanelBack]));
    for (OutlineShape *sh : Shape2)
        sh->setFillColor(colorOf(s.colors[colour::FormBack]));
    ToolWindowLink &tools = toolWindowLink(); // loaded here, hidden, at its first use
    tools.setCopySwatches(plat::toLong(s.colors[colour::FormBack]));
    // 11. The window.
    m_top = twipsValue(readKey(keys::FTop));
    m_left = twipsValue(readKey(keys::FLeft));
    // Some settings files hold the window size in pixels. The flag applies to width and height
    // alone; top and left are read as twips.
    const bool pixels = sizeInPixels(s.iniPath);
    m_width = windowSizeToTwips(twipsValue(readKey(keys::FWidth)), pixels);
    m_height = windowSizeToTwips(twipsValue(readKey(keys::FHeight)), pixels);
    // The four fields are filled first and applied together, so the window is moved and sized
    // once.
    applyWindowGeometry();
    // 12, 13. The picture box; the size bar makes it square.
    common::vb::setTop(Image1, twipsValue(readKey(keys::ImTop)));
    common::vb::setLeft(Image1, twipsValue(readKey(keys::ImLeft)));
    common::vb::setHeight(Image1, twipsValue(readKey(keys::ImHeight)));
    common::vb::setWidth(Image1, twipsValue(readKey(keys::ImWidth)));
    common::vb::setVisible(Image1, flagValue(readKey(keys::ImVisible)));
    // The bar's handler in connectPanels sets both height and width to the new value. A picture
    // loaded as 2000 wide and 1500 high becomes 2000 by 2000 when the bar moves to 2000.
    Scroll[0]->setValue(rounded(common::vb::width(Image1)));
    // 14, 15. Text boxes.
    common::vb::setTop(Text1[0], twipsValue(readKey(keys::tNTop)));
    common::vb::setLeft(Text1[0], twipsValue(readKey(keys::tNLeft)));
    common::vb::setWidth(Text1[0], twipsValue(readKey(keys::tNWidth)));
    for (int i = 1; i <= 16; ++i) {
        common::vb::setTop(Text1[size_t(i)], twipsValue(readKey(keys::indexed(keys::tTop, i))));
        common::vb::setLeft(Text1[size_t(i)], twipsValue(readKey(keys::indexed(keys::tLeft, i))));
        common::vb::setWidth(Text1[size_t(i)], twipsValue(readKey(keys::indexed(keys::tWidth, i))));
        common::vb::setVisible(Text1[size_t(i)], flagValue(readKey(keys::indexed(keys::tVisible, i))));
        // The one height read for a text box; the rest keep the height pFFFFont2 gave them.
        if (i == 7)
            common::vb::setHeight(Text1[7], twipsValue(readKey(keys::tHeight7)));
    }
    // 16. Labels.
    for (int i = 0; i <= 16; ++i) {
        common::vb::setTop(Label1[size_t(i)], twipsValue(readKey(keys::indexed(keys::LTop, i))));
        common::vb::setLeft(Label1[size_t(i)], twipsValue(readKey(keys::indexed(keys::LLeft, i))));
        common::vb::setCaption(Label1[size_t(i)], readKey(keys::indexed(keys::LText, i)));
        common::vb::setVisible(Label1[size_t(i)], flagValue(readKey(keys::indexed(keys::LVisible, i))));
    }
    // 17. Check boxes and their values as loaded.
    for (int i = 0; i < 30; ++i) {
        common::CheckBox *c = Check[size_t(i)];
        common::vb::setTop(c, twipsValue(readKey(keys::indexed(keys::CTop, i))));
        common::vb::setLeft(c, twipsValue(readKey(keys::indexed(keys::CLeft, i))));
        common::vb::setHeight(c, twipsValue(readKey(keys::indexed(keys::CHeight, i))));
        common::vb::setWidth(c, twipsValue(readKey(keys::indexed(keys::CWidth, i))));
        const int v = plat::toInt(readKey(keys::indexed(keys::CChecked, i)));
        // Checked here so that a bad number in the file ends the load with an error instead of
        // reaching the control.
        if (v < 0 || v > 2)
            throw plat::RuntimeError(380); // "Invalid property value"
        c->setValue(v);
        // Read back from the control, so the stored text is the value it really took.
        s.checkValues[size_t(i)] = QString::number(c->value());
        common::vb::setCaption(c, readKey(keys::indexed(keys::CText, i)));
        common::vb::setVisible(c, flagValue(readKey(keys::indexed(keys::CVisible, i))));
    }
    // 18. Options.
    for (int i = 0; i < 48; ++i) {
        common::OptionButton *o = rbtn[size_t(i)];
        common::vb::setTop(o, twipsValue(readKey(keys::indexed(keys::RTop, i))));
        common::vb::setLeft(o, twipsValue(readKey(keys::indexed(keys::RLeft, i))));
        common::vb::setHeight(o, twipsValue(readKey(keys::indexed(keys::RHeight, i))));
        common::vb::setWidth(o, twipsValue(readKey(keys::indexed(keys::RWidth, i))));
        o->setValue(flagValue(readKey(keys::indexed(keys::RChecked, i))));
        // Kept as text, like the check values, from the state the option reports after being set.
        s.optionValues[size_t(i)] = plat::boolText(o->value());
        common::vb::setCaption(o, readKey(keys::indexed(keys::RText, i)));
        common::vb::setVisible(o, flagValue(readKey(keys::indexed(keys::RVisible, i))));
    }
    // 19, 20. Radio fields and their outlines.
    const QColor marker =
        plat::colorValue(m_back) == 0xFFFFFF ? plat::toColor(QStringLiteral("&H8000000C")) : QColor(Qt::white);
    // The outline colour chosen above is white, except on a white window, where white would not
    // show and &H8000000C is used.
    for (int g = 0; g < 8; ++g) {
        common::Panel *f = Rfield[size_t(g)];
        common::vb::setTop(f, twipsValue(readKey(keys::indexed(keys::RFTop, g))));
        common::vb::setLeft(f, twipsValue(readKey(keys::indexed(keys::RFLeft, g))));
        common::vb::setHeight(f, twipsValue(readKey(keys::indexed(keys::RFHeight, g))));
        common::vb::setWidth(f, twipsValue(readKey(keys::indexed(keys::RFWidth, g))));
        common::vb::setVisible(f, flagValue(readKey(keys::indexed(keys::RFVisible, g))));
        // The outline is sized from the field after its height and width are set; before that it
        // would get the old size.
        common::vb::move(Shape1[size_t(g)], 0, 0, common::vb::width(f), common::vb::height(f));
        Shape1[size_t(g)]->setBorderColor(marker);
    }
    // 21. The searchable field names.
    for (int i = 0; i < 7; ++i) {
        // The keys count from 1 and the fields from 0, so field 0 reads number 1. A lone "?" in
        // the file stands for an empty name.
        const QString v = readKey(keys::indexed(keys::FT, i + 1));
        tools.setFieldName(i, v == QLatin1String("?") ? QString() : v);
    }
    // 22 to 24. Required flags.
    for (int i = 1; i <= 16; ++i)
        s.textRequired[size_t(i)] = readsAsOne(readKey(keys::indexed(keys::tFull, i))) ? 1 : 0;
    // The radio flags are stored from index 1, so field 0 of the window is entry 1; the panel's
    // handler adds the same 1.
    for (int i = 1; i <= 8; ++i)
        s.radioRequired[size_t(i)] = readsAsOne(readKey(keys::indexed(keys::rFull, i))) ? 1 : 0;
    s.pictureRequired = readsAsOne(readKey(keys::pFull));
    // 25. Ask before deleting: the per-user value.
    const QString daa = plat::getSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA"));
    // With no stored value the tool window keeps the setting it was built with.
    if (!daa.isEmpty()) {
        const int v = plat::toInt(daa);
        if (v < 0 || v > 2)
            throw plat::RuntimeError(380);
        tools.setAskBeforeDeleting(v);
    }
    // 26 to 28.
    Timer1.start();
    common::writeSetting(s.iniPath, keys::LO, QStringLiteral("0"));
    applyInterfaceSize();
}

// Reads the size letter, which is case-sensitive. A value other than "L" or "M", including an
// empty one, is replaced by "S" in the state, so later readers find one of three letters.
void MockupWindow::applyInterfaceSize()
{
    DesignerState &s = state();
    s.interfaceSize = readKey(keys::InterfLeft);
    if (s.interfaceSize == QLatin1String("L")) {
        ShowInterfaceLarge();
    } else if (s.interfaceSize == QLatin1String("M")) {
        ShowInterfaceMiddle();
    } else {
        s.interfaceSize = QStringLiteral("S");
        ShowInterfaceSmall();
    }
}

void MockupWindow::ShowInterfaceSmall()
{
    showInterface(QStringLiteral("/S.gif"), 3380, 5900);
}

void MockupWindow::ShowInterfaceMiddle()
{
    showInterface(QStringLiteral("/M.gif"), 4340, 6855);
}

void MockupWindow::ShowInterfaceLarge()
{
    showInterface(QStringLiteral("/L.gif"), 5530, 8050);
}

// Shows the picture for one size and moves the two outer markers of the strip to match it;
// Shape2[1] keeps its place in all three sizes.
void MockupWindow::showInterface(const QString &file, double shape0, double shape2)
{
    const plat::pic::Picture pic = plat::pic::loadPlatformPictureFile(state().ownFolder + file);
    Picture1->setPixmap(QPixmap::fromImage(pic.image));
    // The leading slash, needed to join the name to the folder, is dropped: "/S.gif" is kept as
    // "S.gif".
    Picture1->setProperty("picture", file.mid(1));
    common::vb::setLeft(Shape2[0], shape0);
    common::vb::setLeft(Shape2[2], shape2);
}

// A folder of that name does not count, as isFile() is false for it.
bool MockupWindow::FileExists(const QString &path) const
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Asks for another database's folder and loads its layout. Cancelling or choosing a folder without
// the settings file changes nothing.
void MockupWindow::pLoadset()
{
    DesignerState &s = state();
    plat::FileRequest req;
    req.mode = plat::FileRequest::Folder;
    req.title = QStringLiteral("Please select a folder.");
    req.parent = this;
    const std::optional<QString> folder = plat::dialogs().file(req);
    if (!folder || folder->isEmpty())
        return;
    const QString file = *folder + QLatin1String("/resource/Morvane.INI");
    const QString wrong = QStringLiteral("The selected folder does not contain the right file!");
    if (!FileExists(file)) {
        plat::msgBox(wrong, plat::vbExclamation, QString(), this);
        return;
    }
    // Switched before pLoad, which works on the file named in the state.
    s.iniPath = file;
    if (common::isPlainEdition(file)) {
        // The old tool window goes first, so pLoad fills a new one and nothing set in the old one
        // carries over.
        unloadToolWindow();
        pLoad();
        toolWindowLink().showOwned();
        return;
    }
    // The file exists but is of the wrong kind, so the state goes back to the program's own
    // settings.
    s.iniPath = ownSettingsFile();
    plat::msgBox(wrong, plat::vbExclamation, QString(), this);
}

} // namespace arrange
