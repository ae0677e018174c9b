// Recording a session: what the recorder writes at each input the program takes, and replays of recordings.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/headless/events.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/record.h"
#include "support/replay.h"
#include "text/font.h"

using platform::headless::Event;
using platform::headless::parseEvents;
using replay::click;
using replay::move;
using replay::Session;

namespace {

namespace devices = platform::devices;
namespace record = platform::record;

// The final newline opens no further entry, so "a\nb\n" gives two lines, and an empty text gives
// none. Callers that go on to back() or an index therefore check the size first.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The event lines of a recording, comments left out.
std::vector<std::string> eventLines(const std::string& text) {
  std::vector<std::string> out;
  for (const auto& l : splitLines(text))
    if (!l.empty() && l[0] != '#') out.push_back(l);
  return out;
}

// The search resumes one character after each hit, so overlapping matches count too. With "\n" as
// the pattern the result is the number of finished lines, which is how a test shows that stderr
// holds a single message.
int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// ---- The recorder at the device layer, over a backend whose clock the test sets ----

class Recorder : public ::testing::Test {
 protected:
  // 100 seconds are 00:01:40, the time on the clock line that opens most of the recordings
  // expected below.
  double clock = 100.0;  // seconds since midnight
  Session scratch;
  // Initialised from scratch, so it has to stay declared after it: members are built in the order
  // of their declaration.
  std::string path = scratch.path("rec.events");

  // Hooks, devices and backend belong to the process and not to the fixture, so what an earlier
  // test left there has to go before this one starts. The date and the clock are then the test's
  // own, which lets the expected lines be written out in full.
  void SetUp() override {
    platform::hooks().onPoll = nullptr;
    resetDevices();
    platform::Backend b;
    b.secondsSinceMidnight = [this] { return clock; };
    b.dateText = [] { return std::string("03-04-2005"); };
    // Moves the test's clock instead of sleeping: a wait of 1 begun at 101.2 leaves it at 102.2
    // and takes no real time.
    b.wait = [this](double seconds) { clock += seconds; };  // every timed wait runs out
    platform::useBackend(std::move(b));
  }
  // The backend's functions hold a pointer to this fixture, so they must be replaced before it is
  // destroyed, or a later call would reach a dead object.
  void TearDown() override {
    record::stop();
    platform::useBackend({});
    resetDevices();
  }
  static void resetDevices() {
    devices::mouse() = devices::MouseState{};
    devices::keyboard().queue.clear();
    devices::keyboard().ctrl = false;
    // Called for its side effect: taking a pending close request clears it, so it cannot turn up
    // in the next test.
    devices::takeCloseRequest();
  }
  void startRecording() { ASSERT_TRUE(record::start(path, "the recorder test")); }
  std::vector<std::string> recorded() const { return eventLines(scratch.readFile("rec.events")); }

