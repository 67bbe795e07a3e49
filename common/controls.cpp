/*
 * Places, colours and labels widgets measured in twips, and wraps Qt's editors and buttons in
 * controls with their own events. The vb functions keep twips in dynamic properties and derive the
 * pixel geometry from them in place, so a stored value outranks what Qt reports. Colours and fonts
 * pass through colourTarget, which leads to the editor inside a TextBox. An AutoLabel keeps its
 * fitted size in the same properties, and the caption remembered there tells place whether the fit
 * is still current. Check boxes and options emit click for changes made in code too.
 */
#include "common/controls.h"

#include "platform/ui/captionfit.h"
#include "platform/units.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace common {

namespace vb {

namespace {

const char *const PropLeft = "vbLeft";
const char *const PropTop = "vbTop";
const char *const PropWidth = "vbWidth";
const char *const PropHeight = "vbHeight";
const char *const PropFitted = "vbFittedCaption";

// Until a value has been set, the widget's current pixels are converted instead. Once set, the
// property wins, even if something else has moved the widget since.
double prop(const QWidget *w, const char *name, int pixels)
{
    const QVariant v = w->property(name);
    return v.isValid() ? v.toDouble() : double(plat::pixelsToTwips(pixels));
}

void place(QWidget *w)
{
    // An auto-size label whose caption changed since it was last fitted
    // takes the caption's size first, so a move never cuts it back; a size
    // set after the fit is kept.
    if (auto *a = qobject_cast<AutoLabel *>(w); a && a->property(PropFitted).toString() != a->text()) {
        const QSize s = a->sizeHint();
        // The caption and both sizes must be stored before width and height are read below, or the
        // label would be placed at its old size.
        w->setProperty(PropFitted, a->text());
        w->setProperty(PropWidth, double(plat::pixelsToTwips(s.width())));
        w->setProperty(PropHeight, double(plat::pixelsToTwips(s.height())));
    }
    const int x = plat::twipsToPixels(left(w));
    const int y = plat::twipsToPixels(top(w));
    // A negative size is drawn as 0, while the property keeps the negative value.
    const int cw = qMax(0, plat::twipsToPixels(width(w)));
    const int ch = qMax(0, plat::twipsToPixels(height(w)));
    w->setGeometry(x, y, cw, ch);
}

QWidget *colourTarget(QWidget *w)
{
    if (auto *t = qobject_cast<TextBox *>(w))
        return t->editor();
    return w;
}

const QWidget *colourTarget(const QWidget *w)
{
    // The cast only serves to share the lookup; the callers here just read the palette.
    return colourTarget(const_cast<QWidget *>(w));
}

} // namespace

double left(const QWidget *w)
{
    return prop(w, PropLeft, w->x());
}
double top(const QWidget *w)
{
    return prop(w, PropTop, w->y());
}
double width(const QWidget *w)
{
    return prop(w, PropWidth, w->width());
}
double height(const QWidget *w)
{
    return prop(w, PropHeight, w->height());
}

void setLeft(QWidget *w, double t)
{
    // The exact value is stored, not the rounded pixel, so left returns what was set even when it
    // falls between two pixels.
    w->setProperty(PropLeft, t);
    place(w);
}
void setTop(QWidget *w, double t)
{
    w->setProperty(PropTop, t);
    place(w);
}
void setWidth(QWidget *w, double t)
{
    w->setProperty(PropWidth, t);
    place(w);
}
void setHeight(QWidget *w, double t)
{
    w->setProperty(PropHeight, t);
    place(w);
}

// A negative width or height keeps the present size. Everything is stored before the single call
// of place, so the widget goes straight to its final geometry without intermediate steps.
void move(QWidget *w, double l, double t, double wd, double ht)
{
    w->setProperty(PropLeft, l);
    w->setProperty(PropTop, t);
    if (wd >= 0)
        w->setProperty(PropWidth, wd);
    if (ht >= 0)
        w->setProperty(PropHeight, ht);
    place(w);
}

bool visible(const QWidget *w)
{
    // Every control is shown or hidden explicitly when it is made, so its
    // hidden flag is its own Visible, whatever its container shows.
    return !w->isHidden();
}

void setVisible(QWidget *w, bool v)
{
    w->setVisible(v);
}

QColor backColor(const QWidget *w)
{
    const QWidget *t = colourTarget(w);
    // Text editors paint their background with Base, other widgets with Window; setBackColor sets
    // both roles, so either reading returns the colour set.
    return t->palette().color(qobject_cast<const QLineEdit *>(t) || qobject_cast<const QPlainTextEdit *>(t)
                                  ? QPalette::Base
                                  : QPalette::Window);
}

QColor foreColor(const QWidget *w)
{
    const QWidget *t = colourTarget(w);
    return t->palette().color(qobject_cast<const QLineEdit *>(t) || qobject_cast<const QPlainTextEdit *>(t)
                                  ? QPalette::Text
                                  : QPalette::WindowText);
}

void setBackColor(QWidget *w, const QColor &c)
{
    QWidget *t = colourTarget(w);
    QPalette p = t->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    t->setPalette(p);
    t->setAutoFillBackground(true);
    // True only for a TextBox, whose outer frame has a palette of its own and must match the
    // editor inside.
    if (t != w) {
        QPalette pw = w->palette();
        pw.setColor(QPalette::Window, c);
        w->setPalette(pw);
    }
}

void setForeColor(QWidget *w, const QColor &c)
{
    QWidget *t = colourTarget(w);
    QPalette p = t->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    t->setPalette(p);
}

FontSpec font(const QWidget *w)
{
    FontSpec f;
    const QVariant name = w->property("vbFontName");
    if (name.isValid())
        f.name = name.toString();
    // 8.25 points stands for a widget whose font was never set through setFont.
    f.size = w->property("vbFontSize").isValid() ? w->property("vbFontSize").toDouble() : 8.25;
    f.bold = w->font().bold();
    f.italic = w->font().italic();
    return f;
}

void setFont(QWidget *w, const FontSpec &f)
{
    // Sizes are kept as the fixed-point value of four decimals the system uses.
    const double size = std::round(f.size * 10000.0) / 10000.0;
    // Name and size are kept as asked for, so font returns them and not what the system resolved.
    // A size of 9.123456 is kept as 9.1235.
    w->setProperty("vbFontName", f.name);
    w->setProperty("vbFontSize", size);
    const QFont qf = plat::makeFont(f.name, size, f.bold, f.italic);
    colourTarget(w)->setFont(qf);
    w->setFont(qf);
    if (auto *l = qobject_cast<AutoLabel *>(w))
        l->refit();
}

QString caption(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    return w->windowTitle();
}

void setCaption(QWidget *w, const QString &text)
{
    if (auto *l = qobject_cast<QLabel *>(w)) {
        l->setText(text);
        if (auto *a = qobject_cast<AutoLabel *>(w))
            a->refit();
    } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        b->setText(text);
    } else {
        w->setWindowTitle(text);
    }
}

} // namespace vb

