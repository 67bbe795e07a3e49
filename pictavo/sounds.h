#pragma once
// The one way the picture browser makes a sound; tests count the beeps.

namespace pictavo {

void Beep();
int beepCount();

} // namespace pictavo
