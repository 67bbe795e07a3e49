#pragma once
// Opening a file with its program: an executable is started, any other file
// goes to the desktop's opener. A missing file goes to the fallback opener
// "e" of the folder, which finds the missing path in e.txt.

#include <QString>

namespace restore {

// When e.txt cannot be written the user is told and nothing is opened.
void OpenOrPlayFile(const QString &path, const QString &folder);

} // namespace restore
