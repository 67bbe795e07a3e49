/*
 * Judges from folder listings alone whether a folder holds a complete skin, and which entries of
 * an old skin stay when a new one takes its name. Counting and planning both list a folder through
 * entriesOf, turn each plain file's name into a slot (its index in requiredSkinFiles()) and add
 * the slots to a SlotTally. Nothing on disk is changed here: the plan only names entries, and
 * moving them is the caller's work. A folder that cannot be listed ends either call with a
 * plat::RuntimeError.
 */
#include "skintools/zip/skinfolder.h"

#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/safepath.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace skinzip {

const QStringList &requiredSkinFiles()
{
    // A name's position is its slot, so the length must match the ten-element arrays in SlotTally
    // and planKeptEntries; a longer list would index past them.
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

namespace {

namespace fs = std::filesystem;

struct FolderEntry {
    QString name;
    bool plainFile = false; // a regular file, not a symbolic link
};

// The error a folder that cannot be read is told with, naming the folder:
// "Unexpected error. Err 70 : Permission denied: <folder>".
plat::RuntimeError folderError(int number, const QString &folder)
{
    return plat::RuntimeError(number, plat::errorText(number) + QLatin1String(": ") + folder);
}

// The entries lying directly in folder, links not followed.
QList<FolderEntry> entriesOf(const QString &folder)
{
    std::error_code ec;
    const fs::path root(folder.toStdString());
    // symlink_status does not follow links, so a link to a folder is refused just like a missing
    // one.
    if (!fs::is_directory(fs::symlink_status(root, ec)))
        throw folderError(plat::ErrPathNotFound, folder);
    QList<FolderEntry> out;
    // A failed increment also ends the loop, so ec is checked afterwards and a partial listing is
    // never returned.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::file_status st = it->symlink_status(ec);
        if (ec)
            break;
        out.append(FolderEntry{QString::fromStdString(it->path().filename().string()), fs::is_regular_file(st)});
    }
    if (ec)
        throw folderError(plat::writeErrorNumber(ec.value()), folder);
    return out;
}

// The two numbers part when names differ only in case: skin.ini beside Skin.ini adds 2 to count
// but 1 to distinct.
struct SlotTally {
    SkinFileCount count;
    bool seen[10] = {};
    void add(qsizetype slot)
    {
        ++count.count;
        if (!seen[slot]) {
            seen[slot] = true;
            ++count.distinct;
        }
    }
};

} // namespace

SkinFileCount countSkinFiles(const QString &folder)
{
    SlotTally tally;
    for (const FolderEntry &e : entriesOf(folder)) {
        const qsizetype slot = e.plainFile ? skinFileSlot(e.name) : -1;
        if (slot >= 0)
            tally.add(slot);
    }
    return tally.count;
}

KeptEntries planKeptEntries(const QString &oldFolder, const QString &newFolder)
{
    const QList<FolderEntry> oldEntries = entriesOf(oldFolder);
    QHash<QString, bool> brought; // name -> a plain file
    SlotTally tally;
    for (const FolderEntry &e : entriesOf(newFolder)) {
        brought.insert(e.name, e.plainFile);
        const qsizetype slot = e.plainFile ? skinFileSlot(e.name) : -1;
        if (slot >= 0)
            tally.add(slot);
    }
    // A snapshot of the zip's slots, since tally goes on to take in old files; two old case
    // variants of a name the zip lacks are thus both kept, whatever the listing order.
    bool filled[10] = {};
    std::copy(std::begin(tally.seen), std::end(tally.seen), std::begin(filled));
    KeptEntries plan;
    for (const FolderEntry &e : oldEntries) {
        const auto same = brought.constFind(e.name);
        if (same != brought.constEnd()) {
            // Two plain files of the same name are no clash: the old one is simply left out of
            // keep.
            if (!e.plainFile || !same.value())
                plan.clashes.append(e.name);
            continue;
        }
        const qsizetype slot = e.plainFile ? skinFileSlot(e.name) : -1;
        if (slot >= 0 && filled[slot])
            continue;
        plan.keep.append(e.name);
        if (slot >= 0)
            tally.add(slot);
    }
    // If the zip brings 3 skin files and the old skin has all ten under the same names, 7 are kept
    // and this is 10 of 10.
    plan.after = tally.count;
    return plan;
}

bool isUsableSkinName(const QString &name)
{
    // "?" is what a missing key reads as; a backslash is a path separator
    // where skins are made.
    return plat::isSafeFileName(name) && name != QLatin1String("?") && !name.contains(QLatin1Char('\\'));
}

} // namespace skinzip
