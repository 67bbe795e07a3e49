/*
 * Paints small pictures in memory with QPainter and returns them as QImage values, so no picture
 * files are read. Callers can list names with windowPictureNames and pass each to windowPicture,
 * which picks the drawing function. For program icons the names come from iconPrograms,
 * programIcon paints the card and iconStem gives the matching file stem. The name lists and the
 * lookups repeat the same strings, so a new picture or program has to be entered in both. The
 * functions share no state; each makes its own image and painter.
 */
#include "tools/mkassets/uiart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace assets {

namespace {

QImage canvas(int w, int h)
{
    // A new QImage of a given size holds uninitialised pixels, so the fill is needed before
    // painting; whatever the caller leaves unpainted stays transparent.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// Relies on the caller's painter already having antialiasing on. It leaves its own pen and brush
// set, so the callers choose new ones before drawing the front.
void drawFolderBack(QPainter &p, const QColor &dark)
{
    // Tab and back wall.
    QPainterPath back;
    // Corners lie on half pixels so that a pen 1 wide covers whole pixels: the left edge at 1.5
    // fills the column from 1 to 2 and stays sharp under antialiasing.
    back.moveTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(14.5, 5.0);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.setPen(QPen(dark, 1.0));
    p.setBrush(QColor(0xE8B84A));
    p.drawPath(back);
}

// A small framed landscape: sky, sun and two hills.
void drawLandscape(QPainter &p, const QRectF &r, const QColor &edge)
{
    // Positions are fractions of r, so one drawing serves both the 9 x 8 card and the 35 x 27
    // frame. The fills go without an outline; the edge is drawn at the end.
    p.setPen(Qt::NoPen);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0x9CC8F0));
    sky.setColorAt(1, QColor(0xDDEEFA));
    p.setBrush(sky);
    p.drawRect(r);
    const double w = r.width(), h = r.height();
    p.setBrush(QColor(0xF6C343));
    // Both radii come from the width, which keeps the sun round in a rectangle that is not square.
    // For the rectangle at (2, 6) of 9 x 8 the centre is (8.48, 8.4) and the radius 0.99.
    p.drawEllipse(QPointF(r.left() + w * 0.72, r.top() + h * 0.3), w * 0.11, w * 0.11);
    QPainterPath hills;
    hills.moveTo(r.left(), r.bottom());
    hills.lineTo(r.left(), r.top() + h * 0.75);
    hills.lineTo(r.left() + w * 0.35, r.top() + h * 0.45);
    hills.lineTo(r.left() + w * 0.6, r.top() + h * 0.7);
    hills.lineTo(r.left() + w * 0.75, r.top() + h * 0.58);
    hills.lineTo(r.right(), r.top() + h * 0.8);
    hills.lineTo(r.right(), r.bottom());
    hills.closeSubpath();
    p.setBrush(QColor(0x5E9E48));
    p.drawPath(hills);
    // The brush must be off here, or the closing rectangle would paint over the whole landscape.
    // The edge comes last so that it lies on top of the sky and hills.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(edge, 1.0));
    p.drawRect(r);
}

// A picture button of the restore tool: a rounded face with a glyph; the
// disabled one greyed, still plain to see on the window's grey.
QImage restoreButtonPicture(bool close, bool enabled)
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The disabled state is tested first, so both disabled buttons share one grey face and differ
    // only in their glyph.
    const QColor top = !enabled ? QColor(0xE4E4E4) : (close ? QColor(0xF08C70) : QColor(0x7DA6E8));
    const QColor bottom = !enabled ? QColor(0xCFCFCF) : (close ? QColor(0xC8361E) : QColor(0x2A5CC0));
    const QColor edge = !enabled ? QColor(0x9A9A9A) : (close ? QColor(0x7A1E10) : QColor(0x163A80));
    const QColor glyph = enabled ? QColor(Qt::white) : QColor(0x8C8C8C);
    QLinearGradient face(0, 0, 0, 16);
    face.setColorAt(0, top);
    face.setColorAt(1, bottom);
    p.setPen(QPen(edge, 1.0));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15.0, 15.0), 3.0, 3.0);
    // A square cap lengthens each end by half the pen width, here 1 pixel: the minimise bar from
    // 4.5 to 9.5 covers 3.5 to 10.5, and 10 to 12 in height.
    p.setPen(QPen(glyph, 2.0, Qt::SolidLine, Qt::SquareCap));
    if (close) {
        p.drawLine(QPointF(5.0, 5.0), QPointF(11.0, 11.0));
        p.drawLine(QPointF(11.0, 5.0), QPointF(5.0, 11.0));
    } else {
        p.drawLine(QPointF(4.5, 11.0), QPointF(9.5, 11.0));
    }
    return img;
}

} // namespace

