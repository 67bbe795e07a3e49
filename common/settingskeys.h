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
// well, unless listed in the next list). Positions and sizes are twips
// unless said otherwise; flags are "True"/"False" or "0"/"1".
// clang-format off
#define TAB_FIRST_RUN_KEYS(X) \
    X(LO)         /* designer hand-over: "68" while the designer starts, "0" once it has read the layout */ \
    X(ImTop)      /* record window: picture box top; its presence marks the file as initialised */ \
    X(ImLeft)     /* record window: picture box left */ \
    X(ImHeight)   /* record window: picture box height */ \
    X(ImWidth)    /* record window: picture box width */ \
    X(ImVisible)  /* record window: picture box shown; also whether editing offers the picture button */ \
    X(tNTop)      /* record window: title box top */ \
    X(tNLeft)     /* record window: title box left */ \
    X(tNWidth)    /* record window: title box width */ \
    X(tHeight7)   /* record window: height of text box 7, the body (the only text box with a height) */ \
    X(FTop)       /* record window top */ \
    X(FLeft)      /* record window left */ \
    X(FWidth)     /* skinned record window's target width, in pixels (twips in the plain edition) */ \
    X(FHeight)    /* skinned record window's target height, in pixels (twips in the plain edition) */ \
    X(FTop2)      /* designer: tool window top */ \
    X(FLeft2)     /* designer: tool window left */ \
    X(fTop3)      /* find and replace window top */ \
    X(fLeft3)     /* find and replace window left */ \
    X(PicDir1)    /* picture opener hand-over: path of the picture to open */ \
    X(BC)         /* written, never read */ \
    X(Pic1)       /* picture opener hand-over: marker written with PicDir1 */ \
    X(InterfLeft) /* record window: side panel size, "S", "M" or "L" */ \
    X(rows)       /* browser: number of thumbnail rows (and columns with frameprop "1") */ \
    X(lnvar)      /* browser: "1" prefills a new link's name with the folder name */ \
    X(gformc)     /* browser: back colour of the thumbnail area */ \
    X(gselfrc)    /* browser: colour of the selected cell's frame */ \
    X(slsh)       /* browser: slide-show interval in seconds */ \
    X(dest)       /* browser hand-over: folder to show; the browser clears it */ \
    X(anigifp)    /* browser: "1" shows the play buttons for animated pictures */ \
    X(showll)     /* browser: not "0" shows the link list at start */ \
    X(showmb)     /* browser: "0" hides the minimise button */ \
    X(FCupauto)   /* history: capture the record window on every save (not "0") */ \
    X(FCupmax)    /* history: how much of the last-edit time names capture and text files, "0" to "3" */ \
    X(Tsaveauto)  /* history: save the body as a text file on every save (not "0") */ \
    X(Inw)        /* browser: side panel width, ">" narrow or "<" wide */ \
    X(ver)        /* edition marker of the database ("zkv1s", plain "zkv1s_") */ \
    X(vNewset)    /* written, never read */ \
    X(CHB1)       /* find window: "Match Case", "0" or "1" */ \
    X(CHB2)       /* find window: "One click replacement", "0" or "1" */ \
    X(pFull)      /* record window: a new record needs a picture ("1") */
// clang-format on

// The font groups: the name alone is group 1 (field labels), the name
// followed by 2 (text boxes), 3 (check boxes) or 4 (option buttons) the
// other groups (keys::indexed). FFont is written FFONT.
// clang-format off
#define TAB_FONT_KEYS(X) \
    X(FSize)   /* font size in points */ \
    X(FFont)   /* font face name */ \
    X(FBold)   /* bold, "True" or "False" */ \
    X(FItalic) /* italic, "True" or "False" */
// clang-format on

// First-run keys of the skinnable edition only: the skin, the skin's colours
// and options of the picture browser the plain edition does not carry.
// clang-format off
#define TAB_SKINNABLE_ONLY_KEYS(X) \
    X(Skinn)     /* name of the skin folder to use (also in the install folder's file) */ \
    X(Colordif)  /* "0": the record window's colours from this file; otherwise from the skin's skin.ini */ \
    X(frameprop) /* browser: "1" thumbnail width from the screen width; otherwise square thumbnails */ \
    X(beeps)     /* browser: not "0" beeps at the end of the file list */ \
    X(sautor)    /* browser: not "0" stops scrolling at the end of the file list */
// clang-format on

