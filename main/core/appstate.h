#pragma once
// The main program's state for the whole run: where its database and its
// install folder are, and which edition runs. What a window shows or is
// doing lives in that window (the record window, the find window).

#include "main/records/recordfiles.h"

#include <QString>

namespace core {

struct AppState {
    rec::RecordPaths paths{QString()}; // the database: its folders, settings file and store
    QString exeName;                   // the program's file name
    QString productFolder;             // the install folder (per-user value; empty when not recorded)
    bool plain = false;                // Tabplain: one window with the platform's frame, no skin

    // The database settings file (resource/Morvane.INI).
    QString settingsFile() const { return paths.settingsFile(); }
    // In the install folder: the skin folders and the shared settings file.
    QString skinsFolder() const { return productFolder + QLatin1String("/Skins/"); }
    QString sharedSettingsFile() const { return productFolder + QLatin1String("/Morvane.INI"); }
};

AppState &state();

// A key of the running program's database settings file, "?" when missing:
// common::readSetting bound to state().settingsFile().
QString setting(const QString &key);

} // namespace core
