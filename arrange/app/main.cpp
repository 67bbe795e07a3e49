// Vuduzor: the layout designer of a database's record window.

#include "arrange/designerstart.h"
#include "arrange/mockupwindow.h"
#include "platform/process.h"
#include "platform/ui/programstart.h"

int main(int argc, char *argv[])
{
    plat::ui::Program program(argc, argv, plat::ui::Program::Copies::Any);
    arrange::DesignerStart started = arrange::Main(plat::currentExecutableFolder(), plat::currentExecutableName());
    if (!started.window)
        return started.exitCode;
    // The callback tests mockupWindowLoaded() first because mockupWindow() would build a new
    // window merely to close it. The started value stays in scope, so its single-instance object
    // outlives the run.
    return program.runUntil(started.window, &arrange::MockupWindow::unloaded, [] {
        if (arrange::mockupWindowLoaded())
            arrange::mockupWindow().close();
    });
}
