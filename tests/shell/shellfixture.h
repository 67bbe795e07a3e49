#pragma once
// The record window on a mkdb database with the hidden menu window attached.

#include "tests/maincore/dbfixture.h"

#include "main/records/recordfiles.h"
#include "main/records/recordstore.h"
#include "main/shell/menuwindow.h"
#include "main/shell/shell.h"

#include <QFile>

namespace testing {

struct Shell {
    Running run;
    shell::MenuWindow *form1 = nullptr;
    explicit Shell(const Database &db) : run(db)
    {
        if (run.pad) {
            shell::attach(run.pad.get());
            form1 = run.pad->findChild<shell::MenuWindow *>(QStringLiteral("Form1"));
        }
    }
    core::RecordWindow *operator->() const { return run.pad.get(); }
};

// Adds a record with plain files (and a picture file of the given bytes when
// ext is given) to a database before the window starts.
inline bool addRecord(const Database &db, const QString &title, const QString &body, const QString &ext = QString(),
                      const QByteArray &picture = QByteArray())
{
    auto store = openStore(db);
    if (!store)
        return false;
    rec::Row row;
    row.name = title;
    row.foto = ext;
    rec::Extras extras = plainExtras();
    extras[rec::ExtraLastEdit] = QStringLiteral("2024.03.05 14.07 09");
    if (!addRecordTo(*store, db, row, extras, (body + QLatin1String("\r\n")).toUtf8()))
        return false;
    const rec::RecordPaths paths(db.folder);
    if (!ext.isEmpty()) {
        QFile pic(paths.pictureFile(title, ext));
        if (!pic.open(QIODevice::WriteOnly))
            return false;
        pic.write(picture);
    }
    return true;
}

// A stand-in program: a shell script that leaves a file "started" beside it.
inline bool writeStandIn(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("#!/bin/sh\ntouch started\n");
    f.close();
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace testing
