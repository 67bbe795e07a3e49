// Loading the record window: every font, colour and layout key of the
// database settings file applied to the view set, the record store opened
// and its titles listed.

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"
#include "main/records/recordfiles.h"
#include "main/records/recordlife.h"
#include "main/records/recordstore.h"

#include "common/inifunctions.h"
#include "common/ui/windowhelpers.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/units.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace core {

namespace {

QString setting(const QString &key)
{
    return ReadIni(app().iniPath, QStringLiteral("Settings"), key, QStringLiteral("?"));
}

QString k(const char *family, int i)
{
    return QLatin1String(family) + QString::number(i);
}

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
        return {setting(QStringLiteral("FSize") + suffix), setting(QStringLiteral("FFont") + suffix),
                setting(QStringLiteral("FBold") + suffix), setting(QStringLiteral("FItalic") + suffix)};
    }
    void applyTo(QWidget *w) const
    {
        vb::FontSpec f;
        f.size = double(float(plat::toDouble(size)));
        f.name = name;
        f.bold = plat::toBool(bold);
        f.italic = plat::toBool(italic);
        vb::setFont(w, f);
    }
};

// Opens the record store and lists every title in table order with the
// counters; throws the store's error.
void listRecords(RecordWindow &w)
{
    AppState &a = app();
    if (a.resourcePath.isEmpty()) // the load stopped before it was set
        a.resourcePath = a.appFolder + QLatin1String("/resource");
    QString error;
    const rec::RecordPaths paths(a.appFolder);
    w.PadDb = rec::RecordStore::open(paths.storeFile(), &error);
    if (!w.PadDb)
        throw plat::RuntimeError(QFileInfo::exists(paths.storeFile()) ? 3343 : 3024, error);
    // A change of title the last run could not finish is put right first.
    rec::finishInterruptedChange(*w.PadDb, paths);
    w.List1->addItems(w.PadDb->titles());
    w.LCount->setText(QString::number(w.List1->count()));
    w.Label9->setText(w.Label8->text() + QLatin1String(" from ") + w.LCount->text());
    w.Label9->adjustSize();
}

} // namespace

