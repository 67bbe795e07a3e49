#include "platform/ui/captionfit.h"

#include <cmath>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>

namespace plat::ui {

namespace {

// Properties kept on a fitted control: the font the program gave it, whether
// that font was its parent's, and the font the fitting gave it.
const char *const DesignFont = "captionDesignFont";
const char *const DesignInherited = "captionDesignInherited";
const char *const FittedFont = "captionFittedFont";

int textWidth(const QFont &font, const QString &text)
{
    const QFontMetricsF fm(font);
    qreal widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(line));
    return int(std::ceil(widest - 0.01));
}

// One step smaller, never below the smallest readable size (or the design
// font's own size where that is smaller); false when no step is left.
bool smaller(QFont &f, const QFont &design)
{
    if (f.pixelSize() > 0) {
        const int floor = qMin(SmallestCaptionPixels, design.pixelSize());
        if (f.pixelSize() <= floor)
            return false;
        f.setPixelSize(f.pixelSize() - 1);
        return true;
    }
    // A font given in points: the same floor at the 96 dots an inch every
    // program runs at.
    const qreal floor = qMin(SmallestCaptionPixels * 72.0 / 96.0, design.pointSizeF());
    if (f.pointSizeF() <= floor)
        return false;
    f.setPointSizeF(qMax(floor, f.pointSizeF() - 0.5));
    return true;
}

// A button's caption as drawn: "&&" is one ampersand, a single one only
// underlines the next letter.
QString shownButtonText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                ++i;
            else
                continue;
        }
        out += text[i];
    }
    return out;
}

QString captionOf(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return shownButtonText(b->text());
    return {};
}

// The font the program gave the control: its font, unless that is the one
// the fitting gave it.
QFont designFont(const QWidget *w, bool *inherited)
{
    const QVariant fitted = w->property(FittedFont);
    if (fitted.isValid() && fitted.value<QFont>().toString() == w->font().toString()) {
        *inherited = w->property(DesignInherited).toBool();
        return w->property(DesignFont).value<QFont>();
    }
    *inherited = !w->testAttribute(Qt::WA_SetFont);
    return w->font();
}

void applyFont(QWidget *w, const QFont &design, bool inherited, const QFont &wanted)
{
    if (wanted.toString() == design.toString()) {
        if (w->property(FittedFont).isValid()) {
            w->setProperty(FittedFont, QVariant());
            w->setProperty(DesignFont, QVariant());
            w->setFont(inherited ? QFont() : design);
        }
        return;
    }
    w->setProperty(DesignFont, design);
    w->setProperty(DesignInherited, inherited);
    w->setProperty(FittedFont, wanted);
    if (w->font().toString() != wanted.toString())
        w->setFont(wanted);
}

// The program's font back on a control that is no longer fitted.
void giveBackDesignFont(QWidget *w)
{
    if (!w->property(FittedFont).isValid())
        return;
    bool inherited = false;
    const QFont design = designFont(w, &inherited);
    applyFont(w, design, inherited, design);
}

// Whether the layout, or a layout nested in it, places the control.
bool holds(const QLayout *layout, const QWidget *w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && holds(item->layout(), w)))
            return true;
    }
    return false;
}

// Tabs with the narrow margins of the classic tab strips: the style's own
// leave too little room for the captions of a strip laid out for them.
class NarrowTabs : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TabBarTabHSpace)
            return 8;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle *narrowTabs()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new NarrowTabs;
        style->setParent(qApp);
    }
    return style;
}

// All the tabs of a bar in its width: the tabs' captions together get the
// room the bar leaves beside their margins.
void fitTabBar(QTabBar *bar)
{
    if (!sizedByProgram(bar)) {
        giveBackDesignFont(bar);
        return;
    }
    if (bar->count() == 0 || bar->width() <= 0)
        return;
    bool inherited = false;
    const QFont design = designFont(bar, &inherited);
    if (bar->style() != narrowTabs() && bar->sizeHint().width() > bar->width())
        bar->setStyle(narrowTabs());
    // The tabs' own sizes (an expanding bar stretches them over its width).
    const bool vertical = bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast ||
                          bar->shape() == QTabBar::TriangularWest || bar->shape() == QTabBar::TriangularEast;
    const auto used = [bar, vertical] { return vertical ? bar->sizeHint().height() : bar->sizeHint().width(); };
    QString all;
    int margins = used();
    for (int i = 0; i < bar->count(); ++i) {
        const QString t = shownButtonText(bar->tabText(i));
        all += t;
        margins -= textWidth(bar->font(), t);
    }
    const int length = vertical ? bar->height() : bar->width();
    // One pixel a tab for the rounding of each tab's width.
    int room = length - margins - bar->count();
    applyFont(bar, design, inherited, fitFont(design, all, room));
    // The tabs measured in the fitted font, in case a margin grew with it.
    for (int tries = 0; tries < 4 && used() > length; ++tries) {
        room -= used() - length;
        applyFont(bar, design, inherited, fitFont(design, all, room));
    }
}