  // The values are dropped because the call itself matters: a new position gets its line when the
  // program reads the mouse, not when the device moves.
  static void read() {
    int x = 0, y = 0, buttons = 0;
    platform::mouse::read(x, y, buttons);
  }
  // A key as the keyboard delivers it, read by the program at once.
  static void key(const std::string& k) {
    // The key is first queued as the host would queue it, then taken through the program's own
    // call, so the recorder sees it at the moment it is read. The queue is empty again afterwards.
    devices::pressKey(k);
    EXPECT_EQ(platform::keyboard::readKey(), k);
  }
};

// A move is written when the position read differs from where a replay's pointer would stand by
// itself. Limits of 0 to 80 pull 100 to 80 in a replay as well, and setPosition(40, 30) is
// repeated there too, so neither leaves a line. The user's move to (50, 30) does.
TEST_F(Recorder, ThePointerTheProgramMovesOrPullsInIsNotWrittenAsTheUsers) {
  startRecording();
  devices::moveMouseTo(100, 100);
  read();
  platform::mouse::setLimitsX(0, 80);  // the driver pulls the pointer in
  read();
  platform::mouse::setPosition(40, 30);  // the program puts it somewhere
  read();
  devices::moveMouseTo(50, 30);
  read();
  read();  // nothing new
  // The user moved while the program was not reading the mouse, and new limits pulled that in: the
  // program sees a position a replay's pointer, pulled the same way from where it was, does not have.
  platform::mouse::setLimitsX(0, 639);
  // This move is never read at (600, 200). The limits of 0 to 500 bring it to (500, 200), while a
  // replay's pointer, still at (50, 30), lies within them and would stay. The line therefore
  // carries the position after the pull, "move 500 200".
  devices::moveMouseTo(600, 200);
  platform::mouse::setLimitsX(0, 500);
  read();
  EXPECT_EQ(recorded(), (std::vector<std::string>{"clock 03-04-2005 00:01:40", "move 100 100", "move 50 30",
                                                  "move 500 200"}));
}

// A read that finds both a new position and a new button writes the move first, so that the replay
// presses at the right place. Where one button replaces another between two reads, the release is
// written before the press.
TEST_F(Recorder, ButtonsAreWrittenAsTheProgramSeesThemAfterTheMove) {
  startRecording();
  auto& m = devices::mouse();
  devices::moveMouseTo(10, 20);
  m.buttons = platform::mouse::kLeft;  // moved and pressed before one read
  read();
  m.buttons = platform::mouse::kRight;  // one button let go and another pressed
  read();
  m.buttons = 0;
  // Asking for the buttons counts as seeing them, even without a driver read. "release right"
  // therefore stands before "type A"; left until the next read, it would come after the key and
  // change the order the program saw.
  EXPECT_EQ(platform::mouse::lastButtons(), 0);  // seen without reading the driver ...
  key("A");                                      // ... and before this key
  read();
  m.buttons = platform::mouse::kLeft | platform::mouse::kMiddle;
  read();
  platform::mouse::reset();  // the driver's reset lets go of every button, in a replay too
  read();
  EXPECT_EQ(recorded(), (std::vector<std::string>{"clock 03-04-2005 00:01:40", "move 10 20", "press left",
                                                  "release left", "press right", "release right", "type A",
                                                  "press left", "press middle"}));
}

// Neighbouring printable characters share a type line, and any named key ends it, the space
// included. A two-byte key is a zero byte and a scan code: G is 71 and reads Home, ; is 59 and
// reads F1, D is 68 and reads F10, while 0x85 has no name and becomes Scan-133. Single bytes
// without a name are numbered likewise, 0xE9 as Code-233.
TEST_F(Recorder, KeysAreNamedAndCharactersJoinedIntoTypeLines) {
  startRecording();
  for (const char* k : {"Z", "A"}) key(k);
  key(" ");
  for (const char* k : {"#", "x", "9"}) key(k);
  key("\t");
  key("\x1b");
  key("\r");
  // The length has to be given: built from the literal alone, the string would end at the leading
  // zero byte and be empty.
  key(std::string("\0G", 2));
  key(std::string("\0;", 2));
  key(std::string("\0D", 2));
  key(std::string("\0\x85", 2));
  key("\x01");
  key("\xe9");
  key("Q");
  clock += 1;  // a wait between two characters parts them
  key("R");
  key("S");
  EXPECT_EQ(recorded(),
            (std::vector<std::string>{"clock 03-04-2005 00:01:40", "type ZA", "key Space", "type #x9", "key Tab",
                                      "key Esc", "key Enter", "key Home", "key F1", "key F10", "key Scan-133",
                                      "key Code-1", "key Code-233", "type Q", "wait 1", "type RS"}));
}

// Each wait is measured from the time the replay has reached, not from the previous event, so the
// rounding never adds up. The start at 100.3 is written as 100.25. At 101.1 the gap is 0.85 and
// gives 0.75, taking the replay to 101; the timed wait takes it to 102. From there to 86399.9 is
// 86297.9, written as 86297.75.
TEST_F(Recorder, WaitsBringTheReplaysClockUpToEachEventRoundedDownToAQuarterSecond) {
  clock = 100.3;
  startRecording();
  clock = 100.45;
  key("A");  // less than a quarter second since the clock line's time: no wait
  clock = 101.1;
  key("B");
  clock = 101.2;
  platform::clock::waitSeconds(1);  // runs out at 102.2
  clock = 102.2;
  key("C");
  clock = 86399.9;
  key("D");
  // The replay stands at 86399.75 and the clock at 86400.3 counted on past midnight, a gap of 0.55
  // that is written as 0.5.
  clock = 0.3;  // past midnight
  key("E");
  // Taken as a whole day gone by, this small step back would write a wait of nearly 86400 seconds.
  // It writes nothing, so E and F stay together on one type line.
  clock = 0.2;  // set back: no time passes
  key("F");
  clock = 1.0;
  key("G");
  EXPECT_EQ(recorded(), (std::vector<std::string>{"clock 03-04-2005 00:01:40.25", "type A", "wait 0.75", "type B",
                                                  "waited 1", "type C", "wait 86297.75", "type D", "wait 0.5",
                                                  "type EF", "wait 0.75", "type G"}));
}

// Ctrl is written when the program asks for it and the answer has changed, so the second
// ctrlHeld() adds no line. The close request is written when it is taken, which happens once.
TEST_F(Recorder, CtrlCloseAndATerminationSignalAreWrittenOnceEach) {
  startRecording();
  EXPECT_FALSE(platform::keyboard::ctrlHeld());
  devices::keyboard().ctrl = true;
  EXPECT_TRUE(platform::keyboard::ctrlHeld());
  EXPECT_TRUE(platform::keyboard::ctrlHeld());
  devices::keyboard().ctrl = false;
  EXPECT_FALSE(platform::keyboard::ctrlHeld());
  devices::requestClose();
  EXPECT_TRUE(devices::takeCloseRequest());
  EXPECT_FALSE(devices::takeCloseRequest());
  // A status of 128 plus the signal's number stands for an end by that signal: SIGTERM is 15,
  // which makes the 143 in the closing comment.
  record::programEnds(128 + SIGTERM);
  EXPECT_FALSE(record::active()) << "the end closes the recording";
  EXPECT_EQ(recorded(), (std::vector<std::string>{"clock 03-04-2005 00:01:40", "ctrl down", "ctrl up", "close",
                                                  "signal TERM"}));
  // Split without the filter, since the closing line is a comment and eventLines would drop it.
  const auto all = splitLines(scratch.readFile("rec.events"));
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back(), "# the session ended with status 143");
}

