// The fields of the program's text files and the free format of the numbers it writes.
#include <gtest/gtest.h>

#include "formats/textfields.h"

TEST(TextFields, SplitAsTheDosProgramReadThem) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> fields;
  } cases[] = {
      {"one a line", "Title\r\nOUT.TXT\r\nNAME?\r\n", {"Title", "OUT.TXT", "NAME?"}},
      {"a comma ends a field", "LI 0,0,10,10\r\n", {"LI 0", "0", "10", "10"}},
      {"quotes keep commas", "\"LI 0,0,10,10\"\r\n\"OR100,50\"", {"LI 0,0,10,10", "OR100,50"}},
      {"blanks before and after dropped", "   *IF SMITH goto :END   \r\n", {"*IF SMITH goto :END"}},
      {"quoted blanks kept", "\"  two  \"\r\n", {"  two  "}},
      {"after the closing quote up to the comma skipped", "\"A,B\" junk,C\r\n", {"A,B", "C"}},
      {"blank lines give nothing", "A\r\n\r\n   \r\nB\n", {"A", "B"}},
      {"an empty field between commas", "A,,B", {"A", "", "B"}},
      {"Ctrl+Z ends the text", std::string("A\r\nB\r\n\x1a" "C\r\n"), {"A", "B"}},
      {"an unclosed quote ends with the line", "\"open\r\nnext", {"open", "next"}},
      {"nothing", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(formats::textfields::splitFields(c.text), c.fields) << c.what;
}

TEST(TextFields, FreeFormatNumbers) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{10, " 10 "}, {-3, "-3 "}, {12.5, " 12.5 "}, {0.25, " .25 "}, {0, " 0 "}, {1.5e7, " 1.5E+07 "}};
  for (const auto& c : cases) EXPECT_EQ(formats::textfields::freeNumber(c.value), c.text) << c.value;
}

TEST(TextFields, LinesEndWithCrLf) {
  const auto bytes = formats::textfields::textLines({"OR 10 / 20 ", " 3  4 "});
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "OR 10 / 20 \r\n 3  4 \r\n");
  EXPECT_TRUE(formats::textfields::textLines({}).empty());
}
