// Pictavo: the picture browser of a database's image folders.

#include "pictavo/ownerwindow.h"
#include "pictavo/thumbnailgridwindow.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/ui/programstart.h"

int main(int argc, char *argv[])
{
    plat::ui::Program program(argc, argv, plat::ui::Program::Copies::Any);
    plat::setApplicationTitle(QStringLiteral("Main"));
    program.app().setQuitOnLastWindowClosed(false);
    pictavo::OwnerWindow *owner = pictavo::Main(plat::currentExecutableFolder());
    // exit, not quit: the owner window refuses to close, which would cancel a quit.
    QObject::connect(
        owner->form1(), &pictavo::ThumbnailGridWindow::programEnded, &program.app(), [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    const int rc = program.run([owner] { owner->form1()->close(); });
    delete owner->form1();
    delete owner;
    return rc;
}