// The two targets fail at different points: the missing folder when the file is opened, /dev/full
// at the first write that reaches the device. start() must return false for both, so it cannot
// leave its opening lines waiting in a buffer.
TEST_F(Recorder, ARecordingThatCannotBeWrittenSaysSoOnceAndStops) {
  for (const std::string& target : {scratch.path("no/such/folder/rec.events"), std::string("/dev/full")}) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(record::start(target, "the recorder test")) << target;
    // Input goes on after the failure: keys must still arrive, which key() checks, and none of
    // these rounds may repeat the message counted below.
    for (int i = 0; i < 5; ++i) {
      key("A");
      devices::moveMouseTo(10 * i, 20);
      read();
    }
    record::programEnds(0);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(errors, "korvane: cannot record to " + target + ": "), 1) << errors;
    EXPECT_NE(errors.find("the session goes on without a recording"), std::string::npos) << errors;
    EXPECT_FALSE(record::active());
  }
}

// ---- Key names ----

TEST(KeyNames, EveryKeyTheKeyboardDeliversReadsBackAsTheSameKey) {
  // The 256 single bytes come first, then the two-byte keys with scan codes 1 to 255. Scan code 0
  // is left out because Scan-0 is not an accepted name.
  std::vector<std::string> keys;
  for (int c = 0; c < 256; ++c) keys.emplace_back(1, static_cast<char>(c));
  for (int scan = 1; scan < 256; ++scan) keys.push_back(std::string(1, '\0') + static_cast<char>(scan));
  for (const auto& k : keys) {
    const std::string name = record::keyName(k);
    // Through unsigned char, as a plain char may be signed and 0xE9 would then come out as -23 and
    // miss the range check below.
    const int first = static_cast<unsigned char>(k[0]);
    std::string line;
    // An empty name tells the caller to put the character on a type line. The space, 32, lies
    // outside the range checked here because it has a name of its own.
    if (name.empty()) {
      ASSERT_EQ(k.size(), 1u);
      EXPECT_TRUE(first > 32 && first < 127) << "only a printable character goes unnamed: " << first;
      line = "type " + k;
    } else {
      line = "key " + name;
    }
    std::vector<Event> events;
    std::string error;
    ASSERT_TRUE(parseEvents(line + "\n", events, error)) << error;
    ASSERT_EQ(events.size(), 1u) << line;
    const Event& e = events[0];
    EXPECT_EQ(e.kind, Event::Kind::Key) << line;
    const int scan = k.size() == 2 ? static_cast<unsigned char>(k[1]) : 0;
    // Scan codes 59 to 68 minus 58 give 1 to 10. A single-byte key has scan 0 here and so is
    // compared by its text in the other branch.
    if (scan >= 59 && scan <= 68) {
      // F1..F10 are pressed as function keys: unprogrammed, that delivers the scan code.
      EXPECT_EQ(e.functionKey, scan - 58) << line;
    } else {
      EXPECT_EQ(e.key, k) << line;
    }
  }
}

