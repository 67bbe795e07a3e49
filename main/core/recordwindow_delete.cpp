// Deleting the selected record with its row, files and folders, after a
// question unless the user switched it off; a neighbouring record is shown.

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"

#include "main/records/recordlife.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/usersettings.h"

#include <QSignalBlocker>

namespace core {

void RecordWindow::cmdRemove_Click()
{
    Timer22.start();
}

void RecordWindow::pDeleteRecord()
{
    if (List1->currentRow() == -1 || !List1->currentItem())
        return;
    // The record deleted is the row shown, by its key; its entry in the list
    // goes with it.
    const int shownAt = listRowOf(shownId());
    const int deleted = shownAt >= 0 ? shownAt : List1->currentRow();
    const int n = Label8->text().toInt();

    const rec::RecordPaths &paths = state().paths;
    auto store = openStoreForEdit(paths);
    if (!store)
        return;
    PadDb = std::move(store);

    const std::optional<rec::Row> row = shownAt >= 0 ? PadDb->byId(shownId()) : std::nullopt;
    if (row) {
        const QString title = txt[0]->text();
        if (plat::getSetting(QStringLiteral("ZKVinfo1s"), QStringLiteral("Expiry"), QStringLiteral("DAA")) !=
                QLatin1String("0") &&
            plat::msgBox(QStringLiteral("Are you sure you want to delete this record:( ") + title +
                             QStringLiteral(" )?"),
                         plat::vbYesNo | plat::vbQuestion, QStringLiteral("Delete Record"), this) != plat::vbYes)
            return;
        // The record's folders aside, the row, then the folders. They are
        // named by the row's exact title when another row holds it in other
        // letter case.
        const rec::Outcome outcome = rec::deleteRecord(*PadDb, paths, *row);
        if (!outcome.done) {
            showNotices(outcome.notices);
            return;
        }
        {
            const QSignalBlocker block(List1);
            delete List1->takeItem(deleted);
            List1->setCurrentRow(-1);
        }
        pNavEnable();
        LCount->setText(QString::number(PadDb->count()));
        // A kept image folder is told; the row and the record folder are
        // gone and the window moves on.
        showNotices(outcome.notices);
    }

    cmdNext_Click();
    if (List1->currentRow() == -1) {
        for (int i : {0, 1})
            txt[size_t(i)]->setText(QString());
        txtMain[0]->setText(QString());
        for (int i = 2; i <= 6; ++i)
            txt[size_t(i)]->setText(QString());
        PhotoExt.clear();
        Image123->clear();
        for (int i = 8; i <= 16; ++i)
            txt[size_t(i)]->setText(QString());
        for (int i = 0; i < 30; ++i)
            Chbox[size_t(i)]->setValue(0);
        for (int i = 0; i < 48; ++i)
            rbtn[size_t(i)]->setValue(false);
        Label8->setText(QStringLiteral("0"));
        LCount->setText(QString::number(PadDb->count()));
        Label9->setText(Label8->text() + QLatin1String(" from ") + LCount->text());
    } else {
        List1->setCurrentRow(n <= 1 ? 0 : qMin(n - 2, List1->count() - 1));
    }
    Label8->setText(QString::number(List1->currentRow() + 1));
    LCount->setText(QString::number(PadDb->count()));
    Label9->setText(Label8->text() + QLatin1String(" from ") + LCount->text());
    Label9->adjustSize();
    m_find->matchesAfterDelete(deleted);
}

} // namespace core
