// The extended picture object: the loading entry, the choice of loader by the
// first bytes, the plain and the full decoders, pictures made from pictures,
// the conversions into bitmap or icon, the records and their queries.

#include "platform/picture/extpicture.h"

#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/picture/bytes_p.h"
#include "platform/picture/extpicture_p.h"
#include "platform/picture/metafile.h"

#include <QPainter>

#include <mutex>
#include <optional>
#include <vector>

namespace plat::pic {

using detail::Bytes;

// ---------------------------------------------------------------- records

namespace {

// Loads pictures from bytes, files or other pictures, turns them into a bitmap or an icon on
// request, and answers queries about them. Bytes go through loadFromBytes, which picks a loader by
// signature; picture objects go through loadFromPicture, which may save them to bytes and load
// those again. Each path fills a ManagedPictureRecord, and finishLoad converts the result and
// attaches the record only when its Flags are not 0, so Flags must be settled by then. Attached
// records are also listed here by weak pointer under a mutex, so being counted does not keep them
// alive.
struct Manager {
    std::mutex lock;
    std::vector<std::weak_ptr<ManagedPictureRecord>> records;

    // Takes no lock itself: the caller must hold it.
    void prune()
    {
        std::erase_if(records, [](const std::weak_ptr<ManagedPictureRecord> &r) { return r.expired(); });
    }
};

Manager &manager()
{
    // A local static is built on first use, and the language makes that single even when threads
    // race for it.
    static Manager m;
    return m;
}

void addManagedRecord(const std::shared_ptr<ManagedPictureRecord> &record)
{
    Manager &m = manager();
    std::lock_guard<std::mutex> guard(m.lock);
    // Dropping dead entries on each addition keeps the list from growing with pictures that are
    // long gone.
    m.prune();
    m.records.push_back(record);
}

bool imageFits(const QSize &s)
{
    // The area is multiplied in 64 bits, since two sides that each fit an int can give a product
    // that does not. An empty size does not fit either.
    return !s.isEmpty() && s.width() <= MaxPictureSide && s.height() <= MaxPictureSide &&
           qint64(s.width()) * s.height() <= MaxPicturePixels;
}

} // namespace

int ExtPicture::managedRecordCount()
{
    Manager &m = manager();
    std::lock_guard<std::mutex> guard(m.lock);
    // Expired entries must go first, or records of destroyed pictures would be counted.
    m.prune();
    return int(m.records.size());
}

// ---------------------------------------------------------------- picture object

QSize PictureObject::pixelSize() const
{
    // A metafile has no raster, so it answers with the pixel size worked out when it was loaded.
    if (m_type == KindMetafile || m_type == KindEnhMetafile)
        return m_metaPixels;
    return m_image.size();
}

int PictureObject::attributes() const
{
    // Bit 2 stands for transparency, and loadFromPicture and renderIntoDib test it. A picture with
    // an attached record reports it whatever its type.
    if (m_hooked && m_record)
        return 2;
    switch (m_type) {
    case KindIcon:
        return 2;
    case KindMetafile:
    case KindEnhMetafile:
        return 3; // scalable, transparent
    default:
        return m_transparentColour ? 2 : 0;
    }
}

// A bitmap drawn opaque: a 32-bit one without its alpha.
bool PictureObject::drawnOpaque() const
{
    // An attached record or a transparent colour means that the alpha is to be used; without
    // either, the fourth byte of a bitmap's pixels is ignored in drawing.
    return m_type == KindBitmap && !(m_hooked && m_record) && !m_transparentColour && m_image.hasAlphaChannel();
}

QImage PictureObject::drawnImage() const
{
    switch (m_type) {
    case KindIcon:
        return m_image;
    case KindBitmap:
        return drawnOpaque() ? m_image.convertToFormat(QImage::Format_RGB32) : m_image;
    default:
        // Metafiles are played into a new image at their own size.
        return render();
    }
}

void PictureObject::draw(QPainter &painter, const QRectF &target) const
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (m_type) {
    case KindIcon:
        painter.drawImage(target, m_image);
        break;
    case KindBitmap:
        if (!drawnOpaque())
            painter.drawImage(target, m_image);
        else // the plain picture object draws a 32-bit bitmap without its alpha
            painter.drawImage(target, m_image.convertToFormat(QImage::Format_RGB32));
        break;
    case KindMetafile:
        playWmf(painter, target, m_metafile);
        break;
    case KindEnhMetafile:
        playEmf(painter, target, m_metafile);
        break;
    default:
        break;
    }
    painter.restore();
}