// The part after the dash is plain digits: signs, trailing letters and nothing at all are refused,
// as are values past 255. Code- starts at 0 and Scan- at 1. Names must match in full and in case,
// hence no "code-1" and no "Ins".
TEST(KeyNames, NumberedNamesStayWithinAByte) {
  struct Case {
    const char* name;
    bool known;
  } cases[] = {
      {"Code-0", true},     {"Code-255", true},  {"Scan-1", true},    {"Scan-255", true}, {"Code-256", false},
      {"Scan-0", false},    {"Code-", false},    {"Code-1a", false},  {"Scan-1000", false}, {"Code--1", false},
      {"Code-+1", false},   {"code-1", false},   {"Tab", true},       {"Home", true},     {"PageDown", true},
      {"Insert", true},     {"Ins", false},      {"F11", false},
  };
  for (const auto& c : cases) {
    std::vector<Event> events;
    std::string error;
    EXPECT_EQ(parseEvents(std::string("key ") + c.name + "\n", events, error), c.known) << c.name << ": " << error;
  }
}

// No trailing zeros and no exponent: a stream's default format would turn 1e7 into 1e+07. Quarters
// are exact in binary, so the texts carry no rounding noise.
TEST(KeyNames, SecondsAreWrittenInQuarters) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {{0, "0"},  {0.25, "0.25"},       {0.5, "0.5"},       {0.75, "0.75"},
               {3, "3"}, {1234.75, "1234.75"}, {1e7, "10000000"}};
  for (const auto& c : cases) EXPECT_EQ(record::secondsText(c.seconds), c.text) << c.seconds;
}

// ---- The clock and waited lines ----

TEST(ClockLine, SetsWhereTheVirtualClockStarts) {
  // The time becomes seconds since midnight: 23:59:59 is 82800 + 3540 + 59 = 86399, and
  // 09:00:00.25 is 32400.25. The last case also shows that leading blanks and a tab between the
  // words are accepted.
  struct Case {
    const char* line;
    int year, month, day;
    double seconds;
  } cases[] = {
      {"clock 12-31-1999 23:59:59", 1999, 12, 31, 86399},
      {"clock 02-29-2000 00:00:00.5", 2000, 2, 29, 0.5},
      {"  clock\t01-01-2000 09:00:00.25", 2000, 1, 1, 32400.25},
  };
  for (const auto& c : cases) {
    std::vector<Event> events;
    std::string error;
    ASSERT_TRUE(parseEvents(std::string("# a comment first\n\n") + c.line + "\nkey Enter\n", events, error))
        << c.line << ": " << error;
    // The comment and the blank line yield no event, which leaves the clock and the key.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Event::Kind::Clock) << c.line;
    EXPECT_EQ(events[0].year, c.year) << c.line;
    EXPECT_EQ(events[0].month, c.month) << c.line;
    EXPECT_EQ(events[0].day, c.day) << c.line;
    EXPECT_EQ(events[0].seconds, c.seconds) << c.line;
  }
}

// The dates have to exist in the calendar, with two-digit fields and a four-digit year, and the
// times stop short of 24:00:00. A point must be followed by digits, and nothing may follow the
// time.
TEST(ClockLine, IsRefusedAfterAnyOtherEventAndWhenMalformed) {
  const char* lines[] = {
      "clock 02-30-2001 09:00:00", "clock 13-01-2000 09:00:00", "clock 00-10-2000 09:00:00",
      "clock 1-1-2000 09:00:00",   "clock 01-01-00 09:00:00",   "clock 01/01/2000 09:00:00",
      "clock 12-31-1999 24:00:00", "clock 12-31-1999 23:60:00", "clock 12-31-1999 23:59:60",
      "clock 12-31-1999 23:59:59.", "clock 12-31-1999 23:59:59.x", "clock 12-31-1999 9:00:00",
      "clock 12-31-1999",          "clock 12-31-1999 09:00:00 extra", "clock",
  };
  for (const char* line : lines) {
    // The comment in front puts the bad line second, so the message has to count lines of the file
    // and not events.
    std::vector<Event> events;
    std::string error;
    EXPECT_FALSE(parseEvents(std::string("# first\n") + line + "\n", events, error)) << line;
    EXPECT_NE(error.find("events line 2:"), std::string::npos) << line << " -> " << error;
  }
  // A second clock line is refused by the same rule as any other late one, the first being an
  // event before it.
  for (const char* before : {"key Enter\n", "move 1 1\n", "wait 1\n", "screenshot a.png\n",
                             "clock 01-01-2000 09:00:00\n"}) {
    std::vector<Event> events;
    std::string error;
    EXPECT_FALSE(parseEvents(std::string(before) + "clock 01-01-2000 10:00:00\n", events, error)) << before;
    EXPECT_NE(error.find("events line 2: clock must come before every other event"), std::string::npos)
        << before << " -> " << error;
  }
}

