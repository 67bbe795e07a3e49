// Tabplain: the main program of a database, without skins.

#include "main/core/recordwindow.h"
#include "main/plain/plain.h"
#include "platform/process.h"
#include "platform/ui/programstart.h"

int main(int argc, char *argv[])
{
    plat::ui::Program program(argc, argv);
    if (!program.started())
        return 0;
    // Keeps Qt from ending the event loop by itself when the last window closes; the window's
    // closed signal is handed to runUntil instead.
    program.app().setQuitOnLastWindowClosed(false);

    const core::StartResult start = plain::startPlain(plat::currentExecutableFolder(), plat::currentExecutableName());
    if (!start.running)
        return start.exitCode;
    plain::attach(start.window);
    const int rc = program.runUntil(start.window, &core::RecordWindow::closed, [w = start.window] { w->close(); });
    // Ownership came with the start result; the window goes while program still exists.
    delete start.window;
    return rc;
}
