// Parser of the replay script format (docs/replay.md).
#include "platform/headless/events.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sstream>

#include "platform/files.h"
#include "platform/record.h"

namespace platform::headless {
namespace {

// Turns the text of a replay script into a list of events, one script line at a time. parseEvents
// takes the first word of a line as the event name, hands the arguments to the small field parsers
// above it, and appends one or more events stamped with their line number. The field parsers
// report bad input by returning false or 0, and parseEvents turns that into a message quoting the
// line and stops there. readEventsFile adds the file reading and puts the path in front of the
// message.
bool parseInt(const std::string& s, int& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long n = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0') return false;
  v = static_cast<int>(n);
  return true;
}

// A plain decimal number of seconds: digits with an optional fraction and exponent.  strtod alone
// would also take "inf", "nan", hexadecimal and a sign, and its result may be out of any sane range.
bool parseSeconds(const std::string& s, double& seconds) {
  std::size_t i = 0;
  // Moves i past a run of digits and returns its length, so the checks below can require at least
  // one digit.
  auto digits = [&] {
    const std::size_t from = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    return i - from;
  };
  std::size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // The digits on both sides of the point are counted together, so "5." and ".5" pass while "."
  // and "e5" do not.
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Refuses "1e" and "1e+", of which strtod would quietly read just the "1".
    if (digits() == 0) return false;
  }
  if (i != s.size()) return false;
  seconds = std::strtod(s.c_str(), nullptr);
  // The form alone does not bound the value: "1e999" is well formed but overflows to infinity.
  return std::isfinite(seconds) && seconds >= 0 && seconds <= kLongestWaitSeconds;
}

// Each button has its own bit. 0 means an unknown name, which callers test for in the same
// expression that stores the button.
int buttonBit(const std::string& name) {
  if (name == "left") return 1;
  if (name == "right") return 2;
  if (name == "middle") return 4;
  return 0;
}

// Named keys and the characters or extended codes they deliver.  The names are the recorder's, so
// that every key a recording writes reads back as the same key.
bool namedKey(const std::string& name, Event& e) {
  if (record::keyForName(name, e.key)) return true;
  // "F1" to "F10" set functionKey. "F" alone is too short for this branch and falls through to the
  // single characters, while "F11" fails the range and is refused.
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    if (parseInt(name.substr(1), n) && n >= 1 && n <= 10) {
      e.functionKey = n;
      return true;
    }
  }
  if (name.size() == 1) {
    e.key = name;
    return true;
  }
  return false;
}

// A field of fixed width made of digits only.
bool digitsField(const std::string& s, std::size_t from, std::size_t width, int& v) {
  // Checked before any character is read, so a field reaching past the end fails. The widths used
  // here are at most 4, so v cannot overflow.
  if (from + width > s.size()) return false;
  v = 0;
  for (std::size_t i = from; i < from + width; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
  }
  return true;
}

// "MM-DD-YYYY", a day the calendar has, as the program's DATE texts write it.
bool parseDate(const std::string& s, Event& e) {
  if (s.size() != 10 || s[2] != '-' || s[5] != '-') return false;
  if (!digitsField(s, 0, 2, e.month) || !digitsField(s, 3, 2, e.day) || !digitsField(s, 6, 4, e.year)) return false;
  using namespace std::chrono;
  // The digits alone would allow month 13 or day 00. ok() also knows leap years: 02-29-2024 passes
  // and 02-29-2023 does not.
  return year_month_day{year{e.year}, month{static_cast<unsigned>(e.month)}, day{static_cast<unsigned>(e.day)}}.ok();
}

// "HH:MM:SS" with an optional fraction of a second, a time the day has.
bool parseTimeOfDay(const std::string& s, double& seconds) {
  int h = 0, m = 0, sec = 0;
  if (s.size() < 8 || s[2] != ':' || s[5] != ':') return false;
  if (!digitsField(s, 0, 2, h) || !digitsField(s, 3, 2, m) || !digitsField(s, 6, 2, sec)) return false;
  if (h > 23 || m > 59 || sec > 59) return false;
  double fraction = 0;
  if (s.size() > 8) {
    // A point must be followed by at least one digit, so "12:00:00." is refused.
    if (s[8] != '.' || s.size() == 9) return false;
    for (std::size_t i = 9; i < s.size(); ++i)
      if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    // Starts at the point itself, so ".25" is read as 0.25.
    fraction = std::strtod(s.c_str() + 8, nullptr);
  }
  // Seconds since midnight: "12:00:00.25" gives 43200.25.
  seconds = h * 3600.0 + m * 60.0 + sec + fraction;
  return true;
}

}  // namespace

