// Skinzip: installs a skin from a zip file into the Skins folder.

#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/ui/programstart.h"
#include "skintools/zip/statuswindow.h"

int main(int argc, char *argv[])
{
    plat::ui::Program program(argc, argv);
    if (!program.started())
        return 0;
    plat::setApplicationTitle(QStringLiteral("Skinzip"));

    skinzip::StatusWindow *form = skinzip::startSkinzip(plat::currentExecutableFolder());
    const int rc = program.runUntil(form, &skinzip::StatusWindow::ended, [form] { form->requestEnd(); });
    delete form;
    return rc;
}
