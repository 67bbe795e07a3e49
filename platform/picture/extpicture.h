#pragma once
// The extended picture object: picture objects made from files, bytes or other
// picture objects, with what the plain picture object lacks: bitmaps drawn
// with their per-pixel alpha, icons drawn at any size with their alpha, the
// pages of a TIFF file behind one picture, the frames of a GIF counted, and
// the source bytes kept so that they can be saved unchanged.
//
// A picture object (StdPicture) is shared; the record that gives it its extra
// abilities is owned by the picture and dies with its last reference. There
// is one manager for the whole process (it only counts the records alive).
// No widget code: everything here may run off the user-interface thread, as
// long as one picture object is not changed from two threads at once.

#include "platform/picture/picture.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

class QPainter;
class QRectF;

namespace plat::pic {

// Picture kinds, also the answers of PictureType. 1 to 4 are the picture
// object's own types.
enum PictureKind : int {
    KindNone = 0,
    KindBitmap = 1,
    KindMetafile = 2,
    KindIcon = 3,
    KindEnhMetafile = 4,
    KindJpeg = 5,
    KindPng = 6,
    KindGif = 7,
    KindTiff = 8,
};

// What the fourth byte of 32-bit pixels holds.
enum class AlphaKind : std::uint32_t {
    None = 0,                // not alpha: the bitmap is opaque
    Straight = 0x26200A,     // alpha, colours not multiplied by it
    Premultiplied = 0xE200B, // alpha, colours already multiplied by it
    Mask = 0x262000,         // only opaque pixels and pixels that are entirely 0
};

// pixels: height rows of width 32-bit little-endian values, one row directly
// after the other (any alignment).
AlphaKind ClassifyAlpha(const void *pixels, int width, int height);

// A multi-page or multi-frame source kept with a picture, to switch pages.
struct KeptImage {
    QByteArray bytes;
    PictureFormat format = PictureFormat::Unknown;
    int count = 0; // frames (GIF) or pages (TIFF)
};

// The record of a picture with extra abilities.
struct ManagedPictureRecord {
    // bits 0-3 the picture's kind, bits 4-15 the current sub-image (from 1),
    // bits 16-27 the number of sub-images; 0: the picture needs no record.
    std::uint32_t Flags = 0;
    QByteArray SourceStream;                    // source bytes kept with the picture, or empty
    std::shared_ptr<const KeptImage> GdipImage; // kept multi-page source, or none

    int kind() const { return int(Flags & 15); }
    int subImage() const { return int((Flags >> 4) & 0xFFF); }
    int subImageCount() const { return int((Flags >> 16) & 0xFFF); }
};

// The picture object.
class PictureObject {
public:
    // 1 bitmap, 2 metafile (WMF), 3 icon or cursor, 4 enhanced metafile.
    int type() const { return m_type; }
    QSize pixelSize() const;
    // Bitmaps: the pixels (premultiplied when 32-bit). Icons: the icon at the
    // size it was made. Metafiles: null.
    const QImage &image() const { return m_image; }
    // 8, 24 or 32 for bitmaps (the bits the bitmap holds), the chosen image's
    // depth for icons, 0 for metafiles.
    int bitsPerPixel() const { return m_bits; }
    const QByteArray &metafile() const { return m_metafile; }
    bool isCursor() const { return m_cursor; }
    QPoint hotSpot() const { return m_hotSpot; }
    // Bit 2 (transparent): drawn with its alpha, or a transparent colour.
    int attributes() const;
    // The source bytes the plain picture loader kept (KeepOriginalFormat).
    bool keepsOriginalFormat() const { return !m_original.isEmpty(); }
    const QByteArray &originalBytes() const { return m_original; }

