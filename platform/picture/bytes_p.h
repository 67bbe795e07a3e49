#pragma once
// Bounds-checked little-endian reading of untrusted bytes. Every read outside
// the view yields 0 and never touches memory beyond it.

#include <cstdint>
#include <cstring>
#include <QByteArrayView>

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

} // namespace plat::pic::detail
