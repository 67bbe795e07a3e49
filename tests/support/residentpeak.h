#pragma once
// How far this process's resident memory rose over a stretch of a test: a
// load that must not make a large allocation (a picture file that declares
// more than it holds) is checked by it, whatever the time the load takes.
// The kernel's peak is reset at the start (/proc/self/clear_refs), so what
// came before plays no part; every page written counts, under the sanitizers
// as without them.

#include <QByteArray>
#include <QFile>
#include <QIODevice>

namespace testing {

class ResidentPeak {
public:
    ResidentPeak()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        m_valid = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
        reset.close();
        m_startKb = field("VmRSS:");
        m_valid = m_valid && m_startKb >= 0;
    }
    // False where the kernel lets the peak not be reset (the test then skips).
    bool isValid() const { return m_valid; }
    // KiB the peak rose above what was resident at the start.
    long grownKb() const { return field("VmHWM:") - m_startKb; }

private:
    static long field(const char *name)
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith(name))
                return line.mid(qsizetype(qstrlen(name))).trimmed().split(' ').value(0).toLong();
        return -1;
    }
    bool m_valid = false;
    long m_startKb = 0;
};

} // namespace testing
