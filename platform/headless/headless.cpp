// Headless backend: every poll takes the next scripted event if it belongs to the polled device.
#include "platform/headless/headless.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/backend.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/png.h"

namespace platform::headless {
namespace {

struct Replay {
  std::vector<Event> events;
  std::size_t next = 0;
  Options options;
  long stalls = 0;
  double virtualSeconds = 9 * 3600.0;  // since the start day's midnight: 09:00:00 unless a clock line says
  std::chrono::sys_days startDay = std::chrono::year{2000} / 1 / 1;
  bool finished = false;
  bool signalRaised = false;  // the program gets a poll to notice it
  double waitRemaining = -1;  // of the wait event being taken; -1 when none
  // Screenshots, dumps and waits after an input event are taken when the program next polls the
  // device that took that event, so they see what the program made of it.
  int lastDevice = -1;
  long otherPolls = 0;
  long pollsInPassing = 0;  // of a working command, while a settle waits for the user's turn
};

// A working command looks at the keyboard many times (LP twice per field of its file), and each look
// is progress: a settle waits far longer than an event before it calls the replay stuck.
constexpr long kSettleLooksPerPoll = 100;

Replay replay;

void writeTexts(const std::string& path) {
  std::ofstream out(path);
  out << "[";
  bool first = true;
  for (const auto& t : display::takeDrawnTexts()) {
    out << (first ? "\n" : ",\n") << "  {\"x\": " << t.x << ", \"y\": " << t.y << ", \"colour\": " << t.colour
        << ", \"text\": \"";
    for (unsigned char c : t.text) {
      if (c == '"' || c == '\\') out << '\\' << c;
      else if (c < 32 || c > 126) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out << buf;
      } else out << c;
    }
    out << "\"}";
    first = false;
  }
  out << "\n]\n";
}

// Events that take no device: files written and virtual time passed.
bool takeInstant() {
  if (replay.next >= replay.events.size()) return false;
  const Event& e = replay.events[replay.next];
  switch (e.kind) {
    case Event::Kind::Screenshot:
      if (!writeScreenshot(e.path)) std::fprintf(stderr, "korvane: cannot write %s\n", e.path.c_str());
      break;
    case Event::Kind::Dump:
      if (hooks().writeDump) hooks().writeDump(e.path);
      break;
    case Event::Kind::Texts:
      writeTexts(e.path);
      break;
    case Event::Kind::Signal:
      ++replay.next;  // taken before it is delivered: the program may end in its handler
      replay.signalRaised = true;
      std::raise(e.signal);
      return false;
    case Event::Kind::Wait:
      // Virtual time passes a quarter second per poll, so the program sees the time go by
      // (the idle timer, for one) while it keeps polling with no input.
      if (replay.waitRemaining < 0) replay.waitRemaining = e.seconds;
      {
        const double step = std::min(replay.waitRemaining, 0.25);
        replay.virtualSeconds += step;
        replay.waitRemaining -= step;
      }
      replay.stalls = 0;
      if (replay.waitRemaining > 0) return false;
      replay.waitRemaining = -1;
      break;
    default:
      return false;
  }
  ++replay.next;
  replay.stalls = 0;
  return true;
}

[[noreturn]] void stuck() {
  std::fprintf(stderr, "korvane: the event on line %d was not taken by the program\n", replay.events[replay.next].line);
  std::fflush(stderr);
  // An ordinary exit, so that what the program removes at its end (the scratch journal) goes too;
  // the shutdown that writes the screenshot and the dump is for a replay that ran to its end.  It
  // is the replay's own end, not one the program must save its work from.
  declareEndingOnPurpose();
  std::exit(3);
}

void stalled() {
  if (++replay.stalls > replay.options.maxPollsPerEvent) stuck();
}

bool settleIsNext() {
  return replay.next < replay.events.size() && replay.events[replay.next].kind == Event::Kind::Settle;
}

void pump(Device device) {
  if (device == Device::Clock) return;  // reading the clock is not waiting for input
  bool sameDevice = replay.lastDevice < 0 || replay.lastDevice == static_cast<int>(device);
  if (sameDevice || ++replay.otherPolls > 1000) {
    while (takeInstant()) {
    }
  }
  // A settle is taken where the program next waits for the user, on a read of either device that is
  // not a look in passing.  What follows it is handed over from that poll on, whichever device it
  // belongs to.
  if (settleIsNext()) {
    // Keys a function key delivered are still to be read: the command they make has not run yet.
    const bool usersTurn = !devices::readingInPassing() && devices::keyboard().queue.empty();
    if (!usersTurn) {
      if (++replay.pollsInPassing > replay.options.maxPollsPerEvent * kSettleLooksPerPoll) stuck();
      return;
    }
    ++replay.next;
    replay.stalls = 0;
    replay.pollsInPassing = 0;
    replay.lastDevice = -1;
    sameDevice = true;
    while (takeInstant()) {
    }
  }
  if (replay.signalRaised) {
    replay.signalRaised = false;
    return;
  }
  if (replay.next >= replay.events.size()) {
    // Keys a function key delivered are still to be read: the replay is not over yet.
    if (!devices::keyboard().queue.empty()) return;
    if (sameDevice || replay.otherPolls > 1000) finish();
    return;
  }
  const Event& e = replay.events[replay.next];
  // Only a timed wait of the program takes this one.
  if (e.kind == Event::Kind::Waited) {
    stalled();
    return;
  }
  // Time is passing, or an event waits for the other device's poll: no input on this poll.
  if (e.kind == Event::Kind::Wait || e.kind == Event::Kind::Screenshot || e.kind == Event::Kind::Dump ||
      e.kind == Event::Kind::Texts || e.kind == Event::Kind::Signal)
    return;
  auto& m = devices::mouse();
  bool taken = false;
  if (device == Device::Mouse) {
    if (e.kind == Event::Kind::Move) {
      devices::moveMouseTo(e.x, e.y);
      taken = true;
    } else if (e.kind == Event::Kind::Press) {
      m.buttons |= e.button;
      taken = true;
    } else if (e.kind == Event::Kind::Wheel) {
      devices::turnWheel(e.wheel);
      taken = true;
    } else if (e.kind == Event::Kind::Release) {
      m.buttons &= ~e.button;
      taken = true;
    }
  } else if (device == Device::Keyboard) {
    if (e.kind == Event::Kind::Key) {
      if (e.functionKey) devices::pressFunctionKey(e.functionKey);
      else devices::pressKey(e.key);
      taken = true;
    } else if (e.kind == Event::Kind::Ctrl) {
      devices::keyboard().ctrl = e.down;
      taken = true;
    } else if (e.kind == Event::Kind::Close) {
      devices::requestClose();
      taken = true;
    }
  } else if (device == Device::Clock) {
    return;  // the clock takes only waits, handled above
  }
  if (taken) {
    ++replay.next;
    replay.stalls = 0;
    replay.lastDevice = static_cast<int>(device);
    replay.otherPolls = 0;
  } else {
    stalled();
  }
}

std::string two(int v) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// The virtual date: the start day, and one more for every midnight the virtual clock has passed.
std::string virtualDate() {
  using namespace std::chrono;
  const year_month_day d{replay.startDay + days{static_cast<long>(std::floor(replay.virtualSeconds / 86400.0))}};
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02u-%02u-%04d", static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()),
                static_cast<int>(d.year()));
  return buf;
}

}  // namespace

