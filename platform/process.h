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
// it lives. acquired() is false when another process holds it.
class SingleInstance {
public:
    explicit SingleInstance(const QString &executableName);
    ~SingleInstance();
    bool acquired() const { return m_acquired; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

// The file name of the running program (without folder).
QString currentExecutableName();
// The folder of the running program.
QString currentExecutableFolder();

// Starts a program with no arguments and its own folder as working folder,
// without waiting and never through a shell. False when it cannot start.
bool startProgram(const QString &executablePath);

// Processes whose executable file name equals name, without regard to case.
QList<pid_t> findProcesses(const QString &name);

// SIGTERM, then SIGKILL after timeoutMs without an end. True when it ended.
bool closeProcess(pid_t pid, int timeoutMs = 5000);

// Opens a file, folder or web address with the desktop's program.
bool openWithDesktop(const QString &pathOrUrl);

// Calls handler on the event loop when the process receives SIGTERM (or
// SIGINT). Programs close their main window from it.
void onTerminateRequest(std::function<void()> handler);

} // namespace plat
