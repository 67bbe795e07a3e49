#pragma once
// Opening a file with the program the desktop associates with its type.

#include <functional>
#include <QString>

namespace common {

// Opens the file with xdg-open (the path as its one argument, no shell). When
// the desktop knows no program for the file's type, or xdg-open cannot be
// started, the message "Unkwown filetype." (title "Info") is shown.
void OpenWithAssociation(const QString &path);

// Tests replace how the file is handed to the desktop: the function gets the
// path and answers whether a program took it.
void setOpenWithHandler(std::function<bool(const QString &)> handler);

} // namespace common