QImage restoreDecoration()
{
    // Drawn over the window's grey, inside its oval of 600 x 200 pixels: an
    // engraved oval along the edge and three engraved lines under the
    // buttons, each shorter than the one above.
    QImage img = canvas(600, 200);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor shade(0x808080);
    const QColor light(Qt::white);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(shade, 1.5));
    p.drawEllipse(QRectF(7.0, 7.0, 585.0, 185.0));
    p.setPen(QPen(light, 1.5));
    // The same oval moved right and down by 1.5, the pen width, so the light line runs beside the
    // dark one and the pair looks cut into the surface.
    p.drawEllipse(QRectF(8.5, 8.5, 585.0, 185.0));
    const double ys[3] = {140.5, 150.5, 160.5};
    // Half lengths measured from the middle at x = 300: the first line runs from 110 to 490, the
    // last from 190 to 410. The lines shorten downwards as the oval narrows, so they stay inside
    // it.
    const double halves[3] = {190.0, 150.0, 110.0};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(shade, 1.0));
        p.drawLine(QPointF(300.0 - halves[i], ys[i]), QPointF(300.0 + halves[i], ys[i]));
        p.setPen(QPen(light, 1.0));
        p.drawLine(QPointF(300.0 - halves[i], ys[i] + 1.0), QPointF(300.0 + halves[i], ys[i] + 1.0));
    }
    return img;
}

QImage folderClosedPicture()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor dark(0x8A6414);
    drawFolderBack(p, dark);
    QLinearGradient g(0, 6, 0, 14);
    g.setColorAt(0, QColor(0xFFE08A));
    g.setColorAt(1, QColor(0xF0B93A));
    p.setBrush(g);
    p.setPen(QPen(dark, 1.0));
    // Shares its left, right and bottom edges with the back wall, so only the tab and the strip
    // above y = 6.5 remain visible behind it.
    p.drawRect(QRectF(1.5, 6.5, 13.0, 7.0));
    return img;
}

QImage folderOpenPicture()
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor dark(0x8A6414);
    drawFolderBack(p, dark);
    // A sheet standing in the folder.
    p.setPen(QPen(QColor(0x7A7A7A), 1.0));
    p.setBrush(Qt::white);
    // Must be drawn between back and flap: it rises above the back wall, and its lower part, from
    // 8.5 to 10.5, is then hidden by the flap.
    p.drawRect(QRectF(3.5, 2.5, 9.0, 8.0));
    // The front flap, tilted open.
    QPainterPath front;
    // The upper edge spans 0.5 to 15.5, wider than the back wall's 1.5 to 14.5, which makes the
    // flap seem to lean forward.
    front.moveTo(0.5, 8.5);
    front.lineTo(12.5, 8.5);
    front.lineTo(15.5, 8.5);
    front.lineTo(13.0, 13.5);
    front.lineTo(1.5, 13.5);
    front.closeSubpath();
    QLinearGradient g(0, 8, 0, 14);
    g.setColorAt(0, QColor(0xFFEBA8));
    g.setColorAt(1, QColor(0xF5C24E));
    p.setBrush(g);
    p.setPen(QPen(dark, 1.0));
    p.drawPath(front);
    return img;
}

