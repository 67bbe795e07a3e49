#pragma once
// What makes a folder of Skins/ a skin: the eight edge bitmaps, skin.ini and
// the marker 0.ini, found without regard to case as the skin engine finds
// them.

#include <QString>
#include <QStringList>

namespace skinzip {

// The ten names every skin folder must hold.
const QStringList &requiredSkinFiles();

// True when name is one of the ten, in any letter case.
bool isSkinFileName(const QString &name);

struct SkinFileCount {
    int count = 0;    // regular files whose names are required names
    int distinct = 0; // how many of the ten required names they cover
    bool complete() const { return count == 10 && distinct == 10; }
};

// Counts the required files lying directly in folder (symbolic links and
// subfolders do not count). Throws plat::RuntimeError(76) when folder is no
// folder (missing, or a symbolic link).
SkinFileCount countSkinFiles(const QString &folder);

// What becomes of the skin of that name when a zip is installed over it: the
// zip's files take the place of old files of the same name, and of old skin
// files that are the same skin file in another letter case; every other
// entry of the old skin (files, whole folders, links as links) is kept and
// moved beside them. An old entry that is no plain file cannot give way to a
// file of the zip with its name: it cannot be kept.
struct KeptEntries {
    QStringList keep;    // names moved from the old skin into the new folder
    QStringList clashes; // old entries that cannot be kept
    SkinFileCount after; // the required files of the new folder once they are moved
};

// Looks at both folders without changing them; symbolic links are entries of
// their own, never followed. Throws plat::RuntimeError(76) when either is no
// folder.
KeptEntries planKeptEntries(const QString &oldFolder, const QString &newFolder);

// True when name can be the name of a folder of its own under Skins/.
bool isUsableSkinName(const QString &name);

} // namespace skinzip
