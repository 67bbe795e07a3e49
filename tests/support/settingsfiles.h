#pragma once
// Settings files as other systems and damage leave them, made from the bytes
// of a settings file in the programs' own form (UTF-8, CR LF): one _data()
// row each, with whether the reader finds the file's settings in it; and the
// check of an edition's start on such a file.

#include "common/dbsettings.h"
#include "common/inifunctions.h"
#include "platform/dialogs.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace testing {

// The text in UTF-16 without a byte-order mark.
inline QByteArray utf16Bytes(const QString &text, bool littleEndian)
{
    QByteArray out;
    for (const QChar c : text) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

// The caption LText3 a user gave, kept in customisedSettings.
inline QString customisedCaption()
{
    return QStringLiteral("Phone \u00e9");
}

// A settings file with a first-run set and a caption of the user's.
inline QByteArray customisedSettings(const common::KeyValues &set)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Morvane.INI"));
    if (!common::ensureFirstRunDefaults(file, set))
        qFatal("cannot write the first-run set");
    common::WriteIni(file, QStringLiteral("Settings"), QStringLiteral("LText3"), customisedCaption());
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The messages that name a settings file the programs do not read (%1: the
// file): one that cannot be decoded, and readable text without a section.
inline const QString UndecodableSettings =
    QStringLiteral("The settings file of this database cannot be decoded as UTF-8 or UTF-16 text: %1. Nothing was "
                   "changed.");
inline const QString NoSettingsSection =
    QStringLiteral("The settings file of this database holds no settings section: %1. Nothing was changed.");

// The columns "bytes" (the file), "read" (true when the reader finds the
// settings of ownForm in it; false for a file that no program may write its
// first-run set over) and "message" (for a file not read, the message that
// names it, %1 the file) and a row for each file: a stray zero byte at an
// even and at an odd offset, in files of even and of odd length; UTF-16 with
// and without its mark; UTF-8 with a mark; text without any section or key.
inline void addSettingsFileRows(const QByteArray &ownForm)
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("message");
    for (const bool evenLength : {true, false}) {
        QByteArray text = ownForm;
        if ((text.size() % 2 == 0) != evenLength)
            text += '\n'; // a blank line after the last
        const char *length = evenLength ? "even length" : "odd length";
        // Each zero byte stands beside a "=", where a reading as UTF-16 would
        // make the pair an "=" and the file one key line of other characters.
        for (const bool evenOffset : {true, false}) {
            QByteArray damaged = text;
            qsizetype at = damaged.indexOf('=');
            // The byte before an "=" at an odd offset, or the one after an "="
            // at an even offset.
            while (at > 0 && (at % 2 == 0) == evenOffset)
                at = damaged.indexOf('=', at + 1);
            if (at <= 0)
                qFatal("no place for the zero byte");
            at = evenOffset ? at - 1 : at + 1;
            damaged[at] = '\0';
            QTest::addRow("a zero byte at %s offset %lld, %s", evenOffset ? "even" : "odd", qlonglong(at), length)
                << damaged << false << UndecodableSettings;
        }
    }
    const QString text = QString::fromUtf8(ownForm);
    QTest::newRow("UTF-16LE without a mark") << utf16Bytes(text, true) << true << QString();
    QTest::newRow("UTF-16BE without a mark") << utf16Bytes(text, false) << true << QString();
    QTest::newRow("UTF-16LE with its mark") << QByteArray("\xFF\xFE") + utf16Bytes(text, true) << true << QString();
    QTest::newRow("UTF-16BE with its mark") << QByteArray("\xFE\xFF") + utf16Bytes(text, false) << true << QString();
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF") + ownForm << true << QString();
    QTest::newRow("text without a section or a key")
        << QByteArray("my notes\r\nnothing of the layout\r\n") << false << NoSettingsSection;
    QTest::newRow("one comment line") << QByteArray("; my notes\r\n") << false << NoSettingsSection;
}

// Starts an edition (Start: the fixture that starts it on db) on a settings
// file of those bytes. A file that is not read (read false) is named in the
// message (%1 the file), ends the start with exit code 1 and keeps its bytes. A file that is read starts
// with the customised caption and keeps one section; whenRead(run) then
// checks what the edition adds.
template <typename Start, typename Db, typename WhenRead>
void checkStartOnSettingsFile(const Db &db, const QByteArray &bytes, bool read, const QString &message,
                              WhenRead whenRead)
{
    QVERIFY(writeBytes(db.ini(), bytes));
    if (!read)
        ScriptedDialogs::instance().answerMessage(plat::vbOK);
    Start run(db);
    QCOMPARE(run.result.running, read);
    const auto shown = ScriptedDialogs::instance().takeShown();
    if (!read) {
        QCOMPARE(run.result.exitCode, 1);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, message.arg(db.ini()));
        QCOMPARE(fileBytes(db.ini()), bytes);
        return;
    }
    QVERIFY(shown.isEmpty());
    QCOMPARE(run->Label[3]->text(), customisedCaption());
    QCOMPARE(fileBytes(db.ini()).count("[Settings]"), 1);
    whenRead(run);
}

} // namespace testing
