// Host button changes handed to the program one per mouse read, for the backends with a real mouse.
#pragma once
#include <cstddef>
#include <deque>

#include "platform/backend.h"

namespace platform {

// The program sees the buttons only when it reads the mouse, and a touchpad tap (or a quick click
// between two polls) delivers press and release together.  So button changes are handed over one
// per mouse read: a click shorter than one poll is still seen as a press and then a release.
struct ButtonHandover {
  int host = 0;                 // the buttons as the host reports them right now
  std::deque<int> pending;      // button states the program has not been given yet
  bool changeUnseen = false;    // a change was given but no mouse read has returned it yet

  // Changes kept for a program that is not reading the mouse just now.
  static constexpr std::size_t kMaxPending = 16;

  void hostBecomes(int buttons);
  // On every poll: gives the program its next button state, if it may take one now.
  void handOver(Device device);
  // Changes are waiting that the next mouse read will take.
  bool waiting() const { return !pending.empty() && !changeUnseen; }
};

}  // namespace platform