// Zero is accepted, as the recorder writes "waited 0" for a wait that a key ended at once.
// Negative, infinite and very large values are refused, and so is a second number.
TEST(WaitedLine, TakesTheSecondsAWaitTakes) {
  std::vector<Event> events;
  std::string error;
  ASSERT_TRUE(parseEvents("waited 1.25\nwaited 0\n", events, error)) << error;
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, Event::Kind::Waited);
  EXPECT_EQ(events[0].seconds, 1.25);
  for (const char* line : {"waited", "waited -1", "waited 1 2", "waited inf", "waited 10000001"}) {
    std::vector<Event> bad;
    EXPECT_FALSE(parseEvents(std::string("key Enter\n") + line + "\n", bad, error)) << line;
    EXPECT_NE(error.find("events line 2:"), std::string::npos) << line << " -> " << error;
  }
}

// The characters the journal "text1.tmp" holds, one per text record, from the dump's hex.
std::string journalText(const replay::Result& r) {
  // Two hex digits make a byte, and 36 bytes make a text record. A remainder too short for a whole
  // record is not read.
  const std::string hex = r.dump["journal"].get<std::string>();
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  std::string out;
  for (std::size_t at = 0; at + 36 <= bytes.size(); at += 36) {
    const auto first = bytes.begin() + static_cast<long>(at);
    out += static_cast<char>(text::journalRecordCode(std::vector<std::uint8_t>(first, first + 36)));
  }
  return out;
}

// The typed command's text is placed by a click and read back from the journal, whose last record
// is the Escape that ends it. 23:59:00 plus 60 seconds is exactly midnight and must already show
// the next day; plus 90 it is 00:00:30, shown as 00:00. Without a clock line the session starts on
// 01-01-2000.
TEST(ClockLine, DateAndTimeTextsFollowItAndTheDateMovesOnAtMidnight) {
  struct Case {
    const char* what;
    std::string events;
    const char* text;
  } cases[] = {
      {"the date", "clock 12-31-1999 23:59:00\nkey Enter\ntype TD\n", "DATE: 12-31-1999"},
      {"the time", "clock 12-31-1999 23:59:00\nkey Enter\ntype TT\n", "TIME: 23:59"},
      {"the next day", "clock 12-31-1999 23:59:00\nkey Enter\nwait 60\ntype TD\n", "DATE: 01-01-2000"},
      {"the next day's time", "clock 12-31-1999 23:59:00\nkey Enter\nwait 90\ntype TT\n", "TIME: 00:00"},
      {"a leap day", "clock 02-28-2000 23:59:59.75\nkey Enter\nwait 0.25\ntype TD\n", "DATE: 02-29-2000"},
      {"no clock line", "key Enter\ntype TD\n", "DATE: 01-01-2000"},
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run(c.events + click(100, 200) + "move 600 390\n");
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    EXPECT_EQ(journalText(r), std::string(c.text) + "\x1b") << c.what;
  }
}

TEST(WaitedLine, AWaitedTimedWaitLastsThatLongEvenWithAKeyNext) {
  // A one-second message, then TT at once: without the waited line the key cuts the message short
  // and the minute has not turned yet.
  struct Case {
    const char* waited;
    const char* text;
  } cases[] = {{"", "TIME: 09:00"}, {"waited 1\n", "TIME: 09:01"}, {"waited 0\n", "TIME: 09:00"}};
  // The session starts at 09:00:00, so the message appears at 09:00:59.5. Lasting its full second
  // it ends at 09:01:00.5 and TT shows 09:01; cut short at once, TT still shows 09:00.
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run(std::string("key Enter\nwait 59.5\ntype LH\ntype 1\nkey Enter\n") + c.waited + "type TT\n" +
                         click(100, 200) + "move 600 390\n");
    ASSERT_EQ(r.status, 0) << c.waited << r.errors;
    // Without this check the cases that expect 09:00 would not prove much, since a message that
    // never appeared gives the same time.
    ASSERT_EQ(r.dump["beeps"].size(), 1u) << "the current layer cannot be hidden: the message came";
    EXPECT_EQ(journalText(r), std::string(c.text) + "\x1b") << c.waited;
  }
}

TEST(WaitedLine, WaitsForATimedWaitOfTheProgram) {
  Session s;
  // No timed wait comes: the program polls and polls, and the replay says which line it never took.
  const auto r = s.run("key Enter\nmove 100 100\nwaited 1\nmove 200 200\n");
  // Status 3 reports a replay that stopped with events left over. The line named is the waited
  // line itself, not the move behind it.
  EXPECT_EQ(r.status, 3) << r.errors;
  EXPECT_NE(r.errors.find("the event on line 3 was not taken"), std::string::npos) << r.errors;
}

