#pragma once
// A database made by mkdb in a temporary folder, with the build's assets as
// the install folder, and the record window started on it in-process.

#include "tests/support/testfiles.h"

#include "main/core/recordwindow.h"
#include "main/core/startup.h"
#include "main/records/recordfiles.h"
#include "main/records/recordlife.h"
#include "main/records/recordstore.h"
#include "platform/usersettings.h"
#include "tools/mkdb/makedatabase.h"

#include <memory>
#include <optional>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace testing {

struct Database {
    QTemporaryDir tmp;
    QString folder;
    QStringList titles;

    explicit Database(int records, bool pictures = false, quint64 seed = 5,
                      const QString &edition = QStringLiteral("ZAV"))
    {
        plat::saveSetting(QStringLiteral("VeltrikInfo"), QStringLiteral("ZKV1s"), QStringLiteral("App"),
                          assetsFolder());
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

inline std::unique_ptr<rec::RecordStore> openStore(const Database &db)
{
    return rec::RecordStore::open(rec::RecordPaths(db.folder).storeFile());
}

// The extras of a record as a new one has them: check boxes "0", options
// "False", the picture browser's flag "0".
inline rec::Extras plainExtras()
{
    rec::Extras extras;
    for (int i = 0; i < 30; ++i)
        extras[size_t(rec::ExtraCheckFirst + i)] = QStringLiteral("0");
    for (int i = 0; i < 48; ++i)
        extras[size_t(rec::ExtraOptionFirst + i)] = QStringLiteral("False");
    extras[rec::ExtraPictavoFlag] = QStringLiteral("0");
    return extras;
}

// Adds the row to the store and makes its record folder with the extras file
// and, given a body, the body file. False where a step fails.
inline bool addRecordTo(rec::RecordStore &store, const Database &db, const rec::Row &row, const rec::Extras &extras,
                        const std::optional<QByteArray> &body)
{
    if (!store.add(row))
        return false;
    const rec::RecordPaths paths(db.folder);
    if (!QDir().mkpath(paths.recordFolder(row.name)) || !rec::writeRecordExtras(paths, row.name, extras))
        return false;
    if (!body)
        return true;
    QFile file(paths.bodyFile(row.name));
    return file.open(QIODevice::WriteOnly) && file.write(*body) == body->size();
}

// Appends a record with plain extras (check boxes "0", options "False") to
// a database; withBody also writes its body file.
inline void addPlainRecord(const Database &db, const QString &title, const QString &ext = QString(),
                           bool withBody = false)
{
    auto store = openStore(db);
    QVERIFY(store);
    rec::Row row;
    row.name = title;
    row.st[0] = title + QLatin1String(" one");
    row.foto = ext;
    const std::optional<QByteArray> body = withBody ? std::optional(title.toUtf8() + " body\r\n") : std::nullopt;
    QVERIFY(addRecordTo(*store, db, row, plainExtras(), body));
}

} // namespace testing
