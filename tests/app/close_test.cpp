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

// A close request while a command waits says how to go on, under the command's own rows, and the
// next key takes the words away again, leaving the message area as it was.
TEST(CloseButton, InsideACommandSaysHowToGoOn) {
  Session s;
  const std::string placing = "key Enter\n" + replay::move(300, 300) + "wait 1\ntype TP\n" + replay::click(100, 200) +
                              "type A\n" + replay::shot(s, "before.png");
  const auto r = s.run(placing + "close\n" + replay::texts(s, "t.json") + replay::shot(s, "hint.png") + "type B\n" +
                       replay::shot(s, "after.png") + "key Esc\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto texts = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(replay::hasText(texts, 10, 445, 15, "Finish the command or press Esc,"));
  EXPECT_TRUE(replay::hasText(texts, 10, 453, 15, "then close the window."));
  const auto before = replay::readPng(s.path("before.png")), hint = replay::readPng(s.path("hint.png")),
             after = replay::readPng(s.path("after.png"));
  ASSERT_EQ(hint.width, 640);
  EXPECT_GT(hint.count(2, 445, 279, 460, 15), 100) << "the words are on the screen";
  EXPECT_EQ(replay::differingPixels(before, after, "close-hint", 0, 445, 279, 460), 0) << "and gone after the next key";
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "TP") << "the close ran no QU";
  EXPECT_GT(r.dump["strokes"].size(), 0u) << "the typing went on";
}
