/*
 * Builds the starting contents of a database's [Settings] section as an ordered list of key and
 * value texts, and puts them into a settings file that has not been set up yet.
 * ensureFirstRunDefaults probes a single key and, when it is missing, hands the whole list from
 * firstRunDefaults to the profile writer in one call. The list is built in memory by appending, so
 * moving a line moves its key. Numbered keys come from loops whose first index differs by family:
 * some start at 0, others at 1 or 2.
 */
#include "main/core/defaults.h"
#include "common/inifunctions.h"
#include "platform/profile.h"

namespace core {

namespace {

QString n(int v) { return QString::number(v); }

} // namespace

KeyValues firstRunDefaults()
{
    KeyValues k;
    // Exactly as many entries as the calls below append, so the list fills without reallocating.
    // It is only a capacity: a further key would still fit.
    k.reserve(823);
    const auto add = [&k](const QString &key, const QString &value) { k.append({key, value}); };
    const QString T = QStringLiteral("True"), F = QStringLiteral("False"), Z = QStringLiteral("0");
    const QString sans = QStringLiteral("MS Sans Serif");

    add(QStringLiteral("LO"), Z);
    add(QStringLiteral("FSize"), QStringLiteral("12"));
    add(QStringLiteral("FFONT"), sans);
    add(QStringLiteral("FBold"), T);
    add(QStringLiteral("FItalic"), F);
    // The first font set has keys without a number, so the numbered ones start at 2: FSize is 12,
    // FSize2 to FSize4 are 8.
    for (int g = 2; g <= 4; ++g) {
        add(QStringLiteral("FSize") + n(g), QStringLiteral("8"));
        add(QStringLiteral("FFONT") + n(g), sans);
        add(QStringLiteral("FBold") + n(g), T);
        add(QStringLiteral("FItalic") + n(g), F);
    }
    add(QStringLiteral("Color0"), Z);
    add(QStringLiteral("Color1"), QStringLiteral("&H8000000F"));
    add(QStringLiteral("Color2"), QStringLiteral("&H00C00000"));
    add(QStringLiteral("Color3"), QStringLiteral("&H80000005"));
    add(QStringLiteral("Color4"), QStringLiteral("&H80000008"));
    add(QStringLiteral("Color5"), QStringLiteral("&H80000005"));
    add(QStringLiteral("Color6"), QStringLiteral("&H00C0C0C0"));
    add(QStringLiteral("Color8"), QStringLiteral("&H00C0C0C0"));
    add(QStringLiteral("Color7"), QStringLiteral("&H80000005"));
    add(QStringLiteral("Color9"), QStringLiteral("&H00C0C0C0"));
    add(QStringLiteral("Color10"), QStringLiteral("&H00E0E0E0"));
    // The same value as Color9, but in decimal: 12632256 is hex C0C0C0. Code that reads these
    // colours meets both notations.
    add(QStringLiteral("Color11"), QStringLiteral("12632256"));
    add(QStringLiteral("Color12"), QStringLiteral("&H00C0E0FF"));
    add(QStringLiteral("ImTop"), QStringLiteral("1680"));
    add(QStringLiteral("ImLeft"), QStringLiteral("345"));
    add(QStringLiteral("ImHeight"), QStringLiteral("2055"));
    add(QStringLiteral("ImWidth"), QStringLiteral("2055"));
    add(QStringLiteral("ImVisible"), T);
    add(QStringLiteral("tNTop"), QStringLiteral("2040"));
    add(QStringLiteral("tNLeft"), QStringLiteral("5040"));
    add(QStringLiteral("tNWidth"), QStringLiteral("1695"));
    // Top, left and width of fields 1 to 7; row i - 1 belongs to field i, so tTop5 is 4080, tLeft5
    // 2160 and tWidth5 3015.
    static const int fields[7][3] = {{2640, 5040, 3255}, {4350, 6960, 2295}, {4920, 6960, 2295}, {5520, 6960, 2295},
                                     {4080, 2160, 3015}, {5520, 2160, 2295}, {6145, 2145, 8030}};
    for (int i = 1; i <= 7; ++i) {
        add(QStringLiteral("tTop") + n(i), n(fields[i - 1][0]));
        add(QStringLiteral("tLeft") + n(i), n(fields[i - 1][1]));
        add(QStringLiteral("tWidth") + n(i), n(fields[i - 1][2]));
        // Field 7 is the body text, the one field here that gets a height.
        if (i == 7)
            add(QStringLiteral("tHeight7"), QStringLiteral("1000"));
        add(QStringLiteral("tVisible") + n(i), T);
        // The save demands a text in field i only when this is 1, so 0 leaves the field optional.
        add(QStringLiteral("tFull") + n(i), Z);
    }
    // Fields 8 to 16 start hidden and share one spot, so showing several without moving them would
    // stack them.
    for (int i = 8; i <= 16; ++i) {
        add(QStringLiteral("tTop") + n(i), QStringLiteral("1100"));
        add(QStringLiteral("tLeft") + n(i), QStringLiteral("2100"));
        add(QStringLiteral("tWidth") + n(i), QStringLiteral("2000"));
        add(QStringLiteral("tVisible") + n(i), F);
        add(QStringLiteral("tFull") + n(i), Z);
    }
    // Indexed from 0, unlike the field table above: label 0 stands beside the name box, both with
    // top 2040.
    static const struct {
        int top, left;
        const char *text;
    } labels[8] = {{2040, 4080, "Name"},   {2625, 4065, "Label2"}, {4305, 5850, "Label3"}, {4920, 5805, "Label4"},
                   {5550, 5805, "Label5"}, {4095, 1290, "Label6"}, {5505, 1290, "Label7"}, {6150, 1230, "Label8"}};
    for (int i = 0; i <= 7; ++i) {
        add(QStringLiteral("LTop") + n(i), n(labels[i].top));
        add(QStringLiteral("LLeft") + n(i), n(labels[i].left));
        add(QStringLiteral("LText") + n(i), QString::fromLatin1(labels[i].text));
        add(QStringLiteral("LVisible") + n(i), T);
    }
    for (int i = 8; i <= 16; ++i) {
        add(QStringLiteral("LTop") + n(i), QStringLiteral("1100"));
        add(QStringLiteral("LLeft") + n(i), Z);
        // The key counts from 0 but the caption from 1: LText8 reads "Label 9".
        add(QStringLiteral("LText") + n(i), QStringLiteral("Label ") + n(i + 1));
        add(QStringLiteral("LVisible") + n(i), F);
    }
    for (int i = 0; i <= 29; ++i) {
        add(QStringLiteral("CTop") + n(i), QStringLiteral("1100"));
        add(QStringLiteral("CLeft") + n(i), QStringLiteral("1000"));
        add(QStringLiteral("CHeight") + n(i), QStringLiteral("255"));
        add(QStringLiteral("CWidth") + n(i), QStringLiteral("1100"));
        add(QStringLiteral("CChecked") + n(i), Z);
        add(QStringLiteral("CText") + n(i), QStringLiteral("Label ") + n(i + 1));
        add(QStringLiteral("CVisible") + n(i), F);
    }
    // The 48 option buttons form eight groups of six: group g owns indexes 6 * (g - 1) to 6 * g -
    // 1, so group 2 has 6 to 11.
    for (int i = 0; i <= 47; ++i) {
        add(QStringLiteral("RTop") + n(i), Z);
        add(QStringLiteral("RLeft") + n(i), Z);
        add(QStringLiteral("RHeight") + n(i), QStringLiteral("255"));
        add(QStringLiteral("RWidth") + n(i), QStringLiteral("1100"));
        add(QStringLiteral("RChecked") + n(i), F);
        add(QStringLiteral("RText") + n(i), QStringLiteral("Label ") + n(i + 1));
        add(QStringLiteral("RVisible") + n(i), F);
    }
    for (int i = 0; i <= 7; ++i) {
        add(QStringLiteral("RFTop") + n(i), QStringLiteral("1100"));
        add(QStringLiteral("RFLeft") + n(i), QStringLiteral("3000"));
        add(QStringLiteral("RFHeight") + n(i), QStringLiteral("650"));
        add(QStringLiteral("RFWidth") + n(i), QStringLiteral("5000"));
        add(QStringLiteral("RFVisible") + n(i), F);
    }
    add(QStringLiteral("FTop"), Z);
    add(QStringLiteral("FLeft"), Z);
    add(QStringLiteral("FWidth"), QStringLiteral("693"));
    add(QStringLiteral("FHeight"), QStringLiteral("496"));
    add(QStringLiteral("FTop2"), QStringLiteral("780"));
    add(QStringLiteral("FLeft2"), QStringLiteral("7290"));
    add(QStringLiteral("fTop3"), QStringLiteral("3135"));
    add(QStringLiteral("fLeft3"), QStringLiteral("10935"));
    add(QStringLiteral("FT1"), QStringLiteral("Name"));
    for (int i = 2; i <= 7; ++i)
        add(QStringLiteral("FT") + n(i), QStringLiteral("Text") + n(i));
    add(QStringLiteral("PicDir1"), QString());
    add(QStringLiteral("BC"), Z);
    add(QStringLiteral("Pic1"), QString());
    add(QStringLiteral("InterfLeft"), QStringLiteral("M"));
    add(QStringLiteral("Skinn"), QStringLiteral("Default"));
    add(QStringLiteral("Colordif"), Z);
    add(QStringLiteral("rows"), QStringLiteral("4"));
    add(QStringLiteral("lnvar"), Z);
    add(QStringLiteral("gformc"), QStringLiteral("8421504"));
    add(QStringLiteral("gselfrc"), QStringLiteral("&H000080FF"));
    add(QStringLiteral("slsh"), QStringLiteral("1"));
    add(QStringLiteral("dest"), QString());
    add(QStringLiteral("anigifp"), Z);
    add(QStringLiteral("showll"), Z);
    add(QStringLiteral("showmb"), QStringLiteral("1"));
    // The save takes any text but "0" as on, so a missing key, read as "?", would count as on; the
    // same holds for Tsaveauto.
    add(QStringLiteral("FCupauto"), Z);
    add(QStringLiteral("FCupmax"), QStringLiteral("3"));
    add(QStringLiteral("Tsaveauto"), Z);
    add(QStringLiteral("Inw"), QStringLiteral(">"));
    add(QStringLiteral("frameprop"), QStringLiteral("1"));
    add(QStringLiteral("beeps"), Z);
    add(QStringLiteral("sautor"), Z);
    add(QStringLiteral("ver"), QStringLiteral("zkv1s"));
    add(QStringLiteral("vNewset"), QString());
    add(QStringLiteral("CHB1"), Z);
    add(QStringLiteral("CHB2"), Z);
    // Counts from 1 while the group frames count from 0: rFull1 belongs to the frame placed by
    // RFTop0.
    for (int i = 1; i <= 8; ++i)
        add(QStringLiteral("rFull") + n(i), Z);
    add(QStringLiteral("pFull"), Z);
    return k;
}

bool ensureFirstRunDefaults(const QString &iniPath)
{
    // ImTop stands for the whole set: a file that has it but lacks other keys is left as it is.
    // After a successful write the next call reads 1680 here and returns false, so values changed
    // since then are kept.
    if (ReadIni(iniPath, QStringLiteral("Settings"), QStringLiteral("ImTop"), QStringLiteral("?")) != QLatin1String("?"))
        return false;
    plat::writeProfileStrings(iniPath, QStringLiteral("Settings"), firstRunDefaults());
    return true;
}

} // namespace core
