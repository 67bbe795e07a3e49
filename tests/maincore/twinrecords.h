#pragma once
// A store edited by hand that holds titles equal but for case: "River 1"
// (with a picture, a body and an image folder), "Zed 9" and its twin
// "river 1", in this table order. The twin has folders of its own or none.
// Reaching the twin in the record window the ways a user does, and saving or
// deleting it from there.

#include "tests/maincore/dbfixture.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testfiles.h"

#include "main/records/recordfiles.h"
#include "main/records/recordstore.h"
#include "platform/dialogs.h"
#include "platform/usersettings.h"

#include <QDirIterator>
#include <QImage>

namespace testing {

struct TwinRecords {
    static inline const QString First = QStringLiteral("River 1");
    static inline const QString Other = QStringLiteral("Zed 9");
    static inline const QString Twin = QStringLiteral("river 1");
    static inline const QString BrokenRecord = QStringLiteral("This record has an error! You must edit or delete it.");

    enum class Reach { List, Search, Browse, SortedList };

    const Database &db;
    rec::RecordPaths paths, exact;
    qint64 firstId = 0, twinId = 0;
    QStringList firstFiles; // every file of River 1's folders with its bytes

    TwinRecords(const Database &database, bool ownFiles)
        : db(database), paths(database.folder), exact(paths.exactNames())
    {
        addPlainRecord(db, First, QStringLiteral(".bmp"), true);
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(paths.pictureFile(First, QStringLiteral(".bmp")), "BMP");
        img.save(paths.resizedPictureFile(First, QStringLiteral(".bmp")), "BMP");
        QDir().mkpath(paths.imageFolder(First));
        writeBytes(paths.imageFolder(First) + QLatin1String("/a.txt"), "a");
        addPlainRecord(db, Other, QString(), true);
        auto store = openStore(db);
        rec::Row row;
        row.name = Twin;
        row.st[0] = QStringLiteral("its own");
        twinId = store->add(row);
        firstId = store->find(First)->id;
        if (ownFiles) {
            QDir().mkpath(exact.recordFolder(Twin));
            QDir().mkpath(exact.imageFolder(Twin));
            writeBytes(exact.bodyFile(Twin), "its own body");
            writeBytes(exact.extrasFile(Twin), rec::serializeExtras(plainExtras()));
        }
        firstFiles = filesOfFirst();
    }

    QStringList filesOfFirst() const
    {
        QStringList out;
        for (const QString &folder :
             {paths.recordsRoot() + QLatin1Char('/') + First, paths.historyRoot() + QLatin1Char('/') + First}) {
            QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString f = it.next();
                out << f + QLatin1Char('=') + QString::fromLatin1(fileBytes(f).toHex());
            }
        }
        out.sort();
        return out;
    }

    std::optional<rec::Row> row(qint64 id) const { return openStore(db)->byId(id); }

    // Shows the twin the given way, from River 1 shown and selected. Each
    // display of a twin without files of its own tells that it is damaged.
    static void reach(core::RecordWindow *pad, Reach how, bool ownFiles)
    {
        auto &dialogs = ScriptedDialogs::instance();
        const auto expectDisplays = [&](int n) {
            for (int i = 0; i < (ownFiles ? 0 : n); ++i)
                dialogs.answerMessage(plat::vbOK);
        };
        pad->List1->setCurrentRow(0);
        QCOMPARE(pad->txt[0]->text(), First);
        switch (how) {
        case Reach::List:
            expectDisplays(1);
            pad->List1->setCurrentRow(2);
            break;
        case Reach::Browse:
            expectDisplays(1);
            pad->cmdNext_Click();
            pad->cmdNext_Click();
            break;
        case Reach::SortedList:
            // The sort shows the last row first, then the first of the
            // sorted list: River 1, river 1, Zed 9.
            expectDisplays(2);
            pad->btn_Click(2);
            QCOMPARE(pad->txt[0]->text(), First);
            pad->List1->setCurrentRow(1);
            break;
        case Reach::Search:
            // The hit picked while River 1 stays selected in the record
            // list; closing the panel selects the twin's own entry.
            expectDisplays(2);
            pad->cmdFind_Click();
            pad->cboFind->setCurrentText(pad->cboFind->itemText(0));
            pad->txtFind->setText(Twin);
            pad->bFind_Click();
            QCOMPARE(pad->List2->count(), 2);
            QCOMPARE(pad->List2->item(1)->text(), Twin);
            pad->List2->setCurrentRow(1);
            QCOMPARE(pad->txt[0]->text(), Twin);
            QCOMPARE(pad->List1->currentItem()->text(), First);
            pad->cmdClear_Click();
            break;
        }
        QCOMPARE(pad->txt[0]->text(), Twin);
        QCOMPARE(pad->txt[1]->text(), QStringLiteral("its own"));
        QCOMPARE(pad->List1->currentItem()->text(), Twin);
        QCOMPARE(pad->txtMain[0]->text(), ownFiles ? QStringLiteral("its own body") : QString());
        QVERIFY(pad->Image123->isHidden()); // River 1's picture is not the twin's
        QStringList shown;
        for (const ShownDialog &d : dialogs.takeShown())
            shown << d.text;
        QCOMPARE(shown, ownFiles ? QStringList{}
                                 : QStringList(how == Reach::Search || how == Reach::SortedList ? 2 : 1, BrokenRecord));
    }

