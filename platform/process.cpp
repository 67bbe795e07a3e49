#include "platform/process.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

QString runtimeFolder()
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::tempPath() + QLatin1String("/tabulon-") + QString::number(getuid());
    QDir().mkpath(dir);
    return dir;
}

// The lock this process holds, for exitNow.
QLockFile *g_heldInstanceLock = nullptr;

} // namespace

QString instanceLockName(const QString &executableName)
{
    // A digest of the name, so that every name a file can have gives a lock
    // file name of the same short length (the lock's helper files add to it).
    const QByteArray digest = QCryptographicHash::hash(executableName.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QLatin1String("tabulon-") + QString::fromLatin1(digest) + QLatin1String(".lock");
}

SingleInstance::SingleInstance(const QString &executableName)
{
    m_lock = std::make_unique<QLockFile>(runtimeFolder() + QLatin1Char('/') + instanceLockName(executableName));
    m_lock->setStaleLockTime(0); // held for the whole run; only a dead holder is stale
    m_acquired = m_lock->tryLock(0);
    qint64 holder = 0;
    if (!m_acquired && m_lock->error() == QLockFile::LockFailedError &&
        m_lock->getLockInfo(&holder, nullptr, nullptr) && holder == getpid()) {
        // The file names this very process while no lock of it holds the
        // name: an earlier process with the same id left it. A lock that is
        // held keeps its file locked, and then the file is not removed.
        m_acquired = m_lock->removeStaleLockFile() && m_lock->tryLock(0);
    }
    if (m_acquired)
        g_heldInstanceLock = m_lock.get();
}

SingleInstance::~SingleInstance()
{
    if (g_heldInstanceLock == m_lock.get())
        g_heldInstanceLock = nullptr;
}

void exitNow(int code)
{
    if (g_heldInstanceLock)
        g_heldInstanceLock->unlock();
    std::_Exit(code);
}

QString currentExecutableName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString currentExecutableFolder()
{
    return QCoreApplication::applicationDirPath();
}

bool startProgram(const QString &executablePath)
{
    const QFileInfo fi(executablePath);
    if (!fi.isFile() || !fi.isExecutable())
        return false;
    return QProcess::startDetached(fi.absoluteFilePath(), {}, fi.absolutePath());
}

QString executablePath(pid_t pid)
{
    QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (exe.endsWith(QLatin1String(" (deleted)")))
        exe.chop(10);
    return exe;
}

QList<pid_t> findProcesses(const QString &name)
{
    QList<pid_t> result;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool ok = false;
        const pid_t pid = e.toInt(&ok);
        if (!ok)
            continue;
        const QString exe = executablePath(pid);
        if (!exe.isEmpty() && QFileInfo(exe).fileName().compare(name, Qt::CaseInsensitive) == 0)
            result.append(pid);
    }
    return result;
}

bool closeProcess(pid_t pid, int timeoutMs)
{
    if (::kill(pid, SIGTERM) != 0)
        return errno == ESRCH;
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (::kill(pid, 0) != 0 && errno == ESRCH)
            return true;
        // A child of ours that ended is a zombie until reaped.
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().isEmpty())
            return true;
        QThread::msleep(50);
    }
    ::kill(pid, SIGKILL);
    return true;
}

bool openWithDesktop(const QString &pathOrUrl)
{
    const QUrl url = pathOrUrl.contains(QLatin1String("://")) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

namespace {

int g_signalPipe[2] = {-1, -1};
std::function<void()> g_terminateHandler;

void signalHandler(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

} // namespace

void onTerminateRequest(std::function<void()> handler)
{
    g_terminateHandler = std::move(handler);
    if (g_signalPipe[0] >= 0)
        return;
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buf[16];
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        if (g_terminateHandler)
            g_terminateHandler();
    });
    struct sigaction sa = {};
    sa.sa_handler = signalHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

} // namespace plat
