// Side panel sizes, the list panel toggle and the layout mirror of the edit
// set.

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"

#include "common/inifunctions.h"

#include <QEvent>
#include <QMouseEvent>
#include <cmath>

namespace core {

void RecordWindow::pInterfLeft()
{
    const QString v = ReadIni(app().iniPath, QStringLiteral("Settings"), QStringLiteral("InterfLeft"), QStringLiteral("?"));
    struct PanelLayout {
        double barLeft, panelWidth, listWidth, buttonsLeft;
    };
    PanelLayout s{0, 3375, 2655, 2920};
    if (v.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0)
        s = {2160, 5535, 4695, 5000};
    else if (v.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        s = {960, 4335, 3615, 3880};
    vb::setLeft(Frame[0], s.barLeft);
    vb::setWidth(Frame[1], s.panelWidth);
    vb::setWidth(List1, s.listWidth);
    vb::setWidth(List2, s.listWidth);
    vb::setLeft(cmdBack, s.buttonsLeft);
    vb::setLeft(cmdNext, s.buttonsLeft);
    vb::setLeft(Frame[4], vb::left(Frame[0]) + 5865);
}

void RecordWindow::bFr2size_Click()
{
    const bool more = vb::height(List1) < 900;
    if (more)
        vb::setHeight(Frame[1], vb::height(Frame[1]) * 2);
    else
        vb::setHeight(Frame[1], double(qint64(std::nearbyint(vb::height(Frame[1]))) / 2));
    const double h = vb::height(Frame[1]) - vb::height(bFr2size);
    vb::setTop(bFr2size, h);
    vb::setHeight(List1, h);
    vb::setHeight(List2, h);
    vb::setTop(cmdNext, more ? 1070 : 360);
    vb::setTop(Label9, vb::top(bFr2size));
    updateFr2sizeTip();
}

void RecordWindow::updateFr2sizeTip()
{
    bFr2size->setToolTip(vb::height(List1) < 900 ? QStringLiteral("show more from your records")
                                                  : QStringLiteral("show less from your records"));
}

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
        } else if (me->button() == Qt::RightButton && watched == Image123 && !app().photoExt.isEmpty()) {
            m_menus->popupPicture(me->globalPosition().toPoint());
        }
    } else if (t == QEvent::MouseMove) {
        if (watched == Image2) {
            vb::setVisible(Image2, false);
            vb::setVisible(Image3, true);
        } else if (watched == Frame[0] && vb::visible(cmdFind)) {
            vb::setVisible(Image3, false);
            vb::setVisible(Image2, true);
        }
        // A move over either picture is the picture's own: passed on to the
        // bar, it would take the hover picture away under the pointer.
        if (watched == Image2 || watched == Image3)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RecordWindow::pMirrorLayout()
{
    const auto copyFont = [](QWidget *from, QWidget *to) {
        vb::FontSpec f = vb::font(from);
        vb::setFont(to, f);
    };
    for (int i = 0; i <= 16; ++i) {
        if (i == 7)
            continue;
        TextBox *s = txt[i], *t = txt2[i];
        vb::move(t, vb::left(s), vb::top(s), vb::width(s), vb::height(s));
        vb::setVisible(t, vb::visible(s));
        vb::setBackColor(t, vb::backColor(s));
        vb::setForeColor(t, vb::foreColor(s));
        copyFont(s, t);
    }
    for (int i = 0; i <= 16; ++i) {
        AutoLabel *s = Label[i], *t = Label2[i];
        vb::setTop(t, vb::top(s));
        vb::setLeft(t, vb::left(s));
        vb::setCaption(t, vb::caption(s));
        vb::setVisible(t, vb::visible(s));
        vb::setBackColor(t, vb::backColor(s));
        copyFont(s, t);
        vb::setForeColor(t, vb::foreColor(s));
    }
    {
        TextBox *s = txtMain[0], *t = txtMain[1];
        vb::move(t, vb::left(s), vb::top(s), vb::width(s), vb::height(s));
        vb::setVisible(t, vb::visible(s));
        vb::setBackColor(t, vb::backColor(s));
        vb::setForeColor(t, vb::foreColor(s));
        copyFont(s, t);
    }
    vb::move(Image21, vb::left(Image1), vb::top(Image1), vb::width(Image1), vb::height(Image1));
    vb::setLeft(Image2123, vb::left(Image123));
    vb::setTop(Image2123, vb::top(Image123));
    for (int g = 0; g < 8; ++g) {
        vb::move(Rfield2[g], vb::left(Rfield[g]), vb::top(Rfield[g]), vb::width(Rfield[g]), vb::height(Rfield[g]));
        vb::setVisible(Rfield2[g], vb::visible(Rfield[g]));
        vb::setBackColor(Rfield2[g], vb::backColor(Rfield[g]));
    }
    const auto mirrorButton = [&](QWidget *s, QWidget *t) {
        copyFont(s, t);
        vb::setBackColor(t, vb::backColor(s));
        vb::setForeColor(t, vb::foreColor(s));
        vb::move(t, vb::left(s), vb::top(s), vb::width(s), vb::height(s));
        vb::setCaption(t, vb::caption(s));
        vb::setVisible(t, vb::visible(s));
    };
    for (int i = 0; i < 30; ++i)
        mirrorButton(Chbox[i], Chbox2[i]);
    for (int i = 0; i < 48; ++i)
        mirrorButton(rbtn[i], rbtn2[i]);
    vb::setBackColor(Frame[3], vb::backColor(this));
    vb::setHeight(Frame[3], vb::height(this));
    vb::setWidth(Frame[3], vb::width(this));
}

} // namespace core
