#pragma once
// Conversions from settings text to numbers, flags and colours with the rules
// of the system's language: blanks around a number are ignored, "&H" starts a
// hexadecimal value, fractions round half to even, text that is no number is a
// type mismatch (error 13) and a value out of range an overflow (error 6).

#include <cstdint>
#include <QColor>
#include <QString>

namespace plat {

// Rounds half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double v);

// Parses a number as the language's coercion does; throws RuntimeError(13).
double toDouble(const QString &text);
// 32-bit whole number; throws 13 or 6.
std::int32_t toLong(const QString &text);
// 16-bit whole number; throws 13 or 6.
std::int16_t toInt(const QString &text);
// 0..255; throws 13 or 6.
std::uint8_t toByte(const QString &text);
// "True"/"False" in any case, or a number (non-zero is true); throws 13.
bool toBool(const QString &text);

// The text without the spaces at its ends; tabs and line breaks stay.
QString trimSpaces(const QString &text);

// "True" / "False" as the system writes flags.
QString boolText(bool v);

// A colour value as stored ("&H8000000F", "12632256", "-2147483633") to a
// colour: system colours (&H800000xx) come from the fixed classic table;
// other values are 0x00BBGGRR. Throws 13 or 6 like toLong.
QColor toColor(const QString &text);
QColor colorFromValue(std::int32_t value);
// The colour as the value the system stores (0x00BBGGRR).
std::int32_t colorValue(const QColor &c);
// The fixed table of system colours (index 0..30), classic light theme.
QColor systemColor(int index);

} // namespace plat
