// The session recorder: writes each input the program takes as a replay event, with the waits between.
//
// A replay hands the program one event each time it polls the device the event belongs to, so what
// is written is what the program took, at the moment it took it: a key when readKey returns it, a
// move when a mouse read returns a position other than the one a replay would have given by then.
//
// Time: the replay's virtual clock starts at the `clock` line and moves on only by the waits written
// here and by the program's own timed waits, each of which gets a `waited` line saying how long it
// lasted.  Before every event a wait brings the virtual clock up to the live time of that event,
// rounded down to a quarter second (the step a replay's wait passes per poll).  The clock starts on a
// quarter second too, so a replay's clock never runs ahead of the live one and never falls a quarter
// second behind it at an event: a minute that had not begun live has not begun in the replay either,
// and TT writes the same time.
#include "platform/record.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/devices.h"
#include "platform/files.h"

namespace platform::record {
namespace {

// A replay's wait takes no more than this in one line (the parser refuses more).
constexpr double kLongestWait = 1e7;

struct Recorder {
  std::FILE* out = nullptr;
  std::string path;
  bool typing = false;  // a `type` line is open: characters typed with no wait between join it
  // What a replay of the file written so far has handed the program.
  int x = 0, y = 0, buttons = 0;
  bool ctrl = false;
  // Time: the backend's clock at the last look, the live seconds since the recording's clock start,
  // and the virtual seconds a replay of the file written so far has passed since then.
  double lastClock = 0;
  double live = 0;
  double replayed = 0;
};

Recorder rec;

double quarterFloor(double seconds) { return std::floor(seconds * 4.0) / 4.0; }

double backendClock() { return backend().secondsSinceMidnight ? backend().secondsSinceMidnight() : 0.0; }
std::string backendDate() { return backend().dateText ? backend().dateText() : "01-01-2000"; }

void fail(int error) {
  std::fprintf(stderr, "korvane: cannot record to %s: %s; the session goes on without a recording\n",
               rec.path.c_str(), std::strerror(error));
  if (rec.out) std::fclose(rec.out);
  rec.out = nullptr;
  rec.typing = false;
}

// Every piece goes to disk at once, so a session that crashes still leaves a usable recording.
void write(const std::string& text) {
  if (!rec.out) return;
  errno = 0;
  if (std::fputs(text.c_str(), rec.out) < 0 || std::fflush(rec.out) != 0) fail(errno ? errno : EIO);
}

void endTyping() {
  if (!rec.typing) return;
  rec.typing = false;
  write("\n");
}

void line(const std::string& text) {
  endTyping();
  write(text + "\n");
}

// The live seconds since the recording's clock start.  The backend's clock counts from midnight.
double liveNow() {
  const double now = backendClock();
  double step = now - rec.lastClock;
  if (step < -43200) step += 86400;  // past midnight
  // A clock set back (daylight saving's end) would make time run backwards in the replay.
  if (step < 0) step = 0;
  rec.lastClock = now;
  rec.live += step;
  return rec.live;
}

// The wait that brings a replay's clock up to now, written before an event.
void beforeEvent() {
  double missing = quarterFloor(liveNow()) - rec.replayed;
  while (missing >= 0.25) {
    const double step = std::min(missing, kLongestWait);
    line("wait " + secondsText(step));
    rec.replayed += step;
    missing -= step;
  }
}

void buttonChanges(int buttons) {
  static const struct {
    int bit;
    const char* name;
  } kButtons[] = {{1, "left"}, {2, "right"}, {4, "middle"}};
  // Releases before presses: a button exchanged for another in one read passes through "none held",
  // which no loop of the program takes for a click, rather than through both held.
  for (const auto& b : kButtons)
    if ((rec.buttons & b.bit) && !(buttons & b.bit)) {
      beforeEvent();
      line(std::string("release ") + b.name);
      rec.buttons &= ~b.bit;
    }
  for (const auto& b : kButtons)
    if (!(rec.buttons & b.bit) && (buttons & b.bit)) {
      beforeEvent();
      line(std::string("press ") + b.name);
      rec.buttons |= b.bit;
    }
}

// A comment line must stay one line whatever the directory's name holds.
std::string printable(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return out;
}

std::string clockText(double secondsSinceMidnight) {
  const long long quarters = std::llround(secondsSinceMidnight * 4.0);
  const long long whole = quarters / 4;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  static const char* kFractions[] = {"", ".25", ".5", ".75"};
  return buf + std::string(kFractions[quarters % 4]);
}

const struct {
  const char* name;
  const char* key;
  int scan;
} kNamedKeys[] = {
    {"Esc", "\x1b", 0},   {"Enter", "\r", 0},    {"Backspace", "\b", 0}, {"Space", " ", 0},
    {"Tab", "\t", 0},     {"Delete", nullptr, 83}, {"Up", nullptr, 72},    {"Down", nullptr, 80},
    {"Left", nullptr, 75}, {"Right", nullptr, 77}, {"Home", nullptr, 71},  {"End", nullptr, 79},
    {"PageUp", nullptr, 73}, {"PageDown", nullptr, 81}, {"Insert", nullptr, 82},
};

std::string namedKeyText(const char* key, int scan) {
  return key ? std::string(key) : std::string(1, '\0') + static_cast<char>(scan);
}

// "Code-N" and "Scan-N": N a plain decimal number within [low, 255].
bool numbered(const std::string& name, const std::string& prefix, int low, int& n) {
  if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() || name.size() > prefix.size() + 3) return false;
  n = 0;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    n = n * 10 + (name[i] - '0');
  }
  return n >= low && n <= 255;
}

}  // namespace

