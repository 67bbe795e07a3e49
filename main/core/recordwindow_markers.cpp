// Required-field markers: a refused save makes the empty text box or radio
// group blink red and blue, or the picture frame blink in and out of sight,
// for eight ticks of 100 ms.

#include "main/core/recordwindow.h"

#include "platform/convert.h"
#include "platform/dialogs.h"

namespace core {

namespace {

const QColor Red = plat::colorFromValue(0x0000FF);
const QColor Blue = plat::colorFromValue(0xFF0000);

} // namespace

TextBox *RecordWindow::blinkTarget() const
{
    return BlinkIndex == 7 ? txtMain[1] : txt2[size_t(BlinkIndex)];
}

// A marker started while another still blinks first puts the earlier one
// back, so every control ends in its own colour.
void RecordWindow::stopMarkers()
{
    if (Timer4.isActive()) {
        Timer4.stop();
        QWidget *target = BlinkIsGroup ? static_cast<QWidget *>(Rfield2[size_t(BlinkIndex)]) : blinkTarget();
        common::vb::setBackColor(target, BlinkSavedColor);
    }
    if (Timer5.isActive()) {
        Timer5.stop();
        common::vb::setVisible(Image21, false);
    }
    BlinkCount = 0;
}

void RecordWindow::pEmptyField(int i)
{
    if (i < 0 || i > 16)
        return;
    stopMarkers();
    BlinkIndex = i;
    BlinkIsGroup = 0;
    TextBox *target = blinkTarget();
    BlinkSavedColor = common::vb::backColor(target);
    common::vb::setBackColor(target, Red);
    Timer4.start();
    plat::msgBox(QStringLiteral("TextBox: ") + QString::number(i + 1) +
                     QStringLiteral(" is empty!\nPlease enter text."),
                 plat::vbInformation, QString(), this);
    if (target->isVisible() && target->isEnabled())
        target->setFocus();
}

void RecordWindow::startGroupMarker(int g0)
{
    stopMarkers();
    BlinkIndex = g0;
    BlinkIsGroup = -1;
    BlinkSavedColor = common::vb::backColor(Rfield2[size_t(g0)]);
    common::vb::setBackColor(Rfield2[size_t(g0)], Red);
    Timer4.start();
}

void RecordWindow::startPictureMarker()
{
    stopMarkers();
    common::vb::setVisible(Image21, true);
    Timer5.start();
}

void RecordWindow::Timer4_Timer()
{
    QWidget *target = BlinkIsGroup ? static_cast<QWidget *>(Rfield2[size_t(BlinkIndex)]) : blinkTarget();
    common::vb::setBackColor(target, common::vb::backColor(target) == Red ? Blue : Red);
    ++BlinkCount;
    if (BlinkCount >= 8) {
        Timer4.stop();
        BlinkCount = 0;
        common::vb::setBackColor(target, BlinkSavedColor);
    }
}

void RecordWindow::Timer5_Timer()
{
    common::vb::setVisible(Image21, !common::vb::visible(Image21));
    ++BlinkCount;
    if (BlinkCount >= 8) {
        Timer5.stop();
        BlinkCount = 0;
        common::vb::setVisible(Image21, false);
    }
}

} // namespace core
