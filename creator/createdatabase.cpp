/*
 * Turns a typed name into a new database folder, optionally with a desktop shortcut.
 * createDatabase checks the name, its length and the target paths before it touches the disk, then
 * makes the folders and copies the files in through copyWhole. Once the new folder exists, a
 * failure in the folder itself leaves through the stop lambda, which removes it again. The
 * shortcut comes last, and its text is built by shortcutContent, desktopExecValue and
 * escapeString. Stops are told to the user here, and the caller only gets the result code.
 */
#include "creator/createdatabase.h"
#include "common/textfile.h"
#include "platform/atomicfile.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/profile.h"
#include "platform/safepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace creator {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QLatin1String ShortcutEnding(".desktop");
// The limit counts bytes, not characters: 200 Cyrillic letters take 400 bytes in UTF-8 and do not
// fit.
const int MaxFileNameBytes = 255;

// Copies a file whole into the new database, with the source's permission
// bits, through the one writer: a copy cut short by a full disk leaves no
// file. On failure failed names the file that could not be read or written
// and error (an errno) tells why.
bool copyWhole(const QString &from, const QString &to, QString *failed, int *error)
{
    // Sets both outputs together, so a caller that sees false can use failed and error at once.
    const auto fail = [&](const QString &path, int why) {
        *failed = path;
        *error = why;
        return false;
    };
    QFile in(from);
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is copied as that file, with the
    // target's permission bits.
    if (::stat(QFile::encodeName(from).constData(), &st) != 0)
        return fail(from, errno);
    // Folders, pipes and devices are refused before the open, since opening a pipe could block.
    // EIO stands for either cause, as errno is not dependable here.
    if (!S_ISREG(st.st_mode) || !in.open(QIODevice::ReadOnly))
        return fail(from, EIO);
    // The mask drops the file type and keeps the permission bits: a mode of 0100755 becomes 0755.
    // This is how the copied program stays executable.
    plat::FileReplacement out(to, plat::LinkRule::Refuse, int(st.st_mode & 07777));
    for (;;) {
        // Reading one mebibyte at a time keeps memory use flat however large the file is.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty()) {
            // An empty chunk means either the end of the file or a read error, and only error()
            // tells them apart. Without this check a source that fails halfway would be committed
            // as a complete copy. Returning here skips commit().
            if (in.error() != QFileDevice::NoError)
                return fail(from, EIO);
            break;
        }
        if (!out.write(chunk))
            break;
    }
    // Both ways out of the loop, end of file and a failed write, come here, and the error is
    // reported against the target path.
    if (!out.commit())
        return fail(to, out.error());
    return true;
}

// Makes one folder; false with the errno when it cannot be made.
bool makeFolder(const QString &path, int *error)
{
    // mkdir makes one level only and fails with EEXIST when the path is already there, so success
    // means the folder is new. The umask narrows 0777 to the user's usual rights.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return true;
    *error = errno;
    return false;
}

// A desktop-entry string value: backslashes and control characters escaped.
QString escapeString(const QString &value)
{
    QString out;
    // One pass over the input keeps the added backslashes from being escaped again. A raw newline
    // would end the entry's line and let the rest of the value be read as another key.
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

} // namespace

QString cleanDatabaseName(const QString &typed)
{
    // Trimming comes second so that blanks made from forbidden characters at either end go too. A
    // name of nothing but such characters comes out empty.
    return common::ReplaceChars(typed, common::TitleCharSet).trimmed();
}

int maxDatabaseNameBytes(bool shortcut)
{
    // The ending has 8 bytes, so the limit is 255 - 8 = 247 with a shortcut and 255 without.
    return MaxFileNameBytes - (shortcut ? int(ShortcutEnding.size()) : 0);
}

QString desktopFolder()
{
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        desktop = QDir::homePath() + QLatin1String("/Desktop");
    return desktop;
}

// Escapes in two layers, argument first and string second, and the order matters. For /opt/a$b the
// $ forces quotes and the first layer gives "/opt/a\$b"; escapeString then doubles the backslash,
// giving "/opt/a\\$b". A reader undoes the layers in reverse.
QString desktopExecValue(const QString &programPath)
{
    // An argument holding a reserved character is quoted; within the quotes
    // ", `, $ and \ are escaped with a backslash. A literal % is doubled.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = false;
    for (const QChar c : programPath)
        quote = quote || reserved.contains(c);
    QString arg;
    if (quote) {
        arg = QStringLiteral("\"");
        for (const QChar c : programPath) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                arg += QLatin1Char('\\');
            arg += c;
        }
        arg += QLatin1Char('"');
    } else {
        arg = programPath;
    }
    // A single % would be read as the start of a field code such as %f. This applies to quoted and
    // unquoted arguments alike.
    arg.replace(QLatin1String("%"), QLatin1String("%%"));
    // The value itself is a string: its backslashes are escaped once more.
    return escapeString(arg);
}

