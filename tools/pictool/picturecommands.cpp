// pictool load FILE
// pictool render FILE OUT.png [WIDTH HEIGHT] [--back #RRGGBB]

#include "tools/pictool/commands.h"

#include "platform/errors.h"
#include "platform/picture/picture.h"
#include "platform/profile.h"

#include <QBuffer>
#include <QColor>
#include <QRegularExpression>
#include <QTextStream>

namespace {

int usage()
{
    QTextStream(stderr) << "usage: pictool load FILE | render FILE OUT.png [WIDTH HEIGHT] [--back #RRGGBB]\n";
    return 2;
}

int reportError(const plat::RuntimeError &e)
{
    QTextStream(stdout) << "error=" << e.number() << ' ' << e.description() << '\n';
    return 1;
}

int load(const QStringList &args)
{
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
        box = QSize(rest[2].toInt(&okW), rest[3].toInt(&okH));
        if (!okW || !okH || box.width() <= 0 || box.height() <= 0)
            return usage();
    }
    try {
        const QImage img = plat::pic::LoadPictureGdiPlus(rest[0], ownSize, box, back);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "PNG") || !plat::writeFileAtomic(rest[1], png))
            return reportError(plat::RuntimeError(plat::ErrPathFileAccess));
        return 0;
    } catch (const plat::RuntimeError &e) {
        return reportError(e);
    }
}

} // namespace

int pictureCommand(const QStringList &args)
{
    const QString cmd = args.value(0);
    if (cmd == QLatin1String("load"))
        return load(args);
    if (cmd == QLatin1String("render"))
        return render(args);
    return usage();
}
