/*
 * Compiles a Like pattern once into tokens and tests texts against them. The constructor fills the
 * token list, the shared list of set ranges and the flags that allow shortcuts; matching only
 * reads them, so one pattern can serve many texts. UTF-8 text takes the plain substring search or
 * the byte match when text and pattern are ASCII, and is otherwise widened to UTF-16. Token
 * matching is one loop for both widths that remembers just the last star.
 */
#include "main/records/likematch.h"
#include "main/records/recordstore.h"

#include <QChar>
#include <type_traits>

namespace rec {

namespace {

// The code point at s[i] (a surrogate pair counts as one); i moves past it.
inline char32_t nextCodePoint(const char16_t *s, qsizetype n, qsizetype &i)
{
    // The caller ensures i < n. A surrogate without its partner is returned as it stands and
    // counts as one character.
    const char16_t c = s[i++];
    if (QChar::isHighSurrogate(c) && i < n && QChar::isLowSurrogate(s[i]))
        return QChar::surrogateToUcs4(c, s[i++]);
    return c;
}

// The next character of a text of plain ASCII.
inline char32_t nextCodePoint(const char *s, qsizetype, qsizetype &i)
{
    return char32_t(static_cast<unsigned char>(s[i++]));
}

inline bool sameLetter(char32_t a, char32_t b)
{
    // Both mappings are needed because some letters meet in only one: the two small sigmas, σ and
    // ς, share the capital Σ but have different lower-case forms.
    return a == b || QChar::toUpper(a) == QChar::toUpper(b) || QChar::toLower(a) == QChar::toLower(b);
}

// For two ASCII characters the comparisons above come down to this.
inline char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

inline bool isAscii(const char *s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

// Parses the pattern in one pass. An error returns at once with m_valid false and tokens half
// built, so the matching calls test m_valid before they use them.
LikePattern::LikePattern(const QString &pattern)
{
    const auto *s = reinterpret_cast<const char16_t *>(pattern.utf16());
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const char32_t c = nextCodePoint(s, n, i);
        if (c == U'*') {
            // A run of stars means the same as one. Merging them also lets "**text**" qualify for
            // the substring search below.
            if (m_tokens.empty() || m_tokens.back().kind != Star)
                m_tokens.push_back({Star});
        } else if (c == U'?') {
            m_tokens.push_back({One});
        } else if (c == U'#') {
            m_tokens.push_back({Digit});
        } else if (c == U'[') {
            // The set runs to the next "]".
            std::vector<char32_t> items;
            bool closed = false;
            while (i < n) {
                const char32_t d = nextCodePoint(s, n, i);
                if (d == U']') {
                    closed = true;
                    break;
                }
                items.push_back(d);
            }
            // A "[" without a later "]" spoils the whole pattern, while a "]" outside a set is an
            // ordinary literal.
            if (!closed) {
                m_valid = false;
                return;
            }
            Token t{Set};
            size_t k = 0;
            if (!items.empty() && items[0] == U'!') {
                t.negate = true;
                k = 1;
            }
            if (k == items.size()) {
                if (t.negate) // "[!]": any one character
                    m_tokens.push_back({One});
                // "a[]b" thus gives the same tokens as "ab".
                continue; // "[]": nothing
            }
            t.first = int(m_ranges.size());
            for (; k < items.size(); ++k) {
                const char32_t lo = items[k];
                // A range needs a character on both sides of the "-". In "[a-c-]" the first three
                // items give the range a to c, and the last "-" has nothing after it, so it
                // becomes a range of itself: count is 2.
                if (k + 2 < items.size() && items[k + 1] == U'-') {
                    const char32_t hi = items[k + 2];
                    // A range written backwards, such as "[z-a]", makes the pattern invalid rather
                    // than empty.
                    if (hi < lo) {
                        m_valid = false;
                        return;
                    }
                    m_ranges.push_back({lo, hi});
                    k += 2;
                } else {
                    m_ranges.push_back({lo, lo});
                }
            }
            t.count = int(m_ranges.size()) - t.first;
            m_tokens.push_back(t);
        } else {
            Token t{Literal};
            t.ch = c;
            m_tokens.push_back(t);
        }
    }
    for (const Token &t : m_tokens)
        if (t.kind == Literal && t.ch >= 0x80)
            m_ascii = false;
    for (const Range &r : m_ranges)
        if (r.lo >= 0x80 || r.hi >= 0x80)
            m_ascii = false;
    // "*text*": a search for a piece of text, the usual case.
    if (m_ascii && m_tokens.size() >= 3 && m_tokens.front().kind == Star && m_tokens.back().kind == Star) {
        m_substring = true;
        // Everything between the outer stars must be literal: "*Ab*" leaves the needle "ab", while
        // "*a?*" gives up at the "?". Three tokens or more mean the needle is never empty here,
        // which containsAscii relies on when it reads its first character.
        for (size_t k = 1; k + 1 < m_tokens.size(); ++k) {
            if (m_tokens[k].kind != Literal) {
                m_substring = false;
                m_needle.clear();
                break;
            }
            m_needle.push_back(asciiLower(char(m_tokens[k].ch)));
        }
    }
}

bool LikePattern::matchOne(const Token &t, char32_t c) const
{
    switch (t.kind) {
    case One:
        return true;
    case Digit:
        return c >= U'0' && c <= U'9';
    case Literal:
        return sameLetter(c, t.ch);
    case Set: {
        // The character is tried as it is, in upper case and in lower case against the ends mapped
        // the same way, so "[a-z]" also takes "Q" through q.
        const char32_t up = QChar::toUpper(c), low = QChar::toLower(c);
        bool in = false;
        for (int r = t.first; r < t.first + t.count && !in; ++r) {
            const Range &g = m_ranges[size_t(r)];
            in = (c >= g.lo && c <= g.hi) || (up >= QChar::toUpper(g.lo) && up <= QChar::toUpper(g.hi)) ||
                 (low >= QChar::toLower(g.lo) && low <= QChar::toLower(g.hi));
        }
        return in != t.negate;
    }
    // matchTokens deals with stars before it calls here.
    case Star:
        break;
    }
    return false;
}

bool LikePattern::matchOneAscii(const Token &t, char c) const
{
    if (t.kind == Literal)
        return asciiLower(c) == asciiLower(char(t.ch));
    return matchOne(t, char32_t(static_cast<unsigned char>(c)));
}

bool LikePattern::containsAscii(const char *text, qsizetype n) const
{
    const auto m = qsizetype(m_needle.size());
    const char first = m_needle[0];
    const char firstUpper = (first >= 'a' && first <= 'z') ? char(first - ('a' - 'A')) : first;
    // A text shorter than the needle never enters the loop. With needle "ab" and text "xAB", i = 0
    // is skipped, then "A" equals firstUpper at i = 1 and "B" completes the match.
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (text[i] != first && text[i] != firstUpper)
            continue;
        qsizetype k = 1;
        while (k < m && asciiLower(text[i + k]) == m_needle[size_t(k)])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

bool LikePattern::matchesUtf8(const char *text, qsizetype bytes) const
{
    if (!m_valid)
        return false;
    // The text must be ASCII too: the pattern "k" matches the Kelvin sign (U+212A), whose lower
    // case is k, and only the UTF-16 path can see that.
    if (m_ascii && isAscii(text, bytes)) {
        if (m_substring)
            return containsAscii(text, bytes);
        return matchTokens(text, bytes);
    }
    const QString wide = QString::fromUtf8(text, bytes);
    return matchTokens(reinterpret_cast<const char16_t *>(wide.utf16()), wide.size());
}

bool LikePattern::matches(const char16_t *text, qsizetype n) const
{
    if (!m_valid)
        return false;
    return matchTokens(text, n);
}

// Takes each star as empty at first and lengthens only the last one on a miss. For "*ab" on "aab",
// the star starts empty, "a" fits and the second "a" misses "b"; the star then takes one
// character, and "ab" fits from position 1.
template <typename Ch> bool LikePattern::matchTokens(const Ch *text, qsizetype n) const
{
    const size_t m = m_tokens.size();
    qsizetype i = 0;      // position in the text
    size_t j = 0;         // token
    size_t starToken = m; // the last "*" met, none yet
    qsizetype starText = 0;
    while (i < n) {
        if (j < m && m_tokens[j].kind == Star) {
            starToken = j++;
            starText = i;
            continue;
        }
        qsizetype next = i;
        const char32_t c = nextCodePoint(text, n, next);
        bool hit;
        if constexpr (std::is_same_v<Ch, char>)
            hit = j < m && matchOneAscii(m_tokens[j], char(c));
        else
            hit = j < m && matchOne(m_tokens[j], c);
        if (hit) {
            i = next;
            ++j;
        } else if (starToken != m) {
            // Let the last "*" take one more character and try again after it.
            j = starToken + 1;
            // Moves by a whole code point, so a star never stops between the two halves of a
            // surrogate pair.
            nextCodePoint(text, n, starText);
            i = starText;
        } else {
            return false;
        }
    }
    // The text is used up, and stars left over match nothing: "a*" accepts "a". Any other token
    // left means no match.
    while (j < m && m_tokens[j].kind == Star)
        ++j;
    return j == m;
}

bool likeMatch(const QString &text, const QString &pattern)
{
    // Compiles the pattern on each call; for many texts, keep one LikePattern.
    return LikePattern(pattern).matches(text);
}

bool isValidLikePattern(const QString &pattern)
{
    return LikePattern(pattern).isValid();
}

} // namespace rec
