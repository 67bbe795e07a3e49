#pragma once
// A real full disk for a test: a small tmpfs mounted over one of the test's
// own folders, in a mount namespace of the test process's own. A user
// namespace gives the rights to mount without being root, so no other
// process on the machine sees the disk, and it goes with the process. Writes
// there fail as on any full disk (ENOSPC), wherever the program meets it:
// the lock file, the temporary file, its close.
//
// The test process enters the namespaces at its start, while it runs one
// thread only (TAB_TEST_MAIN_SMALLDISK); a test that needs the disk skips
// where the system allows no user namespaces.

#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <fcntl.h>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace testing {

namespace smalldisk_detail {

inline bool &entered()
{
    static bool yes = false;
    return yes;
}

inline bool writeProcFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    return ::close(fd) == 0 && ok;
}

} // namespace smalldisk_detail

// Enters a user namespace (the user keeps its own ids) and a mount
// namespace of the process's own. Only while the process has one thread.
inline void enterOwnMountNamespace()
{
    const QByteArray uid = QByteArray::number(::getuid()), gid = QByteArray::number(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return;
    smalldisk_detail::writeProcFile("/proc/self/setgroups", "deny");
    if (!smalldisk_detail::writeProcFile("/proc/self/uid_map", uid + ' ' + uid + " 1") ||
        !smalldisk_detail::writeProcFile("/proc/self/gid_map", gid + ' ' + gid + " 1"))
        return;
    // Nothing mounted here reaches the namespace the process came from.
    smalldisk_detail::entered() = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

inline bool inOwnMountNamespace()
{
    return smalldisk_detail::entered();
}

// A tmpfs over folder that holds what folder held, with room for spare
// bytes more (whole pages); unmounted when the guard ends.
//
// A tmpfs runs out of new files and folders only by their number, never by
// bytes: a full one still makes a folder. With spareEntries (not negative)
// the disk takes that many new files, folders or links beyond what it
// holds, and fill() takes those too, so that making a folder on it fails
// as on a real full disk.
class SmallDisk {
public:
    SmallDisk(const QString &folder, qint64 spare, int spareEntries = -1)
        : m_folder(folder), m_entriesLimited(spareEntries >= 0)
    {
        if (!inOwnMountNamespace())
            return;
        // What the folder holds goes aside, onto the disk and back.
        const QString aside = folder + QLatin1String(".aside");
        QDir().rename(folder, aside);
        QDir().mkpath(folder);
        qint64 used = 0;
        QDirIterator it(aside, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            used += (it.fileInfo().size() + 4095) / 4096 * 4096 + 4096;
        }
        QByteArray options = "size=" + QByteArray::number(used + (spare + 4095) / 4096 * 4096 + 4096);
        if (m_entriesLimited) {
            // What it holds, its own root and the file fill() writes.
            qint64 entries = 2 + spareEntries;
            QDirIterator all(aside, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
            while (all.hasNext()) {
                all.next();
                ++entries;
            }
            options += ",nr_inodes=" + QByteArray::number(entries);
        }
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            options.constData()) == 0;
        if (m_mounted)
            copyTree(aside, folder);
        QDir(aside).removeRecursively();
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }

    // Fills every byte left with a file of its own, and with a limit of
    // entries every entry left with an empty file each; true when the disk
    // is then full.
    bool fill() const
    {
        QFile f(fillFile());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (f.write(block) == block.size()) {
        }
        f.close();
        if (m_entriesLimited) {
            for (int i = 0; i < MaxEntryFills; ++i) {
                QFile entry(entryFillFile(i));
                if (!entry.open(QIODevice::WriteOnly))
                    break;
            }
        }
        QFile probe(m_folder + QLatin1String("/probe"));
        const bool opened = probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const bool full = m_entriesLimited
                              ? !opened && f.open(QIODevice::Append | QIODevice::Unbuffered) && f.write("x", 1) != 1
                              : opened && probe.write("x", 1) != 1;
        if (opened)
            probe.remove();
        return full;
    }
    // Gives the room the filling took back.
    bool makeRoom() const
    {
        bool ok = QFile::remove(fillFile());
        for (int i = 0; i < MaxEntryFills && QFileInfo::exists(entryFillFile(i)); ++i)
            ok = QFile::remove(entryFillFile(i)) && ok;
        return ok;
    }

private:
    static constexpr int MaxEntryFills = 100000;
    QString fillFile() const { return m_folder + QLatin1String("/.fill"); }
    QString entryFillFile(int i) const { return m_folder + QLatin1String("/.fill-entry-") + QString::number(i); }
    QString m_folder;
    bool m_entriesLimited = false;
    bool m_mounted = false;
};

// One of the test's folders read-only for as long as the guard lives: the
// folder bound onto itself and the binding made read-only, so every change
// inside it fails with EROFS whatever the test's rights (root included).
// Only in the test's own mount namespace; isReadOnly() says whether it took.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        if (!inOwnMountNamespace())
            return;
        if (::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) != 0)
            return;
        m_bound = true;
        // A remount keeps the flags the binding took from its file system
        // (a user namespace may not drop them).
        struct statvfs fs {};
        if (::statvfs(m_folder.constData(), &fs) != 0)
            return;
        unsigned long flags = MS_BIND | MS_REMOUNT | MS_RDONLY;
        const std::pair<unsigned long, unsigned long> kept[] = {
            {ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},           {ST_NOEXEC, MS_NOEXEC},
            {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
        for (const auto &[status, flag] : kept) {
            if (fs.f_flag & status)
                flags |= flag;
        }
        m_readOnly = ::mount(nullptr, m_folder.constData(), nullptr, flags, nullptr) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_bound)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool isReadOnly() const { return m_readOnly; }

private:
    QByteArray m_folder;
    bool m_bound = false;
    bool m_readOnly = false;
};

} // namespace testing

// TAB_TEST_MAIN, in a mount namespace of the test's own where the system
// allows one.
#define TAB_TEST_MAIN_SMALLDISK(TestObject) TAB_TEST_MAIN_AFTER(TestObject, testing::enterOwnMountNamespace())