// Families of numbered keys: the name followed by the control's index
// (keys::indexed). Each first-run set writes every member.
// clang-format off
#define TAB_KEY_FAMILIES(X) \
    X(Color)     /* Color0 to Color12: the record window's colours (colour::Index) */ \
    X(tTop)      /* text box 1 to 16: top */ \
    X(tLeft)     /* text box 1 to 16: left */ \
    X(tWidth)    /* text box 1 to 16: width */ \
    X(tVisible)  /* text box 1 to 16: shown */ \
    X(tFull)     /* text box 1 to 16: a new record needs a value ("1") */ \
    X(LTop)      /* field label 0 to 16: top */ \
    X(LLeft)     /* field label 0 to 16: left */ \
    X(LText)     /* field label 0 to 16: caption */ \
    X(LVisible)  /* field label 0 to 16: shown */ \
    X(CTop)      /* check box 0 to 29: top */ \
    X(CLeft)     /* check box 0 to 29: left */ \
    X(CHeight)   /* check box 0 to 29: height */ \
    X(CWidth)    /* check box 0 to 29: width */ \
    X(CChecked)  /* check box 0 to 29: value preset for a new record, "0", "1" or "2" */ \
    X(CText)     /* check box 0 to 29: caption */ \
    X(CVisible)  /* check box 0 to 29: shown */ \
    X(RTop)      /* option button 0 to 47 (six per radio field): top */ \
    X(RLeft)     /* option button 0 to 47: left */ \
    X(RHeight)   /* option button 0 to 47: height */ \
    X(RWidth)    /* option button 0 to 47: width */ \
    X(RChecked)  /* option button 0 to 47: value preset for a new record */ \
    X(RText)     /* option button 0 to 47: caption */ \
    X(RVisible)  /* option button 0 to 47: shown */ \
    X(RFTop)     /* radio field 0 to 7: top */ \
    X(RFLeft)    /* radio field 0 to 7: left */ \
    X(RFHeight)  /* radio field 0 to 7: height */ \
    X(RFWidth)   /* radio field 0 to 7: width */ \
    X(RFVisible) /* radio field 0 to 7: shown */ \
    X(FT)        /* FT1 to FT7: names of the searchable fields in the search list */ \
    X(rFull)     /* rFull1 to rFull8: a new record needs an option of radio field 0 to 7 ("1") */
// clang-format on

// Keys outside every first-run set, on purpose: APP is written by the main
// program at each start (where the other programs find it again); errSkinn
// and Kmsg hand a broken or unwanted skin to the repair tool, ZF1 and ZF2
// name a skin and its archive for the zip tool. The last four live in the
// install folder's file.
// clang-format off
#define TAB_KEYS_OUTSIDE_FIRST_RUN(X) \
    X(APP)      /* the main program's folder and name, written at every start */ \
    X(errSkinn) /* skin repair hand-over: the skin folder that failed or is to go */ \
    X(Kmsg)     /* skin repair hand-over: "d" failed to load, "c" to be deleted by hand */ \
    X(ZF1)      /* zip tool: name of the skin to install */ \
    X(ZF2)      /* zip tool: path of the skin's archive */
// clang-format on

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

// The keys whose values are paths: the main program's (APP), the picture
// browser's folder (dest), the picture handed to the opener (PicDir1) and the
// skin archive (ZF2). Readers take them whole, up to the system's path limit,
// where every other value is cut at 254 characters.
inline bool holdsPath(const QString &key)
{
    for (const QLatin1StringView k : {APP, dest, PicDir1, ZF2})
        if (key.compare(k, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The thirteen colours ColorN, by index N: which part of the record window
// each one paints (the designer's mock-up paints the same parts).
namespace colour {
enum Index : int {
    CounterText = 0,     // text of the record counter label
    LabelBack = 1,       // back of the field labels
    LabelText = 2,       // text of the field labels
    TextBoxBack = 3,     // back of the text boxes and the body
    TextBoxText = 4,     // text of the text boxes and the body
    CheckBoxBack = 5,    // back of the check boxes
    FormBack = 6,        // the plain edition's window; the designer's form and shapes
    OptionBack = 7,      // back of the option buttons
    CheckBoxText = 8,    // text of the check boxes
    OptionText = 9,      // text of the option buttons
    RadioFieldBack = 10, // back of the radio fields
    PanelBack = 11,      // back of the record counter and of the list, search and browser panels
    EditBarBack = 12,    // back of the edit panel's button bar
    Count = 13
};
} // namespace colour

// The member of a family (or a numbered font key such as FSize2): the name
// followed by the index, "CText" and 3 giving "CText3".
inline QString indexed(QLatin1StringView family, int index)
{
    return QString(family) + QString::number(index);
}

} // namespace common::keys
