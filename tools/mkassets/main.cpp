// mkassets OUTPUT_DIR HELP_SOURCE
//
// Makes the files of the install folder that are pictures, databases or
// settings rather than programs: the skins, the template record store, the
// layout designer's side pictures, the help document and the install
// folder's settings file. Run by the build; the install copies the result.

#include "platform/profile.h"
#include "tools/mkassets/browserart.h"
#include "tools/mkassets/imagefiles.h"
#include "tools/mkassets/recordstore.h"
#include "tools/mkassets/skinart.h"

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

bool writeTemplate(const QString &folder)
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
    return true;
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
    for (const char *sub : {"Skins", "resource", "resource2"})
        QDir(out + QLatin1Char('/') + QLatin1String(sub)).removeRecursively();
    if (!makeFolder(out + QStringLiteral("/Skins")))
        return 1;

    for (const assets::SkinDesign &skin : assets::skinDesigns())
        if (!writeSkin(out + QStringLiteral("/Skins"), skin))
            return 1;
    if (!writeTemplate(out + QStringLiteral("/resource")) || !writeTemplate(out + QStringLiteral("/resource2")))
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
    if (!plat::writeProfileStrings(shared, QStringLiteral("Settings"),
                                   {{QStringLiteral("Skinn"), QStringLiteral("Default")},
                                    {QStringLiteral("errSkinn"), QString()},
                                    {QStringLiteral("Kmsg"), QString()}})) {
        std::fprintf(stderr, "mkassets: cannot write %s\n", qPrintable(shared));
        return 1;
    }
    return 0;
}
