#pragma once
// Bounds-checked little-endian reading of untrusted bytes. Every read outside
// the view yields 0 and never touches memory beyond it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <QByteArrayView>
#include <QIODevice>

namespace plat::pic::detail {

class Bytes {
public:
    Bytes() = default;
    Bytes(const void *data, qint64 size) : m_data(static_cast<const unsigned char *>(data)), m_size(size < 0 ? 0 : size)
    {
    }
    explicit Bytes(QByteArrayView v) : Bytes(v.data(), v.size()) {}

    qint64 size() const { return m_size; }
    const unsigned char *data() const { return m_data; }
    bool has(qint64 off, qint64 len) const { return off >= 0 && len >= 0 && off <= m_size && len <= m_size - off; }

    // The part [off, off + len), or an empty view when it does not lie inside.
    Bytes sub(qint64 off, qint64 len) const { return has(off, len) ? Bytes(m_data + off, len) : Bytes(); }
    QByteArrayView view() const { return QByteArrayView(reinterpret_cast<const char *>(m_data), m_size); }

    std::uint8_t u8(qint64 off) const { return has(off, 1) ? m_data[off] : 0; }
    std::uint16_t u16(qint64 off) const
    {
        return has(off, 2) ? std::uint16_t(m_data[off] | (m_data[off + 1] << 8)) : 0;
    }
    std::int16_t i16(qint64 off) const { return std::int16_t(u16(off)); }
    std::uint32_t u32(qint64 off) const
    {
        return has(off, 4) ? std::uint32_t(m_data[off]) | (std::uint32_t(m_data[off + 1]) << 8) |
                                 (std::uint32_t(m_data[off + 2]) << 16) | (std::uint32_t(m_data[off + 3]) << 24)
                           : 0;
    }
    std::int32_t i32(qint64 off) const { return std::int32_t(u32(off)); }
    float f32(qint64 off) const
    {
        const std::uint32_t v = u32(off);
        float f;
        std::memcpy(&f, &v, sizeof f);
        return f;
    }

private:
    const unsigned char *m_data = nullptr;
    qint64 m_size = 0;
};

// The same reading of a file, for parsers that look at a few places of a
// large one (an icon's directory and the headers of its images): only the
// blocks asked for are read, each once. A block that cannot be read reads
// as 0, as do bytes outside the file.
class FileBytes {
public:
    explicit FileBytes(QIODevice &file) : m_file(file), m_size(std::max<qint64>(0, file.size())) {}

    qint64 size() const { return m_size; }
    bool has(qint64 off, qint64 len) const { return off >= 0 && len >= 0 && off <= m_size && len <= m_size - off; }

    std::uint8_t u8(qint64 off) const
    {
        if (!has(off, 1))
            return 0;
        auto at = m_blocks.find(off / BlockBytes);
        if (at == m_blocks.end()) {
            Block block{};
            const qint64 start = off / BlockBytes * BlockBytes;
            if (!m_file.seek(start) || m_file.read(reinterpret_cast<char *>(block.data()), BlockBytes) < 0)
                block.fill(0);
            at = m_blocks.emplace(off / BlockBytes, block).first;
        }
        return at->second[size_t(off % BlockBytes)];
    }
    std::uint16_t u16(qint64 off) const { return has(off, 2) ? std::uint16_t(u8(off) | (u8(off + 1) << 8)) : 0; }
    std::int16_t i16(qint64 off) const { return std::int16_t(u16(off)); }
    std::uint32_t u32(qint64 off) const
    {
        return has(off, 4) ? std::uint32_t(u16(off)) | (std::uint32_t(u16(off + 2)) << 16) : 0;
    }
    std::int32_t i32(qint64 off) const { return std::int32_t(u32(off)); }

private:
    static constexpr qint64 BlockBytes = 512;
    using Block = std::array<unsigned char, BlockBytes>;
    QIODevice &m_file;
    qint64 m_size = 0;
    mutable std::map<qint64, Block> m_blocks;
};

} // namespace plat::pic::detail
