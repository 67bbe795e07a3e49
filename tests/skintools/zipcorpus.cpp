// Writes the seed corpus of the unzip fuzz target into the folder given.

#include "tests/skintools/zipmaker.h"

#include <cstdio>
#include <QDir>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: unzip_makecorpus <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    using namespace testing;
    // The &= does not short-circuit, so a failed archive still lets the later ones be written and
    // only turns the exit code to 1.
    bool ok = true;
    ok &= writeZip(out + "/skin.zip", skinEntries("skin/"));
    ok &= writeZip(out + "/traversal.zip", {file("../up.bmp"), file("/abs/x.ini"), file("a\\b\\c.bmp"), file(".."),
                                            file("dir/"), file("ctl\x01.bmp")});
    ok &= writeZip(out + "/link.zip", {symlinkEntry("top_left.bmp", "/etc/passwd"), file("skin/top_left.bmp")});
    // Different folders, same base name, different bytes: a reader that drops folders meets a
    // clash.
    ok &= writeZip(out + "/duplicate.zip", {file("a/x.bmp", "one"), file("b/x.bmp", "two")});
    // Equal bytes deflate very well, so the archive is far smaller than its 200000-byte entry.
    ok &= writeZip(out + "/zeros.zip", {file("zeros.bin", QByteArray(200000, '\0'))});
    ok &= writeZip(out + "/password.zip", {{"secret.ini", "hidden", 0, "secret"}});
    return ok ? 0 : 1;
}
