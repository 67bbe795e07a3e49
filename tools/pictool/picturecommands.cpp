// pictool load FILE
// pictool render FILE OUT.png [WIDTH HEIGHT] [--back #RRGGBB]
// pictool ext FILE [--icon-size N] [--depth N] [--cx N] [--cy N] [--keep] [--required N] [--subimage N] [--png OUT.png]
// pictool save FILE OUT [--keep] [--bitmap] [--keep-premultiplied] [--back #RRGGBB]

#include "tools/pictool/commands.h"

#include "platform/atomicfile.h"
#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/picture/extpicture.h"
#include "platform/picture/picture.h"

#include <QBuffer>
#include <QColor>
#include <QRegularExpression>
#include <QTextStream>

namespace pictool {

namespace {

// Returns the status for bad arguments, so a command can end with "return usage()".
int usage()
{
    QTextStream(stderr)
        << "usage: pictool load FILE | render FILE OUT.png [WIDTH HEIGHT] [--back #RRGGBB]\n"
           "       pictool ext FILE [--icon-size N] [--depth N] [--cx N] [--cy N] [--keep] [--required N]\n"
           "                        [--subimage N] [--png OUT.png]\n"
           "       pictool save FILE OUT [--keep] [--bitmap] [--keep-premultiplied] [--back #RRGGBB]\n";
    return 2;
}

// Declared ahead because ext and save call it before its definition.
int reportError(const plat::RuntimeError &e);

// Takes "--name VALUE" out of rest; false when the value is missing or no number.
bool takeNumber(QStringList &rest, const QString &name, int *value)
{
    const qsizetype at = rest.indexOf(name);
    // An absent option is no error: *value keeps the default that the caller put there. The take
    // functions below for colour and text do the same.
    if (at < 0)
        return true;
    if (at + 1 >= rest.size())
        return false;
    bool ok = false;
    *value = rest[at + 1].toInt(&ok);
    // Name and value both go, so that what is left in rest is the plain operands. Just the first
    // occurrence is taken; a repeated option stays behind and fails the caller's count.
    rest.remove(at, 2);
    return ok;
}

// Removes every occurrence, so a flag given twice counts as given once.
bool takeFlag(QStringList &rest, const QString &name)
{
    return rest.removeAll(name) > 0;
}

bool takeColour(QStringList &rest, QColor *colour)
{
    const qsizetype b = rest.indexOf(QStringLiteral("--back"));
    if (b < 0)
        return true;
    if (b + 1 >= rest.size())
        return false;
    // The form is checked first because QColor would also take names such as "red" and shorter
    // forms such as #FFF.
    static const QRegularExpression rgb(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!rgb.match(rest[b + 1]).hasMatch())
        return false;
    *colour = QColor(rest[b + 1]);
    rest.remove(b, 2);
    return true;
}

bool takeText(QStringList &rest, const QString &name, QString *value)
{
    const qsizetype at = rest.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= rest.size())
        return false;
    *value = rest[at + 1];
    rest.remove(at, 2);
    return true;
}

// Pulls the options out in any position, then insists that one word is left, the file. An unknown
// option is still in rest at that point and leads to the usage text.
int ext(const QStringList &args)
{
    QStringList rest = args.mid(1);
    int iconSize = -1, depth = 0, cx = 0, cy = 0, required = 0, subImage = 0;
    QString png;
    if (!takeNumber(rest, QStringLiteral("--icon-size"), &iconSize) ||
        !takeNumber(rest, QStringLiteral("--depth"), &depth) || !takeNumber(rest, QStringLiteral("--cx"), &cx) ||
        !takeNumber(rest, QStringLiteral("--cy"), &cy) || !takeNumber(rest, QStringLiteral("--required"), &required) ||
        !takeNumber(rest, QStringLiteral("--subimage"), &subImage) || !takeText(rest, QStringLiteral("--png"), &png))
        return usage();
    const bool keep = takeFlag(rest, QStringLiteral("--keep"));
    if (rest.size() != 1 || rest[0].startsWith(QLatin1String("--")))
        return usage();
    const plat::pic::ExtPicture loader;
    plat::pic::StdPicture pic = loader.LoadPicture(rest[0], iconSize, depth, cx, cy, keep, required);
    if (!pic) {
        // Picture errors go to stdout in the same key=value form as the results, so a script reads
        // one stream. Usage errors go to stderr.
        QTextStream(stdout) << "error=481 Invalid picture\n";
        return 1;
    }
    // 0 keeps the picture as loaded. Otherwise the chosen sub-image replaces it, and the line
    // printed below describes that one.
    if (subImage != 0)
        pic = loader.SubImage(pic, subImage);
    const QImage drawn = pic->render();
    bool alpha = false;
    // Both loops end at the first pixel that is not fully opaque. An empty image has no pixels and
    // is reported as alpha=0.
    for (int y = 0; y < drawn.height() && !alpha; ++y)
        for (int x = 0; x < drawn.width() && !alpha; ++x)
            alpha = qAlpha(drawn.pixel(x, y)) != 255;
    QTextStream out(stdout);
    out << "kind=" << loader.PictureType(pic) << " type=" << pic->type() << " width=" << pic->pixelSize().width()
        << " height=" << pic->pixelSize().height() << " subimages=" << loader.SubImageCount(pic)
        << " index=" << loader.SubImageIndex(pic) << " managed=" << (loader.IsManaged(pic) ? 1 : 0)
        << " alpha=" << (alpha ? 1 : 0);
    if (pic->isCursor())
        out << " hotspot=" << pic->hotSpot().x() << ',' << pic->hotSpot().y();
    out << '\n';
    // Sends the line out before the PNG is tried, since reportError writes through a stream of its
    // own. When the PNG fails, the output is this line and then the error line.
    out.flush();
    if (!png.isEmpty()) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        // A null image or a failed encoding is reported as an error before the output file is
        // touched.
        if (drawn.isNull() || !drawn.save(&buf, "PNG"))
            return reportError(plat::RuntimeError(plat::ErrPathFileAccess));
        int error = 0;
        if (!plat::writeFileAtomic(png, bytes, &error))
            return reportError(plat::RuntimeError(plat::writeErrorNumber(error)));
    }
    return 0;
}

