// Fuzz target: the link list reader on any bytes; what it reads must write
// back to a file that reads the same.

#include "pictavo/links.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<pictavo::links::Link> list = pictavo::links::decode(bytes);
    // Every link the reader gives is written back to a file that gives it again.
    for (const auto &l : list)
        if (!pictavo::links::readsBackAsGiven(l))
            std::abort();
    if (pictavo::links::decode(pictavo::links::encode(list)) != list)
        std::abort();
    return 0;
}
