// Skinzip: installs a skin from a zip file into the Skins folder.

#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/ui/widgetdialogs.h"
#include "skintools/zip/formz.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    const plat::SingleInstance instance(plat::currentExecutableName());
    if (!instance.acquired())
        return 0;
    plat::ui::installWidgetDialogs();
    plat::setApplicationTitle(QStringLiteral("Skinzip"));

    skinzip::FormZ *form = skinzip::startSkinzip(plat::currentExecutableFolder());
    QObject::connect(form, &skinzip::FormZ::ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    plat::onTerminateRequest([form] { form->requestEnd(); });
    const int rc = app.exec();
    delete form;
    return rc;
}
