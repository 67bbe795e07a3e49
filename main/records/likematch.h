#pragma once
// The store's Like matcher, compiled once per pattern.
//
//   *      any text, also none
//   ?      one character
//   #      one digit 0 to 9
//   [abc]  one character of the set; [a-z] a range; [!abc] one character
//          not in the set. Inside the brackets *, ?, # and [ stand for
//          themselves; a "-" first or last is a plain "-". "[]" stands for
//          nothing; "[!]" for any one character.
//
// Letters match without regard to case. The match takes at most
// (text length x pattern length) steps: a "*" is never tried again once a
// later "*" has matched, so no pattern backtracks exponentially.

#include <QString>
#include <string>
#include <vector>

namespace rec {

class LikePattern {
public:
    explicit LikePattern(const QString &pattern);

    bool isValid() const { return m_valid; }
    // False for every text when the pattern is not valid.
    bool matches(const QString &text) const
    {
        return matches(reinterpret_cast<const char16_t *>(text.utf16()), text.size());
    }
    bool matches(const char16_t *text, qsizetype length) const;
    // The same match on UTF-8 text, as the store keeps it. A text of plain
    // ASCII against a pattern of ASCII characters is matched on its bytes;
    // any other text goes through UTF-16, so the result never differs.
    bool matchesUtf8(const char *text, qsizetype bytes) const;

private:
    enum Kind : unsigned char { Star, One, Digit, Literal, Set };
    struct Token {
        Kind kind;
        bool negate = false;
        char32_t ch = 0; // Literal
        int first = 0;   // Set: its ranges in m_ranges
        int count = 0;
    };
    struct Range {
        char32_t lo, hi;
    };
    bool matchOne(const Token &t, char32_t c) const;
    bool matchOneAscii(const Token &t, char c) const;
    template <typename Ch> bool matchTokens(const Ch *text, qsizetype n) const;
    bool containsAscii(const char *text, qsizetype n) const;

    std::vector<Token> m_tokens;
    std::vector<Range> m_ranges;
    bool m_valid = true;
    bool m_ascii = true;      // every character of the pattern is ASCII
    bool m_substring = false; // the pattern is "*text*" with plain ASCII text
    std::string m_needle;     // that text, in lower case
};

} // namespace rec
