// Reading the items of config.fil: numbers in free format, strings up to a comma, key codes.
#include <gtest/gtest.h>

#include "core/config.h"

TEST(ConfigItems, NumbersTakeBlanksAndRoundToIntegers) {
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. 99999 is refused, not
  // clamped.
  struct Case {
    const char* line;
    bool ok;
    int value;
  } cases[] = {{" 15 ", true, 15}, {"-1 ", true, -1}, {" 2.5 ", true, 2}, {" 3.5", true, 4},
               {"", false, 0},     {" x ", false, 0},  {" 12abc", false, 0}, {" 99999 ", false, 0}};
  for (const auto& c : cases) {
    // No case expects -77, so a success that leaves v unset fails. After a refusal v is not
    // checked.
    int v = -77;
    EXPECT_EQ(config::parseInteger(c.line, v), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.line;
    }
  }
}

// The two-character form has a fixed width: Z is padded with a blank, ZWX is cut to ZW.
TEST(ConfigItems, StringsStopAtACommaAndSkipLeadingBlanks) {
  EXPECT_EQ(config::parseString("  FIS"), "FIS");
  EXPECT_EQ(config::parseString("mm,rest"), "mm");
  EXPECT_EQ(config::parseString(""), "");
  EXPECT_EQ(config::parseTwoCharacters("ZA"), "ZA");
  EXPECT_EQ(config::parseTwoCharacters("Z"), "Z ");
  EXPECT_EQ(config::parseTwoCharacters("ZWX"), "ZW");
}
