#pragma once
// What this process reads of files: the bytes its system calls have read so
// far (/proc/self/io), and the openings of the files of one folder, as
// inotify tells them. A check that a file is opened and read once counts
// these, whatever the time the reading takes.

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

namespace testing {

// The bytes this process has read through system calls so far (rchar); -1
// where the kernel does not tell them.
inline qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The openings of the files of a folder (of any process) while this lives;
// count() is -1 where inotify cannot watch the folder. The closings are
// watched as well: inotify makes one event of two like ones in a row, so a
// file opened twice at once counts once, one opened again after it was
// closed twice.
class FolderOpenings {
public:
    explicit FolderOpenings(const QString &folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderOpenings()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderOpenings(const FolderOpenings &) = delete;
    FolderOpenings &operator=(const FolderOpenings &) = delete;

    bool isValid() const { return m_fd >= 0; }
    // The openings so far of files in the folder (not of the folder itself).
    int count()
    {
        if (m_fd < 0)
            return -1;
        alignas(inotify_event) char buf[16 * 1024];
        for (;;) {
            const ssize_t got = ::read(m_fd, buf, sizeof buf);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
                const auto *e = reinterpret_cast<const inotify_event *>(buf + at);
                if ((e->mask & IN_OPEN) && e->len > 0)
                    ++m_count;
                at += ssize_t(sizeof(inotify_event)) + ssize_t(e->len);
            }
        }
        return m_count;
    }

private:
    int m_fd = -1;
    int m_count = 0;
};

} // namespace testing
