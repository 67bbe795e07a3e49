#pragma once
// Ending a program at once, without any close handling: what a skin that
// cannot be shown, or a hand-over to the repair tool, does. By default the
// process exits; tests put a recorder in its place.

#include <functional>

namespace common {

// Replaces the end; passing nothing restores the default.
void setProgramEnd(std::function<void()> end);

// True once the program has been ended (only ever seen when the end was
// replaced); cleared by resetProgramEnded at the next start-up.
bool programEnded();
void resetProgramEnded();

// Ends the program at once, without a message (through the replacement when
// there is one), with exitCode as the process's exit code.
void endProgram(int exitCode = 0);

} // namespace common
