/*
 * Ends the process, or runs the stored replacement instead, and keeps a flag that records the end.
 */
#include "common/programend.h"

#include "platform/dialogs.h"
#include "platform/process.h"

namespace common {

namespace {

std::function<void()> &programEnd()
{
    static std::function<void()> end;
    return end;
}

bool g_ended = false;

} // namespace

void setProgramEnd(std::function<void()> end)
{
    programEnd() = std::move(end);
}

bool programEnded()
{
    return g_ended;
}

void resetProgramEnded()
{
    g_ended = false;
}

void endProgram(int exitCode)
{
    // Set before the call, so the replacement already sees programEnded() as true.
    g_ended = true;
    if (programEnd())
        programEnd()();
    else
        plat::exitNow(plat::programExitCode(exitCode)); // at once: no window's close handling runs
}

} // namespace common
