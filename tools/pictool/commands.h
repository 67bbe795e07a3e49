#pragma once
#include <QStringList>

namespace pictool {

// Each returns the process's exit status: 0 done, 1 the file could not be
// loaded, 2 bad arguments. args starts with the command word.
int pictureCommand(const QStringList &args); // load, render, ext, save
int gifCommand(const QStringList &args);     // gifinfo, gifframes

} // namespace pictool
