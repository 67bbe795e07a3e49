// Loading the record window: every font, colour and layout key of the
// database settings file applied to the view set, the record store opened
// and its titles listed.

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"
#include "main/records/recordfiles.h"
#include "main/records/recordlife.h"
#include "main/records/recordstore.h"

#include "common/inifunctions.h"
#include "common/settingskeys.h"
#include "common/ui/windowhelpers.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/units.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace keys = common::keys;

namespace core {

namespace {

// Positions and sizes are single-precision numbers of twips.
double twips(const QString &key)
{
    return double(float(plat::toDouble(setting(key))));
}

bool flag(const QString &key)
{
    return plat::toBool(setting(key));
}

// A font group read as text; converted when it is applied.
struct FontGroup {
    QString size, name, bold, italic;
    static FontGroup read(const QString &suffix)
    {
        return {setting(keys::FSize + suffix), setting(keys::FFont + suffix), setting(keys::FBold + suffix),
                setting(keys::FItalic + suffix)};
    }
    void applyTo(QWidget *w) const
    {
        common::vb::FontSpec f;
        f.size = double(float(plat::toDouble(size)));
        f.name = name;
        f.bold = plat::toBool(bold);
        f.italic = plat::toBool(italic);
        common::vb::setFont(w, f);
    }
};

// Opens the record store and lists every title in table order with the
// counters; throws the store's error.
void listRecords(RecordWindow &w)
{
    QString error;
    const rec::RecordPaths &paths = state().paths;
    w.PadDb = rec::RecordStore::open(paths.storeFile(), &error);
    if (!w.PadDb)
        throw plat::RuntimeError(QFileInfo::exists(paths.storeFile()) ? 3343 : 3024, error);
    // A change of title, a new record or a deletion the last run could not
    // finish is put right first.
    rec::finishInterruptedChange(*w.PadDb, paths);
    rec::finishPendingRecords(*w.PadDb, paths);
    w.appendListed(w.PadDb->listing());
    w.LCount->setText(QString::number(w.List1->count()));
    w.Label9->setText(w.Label8->text() + QLatin1String(" from ") + w.LCount->text());
    w.Label9->adjustSize();
}

} // namespace

void RecordWindow::load()
{
    const auto report = [this](const plat::RuntimeError &e) {
        plat::msgBox(QStringLiteral("Error: %1\r\n%2").arg(e.number()).arg(e.description()), plat::vbCritical,
                     state().plain ? QStringLiteral("App Load") : QString(), this); // plain edition: titled
    };
    try {
        runLoad();
    } catch (const plat::RuntimeError &e) {
        report(e);
        // A settings value stopped the layout before the records were read:
        // the list still shows them, so that the database never looks empty,
        // or a second message tells why it cannot.
        if (!PadDb) {
            try {
                listRecords(*this);
            } catch (const plat::RuntimeError &again) {
                if (again.number() != e.number())
                    report(again);
            }
        }
    }
}

void RecordWindow::runLoad()
{
    // 1. Guard the window against sizing.
    common::ui::StopSizing(this);
    // Plain edition: the outer size from the settings file, the place from
    // the start-up.
    if (state().plain)
        plainSizeAndPlace();

    // 2. The image folder root.
    const QString history = state().paths.resourceFolder() + QLatin1String("/history");
    if (!QFileInfo(history).isDir() && !QDir().mkdir(history))
        throw plat::RuntimeError(QFileInfo(state().paths.resourceFolder()).isDir() ? plat::ErrPermissionDenied
                                                                                   : plat::ErrPathNotFound);

    // 3. Font group 1.
    const FontGroup font1 = FontGroup::read(QString());

    // 4. Colours, as text, from the settings file or the skin.
    namespace colour = keys::colour;
    QHash<int, QString> colourText;
    const bool fromSettings =
        state().plain || setting(keys::Colordif).compare(QLatin1String("0"), Qt::CaseInsensitive) == 0;
    for (int i : {1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 11, 12})
        colourText[i] = fromSettings ? setting(keys::indexed(keys::Color, i))
                                     : common::ReadIni(SkinPrefs.iniPath, QStringLiteral("Skin"),
                                                       QStringLiteral("Color%1").arg(i), QStringLiteral("?"));
    const auto c = [&colourText](int i) { return plat::toColor(colourText.value(i)); };
    if (state().plain) // the plain window's own back colour
        setPlainBackColor(plat::colorFromValue(plat::toLong(setting(keys::indexed(keys::Color, colour::FormBack)))));

    // 5. The counter line and the panels.
    common::vb::setForeColor(Label9, c(colour::CounterText));
    common::vb::setBackColor(Label9, c(colour::PanelBack));
    common::vb::setBackColor(Frame[0], c(colour::PanelBack));
    common::vb::setBackColor(Frame[1], c(colour::PanelBack));
    common::vb::setBackColor(Frame[2], c(colour::EditBarBack));
    common::vb::setBackColor(Frame[4], c(colour::PanelBack));

    // 6. Font group 2; 7. the title box is always shown.
    const FontGroup font2 = FontGroup::read(QStringLiteral("2"));
    common::vb::setVisible(txt[0], true);

    // 8. Label fonts and colours, text box colours and fonts.
    for (int i = 0; i <= 16; ++i) {
        font1.applyTo(Label[i]);
        common::vb::setBackColor(Label[i], c(colour::LabelBack));
        common::vb::setForeColor(Label[i], c(colour::LabelText));
        if (i == 7)
            continue;
        common::vb::setBackColor(txt[i], c(colour::TextBoxBack));
        common::vb::setForeColor(txt[i], c(colour::TextBoxText));
        font2.applyTo(txt[i]);
    }

    // 9. The picture area.
    common::vb::setTop(Image1, twips(keys::ImTop));
    common::vb::setLeft(Image1, twips(keys::ImLeft));
    common::vb::setHeight(Image1, twips(keys::ImHeight));
    common::vb::setWidth(Image1, twips(keys::ImWidth));
    PictureBoxVisible = flag(keys::ImVisible);
    common::vb::setVisible(Image1, PictureBoxVisible);

    // 10. The title box.
    common::vb::setTop(txt[0], twips(keys::tNTop));
    common::vb::setLeft(txt[0], twips(keys::tNLeft));
    common::vb::setWidth(txt[0], twips(keys::tNWidth));

    // 11. The text fields.
    for (int i = 1; i <= 16; ++i) {
        if (i == 7)
            continue;
        common::vb::setTop(txt[i], twips(keys::indexed(keys::tTop, i)));
        common::vb::setLeft(txt[i], twips(keys::indexed(keys::tLeft, i)));
        common::vb::setWidth(txt[i], twips(keys::indexed(keys::tWidth, i)));
        common::vb::setVisible(txt[i], flag(keys::indexed(keys::tVisible, i)));
    }

    // 12. The body.
    common::vb::setHeight(txtMain[0], twips(keys::tHeight7));
    common::vb::setTop(txtMain[0], twips(keys::indexed(keys::tTop, 7)));
    common::vb::setLeft(txtMain[0], twips(keys::indexed(keys::tLeft, 7)));
    common::vb::setWidth(txtMain[0], twips(keys::indexed(keys::tWidth, 7)));
    common::vb::setVisible(txtMain[0], flag(keys::indexed(keys::tVisible, 7)));
    common::vb::setBackColor(txtMain[0], c(colour::TextBoxBack));
    common::vb::setForeColor(txtMain[0], c(colour::TextBoxText));
    font2.applyTo(txtMain[0]);

    // 13. Labels.
    for (int i = 0; i <= 16; ++i) {
        common::vb::setTop(Label[i], twips(keys::indexed(keys::LTop, i)));
        common::vb::setLeft(Label[i], twips(keys::indexed(keys::LLeft, i)));
        common::vb::setCaption(Label[i], setting(keys::indexed(keys::LText, i)));
        common::vb::setVisible(Label[i], flag(keys::indexed(keys::LVisible, i)));
    }

    // 14. Check boxes (font group 3 read once).
    const FontGroup font3 = FontGroup::read(QStringLiteral("3"));
    for (int i = 0; i < 30; ++i) {
        font3.applyTo(Chbox[i]);
        common::vb::setBackColor(Chbox[i], c(colour::CheckBoxBack));
        common::vb::setForeColor(Chbox[i], c(colour::CheckBoxText));
        common::vb::setTop(Chbox[i], twips(keys::indexed(keys::CTop, i)));
        common::vb::setLeft(Chbox[i], twips(keys::indexed(keys::CLeft, i)));
        common::vb::setHeight(Chbox[i], twips(keys::indexed(keys::CHeight, i)));
        common::vb::setWidth(Chbox[i], twips(keys::indexed(keys::CWidth, i)));
        common::vb::setCaption(Chbox[i], setting(keys::indexed(keys::CText, i)));
        common::vb::setVisible(Chbox[i], flag(keys::indexed(keys::CVisible, i)));
    }

    // 15. Radio groups and the required groups.
    for (int g = 0; g < 8; ++g) {
        common::vb::setTop(Rfield[g], twips(keys::indexed(keys::RFTop, g)));
        common::vb::setLeft(Rfield[g], twips(keys::indexed(keys::RFLeft, g)));
        common::vb::setHeight(Rfield[g], twips(keys::indexed(keys::RFHeight, g)));
        common::vb::setWidth(Rfield[g], twips(keys::indexed(keys::RFWidth, g)));
        common::vb::setVisible(Rfield[g], flag(keys::indexed(keys::RFVisible, g)));
        common::vb::setBackColor(Rfield[g], c(colour::RadioFieldBack));
        RadioRequired[size_t(g + 1)] = plat::toDouble(setting(keys::indexed(keys::rFull, g + 1))) == 1.0 ? 1 : 0;
    }

    // 16. Options (font group 4 read once).
    const FontGroup font4 = FontGroup::read(QStringLiteral("4"));
    for (int i = 0; i < 48; ++i) {
        font4.applyTo(rbtn[i]);
        common::vb::setBackColor(rbtn[i], c(colour::OptionBack));
        common::vb::setForeColor(rbtn[i], c(colour::OptionText));
        common::vb::setTop(rbtn[i], twips(keys::indexed(keys::RTop, i)));
        common::vb::setLeft(rbtn[i], twips(keys::indexed(keys::RLeft, i)));
        common::vb::setHeight(rbtn[i], twips(keys::indexed(keys::RHeight, i)));
        common::vb::setWidth(rbtn[i], twips(keys::indexed(keys::RWidth, i)));
        common::vb::setCaption(rbtn[i], setting(keys::indexed(keys::RText, i)));
        common::vb::setVisible(rbtn[i], flag(keys::indexed(keys::RVisible, i)));
    }

    // 17. The searchable field names.
    for (int i = 0; i < 7; ++i) {
        const QString s = setting(keys::indexed(keys::FT, i + 1));
        FieldTitles[size_t(i)] = s.compare(QLatin1String("?"), Qt::CaseInsensitive) == 0 ? QString() : s;
    }

    // 18. Caption: the program's own name (programs have no extension here).
    setWindowTitle(QStringLiteral("db: ") + state().exeName);

    // 19. The record store; 20. every title in table order, nothing
    // selected; 21. the counters.
    listRecords(*this);

    // 22. Side panel size; 23. the layout mirror in 500 ms.
    pInterfLeft();
    Timer1.start();

    // 24. The drag handler; 25. no caption bar: the skin draws the frame.
    // The plain edition keeps the platform's frame.
    if (state().plain)
        return;
    Dock = std::make_unique<skin::DockingHandler>();
    common::ui::ToggleCaption(this);
}

RecordWindow::~RecordWindow() = default;

} // namespace core
