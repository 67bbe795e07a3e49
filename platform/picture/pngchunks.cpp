#include "platform/picture/pngchunks_p.h"

#include "platform/errors.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace plat::pic::detail {

namespace {

quint32 be32(QByteArrayView b, qsizetype at)
{
    return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8) |
           quint32(uchar(b[at + 3]));
}

bool isText(QByteArrayView type)
{
    return type == QByteArrayView("tEXt") || type == QByteArrayView("zTXt") || type == QByteArrayView("iTXt");
}

} // namespace

PngChunks walkPngChunks(QIODevice &source, qint64 start, qint64 length)
{
    PngChunks walk;
    const qint64 sourceSize = source.size();
    if (start < 0 || start > sourceSize)
        return walk;
    const qint64 size = length < 0 ? sourceSize - start : std::min(length, sourceSize - start);
    const qint64 was = source.pos();
    constexpr qint64 BlockBytes = 4096, HeaderBytes = 64;
    QByteArray block;
    qint64 blockAt = 0;
    // The want bytes at `at` (from the PNG's start) from the block read last
    // when it holds them; fewer at the data's end or when reading fails. A
    // block goes on from the last one where the chunks are small; past a
    // large chunk only its next header is read.
    const auto bytesAt = [&](qint64 at, qint64 want) -> QByteArrayView {
        want = std::min(want, size - at);
        if (at < blockAt || at + want > blockAt + block.size()) {
            const bool next = at >= blockAt && at <= blockAt + block.size();
            block.clear();
            blockAt = at;
            if (!source.seek(start + at))
                return {};
            block = source.read(std::min(next ? BlockBytes : HeaderBytes, size - at));
        }
        return QByteArrayView(block).sliced(at - blockAt, std::min<qint64>(want, blockAt + block.size() - at));
    };
    static constexpr char End[] = "\0\0\0\0IEND\xAE\x42\x60\x82";
    for (qint64 at = 8; at < size;) {
        const QByteArrayView header = bytesAt(at, 8 + 13);
        if (header.size() < 8)
            break; // cut in a chunk's header
        const quint32 declared = be32(header, 0);
        const QByteArrayView type = header.sliced(4, 4);
        if (declared > 0x7FFFFFFFu) { // beyond what a chunk may hold
            walk.end = PngChunks::End::Overrun;
            break;
        }
        const qint64 dataEnd = at + 8 + qint64(declared);
        if (dataEnd > size) {
            walk.end = PngChunks::End::Overrun;
            break;
        }
        if (at == 8 && type == QByteArrayView("IHDR") && declared == 13 && header.size() >= 16)
            walk.header = QSize(int(std::min<quint32>(be32(header, 8), INT_MAX)),
                                int(std::min<quint32>(be32(header, 12), INT_MAX)));
        if (type == QByteArrayView("IEND")) {
            if (dataEnd + 4 > size) {
                walk.end = PngChunks::End::CheckCut;
            } else {
                walk.end = PngChunks::End::Whole;
                walk.standardEnd = bytesAt(at, 12) == QByteArrayView(End, 12);
            }
            break;
        }
        if (isText(type)) {
            walk.text.emplace_back(at, std::min(dataEnd + 4, size) - at);
            walk.textBytes += walk.text.back().second;
        }
        at = dataEnd + 4;
    }
    source.seek(was);
    return walk;
}

PngChunks walkPngChunks(QByteArrayView png)
{
    QByteArray raw = QByteArray::fromRawData(png.data(), png.size());
    QBuffer buf(&raw);
    if (!buf.open(QIODevice::ReadOnly))
        return {};
    return walkPngChunks(buf);
}

bool pngFits(QByteArrayView png)
{
    return walkPngChunks(png).fits();
}

QImage decodePng(QByteArrayView png)
{
    QByteArray raw = QByteArray::fromRawData(png.data(), png.size());
    QBuffer buf(&raw);
    if (!buf.open(QIODevice::ReadOnly))
        return {};
    try {
        PngForReader source(buf);
        QImageReader r(&source.device(), "png");
        return r.read();
    } catch (const RuntimeError &) {
        return {};
    }
}

// The PNG's bytes less the parts left out, read from the source on demand.
class PngForReader::View : public QIODevice {
public:
    View(QIODevice &source, qint64 start, qint64 length, const std::vector<std::pair<qint64, qint64>> &leftOut)
        : m_source(source)
    {
        qint64 from = 0;
        for (const auto &[at, bytes] : leftOut) {
            if (at > from)
                addPart(start + from, at - from);
            from = at + bytes;
        }
        if (length > from)
            addPart(start + from, length - from);
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 at = pos(); // unbuffered: where the next byte comes from
        qint64 done = 0;
        auto part = std::upper_bound(m_parts.cbegin(), m_parts.cend(), at,
                                     [](qint64 v, const Part &p) { return v < p.viewAt; });
        if (part == m_parts.cbegin())
            return 0;
        --part;
        for (; part != m_parts.cend() && done < maxSize; ++part) {
            const qint64 into = at - part->viewAt;
            if (into >= part->bytes)
                continue;
            const qint64 want = std::min(maxSize - done, part->bytes - into);
            if (!m_source.seek(part->sourceAt + into))
                return done > 0 ? done : -1;
            const qint64 got = m_source.read(data + done, want);
            if (got < 0)
                return done > 0 ? done : -1;
            done += got;
            at += got;
            if (got < want)
                break;
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Part {
        qint64 viewAt, sourceAt, bytes;
    };
    void addPart(qint64 sourceAt, qint64 bytes)
    {
        m_parts.push_back({m_size, sourceAt, bytes});
        m_size += bytes;
    }
    QIODevice &m_source;
    std::vector<Part> m_parts;
    qint64 m_size = 0;
};

PngForReader::PngForReader(QIODevice &source, qint64 start, qint64 length) : m_source(source)
{
    const qint64 sourceSize = source.size();
    start = std::clamp<qint64>(start, 0, sourceSize);
    length = length < 0 ? sourceSize - start : std::min(length, sourceSize - start);
    m_chunks = walkPngChunks(source, start, length);
    if (!m_chunks.fits())
        throw RuntimeError(481);
    const bool leaveOutText = m_chunks.textBytes > PngTextKeptBytes;
    if (leaveOutText || start != 0 || length != sourceSize)
        m_view = new View(source, start, length, leaveOutText ? m_chunks.text : decltype(m_chunks.text)());
    else if (!source.seek(0))
        throw RuntimeError(481);
}

QIODevice &PngForReader::device()
{
    if (m_view)
        return *m_view;
    return m_source;
}

PngForReader::~PngForReader()
{
    delete m_view;
}

} // namespace plat::pic::detail
