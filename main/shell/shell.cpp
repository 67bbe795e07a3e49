#include "main/shell/shell.h"
#include "main/core/frmpad.h"

namespace shell {

void attach(core::FrmPad *pad)
{
    // Each part of the shell plugs itself in here.
    (void)pad;
}

} // namespace shell
