#pragma once
// Texts in order without regard to case, in the order of the user's language
// (the default locale). The same in every locale: the collator of the C
// locale tells case apart in its sort keys whatever it is asked, so the
// texts are compared with their case folded.

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

namespace plat {

class CaseFreeOrder {
public:
    explicit CaseFreeOrder(const QLocale &locale = QLocale());

    // A key to compare many times (made once per text).
    QCollatorSortKey key(const QString &text) const;
    // Below 0, 0 or above 0 as a sorts before, with or after b.
    int compare(const QString &a, const QString &b) const;
    // The indexes of the texts in order, each text's key made once; equal
    // texts keep their order.
    std::vector<qsizetype> sortedIndexes(const QStringList &texts, bool ascending = true) const;

private:
    QCollator m_collator;
};

} // namespace plat
