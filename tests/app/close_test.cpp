// The window's close button: it asks to quit through QU, and only a key answers the question.
#include <gtest/gtest.h>

#include "support/replay.h"

using replay::Session;

namespace {

const char* kOneLine = "key Enter\nclick left 100 200\nclick left 200 200\nclick middle\n";

int shortBeeps(const replay::Result& r) {
  int n = 0;
  for (const auto& b : r.dump["beeps"]) n += b[0] == 2000 && b[1] == 1;
  return n;
}

}  // namespace

TEST(CloseButton, ASecondCloseAtTheQuestionOnlyBeepsAndTheDrawingStays) {
  Session s;
  const auto before = s.run(std::string(kOneLine));
  ASSERT_EQ(before.status, 0) << before.errors;
  const auto r = s.run(std::string(kOneLine) + "close\nwait 1\nclose\nwait 1\nclose\nwait 1\n" +
                       replay::dump(s, "d.json") + replay::texts(s, "t.json"));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto d = replay::readJson(s.path("d.json"));
  EXPECT_EQ(d["lineCount"], 1);
  EXPECT_EQ(d["settings"]["lastCommand"], "QU");
  // The two later requests found the question up: each one beeped, none answered it.
  EXPECT_EQ(shortBeeps(r) - shortBeeps(before), 2);
  const auto texts = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(replay::hasText(texts, 10, 420, 14, "QUIT!!  Save drawing first?"));
  EXPECT_FALSE(replay::hasText(texts, 10, 420, 0, "QUIT!!  Save drawing first?")) << "the question was answered";
  EXPECT_FALSE(replay::hasText(texts, 10, 420, 14, "(Q)uit or (C)ontinue"));
}

TEST(CloseButton, KeysAnswerTheQuestion) {
  struct Case {
    const char* what;
    const char* answers;
    bool ends;
  } cases[] = {
      {"no, then continue", "key N\nkey C\n", false},
      {"no, then quit", "key N\nkey Q\n", true},
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run(std::string(kOneLine) + "close\n" + c.answers + replay::dump(s, "d.json") + "move 300 300\n");
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    // A quit ends the program before the dump event is taken; continuing keeps the line.
    EXPECT_EQ(s.exists("d.json"), !c.ends) << c.what;
    EXPECT_EQ(r.dump["lineCount"], 1) << c.what;
  }
}
