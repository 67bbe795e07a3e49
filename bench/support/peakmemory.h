#pragma once
// The peak resident size of a benchmark's own process, for the memory
// figures the benchmarks print beside their times.

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

namespace bench {

// The peak resident size of this process since it started, in KiB; -1 when
// the kernel does not tell it.
inline long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace bench
