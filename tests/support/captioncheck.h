#pragma once
// Whether every caption of a window shows whole: each shown label, check
// box, option and push button measured in its own font against the room its
// control gives it, and each tab strip's tabs against the strip's width,
// without scroll arrows.

#include "platform/ui/captionfit.h"

#include <cmath>
#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QToolButton>

namespace testing {

inline int shownTextWidth(const QFont &font, QString text, bool button)
{
    if (button)
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    qreal widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, QFontMetricsF(font).horizontalAdvance(line));
    return int(std::ceil(widest - 0.01));
}

// The captions of root's shown controls that do not show whole, each as
// "name 'caption': needs N, has M".
inline QStringList cutCaptions(QWidget *root)
{
    QStringList cut;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root))
            continue;
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            // The tabs' own sizes (an expanding bar stretches them).
            const int used = bar->sizeHint().width();
            bool arrows = false;
            for (QToolButton *b : bar->findChildren<QToolButton *>())
                arrows = arrows || b->isVisible();
            if (used > bar->width() || arrows)
                cut << QStringLiteral("%1 (tabs): needs %2, has %3%4")
                           .arg(bar->objectName())
                           .arg(used)
                           .arg(bar->width())
                           .arg(arrows ? QStringLiteral(", scroll arrows") : QString());
            continue;
        }
        const int room = plat::ui::captionRoom(w);
        if (room < 0)
            continue;
        const bool button = qobject_cast<QAbstractButton *>(w) != nullptr;
        const QString text = button ? static_cast<QAbstractButton *>(w)->text() : static_cast<QLabel *>(w)->text();
        const int needs = shownTextWidth(w->font(), text, button);
        if (needs > room)
            cut << QStringLiteral("%1 '%2': needs %3, has %4").arg(w->objectName(), text).arg(needs).arg(room);
    }
    return cut;
}

// How many of root's shown controls show their caption in a font narrowed
// or made smaller than the one the program gave them.
inline int fittedCaptions(QWidget *root)
{
    int n = 0;
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->isVisibleTo(root) && w->property("captionFittedFont").isValid())
            ++n;
    return n;
}

} // namespace testing
