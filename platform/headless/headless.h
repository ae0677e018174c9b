// The headless backend: no window, no audio, a virtual clock, input replayed from an events file.
#pragma once
#include <string>
#include <vector>

#include "platform/headless/events.h"

namespace platform::headless {

struct Options {
  std::string screenshotPath;  // written when the replay ends
  std::string dumpPath;
  long maxPollsPerEvent = 200000;
};

// Installs the headless backend with the parsed events.
void start(std::vector<Event> events, Options options);
// Writes the final screenshot and dump (once) and ends the program with status 0.
[[noreturn]] void finish();

}  // namespace platform::headless
