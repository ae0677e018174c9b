// Whether a read of the mouse or the keyboard is the program waiting for the user or a look in passing.
#pragma once

namespace platform {

// The user's turn is a loop that polls until something comes: the command line, a prompt, a chooser,
// a question, a locate.  A look in passing is one read inside work that goes on either way: a working
// command's check for Esc between steps of its work, the key that cut a timed message short, the
// pointer read back after the program put it somewhere.  Nothing on the machine tells them apart, so
// the program says which it is; a replay's `settle` hands its next event over only on the user's turn.
enum class Poll { UsersTurn, InPassing };

}  // namespace platform
