/*
 * Draws a push button into an image and turns mouse, keyboard and access key input into clicked().
 * State changes call redraw(), which collects the state in a Look, has render() paint it into
 * m_image and fits the mask to the size; paintEvent() only copies that image. m_lastButton holds
 * the code of the last mouse button, and keys and focus set it to 1 to count as the left one.
 * Before clicked() is raised the button is repainted in its released look, so that look is on
 * screen while the receivers run.
 */
#include "common/ui/xpbutton.h"
#include "platform/units.h"

#include <cmath>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace common::ui {

namespace {

using Rgb = QRgb;

// Drops points outside the image, so the drawing code can use offsets such as H - 4 on a very
// small button.
void setPixel(QImage &img, int x, int y, Rgb c)
{
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
        img.setPixel(x, y, c);
}

// The pixels a pen of the given width covers across a line at c.
int penStart(int c, int width)
{
    // The division rounds down: a pen of 4 at 7 starts at 5 and covers 5 to 8, a pen of 2 at 2
    // covers 1 and 2.
    return c - width / 2;
}

// Horizontal line (x1, y) -> (x2, y); the end point is not painted.
void hline(QImage &img, int x1, int x2, int y, Rgb c, int width = 1)
{
    const int y0 = width == 1 ? y : penStart(y, width);
    for (int yy = y0; yy < y0 + width; ++yy)
        for (int x = x1; x < x2; ++x)
            setPixel(img, x, yy, c);
}

// The one-pixel line (x, y) -> (x, y + 1), with a pen of the given width.
void pixelLine(QImage &img, int x, int y, Rgb c, int width = 1)
{
    const int x0 = width == 1 ? x : penStart(x, width);
    for (int xx = x0; xx < x0 + width; ++xx)
        setPixel(img, xx, y, c);
}

void frame(QImage &img, Rgb c)
{
    const int w = img.width(), h = img.height();
    hline(img, 0, w, 0, c);
    hline(img, 0, w, h - 1, c);
    for (int y = 0; y < h; ++y) {
        setPixel(img, 0, y, c);
        setPixel(img, w - 1, y, c);
    }
}

void prepare(QImage &img)
{
    // A new QImage holds undefined pixels, and the faces leave some rows and the last column
    // unpainted.
    img.fill(qRgb(255, 255, 255));
}

// A colour that darkens by (dr, dg, db) a row while its blue is at least `until`.
struct Ramp {
    int r, g, b;
    int dr, dg, db;
    // Tested before the step, so blue can end below it: the face ramp falls from 253 to 230, takes
    // one more step and stays at 229.
    int until;
    Rgb colour() const { return qRgb(r, g, b); }
    void step()
    {
        if (b >= until) {
            r -= dr;
            g -= dg;
            b -= db;
        }
    }
};

void drawFace(QImage &img)
{
    const int W = img.width(), H = img.height();
    prepare(img);
    Ramp c{255, 255, 253, 1, 1, 1, 230};
    for (int y = 3; y <= H - 3; ++y, c.step())
        hline(img, 0, W - 1, y, c.colour());
    // These three rows lie over the end of the ramp, so they have to follow the loop.
    hline(img, 0, W - 1, H - 2, qRgb(214, 208, 197));
    hline(img, 0, W - 1, H - 3, qRgb(226, 223, 214));
    hline(img, 0, W - 1, H - 4, qRgb(236, 235, 230));
}

void drawPressedFace(QImage &img)
{
    const int W = img.width(), H = img.height();
    prepare(img);
    // Blue starts at the limit, so only one step is taken: the first band is (226, 225, 218), all
    // later ones (225, 224, 217).
    Ramp c{226, 225, 218, 1, 1, 1, 218};
    // Each pen of 4 starts two rows above y, so the bands join without gaps: y = 3 covers rows 1
    // to 4, y = 7 covers 5 to 8. The edge rows below are painted over them.
    for (int y = 3; y <= H - 2; y += 4, c.step())
        hline(img, 0, W - 1, y, c.colour(), 4);
    hline(img, 0, W - 1, 1, qRgb(209, 204, 192));
    hline(img, 0, W - 1, 2, qRgb(220, 216, 207));
    hline(img, 0, W - 1, H - 3, qRgb(234, 233, 227));
    hline(img, 0, W - 1, H - 2, qRgb(242, 241, 238));
}

void drawDisabled(QImage &img)
{
    const int W = img.width(), H = img.height();
    prepare(img);
    img.fill(qRgb(245, 244, 234));
    frame(img, qRgb(201, 199, 186));
    const Rgb dark = qRgb(216, 213, 199), light = qRgb(234, 233, 222);
    // Five points a corner: the first three, next to the corner pixel, are dark, the last two,
    // further in, are light. They replace pixels of the frame, so the frame comes first.
    const int corners[4][5][2] = {
        {{0, 1}, {1, 1}, {1, 0}, {1, 2}, {2, 1}},
        {{W - 2, 0}, {W - 2, 1}, {W - 1, 1}, {W - 3, 1}, {W - 2, 2}},
        {{0, H - 2}, {1, H - 2}, {1, H - 1}, {1, H - 3}, {2, H - 2}},
        {{W - 1, H - 2}, {W - 2, H - 2}, {W - 2, H - 1}, {W - 2, H - 3}, {W - 3, H - 2}},
    };
    for (const auto &corner : corners)
        for (int i = 0; i < 5; ++i)
            setPixel(img, corner[i][0], corner[i][1], i < 3 ? dark : light);
}

void drawBorder(QImage &img)
{
    const int W = img.width(), H = img.height();
    frame(img, qRgb(0, 60, 116));
    const Rgb outer = qRgb(122, 149, 168), inner = qRgb(37, 87, 131);
    // Three points a corner, the middle one being the diagonal pixel inside the frame; that is why
    // i % 3 == 1 selects the inner colour.
    const int px[12][2] = {{0, 1},     {1, 1},     {1, 0},     {W - 2, 0},     {W - 2, 1},     {W - 1, 1},
                           {0, H - 2}, {1, H - 2}, {1, H - 1}, {W - 1, H - 2}, {W - 2, H - 2}, {W - 2, H - 1}};
    for (int i = 0; i < 12; ++i)
        setPixel(img, px[i][0], px[i][1], i % 3 == 1 ? inner : outer);
}

// The frame's left and right sides from row y0 to y1, the colour ramping a
// row; gives the colour the ramp ends on.
Rgb rampedSides(QImage &img, int left, int right, int y0, int y1, Ramp c, int width = 1)
{
    for (int y = y0; y <= y1; ++y, c.step()) {
        pixelLine(img, left, y, c.colour(), width);
        pixelLine(img, right, y, c.colour(), width);
    }
    // The colour has already taken the step after row y1, so a line drawn below the sides carries
    // the ramp on. With y1 above y0 nothing is painted and the start colour comes back.
    return c.colour();
}

void drawFocusFrame(QImage &img)
{
    const int W = img.width(), H = img.height();
    hline(img, 2, W - 2, 1, qRgb(206, 231, 251));
    hline(img, 1, W - 1, 2, qRgb(188, 212, 246));
    // The pen of 2 covers columns 1 and 2 on the left and W - 3 and W - 2 on the right, just
    // inside the border.
    const Rgb last = rampedSides(img, 2, W - 2, 3, H - 4, {186, 211, 246, 4, 3, 1, 228}, 2);
    hline(img, 1, W - 2, H - 3, last);
    setPixel(img, 2, H - 2, qRgb(77, 125, 193));
    hline(img, 3, W - 3, H - 2, qRgb(97, 125, 229));
    setPixel(img, W - 3, H - 2, qRgb(77, 125, 193));
}

void drawHoverFrame(QImage &img)
{
    const int W = img.width(), H = img.height();
    hline(img, 2, W - 2, 1, qRgb(255, 240, 207));
    hline(img, 1, W - 1, 2, qRgb(253, 216, 137));
    // Two one-pixel ramps side by side: columns 1 and W - 2 here, then 2 and W - 3 with a ramp of
    // their own.
    rampedSides(img, 1, W - 2, 2, H - 3, {254, 223, 154, 1, 3, 7, 49});
    const Rgb last = rampedSides(img, 2, W - 3, 3, H - 3, {252, 210, 121, 1, 4, 8, 57});
    hline(img, 3, W - 1, H - 3, last);
    hline(img, 2, W - 2, H - 2, qRgb(229, 151, 0));
}

void drawCaption(QImage &img, const XPButton::Look &look)
{
    if (look.caption.isEmpty())
        return;
    const int W = img.width(), H = img.height();
    QColor colour = look.enabled ? (look.hovering ? look.foreHover : look.foreColor) : QColor(161, 161, 146);
    QPainter p(&img);
    p.setFont(look.font);
    p.setPen(colour);
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    // Measured with the same flags and width as the drawing, so wrapped lines count towards the
    // height.
    const int h = p.fontMetrics().boundingRect(QRect(0, 0, W, H), flags, look.caption).height();
    // Vertically centred, halves rounded to the even pixel.
    const int top = static_cast<int>(std::nearbyint(float(H) * 0.5f - float(h) * 0.5f));
    const int bottom = static_cast<int>(std::nearbyint(float(H) * 0.5f + float(h) * 0.5f));
    p.drawText(QRect(0, top, W, bottom - top), flags | Qt::AlignTop, look.caption);
}

} // namespace

