#pragma once
// The main program's start-up: one instance, not in the install folder,
// first-run settings, window geometry, skin choice, the record window.

#include "main/core/recordwindow.h"

#include <memory>
#include <QString>
#include <QStringList>

namespace core {

struct StartResult {
    int exitCode = 0;
    bool running = false; // the record window is shown; run the event loop
    RecordWindow *window = nullptr;
};

// Runs the start-up for the program in folder with file name exeName. The
// window, when one is made, is owned by the caller (deleteLater on close).
StartResult startMain(const QString &folder, const QString &exeName);

// The start both editions share, before their windows: a fresh state for
// the program exeName in folder, and the database's settings file with the
// edition's first-run set; values of it that cannot be read are named in one
// message. No edition starts in the install folder (it holds Help.chm), nor
// with a settings file that is a symbolic link or cannot be decoded (a
// message names it, nothing is written), nor when the first-run set cannot be
// written (a message names the file and the cause).
enum class Prepared { Ready, InstallFolder, LinkedSettings, UndecodableSettings, SettingsNotWritten };
Prepared prepareStart(const QString &folder, const QString &exeName, bool plain);

// The end of a start that prepareStart refused: exit code 1 after the
// message about the settings file, 0 in the install folder.
inline int refusedStartExitCode(Prepared p)
{
    return p == Prepared::InstallFolder || p == Prepared::Ready ? 0 : 1;
}

// The window's place in twips from the settings file (no size). Throws on a
// value that is not a number.
WindowPlace readWindowPlace();

// Writes APP (where the other programs find this program again) and reads
// the find options from the settings file. Throws on an option that is not
// a number.
FindOptions registerAndReadFindOptions();

// Lists the skin folders under skinsFolder (at most 101) into folderNames
// and returns the index of the one named exactly skinName, or 0. Throws
// error 9 beyond 101 folders.
int ScanSkins(const QString &skinsFolder, const QString &skinName, QStringList &folderNames);

} // namespace core
