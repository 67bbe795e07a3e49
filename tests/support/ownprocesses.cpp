/*
 * Reads /proc to pick out the test's direct children and running scripts from whatever else runs
 * on the machine, passing over a process whose entry cannot be read.
 */
#include "tests/support/ownprocesses.h"
#include "platform/process.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace testing {

namespace {

// The parent of a process from /proc/PID/stat: the field after the state,
// which follows the last ')' (the name between parentheses may hold any
// character).
pid_t parentOf(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    // From "7 (a) b) S 42 1" this leaves "S", "42", "1", so the parent is at index 1.
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 2)
        return -1;
    bool ok = false;
    const pid_t parent = pid_t(fields[1].toInt(&ok));
    return ok ? parent : -1;
}

} // namespace

QList<pid_t> ownChildProcesses(const QString &exeName)
{
    QList<pid_t> own;
    const pid_t self = ::getpid();
    // A process that ended since the search gives -1, which never equals self; grandchildren are
    // left out.
    for (const pid_t pid : plat::findProcesses(exeName))
        if (parentOf(pid) == self)
            own.append(pid);
    return own;
}

bool scriptRuns(const QString &scriptPath)
{
    const QByteArray wanted = QFile::encodeName(scriptPath);
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The kernel runs a "#!" script as its interpreter with the script's path among the
        // arguments, so every argument is compared whole, not just the first.
        const QList<QByteArray> args = f.readAll().split('\0');
        if (args.contains(wanted))
            return true;
    }
    return false;
}

} // namespace testing