XPButton::XPButton(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Hovering is tracked in enterEvent() and leaveEvent(), which redraw the image themselves.
    setAttribute(Qt::WA_Hover, false);
    setFont(plat::makeFont(QStringLiteral("MS Sans Serif"), 8.25, false, false));
}

void XPButton::setCaption(const QString &caption)
{
    m_caption = caption;
    redraw(0);
    updateAccessKey();
}

void XPButton::setForeColor(const QColor &color)
{
    m_foreColor = color;
    redraw(0);
}

// Disabled wins over pressed, pressed over hovering, and hovering over focus, so at most one of
// the two inner frames shows. The border follows the face and frames because they paint into the
// edge columns, and the caption comes last.
QImage XPButton::render(QSize size, const Look &look)
{
    // At least one pixel each way, as a QImage of size zero is null and cannot be painted on.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    if (!look.enabled) {
        drawDisabled(img);
    } else if (look.pressed) {
        drawPressedFace(img);
        drawBorder(img);
    } else {
        drawFace(img);
        if (look.hovering)
            drawHoverFrame(img);
        else if (look.focused)
            drawFocusFrame(img);
        drawBorder(img);
    }
    drawCaption(img, look);
    return img;
}

// Takes the four corner pixels out of the rectangle, so whatever lies behind the button shows
// there.
QRegion XPButton::shape(QSize size)
{
    const int W = size.width(), H = size.height();
    QRegion r(0, 0, W, H);
    r -= QRegion(0, 0, 1, 1);
    r -= QRegion(0, H - 1, 1, 1);
    r -= QRegion(W - 1, 0, 1, 1);
    r -= QRegion(W - 1, H - 1, 1, 1);
    return r;
}

