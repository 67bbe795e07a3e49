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

// True when name can be the name of a folder of its own under Skins/.
bool isUsableSkinName(const QString &name);

} // namespace skinzip
