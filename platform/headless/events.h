// The replay script: one event a line, parsed before the program starts.
#pragma once
#include <string>
#include <vector>

namespace platform::headless {

struct Event {
  enum class Kind { Move, Press, Release, Key, Ctrl, Close, Wait, Screenshot, Dump, Texts, Signal, Clock, Waited, Settle, Wheel };
  Kind kind;
  int line = 0;       // line of the events file, for messages
  int x = 0, y = 0;   // Move
  int button = 0;     // Press, Release: 1 left, 2 right, 4 middle
  int wheel = 0;      // Wheel: 1 up (away from the user), -1 down
  std::string key;    // Key: the key as the keyboard delivers it ("" for a function key)
  int functionKey = 0;  // Key: 1..10 for F1..F10
  bool down = false;  // Ctrl
  double seconds = 0; // Wait, Waited: a finite number in [0, kLongestWaitSeconds]; Clock: the time of day
  int year = 0, month = 0, day = 0;  // Clock: the date, a day of the calendar
  std::string path;   // Screenshot, Dump, Texts
  int signal = 0;     // Signal: the signal number raised in the program
};

// A longer wait is a typing error in the script: nearly four months of virtual time, a quarter
// second per poll, would keep the replay busy for hours.
constexpr double kLongestWaitSeconds = 1e7;

// Parses the events text; on a malformed line returns false with `error` naming the line.
bool parseEvents(const std::string& text, std::vector<Event>& events, std::string& error);
// Reads and parses an events file (a host path); on failure `error` says what, naming the file.
bool readEventsFile(const std::string& hostPath, std::vector<Event>& events, std::string& error);

}  // namespace platform::headless