// An empty size means the picture's own. A null image comes back when the size is empty or above
// the limits, or when memory runs out.
QImage PictureObject::render(QSize size, const QColor &back) const
{
    if (size.isEmpty())
        size = pixelSize();
    // Tested before the image is allocated, so an oversized request costs nothing.
    if (!imageFits(size))
        return {};
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    out.fill(back);
    QPainter p(&out);
    draw(p, QRectF(QPointF(0, 0), QSizeF(size)));
    // The painter must be finished with the image before it is returned.
    p.end();
    return out;
}

StdPicture ExtPictureAccess::bitmap(QImage image, int bits)
{
    auto p = std::make_shared<PictureObject>();
    p->m_type = KindBitmap;
    p->m_image = std::move(image);
    // A stated depth, not necessarily that of the image: a GIF says 8 while its pixels take 32
    // bits, and loadFromPicture chooses by this number.
    p->m_bits = bits;
    return p;
}

StdPicture ExtPictureAccess::icon(QImage image, int bits, bool cursor, QPoint hotSpot)
{
    auto p = std::make_shared<PictureObject>();
    p->m_type = KindIcon;
    p->m_image = std::move(image);
    p->m_bits = bits;
    p->m_cursor = cursor;
    p->m_hotSpot = hotSpot;
    return p;
}

StdPicture ExtPictureAccess::metafile(const QByteArray &data, int type, QSize pixels)
{
    auto p = std::make_shared<PictureObject>();
    p->m_type = type;
    p->m_metafile = data;
    // The bytes are not parsed here, so the caller has to supply the pixel size.
    p->m_metaPixels = pixels;
    return p;
}

// ---------------------------------------------------------------- loaders

namespace {

using Record = ManagedPictureRecord;

// The plain picture loader's picture made of what it decoded: BMP, JPEG, GIF,
// ICO, CUR, WMF and EMF. It keeps the source bytes when asked.
StdPicture fromPlatformPicture(const Picture &pic, const QByteArray &bytes, bool keep)
{
    StdPicture out;
    switch (pic.format) {
    case PictureFormat::Bmp:
    case PictureFormat::Jpeg:
    case PictureFormat::Gif: {
        // Alpha decides the format: premultiplied when the decoded image has an alpha channel,
        // plain RGB32 otherwise.
        const bool alpha = pic.image.hasAlphaChannel();
        const bool gif = pic.format == PictureFormat::Gif;
        QImage img = pic.image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        out = ExtPictureAccess::bitmap(img, gif ? 8 : (alpha ? 32 : 24));
        // Only a GIF's alpha counts as transparency here; a bitmap with an alpha channel is drawn
        // opaque unless a record is attached.
        ExtPictureAccess::transparentColour(out) = gif && alpha;
        break;
    }
    case PictureFormat::Ico:
    case PictureFormat::Cur:
        out = ExtPictureAccess::icon(pic.image.convertToFormat(QImage::Format_ARGB32_Premultiplied), 32,
                                     pic.format == PictureFormat::Cur, pic.hotSpot);
        break;
    case PictureFormat::Wmf:
        out = ExtPictureAccess::metafile(pic.metafile, KindMetafile, pic.pixelSize);
        break;
    case PictureFormat::Emf:
        out = ExtPictureAccess::metafile(pic.metafile, KindEnhMetafile, pic.pixelSize);
        break;
    default:
        // Formats without a case, PNG and TIFF among them, give no picture.
        return {};
    }
    if (keep)
        ExtPictureAccess::original(out) = bytes;
    return out;
}

// The plain picture loader.
StdPicture loadWithPlatform(const QByteArray &bytes, bool keep)
{
    Picture pic;
    // A decoding error becomes an empty result, which lets loadFromBytes go on to the full
    // decoder.
    try {
        pic = loadPlatformPicture(bytes);
    } catch (const std::exception &) {
        return {};
    }
    return fromPlatformPicture(pic, bytes, keep);
}

int gdipImageKind(PictureFormat f)
{
    switch (f) {
    case PictureFormat::Bmp:
        return KindBitmap;
    case PictureFormat::Emf:
        return KindEnhMetafile;
    case PictureFormat::Jpeg:
        return KindJpeg;
    case PictureFormat::Png:
        return KindPng;
    case PictureFormat::Gif:
        return KindGif;
    case PictureFormat::Tiff:
        return KindTiff;
    default:
        // Icons, cursors and WMF files end here: the full decoder does not take them.
        return KindNone;
    }
}

} // namespace

