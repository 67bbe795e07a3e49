// Fuzz target: a run-length bitmap decoded a band of rows at a time gives the
// same pixels as the whole decode, whatever the runs and the bands. The first
// byte picks how many bands (1 to 8); the rest is a bitmap file.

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
    const int bandsWanted = 1 + data[0] % 8;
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
    const QImage whole = plat::pic::detail::decodeRunLength(info, bits, MaxPixels);
    const qint64 rows = whole.isNull() ? 1 : whole.height();
    std::vector<qint64> starts;
    for (int k = 0; k < bandsWanted; ++k) {
        const qint64 s = k * rows / bandsWanted;
        if (starts.empty() || s > starts.back())
            starts.push_back(s);
    }
    bool differs = false;
    std::vector<bool> given(starts.size(), false);
    const bool decoded = plat::pic::detail::decodeRunLengthInBands(
        info, bits, MaxPixels, starts, [&](size_t k, const QImage &band, bool) {
            if (whole.isNull() || k >= starts.size() || given[k] || band.width() != whole.width()) {
                differs = true;
                return;
            }
            given[k] = true;
            for (int y = 0; y < band.height(); ++y)
                for (int x = 0; x < band.width(); ++x)
                    if ((band.pixel(x, y) | 0xFF000000u) != (whole.pixel(x, int(starts[k]) + y) | 0xFF000000u))
                        differs = true;
        });
    if (decoded != !whole.isNull() || differs)
        std::abort();
    for (const bool g : given)
        if (decoded && !g)
            std::abort();
    return 0;
}
