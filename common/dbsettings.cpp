/*
 * Reads and writes the settings section of a database's file and builds the two sets of first-run
 * values. The plain edition's set is derived from the skinnable one by dropping and replacing
 * entries. A set is both the content of a new file and the fallback for a stored value that cannot
 * be read; the file's ver key then picks the set. The two report functions show at most one
 * message and return true when they did.
 */
#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "common/settingskeys.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/profile.h"

#include <algorithm>
#include <cerrno>

namespace common {

namespace {

QString n(int v)
{
    return QString::number(v);
}

} // namespace

// The list order is the order in which the keys are handed to the writer. Nothing checks for a key
// added twice; the lookups below stop at the first match and would not see the second entry.
KeyValues firstRunDefaults()
{
    KeyValues k;
    // Equals the pairs appended below: 119 up to the last text field, 68 for labels, 210 for the C
    // keys, 336 for the R keys, 40 for the RF keys and 50 after them.
    k.reserve(823);
    const auto add = [&k](const QString &key, const QString &value) { k.append({key, value}); };
    const QString T = QStringLiteral("True"), F = QStringLiteral("False"), Z = QStringLiteral("0");
    const QString sans = QStringLiteral("MS Sans Serif");

    add(keys::LO, Z);
    add(keys::FSize, QStringLiteral("12"));
    add(QStringLiteral("FFONT"), sans); // read as FFont: the file's keys are matched without regard to case
    add(keys::FBold, T);
    add(keys::FItalic, F);
    for (int g = 2; g <= 4; ++g) {
        add(keys::indexed(keys::FSize, g), QStringLiteral("8"));
        add(QStringLiteral("FFONT") + n(g), sans);
        add(keys::indexed(keys::FBold, g), T);
        add(keys::indexed(keys::FItalic, g), F);
    }
    add(keys::indexed(keys::Color, keys::colour::CounterText), Z);
    add(keys::indexed(keys::Color, keys::colour::LabelBack), QStringLiteral("&H8000000F"));
    add(keys::indexed(keys::Color, keys::colour::LabelText), QStringLiteral("&H00C00000"));
    add(keys::indexed(keys::Color, keys::colour::TextBoxBack), QStringLiteral("&H80000005"));
    add(keys::indexed(keys::Color, keys::colour::TextBoxText), QStringLiteral("&H80000008"));
    add(keys::indexed(keys::Color, keys::colour::CheckBoxBack), QStringLiteral("&H80000005"));
    add(keys::indexed(keys::Color, keys::colour::FormBack), QStringLiteral("&H00C0C0C0"));
    add(keys::indexed(keys::Color, keys::colour::CheckBoxText), QStringLiteral("&H00C0C0C0"));
    add(keys::indexed(keys::Color, keys::colour::OptionBack), QStringLiteral("&H80000005"));
    add(keys::indexed(keys::Color, keys::colour::OptionText), QStringLiteral("&H00C0C0C0"));
    add(keys::indexed(keys::Color, keys::colour::RadioFieldBack), QStringLiteral("&H00E0E0E0"));
    // Colours stand in two notations, so a reader has to take both: decimal 12632256 is C0C0C0 in
    // hexadecimal, the value FormBack has above as &H00C0C0C0.
    add(keys::indexed(keys::Color, keys::colour::PanelBack), QStringLiteral("12632256"));
    add(keys::indexed(keys::Color, keys::colour::EditBarBack), QStringLiteral("&H00C0E0FF"));
    add(keys::ImTop, QStringLiteral("1680"));
    add(keys::ImLeft, QStringLiteral("345"));
    add(keys::ImHeight, QStringLiteral("2055"));
    add(keys::ImWidth, QStringLiteral("2055"));
    add(keys::ImVisible, T);
    add(keys::tNTop, QStringLiteral("2040"));
    add(keys::tNLeft, QStringLiteral("5040"));
    add(keys::tNWidth, QStringLiteral("1695"));
    // Each row holds top, left and width. Field i takes row i - 1, so field 1 gets top 2640, left
    // 5040 and width 3255.
    static const int fields[7][3] = {{2640, 5040, 3255}, {4350, 6960, 2295}, {4920, 6960, 2295}, {5520, 6960, 2295},
                                     {4080, 2160, 3015}, {5520, 2160, 2295}, {6145, 2145, 8030}};
    for (int i = 1; i <= 7; ++i) {
        add(keys::indexed(keys::tTop, i), n(fields[i - 1][0]));
        add(keys::indexed(keys::tLeft, i), n(fields[i - 1][1]));
        add(keys::indexed(keys::tWidth, i), n(fields[i - 1][2]));
        if (i == 7)
            add(keys::tHeight7, QStringLiteral("1000"));
        add(keys::indexed(keys::tVisible, i), T);
        add(keys::indexed(keys::tFull, i), Z);
    }
    for (int i = 8; i <= 16; ++i) {
        add(keys::indexed(keys::tTop, i), QStringLiteral("1100"));
        add(keys::indexed(keys::tLeft, i), QStringLiteral("2100"));
        add(keys::indexed(keys::tWidth, i), QStringLiteral("2000"));
        add(keys::indexed(keys::tVisible, i), F);
        add(keys::indexed(keys::tFull, i), Z);
    }
    // Labels count from 0, the text fields from 1: label 0 goes with the tN keys and label i with
    // field i. Label 7 at top 6150 thus stands left of field 7 at top 6145.
    static const struct {
        int top, left;
        const char *text;
    } labels[8] = {{2040, 4080, "Name"},   {2625, 4065, "Label2"}, {4305, 5850, "Label3"}, {4920, 5805, "Label4"},
                   {5550, 5805, "Label5"}, {4095, 1290, "Label6"}, {5505, 1290, "Label7"}, {6150, 1230, "Label8"}};
    for (int i = 0; i <= 7; ++i) {
        add(keys::indexed(keys::LTop, i), n(labels[i].top));
        add(keys::indexed(keys::LLeft, i), n(labels[i].left));
        add(keys::indexed(keys::LText, i), QString::fromLatin1(labels[i].text));
        add(keys::indexed(keys::LVisible, i), T);
    }
    // The spare labels share one position and start hidden. Their captions count from 1 and have a
    // blank: index 8 reads "Label 9".
    for (int i = 8; i <= 16; ++i) {
        add(keys::indexed(keys::LTop, i), QStringLiteral("1100"));
        add(keys::indexed(keys::LLeft, i), Z);
        add(keys::indexed(keys::LText, i), QStringLiteral("Label ") + n(i + 1));
        add(keys::indexed(keys::LVisible, i), F);
    }
    for (int i = 0; i <= 29; ++i) {
        add(keys::indexed(keys::CTop, i), QStringLiteral("1100"));
        add(keys::indexed(keys::CLeft, i), QStringLiteral("1000"));
        add(keys::indexed(keys::CHeight, i), QStringLiteral("255"));
        add(keys::indexed(keys::CWidth, i), QStringLiteral("1100"));
        add(keys::indexed(keys::CChecked, i), Z);
        add(keys::indexed(keys::CText, i), QStringLiteral("Label ") + n(i + 1));
        add(keys::indexed(keys::CVisible, i), F);
    }
    for (int i = 0; i <= 47; ++i) {
        add(keys::indexed(keys::RTop, i), Z);
        add(keys::indexed(keys::RLeft, i), Z);
        add(keys::indexed(keys::RHeight, i), QStringLiteral("255"));
        add(keys::indexed(keys::RWidth, i), QStringLiteral("1100"));
        add(keys::indexed(keys::RChecked, i), F);
        add(keys::indexed(keys::RText, i), QStringLiteral("Label ") + n(i + 1));
        add(keys::indexed(keys::RVisible, i), F);
    }
    for (int i = 0; i <= 7; ++i) {
        add(keys::indexed(keys::RFTop, i), QStringLiteral("1100"));
        add(keys::indexed(keys::RFLeft, i), QStringLiteral("3000"));
        add(keys::indexed(keys::RFHeight, i), QStringLiteral("650"));
        add(keys::indexed(keys::RFWidth, i), QStringLiteral("5000"));
        add(keys::indexed(keys::RFVisible, i), F);
    }
    add(keys::FTop, Z);
    add(keys::FLeft, Z);
    add(keys::FWidth, QStringLiteral("693"));
    add(keys::FHeight, QStringLiteral("496"));
    add(keys::FTop2, QStringLiteral("780"));
    add(keys::FLeft2, QStringLiteral("7290"));
    add(keys::fTop3, QStringLiteral("3135"));
    add(keys::fLeft3, QStringLiteral("10935"));
    add(keys::indexed(keys::FT, 1), QStringLiteral("Name"));
    for (int i = 2; i <= 7; ++i)
        add(keys::indexed(keys::FT, i), QStringLiteral("Text") + n(i));
    add(keys::PicDir1, QString());
    add(keys::BC, Z);
    add(keys::Pic1, QString());
    add(keys::InterfLeft, QStringLiteral("M"));
    add(keys::Skinn, QStringLiteral("Default"));
    add(keys::Colordif, Z);
    add(keys::rows, QStringLiteral("4"));
    add(keys::lnvar, Z);
    add(keys::gformc, QStringLiteral("8421504"));
    add(keys::gselfrc, QStringLiteral("&H000080FF"));
    add(keys::slsh, QStringLiteral("1"));
    add(keys::dest, QString());
    add(keys::anigifp, Z);
    add(keys::showll, Z);
    add(keys::showmb, QStringLiteral("1"));
    add(keys::FCupauto, Z);
    add(keys::FCupmax, QStringLiteral("3"));
    add(keys::Tsaveauto, Z);
    add(keys::Inw, QStringLiteral(">"));
    add(keys::frameprop, QStringLiteral("1"));
    add(keys::beeps, Z);
    add(keys::sautor, Z);
    add(keys::ver, QStringLiteral("zkv1s"));
    add(keys::vNewset, QString());
    add(keys::CHB1, Z);
    add(keys::CHB2, Z);
    for (int i = 1; i <= 8; ++i)
        add(keys::indexed(keys::rFull, i), Z);
    add(keys::pFull, Z);
    return k;
}

// The list is built once, on the first call. An empty result has two meanings: the key is not in
// the set, or its first-run value is itself empty, as for PicDir1 and dest.
QString firstRunValue(const QString &key)
{
    static const KeyValues set = firstRunDefaults();
    for (const auto &kv : set)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return kv.second;
    return QString();
}

// Works on a fresh skinnable set, so a key added there also reaches the plain edition unless it is
// listed as dropped. Five keys go and three change in place, which leaves 818 pairs in the same
// order.
KeyValues plainFirstRunDefaults()
{
    // Keys the plain edition neither writes nor reads: the skin, the skin's
    // colours, and the picture browser's options.
    static constexpr QLatin1StringView dropped[] = {keys::Skinn, keys::Colordif, keys::frameprop, keys::beeps,
                                                    keys::sautor};
    KeyValues set;
    for (const auto &kv : firstRunDefaults()) {
        // The comparison minds case, unlike the lookups. A key added above as a literal in another
        // case, as FFONT is, would have to be listed in that spelling.
        if (std::find(std::begin(dropped), std::end(dropped), kv.first) != std::end(dropped))
            continue;
        if (kv.first == keys::FWidth)
            set.append({kv.first, QStringLiteral("10380")});
        else if (kv.first == keys::FHeight)
            set.append({kv.first, QStringLiteral("7770")});
        else if (kv.first == keys::ver)
            set.append({kv.first, QString(PlainEditionMarker)});
        else
            set.append(kv);
    }
    return set;
}

namespace {

// The key's value in the first-run set of the file's edition; "?" for a key
// outside it.
QString firstRunValue(const QString &iniPath, const QString &key)
{
    // Both sets are built once and kept, but the edition is asked from the file at every call,
    // since iniPath can change between calls.
    static const KeyValues skinnable = firstRunDefaults(), plain = plainFirstRunDefaults();
    for (const auto &kv : isPlainEdition(iniPath) ? plain : skinnable)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
            return kv.second;
    return QStringLiteral("?");
}

} // namespace

// A missing key and a stored "?" look the same to the caller. The unreadable flag keeps a damaged
// value apart from a missing one: an unreadable ImTop gives 1680, a missing one "?".
QString readSetting(const QString &iniPath, const QString &key)
{
    bool unreadable = false;
    const QString v =
        plat::readProfileString(iniPath, keys::Section, key, QStringLiteral("?"), readBufferSize(key), &unreadable);
    return unreadable ? firstRunValue(iniPath, key) : v;
}

QStringList unreadableSettings(const QString &iniPath)
{
    return plat::loadProfile(iniPath).unreadableKeys(keys::Section);
}

// Three unreadable keys, for example, give the first name and "2 other keys". An empty list gives
// an empty string.
QString unreadableSettingsMessage(const QStringList &keys)
{
    if (keys.isEmpty())
        return QString();
    if (keys.size() == 1)
        return QStringLiteral("The value of %1 in the settings file cannot be read; its first-run value is used.")
            .arg(keys.front());
    return QStringLiteral("The values of %1 and %2 other keys in the settings file cannot be read; their first-run "
                          "values are used.")
        .arg(keys.front())
        .arg(keys.size() - 1);
}

// Stops at the first link, so later files are not looked at. The text promises that nothing was
// changed, so the call belongs before the first write to any of the files.
bool reportLinkedSettingsFile(const QStringList &files)
{
    for (const QString &file : files) {
        if (!plat::isSymLink(file))
            continue;
        plat::msgBox(QStringLiteral("The settings file of this database is a link to another place: ") + file +
                         QStringLiteral(". Nothing was changed."),
                     plat::vbCritical);
        return true;
    }
    return false;
}

bool reportUndecodableSettingsFile(const QStringList &files)
{
    for (const QString &file : files) {
        const plat::ProfileDocument doc = plat::loadProfile(file);
        if (doc.isDecoded() && !doc.isForeignText())
            continue;
        // Readable text without a section says so, not a fault of encoding.
        const QString what = doc.isDecoded() ? QStringLiteral("holds no settings section: ")
                                             : QStringLiteral("cannot be decoded as UTF-8 or UTF-16 text: ");
        plat::msgBox(QStringLiteral("The settings file of this database ") + what + file +
                         QStringLiteral(". Nothing was changed."),
                     plat::vbCritical);
        return true;
    }
    return false;
}

void writeSetting(const QString &iniPath, const QString &key, const QString &value)
{
    WriteIni(iniPath, keys::Section, key, value);
}

// Passes the values on as they are. Line breaks are not replaced here, unlike in writeSetting and
// writeSettingsOrTell, so free text has to go through iniValueOnOneLine first.
bool writeSettings(const QString &iniPath, const KeyValues &values, int *error)
{
    return plat::writeProfileStrings(iniPath, keys::Section, values, error);
}

bool writeSettingsOrTell(const QString &iniPath, const KeyValues &values, QWidget *parent)
{
    KeyValues oneLine;
    oneLine.reserve(values.size());
    for (const auto &[key, value] : values)
        oneLine.append({key, iniValueOnOneLine(value)});
    int error = 0;
    if (writeSettings(iniPath, oneLine, &error))
        return true;
    plat::tellFailedWrite(plat::writeErrorMessage(iniPath, error), plat::vbCritical, plat::applicationTitle(), parent);
    return false;
}

// Uses ReadIni because readSetting's fallback asks this function for the edition: with an
// unreadable ver the two would call each other without end. The comparison is exact, as the two
// editions' markers differ only in the trailing underscore.
bool isPlainEdition(const QString &iniPath)
{
    // Read as it stands: an unreadable ver marks no edition.
    return ReadIni(iniPath, keys::Section, keys::ver, QStringLiteral("?")) == PlainEditionMarker;
}

// False has three causes: the file is already set up, it holds text that must not be written over,
// or the write failed. Only the last leaves a nonzero error, so a caller that must tell them apart
// has to pass error.
bool ensureFirstRunDefaults(const QString &iniPath, const KeyValues &set, int *error)
{
    if (error)
        *error = 0;
    // ImTop stands for the whole set. An unreadable ImTop comes back as its first-run value and
    // not as "?", so a file with that one value damaged counts as set up and its other settings
    // are not reset.
    if (readSetting(iniPath, keys::ImTop) != QLatin1String("?"))
        return false;
    // ImTop can also be missing because the content is no settings text at all; this is ruled out
    // before anything is written.
    const plat::ProfileDocument doc = plat::loadProfile(iniPath);
    if (!doc.isDecoded() || doc.isForeignText())
        return false;
    int why = 0;
    if (writeSettings(iniPath, set, &why))
        return true;
    // Zero tells the caller that no write failed, so a failure without an errno is passed on as
    // EIO.
    if (error)
        *error = why != 0 ? why : EIO;
    return false;
}

} // namespace common
