#pragma once
// The skinned record window: the start-up chooses a skin, ApplySkin reads it,
// builds and loads the record window and gives it its size, region and
// frame. A skin that cannot be loaded goes to the repair program and ends the
// program.

#include "common/programend.h"

#include <QString>

namespace core {

class RecordWindow;
struct WindowPlace;

// Reads the skin skinName (a folder of the install folder's Skins), creates
// and loads the record window with it and its wanted place, sizes it and
// gives it its region. On any failure the failure path runs and nullptr
// comes back (the program has been ended).
RecordWindow *ApplySkin(const QString &skinName, const WindowPlace &place);

// The failure path: tells the user why, names the skin skinName to the
// repair program in the install folder's settings file, starts the repair
// program and ends the program at once.
void SkinLoadFailed(const QString &reason, const QString &skinName);

// Ending the program at once (common/programend); endProgramNow is
// common::endProgram.
using common::programEnded;
using common::resetProgramEnded;
using common::setProgramEnd;
inline void endProgramNow()
{
    common::endProgram();
}

} // namespace core
