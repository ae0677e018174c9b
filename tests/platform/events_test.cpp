// The replay script parser: which lines are events, what they carry, and which lines are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/events.h"
#include "support/replay.h"

using platform::headless::Event;
using platform::headless::parseEvents;

namespace {

struct Parsed {
  bool ok = false;
  std::vector<Event> events;
  std::string error;
};

// Starts from a fresh Parsed each time, so no events or message carry over from an earlier script.
Parsed parse(const std::string& text) {
  Parsed p;
  p.ok = parseEvents(text, p.events, p.error);
  return p;
}

}  // namespace

TEST(Events, WaitTakesAPlainNumberOfSecondsUpToTenMillion) {
  // Seconds are compared exactly, without a tolerance. 1E-2 must therefore give the same double as
  // the literal 0.01, which a parser that scales by powers of ten in steps could miss by a bit.
  struct Case {
    const char* line;
    double seconds;
  } cases[] = {
      {"wait 0", 0},          {"wait 2", 2},        {"wait 0.25", 0.25},           {"wait .5", 0.5},
      {"wait 5.", 5},         {"wait 1e3", 1000},   {"wait 1E-2", 0.01},           {"wait 2.5e+1", 25},
      {"wait 10000000", 1e7}, {"wait 1e7", 1e7},    {"wait 9999999.75", 9999999.75}, {"  wait\t3", 3},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.line);
    ASSERT_TRUE(p.ok) << c.line << ": " << p.error;
    ASSERT_EQ(p.events.size(), 1u) << c.line;
    EXPECT_EQ(p.events[0].kind, Event::Kind::Wait) << c.line;
    EXPECT_EQ(p.events[0].seconds, c.seconds) << c.line;
  }
}

TEST(Events, AWaitThatIsNoFiniteNumberInRangeIsMalformed) {
  // Many of these are accepted by strtod: inf, nan, hex forms and signs. The sign itself is
  // refused, as -0 fails although it equals the permitted 0. The limit applies to the value and
  // not the spelling: 1.0000001e7 is 10000001, one above the maximum.
  const char* lines[] = {
      "wait inf",     "wait INF",      "wait infinity", "wait nan",   "wait NAN",     "wait 1e308",
      "wait 1e400",   "wait 10000001", "wait 1e7.5",    "wait 1.0000001e7",          "wait -1",
      "wait -0",      "wait -0.5",     "wait +1",       "wait 0x10",  "wait 0x1p3",   "wait 1s",
      "wait 1e",      "wait 1e+",      "wait .",        "wait e5",    "wait 1,5",     "wait",
      "wait 1 2",     "wait soon",
  };
  for (const char* line : lines) {
    // The bad line comes third, after a comment and a good event, so the message must count lines.
    const Parsed p = parse(std::string("# pause\nkey Enter\n") + line + "\nkey A\n");
    EXPECT_FALSE(p.ok) << line;
    EXPECT_NE(p.error.find("events line 3:"), std::string::npos) << line << " -> " << p.error;
    EXPECT_NE(p.error.find(line), std::string::npos) << "the message quotes the line: " << p.error;
  }
}

TEST(Events, CloseIsOneWordEventOfItsOwn) {
  const Parsed p = parse("key Enter\n\n  close\t\nkey Esc\n");
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.events.size(), 3u);
  EXPECT_EQ(p.events[1].kind, Event::Kind::Close);
  EXPECT_EQ(p.events[1].line, 3);
  EXPECT_TRUE(p.events[1].key.empty()) << "a close request carries no key";
  EXPECT_EQ(p.events[1].functionKey, 0);

  // The last entry shows that the event word is case-sensitive; the others show that it takes no
  // argument.
  for (const char* line : {"close now", "close 1", "close window", "Close"}) {
    const Parsed bad = parse(std::string("key Enter\n") + line + "\n");
    EXPECT_FALSE(bad.ok) << line;
    EXPECT_NE(bad.error.find("events line 2:"), std::string::npos) << line << " -> " << bad.error;
  }
}

TEST(Events, SettleIsOneWordEventOfItsOwn) {
  const Parsed p = parse("type LP\n  settle \ntype ZA\n");
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.events.size(), 5u);
  EXPECT_EQ(p.events[2].kind, Event::Kind::Settle);
  EXPECT_EQ(p.events[2].line, 2);
  EXPECT_TRUE(p.events[2].key.empty()) << "a settle carries no key";

  for (const char* line : {"settle 2", "settle now", "Settle", "settled"}) {
    const Parsed bad = parse(std::string("key Enter\n") + line + "\n");
    EXPECT_FALSE(bad.ok) << line;
    EXPECT_NE(bad.error.find("events line 2:"), std::string::npos) << line << " -> " << bad.error;
  }
}

TEST(Events, WheelTurnsUpOrDownOneNotch) {
  const Parsed p = parse("wheel up\n wheel down\n");
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.events.size(), 2u);
  EXPECT_EQ(p.events[0].kind, Event::Kind::Wheel);
  EXPECT_EQ(p.events[0].wheel, 1);
  EXPECT_EQ(p.events[1].wheel, -1);
  for (const char* line : {"wheel", "wheel left", "wheel up 2", "wheel Up", "wheel 1"}) {
    const Parsed bad = parse(std::string("key Enter\n") + line + "\n");
    EXPECT_FALSE(bad.ok) << line;
    EXPECT_NE(bad.error.find("events line 2:"), std::string::npos) << line << " -> " << bad.error;
  }
}

TEST(Events, AnUnboundedWaitIsRefusedBeforeTheProgramStarts) {
  // The same refusal seen from outside, through a whole session instead of the parser. 1e308 is
  // finite, so a check for infinity alone would let it through.
  for (const char* events : {"key Enter\nwait inf\n", "key Enter\nwait 1e308\n"}) {
    replay::Session s;
    const auto r = s.run(events);
    // A refused script ends the run with status 2, and the message still names the offending line.
    EXPECT_EQ(r.status, 2) << events;
    EXPECT_NE(r.errors.find("line 2"), std::string::npos) << r.errors;
    EXPECT_FALSE(s.exists("text1.tmp")) << "refused before the program started";
  }
}
