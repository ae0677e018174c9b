// Mouse, keyboard, clock, sound and expanded memory as the program sees them, over any backend.
#include "platform/devices.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/ems.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/png.h"
#include "platform/record.h"

namespace platform {
namespace {
Backend gBackend;
ProgramHooks gHooks;
}  // namespace

void useBackend(Backend b) { gBackend = std::move(b); }
Backend& backend() { return gBackend; }
ProgramHooks& hooks() { return gHooks; }

void writeFinalFilesAtExit(const std::string& screenshotPath, const std::string& dumpPath) {
  if (screenshotPath.empty() && dumpPath.empty()) return;
  auto& b = backend();
  b.shutdown = [closeBackend = std::move(b.shutdown), screenshotPath, dumpPath, written = false]() mutable {
    if (!written) {
      written = true;
      if (!screenshotPath.empty() && !writeScreenshot(screenshotPath))
        std::fprintf(stderr, "korvane: cannot write %s\n", screenshotPath.c_str());
      if (!dumpPath.empty() && hooks().writeDump) hooks().writeDump(dumpPath);
    }
    if (closeBackend) closeBackend();
  };
}

namespace {
bool gEndingOnPurpose = false;
}  // namespace

bool endingOnPurpose() { return gEndingOnPurpose; }
void declareEndingOnPurpose() { gEndingOnPurpose = true; }

[[noreturn]] void exitProgram(int status) {
  gEndingOnPurpose = true;
  record::programEnds(status);
  if (gBackend.shutdown) gBackend.shutdown();
  std::exit(status);
}

namespace devices {
namespace {
MouseState gMouse;
KeyboardState gKeyboard;
bool gCloseRequested = false;
bool gReadingInPassing = false;
}  // namespace

bool readingInPassing() { return gReadingInPassing; }

// The backend's pump, told what kind of read it is pumping for.
static void pumpFor(Device device, Poll poll) {
  if (!backend().pump) return;
  gReadingInPassing = poll == Poll::InPassing;
  backend().pump(device);
  gReadingInPassing = false;
}

MouseState& mouse() { return gMouse; }
KeyboardState& keyboard() { return gKeyboard; }

void moveMouseTo(int x, int y) {
  x = std::clamp(x, gMouse.minX, gMouse.maxX);
  y = std::clamp(y, gMouse.minY, gMouse.maxY);
  if (x != gMouse.x || y != gMouse.y) gMouse.moved = true;
  gMouse.x = x;
  gMouse.y = y;
}

void pressKey(const std::string& key) { gKeyboard.queue.push_back(key); }

void turnWheel(int steps) { gMouse.wheelPending += steps; }

void pressFunctionKey(int n) {
  if (n < 1 || n > 10) return;
  const std::string& text = gKeyboard.functionKeys[n];
  if (text.empty()) {
    pressKey(std::string(1, '\0') + static_cast<char>(58 + n));
    return;
  }
  for (char c : text) pressKey(std::string(1, c));
}

void requestClose() { gCloseRequested = true; }

bool takeCloseRequest() {
  const bool requested = gCloseRequested;
  gCloseRequested = false;
  if (requested) record::closeTaken();
  return requested;
}

}  // namespace devices

namespace mouse {
using devices::mouse;

bool reset() {
  auto& m = devices::mouse();
  if (!m.present) return false;
  m.buttons = 0;
  m.minX = 0;
  m.minY = 0;
  m.maxX = 639;
  m.maxY = 479;
  record::mouseReset();
  return true;
}

void read(int& x, int& y, int& buttons, Poll poll) {
  if (hooks().onPoll) hooks().onPoll();
  auto& m = devices::mouse();
  const int bx = m.x, by = m.y, bb = m.buttons;
  devices::pumpFor(Device::Mouse, poll);
  if (m.x == bx && m.y == by && m.buttons == bb && m.wheelPending == 0 && backend().idle) backend().idle();
  x = m.x;
  y = m.y;
  buttons = m.buttons;
  // As a wheel mouse driver counts: what one read does not look at is gone with the next.
  m.wheelRead = m.wheelPending;
  m.wheelPending = 0;
  record::mouseRead(x, y, buttons);
  record::wheelRead(m.wheelRead);
}

int wheel() { return devices::mouse().wheelRead; }

int lastButtons() {
  // A backend may hand a button change over on a keyboard poll: this is where the program sees it.
  const int buttons = devices::mouse().buttons;
  record::buttonsSeen(buttons);
  return buttons;
}

void setPosition(int x, int y) {
  devices::moveMouseTo(x, y);
  devices::mouse().moved = false;  // the program moved it: not a user movement
  record::pointerPlaced(devices::mouse().x, devices::mouse().y);
}

void setLimitsX(int minX, int maxX) {
  auto& m = devices::mouse();
  m.minX = std::min(minX, maxX);
  m.maxX = std::max(minX, maxX);
  m.x = std::clamp(m.x, m.minX, m.maxX);
  record::limitsChanged(m.minX, m.maxX, m.minY, m.maxY);
}

void setLimitsY(int minY, int maxY) {
  auto& m = devices::mouse();
  m.minY = std::min(minY, maxY);
  m.maxY = std::max(minY, maxY);
  m.y = std::clamp(m.y, m.minY, m.maxY);
  record::limitsChanged(m.minX, m.maxX, m.minY, m.maxY);
}

// Pixels are mapped from the host pointer directly; the ratios only matter to a relative mouse.
void setMickeyRatio(int, int) {}
void setDoubleSpeedThreshold(int) {}
void setPointerShape(int shape) { devices::mouse().shape = shape; }
int pointerShape() { return devices::mouse().shape; }
}  // namespace mouse

namespace keyboard {
std::string readKey(Poll poll) {
  if (hooks().onPoll) hooks().onPoll();
  auto& k = devices::keyboard();
  if (k.queue.empty()) devices::pumpFor(Device::Keyboard, poll);
  if (k.queue.empty()) {
    if (backend().idle) backend().idle();
    return "";
  }
  std::string key = k.queue.front();
  k.queue.pop_front();
  record::keyRead(key);
  return key;
}

void programFunctionKey(int n, const std::string& text) {
  if (n >= 1 && n <= 10) devices::keyboard().functionKeys[n] = text;
}

bool ctrlHeld() {
  const bool held = devices::keyboard().ctrl;
  record::ctrlSeen(held);
  return held;
}
}  // namespace keyboard

namespace clock {
std::string dateText() { return backend().dateText ? backend().dateText() : "01-01-2000"; }
std::string timeText() { return backend().timeText ? backend().timeText() : "00:00:00"; }
double secondsSinceMidnight() {
  if (backend().pump) backend().pump(Device::Clock);
  return backend().secondsSinceMidnight ? backend().secondsSinceMidnight() : 0.0;
}
void waitSeconds(int seconds) {
  if (backend().wait) backend().wait(seconds);
  record::timedWaitEnded();
}
}  // namespace clock

namespace sound {
namespace {
std::vector<std::pair<int, int>> gBeeps;
}
void beep(int frequency, int ticks) {
  gBeeps.emplace_back(frequency, ticks);
  // One clock tick of the PC timer is 1/18.2 s.
  if (backend().tone) backend().tone(frequency, static_cast<int>(ticks * 1000 / 18.2 + 0.5));
}
const std::vector<std::pair<int, int>>& history() { return gBeeps; }
}  // namespace sound

namespace ems {
namespace {
constexpr std::size_t kPageFloats = 16384 / 4;
bool gPresent = true;
int gTotalPages = 256;
// The board's memory, one 16-KB page after another.  It grows to the highest page ever handed out
// and stays: pages given back and handed out again are only renumbered, never allocated, cleared or
// freed again, as on the card itself.  A page handed out holds whatever it last held.
std::vector<float> gBoard;
std::vector<int> allPagesFree(int pages) {
  std::vector<int> free;
  for (int p = pages - 1; p >= 0; --p) free.push_back(p);
  return free;
}
std::vector<int> gFreePages = allPagesFree(gTotalPages);  // free page numbers, the lowest at the back
std::map<int, std::vector<int>> gAllocations;  // handle -> its pages in order
int gNextHandle = 1;

int pagesFor(std::size_t floats) { return static_cast<int>((floats + kPageFloats - 1) / kPageFloats); }

float* page(int n) { return gBoard.data() + static_cast<std::size_t>(n) * kPageFloats; }
}  // namespace

void configure(bool isPresent, int pages) {
  gPresent = isPresent;
  gTotalPages = std::max(0, pages);
  gBoard.clear();
  gBoard.shrink_to_fit();
  gFreePages = allPagesFree(gTotalPages);
  gAllocations.clear();
}
bool present() { return gPresent; }
int freePages() { return gPresent ? static_cast<int>(gFreePages.size()) : 0; }

int allocate(std::size_t floats) {
  const int pages = std::max(1, pagesFor(floats));
  if (!gPresent || pages > static_cast<int>(gFreePages.size())) return 0;
  std::vector<int> taken(gFreePages.end() - pages, gFreePages.end());
  std::reverse(taken.begin(), taken.end());
  gFreePages.resize(gFreePages.size() - static_cast<std::size_t>(pages));
  const int highest = *std::max_element(taken.begin(), taken.end());
  const std::size_t needed = static_cast<std::size_t>(highest + 1) * kPageFloats;
  if (gBoard.size() < needed) gBoard.resize(needed);
  const int h = gNextHandle++;
  gAllocations[h] = std::move(taken);
  return h;
}

bool copyIn(int handle, const float* source, std::size_t floats) {
  auto it = gAllocations.find(handle);
  if (it == gAllocations.end() || floats > it->second.size() * kPageFloats) return false;
  for (std::size_t done = 0, k = 0; done < floats; done += kPageFloats, ++k)
    std::copy(source + done, source + std::min(floats, done + kPageFloats), page(it->second[k]));
  return true;
}

bool copyOut(int handle, float* destination, std::size_t floats) {
  auto it = gAllocations.find(handle);
  if (it == gAllocations.end() || floats > it->second.size() * kPageFloats) return false;
  for (std::size_t done = 0, k = 0; done < floats; done += kPageFloats, ++k) {
    const float* from = page(it->second[k]);
    std::copy(from, from + (std::min(floats, done + kPageFloats) - done), destination + done);
  }
  return true;
}

void release(int handle) {
  auto it = gAllocations.find(handle);
  if (it == gAllocations.end()) return;
  // Given back lowest last, so the lowest free page is handed out first again.
  for (auto p = it->second.rbegin(); p != it->second.rend(); ++p) gFreePages.push_back(*p);
  std::sort(gFreePages.begin(), gFreePages.end(), std::greater<int>());
  gAllocations.erase(it);
}
}  // namespace ems

}  // namespace platform
