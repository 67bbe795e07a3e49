#pragma once
// The record window's controls with the properties the window works with:
// positions and sizes in twips, back and fore colours, fonts, captions and
// the control's own Visible flag. Setting a value in code raises the same
// signal as the user's action, as the window's handlers expect.

#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>

class QLineEdit;
class QPlainTextEdit;

namespace common {

namespace vb {

// Geometry in twips, kept exactly as set (the widget itself is placed at the
// rounded pixel position).
double left(const QWidget *w);
double top(const QWidget *w);
double width(const QWidget *w);
double height(const QWidget *w);
void setLeft(QWidget *w, double twips);
void setTop(QWidget *w, double twips);
void setWidth(QWidget *w, double twips);
void setHeight(QWidget *w, double twips);
void move(QWidget *w, double leftTwips, double topTwips, double widthTwips = -1, double heightTwips = -1);

// The control's own Visible flag (true even while its container is hidden).
bool visible(const QWidget *w);
void setVisible(QWidget *w, bool v);

QColor backColor(const QWidget *w);
QColor foreColor(const QWidget *w);
void setBackColor(QWidget *w, const QColor &c);
void setForeColor(QWidget *w, const QColor &c);

// Font as the layout keys give it: name, size in points, bold, italic. The
// name is kept as given (the face drawn may be a substitute).
struct FontSpec {
    QString name = QStringLiteral("MS Sans Serif");
    double size = 8;
    bool bold = false;
    bool italic = false;
};
FontSpec font(const QWidget *w);
void setFont(QWidget *w, const FontSpec &f);

QString caption(const QWidget *w);
void setCaption(QWidget *w, const QString &text);

} // namespace vb

// A text box: single-line (at most maxLength characters) or multi-line, with
// or without a vertical scroll bar.
class TextBox : public QFrame {
    Q_OBJECT
public:
    enum Kind { SingleLine, MultiLine, MultiLineScroll };
    explicit TextBox(Kind kind, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setMaxLength(int n);
    void setLocked(bool locked);
    bool isLocked() const;
    Kind kind() const { return m_kind; }
    QWidget *editor() const;

    void selectAll();
    QString selText() const;

Q_SIGNALS:
    void changed();
    void doubleClicked();
    void rightClicked();
    void pasteRequested(bool *refuse);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Kind m_kind;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
};

// A label that sizes itself to its caption.
class AutoLabel : public QLabel {
    Q_OBJECT
public:
    explicit AutoLabel(const QString &text, QWidget *parent = nullptr);
    void refit();

protected:
    void changeEvent(QEvent *e) override;
};

// A check box with the values 0 (clear), 1 (ticked) and 2 (greyed). Click is
// raised for every change of the value, also one made in code.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString &text, QWidget *parent = nullptr);
    int value() const;
    void setValue(int v);

Q_SIGNALS:
    void click();

protected:
    void nextCheckState() override;
};

// An option button. Options standing in the same container exclude each
// other, but a group may have none selected. Click is raised whenever the
// value becomes true, also in code.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    explicit OptionButton(const QString &text, QWidget *parent = nullptr);
    bool value() const { return isChecked(); }
    void setValue(bool v);

Q_SIGNALS:
    void click();

protected:
    void nextCheckState() override;
};

// A plain container (frame, picture box used as a panel).
class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr, bool bordered = false);
};

} // namespace common
