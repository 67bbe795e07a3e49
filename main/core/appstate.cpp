#include "main/core/appstate.h"
#include "common/dbsettings.h"

namespace core {

AppState &app()
{
    static AppState state;
    return state;
}

QString setting(const QString &key)
{
    return common::readSetting(app().iniPath, key);
}

} // namespace core
