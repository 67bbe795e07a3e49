// Fuzz target: a search pattern and a text (split at the first NUL byte), as
// UTF-8. The compiled matcher must stay inside both and agree with a plain
// table-filling matcher built here from the pattern rules: "*" any text,
// "?" one character, "#" one digit, "[...]" one character of a set ("!" first
// negates, "a-z" ranges, "]" missing or a range running backwards makes the
// pattern invalid, which matches nothing), letters without regard to case.

#include "main/records/likematch.h"

#include <cstdint>
#include <cstdlib>
#include <QChar>
#include <vector>

namespace {

// Turns UTF-16 into whole characters, so that the table matcher counts as "?" does: "a😀b" is four
// units but gives three entries. A surrogate without its partner is kept as an entry of its own,
// so no unit is dropped.
std::vector<char32_t> codePoints(const QString &s)
{
    std::vector<char32_t> out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s.at(i + 1).unicode())) {
            out.push_back(QChar::surrogateToUcs4(c, s.at(i + 1).unicode()));
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Both cases are compared because some letters meet in one of them only: "ſ" becomes "S" in upper
// case but stays itself in lower case, while the Kelvin sign becomes "k" only in lower case.
bool sameLetter(char32_t a, char32_t b)
{
    return a == b || QChar::toUpper(a) == QChar::toUpper(b) || QChar::toLower(a) == QChar::toLower(b);
}

// One step of a compiled pattern. "ch" has a meaning for Char alone, "negate" and "ranges" for Set
// alone; the other kinds leave them at their defaults.
struct Item {
    enum Kind { Any, One, Digit, Char, Set } kind;
    explicit Item(Kind k) : kind(k) {}
    char32_t ch = 0;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;

    bool takes(char32_t c) const
    {
        switch (kind) {
        case One:
            return true;
        case Digit:
            return c >= U'0' && c <= U'9';
        case Char:
            return sameLetter(c, ch);
        case Set: {
            // The character is tried as it stands, then with it and both ends in upper case, then
            // all in lower case. "M" against "[a-z]" fails the first test and passes the second,
            // as M lies between A and Z.
            bool in = false;
            const char32_t up = QChar::toUpper(c), low = QChar::toLower(c);
            for (const auto &[lo, hi] : ranges)
                in = in || (c >= lo && c <= hi) || (up >= QChar::toUpper(lo) && up <= QChar::toUpper(hi)) ||
                     (low >= QChar::toLower(lo) && low <= QChar::toLower(hi));
            // Negation comes after the case-blind test, so "[!bc]" refuses "C" as well as "c".
            return in != negate;
        }
        // A star takes no fixed number of characters, so tableMatch handles it itself and does not
        // ask here.
        case Any:
            break;
        }
        return false;
    }
};

// Nothing when the pattern is not well formed.
bool compile(const std::vector<char32_t> &p, std::vector<Item> &items)
{
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == U'*') {
            items.emplace_back(Item::Any);
        } else if (p[i] == U'?') {
            items.emplace_back(Item::One);
        } else if (p[i] == U'#') {
            items.emplace_back(Item::Digit);
        } else if (p[i] == U'[') {
            // The search begins right after the "[", so the first "]" closes the set even when
            // nothing stands before it: "[]" is an empty set, not an unclosed one.
            size_t close = i + 1;
            while (close < p.size() && p[close] != U']')
                ++close;
            if (close == p.size())
                return false;
            std::vector<char32_t> in(p.begin() + long(i) + 1, p.begin() + long(close));
            // Leaves i on the "]", which the loop's own step then passes.
            i = close;
            Item set(Item::Set);
            size_t k = 0;
            if (!in.empty() && in[0] == U'!') {
                set.negate = true;
                k = 1;
            }
            // "[]" adds no item, so "a[]b" takes "ab"; "[!]" excludes nothing and so takes one
            // character of any kind.
            if (k == in.size()) {
                if (set.negate)
                    items.emplace_back(Item::One);
                continue;
            }
            for (; k < in.size(); ++k) {
                // A dash makes a range only with a character on both sides inside the set. In
                // "[a-]" and "[-a]" it is taken literally; in "[a-c0-9]" the jump lands on "0",
                // which starts the next range.
                if (k + 2 < in.size() && in[k + 1] == U'-') {
                    if (in[k + 2] < in[k])
                        return false;
                    set.ranges.push_back({in[k], in[k + 2]});
                    k += 2;
                } else {
                    set.ranges.push_back({in[k], in[k]});
                }
            }
            items.push_back(set);
        } else {
            Item c(Item::Char);
            c.ch = p[i];
            items.push_back(c);
        }
    }
    return true;
}

// match[i][j]: the first i items take exactly the first j characters.
bool tableMatch(const std::vector<Item> &items, const std::vector<char32_t> &text)
{
    const size_t n = text.size();
    // Two rows are enough, as an item depends only on the row before it. For "*b" and "ab" the row
    // goes from 1,0,0 to 1,1,1 after the star and to 0,0,1 after the "b"; the last cell is the
    // answer.
    std::vector<char> row(n + 1, 0), next(n + 1, 0);
    row[0] = 1;
    for (const Item &it : items) {
        std::fill(next.begin(), next.end(), 0);
        for (size_t j = 0; j <= n; ++j) {
            // The star either takes nothing (row[j]) or one character more than it already did
            // (next[j - 1]), which is why the row must be filled from left to right.
            if (it.kind == Item::Any)
                next[j] = row[j] || (j > 0 && next[j - 1]);
            else
                next[j] = j > 0 && row[j - 1] && it.takes(text[j - 1]);
        }
        row.swap(next);
    }
    return row[n];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // Without a NUL the whole input is the pattern and the text is empty.
    const qsizetype cut = bytes.indexOf('\0');
    const QString pattern = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString text = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));

    const rec::LikePattern compiled(pattern);
    const bool got = compiled.matches(text);
    std::vector<Item> items;
    const bool valid = compile(codePoints(pattern), items);
    if (compiled.isValid() != valid)
        std::abort();
    if (!valid) {
        if (got)
            std::abort();
        return 0;
    }
    const std::vector<char32_t> chars = codePoints(text);
    // The table costs items times characters, so above four million cells the answers are not
    // compared. The compiled matcher has run on the input by then all the same.
    if (items.size() * (chars.size() + 1) <= 4'000'000 && tableMatch(items, chars) != got)
        std::abort();
    return 0;
}