namespace detail {

// Frames of a GIF or pages of a TIFF; 0 for other kinds.
int GdipFrameCount(const Picture &decoded, int kind)
{
    if (kind == KindGif)
        return decoded.frames;
    if (kind == KindTiff)
        return decoded.pages;
    return 0;
}

// The full decoder (PNG, TIFF, GIF, JPEG, BMP, EMF). Sets the record's
// Flags, kept multi-page source and kept bytes.
StdPicture PictureFromGdipImage(const QByteArray &bytes, bool keep, Record &record)
{
    const PictureFormat format = sniffFormat(bytes);
    const int kind = gdipImageKind(format);
    // The kind is the starting value; the branches below add sub-image bits to it or replace it.
    record.Flags = std::uint32_t(kind);
    if (kind == KindNone) {
        record.Flags = 0;
        return {};
    }
    if (kind == KindEnhMetafile) { // stays an enhanced metafile, drawn by the plain picture
        // Flags of 0 mean that finishLoad attaches no record to the metafile.
        record.Flags = 0;
        MetafileInfo info;
        if (!readEmfInfo(bytes, &info) || !imageFits(info.pixels))
            return {};
        return ExtPictureAccess::metafile(bytes, KindEnhMetafile, info.pixels);
    }
    Picture decoded;
    try {
        decoded = loadPicture(bytes);
    } catch (const std::exception &) {
        // Clears the kind set above, so a failed load leaves nothing behind in the record.
        record = Record();
        return {};
    }
    const int count = GdipFrameCount(decoded, kind);
    // A bitmap file's bytes are not kept, even on request.
    if (kind == KindBitmap)
        keep = false;
    if (kind == KindGif) {
        // The count goes above bit 16 and the current index into bits 4 to 15, so 16 is index 1.
        // Three frames add 0x30010 to the kind.
        record.Flags |= std::uint32_t(count) << 16 | 16;
        // Frames can be chosen later only from kept bytes. A single frame, or no wish to keep,
        // makes it an ordinary GIF picture without a record.
        if (count <= 1 || !keep) {
            record.Flags = 0;
            return fromPlatformPicture(decoded, bytes, keep); // as the plain loader decodes a GIF
        }
        record.GdipImage = std::make_shared<KeptImage>(KeptImage{bytes, format, count});
    }
    if (kind == KindTiff && keep) {
        // The index has 12 bits, so at most 0xFFF pages, 4095, are counted; the last one's index
        // then just fills the mask 0xFFF0 that SubImage uses.
        record.Flags |= std::uint32_t(std::min(count, 0xFFF)) << 16 | 16;
        // A single page needs no kept image, as there is no other page to turn to.
        if (count > 1)
            record.GdipImage = std::make_shared<KeptImage>(KeptImage{bytes, format, count});
    }
    const bool alpha = decoded.image.hasAlphaChannel();
    StdPicture out;
    // When the source is kept the bitmap is 32-bit even without alpha, and Flags still tell the
    // file's kind.
    if (keep) {
        out = ExtPictureAccess::bitmap(decoded.image.convertToFormat(QImage::Format_ARGB32_Premultiplied), 32);
    } else if (alpha) {
        // Flags of 1 mark a bitmap to be drawn with its alpha; the file's kind is given up for it.
        record.Flags = 1;
        out = ExtPictureAccess::bitmap(decoded.image.convertToFormat(QImage::Format_ARGB32_Premultiplied), 32);
    } else {
        out = ExtPictureAccess::bitmap(decoded.image.convertToFormat(QImage::Format_RGB32), 24);
    }
    // A conversion that cannot allocate its pixels gives a null image, which must not pass as a
    // loaded picture.
    if (!out || out->image().isNull()) {
        record = Record();
        return {};
    }
    if (keep)
        record.SourceStream = bytes;
    return out;
}

} // namespace detail

