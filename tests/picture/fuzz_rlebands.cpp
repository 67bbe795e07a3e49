// Fuzz target: a run-length bitmap decoded a row at a time gives the same
// pixels as the whole decode, whatever the runs: every row the runs reach
// once, bottom row first, in its colours, and only black rows left out. The
// first byte is not read (the corpus files start with a byte of their own);
// the rest is a bitmap file.

#include "platform/picture/dib_p.h"

#include "tests/support/fuzzapp.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using plat::pic::detail::Bytes;
    testing::ensureFuzzApplication();
    if (size < 15)
        return 0;
    const QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const Bytes all(file);
    const Bytes info = all.sub(14, all.size() - 14);
    const qint64 infoSize = plat::pic::detail::dibInfoSize(info, false);
    if (infoSize < 0)
        return 0;
    const qint64 at = std::max<qint64>(all.u32(10), 14 + infoSize);
    if (at >= all.size())
        return 0;
    const Bytes bits = all.sub(at, all.size() - at);
    constexpr qint64 MaxPixels = 1024 * 1024; // larger ones are sound but slow under the sanitizers
    bool wholeComplete = true, rowsComplete = true;
    const QImage whole = plat::pic::detail::decodeRunLength(info, bits, MaxPixels, &wholeComplete);
    std::vector<bool> given(whole.isNull() ? 0 : size_t(whole.height()), false);
    qint64 last = whole.isNull() ? 0 : whole.height();
    bool differs = false;
    const bool decoded = plat::pic::detail::decodeRunLengthRows(
        info, bits, MaxPixels,
        [&](qint64 y, const unsigned char *row) {
            if (whole.isNull() || y < 0 || y >= last) { // outside, given twice or out of order
                differs = true;
                return;
            }
            last = y;
            given[size_t(y)] = true;
            for (int x = 0; x < whole.width(); ++x)
                if (qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) != (whole.pixel(x, int(y)) | 0xFF000000u))
                    differs = true;
        },
        &rowsComplete);
    if (decoded != !whole.isNull() || differs || (decoded && rowsComplete != wholeComplete))
        std::abort();
    for (size_t y = 0; y < given.size(); ++y)
        if (!given[y])
            for (int x = 0; x < whole.width(); ++x)
                if ((whole.pixel(x, int(y)) | 0xFF000000u) != qRgb(0, 0, 0))
                    std::abort();
    return 0;
}
