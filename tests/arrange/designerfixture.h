#pragma once
// A database for the layout designer's tests: first-run settings, and a
// stand-in database program in APP that leaves a mark when it is started.

#include "arrange/mockupwindow.h"
#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "tests/maincore/dbfixture.h"
#include "tests/support/ownprocesses.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace testing {

inline QByteArray readAll(const QString &path)
{
    return fileBytes(path);
}

// A database with its first-run settings and a stand-in program in APP that
// leaves a mark beside itself when it is started. program is its path in the
// database folder (folders in it are made).
struct DesignerDb {
    testing::Database db{0};
    QString res = db.folder + QLatin1String("/resource");
    QString script;
    QString mark;
    explicit DesignerDb(const QString &program = QStringLiteral("Demo"))
        : script(db.folder + QLatin1Char('/') + program)
    {
        common::ensureFirstRunDefaults(db.ini());
        QDir().mkpath(QFileInfo(script).absolutePath());
        mark = QFileInfo(script).absolutePath() + QLatin1String("/started");
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the stand-in");
        f.write("#!/bin/sh\necho started >> \"$(dirname \"$0\")/started\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        set(QStringLiteral("APP"), script);
        set(QStringLiteral("LO"), QStringLiteral("68"));
    }
    void set(const QString &k, const QString &v) const { common::WriteIni(db.ini(), QStringLiteral("Settings"), k, v); }
    QString get(const QString &k) const
    {
        return common::ReadIni(db.ini(), QStringLiteral("Settings"), k, QStringLiteral("?"));
    }
    bool started() const { return QFile::exists(mark); }
    // Once the program has handled what it was given: the stand-in was not
    // started (a start made by then has run to its end and left its mark).
    bool notStarted() const
    {
        QCoreApplication::processEvents();
        if (!QTest::qWaitFor([this] { return !testing::scriptRuns(script); }, testing::ProgramWaitMs))
            return false;
        return !started();
    }
};

// After each test: the mock-up window unloaded, the scripted answers cleared.
inline void cleanUpDesigner()
{
    arrange::unloadMockupWindow();
    ScriptedDialogs::instance().reset();
}

} // namespace testing
