#pragma once
// XPButton: an owner-drawn push button with a light gradient face, a dark
// blue outline with cut corners, an orange frame while the mouse is over it
// and a light blue one while it has the focus. It raises clicked() for a
// left click, for Space or Enter released after being pressed on it, and for
// its access key (the character after a single "&" of the caption).

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QWidget>

namespace common::ui {

class XPButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(QColor foreHover READ foreHover WRITE setForeHover)

public:
    explicit XPButton(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &color);
    // The caption's colour while the mouse is over the button; shows at the
    // next redraw.
    QColor foreHover() const { return m_foreHover; }
    void setForeHover(const QColor &color) { m_foreHover = color; }

    // The button's picture as last drawn.
    const QImage &image() const { return m_image; }

    // What one drawing of the button depends on.
    struct Look {
        bool enabled = true;
        bool pressed = false;
        bool hovering = false;
        bool focused = false;
        QString caption;
        QColor foreColor = Qt::black;
        QColor foreHover = Qt::black;
        QFont font;
    };
    // The button's picture for a look (hover wins over focus; the disabled
    // look ignores the other flags).
    static QImage render(QSize size, const Look &look);
    // The button's shape: its rectangle without the four corner pixels.
    static QRegion shape(QSize size);
    // The access key of a caption in lower case, or an empty string: the
    // character after the first single "&"; one doubled "&&" before it is
    // skipped, a second one ends the search.
    static QString accessKey(const QString &caption);

signals:
    void clicked();
    void mouseOver();
    void mouseOut();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // 1 asks for the pressed look (shown only after a left press).
    void redraw(int state);
    void updateAccessKey();

    QImage m_image;
    QString m_caption;
    QColor m_foreColor = Qt::black;
    QColor m_foreHover = Qt::black;
    bool m_hovering = false;
    bool m_hasFocus = false;
    bool m_afterDoubleClick = false;
    int m_lastButton = 0;
    int m_lastKeyDown = 0;
    int m_shortcutId = 0;
};

} // namespace common::ui
