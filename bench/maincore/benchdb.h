#pragma once
// What the record window benchmarks share: a settings home that points at the
// install folder, and databases made by the generator.

#include "platform/usersettings.h"
#include "tools/mkdb/makedatabase.h"

#include <QString>
#include <QtGlobal>

namespace benchdb {

// Settings go below home; the install folder is assets.
inline void useHome(const QString &home, const QString &assets)
{
    qputenv("XDG_CONFIG_HOME", home.toUtf8());
    plat::saveSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"), assets);
}

// A database of generated records in the folder; stops the benchmark when the
// generator fails.
inline QString make(const QString &folder, const QString &assets, int records, bool pictures = false)
{
    mkdb::MakeOptions o;
    o.folder = folder;
    o.records = records;
    o.pictures = pictures;
    o.install = assets;
    const mkdb::MakeResult r = mkdb::makeDatabase(o);
    if (!r.ok)
        qFatal("mkdb: %s", qPrintable(r.error));
    return o.folder;
}

} // namespace benchdb
