// Pointer state, crosshair and prompt helpers.
#include "input/pointer.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "core/readout.h"
#include "core/view.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace input {

PointerState pointer;

namespace d = platform::display;

void readPointer(platform::Poll poll) {
  auto& s = db::settings;
  platform::mouse::read(s.cursorX, s.cursorY, s.buttonState, poll);
}

namespace {
std::deque<std::string> fedKeys;

// A close request inside a question says how to go on, below the question's own rows, until the
// next key.  What it covered comes back then, unless a command has drawn there meanwhile.
constexpr const char* kCloseHint[] = {"Finish the command or press Esc,", "then close the window."};
struct CloseHint {
  bool shown = false;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::vector<std::uint16_t> under, drawn;
};
CloseHint closeHint;

void showCloseHint() {
  const auto& s = db::settings;
  if (closeHint.shown) return;
  closeHint = CloseHint{true, 2, s.commandLineY + 33, 279, s.commandLineY + 48, {}, {}};
  const auto& h = closeHint;
  closeHint.under = d::saveRect(h.x1, h.y1, h.x2, h.y2);
  const auto mode = d::writeMode();
  const auto clip = d::clipWindow();
  d::resetClip();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(h.x1, h.y1, h.x2, h.y2, 0);
  d::text(10, h.y1, kCloseHint[0], 15);
  d::text(10, h.y1 + 8, kCloseHint[1], 15);
  d::setWriteMode(mode);
  d::setClipWindow(clip);
  closeHint.drawn = d::saveRect(h.x1, h.y1, h.x2, h.y2);
}

void eraseCloseHint() {
  if (!closeHint.shown) return;
  const auto& h = closeHint;
  if (d::saveRect(h.x1, h.y1, h.x2, h.y2) == h.drawn) d::restoreRect(h.x1, h.y1, h.under);
  closeHint = CloseHint{};
}

}  // namespace

std::string readCommandKey(platform::Poll poll) {
  if (platform::devices::takeCloseRequest()) {
    beepShort();
    showCloseHint();
  }
  std::string key;
  if (!fedKeys.empty()) {
    key = std::move(fedKeys.front());
    fedKeys.pop_front();
  } else {
    key = platform::keyboard::readKey(poll);
  }
  if (!key.empty()) eraseCloseHint();
  return key;
}

std::string readKey(platform::Poll poll) {
  std::string key = readCommandKey(poll);
  if (key == kUndoKey || key == kRedoKey) key.clear();
  return key;
}

void feedKey(const std::string& key) {
  if (!key.empty()) fedKeys.push_back(key);
}

void clearFeed() { fedKeys.clear(); }

void readMouse(int& x, int& y, int& buttons, platform::Poll poll) { platform::mouse::read(x, y, buttons, poll); }
bool ctrlHeld() { return platform::keyboard::ctrlHeld(); }
bool takeCloseRequest() { return platform::devices::takeCloseRequest(); }

void waitRelease() {
  auto& s = db::settings;
  const int held = s.buttonState;
  int x, y, b;
  // Only the buttons are watched: the cursor keeps the press position, or the point a snap or a typed
  // entry put there, whatever the mouse does before the release.
  // A click made up by a typed entry or a snap has no button down to wait for; the next real
  // press must not be taken for its release.
  if (held != 0 && (platform::mouse::lastButtons() & held) == 0) return;
  do {
    platform::mouse::read(x, y, b);
  } while (b == held && held != 0);
  s.buttonState = held;
}

void limitPointerToDrawingArea() { platform::mouse::setLimitsX(0, db::settings.drawRight); }
void releasePointerLimit() { platform::mouse::setLimitsX(0, db::settings.screenRight); }
void setPointer(int x, int y) { platform::mouse::setPosition(x, y); }

void toggleCursor(int x, int y) {
  const auto& s = db::settings;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Xor);
  d::setPenSize(1);
  // Cut to the drawing area, so that the crosshair covers the same pixels whether or not the line tool's
  // clip window is in force: drawn under one and taken away under the other it still leaves nothing behind.
  const int top = 14, bottom = s.drawBottom, right = s.drawRight;
  auto across = [&](int x1, int x2) {
    x1 = std::max(x1, 0);
    x2 = std::min(x2, right);
    if (y >= top && y <= bottom && x1 <= x2) d::line(x1, y, x2, y, s.cursorColour);
  };
  auto down = [&](int y1, int y2) {
    y1 = std::max(y1, top);
    y2 = std::min(y2, bottom);
    if (x >= 0 && x <= right && y1 <= y2) d::line(x, y1, x, y2, s.cursorColour);
  };
  if (s.cursorSize == db::kTrue) {
    across(0, right);
    down(top, bottom);
  } else {
    across(x - 8, x + 8);
    down(y - 8, y + 8);
  }
  d::setWriteMode(mode);
}

void updateReadout(bool noErase) {
  auto& s = db::settings;
  auto& p = pointer;
  if (s.cursorX == p.lastCrosshairX && s.cursorY == p.lastCrosshairY) return;
  if (!(p.lastCrosshairX == 0 && p.lastCrosshairY == 0) && !noErase) toggleCursor(p.lastCrosshairX, p.lastCrosshairY);
  toggleCursor(s.cursorX, s.cursorY);
  if (s.coordDisplayOn == db::kTrue) {
    const auto mode = d::writeMode();
    d::setWriteMode(d::WriteMode::Replace);
    d::fillBox(2, s.screenBottom - 8, 279, s.screenBottom - 1, 0);
    const float wx = view::screenToWorldX(static_cast<float>(s.cursorX));
    const float wy = view::screenToWorldY(static_cast<float>(s.cursorY));
    d::text(2, s.screenBottom - 8, readout::readoutText(wx, wy), 14);
    d::setWriteMode(mode);
  }
  p.lastCrosshairX = s.cursorX;
  p.lastCrosshairY = s.cursorY;
}

void hideCrosshair() {
  auto& p = pointer;
  if (p.lastCrosshairX == 0 && p.lastCrosshairY == 0) return;
  toggleCursor(p.lastCrosshairX, p.lastCrosshairY);
  p.lastCrosshairX = p.lastCrosshairY = 0;
}

void showCrosshair() {
  auto& s = db::settings;
  auto& p = pointer;
  if (!(p.lastCrosshairX == 0 && p.lastCrosshairY == 0)) return;
  toggleCursor(s.cursorX, s.cursorY);
  p.lastCrosshairX = s.cursorX;
  p.lastCrosshairY = s.cursorY;
}

namespace {
void promptText(const std::string& text, int colour) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::text(10, db::settings.commandLineY + 8, text, colour);
  d::setWriteMode(mode);
}
}  // namespace

void showPrompt(const std::string& text) { promptText(text, 14); }
void wipePrompt(const std::string& text) { promptText(text, 0); }

void clearMessageArea() {
  const auto& s = db::settings;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::fillBox(1, s.drawBottom + 2, 279, s.screenBottom - 1, 0);
  d::setWriteMode(mode);
  if (s.doubleLineMode != db::kTrue) releasePointerLimit();
}

bool hasSnap() { return !(pointer.snapPointX == 0 && pointer.snapPointY == 0); }
void clearSnap() { pointer.snapPointX = pointer.snapPointY = 0; }

void flashMessage(int x, int y, const std::string& text, int colour, int seconds) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  d::text(x, y, text, colour);
  platform::clock::waitSeconds(seconds);
  d::text(x, y, text, 0);
  d::setWriteMode(mode);
}

void beepShort() { platform::sound::beep(2000, 1); }
void beepLong() { platform::sound::beep(2000, 2); }

}  // namespace input
