/*
 * Orders texts through one collator set up at construction, folding case before every key or
 * comparison so that both agree. Sorting moves indexes only, leaving the texts in place.
 */
#include "platform/caseorder.h"

#include <algorithm>
#include <numeric>

namespace plat {

CaseFreeOrder::CaseFreeOrder(const QLocale &locale) : m_collator(locale)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as characters, so "img10" sorts before "img2".
    m_collator.setNumericMode(false);
}

QCollatorSortKey CaseFreeOrder::key(const QString &text) const
{
    return m_collator.sortKey(text.toCaseFolded());
}

int CaseFreeOrder::compare(const QString &a, const QString &b) const
{
    return m_collator.compare(a.toCaseFolded(), b.toCaseFolded());
}

std::vector<qsizetype> CaseFreeOrder::sortedIndexes(const QStringList &texts, bool ascending) const
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(texts.size()));
    for (const QString &t : texts)
        keys.push_back(key(t));
    std::vector<qsizetype> order(size_t(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        const int c = keys[size_t(x)].compare(keys[size_t(y)]);
        // Descending flips the test rather than reversing the result, so equal texts keep their
        // order both ways.
        return ascending ? c < 0 : c > 0;
    });
    return order;
}

} // namespace plat
