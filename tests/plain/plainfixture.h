#pragma once
// A Tabplain database made by mkdb and the plain window started on it
// in-process, with the shell attached.

#include "tests/shell/shellfixture.h"
#include "tests/support/scripteddialogs.h"

#include "common/inifunctions.h"
#include "main/core/skinwindow.h"
#include "main/plain/plain.h"

#include <QObject>
#include <QTest>

namespace testing {

struct PlainDatabase : Database {
    explicit PlainDatabase(int records) : Database(records, false, 5, QStringLiteral("Tabplain")) {}
};

struct Plain {
    std::unique_ptr<core::RecordWindow> pad;
    core::StartResult result;
    shell::MenuWindow *form1 = nullptr;
    explicit Plain(const Database &db, bool attachShell = true, const QString &exe = QStringLiteral("Demo"))
    {
        result = plain::startPlain(db.folder, exe);
        pad.reset(result.window);
        if (pad && attachShell) {
            plain::attach(pad.get());
            form1 = pad->findChild<shell::MenuWindow *>(QStringLiteral("Form1"));
        }
    }
    core::RecordWindow *operator->() const { return pad.get(); }
};

// The fixture of the tests that start an edition in-process: a start that
// ends leaves the test process running; each test begins without queued
// answers to messages and must use every answer it queues.
class StartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        core::setProgramEnd([] {});
    }
    void init() { ScriptedDialogs::instance().reset(); }
    void cleanup() { QVERIFY(ScriptedDialogs::instance().allAnswered()); }
};

inline QString iniValue(const Database &db, const char *key)
{
    return common::ReadIni(db.ini(), QStringLiteral("Settings"), QLatin1String(key), QStringLiteral("?"));
}

inline void setIni(const Database &db, const char *key, const QString &value)
{
    common::WriteIni(db.ini(), QStringLiteral("Settings"), QLatin1String(key), value);
}

} // namespace testing
