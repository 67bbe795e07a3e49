#include "arrange/designerstart.h"

#include "arrange/designerstate.h"
#include "arrange/mockupwindow.h"
#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/process.h"

namespace keys = common::keys;

namespace arrange {

DesignerStart Main(const QString &folder, const QString &exeName)
{
    DesignerStart r;
    r.instance = std::make_unique<plat::SingleInstance>(exeName);
    if (!r.instance->acquired())
        return r;
    resetState();
    DesignerState &s = state();
    s.ownFolder = folder;
    s.iniPath = ownSettingsFile();
    // The settings file and its save points are never read or written
    // through a link.
    if (common::reportLinkedSettingsFile(
            {s.iniPath, folder + QLatin1String("/1.INI"), folder + QLatin1String("/2.INI")}) ||
        common::reportUndecodableSettingsFile({s.iniPath})) {
        r.exitCode = 1;
        return r;
    }
    if (readKey(keys::ImTop) == QLatin1String("?"))
        return r;
    s.appExe = readKey(keys::APP);
    try {
        mockupWindow().pLoad();
    } catch (const plat::RuntimeError &e) {
        // The half-loaded windows go before the message: their timers would
        // otherwise come up behind it and fail once more.
        unloadMockupWindow();
        plat::msgBox(e.unexpectedMessage(), plat::vbCritical);
        r.exitCode = 1;
        return r;
    }
    r.window = &mockupWindow();
    r.window->show();
    return r;
}

} // namespace arrange
