// Tabulon Constructor JQ-01s: makes a new database folder.

#include "creator/creatorwindow.h"
#include "platform/process.h"
#include "platform/ui/programstart.h"

int main(int argc, char *argv[])
{
    plat::ui::Program program(argc, argv);
    if (!program.started())
        return 0;
    // The folder of the running program serves as the install folder, under which createDatabase
    // looks for the templates and the program files.
    creator::CreatorWindow form(plat::currentExecutableFolder());
    form.show();
    return program.runUntil(&form, &creator::CreatorWindow::finished, [&form] { form.close(); });
}
