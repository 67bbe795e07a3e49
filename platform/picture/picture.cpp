#include "platform/picture/picture.h"

#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/picture/areareduce_p.h"
#include "platform/picture/bytes_p.h"
#include "platform/picture/dib_p.h"
#include "platform/picture/extpicture_p.h"
#include "platform/picture/metafile.h"
#include "platform/picture/metarecords_p.h"
#include "platform/picture/pngchunks_p.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat::pic {

using detail::Bytes;

namespace {

void setReaderLimit()
{
    static std::once_flag once;
    // Our own limit is checked before decoding; Qt's limit stays above it
    // (room for 8 bytes a pixel) so that it never refuses silently first.
    std::call_once(once, [] { QImageReader::setAllocationLimit(int(MaxPicturePixels * 8 / (1024 * 1024))); });
}

// Each format's name.
struct FormatInfo {
    PictureFormat format;
    const char *name;
};

const FormatInfo *formatInfo(PictureFormat format)
{
    static constexpr FormatInfo formats[] = {
        {PictureFormat::Bmp, "bmp"}, {PictureFormat::Wmf, "wmf"}, {PictureFormat::Ico, "ico"},
        {PictureFormat::Cur, "cur"}, {PictureFormat::Emf, "emf"}, {PictureFormat::Jpeg, "jpeg"},
        {PictureFormat::Png, "png"}, {PictureFormat::Gif, "gif"}, {PictureFormat::Tiff, "tiff"},
    };
    for (const FormatInfo &f : formats)
        if (f.format == format)
            return &f;
    return nullptr;
}

[[noreturn]] void invalidPicture()
{
    throw RuntimeError(481);
}

[[noreturn]] void fileTooLarge(qint64 bytes)
{
    throw RuntimeError(ErrOutOfMemory, QStringLiteral("Picture file too large: %1 bytes (the limit is %2 MB)")
                                           .arg(bytes)
                                           .arg(MaxPictureFileBytes / (1024 * 1024)));
}

// A picture of one frame and one page, as every format but GIF and TIFF has.
Picture onePicture(PictureFormat format)
{
    Picture pic;
    pic.format = format;
    pic.frames = 1;
    pic.pages = 1;
    return pic;
}

void checkSize(const QSize &size)
{
    if (size.width() > MaxPictureSide || size.height() > MaxPictureSide ||
        qint64(size.width()) * size.height() > MaxPicturePixels)
        throw RuntimeError(ErrOutOfMemory, QStringLiteral("Picture too large: %1 x %2 pixels (the limit is %3 "
                                                          "megapixels and %4 pixels a side)")
                                               .arg(size.width())
                                               .arg(size.height())
                                               .arg(MaxPicturePixels / (1024 * 1024))
                                               .arg(MaxPictureSide));
}

// Qt's reader for the raster formats: its own names, but icons and cursors
// share one reader.
QByteArray qtFormat(PictureFormat f)
{
    if (f == PictureFormat::Ico || f == PictureFormat::Cur)
        return "ico";
    return formatName(f).toLatin1();
}

// Icon and cursor directory: the image to show and, for a cursor, its hot spot.
// One image: that one; several: the one nearest 32 x 32, then the deepest.
template <class Source> int chooseIconEntry(const Source &b, QPoint *hotSpot)
{
    const int count = b.u16(4);
    if (b.u16(0) != 0 || count == 0 || !b.has(6, qint64(count) * 16))
        return -1;
    int best = -1;
    qint64 bestScore = 0;
    for (int i = 0; i < count; ++i) {
        const qint64 e = 6 + qint64(i) * 16;
        const int w = b.u8(e) ? b.u8(e) : 256, h = b.u8(e + 1) ? b.u8(e + 1) : 256;
        const qint64 offset = b.u32(e + 12), bytes = b.u32(e + 8);
        if (!b.has(offset, bytes) || bytes == 0)
            continue;
        const int depth = b.u16(2) == 1 ? b.u16(e + 6) : 0;
        const qint64 score = (std::abs(w - 32) + std::abs(h - 32)) * 1000 - depth;
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (best >= 0 && hotSpot && b.u16(2) == 2) {
        const qint64 e = 6 + qint64(best) * 16;
        *hotSpot = QPoint(b.u16(e + 4), b.u16(e + 6));
    }
    return count == 1 && best == 0 ? 0 : best;
}

// The size Qt's icon reader decodes entry index of an icon or cursor file at,
// whatever the directory's one-byte sizes say: a PNG image at its header's
// (IHDR) size; a bitmap at the directory's sizes, where they are 0 (256) at
// its info header's. Empty when nothing is decoded.
template <class Source> QSize iconEntrySize(const Source &b, int index)
{
    const qint64 e = 6 + qint64(index) * 16;
    const qint64 at = b.u32(e + 12), bytes = b.u32(e + 8);
    if (!b.has(at, bytes))
        return {};
    const auto be32 = [&](qint64 off) {
        return (std::uint32_t(b.u8(off)) << 24) | (std::uint32_t(b.u8(off + 1)) << 16) |
               (std::uint32_t(b.u8(off + 2)) << 8) | b.u8(off + 3);
    };
    if (b.u32(at) == 0x474E5089 && b.u32(at + 4) == 0x0A1A0A0D) { // the PNG signature
        if (bytes < 24 || b.u32(at + 12) != 0x52444849)           // "IHDR"
            return {};
        const qint64 w = std::min<qint64>(be32(at + 16), INT_MAX), h = std::min<qint64>(be32(at + 20), INT_MAX);
        return w > 0 && h > 0 ? QSize(int(w), int(h)) : QSize();
    }
    if (!b.has(at, 40))
        return {};
    const qint64 w = b.u8(e) ? b.u8(e) : qint64(b.i32(at + 4));
    const qint64 h = b.u8(e + 1) ? b.u8(e + 1) : qint64(b.i32(at + 8)) / 2;
    return w > 0 && h > 0 ? QSize(int(w), int(h)) : QSize();
}

// Whether the image of entry index of an icon or cursor file is a PNG (its
// signature at the entry's offset, as Qt's icon reader tells them apart).
template <class Source> bool iconEntryIsPng(const Source &b, int index)
{
    const qint64 at = b.u32(6 + qint64(index) * 16 + 12);
    return b.u32(at) == 0x474E5089 && b.u32(at + 4) == 0x0A1A0A0D;
}

// The size a header announces, read here for the formats whose Qt reader does
// not tell it before decoding (or refuses large ones without saying why).
QSize headerSize(const QByteArray &data, PictureFormat format)
{
    const Bytes b(data);
    auto be32 = [&](qint64 at) {
        return (std::uint32_t(b.u8(at)) << 24) | (std::uint32_t(b.u8(at + 1)) << 16) |
               (std::uint32_t(b.u8(at + 2)) << 8) | b.u8(at + 3);
    };
    switch (format) {
    case PictureFormat::Bmp:
        if (b.u32(14) == 12)
            return QSize(b.u16(18), b.u16(20));
        if (b.has(14, 40)) {
            const qint64 h = b.i32(22);
            return QSize(int(std::min<qint64>(std::abs(qint64(b.i32(18))), INT_MAX)),
                         int(std::min<qint64>(std::abs(h), INT_MAX)));
        }
        return {};
    case PictureFormat::Png:
        if (b.has(8, 16) && data.mid(12, 4) == "IHDR")
            return QSize(int(std::min<std::uint32_t>(be32(16), INT_MAX)),
                         int(std::min<std::uint32_t>(be32(20), INT_MAX)));
        return {};
    case PictureFormat::Gif:
        return b.has(6, 4) ? QSize(b.u16(6), b.u16(8)) : QSize();
    default:
        return {};
    }
}

// A paletted picture gets a full colour table: indexes that the file's
// table does not cover read black instead of memory beyond the table when
// the picture is converted or scaled.
void completeColorTable(QImage &img)
{
    int full = 0;
    if (img.format() == QImage::Format_Indexed8)
        full = 256;
    else if (img.format() == QImage::Format_Mono || img.format() == QImage::Format_MonoLSB)
        full = 2;
    if (full == 0 || img.colorCount() >= full)
        return;
    QList<QRgb> table = img.colorTable();
    while (table.size() < full)
        table.append(qRgb(0, 0, 0));
    img.setColorTable(table);
}

// Where a bitmap file's rows lie, as the platform's bitmap reader takes the
// file: a header of any size but 40, 64, 108 and 124 bytes read as the old
// 12-byte one; the rows from the file header's offset, unless that lies
// inside the headers, masks and colour table.
struct BitmapRows {
    qint64 width = 0;
    qint64 height = 0; // as stored: negative when the rows run top-down
    qint64 tableEnd = 0;
    qint64 dataStart = 0;
    qint64 rowBytes = 0;
    bool runLength = false;
};

BitmapRows bitmapRows(const Bytes &b)
{
    BitmapRows r;
    const qint64 infoSize = b.u32(14);
    int bits = 0;
    std::uint32_t compression = 0;
    qint64 colours = 0;
    if (infoSize == 40 || infoSize == 64 || infoSize == 108 || infoSize == 124) {
        r.width = b.i32(18);
        r.height = b.i32(22);
        bits = b.u16(28);
        compression = b.u32(30);
        colours = b.u32(46);
    } else {
        r.width = b.i16(18);
        r.height = b.i16(20);
        bits = b.u16(24);
    }
    r.runLength = compression == 1 || compression == 2;
    r.tableEnd = 14 + infoSize;
    if (compression == 3 && infoSize < 108)
        r.tableEnd += 12; // the three masks
    if (bits >= 1 && bits <= 8)
        r.tableEnd += (colours ? colours : qint64(1) << bits) * (infoSize == 12 ? 3 : 4);
    r.dataStart = std::max<qint64>(b.u32(10), r.tableEnd);
    r.rowBytes = (std::abs(r.width) * bits + 31) / 32 * 4;
    return r;
}

bool isRunLengthBitmap(const QByteArray &head)
{
    return bitmapRows(Bytes(head)).runLength;
}

// A run-length bitmap, decoded here: the platform's reader leaves the pixels
// its runs skip, and the rows after data that end early, as the memory held.
// Those pixels are black, as in a fresh bitmap. data: the whole file.
QImage runLengthBitmap(const QByteArray &data, const BitmapRows &rows, bool *complete)
{
    const Bytes b(data);
    const qint64 colours = b.u32(46);
    // The reader's own refusals: a colour table too long or cut, or no pixel
    // data after it.
    if (b.u16(26) != 1 || colours > 256 || rows.tableEnd >= b.size())
        invalidPicture();
    // Kept as colour indexes, a byte a pixel: a small file may declare a
    // large picture.
    const QImage img = detail::decodeRunLength(
        b.sub(14, b.size() - 14), b.sub(rows.dataStart, b.size() - rows.dataStart), MaxPicturePixels, complete);
    if (img.isNull())
        invalidPicture();
    return img;
}

// A bitmap of plain rows, read as the extended picture object reads it, so
// that every reader gives the same pixels and the same alpha: the rows the
// file holds, black after its end. 32-bit files always; 24-bit ones when cut
// short and their rows start where the platform's reader starts them (that
// reader takes whole ones as well). False when the file is not read here (the
// platform's reader then reads it). source: the file from its start; head: at
// least its first bytes; dataStart: where the platform's reader takes the
// rows to start. coloursOnly: the colours as stored, whatever the fourth byte
// holds.
bool plainBitmap(const QByteArray &head, qint64 dataStart, QIODevice &source, Picture &pic, QImage &img,
                 bool coloursOnly)
{
    const qint64 infoSize = Bytes(head).u32(14);
    if (infoSize != 40 && infoSize != 64 && infoSize != 108 && infoSize != 124)
        return false; // read as the old 12-byte header by the platform's reader
    detail::BitmapLayout l;
    if (!detail::bitmapLayout(head, source.size(), l) || !l.plainRows)
        return false;
    if (l.bpp != 32 && (l.rowsInFile >= l.rows || l.pixelsAt != dataStart))
        return false;
    if (!source.seek(l.pixelsAt))
        throw RuntimeError(ErrPathFileAccess);
    const detail::PlainBitmap decoded = detail::decodePlainBitmap(l, detail::blockRowReader(source, l), coloursOnly);
    if (decoded.image.isNull())
        invalidPicture();
    img = decoded.image;
    pic.cutShort = l.rowsInFile < l.rows;
    return true;
}

// The colours of a picture the platform's reader gave with alpha (a bit-field
// bitmap's alpha mask), opaque: the colours as stored, not as drawn.
QImage opaqueColours(QImage img)
{
    if (img.format() != QImage::Format_ARGB32)
        return img.convertToFormat(QImage::Format_RGB32); // the reader gives straight alpha; never here
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    img.reinterpretAsFormat(QImage::Format_RGB32);
    return img;
}

// The rows of a bitmap file that ends early: the platform's reader stops at
// the end of the data and leaves the rows after it as the memory held. They
// are made black, as in a fresh bitmap. end: how far the file was read.
bool blackenRowsNotRead(QImage &img, const BitmapRows &rows, qint64 end)
{
    const qint64 h = img.height();
    if (rows.rowBytes <= 0 || img.width() != std::abs(rows.width) || h != std::abs(rows.height))
        invalidPicture(); // not the layout the reader took: nothing tells which rows it read
    const qint64 read = std::clamp<qint64>((end - rows.dataStart) / rows.rowBytes, 0, h);
    if (read < h) {
        // Stored bottom-up, the file's first rows are the picture's last.
        const qint64 first = rows.height < 0 ? read : 0;
        const qint64 last = rows.height < 0 ? h : h - read;
        const QImage::Format to = img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        if (img.format() != to) {
            for (qint64 y = first; y < last; ++y) // no byte left unwritten, whatever the format
                std::memset(img.scanLine(int(y)), 0, size_t(img.bytesPerLine()));
            img = img.convertToFormat(to);
        }
        for (qint64 y = first; y < last; ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(int(y)));
            std::fill(line, line + img.width(), qRgb(0, 0, 0));
        }
        return true;
    }
    return false;
}

// A PNG handed to Qt's PNG reader (through detail::PngForReader), checked
// against the limits before it is decoded.
QImage readPng(QIODevice &png)
{
    QImageReader r(&png, "png");
    r.setAutoTransform(false);
    r.setDecideFormatFromContent(false);
    const QSize announced = r.size();
    if (announced.isValid())
        checkSize(announced);
    QImage img;
    if (!r.read(&img) || img.isNull())
        invalidPicture();
    return img;
}

// data: the whole file, or (when device streams it) at least its first bytes
// for the header checks; icons, cursors and run-length bitmaps always come
// whole. coloursOnly (bitmaps): the colours as stored, opaque, whatever alpha
// the file holds.
Picture loadRaster(const QByteArray &data, PictureFormat format, int page, QIODevice *device = nullptr,
                   bool coloursOnly = false)
{
    setReaderLimit();
    Picture pic = onePicture(format);
    QByteArray copy = data; // shared, not copied
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QIODevice &source = device ? *device : buf;
    QImageReader r(&source, qtFormat(format));
    r.setAutoTransform(false);
    r.setDecideFormatFromContent(false);

    int index = 0;
    // The PNG a reader is handed: the file, or the image of an icon or
    // cursor. Qt's icon reader would read such an image into memory of its
    // own and hand it to its PNG reader whole, text chunks and all.
    std::optional<detail::PngForReader> png;
    if (format == PictureFormat::Png) {
        png.emplace(source);
    } else if (format == PictureFormat::Ico || format == PictureFormat::Cur) {
        // From a file, only the directory and the image's first bytes are
        // read here; the image's reader reads the rest.
        qint64 at = 0, bytes = 0;
        bool isPng = false;
        const auto choose = [&](const auto &b) {
            index = chooseIconEntry(b, &pic.hotSpot);
            if (index >= 0) {
                at = b.u32(6 + qint64(index) * 16 + 12);
                bytes = b.u32(6 + qint64(index) * 16 + 8);
                isPng = iconEntryIsPng(b, index);
            }
        };
        if (device)
            choose(detail::FileBytes(*device));
        else
            choose(Bytes(data));
        if (index < 0)
            invalidPicture();
        if (isPng)
            png.emplace(source, at, bytes);
        else if (!source.seek(0))
            throw RuntimeError(ErrPathFileAccess);
    } else if (format == PictureFormat::Gif) {
        pic.frames = std::max(1, r.imageCount());
    } else if (format == PictureFormat::Tiff) {
        pic.pages = std::max(1, r.imageCount());
        index = page;
    }
    if (index < 0 || (format == PictureFormat::Tiff && index >= pic.pages) ||
        (format != PictureFormat::Tiff && page != 0))
        throw RuntimeError(ErrInvalidCall);
    if (!png && index > 0 && !r.jumpToImage(index))
        invalidPicture();
    pic.page = format == PictureFormat::Tiff ? index : 0;

    const QSize own = headerSize(data, format);
    if (own.isValid())
        checkSize(own);
    const QSize announced = png ? QSize() : r.size();
    if (announced.isValid())
        checkSize(announced);
    QImage img;
    if (png) {
        img = readPng(png->device());
    } else if (format == PictureFormat::Bmp) {
        const BitmapRows rows = bitmapRows(Bytes(data));
        if (plainBitmap(data, rows.dataStart, source, pic, img, coloursOnly)) {
            // read as every reader reads it
        } else if (rows.runLength) {
            bool complete = true;
            img = runLengthBitmap(data, rows, &complete);
            pic.cutShort = !complete;
        } else {
            if (!r.read(&img) || img.isNull())
                invalidPicture();
            // How far the reader got: never past the end of the data.
            pic.cutShort = blackenRowsNotRead(img, rows, std::min(source.size(), source.pos()));
            if (coloursOnly && img.hasAlphaChannel())
                img = opaqueColours(img);
        }
    } else if (!r.read(&img) || img.isNull()) {
        invalidPicture();
    }
    checkSize(img.size());
    completeColorTable(img);
    pic.image = img;
    pic.pixelSize = img.size();
    pic.twips = pic.pixelSize * 15;
    return pic;
}

Picture loadMetafile(const QByteArray &data, PictureFormat format)
{
    MetafileInfo info;
    const bool ok = format == PictureFormat::Wmf ? readWmfInfo(data, &info) : readEmfInfo(data, &info);
    if (!ok)
        invalidPicture();
    checkSize(info.pixels);
    Picture pic = onePicture(format);
    pic.metafile = data;
    pic.pixelSize = info.pixels;
    pic.twips = info.twips;
    return pic;
}

} // namespace

