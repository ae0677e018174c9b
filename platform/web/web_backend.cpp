// The browser backend: presents the framebuffer on the page's canvas, takes the page's mouse and keys,
// and gives the browser its turn whenever the program waits, so a polling loop never freezes the tab.
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/buttonhandover.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/files.h"

// The page's side, in library.js.
extern "C" {
void korvaneWebInstallInput();
void korvaneWebPresent(const std::uint32_t* rgba, int width, int height);
int korvaneWebNextEvent(int* values);
void korvaneWebTone(int frequency, int milliseconds);
void korvaneWebClock(int* fields);
void korvaneWebFinalFrame(const std::uint8_t* indices, int width, int height, int pitch);
void korvaneWebFilesChanged();
void korvaneWebSleep(int milliseconds);  // ended early by the page's next input
void korvaneWebUnsaved(int unsaved);
}

namespace platform::web {
namespace {

// The browser paints at most once per display refresh; drawing more often only costs time.
constexpr double kFrameIntervalMs = 16.0;
// An idle poll hands the browser its turn for this long; input ends the sleep at once, so this only
// bounds how late the program notices its own timers.  After a while without input those (counted
// in minutes: the screen blanker, the recovery writes) are all that is left to notice.
constexpr int kIdleSleepMs = 8;
constexpr double kDrowsyAfterMs = 2000.0;
constexpr int kDrowsyIdleSleepMs = 500;
constexpr int kLongestWaitSliceMs = 500;
// A replay runs as fast as it can, but lets the page paint and stay responsive this often.
constexpr double kReplayBreathMs = 25.0;

// What the page's event queue delivers; the numbers are shared with library.js.
enum EventKind { kNone = 0, kMove = 1, kButtons = 2, kCharacter = 3, kExtended = 4, kFunctionKey = 5, kCtrl = 6, kWheel = 7 };

struct Page {
  bool dirty = true;
  double lastPresent = -1e9;
  std::vector<std::uint32_t> rgba = std::vector<std::uint32_t>(static_cast<std::size_t>(display::kMaxWidth) * display::kMaxHeight);
  bool inputSinceIdle = false;
  double lastInput = 0;
  ButtonHandover buttons;
  double lastBreath = 0;
  std::vector<std::uint8_t> shown;  // the frame last presented, to skip frames that changed nothing
  int shownWidth = 0, shownHeight = 0;
  bool (*unsavedWork)() = nullptr;
  int unsavedTold = -1;  // what the page was last told
};

Page page;

bool frameUnchanged(const std::uint8_t* frame, int width, int height) {
  return width == page.shownWidth && height == page.shownHeight &&
         std::memcmp(frame, page.shown.data(), static_cast<std::size_t>(height) * display::kMaxWidth) == 0;
}

void presentNow() {
  const int width = display::width(), height = display::height();
  const std::uint8_t* frame = display::frame();
  page.shown.assign(frame, frame + static_cast<std::size_t>(height) * display::kMaxWidth);
  page.shownWidth = width;
  page.shownHeight = height;
  std::array<std::uint32_t, 16> colours{};
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = display::paletteRgb(c);
    // The canvas takes bytes R, G, B, A in memory order.
    colours[static_cast<std::size_t>(c)] = 0xff000000u | (rgb & 0xff) << 16 | (rgb & 0xff00) | (rgb >> 16 & 0xff);
  }
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = frame + static_cast<std::size_t>(y) * display::kMaxWidth;
    std::uint32_t* out = page.rgba.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) out[x] = colours[in[x] & 15];
  }
  korvaneWebPresent(page.rgba.data(), width, height);
  page.lastPresent = emscripten_get_now();
  page.dirty = false;
}

void presentIfDue(bool ignoreRate = false) {
  if (display::takeDirty()) page.dirty = true;
  if (!page.dirty) return;
  if (!ignoreRate && emscripten_get_now() - page.lastPresent < kFrameIntervalMs) return;
  // A crosshair drawn and taken back by exclusive-or leaves the frame as it was: no frame for that.
  if (frameUnchanged(display::frame(), display::width(), display::height())) {
    page.dirty = false;
    return;
  }
  presentNow();
}

