// Helpview: shows the help document Help.chm that lies beside this program
// in a window of its own.

#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/ui/programstart.h"
#include "tools/standins/helpwindow.h"

#include <memory>

int main(int argc, char *argv[])
{
    // Every start opens a help window of its own.
    plat::ui::Program program(argc, argv, plat::ui::Program::Copies::Any);
    plat::setApplicationTitle(QStringLiteral("Helpview"));
    std::unique_ptr<standins::HelpWindow> help(standins::openHelp(plat::currentExecutableFolder()));
    if (!help)
        return 1;
    help->setAttribute(Qt::WA_QuitOnClose, true);
    return program.run([&help] { help->close(); });
}
