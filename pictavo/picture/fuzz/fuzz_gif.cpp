// Fuzz target: the GIF reader and the frame decoder on any bytes.

#include "pictavo/picture/gifdecoder.h"
#include "pictavo/picture/gifreader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    gif::GifFile gif;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (gif::ReadGifData(bytes, gif) <= 0)
        return 0;
    // A small memory bound keeps huge declared frames from slowing the run.
    gif::FrameStrip strip;
    if (!gif::LoadFrames(gif, strip, nullptr, 0, {}, qint64(16) << 20))
        return 0;
    // Touch every frame through the strip.
    volatile unsigned sum = 0;
    for (int i = 0; i < strip.frameCount(); ++i)
        sum = sum + strip.pixelIndex(strip.frameX(i), 0);
    return 0;
}