bool parseEvents(const std::string& text, std::vector<Event>& events, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  const std::size_t before = events.size();
  auto fail = [&](const std::string& why) {
    error = "events line " + std::to_string(lineNo) + ": " + why + ": " + raw;
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::size_t start = 0;
    while (start < raw.size() && (raw[start] == ' ' || raw[start] == '\t')) ++start;
    if (start >= raw.size() || raw[start] == '#') continue;
    std::size_t wordEnd = start;
    while (wordEnd < raw.size() && raw[wordEnd] != ' ' && raw[wordEnd] != '\t') ++wordEnd;
    const std::string word = raw.substr(start, wordEnd - start);
    const std::string rest = wordEnd < raw.size() ? raw.substr(wordEnd + 1) : "";
    std::istringstream args(rest);
    std::vector<std::string> a;
    for (std::string w; args >> w;) a.push_back(w);
    Event e{};
    e.line = lineNo;
    if (word == "move") {
      if (a.size() != 2 || !parseInt(a[0], e.x) || !parseInt(a[1], e.y)) return fail("expected move X Y");
      e.kind = Event::Kind::Move;
      events.push_back(e);
    } else if (word == "press" || word == "release") {
      if (a.size() != 1 || !(e.button = buttonBit(a[0]))) return fail("expected left, right or middle");
      e.kind = word == "press" ? Event::Kind::Press : Event::Kind::Release;
      events.push_back(e);
    } else if (word == "click") {
      if ((a.size() != 1 && a.size() != 3) || !(e.button = buttonBit(a[0])))
        return fail("expected click B [X Y]");
      if (a.size() == 3) {
        Event m = e;
        m.kind = Event::Kind::Move;
        if (!parseInt(a[1], m.x) || !parseInt(a[2], m.y)) return fail("expected click B [X Y]");
        events.push_back(m);
      }
      e.kind = Event::Kind::Press;
      events.push_back(e);
      e.kind = Event::Kind::Release;
      events.push_back(e);
    } else if (word == "wheel") {
      if (a.size() != 1 || (a[0] != "up" && a[0] != "down")) return fail("expected wheel up or wheel down");
      e.kind = Event::Kind::Wheel;
      e.wheel = a[0] == "up" ? 1 : -1;
      events.push_back(e);
    } else if (word == "type") {
      if (rest.empty()) return fail("nothing to type");
      for (char c : rest) {
        Event k = e;
        k.kind = Event::Kind::Key;
        k.key = std::string(1, c);
        events.push_back(k);
      }
    } else if (word == "key") {
      if (a.size() != 1 || !namedKey(a[0], e)) return fail("unknown key");
      e.kind = Event::Kind::Key;
      events.push_back(e);
    } else if (word == "ctrl") {
      if (a.size() != 1 || (a[0] != "down" && a[0] != "up")) return fail("expected ctrl down or ctrl up");
      e.kind = Event::Kind::Ctrl;
      e.down = a[0] == "down";
      events.push_back(e);
    } else if (word == "close" || word == "settle") {
      if (!a.empty()) return fail("expected " + word + " alone");
      e.kind = word == "close" ? Event::Kind::Close : Event::Kind::Settle;
      events.push_back(e);
    } else if (word == "wait" || word == "waited") {
      if (a.size() != 1 || !parseSeconds(a[0], e.seconds))
        return fail("expected " + word + " SECONDS, from 0 to 10000000");
      e.kind = word == "wait" ? Event::Kind::Wait : Event::Kind::Waited;
      events.push_back(e);
    } else if (word == "clock") {
      // Where the virtual clock starts: it cannot move once the program has been handed anything.
      if (events.size() != before) return fail("clock must come before every other event");
      if (a.size() != 2 || !parseDate(a[0], e) || !parseTimeOfDay(a[1], e.seconds))
        return fail("expected clock MM-DD-YYYY HH:MM:SS, a day and a time that exist");
      e.kind = Event::Kind::Clock;
      events.push_back(e);
    } else if (word == "signal") {
      static const struct {
        const char* name;
        int number;
      } kSignals[] = {{"TERM", SIGTERM}, {"HUP", SIGHUP}, {"INT", SIGINT}};
      e.kind = Event::Kind::Signal;
      for (const auto& sg : kSignals)
        if (a.size() == 1 && a[0] == sg.name) e.signal = sg.number;
      if (!e.signal) return fail("expected signal TERM, HUP or INT");
      events.push_back(e);
    } else if (word == "screenshot" || word == "dump" || word == "texts") {
      if (a.size() != 1) return fail("expected one file name");
      e.kind = word == "screenshot" ? Event::Kind::Screenshot
               : word == "dump"     ? Event::Kind::Dump
                                    : Event::Kind::Texts;
      e.path = a[0];
      events.push_back(e);
    } else {
      return fail("unknown event");
    }
  }
  return true;
}

bool readEventsFile(const std::string& hostPath, std::vector<Event>& events, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (files::readHostFile(hostPath, bytes) != files::kOk) {
    error = "cannot read " + hostPath;
    return false;
  }
  if (!parseEvents(std::string(bytes.begin(), bytes.end()), events, error)) {
    error = hostPath + ": " + error;
    return false;
  }
  return true;
}

}  // namespace platform::headless