QImage browserPicture()
{
    // Two picture cards, one over the other: the picture browser.
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor edge(0x3A4A5E);
    p.setPen(QPen(edge, 1.0));
    p.setBrush(QColor(0xF4F6F9));
    p.drawRect(QRectF(4.5, 0.5, 11.0, 9.0));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 4.5, 12.0, 11.0));
    // Leaves 1.5 pixels between the front card's outline and the picture on all four sides, which
    // shows as a white border.
    drawLandscape(p, QRectF(2.0, 6.0, 9.0, 8.0), edge);
    return img;
}

QImage emptyFramePicture()
{
    QImage img(64, 64, QImage::Format_ARGB32);
    // Unlike the other pictures this one has an opaque ground, so it does not start from canvas.
    img.fill(QColor(0xF0F0F0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x9A9A9A), 1.0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 63.0, 63.0));
    // A faint landscape in the middle: here goes the record's picture.
    p.setOpacity(0.55);
    // Centred: (64 - 35) / 2 = 14.5 and (64 - 27) / 2 = 18.5. The opacity set before it fades the
    // fills and the edge alike, while the dashed border is already drawn at full strength.
    drawLandscape(p, QRectF(14.5, 18.5, 35.0, 27.0), QColor(0x7A7A7A));
    return img;
}

QList<QString> windowPictureNames()
{
    // Each name here needs a branch in windowPicture; a name without one yields a null image
    // there.
    return {
        QStringLiteral("folder-closed"), QStringLiteral("folder-open"),       QStringLiteral("browser"),
        QStringLiteral("picture-frame"), QStringLiteral("restore-minimize"),  QStringLiteral("restore-minimize-off"),
        QStringLiteral("restore-close"), QStringLiteral("restore-close-off"), QStringLiteral("restore-decoration")};
}

QImage windowPicture(const QString &name)
{
    if (name == QLatin1String("folder-closed"))
        return folderClosedPicture();
    if (name == QLatin1String("folder-open"))
        return folderOpenPicture();
    if (name == QLatin1String("browser"))
        return browserPicture();
    if (name == QLatin1String("picture-frame"))
        return emptyFramePicture();
    // The ending decides the state: "restore-minimize-off" gives enabled = false, the plain name
    // gives true.
    if (name == QLatin1String("restore-minimize") || name == QLatin1String("restore-minimize-off"))
        return restoreButtonPicture(false, !name.endsWith(QLatin1String("-off")));
    if (name == QLatin1String("restore-close") || name == QLatin1String("restore-close-off"))
        return restoreButtonPicture(true, !name.endsWith(QLatin1String("-off")));
    if (name == QLatin1String("restore-decoration"))
        return restoreDecoration();
    // An unknown name gives a null QImage, which callers can detect with isNull().
    return {};
}

QList<QString> iconPrograms()
{
    // The spelling must match the table in programIcon exactly, blanks and case included, or the
    // icon falls back to the grey card.
    return {QStringLiteral("ZAV"),      QStringLiteral("Tabplain"),
            QStringLiteral("Vuduzor"),  QStringLiteral("Tabulon Constructor JQ-01s"),
            QStringLiteral("RESTORE"),  QStringLiteral("Pictavo"),
            QStringLiteral("Skinmend"), QStringLiteral("Skinpick"),
            QStringLiteral("Skinzip")};
}

QString iconStem(const QString &program)
{
    QString s = program;
    // Only blanks change; case and existing dashes stay, so a name without blanks is its own stem.
    s.replace(QLatin1Char(' '), QLatin1Char('-'));
    return s;
}

