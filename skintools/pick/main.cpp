// Skinpick: choose, preview and delete the skins of the install folder.

#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/ui/programstart.h"
#include "skintools/pick/chooserwindow.h"
#include "skintools/pick/skinpick.h"

int main(int argc, char *argv[])
{
    plat::ui::Program program(argc, argv);
    if (!program.started())
        return 0;
    plat::setApplicationTitle(QStringLiteral("Skinpick"));

    skinpick::ChooserWindow *pad = skinpick::startPicker(plat::currentExecutableFolder());
    if (!pad)
        return 0;
    // The callback closes the window instead of deleting it, so closeEvent can still store the
    // choice. The caller owns the window and deletes it once run has returned.
    const int rc = program.run([pad] { pad->close(); });
    delete pad;
    return rc;
}
