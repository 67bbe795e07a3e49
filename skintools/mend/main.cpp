// Skinmend: guides the removal of a skin folder that failed.

#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/ui/widgetdialogs.h"
#include "skintools/mend/mendwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    const plat::SingleInstance instance(plat::currentExecutableName());
    if (!instance.acquired())
        return 0;
    plat::ui::installWidgetDialogs();
    plat::setApplicationTitle(QStringLiteral("Skinmend"));

    mend::MendWindow *form = mend::startSkinmend(plat::currentExecutableFolder());
    QObject::connect(form, &mend::MendWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    plat::onTerminateRequest([form] { form->close(); });
    const int rc = app.exec();
    delete form;
    return rc;
}