TextBox::TextBox(Kind kind, QWidget *parent) : QFrame(parent), m_kind(kind)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (kind == SingleLine) {
        m_line = new QLineEdit(this);
        m_line->setFrame(true);
        layout->addWidget(m_line);
        connect(m_line, &QLineEdit::textChanged, this, &TextBox::changed);
        m_line->installEventFilter(this);
    } else {
        m_multi = new QPlainTextEdit(this);
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_multi->setVerticalScrollBarPolicy(kind == MultiLineScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        m_multi->setTabChangesFocus(true);
        layout->addWidget(m_multi);
        connect(m_multi, &QPlainTextEdit::textChanged, this, &TextBox::changed);
        m_multi->installEventFilter(this);
        // In a scroll area mouse and context menu events arrive at the viewport, keys at the
        // editor itself, so both need the filter.
        m_multi->viewport()->installEventFilter(this);
    }
    setFocusProxy(editor());
}

QWidget *TextBox::editor() const
{
    // The constructor makes just one of the two editors; the other pointer has to stay null,
    // because the methods below choose by m_line.
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multi);
}

QString TextBox::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void TextBox::setText(const QString &text)
{
    if (m_line) {
        m_line->setText(text);
        m_line->setCursorPosition(0); // show the start of a long text
        return;
    }
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The editor returns line breaks as \n, so the text is compared after conversion. Setting an
    // equal text then leaves cursor and undo history alone and emits no changed.
    if (m_multi->toPlainText() != t)
        m_multi->setPlainText(t);
}

// Applies to a single-line box only, where QLineEdit also cuts a text that is already longer;
// multi-line boxes ignore it.
void TextBox::setMaxLength(int n)
{
    if (m_line)
        m_line->setMaxLength(n);
}