namespace {

struct LoadOptions {
    int iconSize = -1;
    int depth = 0;
    int cx = 0;
    int cy = 0;
    bool keep = false;
};

// Changes the options it is given: keep is switched off for bitmap files. A caller that needs them
// afterwards passes a copy.
StdPicture loadFromBytes(const QByteArray &bytes, LoadOptions &o, Record &record)
{
    const Bytes b(bytes);
    std::uint32_t sig = 0;
    // Builds the signature with the first byte lowest, so "BM" (0x42, 0x4D) reads as 0x4D42. Bytes
    // beyond a short input count as 0.
    for (int i = 0; i < 4 && i < b.size(); ++i)
        sig |= std::uint32_t(b.u8(i)) << (8 * i);
    StdPicture pic;
    if ((sig & 0xFFFF) == 0x4D42) { // "BM"
        o.keep = false;
        pic = detail::loadBitmapFile(bytes, record);
        // From here on sig only picks the fallback: 0 tries the plain loader before the full
        // decoder, anything else goes straight to the full one.
        sig = 0;
    } else if ((sig & 0xFFFFFF) == 0x464947) { // "GIF"
        // Only a GIF whose bytes are to be kept needs the full decoder, which records its frames.
        if (!o.keep)
            sig = 0;
    } else if (sig == 0x474E5089 || (sig & 0xFFFF) == 0x4949 || (sig & 0xFFFF) == 0x4D4D) {
        // PNG and TIFF: the full decoder
    } else if ((sig & 0xFFFF) == 0 && ((sig >> 16) == 1 || (sig >> 16) == 2)) {
        // Two zero bytes, then a type of 1 for icons or 2 for cursors, in little-endian order.
        pic = detail::loadIconFile(bytes, o.cx, o.cy, o.iconSize, o.depth, o.keep, record);
        sig = 0;
    } else {
        // JPEG, WMF, EMF and unknown data: the plain loader gets the first try.
        sig = 0;
    }
    if (!pic) {
        // A loader that failed may have left values in the record, and the next one must start
        // from an empty one.
        record = Record();
        if (sig == 0)
            pic = loadWithPlatform(bytes, o.keep);
        if (!pic)
            pic = detail::PictureFromGdipImage(bytes, o.keep, record);
    }
    return pic;
}

bool anyTransparent(const QImage &img)
{
    // An alpha channel alone is not enough: an image whose pixels are all at 255 counts as opaque
    // too, after a full scan.
    if (!img.hasAlphaChannel())
        return false;
    const QImage p = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < p.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(p.constScanLine(y));
        for (int x = 0; x < p.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return true;
    }
    return false;
}

// A bitmap picture from pixels: the alpha test decides whether it is drawn
// with its alpha.
StdPicture pictureFromDib(const QImage &image, int bits, Record &record)
{
    record.Flags = 0;
    if (image.hasAlphaChannel()) {
        const QImage p = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The pixels, not the format, decide whether the fourth byte means anything.
        switch (ClassifyAlpha(p.constBits(), p.width(), p.height())) {
        case AlphaKind::Straight:
        case AlphaKind::Premultiplied:
        case AlphaKind::Mask:
            record.Flags = 1;
            return ExtPictureAccess::bitmap(p, 32);
        case AlphaKind::None:
            // The fourth byte carries no alpha, so it is dropped from the pixels, but the stated
            // depth stays 32.
            return ExtPictureAccess::bitmap(p.convertToFormat(QImage::Format_RGB32), 32);
        }
    }
    return ExtPictureAccess::bitmap(image.convertToFormat(QImage::Format_RGB32), bits == 32 ? 32 : 24);
}

// What a picture writes of itself: the bytes it kept, a metafile's own bytes,
// an icon as an icon file, a bitmap as a bitmap file.
QByteArray savedBytes(const PictureObject &pic)
{
    // Kept bytes come first, so such a picture is written back just as it was read, whatever its
    // type.
    if (pic.keepsOriginalFormat())
        return pic.originalBytes();
    switch (pic.type()) {
    case KindMetafile:
    case KindEnhMetafile:
        return pic.metafile();
    case KindIcon:
        return detail::writeIconFile(pic.image(), 32);
    case KindBitmap:
        return detail::writeBmpFile(pic.image(), pic.image().hasAlphaChannel() ? 32 : 24);
    default:
        return {};
    }
}

// A new picture from a picture object; none when nothing could be made (the
// caller then keeps the input). In save mode only record.SourceStream is set.
StdPicture loadFromPicture(const StdPicture &pic, LoadOptions o, Record &record, bool saveMode)
{
    enum Case {
        PlainBitmap = -7,
        Icon = -6,
        TransparentBitmap = -5,
        KeptData = -4,
        SavedByPicture = -3,
        KeptFormat = -2
    };
    Case c;
    // A shared copy of the input's record, for its kept source; the new picture's data goes into
    // the separate record parameter.
    const std::shared_ptr<Record> own = ExtPictureAccess::record(pic);
    // Bytes kept in the picture itself outrank an attached record.
    if (pic->keepsOriginalFormat()) {
        c = KeptFormat;
    } else if (own) {
        // A managed icon is remade from its pixels when loading but written as an icon file when
        // saving; other managed types go by their pixels.
        c = pic->type() == KindIcon ? (saveMode ? SavedByPicture : Icon) : PlainBitmap;
        // The record's source bytes replace that choice only when the caller wants to keep them.
        if (!own->SourceStream.isEmpty() && o.keep)
            c = KeptData;
    } else {
        if (pic->type() == KindMetafile || pic->type() == KindEnhMetafile)
            c = SavedByPicture;
        else if (pic->type() == KindBitmap)
            c = (pic->attributes() & 2) ? TransparentBitmap : PlainBitmap;
        else
            c = saveMode ? SavedByPicture : Icon;
        // Such a picture has no source to pass on, so keeping is switched off and SourceStream is
        // cleared at the end.
        o.keep = false;
    }
    StdPicture out;
    switch (c) {
    case PlainBitmap:
        record.Flags = 0;
        if (saveMode) {
            // Save mode returns no picture; the bytes in the record are the result.
            record.SourceStream = savedBytes(*pic);
            return {};
        }
        out = pictureFromDib(pic->image(), pic->bitsPerPixel(), record);
        break;
    case Icon: {
        record.Flags = 0;
        if (pic->bitsPerPixel() == 32) {
            const QImage straight = pic->image().convertToFormat(QImage::Format_ARGB32);
            // Flags of 3 mark a managed icon. It is set only if the 32-bit pixels turn out to
            // carry some form of alpha.
            if (ClassifyAlpha(straight.constBits(), straight.width(), straight.height()) != AlphaKind::None)
                record.Flags = 3;
        }
        // Working copies, because ResolveIconSize changes its arguments.
        int size = o.iconSize, cx = o.cx, cy = o.cy;
        ExtPicture::ResolveIconSize(size, cx, cy, 1);
        QImage img = pic->image();
        QPoint hot = pic->hotSpot();
        if (cx > 0 && cy > 0 && img.size() != QSize(cx, cy)) {
            // The hot spot moves in proportion, and must do so before img is replaced, as it
            // divides by the old size. A hot spot at 16 in 32 pixels scaled to 48 lands at 24.
            hot = QPoint(int(qint64(hot.x()) * cx / img.width()), int(qint64(hot.y()) * cy / img.height()));
            img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        if (!img.isNull())
            out = ExtPictureAccess::icon(img, pic->bitsPerPixel(), pic->isCursor(), hot);
        break;
    }
    case TransparentBitmap:
        // A transparent GIF states 8 bits, so it lands here: it becomes a 32-bit bitmap, and Flags
        // of 1 give it a record so that its alpha is drawn.
        if (pic->bitsPerPixel() <= 8) {
            out = ExtPictureAccess::bitmap(pic->image().convertToFormat(QImage::Format_ARGB32_Premultiplied), 32);
            record.Flags = 1;
        } else {
            out = ExtPictureAccess::bitmap(pic->image(), pic->bitsPerPixel());
            record.Flags = 0;
        }
        break;
    case KeptData: {
        record.Flags = 0;
        if (saveMode) {
            record.SourceStream = own->SourceStream;
            return {};
        }
        LoadOptions again = o;
        // The depth asked for is not applied when stored bytes are loaded again.
        again.depth = 0;
        out = loadFromBytes(own->SourceStream, again, record);
        break;
    }
    case SavedByPicture:
    case KeptFormat: {
        record.SourceStream = savedBytes(*pic);
        record.Flags = 0;
        if (saveMode)
            return {};
        if (record.SourceStream.isEmpty())
            return {};
        // A copy of its own is needed: loadFromBytes may reset the record while it still reads the
        // data, and only this copy is sure to stay.
        const QByteArray data = record.SourceStream;
        LoadOptions again = o;
        again.depth = 0;
        out = loadFromBytes(data, again, record);
        break;
    }
    }
    if (!out) {
        record = Record();
        return {};
    }
    // The bytes may have been only a step on the way, so they stay in the record only if the
    // caller asked for them.
    if (!o.keep)
        record.SourceStream.clear();
    return out;
}

// A metafile drawn into a bitmap at 96 dots per inch (target 1) or into an
// icon (target 3). Pixels the drawing touched are opaque, the others
// transparent.
StdPicture renderIntoDib(const StdPicture &pic, Record &record, int target, bool keep, int iconSize, int cx, int cy)
{
    // Metafiles report transparency, so they are drawn over a clear ground with alpha; without
    // that attribute the ground is white.
    const bool deep = pic->attributes() & 2;
    QSize size = pic->pixelSize();
    if (target == 3) {
        // Fills in the icon's size; a side that is still 0 keeps the picture's own.
        ExtPicture::ResolveIconSize(iconSize, cx, cy, 1);
        if (cx > 0)
            size.setWidth(cx);
        if (cy > 0)
            size.setHeight(cy);
    }
    if (!imageFits(size))
        return {};
    QImage img(size, deep ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (img.isNull())
        return {};
    img.fill(deep ? Qt::transparent : Qt::white);
    {
        // The inner block ends the painter before the pixels are read below.
        QPainter p(&img);
        pic->draw(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    bool transparent = false;
    if (deep) {
        // Straight alpha is needed so that setting alpha to 255 keeps the full colour. A half
        // covered red edge is 0x80800000 premultiplied and 0x80FF0000 straight, and ends as
        // 0xFFFF0000, not as dark red.
        img = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                if (qAlpha(line[x]) == 0) {
                    line[x] = 0;
                    transparent = true;
                } else {
                    line[x] |= 0xFF000000u;
                }
            }
        }
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (target == 3) {
        // The image is written as an icon file and read back, so the icon loader fills the picture
        // and the record as it does for a file.
        const QByteArray ico = detail::writeIconFile(img, 32);
        int zx = 0, zy = 0, depth = 0;
        return detail::loadIconFile(ico, zx, zy, -1, depth, keep, record);
    }
    record.Flags = transparent ? 1 : 0;
    return ExtPictureAccess::bitmap(img, deep ? 32 : 24);
}

StdPicture convertToBitmap(const StdPicture &pic, Record &record)
{
    switch (pic->type()) {
    case KindBitmap:
        // What had a record keeps it, but as a plain bitmap with alpha: the file's kind and
        // sub-image bits are dropped.
        if (record.Flags != 0)
            record.Flags = 1;
        return pic;
    case KindIcon: {
        const QImage img = pic->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        record.Flags = anyTransparent(img) ? 1 : 0;
        // The result is a single bitmap, so a kept multi-page source no longer belongs to it.
        record.GdipImage.reset();
        return ExtPictureAccess::bitmap(img, 32);
    }
    default: {
        StdPicture out = renderIntoDib(pic, record, 1, false, -1, 0, 0);
        // If drawing fails the caller gets the unconverted picture rather than none.
        return out ? out : pic;
    }
    }
}

StdPicture convertToIcon(const StdPicture &pic, Record &record, bool keep, int iconSize, int cx, int cy)
{
    if (pic->type() == KindIcon)
        return pic;
    StdPicture out;
    if (pic->type() != KindBitmap) {
        out = renderIntoDib(pic, record, 3, keep, iconSize, cx, cy);
    } else {
        const int bits = pic->image().hasAlphaChannel() ? 32 : 24;
        const QByteArray ico = detail::writeIconFile(pic->image(), bits);
        // A separate record, so that a failed conversion leaves the caller's one as it was for the
        // picture returned below.
        Record fresh;
        int depth = 0;
        out = detail::loadIconFile(ico, cx, cy, -1, depth, keep, fresh);
        if (out)
            record = fresh;
    }
    return out ? out : pic;
}

StdPicture finishLoad(const StdPicture &source, StdPicture pic, const std::shared_ptr<Record> &record, int required,
                      bool keepForIcon, const LoadOptions &o)
{
    if (!pic)
        return {};
    // Conversion has to come before the Flags test, because it may change Flags and replace the
    // picture.
    if (required == 1)
        pic = convertToBitmap(pic, *record);
    else if (required == 3)
        pic = convertToIcon(pic, *record, keepForIcon, o.iconSize, o.cx, o.cy);
    // When the input picture itself comes back, no new record is put on it: the caller's object
    // stays as it was. For bytes and files source is empty, so Flags alone decide.
    if (record->Flags != 0 && pic != source) {
        ExtPictureAccess::record(pic) = record;
        ExtPictureAccess::hooked(pic) = true;
        addManagedRecord(record);
    }
    return pic;
}

struct Normalised {
    LoadOptions o;
    int required = 0;
    // Set when an icon is wanted: the wish to keep the bytes then applies to the icon conversion,
    // not to the first load.
    bool keepForIcon = false;
};

// Brings the public arguments into range. A required format other than 0, 1 and 3 counts as 0, no
// conversion; a bitmap never keeps its bytes.
Normalised normalise(int iconSize, int depth, int cx, int cy, bool keep, int required)
{
    Normalised n;
    n.o.iconSize = iconSize;
    if (required == 1) {
        keep = false;
    } else if (required == 3) {
        n.keepForIcon = keep;
        keep = false;
    } else if (required != 0) {
        required = 0;
    }
    n.required = required;
    // Negative sizes become 0, and only the low 12 bits count: 4095 stays, 4096 becomes 0 and 5000
    // becomes 904.
    n.o.cx = cx < 0 ? 0 : (cx & 4095);
    n.o.cy = cy < 0 ? 0 : (cy & 4095);
    n.o.depth = depth < 0 ? 0 : depth;
    n.o.keep = keep;
    return n;
}

} // namespace

StdPicture ExtPicture::LoadPicture(const QByteArray &bytes, int IconSize, int IconColorDepth, int DesiredIconCx,
                                   int DesiredIconCy, bool KeepOriginalFormat, int RequiredFormat) const
{
    Normalised n =
        normalise(IconSize, IconColorDepth, DesiredIconCx, DesiredIconCy, KeepOriginalFormat, RequiredFormat);
    // No signature is shorter than two bytes; the upper limit is checked before any decoding.
    if (bytes.size() < 2 || bytes.size() > MaxPictureFileBytes)
        return {};
    auto record = std::make_shared<Record>();
    try {
        // loadFromBytes may change its options, so it works on a copy and finishLoad sees the
        // normalised ones.
        LoadOptions o = n.o;
        StdPicture pic = loadFromBytes(bytes, o, *record);
        return finishLoad({}, pic, record, n.required, n.keepForIcon, n.o);
    } catch (const std::exception &) {
        return {};
    }
}

StdPicture ExtPicture::LoadPicture(const NativePath &path, int IconSize, int IconColorDepth, int DesiredIconCx,
                                   int DesiredIconCy, bool KeepOriginalFormat, int RequiredFormat) const
{
    // Opening may throw, and the file has to live on after the try block, hence the optional.
    std::optional<PictureFile> file;
    try {
        file.emplace(path);
    } catch (const std::exception &) {
        return {};
    }
    PictureFile &f = *file;
    const qint64 size = f.size();
    // An empty file, a size that is not positive and a file above the limit are refused before
    // anything is read.
    if (size <= 0 || size > MaxPictureFileBytes)
        return {};
    // A bitmap of plain rows is decoded as the rows are read: no copy of the
    // whole file first.
    const QByteArray head = f.read(1024);
    detail::BitmapLayout layout;
    // The test for plain rows comes before the seek, so for other files the position is moved only
    // by the rewind below.
    if (detail::bitmapLayout(head, size, layout) && layout.plainRows && f.seek(layout.pixelsAt)) {
        Normalised n =
            normalise(IconSize, IconColorDepth, DesiredIconCx, DesiredIconCy, KeepOriginalFormat, RequiredFormat);
        auto record = std::make_shared<Record>();
        try {
            StdPicture pic = detail::decodePlainRows(layout, detail::blockRowReader(f, layout), *record);
            // No picture here is not final: the file is then read whole and goes through the
            // general loaders. An exception, however, ends the load.
            if (pic)
                return finishLoad({}, pic, record, n.required, n.keepForIcon, n.o);
        } catch (const std::exception &) {
            return {};
        }
    }
    // Anything else: one read into one buffer, decoded from there.
    if (!f.seek(0))
        return {};
    // Left unfilled because the read overwrites it all; a short read is refused below, as the rest
    // of the buffer would hold undefined bytes.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (f.read(bytes.data(), size) != size)
        return {};
    return LoadPicture(bytes, IconSize, IconColorDepth, DesiredIconCx, DesiredIconCy, KeepOriginalFormat,
                       RequiredFormat);
}

StdPicture ExtPicture::LoadPicture(const StdPicture &picture, int IconSize, int IconColorDepth, int DesiredIconCx,
                                   int DesiredIconCy, bool KeepOriginalFormat, int RequiredFormat) const
{
    // A picture without any pixels gives none, not the input.
    if (!picture || (picture->pixelSize().isEmpty()))
        return {};
    Normalised n =
        normalise(IconSize, IconColorDepth, DesiredIconCx, DesiredIconCy, KeepOriginalFormat, RequiredFormat);
    auto record = std::make_shared<Record>();
    try {
        StdPicture pic = loadFromPicture(picture, n.o, *record, false);
        if (!pic) {
            *record = Record();
            // Nothing new could be made, so the input itself goes on to the requested conversion
            // and, if that changes nothing, back to the caller without a new record.
            pic = picture;
        }
        return finishLoad(picture, pic, record, n.required, n.keepForIcon, n.o);
    } catch (const std::exception &) {
        // Unlike the overloads for bytes and files, a failure here hands back the input.
        return picture;
    }
}

// ---------------------------------------------------------------- queries and sub-images

int ExtPicture::SubImageCount(const StdPicture &picture) const
{
    // 0 for a picture without a record, which includes a GIF or TIFF whose Flags were cleared when
    // it was loaded.
    if (!picture || !ExtPictureAccess::record(picture))
        return 0;
    return ExtPictureAccess::record(picture)->subImageCount();
}

int ExtPicture::SubImageIndex(const StdPicture &picture) const
{
    if (!picture || !ExtPictureAccess::record(picture))
        return 0;
    return ExtPictureAccess::record(picture)->subImage();
}

StdPicture ExtPicture::SubImage(const StdPicture &picture, int NewIndex) const
{
    // Sub-images count from 1; an index out of range returns the picture as it is.
    if (!picture || NewIndex < 1)
        return picture;
    PictureObject &obj = *picture;
    // A shared copy, not a reference: it still holds the record after obj.m_record is reset below.
    const std::shared_ptr<Record> record = obj.m_record;
    if (!record || record->subImageCount() < 2 || record->subImageCount() < NewIndex)
        return picture;
    // Only bits 4 to 15 change: index 3 is stored as 0x30, while the kind below and the count
    // above stay.
    record->Flags = (record->Flags & ~0xFFF0u) | (std::uint32_t(NewIndex) << 4);
    // For a GIF the new index in the record is the whole effect; the same picture object comes
    // back.
    if (record->kind() != KindTiff || !record->GdipImage)
        return picture;
    // A page of a TIFF becomes a picture of its own, and the record moves to it.
    QImage page;
    try {
        // The decoder counts pages from 0. The kept bytes are decoded again for each page asked
        // for.
        page = loadPicture(record->GdipImage->bytes, NewIndex - 1).image;
    } catch (const std::exception &) {
        return picture;
    }
    if (page.isNull())
        return picture;
    StdPicture out = ExtPictureAccess::bitmap(page.convertToFormat(QImage::Format_ARGB32_Premultiplied), 32);
    // The record now serves the new picture alone. The old one keeps its pixels but is no longer
    // managed, so further pages must be asked of the returned picture.
    out->m_record = record;
    out->m_hooked = true;
    obj.m_record.reset();
    obj.m_hooked = false;
    return out;
}

bool ExtPicture::IsManaged(const StdPicture &picture) const
{
    return picture && ExtPictureAccess::record(picture) && ExtPictureAccess::hooked(picture);
}

int ExtPicture::PictureType(const StdPicture &picture) const
{
    if (!picture)
        return KindNone;
    const PictureObject &obj = *picture;
    // An attached record knows the file's kind, while the object itself only says bitmap, icon or
    // metafile.
    if (obj.m_record && obj.m_record->Flags != 0)
        return obj.m_record->kind();
    int type = obj.type();
    const QByteArray &kept = obj.originalBytes();
    // A GIF or JPEG from the plain loader is a bitmap object; if its bytes were kept, their first
    // bytes tell the kind. The length test covers the reads of kept[0] and kept[1].
    if (kept.size() >= 4) {
        if (kept.startsWith("GIF"))
            type = KindGif;
        else if (uchar(kept[0]) == 0xFF && uchar(kept[1]) == 0xD8)
            type = KindJpeg;
    }
    return type;
}

// ---------------------------------------------------------------- saving

namespace detail {

// The bytes SavePicture writes; a new picture instead in picture mode.
QByteArray savePictureBytes(const ExtPicture &ext, const StdPicture &picture, StdPicture *pictureMode, bool always,
                            bool keepPremultiplied, std::int32_t back)
{
    // The picture must not be null. With pictureMode set, the result goes there and the returned
    // bytes are empty.
    const int kind = ext.PictureType(picture);
    const bool keeps = picture->keepsOriginalFormat();
    // Bitmaps without kept bytes are drawn anew, and always forces that for other kinds as well;
    // what remains is written from its stored form.
    if ((!keeps && kind == KindBitmap) || always) {
        // Alpha survives only for a bitmap with a record, and only on request; otherwise the
        // picture is drawn over the background colour.
        const bool deep = ExtPictureAccess::record(picture) && keepPremultiplied && picture->type() == KindBitmap;
        const QSize size = picture->pixelSize();
        if (!imageFits(size))
            throw RuntimeError(ErrOutOfMemory);
        QColor colour;
        // A negative value names a system colour by its low byte. Others hold red in the lowest
        // byte, so 255 is pure red and 0xFF0000 pure blue.
        if (back < 0)
            colour = plat::systemColor(back & 0xFF);
        else
            colour = QColor(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF);
        const QImage img = picture->render(size, deep ? QColor(Qt::transparent) : colour);
        if (img.isNull())
            throw RuntimeError(ErrOutOfMemory);
        if (pictureMode) {
            *pictureMode =
                ExtPictureAccess::bitmap(deep ? img : img.convertToFormat(QImage::Format_RGB32), deep ? 32 : 24);
            return {};
        }
        return writeBmpFile(img, deep ? 32 : 24);
    }
    // Without redrawing, the new picture comes from the loader for pictures, with no bytes kept
    // and no format required.
    if (pictureMode) {
        *pictureMode = ext.LoadPicture(picture, -1, 0, 0, -1, false, 0);
        return {};
    }
    Record record;
    LoadOptions o;
    o.iconSize = 0;
    // Asks for the kept source, so loadFromPicture prefers the bytes in the picture's record to a
    // new encoding.
    o.keep = true;
    // The returned picture is not used: in save mode the bytes arrive in record.SourceStream.
    loadFromPicture(picture, o, record, true);
    // No bytes means that the picture has no form to write, which is an error for the caller
    // rather than an empty file.
    if (record.SourceStream.isEmpty())
        throw RuntimeError(ErrInvalidCall);
    return record.SourceStream;
}

} // namespace detail

} // namespace plat::pic
