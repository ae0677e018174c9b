// The recovery of unsaved work when one accident follows another: a second end without a word, a
// damaged work file, recovery files that cannot be written, a signal before the drawing exists.
#include <gtest/gtest.h>

#include "support/replay.h"

using replay::hasText;
using replay::Session;

namespace {
// Two lines, then the chain ends.
const char* kDraw = "key Enter\nclick left 100 200\nclick left 200 250\nclick left 300 150\nclick middle\n";
const char* kRecoveryFiles[] = {"plotwork.fil", "name", "chaiback"};
}  // namespace

// The start that restores a killed run keeps the recovery files: when that run ends without a word
// too (here the replay simply ends, as a kill -9 or a power cut would end it), the next start still
// brings the drawing back.  Saving, loading another drawing and quitting are what remove them.
TEST(Recovery, TheFilesStayUntilTheDrawingIsSavedLoadedOverOrQuit) {
  Session s;
  const auto killed = s.run(std::string(kDraw) + "signal TERM\n");
  ASSERT_EQ(killed.status, 128 + 15) << killed.errors;
  const auto first = s.run("move 10 30\n");
  ASSERT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.dump["lines"], killed.dump["lines"]);
  for (const char* f : kRecoveryFiles) EXPECT_TRUE(s.exists(f)) << f;
  const auto second = s.run("wait 1\ntexts " + s.path("t.json") + "\nmove 10 30\n");
  ASSERT_EQ(second.status, 0) << second.errors;
  EXPECT_EQ(second.dump["lines"], killed.dump["lines"]) << "the second accident lost nothing";
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 428, 15, "Recovered unsaved drawing UNTITLED"));

  Session other;
  other.run("key Enter\nclick left 50 50\nclick left 60 90\nclick middle\ntype DS\ntype other\nkey Enter\n");
  struct Case {
    const char* what;
    const char* events;
  } cases[] = {
      {"saved", "type DS\ntype plan\nkey Enter\nmove 10 30\n"},
      {"loaded over", "type DL\ntype other\nkey Enter\nmove 10 30\n"},
      {"quit", "type QU\nkey N\nkey Q\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session t;
    t.writeFile("OTHER.DWG", other.readFile("OTHER.DWG"));
    t.run(std::string(kDraw) + "signal TERM\n");
    const auto r = t.run(c.events);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["lineCount"], std::string(c.what) == "loaded over" ? 1 : 2);
    for (const char* f : kRecoveryFiles) EXPECT_FALSE(t.exists(f)) << f;
  }
}

// A work file that is empty or cut short is reported as DL reports a damaged drawing, and what it
// held is kept: not "Recovered unsaved drawing" over an empty screen.
TEST(Recovery, ADamagedWorkFileSaysWhatWasDamagedAndKeepsWhatItRead) {
  Session full;
  full.run(std::string(kDraw) + "signal TERM\n");
  const std::string intact = full.readFile("plotwork.fil");
  ASSERT_GT(intact.size(), 100u);
  struct Case {
    const char* what;
    std::string bytes;
    int lines;  // kept
    const char* reason;
  } cases[] = {
      {"empty", "", 0, "plotwork.fil is empty"},
      // The header (units "FIS"), the six line columns in their 2000-float chunks, half a count.
      {"cut after the lines", intact.substr(0, 52 + 12 + 6 * 8000 + 2), 2, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.writeFile("plotwork.fil", c.bytes);
    s.writeFile("name", full.readFile("name"));
    s.writeFile("chaiback", "\r\n");
    const auto r = s.run("wait 1\ntexts " + s.path("t.json") + "\nmove 10 30\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto texts = replay::readTexts(s.path("t.json"));
    EXPECT_TRUE(hasText(texts, 10, 428, 14, "Drawing file damaged:"));
    if (c.reason) {
      EXPECT_TRUE(hasText(texts, 10, 436, 14, c.reason));
    }
    int reasons = 0;
    for (const auto& t : texts) {
      EXPECT_EQ(t.text.find("Recovered"), std::string::npos) << t.text;
      if (t.x == 10 && t.y == 436 && t.colour == 14 && !t.text.empty()) ++reasons;
    }
    EXPECT_EQ(reasons, 1) << "one reason";
    EXPECT_EQ(r.dump["lineCount"], c.lines);
    EXPECT_TRUE(s.exists("chaiback")) << "the damaged file is not thrown away unasked";
  }
}

// A signal while the recovery files cannot be written: the terminal is told why before the end.
TEST(Recovery, RecoveryFilesThatCannotBeWrittenAtASignalAreReportedOnStderr) {
  struct Case {
    const char* code;
    const char* reason;
  } cases[] = {{"61", "the disk is full"}, {"75", "access denied"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Session s;
    const auto r = s.run(std::string(kDraw) + "signal HUP\n", {"--fail-writes", c.code});
    EXPECT_EQ(r.status, 128 + 1);
    EXPECT_NE(r.errors.find("the unsaved drawing could not be kept: "), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("plotwork.fil cannot be written (" + std::string(c.reason) + ")"), std::string::npos)
        << r.errors;
    EXPECT_FALSE(s.exists("chaiback"));
  }
  Session s;
  const auto r = s.run(std::string(kDraw) + "signal TERM\n");
  EXPECT_EQ(r.errors, "") << "a signal with the work kept says nothing";
}

// The handlers are in place before the journal exists: a signal at the title screen ends the run
// through its own end, which takes the journal away.
TEST(Recovery, ASignalAtTheTitleScreenLeavesNothingBehind) {
  for (const char* sig : {"TERM", "INT"}) {
    SCOPED_TRACE(sig);
    Session s;
    const auto r = s.run(std::string("signal ") + sig + "\n");
    EXPECT_EQ(r.status, 128 + (std::string(sig) == "TERM" ? 15 : 2)) << r.errors;
    EXPECT_FALSE(s.exists("text1.tmp"));
    EXPECT_FALSE(s.exists("chaiback"));
  }
}

// A replay that stops at an event the program never takes ends by its own choice: the unsaved
// drawing is not mistaken for work an accident left behind.
TEST(Recovery, AStalledReplayLeavesNoRecoveryFiles) {
  Session s;
  const auto r = s.run(std::string(kDraw) + "waited 1\n");
  EXPECT_EQ(r.status, 3) << r.errors;
  for (const char* f : kRecoveryFiles) EXPECT_FALSE(s.exists(f)) << f;
  EXPECT_EQ(r.errors.find("unsaved drawing"), std::string::npos) << r.errors;
}
