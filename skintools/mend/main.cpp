// Skinmend: guides the removal of a skin folder that failed.

#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/ui/programstart.h"
#include "skintools/mend/mendwindow.h"

int main(int argc, char *argv[])
{
    plat::ui::Program program(argc, argv);
    if (!program.started())
        return 0;
    plat::setApplicationTitle(QStringLiteral("Skinmend"));

    // The window has no parent, so it is deleted here by hand, and only after runUntil has
    // returned, because its signal and the close callback both need it alive.
    mend::MendWindow *form = mend::startSkinmend(plat::currentExecutableFolder());
    const int rc = program.runUntil(form, &mend::MendWindow::closed, [form] { form->close(); });
    delete form;
    return rc;
}
