// Termination signals recorded for the program's next poll: a handler may do nothing else safely.
#include "platform/signals.h"

#include <csignal>

namespace platform::signals {
namespace {

volatile std::sig_atomic_t gCaught = 0;

void onSignal(int sig) { gCaught = sig; }

}  // namespace

void catchTermination() {
  std::signal(SIGTERM, onSignal);
  std::signal(SIGHUP, onSignal);
  std::signal(SIGINT, onSignal);
}

int takeCaught() {
  const int sig = gCaught;
  gCaught = 0;
  return sig;
}

}  // namespace platform::signals
