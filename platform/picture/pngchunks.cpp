#include "platform/picture/pngchunks_p.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <deque>

namespace plat::pic::detail {

namespace {

quint32 be32(QByteArrayView b, qsizetype at)
{
    return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8) |
           quint32(uchar(b[at + 3]));
}

// The chunks a reader keeps in memory and no picture shows.
bool showsNothing(QByteArrayView type)
{
    return type == QByteArrayView("tEXt") || type == QByteArrayView("zTXt") || type == QByteArrayView("iTXt") ||
           type == QByteArrayView("eXIf") || type == QByteArrayView("sPLT");
}

} // namespace

// The PNG's bytes less the chunks left out, read from the source a block at a
// time. The chunks are walked as far as the reader has read: the next
// chunk's header is looked at only when the reader reaches it, in the block
// that then holds the reader's next bytes, so the source is read once, in
// order, for both.
class PngForReader::View : public QIODevice {
public:
    View(QIODevice &source, qint64 start, qint64 length) : m_source(source), m_start(start), m_length(length)
    {
        m_ended = m_length <= 0;
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    // Exact once the walk has ended (as it has whenever the reader is in the
    // PNG's last chunk); until then as if the rest were all handed on.
    qint64 size() const override { return m_ended ? m_viewEnd : m_viewEnd + (m_length - m_next); }
    qint64 leftOut() const { return m_leftOut; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 from = pos(); // unbuffered: where the next byte comes from
        if (maxSize <= 0)
            return 0;
        if (m_parts.empty() ? from < m_viewEnd : from < m_parts.front().viewAt)
            restart(); // back before what is kept: walked again from the start
        while (!m_parts.empty() && m_parts.front().viewAt + m_parts.front().bytes <= from)
            m_parts.pop_front();
        qint64 done = 0;
        while (done < maxSize) {
            const qint64 at = from + done;
            if (at >= m_viewEnd) {
                if (!walkOne())
                    break;
                continue;
            }
            const auto part =
                std::find_if(m_parts.cbegin(), m_parts.cend(), [&](const Part &p) { return at < p.viewAt + p.bytes; });
            if (part == m_parts.cend() || at < part->viewAt)
                break; // never: the parts cover [front, m_viewEnd)
            const qint64 into = at - part->viewAt;
            const QByteArrayView got = bytesAt(part->pngAt + into, std::min(maxSize - done, part->bytes - into));
            if (got.isEmpty())
                return done > 0 ? done : -1; // the source cannot be read
            std::memcpy(data + done, got.data(), size_t(got.size()));
            done += got.size();
        }
        return done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Bytes handed on: view [viewAt, viewAt + bytes) is the PNG's [pngAt, ...).
    struct Part {
        qint64 viewAt, pngAt, bytes;
    };
    static constexpr qint64 BlockBytes = 64 * 1024;

    void restart()
    {
        m_parts.clear();
        m_viewEnd = m_next = m_kept = m_leftOut = 0;
        m_ended = m_length <= 0;
    }

    void pass(qint64 pngAt, qint64 bytes)
    {
        if (bytes <= 0)
            return;
        if (!m_parts.empty() && m_parts.back().pngAt + m_parts.back().bytes == pngAt)
            m_parts.back().bytes += bytes;
        else
            m_parts.push_back({m_viewEnd, pngAt, bytes});
        m_viewEnd += bytes;
    }

    // The PNG's bytes from pngAt, at most want of them, from the block; the
    // block is filled from pngAt when it does not hold pngAt (or, together,
    // all want bytes). Empty at the PNG's end and when the source fails.
    QByteArrayView bytesAt(qint64 pngAt, qint64 want, bool together = false)
    {
        want = std::min(want, m_length - pngAt);
        if (want <= 0)
            return {};
        const qint64 blockEnd = m_blockAt + m_block.size();
        if (pngAt < m_blockAt || pngAt >= blockEnd || (together && pngAt + want > blockEnd)) {
            m_blockAt = pngAt;
            m_block.resize(qsizetype(std::min(BlockBytes, m_length - pngAt)));
            const qint64 got = m_source.seek(m_start + pngAt) ? m_source.read(m_block.data(), m_block.size()) : -1;
            m_block.resize(qsizetype(std::max<qint64>(got, 0)));
        }
        return QByteArrayView(m_block).sliced(pngAt - m_blockAt,
                                              std::clamp<qint64>(m_blockAt + m_block.size() - pngAt, 0, want));
    }

    // Whether the text chunk at m_next (declared: its data's length) holds
    // compressed text; one whose flag cannot be found counts as compressed.
    bool compressedText(QByteArrayView type, quint32 declared)
    {
        if (type == QByteArrayView("zTXt"))
            return true;
        if (type != QByteArrayView("iTXt"))
            return false;
        // Its keyword (1 to 79 bytes), a zero, then the flag.
        const QByteArrayView chunk = bytesAt(m_next, 8 + std::min<qint64>(declared, 81), true);
        const QByteArrayView data = chunk.size() > 8 ? chunk.sliced(8) : QByteArrayView();
        const qsizetype zero = data.indexOf('\0');
        return zero < 0 || zero + 1 >= data.size() || data[zero + 1] != '\0';
    }

    // Decides the next chunk: handed on, left out, or the end of what the
    // reader gets. False when nothing more comes.
    bool walkOne()
    {
        if (m_ended)
            return false;
        if (m_next == 0) { // the signature
            m_next = std::min<qint64>(8, m_length);
            pass(0, m_next);
            m_ended = m_next >= m_length;
            return true;
        }
        const QByteArrayView header = bytesAt(m_next, 8, true);
        if (header.size() < 8) { // cut in a chunk's header: handed on as it is
            pass(m_next, m_length - m_next);
            m_ended = true;
            return true;
        }
        const quint32 declared = be32(header, 0);
        if (declared > 0x7FFFFFFFu || m_next + 8 + qint64(declared) > m_length) {
            // More than the data hold (or than any chunk may): the data end
            // before it, as a file cut short there.
            m_ended = true;
            return false;
        }
        const QByteArray type = header.sliced(4, 4).toByteArray();
        const qint64 chunkEnd = std::min(m_next + 12 + qint64(declared), m_length);
        if (type == "IEND") { // what follows plays no part
            pass(m_next, chunkEnd - m_next);
            m_ended = true;
            return true;
        }
        bool keep = true;
        if (showsNothing(type)) {
            const qint64 bytes = chunkEnd - m_next;
            keep = !compressedText(type, declared) && m_kept + bytes <= PngKeptMetadataBytes;
            (keep ? m_kept : m_leftOut) += bytes;
        }
        if (keep)
            pass(m_next, chunkEnd - m_next);
        m_next = chunkEnd;
        m_ended = m_next >= m_length;
        return true;
    }

    QIODevice &m_source;
    const qint64 m_start, m_length;
    std::deque<Part> m_parts; // those the reader has not yet read past
    qint64 m_viewEnd = 0;     // the view's bytes decided so far
    qint64 m_next = 0;        // where the next chunk starts in the PNG
    qint64 m_kept = 0, m_leftOut = 0;
    bool m_ended = false;
    QByteArray m_block;
    qint64 m_blockAt = 0;
};

PngForReader::PngForReader(QIODevice &source, qint64 start, qint64 length)
{
    const qint64 sourceSize = std::max<qint64>(0, source.size());
    start = std::clamp<qint64>(start, 0, sourceSize);
    length = length < 0 ? sourceSize - start : std::min(length, sourceSize - start);
    m_view = std::make_unique<View>(source, start, length);
}

PngForReader::~PngForReader() = default;

QIODevice &PngForReader::device()
{
    return *m_view;
}

qint64 PngForReader::leftOutBytes() const
{
    return m_view->leftOut();
}

QImage decodePng(QByteArrayView png)
{
    QByteArray raw = QByteArray::fromRawData(png.data(), png.size());
    QBuffer buf(&raw);
    if (!buf.open(QIODevice::ReadOnly))
        return {};
    PngForReader source(buf);
    QImageReader r(&source.device(), "png");
    return r.read();
}

} // namespace plat::pic::detail