    // Draws the picture into target as the system draws it: a recorded
    // picture with its alpha, an icon with its alpha at the target size, a
    // plain bitmap opaque (a transparent colour stays transparent).
    void draw(QPainter &painter, const QRectF &target) const;
    // The picture drawn at size (its own size when empty) over back.
    QImage render(QSize size = {}, const QColor &back = Qt::transparent) const;
    // What render() gives at the picture's own size over a transparent back,
    // without a second copy of a bitmap's or an icon's pixels (a bitmap keeps
    // its format: 8-bit colour indexes stay indexes).
    QImage drawnImage() const;

private:
    friend class ExtPicture;
    friend struct ExtPictureAccess;
    bool drawnOpaque() const;
    int m_type = 0;
    QImage m_image;
    int m_bits = 0;
    QByteArray m_metafile;
    QSize m_metaPixels;
    bool m_cursor = false;
    QPoint m_hotSpot;
    bool m_transparentColour = false; // a plain bitmap with a transparent colour (GIF)
    QByteArray m_original;
    std::shared_ptr<ManagedPictureRecord> m_record;
    bool m_hooked = false; // drawn with its record's abilities
};

using StdPicture = std::shared_ptr<PictureObject>;

// The error source of SavePicture's errors.
inline constexpr const char *SavePictureErrorSource = "SavePicture";

class ExtPicture {
public:
    // LoadPicture options: IconSize values.
    static constexpr int IconDefault = -1, IconSmall = 0, IconLarge = 1, IconShellSmall = 2, IconShellLarge = 3,
                         IconExtraLarge = -2, IconJumbo = -3, IconDesired = 4;

    // System sizes (there is no shell here to ask).
    static constexpr int SmallIconSize = 16, LargeIconSize = 32, ShellSmallIconSize = 16, ShellLargeIconSize = 32,
                         ExtraLargeIconSize = 48, JumboIconSize = 256, ScreenDepth = 32;

    // None (a null pointer) on every failure; never throws.
    StdPicture LoadPicture(const NativePath &path, int IconSize = -1, int IconColorDepth = 0, int DesiredIconCx = 0,
                           int DesiredIconCy = 0, bool KeepOriginalFormat = false, int RequiredFormat = 0) const;
    StdPicture LoadPicture(const QByteArray &bytes, int IconSize = -1, int IconColorDepth = 0, int DesiredIconCx = 0,
                           int DesiredIconCy = 0, bool KeepOriginalFormat = false, int RequiredFormat = 0) const;
    StdPicture LoadPicture(const StdPicture &picture, int IconSize = -1, int IconColorDepth = 0, int DesiredIconCx = 0,
                           int DesiredIconCy = 0, bool KeepOriginalFormat = false, int RequiredFormat = 0) const;

    // Throws plat::RuntimeError (source SavePictureErrorSource): 5 when a
    // picture has no data to write, 7 when no bitmap can be made, and the
    // file system's failure (70, 75, 76, 61) when a file cannot be written;
    // a file is written whole or not at all.
    // BitmapBkgColor: 0x00BBGGRR, a negative value names a system colour by
    // its low byte.
    void SavePicture(const StdPicture &picture, const QString &path, bool AlwaysSaveAsBitmap = false,
                     bool KeepPremultipliedBits = false, std::int32_t BitmapBkgColor = 0xFFFFFF) const;
    void SavePicture(const StdPicture &picture, QByteArray &bytes, bool AlwaysSaveAsBitmap = false,
                     bool KeepPremultipliedBits = false, std::int32_t BitmapBkgColor = 0xFFFFFF) const;
    void SavePicture(const StdPicture &picture, StdPicture &destination, bool AlwaysSaveAsBitmap = false,
                     bool KeepPremultipliedBits = false, std::int32_t BitmapBkgColor = 0xFFFFFF) const;

    int SubImageCount(const StdPicture &picture) const;
    int SubImageIndex(const StdPicture &picture) const;
    StdPicture SubImage(const StdPicture &picture, int NewIndex) const;
    bool IsManaged(const StdPicture &picture) const;
    int PictureType(const StdPicture &picture) const;

    // The number of records alive in the process (the manager's table).
    static int managedRecordCount();

    // IconSize to pixel sizes, for a file of imageCount images.
    static void ResolveIconSize(int &IconSize, int &DesiredIconCx, int &DesiredIconCy, int imageCount);
};

} // namespace plat::pic
