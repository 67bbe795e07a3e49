#include "skintools/zip/skinfolder.h"

#include "platform/errors.h"
#include "platform/safepath.h"

#include <filesystem>
#include <system_error>

namespace skinzip {

const QStringList &requiredSkinFiles()
{
    static const QStringList names = {QStringLiteral("bottom_left.bmp"),
                                      QStringLiteral("bottom_right.bmp"),
                                      QStringLiteral("hsegment_bottom.bmp"),
                                      QStringLiteral("hsegment_top.bmp"),
                                      QStringLiteral("top_left.bmp"),
                                      QStringLiteral("top_right.bmp"),
                                      QStringLiteral("vsegment_left.bmp"),
                                      QStringLiteral("vsegment_right.bmp"),
                                      QStringLiteral("skin.ini"),
                                      QStringLiteral("0.ini")};
    return names;
}

namespace {

qsizetype skinFileSlot(const QString &name)
{
    const QStringList &names = requiredSkinFiles();
    for (qsizetype slot = 0; slot < names.size(); ++slot)
        if (names.at(slot).compare(name, Qt::CaseInsensitive) == 0)
            return slot;
    return -1;
}

} // namespace

bool isSkinFileName(const QString &name)
{
    return skinFileSlot(name) >= 0;
}

SkinFileCount countSkinFiles(const QString &folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root(folder.toStdString());
    if (!fs::is_directory(fs::symlink_status(root, ec)))
        throw plat::RuntimeError(plat::ErrPathNotFound);
    SkinFileCount result;
    bool seen[10] = {};
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec))
            continue;
        const QString name = QString::fromStdString(it->path().filename().string());
        const qsizetype slot = skinFileSlot(name);
        if (slot < 0)
            continue;
        ++result.count;
        if (!seen[slot]) {
            seen[slot] = true;
            ++result.distinct;
        }
    }
    if (ec)
        throw plat::RuntimeError(plat::ErrPathFileAccess);
    return result;
}

bool isUsableSkinName(const QString &name)
{
    // "?" is what a missing key reads as; a backslash is a path separator
    // where skins are made.
    return plat::isSafeFileName(name) && name != QLatin1String("?") && !name.contains(QLatin1Char('\\'));
}

} // namespace skinzip
