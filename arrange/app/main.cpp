// Vuduzor: the layout designer of a database's record window.

#include "arrange/selection.h"
#include "arrange/startup.h"
#include "platform/process.h"
#include "platform/ui/widgetdialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    plat::ui::installWidgetDialogs();
    arrange::StartResult started = arrange::Main(plat::currentExecutableFolder(), plat::currentExecutableName());
    if (!started.window)
        return 0;
    QObject::connect(started.window, &arrange::Selection::unloaded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    plat::onTerminateRequest([] {
        if (arrange::selectionLoaded())
            arrange::selection().close();
    });
    return app.exec();
}
