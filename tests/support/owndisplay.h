#pragma once
// A test of what only a real X server shows runs on a display of its own,
// never on the user's: CTest starts it on one (tab_test(... ONDISPLAY)), and
// started any other way it starts itself again there.

namespace testing {

// Returns only on a display of the test's own with the window manager wm
// ("none": none), as tests/e2e/ondisplay.sh starts it. Anywhere else the
// test starts itself again through that script, with the same arguments:
// where Xvfb (or the window manager) is not installed, the script says so
// and ends with CTest's skip code, 77.
void runOnDisplayOfItsOwn(int argc, char *argv[], const char *wm);

} // namespace testing
