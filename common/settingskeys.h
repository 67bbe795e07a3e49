#pragma once
// The names in the [Settings] section of the settings file Morvane.INI: the
// database's own (resource/Morvane.INI) and the install folder's, which the
// skin tools share with the main program. Every program names a key through
// these constants; the first-run sets (dbsettings) write them in their own
// order.
//
// The lists below are the one declaration; each entry becomes a constant of
// the same name in common::keys, spelt as the file holds it.

#include <QLatin1StringView>
#include <QString>

// Keys the skinnable edition's first-run set writes (the plain edition's as
// well, unless listed in the next list).
// clang-format off
#define TAB_FIRST_RUN_KEYS(X) \
    X(LO) X(ImTop) X(ImLeft) X(ImHeight) X(ImWidth) X(ImVisible) \
    X(tNTop) X(tNLeft) X(tNWidth) X(tHeight7) \
    X(FTop) X(FLeft) X(FWidth) X(FHeight) X(FTop2) X(FLeft2) X(fTop3) X(fLeft3) \
    X(PicDir1) X(BC) X(Pic1) X(InterfLeft) \
    X(rows) X(lnvar) X(gformc) X(gselfrc) X(slsh) X(dest) X(anigifp) X(showll) X(showmb) \
    X(FCupauto) X(FCupmax) X(Tsaveauto) X(Inw) X(ver) X(vNewset) X(CHB1) X(CHB2) X(pFull)
// clang-format on

// The font groups: the name alone is group 1, the name followed by 2, 3 or
// 4 the other groups (keys::indexed). FFont is written FFONT.
#define TAB_FONT_KEYS(X) X(FSize) X(FFont) X(FBold) X(FItalic)

// First-run keys of the skinnable edition only: the skin, the skin's colours
// and options of the picture browser the plain edition does not carry.
#define TAB_SKINNABLE_ONLY_KEYS(X) X(Skinn) X(Colordif) X(frameprop) X(beeps) X(sautor)

// Families of numbered keys: the name followed by the control's index
// (keys::indexed). Each first-run set writes every member.
// clang-format off
#define TAB_KEY_FAMILIES(X) \
    X(Color) \
    X(tTop) X(tLeft) X(tWidth) X(tVisible) X(tFull) \
    X(LTop) X(LLeft) X(LText) X(LVisible) \
    X(CTop) X(CLeft) X(CHeight) X(CWidth) X(CChecked) X(CText) X(CVisible) \
    X(RTop) X(RLeft) X(RHeight) X(RWidth) X(RChecked) X(RText) X(RVisible) \
    X(RFTop) X(RFLeft) X(RFHeight) X(RFWidth) X(RFVisible) \
    X(FT) X(rFull)
// clang-format on

// Keys outside every first-run set, on purpose: APP is written by the main
// program at each start (where the other programs find it again); errSkinn
// and Kmsg hand a broken or unwanted skin to the repair tool, ZF1 and ZF2
// name a skin and its archive for the zip tool. The last four live in the
// install folder's file.
#define TAB_KEYS_OUTSIDE_FIRST_RUN(X) X(APP) X(errSkinn) X(Kmsg) X(ZF1) X(ZF2)

namespace common::keys {

// The section that holds every key below.
inline constexpr QLatin1StringView Section{"Settings"};

#define TAB_DECLARE_KEY(name) inline constexpr QLatin1StringView name{#name};
TAB_FIRST_RUN_KEYS(TAB_DECLARE_KEY)
TAB_FONT_KEYS(TAB_DECLARE_KEY)
TAB_SKINNABLE_ONLY_KEYS(TAB_DECLARE_KEY)
TAB_KEY_FAMILIES(TAB_DECLARE_KEY)
TAB_KEYS_OUTSIDE_FIRST_RUN(TAB_DECLARE_KEY)
#undef TAB_DECLARE_KEY

// The member of a family (or a numbered font key such as FSize2): the name
// followed by the index, "CText" and 3 giving "CText3".
inline QString indexed(QLatin1StringView family, int index)
{
    return QString(family) + QString::number(index);
}

} // namespace common::keys