    // In the window of a start on the store: the twin reached the given way,
    // then deleted or saved.
    void reachAndDeleteOrSave(core::RecordWindow *pad, Reach how, bool remove, bool ownFiles) const
    {
        if (pad->Timer1.isActive()) // the edit set takes the view's layout now
            QMetaObject::invokeMethod(&pad->Timer1, "timeout");
        QCOMPARE(pad->List1->count(), 3);
        reach(pad, how, ownFiles);
        if (remove)
            deleteShown(pad);
        else
            saveShown(pad, ownFiles);
    }

    // Deletes the shown twin (asked about by its title), and only it.
    void deleteShown(core::RecordWindow *pad) const
    {
        auto &dialogs = ScriptedDialogs::instance();
        plat::saveSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA"),
                          QStringLiteral("1"));
        dialogs.answerMessage(plat::vbYes);
        pad->cmdRemove->click();
        QVERIFY(pad->Timer22.isActive());
        QMetaObject::invokeMethod(&pad->Timer22, "timeout");
        const QList<ShownDialog> shown = dialogs.takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Are you sure you want to delete this record:( river 1 )?"));
        QVERIFY(!row(twinId));
        checkFirstUntouched();
        QCOMPARE(openStore(db)->titles(), (QStringList{First, Other}));
        QCOMPARE(pad->List1->count(), 2);
        QVERIFY(pad->List1->findItems(Twin, Qt::MatchExactly).isEmpty());
        QVERIFY(!QFileInfo::exists(exact.recordFolder(Twin)));
        QVERIFY(!QFileInfo::exists(exact.imageFolder(Twin)));
    }

    // Edits the shown twin's first field and body and saves: its own row and
    // its own files (made when it had none) take them.
    void saveShown(core::RecordWindow *pad, bool ownFiles) const
    {
        auto &dialogs = ScriptedDialogs::instance();
        pad->bEdit->click();
        QCOMPARE(pad->txtMain[1]->text(), ownFiles ? QStringLiteral("its own body") : QString());
        pad->txt2[1]->setText(QStringLiteral("edited"));
        pad->txtMain[1]->setText(QStringLiteral("edited body"));
        pad->cmdSave->click();
        QVERIFY(pad->Timer33.isActive());
        QMetaObject::invokeMethod(&pad->Timer33, "timeout");
        QCOMPARE(dialogs.takeShown().size(), 0);
        const std::optional<rec::Row> twin = row(twinId);
        QVERIFY(twin);
        QCOMPARE(twin->name, Twin);
        QCOMPARE(twin->st[0], QStringLiteral("edited"));
        checkFirstUntouched();
        QCOMPARE(openStore(db)->count(), 3);
        QCOMPARE(rec::recordFolderPlace(exact, Twin), rec::Place::Sound);
        QVERIFY(fileBytes(exact.bodyFile(Twin)).startsWith("edited body"));
        rec::Extras extras;
        QCOMPARE(rec::readExtras(exact.extrasFile(Twin), extras), rec::ExtrasStatus::Ok);
        QVERIFY(QFileInfo(exact.imageFolder(Twin)).isDir());
        // The saved twin is the list's last entry, selected and shown.
        QCOMPARE(pad->List1->count(), 3);
        QCOMPARE(pad->List1->currentRow(), 2);
        QCOMPARE(pad->List1->currentItem()->text(), Twin);
        QCOMPARE(pad->txt[1]->text(), QStringLiteral("edited"));
        QCOMPARE(pad->txtMain[0]->text(), QStringLiteral("edited body"));
    }

    void checkFirstUntouched() const
    {
        const std::optional<rec::Row> first = row(firstId);
        QVERIFY(first);
        QCOMPARE(first->name, First);
        QCOMPARE(first->st[0], First + QLatin1String(" one"));
        QCOMPARE(filesOfFirst(), firstFiles);
    }
};

} // namespace testing