// ---- Recording replays and replaying the recordings ----

// The settings name the start directory (the journal's path): a copy's settings name the copy.
nlohmann::json inDirectory(nlohmann::json settings, const std::string& from, const std::string& to) {
  // The settings came in by value, so the caller's dump keeps its own paths.
  for (auto& [name, value] : settings.items()) {
    if (!value.is_string()) continue;
    std::string v = value.get<std::string>();
    // The search resumes behind the inserted text. With "/tmp/a" replaced by "/tmp/ab" the new
    // text contains the old, and starting again at the same place would never end.
    for (auto at = v.find(from); at != std::string::npos; at = v.find(from, at + to.size()))
      v.replace(at, from.size(), to);
    value = v;
  }
  return settings;
}

using Prepare = std::function<void(const Session&)>;

// Runs the events with --record, then the recording in a fresh start directory prepared the same
// way, and requires the same drawing, settings, beeps and final screen.  So that two empty drawings
// cannot pass for the same session, the tables in `drew` must have something in them.  Returns the
// recording.
std::string expectRecordingReplaysTheSession(const std::string& what, const std::string& events,
                                             const std::vector<std::string>& drew, const Prepare& prepare = {}) {
  SCOPED_TRACE(what);
  // The recording goes to a third directory, so the recorded session's start directory gains no
  // file that the copy's lacks.
  Session original, copy, scratch;
  if (prepare) {
    prepare(original);
    prepare(copy);
  }
  const auto live = original.run(events, {"--record", scratch.path("rec.events")});
  const std::string recording = scratch.readFile("rec.events");
  EXPECT_EQ(live.errors, "");
  const auto again = copy.run(recording);
  EXPECT_EQ(again.errors, "");
  // Compared with each other and not with 0, because some of the sessions do not end in the
  // ordinary way: one is ended by a signal.
  EXPECT_EQ(again.status, live.status);
  EXPECT_TRUE(live.dump.is_object()) << "the recorded run wrote its dump";
  EXPECT_TRUE(again.dump.is_object()) << "the replayed recording wrote its dump";
  // Looking up tables by name needs an object. The function returns a string, so it cannot use
  // gtest's ASSERT macros, which return nothing; it leaves by hand instead.
  if (!live.dump.is_object() || !again.dump.is_object()) return recording;
  for (const auto& table : drew) EXPECT_FALSE(live.dump[table].empty()) << "nothing in " << table;
  for (const char* table : {"lines", "strokes", "circles", "blocks", "beeps"})
    EXPECT_EQ(again.dump[table], live.dump[table]) << table;
  const auto expected = inDirectory(live.dump["settings"], original.dir(), copy.dir());
  for (const auto& [name, value] : expected.items())
    EXPECT_EQ(again.dump["settings"][name], value) << "setting " << name;
  // The loop above goes through the live run's names and would not notice a setting that the
  // replay has in addition; the equal count rules that out.
  EXPECT_EQ(again.dump["settings"].size(), expected.size());
  // Two images that were both empty would show no difference, so the width is checked before they
  // are compared.
  EXPECT_EQ(live.screen.width, 640);
  EXPECT_EQ(again.screen.width, 640);
  replay::differingPixels(live.screen, again.screen, "record-" + what);
  return recording;
}

// The bar column and item row of a pull-down pick.
std::string pick(int column, int row) {
  // Item rows are 10 pixels apart: row 2 is clicked at y = 29. The first click, at y = 14, opens
  // the menu on the bar, and the second lands 10 pixels further right on the item.
  const int y = 10 * row + 9;
  return move(column, 14) + click(column, 14) + move(column + 10, y) + click(column + 10, y);
}

const std::string kPark = "move 600 390\n";

