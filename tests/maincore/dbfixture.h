#pragma once
// A database made by mkdb in a temporary folder, with the build's assets as
// the install folder, and the record window started on it in-process.

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"
#include "main/core/startup.h"
#include "main/records/recordfiles.h"
#include "main/records/recordstore.h"
#include "platform/usersettings.h"
#include "tools/mkdb/makedatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace testing {

inline QString assetsFolder()
{
    return qEnvironmentVariable("TAB_BUILD_DIR") + QLatin1String("/assets");
}

struct Database {
    QTemporaryDir tmp;
    QString folder;
    QStringList titles;

    explicit Database(int records, bool pictures = false, quint64 seed = 5,
                      const QString &edition = QStringLiteral("ZAV"))
    {
        plat::saveSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"), assetsFolder());
        folder = tmp.filePath(QStringLiteral("Demo"));
        mkdb::MakeOptions o;
        o.folder = folder;
        o.records = records;
        o.pictures = pictures;
        o.seed = seed;
        o.install = assetsFolder();
        o.edition = edition;
        const mkdb::MakeResult r = mkdb::makeDatabase(o);
        if (!r.ok)
            qFatal("mkdb failed: %s", qPrintable(r.error));
        titles = r.titles;
    }
    QString ini() const { return folder + QLatin1String("/resource/Morvane.INI"); }
};

// Starts the record window on a database; deletes it at the end.
struct Running {
    std::unique_ptr<core::RecordWindow> pad;
    core::StartResult result;
    explicit Running(const Database &db, const QString &exe = QStringLiteral("Demo"))
    {
        result = core::startMain(db.folder, exe);
        pad.reset(result.window);
    }
    core::RecordWindow *operator->() const { return pad.get(); }
};

// Appends a record with plain extras (check boxes "0", options "False") to
// a database; withBody also writes its body file.
inline void addPlainRecord(const Database &db, const QString &title, const QString &ext = QString(), bool withBody = false)
{
    auto store = rec::RecordStore::open(db.folder + QLatin1String("/resource/Container.mdb"));
    QVERIFY(store);
    rec::Row row;
    row.name = title;
    row.st[0] = title + QLatin1String(" one");
    row.foto = ext;
    QVERIFY(store->add(row));
    const rec::RecordPaths paths(db.folder);
    QVERIFY(QDir().mkpath(paths.recordFolder(title)));
    rec::Extras extras;
    for (int i = 0; i < 30; ++i)
        extras[size_t(rec::ExtraCheckFirst + i)] = QStringLiteral("0");
    for (int i = 0; i < 48; ++i)
        extras[size_t(rec::ExtraOptionFirst + i)] = QStringLiteral("False");
    extras[rec::ExtraPictavoFlag] = QStringLiteral("0");
    QVERIFY(rec::writeExtras(paths.extrasFile(title), extras));
    if (withBody) {
        QFile body(paths.bodyFile(title));
        QVERIFY(body.open(QIODevice::WriteOnly));
        body.write(title.toUtf8() + " body\r\n");
    }
}

} // namespace testing
