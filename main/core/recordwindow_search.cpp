// The search panel: choosing a field, asking the store for the records whose
// field holds the search text, listing the found values, and showing the
// record of a listed value.

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"

#include "platform/convert.h"
#include "platform/dialogs.h"

namespace core {

namespace {

const QString &fieldValue(const rec::Row &row, int field)
{
    return field == 0 ? row.name : row.st[field - 1];
}

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void RecordWindow::connectSearch()
{
    // The panel starts closed: its own controls are hidden until it opens.
    for (QWidget *w : std::initializer_list<QWidget *>{List2, cboFind, txtFind, bFind, bCancel, bFind2, cmdClear})
        common::vb::setVisible(w, false);
    connect(cmdFind, &QPushButton::clicked, this, &RecordWindow::cmdFind_Click);
    connect(bFind, &QPushButton::clicked, this, &RecordWindow::bFind_Click);
    connect(bFind2, &QPushButton::clicked, this, &RecordWindow::bFind2_Click);
    connect(bCancel, &QPushButton::clicked, this, &RecordWindow::bCancel_Click);
    connect(cmdClear, &QPushButton::clicked, this, &RecordWindow::cmdClear_Click);
    // Emptying the list or clearing its selection shows nothing.
    connect(List2, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            List2_Click();
    });
}

// The first searchable field whose name is the chooser's text, or -1.
int RecordWindow::searchField() const
{
    const QString chosen = cboFind->currentText();
    for (int k = 0; k < 7; ++k)
        if (sameText(FieldTitles[size_t(k)], chosen))
            return k;
    return -1;
}

void RecordWindow::cmdFind_Click()
{
    if (LCount->text() == QLatin1String("0"))
        return;
    common::vb::setVisible(cmdFind, false);
    common::vb::setVisible(cmdBack, true);
    common::vb::setVisible(cmdNext, true);
    common::vb::setVisible(cmdRemove, false);
    common::vb::setVisible(cmdAdd, false);
    common::vb::setVisible(bEdit, false);
    m_find->setListEnabled(false);
    common::vb::setVisible(Frame[1], false);
    common::vb::setVisible(cmbFolder, false);
    common::vb::setVisible(bFind, true);
    common::vb::setVisible(bCancel, true);
    common::vb::setVisible(txtFind, true);
    txtFind->setFocus();
    common::vb::setVisible(cboFind, true);
    common::vb::setVisible(Image2, false);
}

void RecordWindow::bFind_Click()
{
    const QString text = plat::trimSpaces(txtFind->text());
    txtFind->setText(text);
    if (text.isEmpty())
        return;
    const int field = searchField();
    if (field < 0)
        return; // no field of that name: nothing to ask for
    if (!PadDb) {
        PadDb = rec::RecordStore::open(state().paths.storeFile());
        if (!PadDb)
            return;
    }

    List2->clear();
    m_hitIds.clear();
    m_hitField = field;

    // The search text goes to the store as a bound pattern: its apostrophes
    // and its SQL words are plain text, its *, ?, # and [ ] are wildcards.
    // The store's Like ignores case, so the text is not upper-cased (that
    // would turn a German sharp s into "SS").
    const QList<rec::Hit> found = PadDb->likeValues(rec::Field(field), QLatin1Char('*') + text + QLatin1Char('*'));
    selectWhole(txt[field]);

    if (found.isEmpty()) {
        plat::msgBox(QLatin1String("No records:[ ") + txtFind->text() + QLatin1String(" ]"), plat::vbInformation,
                     QString(), this);
        txtFind->selectAll();
        txtFind->setFocus();
        return;
    }

    common::vb::setVisible(cboFind, false);
    // Sorted ascending without regard to case; equal values keep the order
    // of the table.
    QStringList values;
    values.reserve(found.size());
    for (qsizetype i : rec::orderByValue(found)) {
        const rec::Hit &h = found[i];
        values.append(h.value);
        m_hitIds[h.value].append(h.id);
    }
    List2->addItems(values); // one insertion for the whole list

    if (!common::vb::visible(List2)) {
        common::vb::setVisible(List2, true);
        common::vb::setVisible(List1, false);
        common::vb::setVisible(Frame[1], true);
        common::vb::setVisible(cmdClear, true);
        common::vb::setVisible(bFind, false);
        common::vb::setVisible(bCancel, false);
        common::vb::setVisible(txtFind, false);
        common::vb::setVisible(bFind2, true);
    }
    List2->setCurrentRow(-1);
    List2->setCurrentRow(0); // shows the first hit with its body
    common::vb::setVisible(Label9, false);
}

void RecordWindow::bFind2_Click()
{
    common::vb::setVisible(List2, false);
    common::vb::setVisible(Frame[1], false);
    common::vb::setVisible(cmdClear, false);
    common::vb::setVisible(bFind2, false);
    common::vb::setVisible(bFind, true);
    common::vb::setVisible(bCancel, true);
    common::vb::setVisible(txtFind, true);
    common::vb::setVisible(cboFind, true);
    txtFind->selectAll();
    txtFind->setFocus();
}

void RecordWindow::bCancel_Click()
{
    common::vb::setVisible(cboFind, false);
    common::vb::setVisible(bFind, false);
    common::vb::setVisible(bCancel, false);
    common::vb::setVisible(txtFind, false);
    showRecordCommands();
}

void RecordWindow::cmdClear_Click()
{
    common::vb::setVisible(cboFind, false);
    List2->clear();
    m_hitIds.clear();
    common::vb::setVisible(List2, false);
    common::vb::setVisible(cmdClear, false);
    txtFind->setText(QString());
    common::vb::setVisible(bFind2, false);
    showRecordCommands();
}

// Back from the search panel: the list panel and the record commands come
// back, the find window's list is usable again, the shown record is selected.
void RecordWindow::showRecordCommands()
{
    common::vb::setVisible(cmbFolder, true);
    common::vb::setVisible(Frame[1], true);
    common::vb::setVisible(List1, true);
    m_find->setListEnabled(true);
    common::vb::setVisible(cmdFind, true);
    common::vb::setVisible(cmdBack, true);
    common::vb::setVisible(cmdNext, true);
    common::vb::setVisible(cmdAdd, true);
    common::vb::setVisible(bEdit, true);
    common::vb::setVisible(Image2, true);
    common::vb::setVisible(cmdRemove, true);
    pExitFind();
}

void RecordWindow::pExitFind()
{
    // The entry of the shown row itself: another entry may hold its title
    // in other letter case.
    selectShownInList();
    // The title box may not have changed: the counter follows the record
    // list again all the same.
    txt_Change(0);
}

// The record a row of the result list came from. Each row keeps its own
// record, also where two records hold the same value; rows of equal text
// are told apart by their order, so sorting the list keeps them right.
std::optional<rec::Row> RecordWindow::hitRecord(int row) const
{
    const QListWidgetItem *item = List2->item(row);
    if (!item || !PadDb || m_hitField < 0)
        return std::nullopt;
    const QString value = item->text();
    qsizetype nth = 0;
    for (int i = 0; i < row; ++i)
        if (List2->item(i)->text() == value)
            ++nth;
    const QList<qint64> ids = m_hitIds.value(value);
    const qint64 id = nth < ids.size() ? ids[nth] : 0;

    // Read by its key; the table's size does not matter.
    if (id != 0) {
        const std::optional<rec::Row> r = PadDb->byId(id);
        if (r && sameText(fieldValue(*r, m_hitField), value))
            return r;
    }
    // The store changed since the query: the last record holding the value.
    std::optional<rec::Row> last;
    for (const rec::Row &r : PadDb->rows())
        if (sameText(fieldValue(r, m_hitField), value))
            last = r;
    return last;
}

void RecordWindow::List2_Click()
{
    if (!PadDb)
        PadDb = rec::RecordStore::open(state().paths.storeFile());
    if (m_hitField >= 0) {
        if (const std::optional<rec::Row> row = hitRecord(List2->currentRow()))
            showRow(*row);
        selectWhole(txt[m_hitField]);
    }

    Image123->clear();
    Image123->hide();
    if (!PhotoExt.isEmpty())
        pShowPhoto();

    if (m_find->findWindowVisible() && m_find->matchLines() != 0) {
        // The record list shows it, and the find window's list follows.
        const int at = listRowOf(shownId());
        if (at >= 0) {
            if (List1->currentRow() != at)
                List1->setCurrentRow(at);
            else
                List1_Click();
        }
    } else {
        pOpenTXT();
    }
    // A hit with the title already shown leaves the title box unchanged.
    txt_Change(0);
}

} // namespace core
