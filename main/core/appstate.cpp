#include "main/core/appstate.h"

namespace core {

AppState &app()
{
    static AppState state;
    return state;
}

} // namespace core
