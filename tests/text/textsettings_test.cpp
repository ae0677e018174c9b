// TZ, TA, TW and TL: the value typed, what is stored, and the status fields redrawn.
#include <gtest/gtest.h>

#include "support/replay.h"

using replay::hasText;
using replay::Session;

// Runs each command in its own session and compares the setting found in the final dump, so a
// refused or cancelled entry must leave the starting value.
TEST(TextSettings, EachCommandStoresItsValue) {
  struct Case {
    const char* keys;
    const char* setting;
    // The size is typed in eighths of the stored factor, so 16 is stored as 2.0; the width loses
    // its sign, and the x after -45 does not spoil the number.
    float value;
  } cases[] = {
      {"type TZ\ntype 16\nkey Enter\n", "textSize", 2.0f},
      {"type TZ\ntype -3\nkey Enter\n", "textSize", 1.0f},  // not greater than 0: unchanged
      {"type TZ\ntype 16\nkey Esc\n", "textSize", 1.0f},
      {"type TA\ntype 30\nkey Enter\n", "textAngle", 30.0f},
      {"type TA\ntype -45x\nkey Enter\n", "textAngle", -45.0f},
      {"type TW\ntype -2\nkey Enter\n", "textWidthFactor", 2.0f},
      {"type TL\ntype 1.5\nkey Enter\n", "textLineSpacing", 1.5f},
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run(std::string("key Enter\n") + c.keys + "move 10 30\n");
    ASSERT_EQ(r.status, 0) << c.keys << r.errors;
    EXPECT_FLOAT_EQ(r.dump["settings"][c.setting].get<float>(), c.value) << c.keys;
  }
}

TEST(TextSettings, PromptsAndStatusFields) {
  Session s;
  // The first capture is taken while TW still waits for its value, so it holds the prompt and the
  // old width 1, not the 3 typed afterwards.
  const auto r = s.run("key Enter\ntype TW\ntexts " + s.path("a.json") + "\ntype 3\nkey Enter\ntype TZ\ntype 12\n"
                       "key Enter\nmove 10 30\ntexts " + s.path("b.json") + "\nmove 20 30\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto a = replay::readTexts(s.path("a.json"));
  EXPECT_TRUE(hasText(a, 10, 436, 15, "Currrent width = 1"));
  EXPECT_TRUE(hasText(a, 10, 420, 14, "Input text width factor "));
  const auto b = replay::readTexts(s.path("b.json"));
  // Colour 0 takes the old 8 away before 12 is drawn at the same place.
  EXPECT_TRUE(hasText(b, 284, 444, 0, "Text size = 8"));
  EXPECT_TRUE(hasText(b, 284, 444, 14, "Text size = 12"));
  EXPECT_TRUE(hasText(b, 284, 452, 14, "Text angle = 0"));
}
