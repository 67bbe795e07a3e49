/*
 * Decodes single-byte text into a QString, one character per byte, with a table for the bytes 0x80
 * to 0x9F.
 */
#pragma once
#include "platform/picture/bytes_p.h"

#include <QString>

namespace plat::pic::detail {

// Single-byte text of a metafile in the Western Windows code page.
inline QString decodeAnsi(const Bytes &b)
{
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString s;
    s.reserve(b.size());
    for (qint64 i = 0; i < b.size(); ++i) {
        const std::uint8_t c = b.u8(i);
        // Outside the table the byte is already the Unicode number: 0xE9 becomes U+00E9, while
        // 0x80 takes entry 0, U+20AC.
        s.append(c >= 0x80 && c < 0xA0 ? QChar(high[c - 0x80]) : QChar(c));
    }
    return s;
}

} // namespace plat::pic::detail
