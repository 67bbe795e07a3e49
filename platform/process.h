#pragma once
// Programs and the desktop: one instance per executable name, starting a
// program in its own folder, finding and closing running programs, opening a
// file, folder or web page with the desktop's program, and SIGTERM as a close
// request.

#include <functional>
#include <memory>
#include <QList>
#include <QString>
#include <sys/types.h>

class QLockFile;

namespace plat {

// The file name of the lock of an executable name: the same length for every
// name, however long.
QString instanceLockName(const QString &executableName);

// Holds the lock of an executable name in the runtime folder for as long as
// it lives (or until exitNow). acquired() is false when another process holds
// it. A lock file naming the checking process itself was left by an earlier
// process that had the same id (another container or PID namespace) and is
// taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString &executableName);
    ~SingleInstance();
    bool acquired() const { return m_acquired; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

// Ends the process at once with code, without any close handling; the
// single-instance lock is released first.
[[noreturn]] void exitNow(int code);

// The file name of the running program (without folder).
QString currentExecutableName();
// The folder of the running program.
QString currentExecutableFolder();

// Starts a program with no arguments and its own folder as working folder,
// without waiting and never through a shell. False when it cannot start.
bool startProgram(const QString &executablePath);

// Processes whose executable file name equals name, without regard to case.
QList<pid_t> findProcesses(const QString &name);

// The full path of the executable file a process runs (as the system resolved
// it when the process started); empty when it cannot be read.
QString executablePath(pid_t pid);

// SIGTERM, then SIGKILL after timeoutMs without an end. True when it ended.
bool closeProcess(pid_t pid, int timeoutMs = 5000);

// Opens a file, folder or web address with the desktop's program.
bool openWithDesktop(const QString &pathOrUrl);

// Calls handler on the event loop when the process receives SIGTERM (or
// SIGINT). Programs close their main window from it.
void onTerminateRequest(std::function<void()> handler);

} // namespace plat
