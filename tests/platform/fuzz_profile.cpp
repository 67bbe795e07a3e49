// Fuzz target: any bytes as a settings file (UTF-8 or UTF-16, which holds
// NUL bytes), followed (after the last three NUL bytes) by a section, a key
// and a value to write into it; with fewer NUL bytes the whole input is the
// file. Reading must stay inside the
// bytes, what is written out must read back the same, and a write must change
// only its own key: every other entry reads as before, and the written one
// reads back exactly as it was given (blanks at its ends and quotes around it
// included). A write the format cannot hold (a line break in any part, a name
// the reader would take for something else, a value too long) must be
// refused and leave the file alone.

#include "platform/profile.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool sameEntries(const QList<plat::ProfileDocument::Entry> &a, const QList<plat::ProfileDocument::Entry> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].section != b[i].section || a[i].key != b[i].key || a[i].value != b[i].value)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> parts = bytes.split('\0');
    const QByteArray file = parts.size() < 4 ? bytes : parts.mid(0, parts.size() - 3).join('\0');

    // Reading and writing back out changes nothing a reader sees.
    const plat::ProfileDocument doc = plat::ProfileDocument::parse(file);
    const QByteArray once = doc.serialize();
    const plat::ProfileDocument again = plat::ProfileDocument::parse(once);
    if (again.serialize() != once || !sameEntries(doc.entries(), again.entries()))
        std::abort();
    if (parts.size() < 4)
        return 0;

    const QString section = QString::fromUtf8(parts[parts.size() - 3]);
    const QString key = QString::fromUtf8(parts[parts.size() - 2]);
    const QString value = QString::fromUtf8(parts[parts.size() - 1]);
    plat::ProfileDocument changed = again;
    const bool stored = changed.setValue(section, key, value);
    const plat::ProfileDocument reread = plat::ProfileDocument::parse(changed.serialize());
    if (!stored) {
        if (changed.serialize() != once)
            std::abort();
        return 0;
    }
    if (reread.value(section, key) != value)
        std::abort();
    // Every other key reads as before.
    auto others = [&](const plat::ProfileDocument &d) {
        QList<plat::ProfileDocument::Entry> out;
        for (const auto &e : d.entries())
            if (e.section.compare(section, Qt::CaseInsensitive) != 0 || e.key.compare(key, Qt::CaseInsensitive) != 0)
                out.append(e);
        return out;
    };
    if (!sameEntries(others(again), others(reread)))
        std::abort();
    return 0;
}
