// Recording a session as a replay events file: what the program took from the devices, when it took it.
#pragma once
#include <string>

namespace platform::record {

// Opens the recording at a host path and writes its opening lines: comments naming the start
// directory and the date, then the `clock` line that starts a replay's virtual clock where the
// backend's clock stands now.  When the file cannot be opened, or any later write fails, one line
// on stderr says so and the session goes on unrecorded.
// `recordedBy` names the program and how it ran, for the opening comment.
bool start(const std::string& hostPath, const std::string& recordedBy);
bool active();
// Closes the recording (nothing more is written); the program's end calls it through `programEnds`.
void stop();

// The points where the program takes input, called by the device layer (platform/devices.cpp).
// Each does nothing while no recording is active.  Positions and buttons are what the program was
// handed; the recorder keeps what a replay of its file would have handed so far and writes only the
// differences, so the program's own pointer moves are never written as the user's.
void mouseRead(int x, int y, int buttons);
void wheelRead(int steps);                     // the wheel's notches a mouse read took
void buttonsSeen(int buttons);                 // mouse::lastButtons, which reads no driver
void pointerPlaced(int x, int y);              // mouse::setPosition, after the driver's limits
void limitsChanged(int minX, int maxX, int minY, int maxY);
void mouseReset();
void keyRead(const std::string& key);          // a key readKey returned (never "")
void ctrlSeen(bool held);
void closeTaken();
void timedWaitEnded();                         // after each timed wait of the program
// Writes the time since the last event and how the session ended (a termination signal as its
// `signal` event), then closes the recording.
void programEnds(int status);

// The name of a key in the events format ("Esc", "F3", "Code-9", "Scan-71"); "" for a character
// that a `type` line carries (33..126).
std::string keyName(const std::string& key);
// The key a named one delivers; false for a name the format does not know.  F1..F10 are not named
// here: the replay presses a function key, which delivers its programmed characters.
bool keyForName(const std::string& name, std::string& key);
// Seconds as a wait line writes them: a multiple of a quarter second, no trailing zeros ("0.25", "3").
std::string secondsText(double seconds);

}  // namespace platform::record
