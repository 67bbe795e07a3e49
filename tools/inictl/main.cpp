// inictl: the settings-file layer from the command line.
//   inictl get FILE SECTION KEY          prints what ReadIni returns (default "?")
//   inictl set FILE SECTION KEY VALUE    writes one value; exit code 1 when the
//                                        file cannot take it or it would not
//                                        read back through get as given (then
//                                        the file is not touched)
//   inictl dump FILE                     prints [section] and key=value lines

#include "common/inifunctions.h"
#include "platform/atomicfile.h"
#include "platform/profile.h"

#include <optional>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextStream>

namespace {

// The arguments as given. A byte-order mark at the start of one is part of
// it (the application's own list drops it, so a key or value would be
// written as another); nothing when one is not UTF-8 text.
std::optional<QStringList> argumentsAsGiven(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        QString a = utf8(QByteArrayView(argv[i]));
        if (utf8.hasError())
            return std::nullopt;
        args.append(a);
    }
    return args;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const std::optional<QStringList> given = argumentsAsGiven(argc, argv);
    if (!given) {
        err << "inictl: the arguments are not UTF-8 text\n";
        return 1;
    }
    const QStringList &args = *given;
    const QString cmd = args.value(0);
    if (cmd == QLatin1String("get") && args.size() == 4) {
        out << common::ReadIni(args[1], args[2], args[3], QStringLiteral("?")) << '\n';
        return 0;
    }
    if (cmd == QLatin1String("set") && args.size() == 5) {
        const QString &file = args[1], &section = args[2], &key = args[3], &value = args[4];
        // What would not read back as given is refused before the file is
        // touched.
        if (!common::iniHolds(section, key, value)) {
            err << "inictl: could not write " << file << ": the value or the key would not read back as given\n";
            return 1;
        }
        int error = 0;
        if (!plat::writeProfileStrings(file, section, {{key, value}}, &error)) {
            err << "inictl: could not write " << file << ": " << plat::writeErrorMessage(file, error) << '\n';
            return 1;
        }
        if (common::ReadIni(file, section, key, QStringLiteral("\x01")) != value) {
            err << "inictl: could not write " << file << ": it reads back otherwise\n";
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