QByteArray shortcutContent(const QString &name, const QString &programPath)
{
    const QString folder = QFileInfo(programPath).absolutePath();
    QString text;
    text += QLatin1String("[Desktop Entry]\n");
    text += QLatin1String("Type=Application\n");
    text += QLatin1String("Version=1.0\n");
    text += QLatin1String("Name=") + escapeString(name) + QLatin1Char('\n');
    text += QLatin1String("Exec=") + desktopExecValue(programPath) + QLatin1Char('\n');
    // Path and Icon are plain strings, not command lines, so they get only the string escaping and
    // no quotes.
    text += QLatin1String("Path=") + escapeString(folder) + QLatin1Char('\n');
    text += QLatin1String("Icon=") + escapeString(folder + QLatin1String("/resource/icon.png")) + QLatin1Char('\n');
    text += QLatin1String("Terminal=false\n");
    return text.toUtf8();
}

CreateOutcome createDatabase(const CreateRequest &r)
{
    CreateOutcome out;
    const QString name = cleanDatabaseName(r.name);
    // Set before the first check, so the cleaned name is in the outcome of every stop as well.
    out.name = name;
    if (name.isEmpty()) {
        plat::msgBox(QStringLiteral("Please type a name of ZAV data base"), plat::vbExclamation,
                     QStringLiteral("Info"));
        out.result = CreateResult::EmptyName;
        return out;
    }
    const qsizetype bytes = name.toUtf8().size();
    if (bytes > maxDatabaseNameBytes(r.shortcut)) {
        QString why = QStringLiteral("The name of the ZAV data base is too long: it has %1 bytes, a folder or file "
                                     "name can have at most %2.")
                          .arg(bytes)
                          .arg(MaxFileNameBytes);
        // Between 248 and 255 bytes only the shortcut's file name is too long. A name of 250 bytes
        // could still be a folder, so this message and the advice below offer leaving out the icon
        // as a way on.
        if (r.shortcut && bytes <= MaxFileNameBytes)
            why = QStringLiteral("The name of the ZAV data base is too long for a shortcut on the Desktop: it has %1 "
                                 "bytes, the shortcut's file name (the name and \"%2\") can hold at most %3.")
                      .arg(bytes)
                      .arg(ShortcutEnding)
                      .arg(maxDatabaseNameBytes(true));
        plat::msgBox(
            why + CrLf + CrLf +
                (r.shortcut && bytes <= MaxFileNameBytes
                     ? QStringLiteral("PLEASE CHANGE THE NAME OF ZAV DATABASE OR DON'T ADD ICON ON DESKTOP (shortcut)")
                     : QStringLiteral("PLEASE CHANGE THE NAME OF ZAV DATABASE")),
            plat::vbExclamation, QStringLiteral("Info"));
        out.result = CreateResult::NameTooLong;
        return out;
    }
    // The name becomes a folder and file name: it may not lead anywhere
    // else than into the chosen folder.
    const QString dbFolder = plat::childPath(r.parentFolder, name);
    const QString linkName = name + ShortcutEnding;
    // An empty path from childPath means the name was refused. The shortcut's name is checked
    // separately because it is joined to the desktop folder by hand below.
    if (dbFolder.isEmpty() || (r.shortcut && !plat::isSafeFileName(linkName))) {
        plat::msgBox(QStringLiteral("The name \"") + name +
                         QStringLiteral("\" cannot be the name of a folder. Please type another name of ZAV data base"),
                     plat::vbExclamation, QStringLiteral("Info"));
        out.result = CreateResult::UnsafeName;
        return out;
    }

    // The program lies beside the database's own folder under the
    // database's name: the two may not be one path.
    if (name == QLatin1String("resource")) {
        plat::msgBox(QStringLiteral("The name \"") + name +
                         QStringLiteral("\" cannot be the name of a ZAV data base: every data base has a folder "
                                        "of that name beside its program. Please type another name of ZAV data base"),
                     plat::vbExclamation, QStringLiteral("Info"));
        out.result = CreateResult::ReservedName;
        return out;
    }

    const QString link = r.desktopFolder + QLatin1Char('/') + linkName;
    // exists() follows links and says false for a dangling one, so isSymLink() is needed to notice
    // that the name is taken. The same pair guards the database folder below.
    if (r.shortcut && (QFileInfo::exists(link) || QFileInfo(link).isSymLink())) {
        plat::msgBox(QStringList{QStringLiteral("The Desktop contain a shortcut with the same name"),
                                 QStringLiteral("PLEASE CHANGE THE NAME OF ZAV DATABASE "), QString(),
                                 QStringLiteral("               OR"), QString(),
                                 QStringLiteral("DON'T ADD ICON ON DESKTOP (shortcut)")}
                         .join(CrLf),
                     plat::vbInformation, QString());
        out.result = CreateResult::ShortcutExists;
        return out;
    }
    if (QFileInfo::exists(dbFolder) || QFileInfo(dbFolder).isSymLink()) {
        plat::msgBox(QStringList{QStringLiteral("This directory contain a folder with the same name"),
                                 QStringLiteral("PLEASE SELECT OTHER DIRECTORY "), QString(),
                                 QStringLiteral("               OR"), QString(),
                                 QStringLiteral("CHANGE THE NAME OF ZAV DATABASE")}
                         .join(CrLf),
                     plat::vbInformation, QString());
        out.result = CreateResult::FolderExists;
        return out;
    }

    // Only the one new folder is made: a parent that is gone is not made
    // again. From here on a stop removes the new folder with all that was
    // put into it (nothing of the user's is there), so that the same name
    // can be tried again.
    const QString resource = dbFolder + QLatin1String("/resource");
    // Stays 0 when the parent is not a folder, because makeFolder is then not called; the message
    // below uses ENOENT in that case.
    int error = 0;
    // If the folder appeared after the check above, makeFolder fails and this branch returns
    // without removing anything, since the folder is not this call's own.
    if (!QFileInfo(r.parentFolder).isDir() || !makeFolder(dbFolder, &error)) {
        plat::tellFailedWrite(plat::writeErrorMessage(dbFolder, error != 0 ? error : ENOENT), plat::vbCritical,
                              QString());
        out.result = CreateResult::CannotCreate;
        return out;
    }
    // May be used only after dbFolder was made by this call. An earlier stop that used it would
    // delete a folder that was there before.
    const auto stop = [&](CreateResult result) {
        plat::removeTree(dbFolder, r.parentFolder);
        out.result = result;
        return out;
    };
    // Takes the path that failed, source or target, and tells the user before the folder is
    // removed.
    const auto failed = [&](const QString &path, int why) {
        plat::tellFailedWrite(plat::writeErrorMessage(path, why), plat::vbCritical, QString());
        return stop(CreateResult::CopyFailed);
    };
    if (!makeFolder(resource, &error)) {
        plat::tellFailedWrite(plat::writeErrorMessage(resource, error), plat::vbCritical, QString());
        return stop(CreateResult::CannotCreate);
    }

    // The template's source differs by edition, but the files always land in a folder called
    // resource.
    const QString templ = r.installFolder + (r.skinnable ? QLatin1String("/resource") : QLatin1String("/resource2"));
    if (!QFileInfo(templ).isDir()) {
        plat::msgBox(templ + QStringLiteral(" is not a valid folder/path."), plat::vbInformation,
                     QStringLiteral("Invalid Source"));
        return stop(CreateResult::TemplateMissing);
    }
    QString failedPath;
    // Subfolders of the template are not copied. Hidden and System bring in dot files, special
    // files and dangling links; copyWhole stops on the last two, so they are not silently left
    // out.
    const QStringList files = QDir(templ).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &f : files)
        if (!copyWhole(templ + QLatin1Char('/') + f, resource + QLatin1Char('/') + f, &failedPath, &error))
            return failed(failedPath, error);

    const QString edition = r.installFolder + (r.skinnable ? QLatin1String("/ZAV") : QLatin1String("/Tabplain"));
    if (!QFileInfo(edition).isFile()) {
        plat::msgBox(edition + QStringLiteral(" does not exist!"), plat::vbExclamation,
                     QStringLiteral("Source File Missing"));
        return stop(CreateResult::EditionMissing);
    }
    // The program carries the database's name without an ending, as in parent/Books/Books.
    const QString program = dbFolder + QLatin1Char('/') + name;
    if (!copyWhole(edition, program, &failedPath, &error))
        return failed(failedPath, error);

    // Taken from the resource folder for both editions. The skinnable template is that same
    // folder, so its file was already copied by the loop above; with resource2 this step is what
    // brings it in.
    const QString restore = r.installFolder + QLatin1String("/resource/RESTORE");
    if (!QFileInfo(restore).isFile()) {
        plat::msgBox(restore + QStringLiteral(" does not exist!"), plat::vbExclamation,
                     QStringLiteral("Source File Missing"));
        return stop(CreateResult::RestoreMissing);
    }
    if (!copyWhole(restore, resource + QLatin1String("/RESTORE"), &failedPath, &error))
        return failed(failedPath, error);
    // Made after the template's files and left empty for the new database.
    const QString records = resource + QLatin1String("/folder");
    if (!makeFolder(records, &error))
        return failed(records, error);

    if (r.shortcut) {
        // The result is not looked at, because a desktop folder that cannot be made shows up as a
        // failed write just below.
        QDir().mkpath(r.desktopFolder);
        // A shortcut that cannot be written is told; the database stands
        // without it and the program still starts.
        if (plat::writeFileAtomic(link, shortcutContent(name, program), &error))
            QFile::setPermissions(link, QFile::permissions(link) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        else
            plat::tellFailedWrite(plat::writeErrorMessage(link, error), plat::vbCritical, QString());
    }
    // Set only here, so programPath stays empty on every stop. A shortcut that failed still ends
    // as Created.
    out.programPath = program;
    out.result = CreateResult::Created;
    return out;
}

} // namespace creator
