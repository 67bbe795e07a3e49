// RESTORE: puts a database's settings back to a save point or the factory
// defaults.

#include "restore/restorewindow.h"
#include "restore/restoresettings.h"
#include "platform/process.h"
#include "platform/ui/widgetdialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    const plat::SingleInstance instance(plat::currentExecutableName());
    if (!instance.acquired())
        return 0;
    plat::ui::installWidgetDialogs();
    const QString folder = plat::currentExecutableFolder();
    restore::RestoreWindow window(folder, restore::readAppName(folder));
    QObject::connect(&window, &restore::RestoreWindow::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    plat::onTerminateRequest([&window] { window.close(); });
    window.show();
    return app.exec();
}
