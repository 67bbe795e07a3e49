#pragma once
// The main program's shared state: paths, the window's wanted place and
// size, the loaded skin, the shown record's extras and the find options.
// One instance lives for the whole run.

#include "common/skin/skin.h"
#include "main/records/recordfiles.h"

#include <array>
#include <cstdint>
#include <QString>
#include <QStringList>
#include <vector>

namespace core {

struct AppState {
    QString appFolder;     // the database folder (the program's own folder)
    QString exeName;       // the program's file name
    QString iniPath;       // appFolder/resource/Morvane.INI
    QString sharedIniPath; // productFolder/Morvane.INI
    QString productFolder; // the install folder (per-user value)
    QString skinsPath;     // productFolder/Skins/
    QString skinName;
    QStringList skinFolderNames;
    QString resourcePath; // appFolder/resource

    std::int32_t padTop = 0, padLeft = 0;     // twips
    std::int16_t padWidth = 0, padHeight = 0; // pixels

    bool pictureBoxVisible = false;
    std::array<std::uint8_t, 9> radioRequired{};
    QString photoExt;
    rec::Extras recordExtras;
    int addMode = 0;
    int saveRow = 0;
    int menuField = 0;
    bool findComboFilled = false;
    std::uint8_t findMatchCase = 0, findOneClick = 0;
    int matchScanActive = 0, matchLines = 0;
    QString matchAnswer = QStringLiteral("no");

    // --- find window ---
    // The body the find window works on: 0 view body, 1 edit body, 2 work box.
    std::uint8_t findTarget = 0;
    int findScope = -1; // 0 all records, -1 the shown record only
    int findOpen = 0;   // -1 while the find window is open
    QString lastFindText, lastReplaceText;
    // The all-records match scan: a count text per record-list row and the
    // record-list row of each line of the match list. Both grow with the
    // record list; a row never counted reads as an empty text.
    std::vector<QString> matchCounts;
    std::vector<int> matchRows;
    QString &matchCount(int row)
    {
        if (size_t(row) >= matchCounts.size())
            matchCounts.resize(size_t(row) + 1);
        return matchCounts[size_t(row)];
    }
    // --- end find window ---

    // --- plain edition ---
    // Tabplain: one window with the platform's frame, no skin.
    bool plain = false;
    // --- end plain edition ---

    // --- skin ---
    std::array<QString, 8> edgeNames; // the edge bitmap file names, by edge number
    skin::Prefs skinPrefs;            // the skin's folder, skin.ini and BackColor, read before the window loads
    // --- end skin ---
};

AppState &app();

// A key of the running program's database settings file (iniPath), "?" when
// missing: common::readSetting bound to app().iniPath.
QString setting(const QString &key);

} // namespace core
