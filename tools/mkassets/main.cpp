// mkassets OUTPUT_DIR HELP_SOURCE
//
// Makes the files of the install folder that are pictures, databases or
// settings rather than programs: the skins, the template record store, the
// layout designer's side pictures, the picture browser's panel pictures, the
// help document, the install folder's settings file, and the pictures and
// icons built into the programs. Run by the build; the install copies the
// result.

#include "common/settingskeys.h"
#include "platform/atomicfile.h"
#include "platform/profile.h"
#include "tools/mkassets/browserart.h"
#include "tools/mkassets/emptystore.h"
#include "tools/mkassets/imagefiles.h"
#include "tools/mkassets/skinart.h"
#include "tools/mkassets/uiart.h"

#include <QBuffer>

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (plat::writeFileAtomic(path, bytes))
        return true;
    std::fprintf(stderr, "mkassets: cannot write %s\n", qPrintable(path));
    return false;
}

bool makeFolder(const QString &path)
{
    if (QDir().mkpath(path))
        return true;
    std::fprintf(stderr, "mkassets: cannot create %s\n", qPrintable(path));
    return false;
}

bool writeSkin(const QString &skinsFolder, const assets::SkinDesign &skin)
{
    const QString folder = skinsFolder + QLatin1Char('/') + skin.name;
    if (!makeFolder(folder))
        return false;
    const auto edges = assets::skinEdges(skin);
    for (size_t i = 0; i < edges.size(); ++i)
        if (!writeFile(folder + QLatin1Char('/') + QLatin1String(assets::EdgeFileNames[i]),
                       assets::encodeBmp24(edges[i])))
            return false;
    if (!writeFile(folder + QStringLiteral("/clo.gif"), assets::encodeGif(assets::closeButtonPicture(skin))) ||
        !writeFile(folder + QStringLiteral("/min.gif"), assets::encodeGif(assets::minimiseButtonPicture(skin))))
        return false;
    // The installer of skins wants this marker; nothing reads its content.
    if (!writeFile(folder + QStringLiteral("/0.ini"),
                   QByteArrayLiteral("[Skin]\r\nName=") + skin.name.toUtf8() + QByteArrayLiteral("\r\n")))
        return false;
    const QString ini = folder + QStringLiteral("/skin.ini");
    QFile::remove(ini);
    if (!plat::writeProfileStrings(ini, QStringLiteral("Skin"), assets::skinIniValues(skin))) {
        std::fprintf(stderr, "mkassets: cannot write %s\n", qPrintable(ini));
        return false;
    }
    return true;
}

bool writePng(const QString &path, const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        std::fprintf(stderr, "mkassets: cannot encode %s\n", qPrintable(path));
        return false;
    }
    return writeFile(path, bytes);
}

// The pictures built into the programs: the record window's and the restore
// tool's pictures and one icon per program.
bool writeBuiltinArt(const QString &folder)
{
    if (!makeFolder(folder + QStringLiteral("/icons")))
        return false;
    for (const QString &name : assets::windowPictureNames())
        if (!writePng(folder + QLatin1Char('/') + name + QStringLiteral(".png"), assets::windowPicture(name)))
            return false;
    for (const QString &program : assets::iconPrograms())
        if (!writePng(folder + QStringLiteral("/icons/") + assets::iconStem(program) + QStringLiteral(".png"),
                      assets::programIcon(program)))
            return false;
    return true;
}

bool writeTemplate(const QString &folder, const QString &program)
{
    if (!makeFolder(folder))
        return false;
    QString error;
    if (!assets::createRecordStore(folder + QStringLiteral("/Container.mdb"), &error)) {
        std::fprintf(stderr, "mkassets: record store: %s\n", qPrintable(error));
        return false;
    }
    for (char size : {'S', 'M', 'L'})
        if (!writeFile(folder + QLatin1Char('/') + QLatin1Char(size) + QStringLiteral(".gif"),
                       assets::encodeGif(assets::sidePicture(size))))
            return false;
    for (const auto &[name, bytes] : assets::browserPictures())
        if (!writeFile(folder + QLatin1Char('/') + name, bytes))
            return false;
    // The icon of the database's program, for its desktop shortcut.
    return writePng(folder + QStringLiteral("/icon.png"), assets::programIcon(program));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkassets OUTPUT_DIR HELP_SOURCE\n");
        return 2;
    }
    const QString out = QFile::decodeName(argv[1]);
    const QString helpSource = QFile::decodeName(argv[2]);

    // Start from empty folders so that nothing of an earlier build lingers.
    for (const char *sub : {"Skins", "resource", "resource2", "art"})
        QDir(out + QLatin1Char('/') + QLatin1String(sub)).removeRecursively();
    if (!makeFolder(out + QStringLiteral("/Skins")))
        return 1;

    for (const assets::SkinDesign &skin : assets::skinDesigns())
        if (!writeSkin(out + QStringLiteral("/Skins"), skin))
            return 1;
    if (!writeTemplate(out + QStringLiteral("/resource"), QStringLiteral("ZAV")) ||
        !writeTemplate(out + QStringLiteral("/resource2"), QStringLiteral("Tabplain")))
        return 1;
    if (!writeBuiltinArt(out + QStringLiteral("/art")))
        return 1;

    QFile help(helpSource);
    if (!help.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkassets: cannot read %s\n", qPrintable(helpSource));
        return 1;
    }
    if (!writeFile(out + QStringLiteral("/Help.chm"), help.readAll()))
        return 1;

    const QString shared = out + QStringLiteral("/Morvane.INI");
    QFile::remove(shared);
    namespace keys = common::keys;
    if (!plat::writeProfileStrings(
            shared, keys::Section,
            {{keys::Skinn, QStringLiteral("Default")}, {keys::errSkinn, QString()}, {keys::Kmsg, QString()}})) {
        std::fprintf(stderr, "mkassets: cannot write %s\n", qPrintable(shared));
        return 1;
    }
    return 0;
}
