#pragma once
// Picture loading: BMP, JPEG, GIF, PNG, TIFF, ICO, CUR, WMF and EMF, the
// format taken from the bytes, never from the file name. Results are QImage
// (or, for metafiles, the file's bytes with a player); every function here may
// run off the user-interface thread.
//
// Three doors:
// - loadPicture: every format, with natural size, frame and page counts;
// - loadPlatformPicture: the system's own picture loader, which refuses PNG and
//   TIFF ("Invalid picture");
// - LoadPictureGdiPlus: decodes and draws the picture, scaled, onto an opaque
//   back colour, reporting errors 998 and 999.

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QIODevice>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariant>

namespace plat::pic {

enum class PictureFormat { Unknown, Bmp, Jpeg, Gif, Png, Tiff, Ico, Cur, Wmf, Emf };

// "bmp", "jpeg", "gif", "png", "tiff", "ico", "cur", "wmf", "emf", "unknown".
QString formatName(PictureFormat format);

PictureFormat sniffFormat(QByteArrayView data);

// Limits on what is decoded: pictures above them are refused with error 7 and
// a text that names the size, instead of failing for want of memory.
constexpr qint64 MaxPicturePixels = 64LL * 1024 * 1024;
constexpr int MaxPictureSide = 32767;
constexpr qint64 MaxPictureFileBytes = 256LL * 1024 * 1024;

struct Picture {
    PictureFormat format = PictureFormat::Unknown;
    QSize pixelSize;     // natural size in pixels
    QSize twips;         // natural size in twips (15 a pixel)
    int frames = 0;      // GIF: frames in the file; other formats 1
    int pages = 0;       // TIFF: pages in the file; other formats 1
    int page = 0;        // the page decoded (TIFF), from 0
    QPoint hotSpot;      // cursors: the hot spot the file gives
    QImage image;        // raster pictures: the first frame or the chosen page; EXIF orientation not applied
    QByteArray metafile; // WMF and EMF: the file's bytes, drawn at any size by render()
    // A bitmap file that ends before its last row (an interrupted copy): the
    // rows it holds are drawn and the rest is black, the same on every load.
    bool cutShort = false;

    bool isNull() const { return format == PictureFormat::Unknown; }
    bool isMetafile() const { return format == PictureFormat::Wmf || format == PictureFormat::Emf; }

    // The picture drawn scaled to exactly size over back (transparent: none).
    // Throws plat::RuntimeError 5 for an empty size and 7 above the limits.
    QImage render(const QSize &size, const QColor &back = Qt::transparent) const;
};

// A file's path as the file system holds it, byte for byte. A name read from a
// folder need not be valid UTF-8, and such a name does not survive a trip
// through QString: it is carried here as its bytes.
struct NativePath {
    NativePath() = default;
    // A path held as text (typed, or read from a file), encoded as the file
    // system's names are.
    NativePath(const QString &path) : bytes(QFile::encodeName(path)) {}
    static NativePath fromBytes(const QByteArray &bytes)
    {
        NativePath p;
        p.bytes = bytes;
        return p;
    }
    bool isEmpty() const { return bytes.isEmpty(); }
    // The path as shown: a byte that is not UTF-8 as a replacement character.
    QString shown() const { return QFile::decodeName(bytes); }

    QByteArray bytes;
};

// A picture file opened for reading. Every picture file is read through one:
// only a regular file is opened (links resolved; a folder, a device, a FIFO or
// a socket is refused without being opened), the opened descriptor is checked
// again, and no more than MaxPictureFileBytes + 1 bytes are ever read from it,
// whatever size the file claims or grows to. Small reads (a PNG's reader asks
// for a chunk's header at a time) come from a buffer of its own, filled a
// block at a time; large ones go straight into the caller's memory.
class PictureFile : public QIODevice {
public:
    // Throws plat::RuntimeError 53 "File not found" (also a link to nothing),
    // 75 "Path/File access error" (anything but a regular file), 70
    // "Permission denied".
    explicit PictureFile(const NativePath &path);
    ~PictureFile() override;
    PictureFile(const PictureFile &) = delete;
    PictureFile &operator=(const PictureFile &) = delete;

    bool isSequential() const override { return false; }
    // The size the file claimed when it was opened.
    qint64 size() const override { return m_size; }
    void close() override;

    // The whole file from its start. Throws 7 (naming the size) above
    // MaxPictureFileBytes, 75 when reading fails.
    QByteArray readWhole();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Reads into data at offset at of the file; -1 when reading fails.
    qint64 readAt(char *data, qint64 bytes, qint64 at);

