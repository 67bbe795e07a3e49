// Activation, reload and navigation state; browsing, sorting and the slide
// show.

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"
#include "main/core/skinwindow.h"

#include "platform/caseorder.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/units.h"

#include <algorithm>
#include <QEvent>
#include <QMoveEvent>
#include <QSignalBlocker>
#include <QVariant>

namespace core {

void RecordWindow::activate()
{
    m_activated = true;
    // Any failure here counts as a broken skin.
    try {
        if (!state().plain) // the plain window is placed once, at load
            move(plat::twipsToPixels(Place.left), plat::twipsToPixels(Place.top));
        pNavEnable();
        if (LCount->text().toLongLong() != 0 && List1->currentRow() == -1)
            List1->setCurrentRow(0);
        if (!FindComboFilled) {
            FindComboFilled = true;
            cboFind->addItem(FieldTitles[0]);
            for (int i = 1; i <= 6; ++i)
                if (!FieldTitles[size_t(i)].isEmpty() && common::vb::visible(txt[i]))
                    cboFind->addItem(FieldTitles[size_t(i)]);
            cboFind->setCurrentText(FieldTitles[0]);
        }
        if (!state().plain)
            pTitleButtons();
    } catch (const plat::RuntimeError &e) {
        if (state().plain) // no skin to blame: the plain edition just ends
            endProgramNow();
        else
            SkinLoadFailed(e.description(), SkinName);
    }
}

void RecordWindow::pLoad()
{
    QString error;
    auto store = rec::RecordStore::open(state().paths.storeFile(), &error);
    if (!store)
        throw plat::RuntimeError(3343, error);
    PadDb = std::move(store);
    LCount->setText(QString::number(PadDb->count()));
    List1->setCurrentRow(LCount->text().toInt() - 1);
}

void RecordWindow::pNavEnable()
{
    const bool on = List1->count() > 0;
    if (!on && common::vb::height(List1) > 900)
        bFr2size_Click();
    for (QPushButton *b : btn)
        b->setEnabled(on);
    bFr2size->setEnabled(on);
    common::vb::setVisible(cmdBack, on);
    common::vb::setVisible(cmdNext, on);
    Image2->setEnabled(on);
    bEdit->setEnabled(on);
    cmdRemove->setEnabled(on);
    cmdFind->setEnabled(on);
    m_menus->setNavItemsEnabled(on);
}

QListWidget *RecordWindow::shownList() const
{
    return common::vb::visible(List2) ? List2 : List1;
}

void RecordWindow::cmdNext_Click()
{
    if (txt[0]->text().isEmpty())
        return;
    QListWidget *l = shownList();
    if (l->currentRow() == l->count() - 1)
        return;
    l->setCurrentRow(l->currentRow() + 1);
}

void RecordWindow::cmdBack_Click()
{
    if (txt[0]->text().isEmpty())
        return;
    QListWidget *l = shownList();
    if (l->currentRow() <= 0)
        return;
    l->setCurrentRow(l->currentRow() - 1);
}

void RecordWindow::btn_Click(int index)
{
    QListWidget *l = shownList();
    switch (index) {
    case 0:
        if (Tauto.isActive()) {
            common::vb::setBackColor(btn[0], plat::colorFromValue(0xC0C0C0));
            Tauto.stop();
        } else if (!Label8->text().isEmpty()) {
            Tauto.start();
            common::vb::setBackColor(btn[0], plat::colorFromValue(0x8080FF));
        }
        break;
    case 1:
        if (l->count() > 0)
            l->setCurrentRow(0);
        break;
    case 2:
    case 3: {
        const int last = LCount->text().toInt() - 1;
        if (last >= 0 && last < l->count())
            l->setCurrentRow(last);
        // A stable sort ignoring case, in the order of the user's language.
        // The record list's entries keep their rows' keys.
        QStringList texts;
        QList<QVariant> keys;
        texts.reserve(l->count());
        keys.reserve(l->count());
        for (int i = 0; i < l->count(); ++i) {
            texts << l->item(i)->text();
            keys << l->item(i)->data(Qt::UserRole);
        }
        const std::vector<qsizetype> order = plat::CaseFreeOrder().sortedIndexes(texts, index == 2);
        l->setUpdatesEnabled(false);
        for (int i = 0; i < l->count(); ++i) {
            const qsizetype from = order[size_t(i)];
            {
                const QSignalBlocker block(l->model());
                l->item(i)->setData(Qt::UserRole, keys[from]);
            }
            l->item(i)->setText(texts[from]);
        }
        l->setUpdatesEnabled(true);
        if (l->count() > 0) {
            if (l->currentRow() != 0)
                l->setCurrentRow(0);
            else if (l == List1)
                List1_Click(); // the row kept its place but holds another title now
            else
                List2_Click();
        }
        Label8->setText(QStringLiteral("1"));
        Label9->setText(Label8->text() + QLatin1String(" from ") + LCount->text());
        Label9->adjustSize();
        // The find window's all-records match list is cleared with it.
        m_find->listSorted();
        break;
    }
    default:
        break;
    }
}

void RecordWindow::Tauto_Timer()
{
    // While a message box is open the show waits instead of stacking another.
    if (plat::openDialogCount() > 0)
        return;
    cmdNext_Click();
    if (Label8->text() == LCount->text()) {
        common::vb::setBackColor(btn[0], plat::colorFromValue(0xC0C0C0));
        Tauto.stop();
    }
}

void RecordWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_activated)
        activate();
}

void RecordWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A window moved by the user keeps its new place on the next activation.
    if (isVisible() && m_activated) {
        Place.top = plat::pixelsToTwips(y());
        Place.left = plat::pixelsToTwips(x());
    }
}

} // namespace core
