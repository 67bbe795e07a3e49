// Writes the seed corpus of the metafile fuzz targets: the test drawings in
// both formats. Usage: picture_makecorpus DIR (makes DIR/wmf and DIR/emf).

#include "tests/picture/metafilescenes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    dir.mkpath("wmf");
    dir.mkpath("emf");
    using namespace testing;
    const std::pair<Scene, const char *> scenes[] = {{FilledRect, "rect"},  {LineEnd, "line"},      {Text, "text"},
                                                     {Blit, "blit"},        {Anisotropic, "aniso"}, {ClipRect, "clip"},
                                                     {SaveRestore, "save"}, {FillModes, "fill"}};
    for (const auto &[scene, name] : scenes) {
        for (const auto &[kind, bytes] : {std::pair{"wmf", wmfScene(scene)}, std::pair{"emf", emfScene(scene)}}) {
            QFile f(dir.filePath(QString("%1/%2.%1").arg(kind, name)));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return 1;
        }
    }
    return 0;
}