PictureFile::PictureFile(const NativePath &path)
{
    if (path.isEmpty())
        throw RuntimeError(ErrFileNotFound);
    const QByteArray &native = path.bytes;
    // Anything but a regular file is refused before it is opened: opening a
    // FIFO waits for a writer, and a device may act on being opened.
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        throw RuntimeError(ErrFileNotFound);
    if (!S_ISREG(st.st_mode))
        throw RuntimeError(ErrPathFileAccess);
    // The name may be pointed elsewhere in between: the descriptor decides.
    m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0)
        throw RuntimeError(errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? ErrFileNotFound
                                                                                 : ErrPermissionDenied);
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        throw RuntimeError(ErrPathFileAccess);
    }
    m_size = st.st_size;
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

PictureFile::~PictureFile()
{
    close();
}

void PictureFile::close()
{
    if (isOpen())
        QIODevice::close();
    m_buffer = QByteArray();
    m_buffered = 0;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

qint64 PictureFile::readAt(char *data, qint64 bytes, qint64 at)
{
    for (;;) {
        const ssize_t got = ::pread(m_fd, data, size_t(bytes), off_t(at));
        if (got >= 0)
            return qint64(got);
        if (errno != EINTR)
            return -1;
    }
}

qint64 PictureFile::readData(char *data, qint64 maxSize)
{
    // Unbuffered for QIODevice: pos() is where the next byte comes from. The
    // buffer is this file's own, kept by where it lies in the file.
    constexpr qint64 BufferBytes = 64 * 1024, BlockBytes = 512;
    const qint64 at = pos();
    const qint64 room = MaxPictureFileBytes + 1 - at;
    if (m_fd < 0 || room <= 0 || maxSize <= 0)
        return 0;
    const qint64 want = std::min(maxSize, room);
    qint64 done = 0;
    while (done < want) {
        const qint64 here = at + done;
        if (here >= m_bufferAt && here < m_bufferAt + m_buffered) {
            const qint64 n = std::min(want - done, m_bufferAt + m_buffered - here);
            std::memcpy(data + done, m_buffer.constData() + (here - m_bufferAt), size_t(n));
            done += n;
            continue;
        }
        if (want - done >= BufferBytes) { // straight in: a short read of a regular file is its end
            const qint64 got = readAt(data + done, want - done, here);
            if (got < 0)
                return done > 0 ? done : -1;
            done += got;
            break;
        }
        // A read that goes on from the buffer's end fills all of it; one
        // elsewhere (a walk from one chunk's header to the next) reads little
        // more than it asks, so that a walk over large chunks reads little of
        // them.
        const qint64 fill = here == m_bufferAt + m_buffered ? BufferBytes : BlockBytes;
        if (m_buffer.size() != BufferBytes)
            m_buffer.resize(BufferBytes);
        const qint64 got = readAt(m_buffer.data(), std::min(std::max(fill, want - done), room - done), here);
        if (got < 0)
            return done > 0 ? done : -1;
        m_bufferAt = here;
        m_buffered = got;
        if (got == 0)
            break; // the file's end
    }
    return done;
}

QByteArray PictureFile::readWhole()
{
    if (m_size > MaxPictureFileBytes)
        fileTooLarge(m_size);
    if (!seek(0))
        throw RuntimeError(ErrPathFileAccess);
    // The size the file claims and one byte more, to see its end; a file that
    // has grown since is followed in doubling steps up to one byte past the
    // limit.
    QByteArray bytes;
    qint64 have = 0;
    qint64 step = m_size + 1;
    for (;;) {
        step = std::min(step, MaxPictureFileBytes + 1 - have);
        if (step <= 0)
            break;
        bytes.resize(qsizetype(have + step));
        const qint64 got = read(bytes.data() + have, step);
        if (got < 0)
            throw RuntimeError(ErrPathFileAccess);
        have += got;
        if (got < step)
            break; // a short read of a regular file: its end
        step = std::max<qint64>(have, 64 * 1024);
    }
    bytes.resize(qsizetype(have));
    if (have > MaxPictureFileBytes)
        fileTooLarge(have);
    return bytes;
}

QString formatName(PictureFormat format)
{
    const FormatInfo *info = formatInfo(format);
    return info ? QString::fromLatin1(info->name) : QStringLiteral("unknown");
}

PictureFormat sniffFormat(QByteArrayView data)
{
    const Bytes b(data);
    if (b.size() >= 2 && b.u8(0) == 'B' && b.u8(1) == 'M')
        return PictureFormat::Bmp;
    if (b.size() >= 3 && b.u8(0) == 0xFF && b.u8(1) == 0xD8 && b.u8(2) == 0xFF)
        return PictureFormat::Jpeg;
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return PictureFormat::Gif;
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return PictureFormat::Png;
    if (data.startsWith(QByteArrayView("II*\0", 4)) || data.startsWith(QByteArrayView("MM\0*", 4)))
        return PictureFormat::Tiff;
    if (b.size() >= 6 && b.u16(0) == 0 && b.u16(4) > 0) {
        if (b.u16(2) == 1)
            return PictureFormat::Ico;
        if (b.u16(2) == 2)
            return PictureFormat::Cur;
    }
    if (b.u32(0) == 0x9AC6CDD7)
        return PictureFormat::Wmf;
    if ((b.u16(0) == 1 || b.u16(0) == 2) && b.u16(2) == 9 && (b.u16(4) == 0x0100 || b.u16(4) == 0x0300))
        return PictureFormat::Wmf;
    if (detail::EmfRecord(b.u32(0)) == detail::EmfRecord::Header && b.u32(40) == 0x464D4520)
        return PictureFormat::Emf;
    return PictureFormat::Unknown;
}

namespace {

// Colour-index pictures from this size on are reduced a band of rows at a
// time: reduced whole, they would be held once more in 32-bit colour.
constexpr qint64 BandedFromPixels = 16LL * 1024 * 1024;

// The bands in which a picture of rows rows is reduced to outRows rows:
// output rows [o0, o1) from source rows [s0, s1).
struct ReductionBand {
    int o0, o1, s0, s1;
};

std::vector<ReductionBand> reductionBands(qint64 rows, qint64 outRows)
{
    std::vector<ReductionBand> bands;
    const int outRowsPerBand = int(std::max<qint64>(1, 512 * outRows / rows));
    for (int o0 = 0; o0 < outRows; o0 += outRowsPerBand) {
        const int o1 = int(std::min<qint64>(outRows, o0 + outRowsPerBand));
        const int s0 = int(o0 * rows / outRows), s1 = int(std::max<qint64>(s0 + 1, o1 * rows / outRows));
        bands.push_back({o0, o1, s0, s1});
    }
    return bands;
}

// The reduction of a large colour-index picture whose table has alpha, band
// by band, each band in colour; each band gives whole rows of the result.
QImage reducedInBands(const QImage &image, const QSize &size)
{
    QImage out(size, image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (out.isNull())
        return {};
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage::Format colours = out.format();
    for (const ReductionBand &b : reductionBands(image.height(), size.height()))
        p.drawImage(0, b.o0,
                    image.copy(0, b.s0, image.width(), b.s1 - b.s0)
                        .convertToFormat(colours)
                        .scaled(size.width(), b.o1 - b.o0, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    p.end();
    return out;
}

// A picture of opaque colour indexes (Indexed8) or of 24-bit colours
// reduced in colour, a row at a time: each pixel the average of the area it
// covers, whatever the picture's own format. Null when it cannot be.
QImage reducedInColour(const QImage &image, const QSize &size)
{
    detail::AreaReducer reducer(image.width(), image.height(), size.width(), size.height(),
                                detail::AreaReducer::Order::TopDown);
    if (!reducer.isValid())
        return {};
    const bool indexed = image.format() == QImage::Format_Indexed8;
    std::array<QRgb, 256> table{}; // indexes beyond the table are black
    const QList<QRgb> own = image.colorTable();
    std::copy_n(own.cbegin(), std::min<qsizetype>(own.size(), 256), table.begin());
    std::vector<unsigned char> line(indexed ? size_t(image.width()) * 3 : 0);
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        if (!indexed) {
            reducer.addRow(y, row, image.format() == QImage::Format_RGB888);
            continue;
        }
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = table[row[x]];
            line[size_t(x) * 3] = uchar(qBlue(c));
            line[size_t(x) * 3 + 1] = uchar(qGreen(c));
            line[size_t(x) * 3 + 2] = uchar(qRed(c));
        }
        reducer.addRow(y, line.data(), false);
    }
    return reducer.result();
}

// A run-length bitmap (data: the whole file) reduced to size over back as
// loadPicture(data).render(size, back) draws it, pixel for pixel, without
// holding the picture: its runs are decoded a row at a time and each row the
// runs reach is averaged in colour into the result (the rows they leave out
// are black and add nothing). False, out untouched, when the box is not
// smaller, and for anything else (drawn the usual way, which also gives the
// errors).
bool runLengthInBands(const QByteArray &data, const QSize &size, const QColor &back, QImage &out)
{
    if (data.size() > MaxPictureFileBytes || sniffFormat(data) != PictureFormat::Bmp || size.width() <= 0 ||
        size.height() <= 0 || size.width() > MaxPictureSide || size.height() > MaxPictureSide ||
        qint64(size.width()) * size.height() > MaxPicturePixels)
        return false;
    const Bytes b(data);
    const BitmapRows rows = bitmapRows(b);
    // As loadRaster and runLengthBitmap check the file before decoding it.
    if (!rows.runLength || b.u16(26) != 1 || b.u32(46) > 256 || rows.tableEnd >= b.size())
        return false;
    try {
        setReaderLimit();
        const QSize own = headerSize(data, PictureFormat::Bmp);
        if (own.isValid())
            checkSize(own);
        QByteArray copy = data; // shared, not copied
        QBuffer buf(&copy);
        buf.open(QIODevice::ReadOnly);
        QImageReader r(&buf, "bmp");
        r.setDecideFormatFromContent(false);
        const QSize announced = r.size();
        if (announced.isValid())
            checkSize(announced);
    } catch (const RuntimeError &) {
        return false;
    }
    const qint64 width = std::abs(rows.width), height = rows.height;
    if (height <= 0 || size.width() > width || size.height() > height ||
        (size.width() == width && size.height() == height))
        return false; // not reduced
    detail::AreaReducer reducer(width, height, size.width(), size.height(), detail::AreaReducer::Order::BottomUp);
    if (!reducer.isValid() ||
        !detail::decodeRunLengthRows(b.sub(14, b.size() - 14), b.sub(rows.dataStart, b.size() - rows.dataStart),
                                     MaxPicturePixels,
                                     [&](qint64 y, const unsigned char *row) { reducer.addRow(y, row, false); }))
        return false;
    const QImage reduced = reducer.result();
    if (reduced.isNull())
        return false;
    QImage shown(size, QImage::Format_ARGB32_Premultiplied);
    if (shown.isNull())
        return false;
    shown.fill(back);
    QPainter onBack(&shown);
    onBack.drawImage(QPoint(0, 0), reduced);
    onBack.end();
    out = shown;
    return true;
}

} // namespace

QImage scaledSmoothly(const QImage &image, const QSize &size)
{
    const QImage::Format f = image.format();
    const bool indexed = f == QImage::Format_Indexed8 || f == QImage::Format_Mono || f == QImage::Format_MonoLSB;
    if (!indexed && f != QImage::Format_RGB888 && f != QImage::Format_BGR888)
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Colour indexes are never averaged as indexes, nor the result put back
    // into a table: a picture is reduced in colour, the same whatever its
    // file's compression.
    const QImage work =
        f == QImage::Format_Indexed8 || !indexed ? image : image.convertToFormat(QImage::Format_Indexed8);
    const QList<QRgb> table = work.colorTable();
    const bool opaque = std::all_of(table.cbegin(), table.cend(), [](QRgb c) { return qAlpha(c) == 255; });
    const bool reduced = size.width() <= image.width() && size.height() <= image.height() && size != image.size();
    if (reduced && opaque) {
        const QImage out = reducedInColour(work, size);
        if (!out.isNull())
            return out;
    }
    if (indexed && reduced && qint64(image.width()) * image.height() >= BandedFromPixels)
        return reducedInBands(work, size);
    const QImage::Format colours = work.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return work.convertToFormat(colours).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage Picture::render(const QSize &size, const QColor &back) const
{
    if (size.width() <= 0 || size.height() <= 0)
        throw RuntimeError(ErrInvalidCall);
    checkSize(size);
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        throw RuntimeError(ErrOutOfMemory);
    out.fill(back);
    QPainter p(&out);
    if (isMetafile()) {
        if (format == PictureFormat::Wmf)
            playWmf(p, QRectF(QPointF(0, 0), QSizeF(size)), metafile);
        else
            playEmf(p, QRectF(QPointF(0, 0), QSizeF(size)), metafile);
    } else if (!image.isNull()) {
        const QImage scaled = image.size() == size ? image : scaledSmoothly(image, size);
        p.drawImage(QPoint(0, 0), scaled);
    }
    p.end();
    return out;
}

Picture loadPicture(const QByteArray &data, int page)
{
    if (data.size() > MaxPictureFileBytes)
        fileTooLarge(data.size());
    const PictureFormat f = sniffFormat(data);
    switch (f) {
    case PictureFormat::Unknown:
        invalidPicture();
    case PictureFormat::Wmf:
    case PictureFormat::Emf:
        if (page != 0)
            throw RuntimeError(ErrInvalidCall);
        return loadMetafile(data, f);
    default:
        return loadRaster(data, f, page);
    }
}

namespace {

// loadPictureFile over the file open in f, from its start.
Picture loadOpenPictureFile(PictureFile &f, int page)
{
    // Raster pictures are decoded as the reader streams the file, once the
    // header checks on its first bytes have passed: no copy of the whole file
    // first (of an icon or cursor whose image is a bitmap, Qt's reader makes
    // a second picture of it). Metafiles and run-length bitmaps are read
    // whole.
    if (!f.seek(0))
        throw RuntimeError(ErrPathFileAccess);
    const qint64 size = f.size();
    if (size > MaxPictureFileBytes)
        fileTooLarge(size);
    const QByteArray head = f.read(1024); // sniffing and the header checks
    const PictureFormat format = sniffFormat(head);
    switch (format) {
    case PictureFormat::Bmp:
        if (isRunLengthBitmap(head))
            return loadPicture(f.readWhole(), page);
        [[fallthrough]];
    case PictureFormat::Jpeg:
    case PictureFormat::Gif:
    case PictureFormat::Png:
    case PictureFormat::Tiff:
    case PictureFormat::Ico:
    case PictureFormat::Cur:
        if (!f.seek(0))
            throw RuntimeError(ErrPathFileAccess);
        return loadRaster(head, format, page, &f);
    default:
        return loadPicture(f.readWhole(), page);
    }
}

} // namespace

Picture loadPictureFile(const NativePath &path, int page)
{
    PictureFile f(path);
    return loadOpenPictureFile(f, page);
}

Picture loadBitmapColours(const NativePath &path)
{
    PictureFile f(path);
    const qint64 size = f.size();
    if (size > MaxPictureFileBytes)
        fileTooLarge(size);
    const QByteArray head = f.read(1024);
    if (sniffFormat(head) != PictureFormat::Bmp)
        invalidPicture();
    if (isRunLengthBitmap(head)) // colour indexes: no alpha
        return loadPicture(f.readWhole());
    if (!f.seek(0))
        throw RuntimeError(ErrPathFileAccess);
    return loadRaster(head, PictureFormat::Bmp, 0, &f, true);
}

QSize announcedPixelSize(const NativePath &path, PictureFormat *sniffed)
{
    PictureFile f(path);
    return announcedPixelSize(f, sniffed);
}

QSize announcedPixelSize(PictureFile &f, PictureFormat *sniffed)
{
    setReaderLimit();
    if (f.size() > MaxPictureFileBytes || !f.seek(0))
        return {};
    const QByteArray head = f.read(1024);
    const PictureFormat format = sniffFormat(head);
    if (sniffed)
        *sniffed = format;
    switch (format) {
    case PictureFormat::Unknown:
        return {};
    case PictureFormat::Wmf:
    case PictureFormat::Emf: {
        const QByteArray data = f.readWhole();
        MetafileInfo info;
        const bool ok = format == PictureFormat::Wmf ? readWmfInfo(data, &info) : readEmfInfo(data, &info);
        return ok ? info.pixels : QSize();
    }
    case PictureFormat::Bmp: {
        const QSize own = headerSize(head, format);
        if (own.isValid())
            return own;
        break;
    }
    case PictureFormat::Png: {
        // The IHDR's 16 bytes: Qt's reader would read every chunk before the
        // image data for it, and keep their texts.
        const QSize own = headerSize(head, format);
        return own.isValid() && !own.isEmpty() ? own : QSize();
    }
    default:
        break;
    }
    if (!f.seek(0))
        return {};
    QImageReader r(&f, qtFormat(format));
    r.setDecideFormatFromContent(false);
    return r.size();
}

qint64 iconDecodingPixels(QIODevice &file, bool extended)
{
    if (file.size() > MaxPictureFileBytes || !file.seek(0))
        return 0;
    const PictureFormat format = sniffFormat(file.peek(16));
    if (format != PictureFormat::Ico && format != PictureFormat::Cur)
        return 0;
    // Only the directory and the headers of the images are read.
    const detail::FileBytes b(file);
    qint64 pixels = 0;
    const int index = chooseIconEntry(b, nullptr);
    if (index >= 0) {
        const QSize size = iconEntrySize(b, index);
        if (!size.isEmpty())
            pixels = qint64(size.width()) * size.height();
        if (iconEntryIsPng(b, index)) // its header's bit depth
            pixels *= detail::pngPixelWeight(b.u8(qint64(b.u32(6 + qint64(index) * 16 + 12)) + 24));
    }
    // The extended picture object falls back on loadPicture when its own
    // choice cannot be decoded: the larger of the two, one after the other.
    if (extended)
        pixels = std::max(pixels, detail::iconFilePixels(b));
    return pixels;
}

qint64 iconDecodingPixels(const NativePath &path, bool extended)
{
    PictureFile f(path);
    return iconDecodingPixels(f, extended);
}

qint64 loaderHeldBytes(QIODevice &file, FileLoader loader)
{
    const qint64 size = file.size();
    if (size <= 0 || size > MaxPictureFileBytes || !file.seek(0))
        return 0;
    const QByteArray head = file.peek(1024);
    const PictureFormat format = sniffFormat(head);
    bool whole = true;
    switch (loader) {
    case FileLoader::Picture: // as loadPictureFile streams them
        whole = !(format == PictureFormat::Jpeg || format == PictureFormat::Gif || format == PictureFormat::Png ||
                  format == PictureFormat::Tiff || format == PictureFormat::Ico || format == PictureFormat::Cur ||
                  (format == PictureFormat::Bmp && !isRunLengthBitmap(head)));
        break;
    case FileLoader::Platform:
        whole = format != PictureFormat::Ico && format != PictureFormat::Cur;
        break;
    case FileLoader::Extended: {
        detail::BitmapLayout layout;
        whole = !(detail::bitmapLayout(head, size, layout) && layout.plainRows);
        break;
    }
    }
    qint64 held = whole ? size : 0;
    if (format == PictureFormat::Ico || format == PictureFormat::Cur) {
        // Qt's icon reader makes a second picture of a bitmap image with its
        // mask, about the image's bytes. A PNG image is read as it is
        // decoded, as a PNG file is.
        const detail::FileBytes b(file);
        const int index = chooseIconEntry(b, nullptr);
        if (index >= 0 && !iconEntryIsPng(b, index))
            held += b.u32(6 + qint64(index) * 16 + 8);
    }
    return held;
}

int decodedPixelWeight(QIODevice &file)
{
    if (file.size() > MaxPictureFileBytes || !file.seek(0))
        return 1;
    const QByteArray head = file.peek(33);
    if (sniffFormat(head) != PictureFormat::Png || head.mid(12, 4) != "IHDR" || head.size() < 25)
        return 1;
    return detail::pngPixelWeight(uchar(head[24]));
}

qint64 loaderHeldBytes(const NativePath &path, FileLoader loader)
{
    PictureFile f(path);
    return loaderHeldBytes(f, loader);
}

Picture loadPlatformPicture(const QByteArray &data)
{
    const PictureFormat f = sniffFormat(data);
    if (f == PictureFormat::Png || f == PictureFormat::Tiff)
        invalidPicture();
    return loadPicture(data);
}

Picture loadPlatformPictureFile(const NativePath &path)
{
    // Icons and cursors as loadPictureFile streams them; anything else whole.
    PictureFile f(path);
    if (f.size() > MaxPictureFileBytes)
        fileTooLarge(f.size());
    const QByteArray head = f.peek(1024);
    const PictureFormat format = sniffFormat(head);
    if (format != PictureFormat::Ico && format != PictureFormat::Cur)
        return loadPlatformPicture(f.readWhole());
    return loadRaster(head, format, 0, &f);
}

QImage LoadPictureGdiPlus(const QVariant &picFile, bool ownSize, const QSize &boxPixels, const QColor &backColour)
{
    QColor back = backColour;
    back.setAlpha(255);
    // A run-length bitmap drawn into a box is decoded band by band when it
    // can be: a small file may declare a large picture.
    QImage out;
    Picture pic;
    const int type = picFile.typeId();
    if (type == QMetaType::QString || picFile.metaType() == QMetaType::fromType<NativePath>()) {
        const NativePath path =
            type == QMetaType::QString ? NativePath(picFile.toString()) : picFile.value<NativePath>();
        try {
            // The file is opened once: a run-length bitmap is read whole, as
            // loadPictureFile reads it, and every other file streamed.
            PictureFile f(path);
            if (f.size() > MaxPictureFileBytes)
                fileTooLarge(f.size());
            const QByteArray head = ownSize ? QByteArray() : f.peek(1024);
            if (ownSize || sniffFormat(head) != PictureFormat::Bmp || !isRunLengthBitmap(head)) {
                pic = loadOpenPictureFile(f, 0);
            } else {
                const QByteArray runLength = f.readWhole();
                if (!runLengthInBands(runLength, boxPixels, back, out))
                    pic = loadPicture(runLength);
            }
        } catch (const RuntimeError &) {
            throw RuntimeError(999, QStringLiteral("Error loading picture ") + path.shown());
        }
    } else if (type == QMetaType::QByteArray) {
        try {
            const QByteArray data = picFile.toByteArray();
            if (ownSize || !runLengthInBands(data, boxPixels, back, out))
                pic = loadPicture(data);
        } catch (const RuntimeError &) {
            throw RuntimeError(999, QStringLiteral("Error loading picture"));
        }
    } else {
        throw RuntimeError(998, QStringLiteral("Passed invalid parameter as PicFile"));
    }
    if (out.isNull())
        out = pic.render(ownSize ? pic.pixelSize : boxPixels, back);
    // Drawn: the decoded picture goes, and the drawing is made opaque in its
    // own memory, not copied.
    pic = Picture();
    return std::move(out).convertToFormat(QImage::Format_RGB32);
}

bool savePictureBmp(const QImage &image, const QString &path, int *error)
{
    if (error)
        *error = EINVAL;
    if (image.isNull())
        return false;
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buf, "BMP"))
        return false;
    return plat::writeFileNoLink(path, bytes, error);
}

} // namespace plat::pic
