#pragma once
// The shell of the main program: the windows and services that sit around
// the record window (hidden menu window, find and replace window, capture,
// about box). attach() creates them for a shown record window and plugs
// them into its hosts.

namespace core {
class RecordWindow;
}

namespace shell {

void attach(core::RecordWindow *pad);

} // namespace shell
