#include "common/processcheck.h"
#include "platform/process.h"

bool IsProcessRunning(const QString &exeName)
{
    if (exeName.isEmpty())
        return false;
    return !plat::findProcesses(exeName).isEmpty();
}

void CloseProcessByName(const QString &exeName, int timeoutMs)
{
    if (exeName.isEmpty())
        return;
    const QList<pid_t> pids = plat::findProcesses(exeName);
    for (const pid_t pid : pids)
        plat::closeProcess(pid, timeoutMs);
}
