// inictl: the settings-file layer from the command line.
//   inictl get FILE SECTION KEY          prints what ReadIni returns (default "?")
//   inictl set FILE SECTION KEY VALUE    writes as WriteIni does
//   inictl dump FILE                     prints [section] and key=value lines

#include "common/inifunctions.h"
#include "platform/profile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString cmd = args.value(0);
    if (cmd == QLatin1String("get") && args.size() == 4) {
        out << common::ReadIni(args[1], args[2], args[3], QStringLiteral("?")) << '\n';
        return 0;
    }
    if (cmd == QLatin1String("set") && args.size() == 5) {
        common::WriteIni(args[1], args[2], args[3], args[4]);
        // WriteIni reports nothing; the tool tells a script when the file did not take it.
        if (plat::readProfileString(args[1], args[2], args[3], QStringLiteral("\x01"), 32767) !=
            common::iniValueOnOneLine(args[4]).trimmed()) {
            err << "inictl: could not write " << args[1] << '\n';
            return 1;
        }
        return 0;
    }
    if (cmd == QLatin1String("dump") && args.size() == 2) {
        if (!QFileInfo(args[1]).isFile()) {
            err << "inictl: no such file: " << args[1] << '\n';
            return 1;
        }
        QString section;
        bool first = true;
        for (const auto &e : plat::loadProfile(args[1]).entries()) {
            if (first || e.section.compare(section, Qt::CaseInsensitive) != 0) {
                out << '[' << e.section << "]\n";
                section = e.section;
                first = false;
            }
            out << e.key << '=' << e.value << '\n';
        }
        return 0;
    }
    err << "usage: inictl get FILE SECTION KEY | set FILE SECTION KEY VALUE | dump FILE\n";
    return 2;
}