void takePageEvents() {
  int v[3] = {0, 0, 0};
  for (;;) {
    const int kind = korvaneWebNextEvent(v);
    if (kind == kNone) return;
    page.inputSinceIdle = true;
    switch (kind) {
      case kMove: devices::moveMouseTo(v[0], v[1]); break;
      case kButtons: page.buttons.hostBecomes(v[0] & 7); break;
      case kCharacter:
        // Ctrl is the line tool's modifier, never a way to type: only Ctrl+Z and Ctrl+Y (26, 25) come
        // through with it.
        if (!devices::keyboard().ctrl || v[0] == 26 || v[0] == 25)
          devices::pressKey(std::string(1, static_cast<char>(v[0])));
        break;
      case kExtended: devices::pressKey(std::string(1, '\0') + static_cast<char>(v[0])); break;
      case kFunctionKey: devices::pressFunctionKey(v[0]); break;
      case kCtrl: devices::keyboard().ctrl = v[0] != 0; break;
      case kWheel: devices::turnWheel(v[0]); break;
      default: break;
    }
  }
}

void pump(Device device) {
  takePageEvents();
  page.buttons.handOver(device);
  presentIfDue();
}

void tellUnsavedWork() {
  if (!page.unsavedWork) return;
  const int unsaved = page.unsavedWork() ? 1 : 0;
  if (unsaved == page.unsavedTold) return;
  page.unsavedTold = unsaved;
  korvaneWebUnsaved(unsaved);
}

void idle() {
  presentIfDue();
  tellUnsavedWork();
  const bool busy = page.inputSinceIdle || page.buttons.waiting();
  const double now = emscripten_get_now();
  if (busy) page.lastInput = now;
  page.inputSinceIdle = false;
  if (!busy) korvaneWebSleep(now - page.lastInput > kDrowsyAfterMs ? kDrowsyIdleSleepMs : kIdleSleepMs);
  presentIfDue();
}

void wait(double seconds) {
  const double deadline = emscripten_get_now() + (seconds > 0 ? seconds * 1000.0 : 0.0);
  const auto& keys = devices::keyboard().queue;
  for (;;) {
    pump(Device::Keyboard);
    if (!keys.empty()) return;
    const double left = deadline - emscripten_get_now();
    if (left <= 0) return;
    korvaneWebSleep(static_cast<int>(left < kLongestWaitSliceMs ? left + 1 : kLongestWaitSliceMs));
  }
}

// Fields: year, month, day, hour, minute, second, millisecond, in the browser's local time.
std::array<int, 7> now() {
  std::array<int, 7> f{};
  korvaneWebClock(f.data());
  return f;
}

std::string twoDigits(int v) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

void handOverFinalFrame() {
  presentIfDue(true);
  korvaneWebUnsaved(0);  // the program has ended: nothing more it could save
  korvaneWebFinalFrame(display::frame(), display::width(), display::height(), display::kMaxWidth);
}

}  // namespace

void start() {
  korvaneWebInstallInput();
  files::setChangeListener(korvaneWebFilesChanged);
  page.lastInput = emscripten_get_now();
  Backend b;
  b.pump = pump;
  b.idle = idle;
  b.present = [] { presentIfDue(true); };
  b.tone = korvaneWebTone;
  b.secondsSinceMidnight = [] {
    const auto f = now();
    return f[3] * 3600.0 + f[4] * 60.0 + f[5] + f[6] / 1000.0;
  };
  b.dateText = [] {
    const auto f = now();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", f[1], f[2], f[0]);
    return std::string(buf);
  };
  b.timeText = [] {
    const auto f = now();
    return twoDigits(f[3]) + ":" + twoDigits(f[4]) + ":" + twoDigits(f[5]);
  };
  b.wait = wait;
  b.shutdown = handOverFinalFrame;
  useBackend(std::move(b));
}

void setUnsavedWorkQuery(bool (*query)()) { page.unsavedWork = query; }

void showReplay() {
  files::setChangeListener(korvaneWebFilesChanged);
  Backend& b = backend();
  auto replayPump = b.pump;
  b.pump = [replayPump](Device device) {
    replayPump(device);
    const double t = emscripten_get_now();
    if (t - page.lastBreath < kReplayBreathMs) return;
    presentIfDue(true);
    korvaneWebSleep(0);  // the page's own sleep: a replay that ends there ends quietly
    page.lastBreath = emscripten_get_now();
  };
  b.present = [] { presentIfDue(true); };
  b.tone = korvaneWebTone;
  auto replayShutdown = b.shutdown;
  b.shutdown = [replayShutdown] {
    if (replayShutdown) replayShutdown();
    handOverFinalFrame();
  };
}

}  // namespace platform::web
