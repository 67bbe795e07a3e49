/*
 * Blanks out characters, reads whole UTF-8 files and writes them back with one line break style; a
 * failure goes to the user in a message box, and the caller gets no error.
 */
#include "common/textfile.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"

#include <QFile>

namespace common {

QString ReplaceChars(const QString &text, const QString &set)
{
    QString out = text;
    for (QChar &c : out)
        if (set.contains(c))
            c = QLatin1Char(' ');
    return out;
}

QString OpenText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        plat::msgBox(QStringLiteral("Error opening process!"), plat::vbInformation, QString());
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

QByteArray TextFileBytes(const QString &text)
{
    // Text files have CR LF line breaks; multi-line boxes hand out bare LFs.
    QString crlf = text;
    // CR LF pairs shrink to LF first, or they would gain a second CR: "a\r\nb\nc" becomes
    // "a\nb\nc", then "a\r\nb\r\nc".
    crlf.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return (crlf + QLatin1String("\r\n")).toUtf8();
}

void SaveText(const QString &path, const QString &text, plat::LinkRule links)
{
    if (!plat::writeFileAtomic(path, TextFileBytes(text), nullptr, links))
        plat::tellFailedWrite(QStringLiteral("Error in save process!"), plat::vbInformation, QString());
}

} // namespace common