TEST(RecordedReplay, GivesTheSameDrawingAndScreen) {
  struct Case {
    const char* what;
    std::string events;
    std::vector<std::string> drew;
    const char* recorded;  // a line the recording holds
  } cases[] = {
      {"lines with the mouse and Ctrl, ended by the middle button",
       "key Enter\n" + click(100, 200) + click(200, 250) + "ctrl down\n" + move(240, 350) + click(250, 350) +
           "ctrl up\n" + move(400, 300) + click(400, 320) + "click middle\n" + click(120, 100) + "ctrl down\n" +
           move(300, 110) + "ctrl up\n" + move(310, 130) + click(320, 140) + kPark,
       {"lines"}, "ctrl down"},
      {"typed commands and offsets",
       "key Enter\n" + click(100, 200) + "type 150,0\nkey Enter\ntype 0,90\nkey Enter\nkey Esc\ntype ZA\n"
           "type RE\n" + click(300, 300) + click(380, 340) + "type ER\ntype UE\n" + kPark,
       {"lines"}, "type 150,0"},
      {"a pull-down menu pick: Circle from the shapes menu",
       "key Enter\n" + move(320, 240) + pick(470, 2) + click(300, 200) + click(340, 230) + kPark, {"circles"},
       "move 470 14"},
      {"Escape out of prompts", "key Enter\ntype TP\nkey Esc\ntype LS\nkey Esc\ntype CI\n" + click(300, 200) +
                                    "key Esc\n" + click(100, 100) + click(150, 150) + "key Esc\n" + kPark,
       {"lines"}, "key Esc"},
      {"a one-second message cut short by a key",
       "key Enter\ntype LH\ntype 1\nkey Enter\ntype TP\n" + click(100, 100) + "type AB\nkey Esc\n" + kPark,
       {"strokes", "beeps"}, "waited 0"},
      {"a one-second message that runs out",
       "key Enter\ntype LH\ntype 1\nkey Enter\n" + move(300, 300) + "wait 2\ntype TT\n" + click(100, 100) + kPark,
       {"strokes", "beeps"}, "waited 1"},
      {"TT and TD after an hour", "key Enter\nwait 3600\n" + move(200, 200) + "type TT\n" + click(100, 100) +
                                      "wait 61.25\ntype TD\n" + click(100, 150) + kPark,
       {"strokes"}, "wait 61.25"},
      {"the programmed function key F1 (ZA) and F4 (PA)",
       "key Enter\n" + click(100, 200) + click(300, 250) + "key Esc\nkey F1\nkey F4\n" + click(320, 240) + kPark,
       {"lines"}, "key Esc"},
      {"the title screen lets its time run out when no key comes",
       move(100, 100) + "wait 7\nkey Enter\n" + click(200, 200) + click(300, 200) + kPark, {"lines"}, "waited 5"},
      {"the window's close request, answered by continuing",
       "key Enter\n" + click(100, 200) + click(200, 200) + "key Esc\nclose\ntype n\nclose\ntype c\n" + click(50, 50) +
           click(60, 90) + kPark,
       {"lines", "beeps"}, "close"},
      {"the screen blanker after a quarter of an hour",
       "key Enter\n" + click(100, 200) + click(200, 200) + "key Esc\nwait 1000\n" + move(400, 300) + kPark,
       {"lines"}, "wait 1000"},
      {"a termination signal ends it", "key Enter\n" + click(100, 200) + click(200, 220) + "wait 2\nsignal TERM\n",
       {"lines"}, "signal TERM"},
      {"the mouse wheel, in and out about the pointer, with a chain going on",
       "key Enter\n" + click(100, 200) + click(300, 250) + move(350, 200) + "wheel up\nwheel up\n" + click(400, 100) +
           move(200, 300) + "wheel down\n" + kPark,
       {"lines"}, "wheel up"},
      {"QU and its answers end it", "key Enter\n" + click(100, 200) + click(200, 220) + "type QU\ntype n\ntype q\n",
       {"lines"}, "type QUnq"},
  };
  for (const auto& c : cases) {
    const auto lines = eventLines(expectRecordingReplaysTheSession(c.what, c.events, c.drew));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.recorded), lines.end()) << c.what << ": " << c.recorded;
  }
}

