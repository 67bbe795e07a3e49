#pragma once
// The help program of the install folder.

#include <QString>

namespace common {

// Starts Helpview from the install folder that the creator recorded
// (per-user value VeltrikInfo/ZKV1s/App, read at every call), with no
// arguments and without waiting. Every call starts another instance. False
// when nothing was started: no install folder is recorded, or the program
// cannot be started.
bool LaunchHelp();

// The help program LaunchHelp starts now, for messages that name it.
QString HelpProgramPath();

} // namespace common
