#include "restore/restoresettings.h"
#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "common/settingskeys.h"
#include "platform/atomicfile.h"
#include "platform/profile.h"
#include "platform/safepath.h"
#include "platform/usersettings.h"

#include <cerrno>
#include <fcntl.h>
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

// The settings file is there but holds no text (see
// plat::ProfileDocument::isDecoded): nothing can be read from it.
bool undecodable(const QString &ini)
{
    return QFileInfo::exists(ini) && !plat::loadProfile(ini).isDecoded();
}

// A value of [Settings] in a save point that can be read; empty otherwise.
QString savePointValue(const QString &point, const QString &key)
{
    const plat::ProfileDocument doc = plat::loadProfile(point);
    if (!doc.isDecoded() || !doc.isReadable(common::keys::Section, key))
        return QString();
    return doc.value(common::keys::Section, key).value_or(QString());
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

} // namespace

QString readAppName(const QString &folder)
{
    const QString ini = settingsFile(folder);
    if (!QFileInfo::exists(ini))
        return QString();
    if (!undecodable(ini))
        return common::readSetting(ini, common::keys::APP);
    // A settings file that cannot be read still belongs to a database with
    // a program: the one a save point names, or the one named as its folder,
    // where it lies in this database.
    const QString database = QFileInfo(folder).absolutePath();
    QStringList names;
    for (const QString &point : savePoints(folder))
        names << QFileInfo(savePointValue(point, common::keys::APP)).fileName();
    names << QFileInfo(database).fileName();
    for (const QString &name : std::as_const(names)) {
        const QString program = plat::childPath(database, name);
        if (program.isEmpty() || plat::isSymLink(program) || !QFileInfo(program).isFile())
            continue;
        return program;
    }
    return QStringLiteral("?");
}

bool isPlainDatabase(const QString &folder, const QString &appName)
{
    const QString ini = settingsFile(folder);
    if (!undecodable(ini))
        return common::isPlainEdition(ini);
    // The file being repaired tells nothing: a save point tells the
    // edition, else the program, when it is one of the install's editions.
    for (const QString &point : savePoints(folder)) {
        const QString ver = savePointValue(point, common::keys::ver);
        if (!ver.isEmpty())
            return ver == common::PlainEditionMarker;
    }
    if (appName.isEmpty() || appName == QLatin1String("?"))
        return false;
    const QString install =
        plat::getSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"));
    return !install.isEmpty() && sameContent(appName, install + QLatin1String("/Tabplain"));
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
    if (appName.isEmpty()) {
        if ((QFileInfo(ini).isSymLink() || QFileInfo::exists(ini)) && !plat::removeFile(ini, folder)) {
            if (error)
                *error = EACCES;
            return false;
        }
        return true;
    }
    const QString section = common::keys::Section;
    // The factory set of the database's own edition: the plain edition keeps
    // its window size in twips and has no skin, so the skinnable set would
    // leave it a window of a few pixels.
    const bool plainEdition = isPlainDatabase(folder, appName);
    plat::ProfileDocument doc;
    const common::KeyValues defaults = plainEdition ? common::plainFirstRunDefaults() : common::firstRunDefaults();
    for (const auto &kv : defaults)
        doc.setValue(section, kv.first, kv.second);
    // "?" means the key was missing: the main program writes its own APP at
    // its next start.
    if (appName != QLatin1String("?"))
        doc.setValue(section, common::keys::APP, common::iniValueOnOneLine(appName));
    return plat::writeFileNoLink(ini, doc.serialize(), error);
}

} // namespace restore
