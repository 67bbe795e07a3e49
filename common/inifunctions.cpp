/*
 * Gives single settings reads and writes their common limits: the key decides the buffer size, and
 * a value is put on one line before it is stored.
 */
#include "common/inifunctions.h"
#include "common/settingskeys.h"
#include "platform/profile.h"

namespace common {

QString ReadIni(const QString &file, const QString &section, const QString &key, const QString &defaultValue)
{
    return plat::readProfileString(file, section, key, defaultValue, readBufferSize(key));
}

int readBufferSize(const QString &key)
{
    return keys::holdsPath(key) ? plat::PathBufferSize : 255;
}

bool iniHolds(const QString &section, const QString &key, const QString &value)
{
    // Strictly less, as the text cannot fill the whole buffer: with 255, a value of 254 characters
    // passes and one of 255 does not.
    return value.size() < readBufferSize(key) && plat::ProfileDocument::canStore(section, key, value);
}

QString iniValueOnOneLine(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v;
}

void WriteIni(const QString &file, const QString &section, const QString &key, const QString &value)
{
    plat::writeProfileString(file, section, key, iniValueOnOneLine(value));
}

} // namespace common
