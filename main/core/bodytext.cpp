/*
 * Trims text from the end only, so leading blanks and inner line breaks stay.
 */
#include "main/core/bodytext.h"

namespace core {

QString rtrimSpaces(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

QString trimBody(QString text)
{
    text = rtrimSpaces(text);
    for (;;) {
        if (text.endsWith(QLatin1String("\r\n")))
            text.chop(2);
        else if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        else
            break;
        // Removing a break can uncover blanks, and behind them another break, hence the loop.
        text = rtrimSpaces(text);
    }
    return text;
}

} // namespace core