QImage programIcon(const QString &program)
{
    // A rounded card of the program's colour with its initial letter; the
    // record programs share the card's look, each with its own colour.
    struct ProgramCard {
        const char *program;
        QRgb colour;
        const char *letter;
    };
    // The letter need not be the initial: the three names beginning with "Skin" get M, K and Z,
    // since S has no strokes in the switch below. Every letter used here needs a case there.
    static const ProgramCard looks[] = {
        {"ZAV", 0x2F6DB5, "Z"},      {"Tabplain", 0x5A7184, "T"},
        {"Vuduzor", 0x7B4FA8, "V"},  {"Tabulon Constructor JQ-01s", 0x2E8B57, "C"},
        {"RESTORE", 0xB5552F, "R"},  {"Pictavo", 0xC7871F, "P"},
        {"Skinmend", 0x1F8A8A, "M"}, {"Skinpick", 0xA83F6B, "K"},
        {"Skinzip", 0x4F5FA8, "Z"},
    };
    // Fallback for a name not in the table: a grey card with the name's first letter, drawn as a
    // letter only if the switch knows it.
    QColor colour(0x606060);
    QString letter = program.left(1).toUpper();
    for (const ProgramCard &l : looks)
        if (program == QLatin1String(l.program)) {
            // QColor built from a QRgb ignores the alpha byte, so the table's six-digit values
            // come out opaque.
            colour = QColor(l.colour);
            letter = QLatin1String(l.letter);
        }

    QImage img = canvas(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 1, 0, 31);
    g.setColorAt(0, colour.lighter(135));
    g.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(160), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29.0, 29.0), 6, 6);
    // Three ruled lines: a record card.
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.0));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(6, 21.5 + 3 * i), QPointF(26, 21.5 + 3 * i));
    // The letter is drawn as a path of strokes, so the icon needs no font.
    p.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // The letter's box is 12 pixels square, centred across the card, with m = 12 as its middle
    // height. With the pen's half width of 1.5 the strokes end near y = 19.5, clear of the first
    // ruled line at 21.5.
    const double l = 10, r = 22, t = 6, b = 18, m = (t + b) / 2;
    // An empty name leaves no letter, and at(0) must not be called on an empty string; the
    // question mark leads to the default ring.
    const QChar c = letter.isEmpty() ? QLatin1Char('?') : letter.at(0);
    switch (c.toLatin1()) {
    case 'Z':
        path.moveTo(l, t);
        path.lineTo(r, t);
        path.lineTo(l, b);
        path.lineTo(r, b);
        break;
    case 'T':
        path.moveTo(l, t);
        path.lineTo(r, t);
        path.moveTo((l + r) / 2, t);
        path.lineTo((l + r) / 2, b);
        break;
    case 'V':
        path.moveTo(l, t);
        path.lineTo((l + r) / 2, b);
        path.lineTo(r, t);
        break;
    case 'C':
        path.moveTo(r, t + 1);
        // The control points lie outside the box because the curve only bends towards them: at its
        // middle x = (22 + 3 * 6 + 3 * 6 + 22) / 8 = 10, just the left side l.
        path.cubicTo(l - 4, t - 3, l - 4, b + 3, r, b - 1);
        break;
    case 'R':
        path.moveTo(l, b);
        path.lineTo(l, t);
        path.lineTo(r - 3, t);
        // The bowl is pulled towards r + 1 = 23 but reaches only (19 + 3 * 23 + 3 * 23 + 19) / 8 =
        // 22, the right side r. The P uses the same curve.
        path.cubicTo(r + 1, t, r + 1, m, r - 3, m);
        path.lineTo(l, m);
        path.moveTo(l + 5, m);
        path.lineTo(r, b);
        break;
    case 'P':
        path.moveTo(l, b);
        path.lineTo(l, t);
        path.lineTo(r - 3, t);
        path.cubicTo(r + 1, t, r + 1, m, r - 3, m);
        path.lineTo(l, m);
        break;
    case 'M':
        // One pixel wider on each side than the other letters, giving the four strokes more room.
        path.moveTo(l - 1, b);
        path.lineTo(l - 1, t);
        path.lineTo((l + r) / 2, m + 2);
        path.lineTo(r + 1, t);
        path.lineTo(r + 1, b);
        break;
    case 'K':
        path.moveTo(l, t);
        path.lineTo(l, b);
        path.moveTo(r, t);
        path.lineTo(l, m);
        path.lineTo(r, b);
        break;
    default:
        path.addEllipse(QPointF((l + r) / 2, m), 5, 5);
        break;
    }
    p.drawPath(path);
    return img;
}

} // namespace assets