    int m_fd = -1;
    qint64 m_size = 0;
    QByteArray m_buffer;   // file bytes from m_bufferAt on
    qint64 m_bufferAt = 0; // where they start in the file
    qint64 m_buffered = 0; // how many it holds
};

// image scaled smoothly to exactly size. A large colour-index picture is
// reduced a band of rows at a time: reduced whole, it would be held once more
// in 32-bit colour.
QImage scaledSmoothly(const QImage &image, const QSize &size);

// Throw plat::RuntimeError: 53 "File not found", 75 "Path/File access error",
// 481 "Invalid picture" (not a picture, or damaged), 7 (above the limits),
// 5 (a page that the file does not have).
Picture loadPicture(const QByteArray &data, int page = 0);
Picture loadPictureFile(const NativePath &path, int page = 0);

// A bitmap file's colours as they are stored, opaque: the fourth byte of
// 32-bit pixels and an alpha mask play no part (pictures copied straight,
// such as a skin's edges). Throws as loadPictureFile, 481 for a file that is
// no bitmap.
Picture loadBitmapColours(const NativePath &path);

// The size in pixels a picture file announces, read from its header without
// decoding it (a metafile's at its own size), and the format its bytes show;
// empty when the header does not tell it. Throws as PictureFile does.
QSize announcedPixelSize(const NativePath &path, PictureFormat *format = nullptr);
// The same for the picture file open in file.
QSize announcedPixelSize(PictureFile &file, PictureFormat *format = nullptr);

// The 32-bit pixels each pixel of the picture in file (a picture file's
// bytes) takes as it is decoded, read from its header: 2 for a PNG of 16 bits
// a channel (Qt's reader gives 8 bytes a pixel), 1 for every other picture.
int decodedPixelWeight(QIODevice &file);

// The pixels of the image of an icon or cursor file that is decoded, read
// from that image's own header (a PNG's IHDR, a bitmap's info header), not
// from the directory's one-byte sizes: the image loadPicture decodes, or with
// extended the larger of it and the one the extended picture object decodes
// as the picture browser loads an icon (IconSize -1, no wanted size). In
// 32-bit pixels: a PNG image of 16 bits a channel counts twice. 0 when none
// is, and for any other file. Throws as PictureFile does.
qint64 iconDecodingPixels(const NativePath &path, bool extended);
// The same for the file open in file (a picture file's bytes).
qint64 iconDecodingPixels(QIODevice &file, bool extended);

// The loaders of a picture file.
enum class FileLoader {
    Picture,  // loadPictureFile, and LoadPictureGdiPlus with a path
    Platform, // loadPlatformPictureFile
    Extended, // the extended picture object's LoadPicture with a path
};

// The bytes of a picture file that loader holds in memory while it decodes
// the file, beside the picture: the whole file where it reads the file whole
// (loadPictureFile: metafiles, run-length bitmaps and files of no known
// format; the platform's loader: every file but an icon or cursor; the
// extended picture object: every file but a bitmap of plain rows), and for an
// icon or cursor whose image is a bitmap that image's bytes (Qt's icon reader
// makes a second picture of it with its mask). 0 for a file read as it is
// decoded (a PNG, also the image of an icon or cursor), and for one refused
// before it is read. Throws as PictureFile does.
qint64 loaderHeldBytes(const NativePath &path, FileLoader loader);
// The same for the file open in file (a picture file's bytes).
qint64 loaderHeldBytes(QIODevice &file, FileLoader loader);

// The system's own picture loader: as loadPicture, but PNG and TIFF data are
// refused with 481 "Invalid picture", as that loader refused them.
Picture loadPlatformPicture(const QByteArray &data);
Picture loadPlatformPictureFile(const NativePath &path);

// Decodes picFile (a path as QString or NativePath, or the whole file as
// QByteArray) and draws it with smooth scaling onto an opaque back colour: at
// its own pixel size when ownSize is true, otherwise at boxPixels. Transparent
// and uncovered parts show backColour.
// Throws plat::RuntimeError 999 "Error loading picture <path>" (source "GDI+
// Module"; no path for bytes) when the data cannot be decoded, 998 "Passed
// invalid parameter as PicFile" for any other kind of value, 5 for an empty box.
QImage LoadPictureGdiPlus(const QVariant &picFile, bool ownSize, const QSize &boxPixels, const QColor &backColour);

// The error source of LoadPictureGdiPlus's errors.
inline constexpr const char *GdiPlusErrorSource = "GDI+ Module";

// Saves a picture box's image as a 24-bit BMP file, written whole and safely
// and never through a symbolic link (it goes into a database); false when it
// could not be, error (when given) receiving the errno.
bool savePictureBmp(const QImage &image, const QString &path, int *error = nullptr);

} // namespace plat::pic
