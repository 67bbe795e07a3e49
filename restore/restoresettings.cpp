#include "restore/restoresettings.h"
#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "common/settingskeys.h"
#include "platform/atomicfile.h"
#include "platform/profile.h"
#include "platform/safepath.h"
#include "platform/usersettings.h"
#include "restore/closeprograms.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace restore {

QString settingsFile(const QString &folder)
{
    return folder + QLatin1String("/Morvane.INI");
}

namespace {

// A value of [Settings] in a settings file or save point that can be read;
// empty otherwise (a missing file, key or section, a file that cannot be
// decoded, a value whose bytes are not UTF-8).
QString readableValue(const QString &file, const QString &key)
{
    const plat::ProfileDocument doc = plat::loadProfile(file);
    if (!doc.isDecoded() || !doc.isReadable(common::keys::Section, key))
        return QString();
    return doc.value(common::keys::Section, key).value_or(QString());
}

// The edition a value of ver names: true for the plain one, false for the
// skinnable one; nothing for any other value.
std::optional<bool> editionOf(const QString &ver)
{
    if (ver == common::PlainEditionMarker)
        return true;
    if (ver == common::firstRunValue(common::keys::ver))
        return false;
    return std::nullopt;
}

QStringList savePoints(const QString &folder)
{
    return {folder + QLatin1String("/2.INI"), folder + QLatin1String("/1.INI")};
}

// A regular file of the database, opened without following a link.
bool openNoLink(QFile &file, const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st {};
    if (fd < 0)
        return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

// True when the two files hold the same bytes.
bool sameContent(const QString &program, const QString &edition)
{
    QFile a, b(edition);
    if (!openNoLink(a, program) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        const QByteArray chunk = a.read(1 << 20);
        if (chunk.isEmpty() || chunk != b.read(chunk.size()))
            return false;
    }
    return true;
}

// The edition of a program, when it is a copy of one of the install's main
// programs: true for the plain one, false for the skinnable one.
std::optional<bool> programEdition(const QString &program)
{
    const QString install =
        plat::getSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"));
    if (install.isEmpty() || program.isEmpty())
        return std::nullopt;
    if (sameContent(program, install + QLatin1String("/Tabplain")))
        return true;
    if (sameContent(program, install + QLatin1String("/ZAV")))
        return false;
    return std::nullopt;
}

// The database's program found without its settings file: the one a save
// point's APP names, else the one named as the database's folder, where it
// lies in the database's folder; else the first file there (by name) that
// is a copy of one of the install's main programs (a database folder that
// was renamed). Empty when there is none.
QString findProgram(const QString &folder)
{
    const QString database = QFileInfo(folder).absolutePath();
    QStringList names;
    for (const QString &point : savePoints(folder))
        names << QFileInfo(readableValue(point, common::keys::APP)).fileName();
    names << QFileInfo(database).fileName();
    const auto isProgram = [](const QString &path) {
        return !path.isEmpty() && !plat::isSymLink(path) && QFileInfo(path).isFile();
    };
    for (const QString &name : std::as_const(names))
        if (const QString program = plat::childPath(database, name); isProgram(program))
            return program;
    const QStringList files = QDir(database).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : files)
        if (const QString program = plat::childPath(database, name); isProgram(program) && programEdition(program))
            return program;
    return QString();
}

} // namespace

QString readAppName(const QString &folder)
{
    const QString ini = settingsFile(folder);
    if (!QFileInfo::exists(ini))
        return QString();
    const plat::ProfileDocument doc = plat::loadProfile(ini);
    if (doc.isDecoded() && doc.value(common::keys::Section, common::keys::APP) &&
        doc.isReadable(common::keys::Section, common::keys::APP))
        return common::readSetting(ini, common::keys::APP);
    // A settings file that does not name the program (empty, cut short,
    // damaged) still belongs to a database with a program.
    const QString program = findProgram(folder);
    return program.isEmpty() ? QStringLiteral("?") : program;
}

std::optional<bool> databaseEdition(const QString &folder, const QString &appName)
{
    // The settings file tells the edition by its ver; where it does not
    // (empty, cut short, damaged), the newest save point that does, else the
    // database's program when it is a copy of one of the install's editions.
    if (const auto edition = editionOf(readableValue(settingsFile(folder), common::keys::ver)))
        return edition;
    for (const QString &point : savePoints(folder))
        if (const auto edition = editionOf(readableValue(point, common::keys::ver)))
            return edition;
    if (const QString own = ownProgram(appName, folder); !own.isEmpty() && !plat::isSymLink(own))
        if (const auto edition = programEdition(own))
            return edition;
    return programEdition(findProgram(folder));
}

bool refuseLinkedSettings(const QString &folder)
{
    return common::reportLinkedSettingsFile(
        {settingsFile(folder), folder + QLatin1String("/1.INI"), folder + QLatin1String("/2.INI")});
}

bool restoreSettings(const QString &folder, int mode, const QString &appName, int *error)
{
    const QString ini = settingsFile(folder);
    if (mode == RestoreBeforeLast || mode == RestoreLast) {
        const QString point = folder + (mode == RestoreLast ? QLatin1String("/2.INI") : QLatin1String("/1.INI"));
        if (!QFileInfo(point).isFile())
            return true;
        const std::optional<QByteArray> bytes = plat::readFileNoLink(point);
        if (!bytes) {
            if (error)
                *error = EIO;
            return false;
        }
        // The save point replaces the settings file in one step: no moment
        // without a settings file, no half-copied one.
        return plat::writeFileNoLink(ini, *bytes, error);
    }
    if (mode != RestoreFactory)
        return true;
    // Without the database's program, or without knowing its edition for
    // certain, no set is written: a set of the other edition would leave its
    // program a window that cannot be used (the plain one keeps its size in
    // twips and has no skin). The program writes its own set at its next
    // start.
    const std::optional<bool> edition = appName.isEmpty() ? std::nullopt : databaseEdition(folder, appName);
    if (!edition) {
        // A settings file that is a link is left as it is, as a write
        // would leave it.
        if (!appName.isEmpty() && QFileInfo(ini).isSymLink()) {
            if (error)
                *error = ELOOP;
            return false;
        }
        if ((QFileInfo(ini).isSymLink() || QFileInfo::exists(ini)) && !plat::removeFile(ini, folder)) {
            if (error)
                *error = EACCES;
            return false;
        }
        return true;
    }
    const QString section = common::keys::Section;
    plat::ProfileDocument doc;
    const common::KeyValues defaults = *edition ? common::plainFirstRunDefaults() : common::firstRunDefaults();
    for (const auto &kv : defaults)
        doc.setValue(section, kv.first, kv.second);
    // "?" means the key was missing: the main program writes its own APP at
    // its next start.
    if (appName != QLatin1String("?"))
        doc.setValue(section, common::keys::APP, common::iniValueOnOneLine(appName));
    return plat::writeFileNoLink(ini, doc.serialize(), error);
}

} // namespace restore
