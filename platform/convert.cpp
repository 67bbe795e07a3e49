#include "platform/convert.h"
#include "platform/errors.h"

#include <cmath>
#include <limits>

namespace plat {

double roundHalfEven(double v)
{
    return std::nearbyint(v); // the default rounding mode rounds half to even
}

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Parses the whole text as a number. Returns false when it is no number.
// Hexadecimal and octal literals keep their integer width: up to four hex
// digits are a 16-bit value (&HFFFF is -1), more a 32-bit one (&H0000FFFF is
// 65535).
bool parseNumber(const QString &text, double &out, bool &overflow)
{
    overflow = false;
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    if (b == e)
        return false;
    const QString s = text.mid(b, e - b);

    if (s.size() >= 2 && s[0] == QLatin1Char('&')) {
        const QChar kind = s[1].toUpper();
        int base = 0;
        qsizetype start = 2;
        if (kind == QLatin1Char('H'))
            base = 16;
        else if (kind == QLatin1Char('O'))
            base = 8;
        else if (kind.isDigit()) {
            base = 8;
            start = 1;
        }
        if (base == 0 || start >= s.size())
            return false;
        quint64 v = 0;
        const qsizetype digits = s.size() - start;
        for (qsizetype i = start; i < s.size(); ++i) {
            const int d = s[i].isDigit() ? s[i].unicode() - '0'
                          : (s[i].toUpper() >= QLatin1Char('A') && s[i].toUpper() <= QLatin1Char('F'))
                              ? s[i].toUpper().unicode() - 'A' + 10
                              : 99;
            if (d >= base)
                return false;
            v = v * base + d;
            if (v > 0xFFFFFFFFull) {
                overflow = true;
                return true;
            }
        }
        if (digits <= 4)
            out = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
        else
            out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return true;
    }

    // Decimal: optional sign, digits with an optional point, optional exponent.
    qsizetype i = 0;
    if (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))
        ++i;
    bool any = false;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        ++i;
        any = true;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            ++i;
            any = true;
        }
    }
    if (!any)
        return false;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E') || s[i] == QLatin1Char('d') ||
                         s[i] == QLatin1Char('D'))) {
        ++i;
        if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            ++i;
        bool expDigits = false;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            ++i;
            expDigits = true;
        }
        if (!expDigits)
            return false;
    }
    if (i != s.size())
        return false;
    QString normal = s;
    normal.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    out = normal.toDouble(&ok);
    if (!ok || !std::isfinite(out)) {
        overflow = true;
        return true;
    }
    return true;
}

// The number a text holds; throws 13 for no number, 6 for one out of range.
double parseOrThrow(const QString &text)
{
    double v = 0;
    bool overflow = false;
    if (!parseNumber(text, v, overflow))
        throw RuntimeError(ErrTypeMismatch);
    if (overflow)
        throw RuntimeError(ErrOverflow);
    return v;
}

template <typename T> T toWhole(const QString &text)
{
    const double r = roundHalfEven(parseOrThrow(text));
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        throw RuntimeError(ErrOverflow);
    return static_cast<T>(r);
}

} // namespace

double toDouble(const QString &text)
{
    return parseOrThrow(text);
}

std::int32_t toLong(const QString &text)
{
    return toWhole<std::int32_t>(text);
}
std::int16_t toInt(const QString &text)
{
    return toWhole<std::int16_t>(text);
}
std::uint8_t toByte(const QString &text)
{
    return toWhole<std::uint8_t>(text);
}

bool toBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0)
        return false;
    return toDouble(text) != 0.0;
}

QString boolText(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

QColor systemColor(int index)
{
    // Classic light theme, fixed whatever the desktop says.
    static const QRgb table[] = {
        0xD4D0C8, // 0 scroll bar
        0x3A6EA5, // 1 desktop
        0x0A246A, // 2 active caption
        0x808080, // 3 inactive caption
        0xD4D0C8, // 4 menu bar
        0xFFFFFF, // 5 window background
        0x000000, // 6 window frame
        0x000000, // 7 menu text
        0x000000, // 8 window text
        0xFFFFFF, // 9 active caption text
        0xD4D0C8, // 10 active border
        0xD4D0C8, // 11 inactive border
        0x808080, // 12 application workspace
        0x0A246A, // 13 highlight
        0xFFFFFF, // 14 highlight text
        0xD4D0C8, // 15 button face
        0x808080, // 16 button shadow
        0x808080, // 17 disabled text
        0x000000, // 18 button text
        0xD4D0C8, // 19 inactive caption text
        0xFFFFFF, // 20 button highlight
        0x404040, // 21 3D dark shadow
        0xD4D0C8, // 22 3D light
        0x000000, // 23 tooltip text
        0xFFFFE1, // 24 tooltip background
        0xB5B5B5, // 25
        0x000080, // 26 hot-track
        0xA6CAF0, // 27 active caption gradient
        0xC0C0C0, // 28 inactive caption gradient
        0x0A246A, // 29 menu highlight
        0xD4D0C8, // 30 menu bar
    };
    if (index < 0 || index >= int(sizeof table / sizeof table[0]))
        throw RuntimeError(ErrInvalidCall);
    return QColor::fromRgb(table[index]);
}

QColor colorFromValue(std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    if ((u & 0xFF000000u) == 0x80000000u)
        return systemColor(int(u & 0xFFu));
    if ((u & 0xFF000000u) != 0)
        throw RuntimeError(ErrInvalidCall);
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

QColor toColor(const QString &text)
{
    return colorFromValue(toLong(text));
}

std::int32_t colorValue(const QColor &c)
{
    return std::int32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QString trimSpaces(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

} // namespace plat
