#include "main/plain/plain.h"

#include "main/core/recordwindow.h"
#include "main/core/skinwindow.h"
#include "main/shell/capture.h"
#include "main/shell/shell.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/units.h"

#include <QFileInfo>
#include <QPainter>

namespace plain {

core::StartResult startPlain(const QString &folder, const QString &exeName)
{
    // Never in the install folder; the settings file and its first-run set.
    if (const core::Prepared p = core::prepareStart(folder, exeName, true); p != core::Prepared::Ready)
        return {core::refusedStartExitCode(p), false, nullptr};

    core::WindowPlace place;
    core::FindOptions findOptions;
    try {
        // The window's place in twips; APP and the find options.
        place = core::readWindowPlace();
        findOptions = core::registerAndReadFindOptions();
    } catch (const plat::RuntimeError &e) {
        plat::msgBox(e.unexpectedMessage(), plat::vbCritical);
        return {1, false, nullptr};
    }

    // The one window: its design size stays only when the load fails before
    // it sets the size; the load reports its own errors.
    auto *pad = new core::RecordWindow();
    pad->setObjectName(QStringLiteral("Form1"));
    pad->Place = place;
    pad->FindOpts = findOptions;
    pad->resize(plat::twipsToPixels(10290), plat::twipsToPixels(8850));
    pad->picClientArea->setGeometry(pad->rect());
    pad->load();
    pad->show();
    // The first activation does not wait for the window manager: without
    // one, no window is ever activated.
    pad->activate();
    if (core::programEnded()) { // the activation failed
        delete pad;
        return {0, false, nullptr};
    }
    return {0, true, pad};
}

QRect plainCaptureRect(const QSize &outerPixels)
{
    const int widthTwips = plat::pixelsToTwips(outerPixels.width());
    const int heightTwips = plat::pixelsToTwips(outerPixels.height());
    return {2, 28, std::max(0, plat::twipsToPixels(widthTwips - 53)),
            std::max(0, plat::twipsToPixels(heightTwips - 443))};
}

QImage CapturePlainWindow(core::RecordWindow *pad)
{
    const QRect outer = pad->frameGeometry();
    const QRect area = plainCaptureRect(outer.size());
    QImage image(area.size(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // What lies on the frame is not the window's own drawing: it takes the
    // window's back colour. The client area is drawn as it stands now.
    image.fill(pad->palette().color(QPalette::Window));
    const QPoint clientInOuter = pad->geometry().topLeft() - outer.topLeft();
    QImage client = pad->grab().toImage();
    client.setDevicePixelRatio(1);
    QPainter p(&image);
    p.drawImage(clientInOuter - area.topLeft(), client);
    p.end();
    return image;
}

void attach(core::RecordWindow *pad)
{
    shell::setCaptureArea(&CapturePlainWindow);
    shell::attach(pad);
}

} // namespace plain
