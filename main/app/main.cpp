// ZAV: the main program of a database.

#include "main/core/recordwindow.h"
#include "main/core/startup.h"
#include "main/shell/shell.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/ui/programstart.h"

int main(int argc, char *argv[])
{
    plat::ui::Program program(argc, argv);
    if (!program.started())
        return 0;
    // Closing the last window must not end the event loop; the run ends on the record window's
    // closed signal instead.
    program.app().setQuitOnLastWindowClosed(false);

    const core::StartResult start = core::startMain(plat::currentExecutableFolder(), plat::currentExecutableName());
    if (!start.running)
        return start.exitCode;
    shell::attach(start.window);
    const int rc = program.runUntil(start.window, &core::RecordWindow::closed, [w = start.window] { w->close(); });
    // Deleted while program is still in scope, because widgets must go before the application
    // object.
    delete start.window;
    return rc;
}
