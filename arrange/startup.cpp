/*
 * Starts the designer in a single instance by resetting the shared state, reading the settings and
 * showing the selection window, and returns early, without assigning r.window, when a check or the
 * load fails.
 */
#include "arrange/startup.h"

#include "arrange/designerstate.h"
#include "arrange/selection.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/process.h"

namespace arrange {

StartResult Main(const QString &folder, const QString &exeName)
{
    StartResult r;
    // Held by the result, so the instance object outlives this function.
    r.instance = std::make_unique<plat::SingleInstance>(exeName);
    if (!r.instance->acquired())
        return r;
    resetState();
    DesignerState &s = state();
    s.ownFolder = folder;
    s.iniPath = ownSettingsFile();
    if (readKey(QStringLiteral("ImTop")) == QLatin1String("?"))
        return r;
    s.appExe = readKey(QStringLiteral("APP"));
    try {
        selection().pLoad();
    } catch (const plat::RuntimeError &e) {
        plat::msgBox(e.unexpectedMessage(), plat::vbCritical);
        unloadSelection();
        return r;
    }
    r.window = &selection();
    r.window->show();
    return r;
}

} // namespace arrange