// Gives the letter after a single "&" in lower case: "&Open" gives "o". A doubled "&&" stands for
// a plain character and is passed over once: "Save && E&xit" gives "x", "A && B" gives nothing. A
// second doubled pair ends the search without a key.
QString XPButton::accessKey(const QString &caption)
{
    if (caption.size() <= 1)
        return {};
    const qsizetype p = caption.indexOf(QLatin1Char('&'));
    if (p < 0 || p == caption.size() - 1)
        return {};
    if (caption.at(p + 1) != QLatin1Char('&'))
        return caption.mid(p + 1, 1).toLower();
    const qsizetype q = caption.indexOf(QLatin1Char('&'), p + 2);
    if (q < 0 || q == caption.size() - 1 || caption.at(q + 1) == QLatin1Char('&'))
        return {};
    return caption.mid(q + 1, 1).toLower();
}

void XPButton::updateAccessKey()
{
    // The old key is released first, or the button would still answer to the letter of its former
    // caption. An id of 0 means that no shortcut is held.
    if (m_shortcutId != 0) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    const QString key = accessKey(m_caption);
    if (!key.isEmpty())
        m_shortcutId = grabShortcut(QKeySequence(QStringLiteral("Alt+") + key.toUpper()));
}

void XPButton::redraw(int state)
{
    Look look;
    look.enabled = isEnabled();
    // State 1 only asks for the pressed look; a press with the right or middle button is still
    // drawn released.
    look.pressed = state == 1 && m_lastButton == 1;
    look.hovering = m_hovering;
    look.focused = m_hasFocus;
    look.caption = m_caption;
    look.foreColor = m_foreColor;
    look.foreHover = m_foreHover;
    look.font = font();
    m_image = render(size(), look);
    setMask(shape(size()));
    update();
}

