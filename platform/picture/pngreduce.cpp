// PNG files of 8-bit colours reduced a band of rows at a time, read with
// libpng's row interface. libpng reports errors by a long jump: the reading
// itself runs in pngPass, which holds no object with a destructor; whatever
// it fills lives in its callers.

#include "platform/picture/areareduce_p.h"
#include "platform/picture/bmpreduce.h"
#include "platform/picture/picture.h"
#include "platform/picture/pngchunks_p.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

namespace plat::pic {

namespace {

struct PngHeader {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    bool transparentColour = false;
};

// What libpng reads from: the PNG as a reader is handed it, and whether the
// rows are read (the chunks after them come next).
struct PngSource {
    QIODevice *device = nullptr;
    bool readingEnd = false;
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
    auto *source = static_cast<PngSource *>(png_get_io_ptr(png));
    QIODevice *device = source->device;
    // A file that ends within its end chunk's check is taken, as Qt's
    // reader takes it: that check is the one every end chunk has.
    if (source->readingEnd && length == 4 && device->size() - device->pos() < 4) {
        static constexpr unsigned char EndCheck[4] = {0xAE, 0x42, 0x60, 0x82};
        std::memcpy(data, EndCheck, 4);
        device->seek(device->size());
        return;
    }
    if (length > size_t(MaxPictureFileBytes) ||
        device->read(reinterpret_cast<char *>(data), qint64(length)) != qint64(length))
        png_error(png, "cut short");
}

void failed(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void warned(png_structp, png_const_charp)
{
}

// How one pass over a PNG ended.
enum class Pass {
    Read,      // every row and the end chunk
    Other,     // not the expected layout: nothing was read into the sink
    Damaged,   // damaged before the last row
    DamagedEnd // every row read, then damaged or cut in the chunks after them
};

// Reads the header of the PNG in source (from its start) and, when it has the
// sink's layout, its rows into the sink and the chunks after them, as Qt's
// reader reads them (the same libpng, the same options).
Pass pngPass(PngSource *source, PngHeader *header, RowSink *sink)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, warned);
    if (!png)
        return Pass::Damaged;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Pass::Damaged;
    }
    // Set before every jump back here; volatile: its value after a jump is
    // the one set last.
    volatile bool rowsRead = false;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return rowsRead ? Pass::DamagedEnd : Pass::Damaged;
    }
    png_set_read_fn(png, source, readSource);
    png_set_user_limits(png, MaxPictureSide, MaxPictureSide);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON); // as Qt's reader
#endif
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->depth = png_get_bit_depth(png, info);
    header->colourType = png_get_color_type(png, info);
    header->interlace = png_get_interlace_type(png, info);
    header->transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (!sameLayout(*header, sink->expected)) { // a transparent colour, or the file changed
        png_destroy_read_struct(&png, &info, nullptr);
        return Pass::Other;
    }
    for (png_uint_32 y = 0; y < header->height; ++y) {
        png_read_row(png, sink->row, nullptr);
        sink->take(sink, qint64(y), sink->row);
    }
    rowsRead = true;
    source->readingEnd = true;
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return Pass::Read;
}

struct Plan {
    PngHeader header;
    BitmapReduction reduction;
    bool alpha = false;
};

// The plan for the PNG file in source from its header chunk (IHDR) alone,
// the first chunk of every PNG: nothing further is read before the rows.
// Whether the file holds a transparent colour, and whether its chunks reach
// their end, is found as it is read.
std::optional<Plan> planFor(QIODevice &source, const ReduceFit &fit)
{
    if (!fit || source.size() > MaxPictureFileBytes || !source.seek(0))
        return std::nullopt;
    const QByteArray head = source.peek(8 + 8 + 13);
    if (head.size() != 8 + 8 + 13 || png_sig_cmp(reinterpret_cast<png_const_bytep>(head.constData()), 0, 8) != 0 ||
        head.mid(8, 8) != QByteArrayView("\0\0\0\x0DIHDR", 8))
        return std::nullopt;
    const auto be32 = [&](int at) {
        return (png_uint_32(uchar(head[at])) << 24) | (png_uint_32(uchar(head[at + 1])) << 16) |
               (png_uint_32(uchar(head[at + 2])) << 8) | png_uint_32(uchar(head[at + 3]));
    };
    Plan p;
    PngHeader &h = p.header;
    h.width = be32(16);
    h.height = be32(20);
    h.depth = uchar(head[24]);
    h.colourType = uchar(head[25]);
    h.interlace = uchar(head[28]);
    if (h.depth != 8 || h.interlace != PNG_INTERLACE_NONE ||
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

QImage reducedPng(QIODevice &source, const ReduceFit &fit, const QColor &back, QSize *own, bool *damaged)
{
    if (damaged)
        *damaged = false;
    const std::optional<Plan> p = planFor(source, fit);
    if (!p)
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
    // One pass over the file: its chunks walked as its rows are read.
    detail::PngForReader png(source);
    PngSource from;
    from.device = &png.device();
    PngHeader header;
    const Pass pass = pngPass(&from, &header, &sink);
    if (pass == Pass::DamagedEnd && damaged)
        *damaged = true; // the reader of the whole picture reads the same chunks after the rows
    if (pass != Pass::Read)
        return {};
    QImage out = reducer.result();
    if (!out.isNull() && own)
        *own = p->reduction.own;
    return out;
}

} // namespace plat::pic
