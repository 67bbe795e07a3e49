// Tabulon Constructor JQ-01s: makes a new database folder.

#include "creator/creatorwindow.h"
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
    creator::CreatorWindow form(plat::currentExecutableFolder());
    QObject::connect(&form, &creator::CreatorWindow::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    plat::onTerminateRequest([&form] { form.close(); });
    form.show();
    return app.exec();
}