int save(const QStringList &args)
{
    QStringList rest = args.mid(1);
    QColor back(Qt::white);
    if (!takeColour(rest, &back))
        return usage();
    const bool keep = takeFlag(rest, QStringLiteral("--keep"));
    const bool bitmap = takeFlag(rest, QStringLiteral("--bitmap"));
    const bool premultiplied = takeFlag(rest, QStringLiteral("--keep-premultiplied"));
    // Options have been taken out by now, so a word that still starts with "--" is an unknown one
    // and not a file name.
    if (rest.size() != 2 || rest[0].startsWith(QLatin1String("--")) || rest[1].startsWith(QLatin1String("--")))
        return usage();
    const plat::pic::ExtPicture loader;
    const plat::pic::StdPicture pic = loader.LoadPicture(rest[0], -1, 0, 0, 0, keep, 0);
    // A failed load shows as an empty picture here, while a failed save arrives as a RuntimeError,
    // so the two are handled apart.
    if (!pic) {
        QTextStream(stdout) << "error=481 Invalid picture\n";
        return 1;
    }
    try {
        loader.SavePicture(pic, rest[1], bitmap, premultiplied, plat::colorValue(back));
        return 0;
    } catch (const plat::RuntimeError &e) {
        return reportError(e);
    }
}

// Returns 1, so that a command can report and leave in one statement.
int reportError(const plat::RuntimeError &e)
{
    QTextStream(stdout) << "error=" << e.number() << ' ' << e.description() << '\n';
    return 1;
}

int load(const QStringList &args)
{
    // args still holds the command word, so 2 means exactly one file.
    if (args.size() != 2)
        return usage();
    try {
        const plat::pic::Picture pic = plat::pic::loadPictureFile(args[1]);
        QTextStream(stdout) << "format=" << plat::pic::formatName(pic.format) << " width=" << pic.pixelSize.width()
                            << " height=" << pic.pixelSize.height() << " twips=" << pic.twips.width() << 'x'
                            << pic.twips.height() << " frames=" << pic.frames << " pages=" << pic.pages << '\n';
        return 0;
    } catch (const plat::RuntimeError &e) {
        return reportError(e);
    }
}

// Two operands draw the picture at its own size and four give a box as well. --back is taken out
// first, so it may stand anywhere and does not upset the count.
int render(const QStringList &args)
{
    QStringList rest = args.mid(1);
    QColor back(Qt::white);
    const qsizetype b = rest.indexOf(QStringLiteral("--back"));
    if (b >= 0) {
        if (b + 1 >= rest.size())
            return usage();
        const QString value = rest[b + 1];
        static const QRegularExpression rgb(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!rgb.match(value).hasMatch())
            return usage();
        back = QColor(value);
        rest.remove(b, 2);
    }
    if (rest.size() != 2 && rest.size() != 4)
        return usage();
    QSize box;
    const bool ownSize = rest.size() == 2;
    if (!ownSize) {
        bool okW = false, okH = false;
        // toInt gives 0 for a word that is no number, and zero or negative sides are refused as
        // well, so the box passed on has an area.
        box = QSize(rest[2].toInt(&okW), rest[3].toInt(&okH));
        if (!okW || !okH || box.width() <= 0 || box.height() <= 0)
            return usage();
    }
    try {
        const QImage img = plat::pic::LoadPictureGdiPlus(rest[0], ownSize, box, back);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        // The output is written after drawing and encoding have both succeeded, so a failure in
        // either leaves an existing file at that path as it was.
        if (!img.save(&buf, "PNG"))
            return reportError(plat::RuntimeError(plat::ErrPathFileAccess));
        int error = 0;
        if (!plat::writeFileAtomic(rest[1], png, &error))
            return reportError(plat::RuntimeError(plat::writeErrorNumber(error)));
        return 0;
    } catch (const plat::RuntimeError &e) {
        return reportError(e);
    }
}

} // namespace

// Passes args on whole: load counts the command word, and the others drop it with mid(1).
int pictureCommand(const QStringList &args)
{
    const QString cmd = args.value(0);
    if (cmd == QLatin1String("load"))
        return load(args);
    if (cmd == QLatin1String("render"))
        return render(args);
    if (cmd == QLatin1String("ext"))
        return ext(args);
    if (cmd == QLatin1String("save"))
        return save(args);
    return usage();
}

} // namespace pictool
