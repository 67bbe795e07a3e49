// Fuzz target: any bytes as an extras file. The parser must stay inside the
// bytes, and whatever it reads must serialize and parse back the same
// (entries whose text needs more than the format's 32767 bytes are cut).

#include "main/records/recordfiles.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    rec::Extras first;
    const rec::ExtrasStatus status = rec::parseExtras(bytes, first);
    rec::Extras again;
    if (rec::parseExtras(rec::serializeExtras(first), again) != rec::ExtrasStatus::Ok)
        std::abort();
    for (int i = 0; i < rec::ExtrasCount; ++i)
        if (first[i].toUtf8().size() <= rec::MaxExtraBytes && again[i] != first[i])
            std::abort();
    if (status == rec::ExtrasStatus::Missing)
        std::abort();
    return 0;
}
