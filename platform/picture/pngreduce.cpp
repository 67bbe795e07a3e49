// PNG files of 8-bit colours reduced a band of rows at a time, read with
// libpng's row interface. libpng reports errors by a long jump: the reading
// itself runs in pngPass, which holds no object with a destructor; whatever
// it fills lives in its callers.

#include "platform/picture/areareduce_p.h"
#include "platform/picture/bmpreduce.h"
#include "platform/picture/picture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace plat::pic {

namespace {

struct PngHeader {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    bool transparentColour = false;
};

// Where the rows go: called for each row of header.width pixels, 3 bytes
// (red first) or 4 with alpha, once the header is the expected one (row has
// room for such a row).
struct RowSink {
    void (*take)(RowSink *self, qint64 y, const unsigned char *row);
    unsigned char *row;
    PngHeader expected;
};

bool sameLayout(const PngHeader &a, const PngHeader &b)
{
    return a.width == b.width && a.height == b.height && a.depth == b.depth && a.colourType == b.colourType &&
           a.interlace == b.interlace && a.transparentColour == b.transparentColour;
}

void readSource(png_structp png, png_bytep data, size_t length)
{
    auto *source = static_cast<QIODevice *>(png_get_io_ptr(png));
    if (length > size_t(MaxPictureFileBytes) ||
        source->read(reinterpret_cast<char *>(data), qint64(length)) != qint64(length))
        png_error(png, "cut short");
}

void failed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void warned(png_structp, png_const_charp)
{
}

// Reads the header of the PNG file in source (from its start) and, with a
// sink, its rows and the chunks after them. False when the file is damaged.
bool pngPass(QIODevice *source, PngHeader *header, RowSink *sink)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, warned);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, source, readSource);
    png_set_user_limits(png, MaxPictureSide, MaxPictureSide);
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->depth = png_get_bit_depth(png, info);
    header->colourType = png_get_color_type(png, info);
    header->interlace = png_get_interlace_type(png, info);
    header->transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (sink) {
        if (!sameLayout(*header, sink->expected)) { // the file changed since
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        for (png_uint_32 y = 0; y < header->height; ++y) {
            png_read_row(png, sink->row, nullptr);
            sink->take(sink, qint64(y), sink->row);
        }
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Whether the chunks of the PNG file in source, walked from its signature,
// reach a whole end chunk (IEND) inside the file: false for a file cut short
// and for a chunk whose length no PNG chunk has. Bytes after the end chunk
// (appended by other tools, padding) play no part. Only the chunks' headers
// are read, a small block at a time; each step moves on by at least a
// chunk's header, so the walk ends within the file's size.
bool reachesEndChunk(QIODevice &source, qint64 fileSize)
{
    constexpr qint64 BlockBytes = 4096;
    QByteArray block;
    qint64 blockAt = 0;
    // The 12 bytes at `at` (a chunk's length and type, and for the end chunk
    // its check), from the block read last when it holds them.
    const auto headerAt = [&](qint64 at) -> QByteArrayView {
        if (at < blockAt || at + 12 > blockAt + block.size()) {
            if (!source.seek(at))
                return {};
            block = source.read(std::min(BlockBytes, fileSize - at));
            blockAt = at;
            if (block.size() < 12)
                return {};
        }
        return QByteArrayView(block).sliced(at - blockAt, 12);
    };
    const auto be32 = [](QByteArrayView b, int at) {
        return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8) |
               quint32(uchar(b[at + 3]));
    };
    static constexpr char End[] = "\0\0\0\0IEND\xAE\x42\x60\x82";
    for (qint64 at = 8; at + 12 <= fileSize;) {
        const QByteArrayView header = headerAt(at);
        if (header.size() != 12)
            return false;
        const quint32 length = be32(header, 0);
        if (length > 0x7FFFFFFFu) // beyond what a chunk may hold
            return false;
        if (header.sliced(4, 4) == QByteArrayView("IEND"))
            return header == QByteArrayView(End, 12);
        at += 12 + qint64(length);
    }
    return false;
}

struct Plan {
    PngHeader header;
    BitmapReduction reduction;
    bool alpha = false;
};

std::optional<Plan> planFor(QIODevice &source, const ReduceFit &fit)
{
    if (!fit)
        return std::nullopt;
    const qint64 fileSize = source.size();
    if (fileSize <= 8 + 12 || fileSize > MaxPictureFileBytes)
        return std::nullopt;
    // A file whose chunks do not reach their end chunk was cut short: its
    // rows would be read to the end only to be refused there. It is read
    // whole, and charged so, from the start.
    if (!reachesEndChunk(source, fileSize) || !source.seek(0))
        return std::nullopt;
    const QByteArray signature = source.peek(8);
    if (signature.size() != 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(signature.constData()), 0, 8) != 0)
        return std::nullopt;
    Plan p;
    if (!pngPass(&source, &p.header, nullptr))
        return std::nullopt;
    const PngHeader &h = p.header;
    if (h.depth != 8 || h.interlace != PNG_INTERLACE_NONE || h.transparentColour ||
        (h.colourType != PNG_COLOR_TYPE_RGB && h.colourType != PNG_COLOR_TYPE_RGB_ALPHA))
        return std::nullopt;
    if (h.width < 1 || h.height < 1 || h.width > png_uint_32(MaxPictureSide) ||
        h.height > png_uint_32(MaxPictureSide) || qint64(h.width) * h.height > MaxPicturePixels)
        return std::nullopt;
    p.alpha = h.colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    const QSize own(int(h.width), int(h.height));
    const QSize size = fit(own).expandedTo(QSize(1, 1));
    if (size.width() >= own.width() || size.height() >= own.height())
        return std::nullopt; // not reduced: read whole
    // A row as read and one drawn over the background, the result and its
    // sums; libpng's own buffers hold about two rows more.
    const qint64 rowBytes = qint64(h.width) * (p.alpha ? 4 : 3);
    const qint64 heldBytes = 4 * rowBytes + detail::AreaReducer::heldBytes(size.width(), size.height());
    p.reduction = {own, size, (heldBytes + 3) / 4};
    return p;
}

