// pictool: picture loading and GIF decoding from the command line, for
// scripts and checks.

#include "tools/pictool/commands.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Must run before QGuiApplication is constructed, since that is when Qt picks its platform
    // plugin. "offscreen" needs no display; a value already set is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // value(0) gives an empty string when there are no arguments, which ends at the usage text.
    const QString cmd = args.value(0);
    // The command word stays first in args, as the commands expect.
    if (cmd == QLatin1String("load") || cmd == QLatin1String("render") || cmd == QLatin1String("ext") ||
        cmd == QLatin1String("save"))
        return pictool::pictureCommand(args);
    if (cmd == QLatin1String("gifinfo") || cmd == QLatin1String("gifframes"))
        return pictool::gifCommand(args);
    QTextStream(stderr) << "usage: pictool load FILE | render FILE OUT.png [WIDTH HEIGHT] [--back #RRGGBB]\n"
                           "       pictool ext FILE [options] | save FILE OUT [options]\n"
                           "       pictool gifinfo FILE | gifframes FILE OUTDIR\n";
    return 2;
}
