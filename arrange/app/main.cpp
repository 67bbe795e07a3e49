// Vuduzor: the layout designer of a database's record window.

#include "arrange/mockupwindow.h"
#include "arrange/designerstart.h"
#include "platform/process.h"
#include "platform/ui/widgetdialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    plat::ui::installWidgetDialogs();
    arrange::DesignerStart started = arrange::Main(plat::currentExecutableFolder(), plat::currentExecutableName());
    if (!started.window)
        return 0;
    QObject::connect(started.window, &arrange::MockupWindow::unloaded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    plat::onTerminateRequest([] {
        if (arrange::mockupWindowLoaded())
            arrange::mockupWindow().close();
    });
    return app.exec();
}
