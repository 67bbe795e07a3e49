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
        for (const QString &folder : {paths.recordsRoot() + QLatin1Char('/') + First,
                                      paths.historyRoot() + QLatin1Char('/') + First}) {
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
        QCOMPARE(shown, ownFiles ? QStringList{} : QStringList(how == Reach::Search || how == Reach::SortedList
                                                                   ? 2
                                                                   : 1,
                                                               BrokenRecord));
    }
};

} // namespace testing