void start(std::vector<Event> events, Options options) {
  replay = Replay{};
  // The parser lets a clock line stand only before every other event.
  if (!events.empty() && events.front().kind == Event::Kind::Clock) {
    const Event& c = events.front();
    using namespace std::chrono;
    replay.startDay = year{c.year} / month{static_cast<unsigned>(c.month)} / day{static_cast<unsigned>(c.day)};
    replay.virtualSeconds = c.seconds;
    events.erase(events.begin());
  }
  // Recording every text drawn costs memory on a long replay; only a script that asks for them pays.
  display::keepDrawnTexts(std::any_of(events.begin(), events.end(),
                                      [](const Event& e) { return e.kind == Event::Kind::Texts; }));
  replay.events = std::move(events);
  replay.options = std::move(options);
  Backend b;
  b.pump = pump;
  b.idle = [] {};
  b.present = [] {};
  b.tone = [](int, int) {};
  b.secondsSinceMidnight = [] { return std::fmod(replay.virtualSeconds, 86400.0); };
  b.dateText = virtualDate;
  b.timeText = [] {
    const int s = static_cast<int>(std::fmod(replay.virtualSeconds, 86400.0));
    return two(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
  };
  b.wait = [](double seconds) {
    while (takeInstant()) {
    }
    // A signal ends the wait: the program's next poll finds it, even when it was the last event.
    if (replay.signalRaised) return;
    if (replay.next >= replay.events.size()) finish();
    const Event::Kind next = replay.events[replay.next].kind;
    // A recording says how long each timed wait lasted, however it ended.
    if (next == Event::Kind::Waited) {
      replay.virtualSeconds += replay.events[replay.next].seconds;
      ++replay.next;
      replay.stalls = 0;
      return;
    }
    // A key ends the wait, and so does the close request, which the program must answer soon.
    if (next == Event::Kind::Key || next == Event::Kind::Close) return;
    replay.virtualSeconds += seconds;
  };
  b.shutdown = [] {
    if (!replay.finished) {
      replay.finished = true;
      if (!replay.options.screenshotPath.empty()) writeScreenshot(replay.options.screenshotPath);
      if (!replay.options.dumpPath.empty() && hooks().writeDump) hooks().writeDump(replay.options.dumpPath);
    }
  };
  useBackend(std::move(b));
}

[[noreturn]] void finish() { exitProgram(0); }

}  // namespace platform::headless
