/*
 * Looks up processes by executable name through one replaceable finder, and closes those whose
 * executable path matches a given file.
 */
#include "common/processcheck.h"
#include "platform/process.h"

#include <QFileInfo>

namespace common {

namespace {

ProcessFinder &finder()
{
    static ProcessFinder f;
    return f;
}

QList<pid_t> processesOf(const QString &exeName)
{
    return finder() ? finder()(exeName) : plat::findProcesses(exeName);
}

} // namespace

void SetProcessFinder(ProcessFinder f)
{
    finder() = std::move(f);
}

bool IsProcessRunning(const QString &exeName)
{
    if (exeName.isEmpty())
        return false;
    return !processesOf(exeName).isEmpty();
}

void CloseProgramAt(const QString &executablePath, int timeoutMs)
{
    const QFileInfo file(executablePath);
    // Links and relative parts are resolved here; a file that does not exist gives an empty path,
    // and nothing is closed.
    const QString target = file.canonicalFilePath();
    if (target.isEmpty())
        return;
    for (const pid_t pid : processesOf(file.fileName()))
        if (plat::executablePath(pid) == target)
            plat::closeProcess(pid, timeoutMs);
}

} // namespace common
