#include "main/plain/plain.h"

#include "main/core/appstate.h"
#include "main/core/recordwindow.h"
#include "main/core/skinwindow.h"
#include "main/shell/capture.h"
#include "main/shell/shell.h"

#include "common/inifunctions.h"
#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/profile.h"
#include "platform/units.h"

#include <QFileInfo>
#include <QPainter>

namespace plain {

namespace {

QString setting(const QString &key)
{
    return ReadIni(core::app().iniPath, QStringLiteral("Settings"), key, QStringLiteral("?"));
}

} // namespace

core::KeyValues firstRunDefaults()
{
    // Keys the plain edition neither writes nor reads: the skin, the skin's
    // colours, and the picture browser's options.
    static const char *const dropped[] = {"Skinn", "Colordif", "frameprop", "beeps", "sautor"};
    core::KeyValues set;
    for (const auto &kv : core::firstRunDefaults()) {
        if (std::any_of(std::begin(dropped), std::end(dropped),
                        [&kv](const char *d) { return kv.first == QLatin1String(d); }))
            continue;
        if (kv.first == QLatin1String("FWidth"))
            set.append({kv.first, QStringLiteral("10380")});
        else if (kv.first == QLatin1String("FHeight"))
            set.append({kv.first, QStringLiteral("7770")});
        else if (kv.first == QLatin1String("ver"))
            set.append({kv.first, QStringLiteral("zkv1s_")});
        else
            set.append(kv);
    }
    return set;
}

bool ensureFirstRunDefaults(const QString &iniPath)
{
    if (ReadIni(iniPath, QStringLiteral("Settings"), QStringLiteral("ImTop"), QStringLiteral("?")) !=
        QLatin1String("?"))
        return false;
    plat::writeProfileStrings(iniPath, QStringLiteral("Settings"), firstRunDefaults());
    return true;
}

core::StartResult startPlain(const QString &folder, const QString &exeName)
{
    core::AppState &a = core::app();
    a = core::AppState();
    a.plain = true;
    core::resetProgramEnded();
    a.appFolder = folder;
    a.exeName = exeName;

    // Never in the install folder.
    if (QFileInfo(folder + QLatin1String("/Help.chm")).isFile())
        return {};

    // The settings file and its first-run set.
    a.iniPath = folder + QLatin1String("/resource/Morvane.INI");
    ensureFirstRunDefaults(a.iniPath);

    try {
        // The window's place in twips.
        a.padTop = plat::toLong(setting(QStringLiteral("FTop")));
        a.padLeft = plat::toLong(setting(QStringLiteral("FLeft")));

        // Where the other programs find this program again.
        WriteIni(a.iniPath, QStringLiteral("Settings"), QStringLiteral("APP"), folder + QLatin1Char('/') + exeName);

        // Find state and options.
        a.findComboFilled = false;
        a.matchScanActive = 0;
        a.matchLines = 0;
        a.matchAnswer = QStringLiteral("no");
        a.findMatchCase = plat::toByte(setting(QStringLiteral("CHB1")));
        a.findOneClick = plat::toByte(setting(QStringLiteral("CHB2")));
    } catch (const plat::RuntimeError &e) {
        plat::msgBox(e.unexpectedMessage(), plat::vbCritical);
        return {1, false, nullptr};
    }

    // The one window: its design size stays only when the load fails before
    // it sets the size; the load reports its own errors.
    auto *pad = new core::RecordWindow();
    pad->setObjectName(QStringLiteral("Form1"));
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
    return {2, 28, std::max(0, plat::twipsToPixels(widthTwips - 53)), std::max(0, plat::twipsToPixels(heightTwips - 443))};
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
