// The locate loop of the shape, editing and measuring commands: a click, a right click or a key.
#pragma once
#include <functional>
#include <string>

namespace draw {

// What a key does while a point is awaited (Escape always cancels).
enum class KeyUse {
  TypedEntry,  // opens a typed entry under the entry prompt followed by the key
  Ignore,      // nothing
  Dispatch,    // goes to the command dispatcher as at the command line (zooms, snaps, typed points)
};

struct PointRequest {
  std::string prompt;       // shown on the prompt line while the point is awaited
  std::string entryPrompt;  // a typed entry's prompt, followed by the key that opened it
  KeyUse keys = KeyUse::TypedEntry;
  bool keepPointer = false;  // a typed entry leaves the mouse pointer where it was
  std::string code;          // the running command: its title is shown again after a dispatched key
  // The world point typed offsets count from, mapped again after a dispatched key (a zoom or a pan may
  // have moved it on the screen); unused when anchored is false.
  bool anchored = false;
  float anchorWorldX = 0, anchorWorldY = 0;
  // Called after every poll of the pointer, with the crosshair at (cursorX, cursorY): rubber shapes.
  std::function<void()> follow;
};

struct TakenPoint {
  float screenX = 0, screenY = 0;  // unrounded: a typed point or a snap keeps its precision
  float worldX = 0, worldY = 0;
  bool typed = false;       // a typed entry gave it; offsetX, offsetY hold the entry's figures
  bool rightClick = false;  // the nearest line end (when the drawing has a visible line)
  float offsetX = 0, offsetY = 0;
};

// Shows the prompt and polls until a click, a right click or a completed typed entry; false when Escape
// (or a cancelled entry) ended it, the prompt then wiped.  The prompt is wiped on either way out and the
// button state cleared; the reference point is left alone.
bool takePoint(const PointRequest& request, TakenPoint& result);

}  // namespace draw
