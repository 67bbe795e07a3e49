#pragma once
// Writers for the two picture formats the generated assets use: Windows
// bitmap files (24 bits per pixel, as the skin engine loads them) and GIF
// files (one frame, at most 256 colours, optional transparent colour).

#include <cstdint>
#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <vector>

namespace assets {

// An image of palette indices.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<QRgb> palette;        // at most 256 entries, opaque colours
    std::vector<std::uint8_t> pixels; // width * height indices, rows top down
    int transparentIndex = -1;        // palette index shown as transparent, or -1
};

// Reduces an image to at most 256 colours. Pixels whose alpha is below 128
// become the transparent index; the other pixels keep their colour when the
// image has few enough colours, else they take the nearest colour of a
// median-cut palette.
IndexedImage quantize(const QImage &image);

// GIF89a file of one frame with a global colour table and LZW-compressed data.
QByteArray encodeGif(const IndexedImage &image);
inline QByteArray encodeGif(const QImage &image)
{
    return encodeGif(quantize(image));
}

// Windows bitmap file, 24 bits per pixel, rows bottom up, 96 dots per inch.
// Alpha is ignored.
QByteArray encodeBmp24(const QImage &image);

} // namespace assets
