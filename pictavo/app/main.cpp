// Pictavo: the picture browser of a database's image folders.

#include "pictavo/ownerwindow.h"
#include "pictavo/thumbnailgridwindow.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/ui/widgetdialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    plat::ui::installWidgetDialogs();
    plat::setApplicationTitle(QStringLiteral("Main"));
    app.setQuitOnLastWindowClosed(false);
    pictavo::OwnerWindow *owner = pictavo::Main(plat::currentExecutableFolder());
    // exit, not quit: the owner window refuses to close, which would cancel a quit.
    QObject::connect(
        owner->form1(), &pictavo::ThumbnailGridWindow::programEnded, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    plat::onTerminateRequest([owner] { owner->form1()->close(); });
    const int rc = app.exec();
    delete owner->form1();
    delete owner;
    return rc;
}