void RecordWindow::load()
{
    const auto report = [this](const plat::RuntimeError &e) {
        plat::msgBox(QStringLiteral("Error: %1\r\n%2").arg(e.number()).arg(e.description()), plat::vbCritical,
                     app().plain ? QStringLiteral("App Load") : QString(), this); // plain edition: titled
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
    AppState &a = app();
    // 1. Guard the window against sizing.
    common::ui::StopSizing(this);
    // Plain edition: the outer size from the settings file, the place from
    // the start-up.
    if (a.plain)
        plainSizeAndPlace();

    // 2. The image folder root.
    a.resourcePath = a.appFolder + QLatin1String("/resource");
    const QString history = a.resourcePath + QLatin1String("/history");
    if (!QFileInfo(history).isDir() && !QDir().mkdir(history))
        throw plat::RuntimeError(QFileInfo(a.resourcePath).isDir() ? plat::ErrPermissionDenied : plat::ErrPathNotFound);

    // 3. Font group 1.
    const FontGroup font1 = FontGroup::read(QString());

    // 4. Colours, as text, from the settings file or the skin.
    QHash<int, QString> colour;
    const bool fromSettings =
        a.plain || setting(QStringLiteral("Colordif")).compare(QLatin1String("0"), Qt::CaseInsensitive) == 0;
    for (int i : {1, 2, 3, 4, 5, 0, 7, 8, 9, 10, 11, 12})
        colour[i] = fromSettings ? setting(k("Color", i))
                                 : ReadIni(a.skinIniPath, QStringLiteral("Skin"), k("Color", i), QStringLiteral("?"));
    const auto c = [&colour](int i) { return plat::toColor(colour.value(i)); };
    if (a.plain) // the plain window's own back colour
        setPlainBackColor(plat::colorFromValue(plat::toLong(setting(QStringLiteral("Color6")))));

    // 5. The counter line and the panels.
    vb::setForeColor(Label9, c(0));
    vb::setBackColor(Label9, c(11));
    vb::setBackColor(Frame[0], c(11));
    vb::setBackColor(Frame[1], c(11));
    vb::setBackColor(Frame[2], c(12));
    vb::setBackColor(Frame[4], c(11));

    // 6. Font group 2; 7. the title box is always shown.
    const FontGroup font2 = FontGroup::read(QStringLiteral("2"));
    vb::setVisible(txt[0], true);

    // 8. Label fonts and colours, text box colours and fonts.
    for (int i = 0; i <= 16; ++i) {
        font1.applyTo(Label[i]);
        vb::setBackColor(Label[i], c(1));
        vb::setForeColor(Label[i], c(2));
        if (i == 7)
            continue;
        vb::setBackColor(txt[i], c(3));
        vb::setForeColor(txt[i], c(4));
        font2.applyTo(txt[i]);
    }

    // 9. The picture area.
    vb::setTop(Image1, twips(QStringLiteral("ImTop")));
    vb::setLeft(Image1, twips(QStringLiteral("ImLeft")));
    vb::setHeight(Image1, twips(QStringLiteral("ImHeight")));
    vb::setWidth(Image1, twips(QStringLiteral("ImWidth")));
    a.pictureBoxVisible = flag(QStringLiteral("ImVisible"));
    vb::setVisible(Image1, a.pictureBoxVisible);

    // 10. The title box.
    vb::setTop(txt[0], twips(QStringLiteral("tNTop")));
    vb::setLeft(txt[0], twips(QStringLiteral("tNLeft")));
    vb::setWidth(txt[0], twips(QStringLiteral("tNWidth")));

    // 11. The text fields.
    for (int i = 1; i <= 16; ++i) {
        if (i == 7)
            continue;
        vb::setTop(txt[i], twips(k("tTop", i)));
        vb::setLeft(txt[i], twips(k("tLeft", i)));
        vb::setWidth(txt[i], twips(k("tWidth", i)));
        vb::setVisible(txt[i], flag(k("tVisible", i)));
    }

    // 12. The body.
    vb::setHeight(txtMain[0], twips(QStringLiteral("tHeight7")));
    vb::setTop(txtMain[0], twips(QStringLiteral("tTop7")));
    vb::setLeft(txtMain[0], twips(QStringLiteral("tLeft7")));
    vb::setWidth(txtMain[0], twips(QStringLiteral("tWidth7")));
    vb::setVisible(txtMain[0], flag(QStringLiteral("tVisible7")));
    vb::setBackColor(txtMain[0], c(3));
    vb::setForeColor(txtMain[0], c(4));
    font2.applyTo(txtMain[0]);

    // 13. Labels.
    for (int i = 0; i <= 16; ++i) {
        vb::setTop(Label[i], twips(k("LTop", i)));
        vb::setLeft(Label[i], twips(k("LLeft", i)));
        vb::setCaption(Label[i], setting(k("LText", i)));
        vb::setVisible(Label[i], flag(k("LVisible", i)));
    }

    // 14. Check boxes (font group 3 read anew for each).
    for (int i = 0; i < 30; ++i) {
        FontGroup::read(QStringLiteral("3")).applyTo(Chbox[i]);
        vb::setBackColor(Chbox[i], c(5));
        vb::setForeColor(Chbox[i], c(8));
        vb::setTop(Chbox[i], twips(k("CTop", i)));
        vb::setLeft(Chbox[i], twips(k("CLeft", i)));
        vb::setHeight(Chbox[i], twips(k("CHeight", i)));
        vb::setWidth(Chbox[i], twips(k("CWidth", i)));
        vb::setCaption(Chbox[i], setting(k("CText", i)));
        vb::setVisible(Chbox[i], flag(k("CVisible", i)));
    }

    // 15. Radio groups and the required groups.
    for (int g = 0; g < 8; ++g) {
        vb::setTop(Rfield[g], twips(k("RFTop", g)));
        vb::setLeft(Rfield[g], twips(k("RFLeft", g)));
        vb::setHeight(Rfield[g], twips(k("RFHeight", g)));
        vb::setWidth(Rfield[g], twips(k("RFWidth", g)));
        vb::setVisible(Rfield[g], flag(k("RFVisible", g)));
        vb::setBackColor(Rfield[g], c(10));
        a.radioRequired[size_t(g + 1)] = plat::toDouble(setting(k("rFull", g + 1))) == 1.0 ? 1 : 0;
    }

    // 16. Options (font group 4 read once).
    const FontGroup font4 = FontGroup::read(QStringLiteral("4"));
    for (int i = 0; i < 48; ++i) {
        font4.applyTo(rbtn[i]);
        vb::setBackColor(rbtn[i], c(7));
        vb::setForeColor(rbtn[i], c(9));
        vb::setTop(rbtn[i], twips(k("RTop", i)));
        vb::setLeft(rbtn[i], twips(k("RLeft", i)));
        vb::setHeight(rbtn[i], twips(k("RHeight", i)));
        vb::setWidth(rbtn[i], twips(k("RWidth", i)));
        vb::setCaption(rbtn[i], setting(k("RText", i)));
        vb::setVisible(rbtn[i], flag(k("RVisible", i)));
    }

    // 17. The searchable field names.
    for (int i = 0; i < 7; ++i) {
        const QString s = setting(k("FT", i + 1));
        FieldTitles[size_t(i)] = s.compare(QLatin1String("?"), Qt::CaseInsensitive) == 0 ? QString() : s;
    }

    // 18. Caption: the program's own name (programs have no extension here).
    setWindowTitle(QStringLiteral("db: ") + a.exeName);

    // 19. The record store; 20. every title in table order, nothing
    // selected; 21. the counters.
    listRecords(*this);

    // 22. Side panel size; 23. the layout mirror in 500 ms.
    pInterfLeft();
    Timer1.start();

    // 24. The drag handler; 25. no caption bar: the skin draws the frame.
    // The plain edition keeps the platform's frame.
    if (a.plain)
        return;
    Dock = std::make_unique<skin::DockingHandler>();
    common::ui::ToggleCaption(this);
}

RecordWindow::~RecordWindow() = default;

} // namespace core