// Set while a caption is being fitted: the font changes the fitting makes
// are not fitted again.
bool g_fitting = false;

// The caption and width a control was last fitted for.
constexpr char FittedKey[] = "captionFittedFor";

class CaptionFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::FontChange:
            if (watched->isWidgetType()) {
                auto *w = static_cast<QWidget *>(watched);
                if (qobject_cast<QTabBar *>(w)) {
                    fitCaption(w);
                } else if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)) {
                    // A caption set with setText only repaints; a paint with
                    // the caption and width fitted last needs no new fitting.
                    const QString key = captionOf(w) + QLatin1Char('\x1f') + QString::number(w->width());
                    if (event->type() == QEvent::Paint && w->property(FittedKey).toString() == key)
                        break;
                    w->setProperty(FittedKey, key);
                    fitCaption(w);
                }
            }
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

QFont fitFont(const QFont &font, const QString &text, int width)
{
    if (width <= 0 || text.isEmpty() || textWidth(font, text) <= width)
        return font;
    static QHash<QString, QFont> cache;
    const QString key = font.toString() + QLatin1Char('\x1f') + QString::number(width) + QLatin1Char('\x1f') + text;
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QFont f = font;
    const int start = font.stretch() > 0 ? font.stretch() : 100;
    bool fits = false;
    for (int s = start - 1; s >= qMin(start, NarrowestStretch) && !fits; --s) {
        f.setStretch(s);
        fits = textWidth(f, text) <= width;
    }
    while (!fits && smaller(f, font))
        fits = textWidth(f, text) <= width;
    if (cache.size() > 4096)
        cache.clear();
    cache.insert(key, f);
    return f;
}

bool sizedByProgram(const QWidget *control)
{
    // A tab widget's strip has the width the tab widget gives it.
    const QWidget *w = control;
    if (qobject_cast<const QTabBar *>(w) && qobject_cast<const QTabWidget *>(w->parentWidget()))
        w = w->parentWidget();
    if (w->property(SizesItself).toBool() || w->isWindow())
        return false;
    // Until the program sizes it a control has Qt's first size (100 pixels
    // wide), or the size its first show gave it from its caption.
    if (!w->testAttribute(Qt::WA_Resized))
        return false;
    const QWidget *parent = w->parentWidget();
    return !parent || !parent->layout() || !holds(parent->layout(), w);
}

int captionRoom(const QWidget *w)
{
    if (!sizedByProgram(w))
        return -1;
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText ||
            l->textFormat() == Qt::MarkdownText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            return -1;
        return l->contentsRect().width() - 2 * l->margin() - qMax(0, l->indent());
    }
    auto *b = qobject_cast<const QAbstractButton *>(w);
    if (!b || b->text().isEmpty() || !b->icon().isNull())
        return -1;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    if (qobject_cast<const QCheckBox *>(b))
        return b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b).width();
    if (qobject_cast<const QRadioButton *>(b))
        return b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b).width();
    if (qobject_cast<const QPushButton *>(b))
        return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
    return -1;
}

void fitCaption(QWidget *w)
{
    if (g_fitting)
        return;
    g_fitting = true;
    if (auto *bar = qobject_cast<QTabBar *>(w)) {
        fitTabBar(bar);
    } else if (const int room = captionRoom(w); room >= 0) {
        bool inherited = false;
        const QFont design = designFont(w, &inherited);
        applyFont(w, design, inherited, fitFont(design, captionOf(w), room));
    } else {
        giveBackDesignFont(w);
    }
    g_fitting = false;
}

void installCaptionFitting(QApplication &app)
{
    app.installEventFilter(new CaptionFitter(&app));
}

} // namespace plat::ui