bool start(const std::string& hostPath, const std::string& recordedBy) {
  stop();
  rec = Recorder{};
  rec.path = hostPath;
  rec.out = std::fopen(hostPath.c_str(), "w");
  if (!rec.out) {
    fail(errno);
    return false;
  }
  // A replay hands the program nothing before its first event: the driver's start state.
  const devices::MouseState fresh;
  rec.x = fresh.x;
  rec.y = fresh.y;
  const double before = backendClock();
  std::string date = backendDate();
  double now = backendClock();
  if (now < before) date = backendDate();  // midnight passed between the two looks
  else now = before;
  rec.lastClock = now;
  const double origin = quarterFloor(now);
  rec.live = now - origin;
  write("# A Korvane session recorded by " + printable(recordedBy) + ".\n");
  write("# Replay it in a copy of the start directory as it was when the session began:\n"
        "#   korvane --headless --events THIS-FILE DIRECTORY\n");
  write("# start directory: " + printable(files::startDirectory()) + "\n");
  write("# recorded on " + printable(date) + " at " + clockText(origin).substr(0, 8) + "\n");
  line("clock " + printable(date) + " " + clockText(origin));
  return active();
}

bool active() { return rec.out != nullptr; }

void stop() {
  if (!rec.out) return;
  endTyping();
  if (rec.out && std::fclose(rec.out) != 0) {
    rec.out = nullptr;
    fail(errno);
  }
  rec.out = nullptr;
}

void mouseRead(int x, int y, int buttons) {
  if (!active()) return;
  if (x != rec.x || y != rec.y) {
    beforeEvent();
    line("move " + std::to_string(x) + " " + std::to_string(y));
    rec.x = x;
    rec.y = y;
  }
  buttonChanges(buttons);
}

void wheelRead(int steps) {
  if (!active()) return;
  for (; steps > 0; --steps) {
    beforeEvent();
    line("wheel up");
  }
  for (; steps < 0; ++steps) {
    beforeEvent();
    line("wheel down");
  }
}

void buttonsSeen(int buttons) {
  if (active()) buttonChanges(buttons);
}

void pointerPlaced(int x, int y) {
  if (!active()) return;
  rec.x = x;
  rec.y = y;
}

void limitsChanged(int minX, int maxX, int minY, int maxY) {
  if (!active()) return;
  // The same pull as the driver's own: a replay's pointer, where it is now, is pulled the same way.
  rec.x = std::clamp(rec.x, minX, maxX);
  rec.y = std::clamp(rec.y, minY, maxY);
}

void mouseReset() {
  if (active()) rec.buttons = 0;
}

void keyRead(const std::string& key) {
  if (!active() || key.empty()) return;
  beforeEvent();
  const auto c = static_cast<unsigned char>(key[0]);
  if (key.size() == 1 && c > 32 && c < 127) {
    if (!rec.typing) write("type ");
    rec.typing = true;
    write(key);
    return;
  }
  const std::string name = keyName(key);
  line(name.empty() ? "# a key the events format has no name for" : "key " + name);
}

void ctrlSeen(bool held) {
  if (!active() || held == rec.ctrl) return;
  beforeEvent();
  line(held ? "ctrl down" : "ctrl up");
  rec.ctrl = held;
}

void closeTaken() {
  if (!active()) return;
  beforeEvent();
  line("close");
}

void timedWaitEnded() {
  if (!active()) return;
  // How long the wait lasted, together with whatever the program did since the last event: the
  // replay passes it inside the wait, where the program cannot see the clock move.
  const double lasted = std::clamp(quarterFloor(liveNow()) - rec.replayed, 0.0, kLongestWait);
  line("waited " + secondsText(lasted));
  rec.replayed += lasted;
}

void programEnds(int status) {
  if (!active()) return;
  beforeEvent();
  // The recovery path is the only way out with 128 + a termination signal: it took the signal.
  static const struct {
    int number;
    const char* name;
  } kSignals[] = {{SIGTERM, "TERM"}, {SIGHUP, "HUP"}, {SIGINT, "INT"}};
  for (const auto& s : kSignals)
    if (status == 128 + s.number) line(std::string("signal ") + s.name);
  line("# the session ended with status " + std::to_string(status));
  stop();
}

std::string keyName(const std::string& key) {
  if (key.empty()) return "";
  for (const auto& k : kNamedKeys)
    if (key == namedKeyText(k.key, k.scan)) return k.name;
  const auto first = static_cast<unsigned char>(key[0]);
  if (key.size() == 1) return first > 32 && first < 127 ? "" : "Code-" + std::to_string(first);
  const auto scan = static_cast<unsigned char>(key[1]);
  if (key.size() == 2 && first == 0 && scan != 0) {
    if (scan >= 59 && scan <= 68) return "F" + std::to_string(scan - 58);
    return "Scan-" + std::to_string(scan);
  }
  return "";
}

bool keyForName(const std::string& name, std::string& key) {
  for (const auto& k : kNamedKeys)
    if (name == k.name) {
      key = namedKeyText(k.key, k.scan);
      return true;
    }
  int n = 0;
  if (numbered(name, "Code-", 0, n)) {
    key = std::string(1, static_cast<char>(n));
    return true;
  }
  if (numbered(name, "Scan-", 1, n)) {
    key = std::string(1, '\0') + static_cast<char>(n);
    return true;
  }
  return false;
}

std::string secondsText(double seconds) {
  const long long quarters = std::llround(std::max(0.0, seconds) * 4.0);
  static const char* kFractions[] = {"", ".25", ".5", ".75"};
  return std::to_string(quarters / 4) + kFractions[quarters % 4];
}

}  // namespace platform::record
