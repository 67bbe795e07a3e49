#pragma once
// Shared pieces of the extended picture object.

#include "platform/picture/extpicture.h"

namespace plat::pic {

struct ExtPictureAccess {
    static StdPicture bitmap(QImage image, int bits);
    static StdPicture icon(QImage image, int bits, bool cursor, QPoint hotSpot);
    static StdPicture metafile(const QByteArray &data, int type, QSize pixels);
    static std::shared_ptr<ManagedPictureRecord> &record(const StdPicture &p) { return p->m_record; }
    static bool &hooked(const StdPicture &p) { return p->m_hooked; }
    static bool &transparentColour(const StdPicture &p) { return p->m_transparentColour; }
    static QByteArray &original(const StdPicture &p) { return p->m_original; }
};

namespace detail {

// Bitmap file ("BM") decoded by our own reader. Null when the file is not one
// this reader takes or is damaged; the caller then tries the plain loader.
// record.Flags becomes 1 for a bitmap drawn with its alpha.
StdPicture loadBitmapFile(QByteArrayView bytes, ManagedPictureRecord &record);

// Icon or cursor file; cx, cy and depth are in-out as the sizes and depth used.
StdPicture loadIconFile(QByteArrayView bytes, int &cx, int &cy, int iconSize, int &depth, bool keep,
                        ManagedPictureRecord &record);

// A one-image icon file of image (premultiplied or opaque), bits 24 or 32.
// 32-bit colours are written straight (un-premultiplied) with a mask bit
// where alpha is 0; 24-bit images get an all-opaque mask.
QByteArray writeIconFile(const QImage &image, int bits);

// A bottom-up BMP file with a 54-byte header of image, 24 or 32 bits.
QByteArray writeBmpFile(const QImage &image, int bits);

} // namespace detail
} // namespace plat::pic
