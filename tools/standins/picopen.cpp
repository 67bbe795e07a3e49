// Picopen: opens the picture that the database program handed over in
// PicDir1 of [Settings] of the settings file beside this program, with the
// desktop's picture viewer. Only an existing local file is opened.

#include "common/settingskeys.h"
#include "platform/process.h"
#include "platform/profile.h"

#include <cstdio>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace standins {

// Opens the picture named in the settings file beside this program and
// returns the program's exit status.
int openHandedPicture()
{
    const QString ini = QCoreApplication::applicationDirPath() + QStringLiteral("/Morvane.INI");
    // A full path may be longer than the usual 254 characters of a read.
    const QString picture = plat::readProfileString(ini, common::keys::Section, common::keys::PicDir1, QString(), 4096);
    const QFileInfo file(picture);
    if (picture.isEmpty() || !file.isAbsolute() || !file.isFile()) {
        std::fprintf(stderr, "Picopen: no picture to open (%s)\n", qPrintable(picture));
        return 1;
    }
    // As a file: address, so that no part of the name is taken for anything else.
    const QString url = QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded);
    return plat::openWithDesktop(url) ? 0 : 1;
}

} // namespace standins

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    return standins::openHandedPicture();
}