void TextBox::setLocked(bool locked)
{
    if (m_line)
        m_line->setReadOnly(locked);
    else
        m_multi->setReadOnly(locked);
}

bool TextBox::isLocked() const
{
    return m_line ? m_line->isReadOnly() : m_multi->isReadOnly();
}

void TextBox::selectAll()
{
    if (m_line)
        m_line->selectAll();
    else
        m_multi->selectAll();
}

QString TextBox::selText() const
{
    if (m_line)
        return m_line->selectedText();
    QString s = m_multi->textCursor().selectedText();
    // Qt marks line breaks in a selection with U+2029. Two selected lines a and b come back as
    // a\r\nb, whereas text returns them with a plain \n.
    s.replace(QChar(0x2029), QLatin1String("\r\n"));
    return s;
}

bool TextBox::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        Q_EMIT doubleClicked();
        // Swallowing the event keeps the editor from selecting the word under the mouse; below, it
        // likewise keeps Qt's own menu from opening.
        return true;
    case QEvent::ContextMenu:
        Q_EMIT rightClicked();
        return true;
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->matches(QKeySequence::Paste)) {
            bool refuse = false;
            // The slot answers through a pointer to a local variable, so it must be connected
            // directly: a queued slot would run after the decision and write to a dead variable.
            Q_EMIT pasteRequested(&refuse);
            if (refuse)
                return true;
        }
        break;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

AutoLabel::AutoLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // Its size follows its caption: no fitting to a size.
    setProperty(plat::ui::SizesItself, true);
    // Captions are shown as typed, never read as markup.
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    // Comes after the text format is set, since the size hint depends on how the text is read.
    refit();
}

void AutoLabel::refit()
{
    // Recorded before the move, so that place finds the caption already fitted and keeps the size
    // passed here. The name must equal PropFitted.
    setProperty("vbFittedCaption", text());
    const QSize s = sizeHint();
    vb::move(this, vb::left(this), vb::top(this), plat::pixelsToTwips(s.width()), plat::pixelsToTwips(s.height()));
}

void AutoLabel::changeEvent(QEvent *e)
{
    // The base class handles the font change first, so that refit measures with up-to-date layout
    // data.
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        refit();
}

CheckBox::CheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    setTristate(true);
    setAutoFillBackground(true);
    // Follows the state and not the mouse: setValue emits click as well when it changes the state,
    // and setting the same state again emits nothing.
    connect(this, &QCheckBox::stateChanged, this, &CheckBox::click);
}

int CheckBox::value() const
{
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void CheckBox::setValue(int v)
{
    // Anything but 1 and 2 clears the box, -1 included.
    setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void CheckBox::nextCheckState()
{
    // A click toggles between clear and ticked; greyed is set only in code.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

OptionButton::OptionButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
    // Qt's own exclusivity would refuse to clear the selected button, which setValue(false) has to
    // be able to do; setValue keeps the group exclusive instead.
    setAutoExclusive(false);
    setAutoFillBackground(true);
}

void OptionButton::setValue(bool v)
{
    if (v) {
        if (isChecked())
            return; // Click comes only with a change to selected
        // The group is the option buttons directly under the same parent. They are cleared
        // silently and before this one is selected, so a click handler sees one selection and gets
        // no signals from the others.
        if (parentWidget())
            for (auto *other : parentWidget()->findChildren<OptionButton *>(QString(), Qt::FindDirectChildrenOnly))
                if (other != this && other->isChecked()) {
                    const QSignalBlocker b(other);
                    other->setChecked(false);
                }
        setChecked(true);
        Q_EMIT click();
    } else {
        // Clearing emits no click and may leave the group with nothing selected.
        setChecked(false);
    }
}

// Each press gives one click: setValue emits it for a new selection, the other branch for an
// option already selected.
void OptionButton::nextCheckState()
{
    // A click selects; it never clears a selected option.
    if (!isChecked())
        setValue(true);
    else
        Q_EMIT click();
}

Panel::Panel(QWidget *parent, bool bordered) : QFrame(parent)
{
    setFrameShape(bordered ? QFrame::Box : QFrame::NoFrame);
    // Paints the panel's own background, so the parent's does not show through.
    setAutoFillBackground(true);
}

} // namespace common
