// The seam between the devices above and the machine: a backend feeds input and shows frames.
#pragma once
#include <functional>
#include <string>

namespace platform {

enum class Device { Mouse, Keyboard, Clock };

struct Backend {
  // Takes new input for the device being polled into the device state (see devices.h).
  std::function<void(Device)> pump;
  // A poll found nothing: the GUI sleeps briefly here so the program's polling loops never spin.
  std::function<void()> idle;
  std::function<void()> present;
  std::function<void(int frequency, int milliseconds)> tone;
  std::function<double()> secondsSinceMidnight;
  std::function<std::string()> dateText;
  std::function<std::string()> timeText;
  // Timed wait; returns early when a key arrives.
  std::function<void(double seconds)> wait;
  std::function<void()> shutdown;
  // An outside program takes the screen over (the DOS program's text mode): the window goes away
  // while it runs and comes back after.  Left empty by a backend with no window to hide.
  std::function<void()> hideWindow;
  std::function<void()> showWindow;
};

void useBackend(Backend backend);
Backend& backend();

// Hooks the program gives the platform: what to write when a replay ends or asks for a dump.
struct ProgramHooks {
  std::function<void(const std::string& path)> writeDump;
  std::function<void()> onPoll;  // every read of the mouse or the keyboard
};
ProgramHooks& hooks();

// A session that is recorded leaves, when it ends, the same final files a replay of its recording
// writes, so that the two can be compared: the screenshot and the dump (either may be empty).
// Wraps the installed backend's shutdown.
void writeFinalFilesAtExit(const std::string& screenshotPath, const std::string& dumpPath);

// Ends the program (closing the window or the replay) with the given status.
[[noreturn]] void exitProgram(int status);
// True once exitProgram has begun (or declareEndingOnPurpose was called): an exit without it (a
// library ending the process, as Xlib does when the X server goes away) is an end the program did
// not choose.
bool endingOnPurpose();
// For an end of the program's own that does not go through exitProgram (a stalled replay).
void declareEndingOnPurpose();

}  // namespace platform
