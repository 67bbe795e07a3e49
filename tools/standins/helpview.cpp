// Helpview: shows the help document Help.chm that lies beside this program.
// The document is HTML; a copy named .html in the runtime folder goes to the
// desktop's viewer.

#include "platform/process.h"
#include "platform/profile.h"

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

namespace standins {

// Hands the help document beside this program to the desktop's viewer and
// returns the program's exit status.
int showHelp()
{
    const QString source = QCoreApplication::applicationDirPath() + QStringLiteral("/Help.chm");
    QFile help(source);
    if (!help.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Helpview: cannot read %s\n", qPrintable(source));
        return 1;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString page = folder + QStringLiteral("/Tabulon-Help.html");
    if (!plat::writeFileAtomic(page, help.readAll())) {
        std::fprintf(stderr, "Helpview: cannot write %s\n", qPrintable(page));
        return 1;
    }
    return plat::openWithDesktop(page) ? 0 : 1;
}

} // namespace standins

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    return standins::showHelp();
}