bool XPButton::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent *>(event)->shortcutId() == m_shortcutId) {
        m_lastButton = 1;
        redraw(0);
        // repaint() paints at once, where update() would wait until the receivers of clicked()
        // have returned.
        repaint();
        emit clicked();
        return true;
    }
    return QWidget::event(event);
}

void XPButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

void XPButton::resizeEvent(QResizeEvent *)
{
    redraw(0);
}
void XPButton::showEvent(QShowEvent *)
{
    redraw(0);
}

void XPButton::changeEvent(QEvent *event)
{
    // The image holds the font and the enabled look, so a change of either needs a new one.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        redraw(0);
    QWidget::changeEvent(event);
}

// Only code 1 presses the button; buttons not listed here give 0.
static int buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

void XPButton::mousePressEvent(QMouseEvent *event)
{
    m_afterDoubleClick = false;
    m_lastButton = buttonCode(event->button());
    redraw(1);
}

void XPButton::mouseMoveEvent(QMouseEvent *event)
{
    // While the left button is held the pressed look follows the cursor.
    if (m_lastButton == 1 && (event->buttons() & Qt::LeftButton))
        redraw(rect().contains(event->position().toPoint()) ? 1 : 0);
}

void XPButton::mouseReleaseEvent(QMouseEvent *event)
{
    redraw(0);
    repaint();
    // Read before it is cleared: a double click arrives as press, release, double click, release,
    // and the last release must not click again. A release outside the button does not click
    // either, so dragging off cancels the press.
    const bool second = m_afterDoubleClick;
    m_afterDoubleClick = false;
    if (event->button() == Qt::LeftButton && m_lastButton == 1 && !second &&
        rect().contains(event->position().toPoint()))
        emit clicked();
}

void XPButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click presses the button again but
    // raises no second click.
    if (m_lastButton == 1 && event->button() == Qt::LeftButton) {
        redraw(1);
        m_afterDoubleClick = true;
    }
}

void XPButton::enterEvent(QEnterEvent *event)
{
    if (!isEnabled())
        return;
    if (event->buttons() & Qt::LeftButton) {
        // Back over the button with the left button held: pressed look in
        // the hover colour, no hover.
        m_hovering = true;
        redraw(1);
        // Set back at once, so this entry raises no mouseOver() and the leave that follows no
        // mouseOut().
        m_hovering = false;
        return;
    }
    if (!m_hovering) {
        m_hovering = true;
        redraw(0);
        emit mouseOver();
    }
}

void XPButton::leaveEvent(QEvent *)
{
    if (m_hovering) {
        m_hovering = false;
        redraw(0);
        emit mouseOut();
    } else {
        redraw(0);
    }
}

void XPButton::keyPressEvent(QKeyEvent *event)
{
    // Repeats of a held key are ignored here and on release, so holding Space clicks once, when it
    // is let go.
    if (event->isAutoRepeat())
        return;
    m_lastKeyDown = event->key();
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        redraw(1);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        focusNextChild();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        focusPreviousChild();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void XPButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return;
    const int key = event->key();
    // The last key pressed on this button must match the one released; Return and Enter count as
    // the same key.
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) &&
                       (m_lastKeyDown == Qt::Key_Return || m_lastKeyDown == Qt::Key_Enter);
    const bool space = key == Qt::Key_Space && m_lastKeyDown == Qt::Key_Space;
    if (enter || space) {
        redraw(0);
        m_lastButton = 1;
        repaint();
        emit clicked();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void XPButton::focusInEvent(QFocusEvent *)
{
    m_hasFocus = true;
    if (isEnabled()) {
        // Counts as the left button, so that a following Space or Enter can show the pressed look
        // through redraw(1).
        m_lastButton = 1;
        redraw(0);
    }
}

void XPButton::focusOutEvent(QFocusEvent *)
{
    m_hasFocus = false;
    redraw(0);
}

} // namespace common::ui
