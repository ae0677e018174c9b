// Pointer state, the crosshair, prompts and the message area shared by every command.
#pragma once
#include <string>

#include "core/database.h"
#include "platform/poll.h"

namespace input {

struct PointerState {
  db::Flag typedPointPending = db::kFalse;
  float snapPointX = 0, snapPointY = 0;  // both 0: no snap result
  float anchorX = 0, anchorY = 0;        // screen pixels, unrounded
  float nextX = 0, nextY = 0;
  int lastCrosshairX = 0, lastCrosshairY = 0;  // (0, 0): not drawn
};
extern PointerState pointer;

// Reads the mouse into cursorX, cursorY and buttonState.
void readPointer(platform::Poll poll = platform::Poll::UsersTurn);
// The one way above the platform to read the devices, so that a running script can stand in for them.
// A key without waiting ("" when none).  A close request of the window that arrives while a command is
// asking something is answered with a beep: only a key answers a question.  Ctrl+Z and Ctrl+Y belong
// to "Enter Command" alone: a command asking for something reads past them, as if never pressed.
// A working command's check for Esc between steps of its work, and every other read that is not the
// program waiting for the user, says so with Poll::InPassing (platform/poll.h).
std::string readKey(platform::Poll poll = platform::Poll::UsersTurn);
// The same for the command loop, which takes Ctrl+Z and Ctrl+Y too.
std::string readCommandKey(platform::Poll poll = platform::Poll::UsersTurn);
// Ctrl+Z and Ctrl+Y (also Ctrl+Shift+Z) as the keyboard delivers them: undo and redo.
constexpr const char* kUndoKey = "\x1a";
constexpr const char* kRedoKey = "\x19";
void readMouse(int& x, int& y, int& buttons, platform::Poll poll = platform::Poll::UsersTurn);
bool ctrlHeld();
// A running script stands in for the keyboard: keys fed here are served by readKey, in order, before
// the keyboard is read again (a key the script took while looking for Esc goes back this way).
void feedKey(const std::string& key);
// Drops what was fed and not yet read (the script ended).
void clearFeed();
// A close request of the window waiting for the command loop (which runs QU for it); taken once.
bool takeCloseRequest();
// Polls until the button state differs from the one read last.
void waitRelease();
void limitPointerToDrawingArea();
void releasePointerLimit();
void setPointer(int x, int y);

// The crosshair in exclusive-or: drawing it twice at the same place removes it.
void toggleCursor(int x, int y);
// Moves the crosshair to (cursorX, cursorY) and rewrites the coordinate read-out.
void updateReadout(bool noErase = false);
void hideCrosshair();
void showCrosshair();

void showPrompt(const std::string& text);
void wipePrompt(const std::string& text);
// Fills the message area (which holds the command line and the prompt rows) with colour 0.
void clearMessageArea();

bool hasSnap();
void clearSnap();

// A message shown for `seconds` (ended early by a key) and then erased.
void flashMessage(int x, int y, const std::string& text, int colour, int seconds);
void beepShort();  // 2000 Hz, one tick: name and lookup errors
void beepLong();   // 2000 Hz, two ticks: typing errors and refusals

}  // namespace input
