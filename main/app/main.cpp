// ZAV: the main program of a database.

#include "main/core/recordwindow.h"
#include "main/core/startup.h"
#include "main/shell/shell.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/ui/widgetdialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const plat::SingleInstance instance(plat::currentExecutableName());
    if (!instance.acquired())
        return 0;
    plat::ui::installWidgetDialogs();

    const core::StartResult start = core::startMain(plat::currentExecutableFolder(), plat::currentExecutableName());
    if (!start.running)
        return start.exitCode;
    shell::attach(start.window);
    QObject::connect(start.window, &core::RecordWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    plat::onTerminateRequest([w = start.window] { w->close(); });
    const int rc = app.exec();
    delete start.window;
    return rc;
}
