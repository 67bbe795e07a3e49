/*
 * Holds the run's one state object, created on first use, and reads settings through it.
 */
#include "main/core/appstate.h"
#include "common/dbsettings.h"

namespace core {

AppState &state()
{
    static AppState s;
    return s;
}

QString setting(const QString &key)
{
    return common::readSetting(state().settingsFile(), key);
}

} // namespace core
