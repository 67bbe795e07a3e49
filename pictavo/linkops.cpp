// The link list operations of the main window: reading and writing list0.txt,
// adding, renaming, finding, removing and sorting links, and finding a
// picture by part of its name.

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "pictavo/linknamedialog.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace keys = common::keys;

namespace pictavo {

QString ThumbnailGridWindow::linkListPath() const
{
    return QDir(QFileInfo(state().IniPath).absolutePath()).filePath(links::FileName);
}

QList<links::Link> ThumbnailGridWindow::linkList() const
{
    QList<links::Link> out;
    for (int i = 0; i < List0->count() && i < List1->count(); ++i)
        out.append(links::Link{List0->item(i)->text(), List1->item(i)->text()});
    return out;
}

void ThumbnailGridWindow::setLinks(const QList<links::Link> &list, int select)
{
    const bool guard = m_listClickGuard;
    m_listClickGuard = true;
    List0->clear();
    List1->clear();
    for (const links::Link &l : list) {
        List0->addItem(l.name);
        List1->addItem(l.folder);
    }
    selectLink(select);
    m_listClickGuard = guard;
}

int ThumbnailGridWindow::selectedLink() const
{
    const QList<QListWidgetItem *> selected = List0->selectedItems();
    if (selected.size() != 1)
        return -1;
    const int row = List0->row(selected.front());
    return row < List1->count() ? row : -1;
}

void ThumbnailGridWindow::selectLink(int index)
{
    // A selection the program makes asks no question about marked files.
    const bool guard = m_listClickGuard;
    m_listClickGuard = true;
    List0->setCurrentRow(index);
    List1->setCurrentRow(index);
    m_listClickGuard = guard;
}

void ThumbnailGridWindow::showMessage(const links::Message &m)
{
    // While the link name dialog is open its answers belong to it.
    QWidget *parent = m_frmEdit && m_frmEdit->isVisible() ? static_cast<QWidget *>(m_frmEdit) : this;
    plat::msgBox(m.text, m.style, m.programTitle ? plat::applicationTitle() : m.title, parent);
}

void ThumbnailGridWindow::LoadLinkList()
{
    QList<links::Link> list;
    QString error;
    if (!links::readFile(linkListPath(), list, &error)) {
        plat::msgBox(QStringLiteral("The link list cannot be read: ") + linkListPath() + QStringLiteral("\r\n") + error,
                     plat::vbExclamation, QString(""), this);
        list.clear();
    }
    setLinks(list, -1);
}

bool ThumbnailGridWindow::btnSAVE_Click()
{
    QString error;
    if (links::writeFile(linkListPath(), linkList(), &error))
        return true;
    // While the link name dialog is open its answers belong to it.
    QWidget *parent = m_frmEdit && m_frmEdit->isVisible() ? static_cast<QWidget *>(m_frmEdit) : this;
    plat::tellFailedWrite(QStringLiteral("The link list cannot be saved: ") + linkListPath() + QStringLiteral("\r\n") +
                              error,
                          plat::vbExclamation, QString(), parent);
    return false;
}

namespace {

// Shows the changed list and saves it. When the file cannot be written the
// window gets back the list and the selection it had before, so the list in
// memory never holds what the file does not and the user can do the same
// again once the file can be written.
bool saveChangedLinks(ThumbnailGridWindow *f, const QList<links::Link> &list, int select)
{
    const QList<links::Link> before = f->linkList();
    const int selectedBefore = f->selectedLink();
    f->setLinksPublic(list, select);
    if (f->btnSAVE_Click())
        return true;
    f->setLinksPublic(before, selectedBefore);
    return false;
}

} // namespace

void ThumbnailGridWindow::btnADD_Click()
{
    if (const auto m = links::checkFolderFree(linkList(), m_folder)) {
        showMessage(*m);
        return;
    }
    LinkNameDialog *d = frmEdit();
    d->open(QStringLiteral("add"), QStringLiteral("Add"), 1380, false);
    d->Label1 = m_folder;
    d->Text1->setText(links::proposedName(m_folder, setting(keys::lnvar)));
    d->pSefocus();
}

void ThumbnailGridWindow::pAdd()
{
    LinkNameDialog *d = frmEdit();
    QList<links::Link> list = linkList();
    const qsizetype before = list.size();
    if (const auto m = links::add(list, d->Text1->text(), d->Label1)) {
        showMessage(*m);
        d->Text1->setFocus();
        return;
    }
    // Not saved: the dialog stays open with the name and the folder, as
    // after a refused name, and Add tries again.
    const bool added = list.size() > before;
    if (!saveChangedLinks(this, list, added ? int(before) : selectedLink())) {
        d->Text1->setFocus();
        return;
    }
    if (added)
        d->Label1.clear();
    d->Text1->clear();
    d->closeDialog();
}

void ThumbnailGridWindow::btnEDIT_Click()
{
    const int row = selectedLink();
    if (row < 0) {
        showMessage(links::m5SelectForEdit());
        return;
    }
    LinkNameDialog *d = frmEdit();
    d->open(QStringLiteral("edit"), QStringLiteral("Edit"), 1380, false);
    d->Label1 = List1->item(row)->text();
    d->Text1->setText(List0->item(row)->text());
    d->pSefocus();
}

void ThumbnailGridWindow::pEdit()
{
    LinkNameDialog *d = frmEdit();
    const int s = List0->currentRow();
    QList<links::Link> list = linkList();
    if (const auto m = links::edit(list, s, d->Text1->text(), d->Label1)) {
        showMessage(*m);
        if (d->Text1->text().trimmed().isEmpty()) {
            d->Text1->clear();
            d->Text1->setFocus();
        }
        return;
    }
    const bool renamed = s >= 0 && s < List0->count() && !d->Label1.trimmed().isEmpty();
    if (!saveChangedLinks(this, list, renamed ? int(list.size()) - 1 : selectedLink())) {
        d->Text1->setFocus();
        return;
    }
    if (renamed)
        d->Label1.clear();
    d->Text1->clear();
    d->closeDialog();
}

void ThumbnailGridWindow::btnFIND_Click()
{
    LinkNameDialog *d = frmEdit();
    d->open(QStringLiteral("find"), QStringLiteral("Find"), 3390, true);
    d->Text1->clear();
}

namespace {

void listHits(LinkNameDialog *d, const QStringList &texts, const QList<int> &hits)
{
    d->List2->clear();
    d->List3.clear();
    for (int i : hits) {
        d->List2->addItem(texts[i]);
        d->List3.append(QString::number(i));
    }
}

} // namespace

// The find panel's text looked for in the link names or the file names.
void ThumbnailGridWindow::findInList(const QListWidget *list, links::FindKind kind)
{
    LinkNameDialog *d = frmEdit();
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    QList<int> hits;
    const auto m = links::find(texts, d->Text1->text(), kind, hits);
    if (m && d->Text1->text().trimmed().isEmpty()) {
        showMessage(*m);
        d->Text1->clear();
        d->Text1->setFocus();
        return;
    }
    listHits(d, texts, hits);
    if (m)
        showMessage(*m);
    else
        d->FindHit = true;
    d->pSefocus();
}

void ThumbnailGridWindow::pFind()
{
    findInList(List0, links::FindKind::Links);
}

void ThumbnailGridWindow::pFind2()
{
    findInList(File2, links::FindKind::Images);
}

void ThumbnailGridWindow::btnREMOVE_Click()
{
    const int row = selectedLink();
    if (row < 0) {
        showMessage(links::m11SelectForRemove());
        return;
    }
    QList<links::Link> list = linkList();
    list.removeAt(row);
    saveChangedLinks(this, list, -1);
}

namespace {

void sortLinks(ThumbnailGridWindow *f, bool ascending)
{
    f->frmEdit()->FindHit = false;
    f->frmEdit()->List2->clear();
    f->frmEdit()->List3.clear();
    const int row = f->List0->currentRow();
    const QString selected = row >= 0 ? f->List0->item(row)->text() : QString();
    QList<links::Link> list = f->linkList();
    const int select = links::sort(list, ascending, selected);
    saveChangedLinks(f, list, select);
}

} // namespace

void ThumbnailGridWindow::setLinksPublic(const QList<links::Link> &list, int select)
{
    setLinks(list, select);
}

void ThumbnailGridWindow::btnAz_Click()
{
    sortLinks(this, true);
}

void ThumbnailGridWindow::btnZa_Click()
{
    sortLinks(this, false);
}

} // namespace pictavo
