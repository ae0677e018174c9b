// Device state shared by the backends: mouse position, buttons, limits, key queue, Ctrl, close request.
#pragma once
#include <deque>
#include <string>

namespace platform::devices {

struct MouseState {
  bool present = true;
  int x = 320, y = 240, buttons = 0;
  int minX = 0, maxX = 639, minY = 0, maxY = 479;
  int shape = 0;
  bool moved = false;  // moved since the program last read it
  // The wheel: steps turned since the last read (away from the user positive), and what the last
  // read took of them.
  int wheelPending = 0, wheelRead = 0;
};

struct KeyboardState {
  std::deque<std::string> queue;  // keys not yet read
  bool ctrl = false;
  std::string functionKeys[11];
};

MouseState& mouse();
KeyboardState& keyboard();

// Clamps a host position by the driver's limits and stores it.
void moveMouseTo(int x, int y);
// Queues a key as the keyboard delivers it (function keys expand to their programmed text).
void pressKey(const std::string& key);
// The wheel turned by `steps` notches: positive away from the user (up), negative towards.
void turnWheel(int steps);
void pressFunctionKey(int n);

// Whether the read being pumped is a look in passing (platform/poll.h).
bool readingInPassing();

// The window's close request, kept apart from the keys so that it can never answer a question the
// program is asking: the command loop takes it and quits the way QU does, a prompt only beeps.
void requestClose();
// True once per request: returns whether one is pending and clears it.
bool takeCloseRequest();

}  // namespace platform::devices
