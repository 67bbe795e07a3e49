// Side panel sizes, the list panel toggle and the layout mirror of the edit
// set.

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"

#include "common/settingskeys.h"

#include <cmath>
#include <QEvent>
#include <QMouseEvent>

namespace keys = common::keys;

namespace core {

// Picks one of three column layouts from the InterfLeft setting, in twips. L and M are matched
// without regard to case, and any other value keeps the narrow default. runLoad calls this once
// the records are listed.
void RecordWindow::pInterfLeft()
{
    const QString v = setting(keys::InterfLeft);
    struct PanelLayout {
        double barLeft, panelWidth, listWidth, buttonsLeft;
    };
    PanelLayout s{0, 3375, 2655, 2920};
    if (v.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0)
        s = {2160, 5535, 4695, 5000};
    else if (v.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        s = {960, 4335, 3615, 3880};
    common::vb::setLeft(Frame[0], s.barLeft);
    common::vb::setWidth(Frame[1], s.panelWidth);
    common::vb::setWidth(List1, s.listWidth);
    common::vb::setWidth(List2, s.listWidth);
    common::vb::setLeft(cmdBack, s.buttonsLeft);
    common::vb::setLeft(cmdNext, s.buttonsLeft);
    // Measured from the bar's new left edge, so the bar has to be placed first: 5865 by default,
    // 6825 for M, 8025 for L.
    common::vb::setLeft(Frame[4], common::vb::left(Frame[0]) + 5865);
}

// Toggles the side panel between a low and a tall form. No flag is kept: the list's present height
// tells which form is showing, so the low form must leave List1 under 900 twips and the tall one
// at 900 or more. With a panel of 1000 and a button of 200 the list is 800, so a click makes the
// panel 2000 and the list 1800; the next click halves it back.
void RecordWindow::bFr2size_Click()
{
    const bool more = common::vb::height(List1) < 900;
    if (more)
        common::vb::setHeight(Frame[1], common::vb::height(Frame[1]) * 2);
    else
        common::vb::setHeight(Frame[1], double(qint64(std::nearbyint(common::vb::height(Frame[1]))) / 2));
    // The button sits on the panel's bottom edge and both lists fill the space above it, so one
    // value serves as its top and their height.
    const double h = common::vb::height(Frame[1]) - common::vb::height(bFr2size);
    common::vb::setTop(bFr2size, h);
    common::vb::setHeight(List1, h);
    common::vb::setHeight(List2, h);
    common::vb::setTop(cmdNext, more ? 1070 : 360);
    common::vb::setTop(Label9, common::vb::top(bFr2size));
    // Comes last because the tip is chosen from the list height just set.
    updateFr2sizeTip();
}

// Uses the same 900 limit as bFr2size_Click; change both together or the tip will promise the
// opposite of what the click does.
void RecordWindow::updateFr2sizeTip()
{
    bFr2size->setToolTip(common::vb::height(List1) < 900 ? QStringLiteral("show more from your records")
                                                         : QStringLiteral("show less from your records"));
}

// Handles presses and hovering for pictures and the panel button. Returning true ends the event
// here; everything else goes on to the base class, including a press on Image1 or Image123 after
// its action has run.
bool RecordWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (watched == bFr2size && (t == QEvent::Enter || t == QEvent::MouseMove))
        updateFr2sizeTip();
    if (t == QEvent::MouseButtonPress) {
        const auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            if (watched == Image1 || watched == Image123)
                Image1_Click();
            else if (watched == Image3 || watched == Image4) {
                // The click is the button's alone, as its hover is.
                if (watched == Image3)
                    Image3_Click();
                else
                    Image4_Click();
                return true;
            }
        } else if (me->button() == Qt::RightButton && watched == Image123 && !PhotoExt.isEmpty()) {
            m_menus->popupPicture(me->globalPosition().toPoint());
        }
    } else if (t == QEvent::MouseMove) {
        // Image2 and Image3 swap as a hover pair: a move over Image2 shows Image3, and a move over
        // the bar itself brings Image2 back, but only while cmdFind is visible.
        if (watched == Image2) {
            common::vb::setVisible(Image2, false);
            common::vb::setVisible(Image3, true);
        } else if (watched == Frame[0] && common::vb::visible(cmdFind)) {
            common::vb::setVisible(Image3, false);
            common::vb::setVisible(Image2, true);
        }
        // A move over either picture is the picture's own: passed on to the
        // bar, it would take the hover picture away under the pointer.
        if (watched == Image2 || watched == Image3)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Copies geometry, colours, fonts, captions and visibility one way, from the view set to the edit
// set. Contents and values are left to cmdAdd_Click and bEdit_Click. It is a snapshot, so a later
// change to the view set needs another call.
void RecordWindow::pMirrorLayout()
{
    const auto copyFont = [](QWidget *from, QWidget *to) {
        common::vb::FontSpec f = common::vb::font(from);
        common::vb::setFont(to, f);
    };
    for (int i = 0; i <= 16; ++i) {
        // Slot 7 belongs to the body, which is txtMain and is copied separately below; its label
        // does exist, so the label loop skips nothing.
        if (i == 7)
            continue;
        TextBox *s = txt[i], *t = txt2[i];
        common::vb::move(t, common::vb::left(s), common::vb::top(s), common::vb::width(s), common::vb::height(s));
        common::vb::setVisible(t, common::vb::visible(s));
        common::vb::setBackColor(t, common::vb::backColor(s));
        common::vb::setForeColor(t, common::vb::foreColor(s));
        copyFont(s, t);
    }
    for (int i = 0; i <= 16; ++i) {
        AutoLabel *s = Label[i], *t = Label2[i];
        common::vb::setTop(t, common::vb::top(s));
        common::vb::setLeft(t, common::vb::left(s));
        common::vb::setCaption(t, common::vb::caption(s));
        common::vb::setVisible(t, common::vb::visible(s));
        common::vb::setBackColor(t, common::vb::backColor(s));
        copyFont(s, t);
        common::vb::setForeColor(t, common::vb::foreColor(s));
    }
    {
        TextBox *s = txtMain[0], *t = txtMain[1];
        common::vb::move(t, common::vb::left(s), common::vb::top(s), common::vb::width(s), common::vb::height(s));
        common::vb::setVisible(t, common::vb::visible(s));
        common::vb::setBackColor(t, common::vb::backColor(s));
        common::vb::setForeColor(t, common::vb::foreColor(s));
        copyFont(s, t);
    }
    // Image21 is the box that showEditPicture fits a picture into, so it takes the full geometry.
    // Image2123 gets only a position here, as its size comes from that fit.
    common::vb::move(Image21, common::vb::left(Image1), common::vb::top(Image1), common::vb::width(Image1),
                     common::vb::height(Image1));
    common::vb::setLeft(Image2123, common::vb::left(Image123));
    common::vb::setTop(Image2123, common::vb::top(Image123));
    for (int g = 0; g < 8; ++g) {
        common::vb::move(Rfield2[g], common::vb::left(Rfield[g]), common::vb::top(Rfield[g]),
                         common::vb::width(Rfield[g]), common::vb::height(Rfield[g]));
        common::vb::setVisible(Rfield2[g], common::vb::visible(Rfield[g]));
        common::vb::setBackColor(Rfield2[g], common::vb::backColor(Rfield[g]));
    }
    // Takes plain widgets so that check boxes and options can share it.
    const auto mirrorButton = [&](QWidget *s, QWidget *t) {
        copyFont(s, t);
        common::vb::setBackColor(t, common::vb::backColor(s));
        common::vb::setForeColor(t, common::vb::foreColor(s));
        common::vb::move(t, common::vb::left(s), common::vb::top(s), common::vb::width(s), common::vb::height(s));
        common::vb::setCaption(t, common::vb::caption(s));
        common::vb::setVisible(t, common::vb::visible(s));
    };
    // Chbox2[30] has no partner in this loop and keeps its own layout.
    for (int i = 0; i < 30; ++i)
        mirrorButton(Chbox[i], Chbox2[i]);
    for (int i = 0; i < 48; ++i)
        mirrorButton(rbtn[i], rbtn2[i]);
    // The edit panel takes the window's colour and full size, so that it covers the view set when
    // raised.
    common::vb::setBackColor(Frame[3], common::vb::backColor(this));
    common::vb::setHeight(Frame[3], common::vb::height(this));
    common::vb::setWidth(Frame[3], common::vb::width(this));
}

} // namespace core
