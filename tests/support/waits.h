#pragma once
// How long a test waits for what a program or a timer it started brings
// about.

namespace testing {

// Generous, as a busy machine can take seconds to start a program; a wait
// ends as soon as its condition holds.
inline constexpr int ProgramWaitMs = 60000;

} // namespace testing
