// The block file's text: the exact bytes BS writes, and what BL's reader keeps of intact and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/blockfile.h"

using formats::blockfile::BlockLine;
using formats::blockfile::readBlockFile;

namespace {
std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }
std::string text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }
}  // namespace

TEST(BlockFile, FreeFormatNumbersHaveTheirBlanks) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{0, " 0 "}, {15, " 15 "}, {-3, "-3 "}, {12.5, " 12.5 "}, {0.5, " .5 "}, {7.204, " 7.204 "},
               {1.5e7, " 1.5E+07 "}, {-0.001, "-1E-03 "}, {1234567.0, " 1234567 "}, {0.1234567, " .1234567 "}};
  for (const auto& c : cases) EXPECT_EQ(formats::blockfile::freeNumber(c.value), c.text) << c.value;
}

TEST(BlockFile, WrittenOneItemALineWithCarriageReturns) {
  const std::vector<BlockLine> lines = {{15.0f, 10, 0, 20, 10}, {7.204f, -2.5f, 0.5f, 1.5e7f, -0.001f}};
  EXPECT_EQ(text(formats::blockfile::writeBlockFile(lines)),
            " 2 \r\n"
            " 15 \r\n"
            " 10  0  20  10 \r\n"
            " 7.204 \r\n"
            "-2.5  .5  1.5E+07 -1E-03 \r\n");
  EXPECT_EQ(text(formats::blockfile::writeBlockFile({})), " 0 \r\n");
}

TEST(BlockFile, WhatIsWrittenReadsBackInOrder) {
  const std::vector<BlockLine> lines = {{15, 10, 0, 20, 10}, {7, -2.5f, 0.25f, 100, -40}, {3.204f, 1e-3f, -7, 1e7f, 6}};
  const auto r = readBlockFile(formats::blockfile::writeBlockFile(lines), 100);
  EXPECT_TRUE(r.hasCount);
  EXPECT_FALSE(r.damaged) << r.note;
  EXPECT_FALSE(r.overLimit);
  EXPECT_EQ(r.lines, lines);
}

// Files written by hand or by other programs: commas, bare line feeds, signs, exponents in D.
TEST(BlockFile, NumbersSeparatedByBlanksCommasOrLineEnds) {
  struct Case {
    const char* what;
    const char* file;
    std::vector<BlockLine> lines;
  } cases[] = {
      {"commas", "2\n15\n10,0,20,10\n7\n1 , 2,3 ,4\n", {{15, 10, 0, 20, 10}, {7, 1, 2, 3, 4}}},
      {"all on one line", "1 14.204 -1 -2 +3 4.", {{14.204f, -1, -2, 3, 4}}},
      {"exponents", " 1 \r\n 1 \r\n 1E+02 2.5e-1 1D3 -4E0 \r\n", {{1, 100, 0.25f, 1000, -4}}},
      {"nothing after the count's lines is read", " 1 \r\n 1 \r\n 1  2  3  4 \r\n what follows\r\n", {{1, 1, 2, 3, 4}}},
      {"a DOS end-of-file mark ends the file", " 1 \r\n 1 \r\n 1  2  3  4 \r\n\x1A garbage", {{1, 1, 2, 3, 4}}},
      {"an empty block", " 0 \r\n", {}},
  };
  for (const auto& c : cases) {
    const auto r = readBlockFile(bytes(c.file), 100);
    EXPECT_TRUE(r.hasCount) << c.what;
    EXPECT_FALSE(r.damaged) << c.what << ": " << r.note;
    EXPECT_EQ(r.lines, c.lines) << c.what;
  }
}

// A damaged file keeps the lines read whole before the fault, and says what the fault was.
TEST(BlockFile, DamagedFilesKeepWhatCanBeReadAndSaySo) {
  const std::string one = " 1 \r\n 10  0  20  10 \r\n";  // attr 1, then its four ends
  struct Case {
    const char* what;
    std::string file;
    bool hasCount;
    std::size_t kept;
    const char* note;
  } cases[] = {
      {"empty", "", false, 0, "No line count at its start"},
      {"no count", "door\r\n 1 \r\n", false, 0, "No line count at its start"},
      {"cut inside the second line", " 3 \r\n" + one + " 1 \r\n 10  0", true, 1, "Ends after 1 of 3 lines"},
      {"cut before any line", " 2 \r\n", true, 0, "Ends after 0 of 2 lines"},
      {"garbage in the second line", " 2 \r\n" + one + " 7x \r\n 1  2  3  4 \r\n", true, 1, "Line 2 holds no number"},
      {"a number beyond the float range", " 2 \r\n" + one + " 1 \r\n 1E+39  0  0  0 \r\n", true, 1,
       "Line 2 holds no number"},
      {"no numbers as words", " 1 \r\n nan \r\n inf  0  0  0 \r\n", true, 0, "Line 1 holds no number"},
      {"hexadecimal is no number", " 1 \r\n 0x10 \r\n 1  2  3  4 \r\n", true, 0, "Line 1 holds no number"},
      {"a count far past the end", " 99999 \r\n" + one + one, true, 2, "Its line count is not valid"},
      {"a negative count", "-4 \r\n" + one, true, 1, "Its line count is not valid"},
      {"a count that is no whole number", " 1.5 \r\n" + one + one + " 1 ", true, 2, "Its line count is not valid"},
  };
  for (const auto& c : cases) {
    const auto r = readBlockFile(bytes(c.file), 100);
    EXPECT_TRUE(r.damaged) << c.what;
    EXPECT_EQ(r.hasCount, c.hasCount) << c.what;
    EXPECT_EQ(r.lines.size(), c.kept) << c.what;
    EXPECT_EQ(r.note, c.note) << c.what;
    EXPECT_LE(r.note.size(), 33u) << c.what << ": the message area is 33 characters wide";
    for (const auto& l : r.lines) EXPECT_EQ(l, (BlockLine{1, 10, 0, 20, 10})) << c.what;
  }
}

// The caller's room: more lines than it has are told apart from a file that only claims them.
TEST(BlockFile, TheLimitTellsAFileTooBigFromOneThatEndsEarly) {
  const std::string three = " 1 \r\n 1  2  3  4 \r\n 2 \r\n 1  2  3  4 \r\n 3 \r\n 1  2  3  4 \r\n";
  struct Case {
    std::string file;
    int limit;
    bool overLimit, damaged;
    std::size_t kept;
  } cases[] = {
      {" 3 \r\n" + three, 3, false, false, 3},
      {" 3 \r\n" + three, 2, true, false, 2},
      {" 3 \r\n" + three, 0, true, false, 0},
      {" 9 \r\n" + three, 3, false, true, 3},   // claims 9, holds 3: fits
      {" 9 \r\n" + three, 2, true, false, 2},   // more than the room: the rest is never read
      {"-1 \r\n" + three, 3, false, true, 3},
      {" 0 \r\n" + three, 0, false, false, 0},
  };
  for (const auto& c : cases) {
    const auto r = readBlockFile(bytes(c.file), c.limit);
    EXPECT_EQ(r.overLimit, c.overLimit) << c.file << " limit " << c.limit;
    EXPECT_EQ(r.damaged, c.damaged) << c.file << " limit " << c.limit;
    EXPECT_EQ(r.lines.size(), c.kept) << c.file << " limit " << c.limit;
  }
}
