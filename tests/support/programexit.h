#pragma once
// The exit code a program's process ends with when its window ends it now
// with 0: the event loop of the programs' start (plat::ui::Program::run),
// which main() returns, is run once and ended at once. It is 1 after a
// failed write was told since plat::resetWriteFailureTold.
// Needs tab_platform_ui.

#include "platform/ui/programstart.h"

#include <csignal>
#include <QCoreApplication>
#include <QTimer>
#include <unistd.h>

namespace testing {

inline int programExitCodeNow()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    // A request to terminate still ends the test process.
    return plat::ui::Program::run([] { ::_exit(128 + SIGTERM); });
}

} // namespace testing
