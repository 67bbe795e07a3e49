#pragma once
// File names that come from users or files (record titles, skin names, link
// names, zip entries) never reach outside their folder.

#include <QString>

namespace plat {

// False for "", ".", "..", names made only of dots, names holding "/" or a
// control character, and names longer than 255 bytes.
bool isSafeFileName(const QString &name);

// folder + "/" + name when name is a safe file name, else an empty string.
QString childPath(const QString &folder, const QString &name);

// True when path lies strictly inside folder (after cleaning both, without
// resolving symbolic links).
bool isInside(const QString &folder, const QString &path);

// Deletes a file or folder tree. Symbolic links are removed, never followed.
// Refuses (false) when target is not strictly inside confinement. On a
// failure *error, where given, holds its errno (EINVAL for a refusal).
bool removeTree(const QString &target, const QString &confinement, int *error = nullptr);

// Deletes one file (or symbolic link) that lies strictly inside confinement.
bool removeFile(const QString &target, const QString &confinement);

} // namespace plat
