// Fuzz target: any bytes as a zip, extracted flat into a fresh folder. Nothing
// may be written outside that folder, and every file in it must be a plain
// file with a safe name.

#include "platform/safepath.h"
#include "platform/zip/unzip.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 0;
    const QString folder = root.path() + QLatin1String("/skin");
    plat::zip::ExtractOptions options;
    options.maxEntryBytes = 1 << 20;
    options.maxTotalBytes = 4 << 20;
    options.maxEntries = 256;
    plat::zip::Callbacks callbacks;
    callbacks.password = [](const QString &) -> std::optional<QString> { return QStringLiteral("secret"); };
    callbacks.print = [](const QString &) {};
    plat::zip::extractFlat(QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)),
                           folder, options, callbacks);

    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(fs::path(root.path().toStdString()), ec))
        if (e.path().filename() != "skin")
            std::abort(); // written beside the folder
    if (fs::exists(fs::path(folder.toStdString()), ec)) {
        for (const auto &e : fs::directory_iterator(fs::path(folder.toStdString()), ec)) {
            if (!fs::is_regular_file(fs::symlink_status(e.path(), ec)))
                std::abort(); // a link, folder or special file was created
            if (!plat::isSafeFileName(QString::fromStdString(e.path().filename().string())))
                std::abort();
        }
    }
    return 0;
}
