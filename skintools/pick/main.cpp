// Skinpick: choose, preview and delete the skins of the install folder.

#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/ui/widgetdialogs.h"
#include "skintools/pick/chooserwindow.h"
#include "skintools/pick/skinpick.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    const plat::SingleInstance instance(plat::currentExecutableName());
    if (!instance.acquired())
        return 0;
    plat::ui::installWidgetDialogs();
    plat::setApplicationTitle(QStringLiteral("Skinpick"));

    skinpick::ChooserWindow *pad = skinpick::startPicker(plat::currentExecutableFolder());
    if (!pad)
        return 0;
    plat::onTerminateRequest([pad] { pad->close(); });
    const int rc = app.exec();
    delete pad;
    return rc;
}