TEST(RecordedReplay, AFunctionKeyIsRecordedAsTheCharactersItDelivered) {
  // F4 programmed with CI in the start directory's configuration instead of the shipped PA.
  const Prepare f4IsCircle = [](const Session& s) {
    std::ifstream in(std::string(KORVANE_DATA_DIR) + "/config.fil", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string config = all.str();
    // The line ends on both sides keep a longer line that merely contains PA from matching. The
    // replacement has the same six characters, so nothing else in the file shifts.
    const auto at = config.find("\r\nPA\r\n");
    ASSERT_NE(at, std::string::npos) << "F4's code in the shipped configuration";
    config.replace(at, 6, "\r\nCI\r\n");
    s.writeFile("config.fil", config);
  };
  const std::string recording = expectRecordingReplaysTheSession(
      "F4 programmed", "key Enter\nkey F4\n" + click(200, 200) + click(230, 240) + kPark, {"circles"}, f4IsCircle);
  // Each character as the program read it: the mouse may be read between the two.
  std::string typed;
  // The characters are gathered across type lines, since "type CI" and "type C" followed later by
  // "type I" are both right. The key's own name must not appear, as a replay would then expand it
  // a second time through the configuration.
  for (const auto& l : eventLines(recording)) {
    if (l.rfind("type ", 0) == 0) typed += l.substr(5);
    EXPECT_NE(l, "key F4") << recording;
  }
  EXPECT_EQ(typed, "CI") << recording;
}

TEST(RecordedReplay, WritesWhatTheProgramTookWithTheTimeBetween) {
  Session original, scratch;
  // The wait of 1.3 is written as 1.25. With the last 0.1 the session is 0.15 ahead of the
  // recording, less than a quarter second, so no line follows the release.
  const auto r = original.run("key Enter\ntype ZA\nkey Esc\nwait 1.3\n" + click(100, 100) + "move 100 100\nwait 0.1\n",
                              {"--record", scratch.path("rec.events")});
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string recording = scratch.readFile("rec.events");
  const auto all = splitLines(recording);
  // Fatal if it fails, because the loop below indexes the first four lines.
  ASSERT_GE(all.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(all[i].rfind("# ", 0), 0u) << "an opening comment: " << all[i];
  EXPECT_NE(recording.find("# start directory: " + original.dir() + "\n"), std::string::npos) << recording;
  // The title screen's timed wait took the first key at once; a move to where the pointer already is
  // changed nothing the program saw; the wait after the last event is written, rounded down.
  EXPECT_EQ(eventLines(recording),
            (std::vector<std::string>{"clock 01-01-2000 09:00:00", "waited 0", "key Enter", "type ZA", "key Esc",
                                      "wait 1.25", "move 100 100", "press left", "release left"}));
  EXPECT_EQ(all.back(), "# the session ended with status 0");
}

TEST(RecordedReplay, AnUnwritableRecordingLeavesTheSessionAsItWouldBe) {
  const std::string events = "key Enter\n" + click(100, 200) + click(200, 250) + "type ZA\n" + kPark;
  Session plain;
  // The same events without --record give the dump and screen that the runs with a failing target
  // have to match.
  const auto expected = plain.run(events);
  ASSERT_EQ(expected.status, 0) << expected.errors;
  for (const std::string& target : {plain.path("missing/rec.events"), std::string("/dev/full")}) {
    Session s;
    const auto r = s.run(events, {"--record", target});
    EXPECT_EQ(r.status, 0) << target;
    EXPECT_EQ(occurrences(r.errors, "korvane: cannot record to " + target + ": "), 1) << r.errors;
    // One line end in the whole of stderr: the message is there once, as checked above, and
    // nothing stands beside it.
    EXPECT_EQ(occurrences(r.errors, "\n"), 1) << "nothing else on stderr: " << r.errors;
    ASSERT_TRUE(r.dump.is_object()) << target;
    for (const char* table : {"lines", "strokes", "circles", "blocks"}) EXPECT_EQ(r.dump[table], expected.dump[table]);
    replay::differingPixels(expected.screen, r.screen, "unrecorded");
  }
}

TEST(RecordedReplay, ARecordedWindowSessionMayLeaveItsFinalFilesButEventsStayTheReplays) {
  Session s;
  s.writeFile("e.txt", "key Enter\n");
  // No display: a window session that gets past the options fails to open its window, status 1.
  auto korvane = [&](const std::string& args) {
    // The command changes into the session's directory, so the relative names in the arguments and
    // the two output files end up where readFile looks. Should the program hang, timeout ends it
    // with status 124, which matches neither of the statuses expected below.
    const std::string cmd = "cd '" + s.dir() + "' && DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER= timeout 20 '" +
                            std::string(KORVANE_BINARY) + "' " + args + " >out.txt 2>err.txt";
    // std::system returns a wait status, which has to be unpacked to get the exit code. An end by
    // a signal becomes -1.
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  // Status 2 is a refusal of the options themselves, before any window is tried.
  EXPECT_EQ(korvane("--events e.txt --record r.events ."), 2);
  EXPECT_NE(s.readFile("err.txt").find("--events, --screenshot and --dump belong to a --headless replay"),
            std::string::npos)
      << s.readFile("err.txt");
  // Status 1 shows that the options were accepted and the start got as far as the window, which
  // the emptied display variables keep from opening.
  EXPECT_EQ(korvane("--record r.events --dump d.json --screenshot s.png ."), 1);
  EXPECT_EQ(s.readFile("err.txt").find("belong to a --headless replay"), std::string::npos) << s.readFile("err.txt");
  EXPECT_FALSE(s.exists("r.events")) << "no window, no session to record";
}

}  // namespace