struct ReduceSink : RowSink {
    detail::AreaReducer *reducer = nullptr;
    unsigned char *flat = nullptr; // a row drawn over the background
    qint64 width = 0;
    bool alpha = false;
    QRgb back = 0;
};

// Each pixel over the background as the painter draws it: premultiplied,
// then the background's share added.
void reduceRow(RowSink *self, qint64 y, const unsigned char *row)
{
    auto *s = static_cast<ReduceSink *>(self);
    if (!s->alpha) {
        s->reducer->addRow(y, row, true);
        return;
    }
    const unsigned char *p = row;
    unsigned char *d = s->flat;
    for (qint64 x = 0; x < s->width; ++x, p += 4, d += 3) {
        const QRgb over = qPremultiply(qRgba(p[0], p[1], p[2], p[3]));
        const int rest = 255 - p[3];
        const auto mix = [&](int src, int bg) { return (src * 255 + bg * rest + 127) / 255; };
        d[0] = uchar(mix(qRed(over), qRed(s->back)));
        d[1] = uchar(mix(qGreen(over), qGreen(s->back)));
        d[2] = uchar(mix(qBlue(over), qBlue(s->back)));
    }
    s->reducer->addRow(y, s->flat, true);
}

} // namespace

std::optional<BitmapReduction> pngReduction(QIODevice &source, const ReduceFit &fit)
{
    const std::optional<Plan> p = planFor(source, fit);
    if (!p)
        return std::nullopt;
    return p->reduction;
}

QImage reducedPng(QIODevice &source, const ReduceFit &fit, const QColor &back, QSize *own)
{
    const std::optional<Plan> p = planFor(source, fit);
    if (!p || !source.seek(0))
        return {};
    const qint64 width = p->header.width;
    detail::AreaReducer reducer(width, p->header.height, p->reduction.size.width(), p->reduction.size.height());
    std::vector<unsigned char> row, flat;
    try {
        row.resize(size_t(width * (p->alpha ? 4 : 3)));
        flat.resize(size_t(width * 3));
    } catch (const std::bad_alloc &) {
        return {};
    }
    ReduceSink sink;
    sink.take = reduceRow;
    sink.row = row.data();
    sink.reducer = &reducer;
    sink.flat = flat.data();
    sink.width = width;
    sink.alpha = p->alpha;
    sink.back = back.rgb() | 0xFF000000u;
    sink.expected = p->header;
    PngHeader header;
    if (!pngPass(&source, &header, &sink))
        return {};
    QImage out = reducer.result();
    if (!out.isNull() && own)
        *own = p->reduction.own;
    return out;
}

} // namespace plat::pic
