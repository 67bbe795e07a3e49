// RESTORE: puts a database's settings back to a save point or the factory
// defaults.

#include "platform/process.h"
#include "platform/ui/programstart.h"
#include "restore/restoresettings.h"
#include "restore/restorewindow.h"

int main(int argc, char *argv[])
{
    plat::ui::Program program(argc, argv);
    if (!program.started())
        return 0;
    const QString folder = plat::currentExecutableFolder();
    if (restore::refuseLinkedSettings(folder))
        return 1;
    restore::RestoreWindow window(folder, restore::readAppName(folder));
    window.show();
    return program.runUntil(&window, &restore::RestoreWindow::finished, [&window] { window.close(); });
}
