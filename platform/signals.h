// Termination signals (kill, hang-up, Ctrl+C in the terminal) as a flag the program polls.
#pragma once

namespace platform::signals {

// From now on SIGTERM, SIGHUP and SIGINT only record their number instead of ending the program.
void catchTermination();
// The signal caught since the last call, 0 when none; taken once.
int takeCaught();

}  // namespace platform::signals
