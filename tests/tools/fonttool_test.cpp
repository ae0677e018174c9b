// The font tool: which glyph sources it refuses, the exact text.fnt bytes, and the shipped font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/fonttool/fontsource.h"

namespace {

using fonttool::Step;

// Reads in binary so that fonts can be compared byte for byte. A file that cannot be opened gives
// an empty string, which then fails the size or content check of the caller.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The points alternate between (7,9) and (1,3), so an even count ends on D7,9 and an odd one on
// D1,3: steps(3) is "  M1,3 D7,9 D1,3". It is always a single source line, which keeps the line
// numbers in the cases easy to follow.
std::string steps(int count) {  // a move and then draws, all on the grid
  std::string s = "  M1,3";
  for (int i = 1; i < count; ++i) s += (i % 2) ? " D7,9" : " D1,3";
  return s + "\n";
}

struct RefusedCase {
  const char* name;
  std::string source;
  std::string glyph;  // how the message must name the glyph
  int line;           // the source line the message must point at
  std::string why;    // a word of the reason
};

// GoogleTest finds this by the argument's type and uses it to describe the parameter. Without it a
// failure would show the bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class Refused : public testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, NamesGlyphAndLine) {
  const RefusedCase& c = GetParam();
  const fonttool::Source source = fonttool::parseSource(c.source, "src.glyphs");
  ASSERT_FALSE(source.ok());
  EXPECT_TRUE(source.glyphs.empty());
  EXPECT_NE(source.error.find("src.glyphs:" + std::to_string(c.line) + ":"), std::string::npos) << source.error;
  EXPECT_NE(source.error.find(c.glyph), std::string::npos) << source.error;
  EXPECT_NE(source.error.find(c.why), std::string::npos) << source.error;
}

const std::string kGoodA = "glyph 65 A\n  M1,3 D4,9 D7,3\nend\n";

INSTANTIATE_TEST_SUITE_P(
    Source, Refused,
    testing::Values(
        RefusedCase{"TwentyOneSteps", "glyph 65 A\n" + steps(21) + "end\n", "glyph 65 'A'", 2, "more than 20"},
        RefusedCase{"TwentyOneStepsOverTwoLines", "glyph 66 B\n" + steps(20) + "  D4,4\nend\n", "glyph 66 'B'", 3,
                    "more than 20"},
        RefusedCase{"CoordinateZero", "glyph 67 C\n  M1,3 D0,5\nend\n", "glyph 67 'C'", 2, "outside 1..10"},
        RefusedCase{"CoordinateEleven", "glyph 67 C\n  M1,3 D2,11\nend\n", "glyph 67 'C'", 2, "outside 1..10"},
        RefusedCase{"CoordinateNotADigit", "glyph 68 D\n  M1,3 Dx,5\nend\n", "glyph 68 'D'", 2, "not M or D"},
        RefusedCase{"CoordinateNotWhole", "glyph 68 D\n  M1,3 D2.5,5\nend\n", "glyph 68 'D'", 2, "not M or D"},
        RefusedCase{"BeyondTheAdvance", "glyph 69 E\n  M1,3 D8,3\nend\n", "glyph 69 'E'", 2, "beyond the advance"},
        RefusedCase{"UnknownPenLetter", "glyph 70 F\n  M1,3 L2,5\nend\n", "glyph 70 'F'", 2, "not M or D"},
        RefusedCase{"MissingComma", "glyph 70 F\n  M13\nend\n", "glyph 70 'F'", 2, "not M or D"},
        RefusedCase{"StartsWithDraw", "glyph 71 G\n  D1,3 D4,9\nend\n", "glyph 71 'G'", 2, "first step must be a move"},
        RefusedCase{"NoEndBeforeNextGlyph", "glyph 72 H\n  M1,3 D1,9\nglyph 73 I\n  M4,3 D4,9\nend\n",
                    "glyph 72 'H'", 1, "no \"end\""},
        RefusedCase{"NoEndBeforeEndOfFile", kGoodA + "\nglyph 74 J\n  M6,9 D6,4\n", "glyph 74 'J'", 5, "no \"end\""},
        RefusedCase{"WordsAfterEnd", "glyph 75 K\n  M1,3 D1,9\nend K\n", "glyph 75 'K'", 3, "follow \"end\""},
        RefusedCase{"DefinedTwice", kGoodA + "glyph 65 A\n  M1,3 D1,9\nend\n", "glyph 65 'A'", 4, "defined twice"},
        RefusedCase{"CodeZero", "glyph 0\nend\n", "glyph 0", 1, "outside 1..126"},
        RefusedCase{"Code127", "glyph 127\nend\n", "glyph 127", 1, "outside 1..126"},
        RefusedCase{"CharacterDoesNotMatchCode", "glyph 66 C\n  M1,3 D1,9\nend\n", "glyph 66 'B'", 1, "does not match"},
        RefusedCase{"StrokesInEnter", "glyph 13\n  M1,3 D1,9\nend\n", "glyph 13", 2, "no strokes"},
        RefusedCase{"StrokesInEscape", "glyph 27\n  M1,3\nend\n", "glyph 27", 2, "no strokes"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// There is no glyph to name here, so only the line is checked: the steps follow the three lines of
// the good glyph.
TEST(FontSource, StepsOutsideAGlyphAreRefusedWithTheirLine) {
  const fonttool::Source source = fonttool::parseSource(kGoodA + "  M1,3 D2,2\n", "src.glyphs");
  ASSERT_FALSE(source.ok());
  EXPECT_NE(source.error.find("src.glyphs:4:"), std::string::npos) << source.error;
}

TEST(FontSource, ReadsCommentsLabelsAndStepsOverSeveralLines) {
  const std::string text =
      "# a comment\n"
      "glyph 35 #\n"
      "  # a comment inside the glyph\n"
      "  M3,4 D3,9\r\n"
      "\tM1,5   D7,5\n"
      "end\n"
      "glyph 32\n"
      "end\n";
  const fonttool::Source source = fonttool::parseSource(text, "src.glyphs");
  ASSERT_TRUE(source.ok()) << source.error;
  ASSERT_EQ(source.glyphs.size(), 2u);
  EXPECT_EQ(source.glyphs[0].code, 35);
  EXPECT_EQ(source.glyphs[0].line, 2);
  const std::vector<Step> expected = {{'M', 3, 4}, {'D', 3, 9}, {'M', 1, 5}, {'D', 7, 5}};
  EXPECT_EQ(source.glyphs[0].steps, expected);
  EXPECT_EQ(source.glyphs[1].code, 32);
  EXPECT_TRUE(source.glyphs[1].steps.empty());
}

// The accepted side of the limits: x from 1 to 7, y from 1 to 10, and exactly 20 steps. The
// refused cases stand one past each of the upper limits, with x = 8, y = 11 and 21 steps.
TEST(FontSource, GridCornersAndTwentyStepsAreAccepted) {
  const fonttool::Source source =
      fonttool::parseSource("glyph 1\n  M1,1 D7,10 D1,10 D7,1\nend\nglyph 2\n" + steps(20) + "end\n", "src.glyphs");
  ASSERT_TRUE(source.ok()) << source.error;
  ASSERT_EQ(source.glyphs.size(), 2u);
  EXPECT_EQ(source.glyphs[1].steps.size(), 20u);
}

// Record layout: pen codes, then x digits, then y digits; digit = coordinate - 1.
TEST(FontRecord, HasExactBytes) {
  const fonttool::Source source =
      fonttool::parseSource("glyph 65 A\n  M1,3 D4,10 D7,3  M2,5 D6,5\nend\n", "src.glyphs");
  ASSERT_TRUE(source.ok()) << source.error;
  const fonttool::Record record = fonttool::buildRecord(source.glyphs.at(0));
  // The x values 1, 4, 7, 2, 6 become 03615 and the y values 3, 10, 3, 5, 5 become 29244. Each of
  // the three fields is filled up to 20 places, the pen codes with the end code and the digits
  // with '0', which makes 60 bytes.
  const std::string expected = "MDDMD" + std::string(15, '\x1b') +  //
                               "03615" + std::string(15, '0') +     //
                               "29244" + std::string(15, '0');
  EXPECT_EQ(std::string(record.begin(), record.end()), expected);
}

// For step n the pen code is at n - 1, the x digit at n + 19 and the y digit at n + 39, so the
// last step uses bytes 19, 39 and 59. With 19 steps those three hold the end code and two zeros.
TEST(FontRecord, EndCodeTakesTheStepAfterTheLastOnlyWhenOneIsFree) {
  const fonttool::Source source =
      fonttool::parseSource("glyph 1\n" + steps(19) + "end\nglyph 2\n" + steps(20) + "end\n", "src.glyphs");
  ASSERT_TRUE(source.ok()) << source.error;
  const fonttool::Record nineteen = fonttool::buildRecord(source.glyphs.at(0));
  const fonttool::Record twenty = fonttool::buildRecord(source.glyphs.at(1));
  EXPECT_EQ(nineteen[18], 'D');
  EXPECT_EQ(nineteen[19], '\x1b');
  EXPECT_EQ(nineteen[39], '0');
  EXPECT_EQ(nineteen[59], '0');
  // Step 20 of the full glyph is a real point, the last zig-zag to (7,9), and no end code follows.
  EXPECT_EQ(std::count(twenty.begin(), twenty.begin() + 20, '\x1b'), 0);
  EXPECT_EQ(twenty[19], 'D');
  EXPECT_EQ(twenty[39], '6');
  EXPECT_EQ(twenty[59], '8');
  // With no end code to stop it, the reader has to stop after 20 steps by itself and not take the
  // x digits for pen codes.
  EXPECT_EQ(fonttool::decodeRecord(std::string_view(twenty.data(), twenty.size())).size(), 20u);
}

// The glyphs are given out of order, so a builder that wrote them one after another would fail.
// The file always has all 126 records: 126 * 60 = 7560 bytes.
TEST(FontFile, PutsRecordNAtItsOffsetAndLeavesTheRestEmpty) {
  const fonttool::Source source = fonttool::parseSource(
      "glyph 126 ~\n  M1,6 D7,7\nend\nglyph 1\n  M2,2 D3,3\nend\nglyph 32\nend\nglyph 66 B\n  M1,3 D1,9\nend\n",
      "src.glyphs");
  ASSERT_TRUE(source.ok()) << source.error;
  const std::string font = fonttool::buildFont(source.glyphs);
  ASSERT_EQ(font.size(), 126u * 60u);
  // Codes start at 1, so record 66 begins at 65 * 60 = 3900.
  auto record = [&](int code) { return font.substr(static_cast<std::size_t>(code - 1) * 60, 60); };
  EXPECT_EQ(record(1), "MD" + std::string(18, '\x1b') + "12" + std::string(18, '0') + "12" + std::string(18, '0'));
  EXPECT_EQ(record(66).substr(0, 3), "MD\x1b");
  EXPECT_EQ(record(66).substr(20, 2), "00");
  EXPECT_EQ(record(66).substr(40, 2), "28");
  EXPECT_EQ(record(126).substr(0, 3), "MD\x1b");
  EXPECT_EQ(record(126).substr(20, 2), "06");
  // A glyph without steps, such as 32 here, and a code that the source does not define give the
  // same record. The codes checked include the neighbours of the defined ones, where a record
  // written at the wrong offset would show.
  const std::string empty = std::string(20, '\x1b') + std::string(40, '0');
  for (int code : {2, 8, 13, 27, 31, 32, 65, 67, 125}) EXPECT_EQ(record(code), empty) << "code " << code;
}

// The reader's view of a record, as the text placement reads it.
TEST(FontRecord, DecodesAsTheReaderDoes) {
  // Unknown pen code moves, a non-digit counts as digit 0, the end code stops.
  std::string record = "MxD\x1b" "D" + std::string(15, ' ') + "09a5" + std::string(16, '0') + "9 3" + std::string(17, '0');
  // The second step has the pen code x and is taken as a move; its y is a blank, which reads as 0
  // and gives 1. The third has 'a' for x, again 1, and '3' for y, which gives 4. The end code in
  // fourth place hides the 5 and the D behind it.
  const std::vector<Step> expected = {{'M', 1, 10}, {'M', 10, 1}, {'D', 1, 4}};
  EXPECT_EQ(fonttool::decodeRecord(record), expected);
}

std::filesystem::path sourcePath() { return std::filesystem::path(KORVANE_SOURCE_DIR) / "data" / "font.glyphs"; }

fonttool::Source shippedSource() { return fonttool::parseSource(readFile(sourcePath()), "font.glyphs"); }

// Needs a font of full length, since substr() throws when the start lies past the end; the tests
// check the size or the source first. The steps are returned by value and do not refer to the
// font.
std::vector<Step> shippedGlyph(const std::string& font, int code) {
  return fonttool::decodeRecord(std::string_view(font).substr(static_cast<std::size_t>(code - 1) * 60, 60));
}

// Goes through the built records and not the parsed source, so the encoding is checked along with
// the drawing. Codes 33 to 126 must start with a move and draw at least one line, and codes 1 to
// 32, the blank among them, must hold no steps.
TEST(ShippedFont, EveryPrintableCharacterIsAUsableGlyph) {
  const fonttool::Source source = shippedSource();
  ASSERT_TRUE(source.ok()) << source.error;
  const std::string font = fonttool::buildFont(source.glyphs);
  ASSERT_EQ(font.size(), 126u * 60u);
  for (int code = 33; code <= 126; ++code) {
    SCOPED_TRACE("code " + std::to_string(code) + " '" + std::string(1, static_cast<char>(code)) + "'");
    const std::vector<Step> glyph = shippedGlyph(font, code);
    ASSERT_FALSE(glyph.empty());
    EXPECT_EQ(glyph.front().pen, 'M');
    EXPECT_TRUE(std::any_of(glyph.begin(), glyph.end(), [](const Step& s) { return s.pen == 'D'; }));
    for (const Step& s : glyph) {
      EXPECT_GE(s.x, 1);
      EXPECT_LE(s.x, 7);
      EXPECT_GE(s.y, 1);
      EXPECT_LE(s.y, 10);
    }
  }
  for (int code = 1; code <= 32; ++code) EXPECT_TRUE(shippedGlyph(font, code).empty()) << "code " << code;
}

// Starts above the top of the grid, so a glyph without steps gives 99 and fails the check for the
// base line.
int lowest(const std::vector<Step>& glyph) {
  int y = 99;
  for (const Step& s : glyph) y = std::min(y, s.y);
  return y;
}
// Starts below the grid for the same reason: an empty glyph gives 0 and cannot pass for a letter.
int highest(const std::vector<Step>& glyph) {
  int y = 0;
  for (const Step& s : glyph) y = std::max(y, s.y);
  return y;
}

// Keeps the lettering even: capitals and digits from base line 3 to cap height 9, lower case
// on the base line with only g j p q y reaching down to the descender line.
TEST(ShippedFont, KeepsCapHeightBaseLineAndDescenders) {
  const fonttool::Source source = shippedSource();
  ASSERT_TRUE(source.ok()) << source.error;
  const std::string font = fonttool::buildFont(source.glyphs);
  const std::string capitals = "ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789";  // Q's tail dips below
  for (char c : capitals) {
    const auto glyph = shippedGlyph(font, c);
    EXPECT_EQ(highest(glyph), 9) << c;
    EXPECT_EQ(lowest(glyph), 3) << c;
  }
  for (char c = 'a'; c <= 'z'; ++c) {
    const auto glyph = shippedGlyph(font, c);
    const bool descends = std::string("gjpqy").find(c) != std::string::npos;
    EXPECT_EQ(lowest(glyph), descends ? 1 : 3) << c;
    // Lower case has no single height: the top may lie anywhere from 7 to 9, which leaves room for
    // short letters beside tall ones.
    EXPECT_LE(highest(glyph), 9) << c;
    EXPECT_GE(highest(glyph), 7) << c;
  }
}

// Compares the text.fnt in the data directory with one built here from the source, so a font that
// was not rebuilt after a change to the glyphs fails. A plain comparison keeps 7560 bytes full of
// end codes out of the failure message.
TEST(ShippedFont, BuiltTextFntIsExactlyWhatTheSourceGives) {
  const fonttool::Source source = shippedSource();
  ASSERT_TRUE(source.ok()) << source.error;
  const std::string built = readFile(std::filesystem::path(KORVANE_DATA_DIR) / "text.fnt");
  ASSERT_EQ(built.size(), 126u * 60u);
  EXPECT_TRUE(built == fonttool::buildFont(source.glyphs));
}

// Runs the real program in a directory of its own, to cover what the library tests cannot: the
// arguments, the exit status and the files written.
class FontToolProgram : public testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps test processes that run at the same time out of each other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("korvane_fonttool_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The paths are quoted so that blanks in them do no harm. The result is what std::system
  // returns, so it is only good for telling zero from not zero. Each call overwrites in.glyphs and
  // err.txt, so a message has to be read before the next run.
  int run(const std::string& source, const std::string& output) {
    std::ofstream(dir_ / "in.glyphs", std::ios::binary) << source;
    const std::string command = std::string("\"") + KORVANE_FONTTOOL + "\" \"" + (dir_ / "in.glyphs").string() +
                                "\" \"" + (dir_ / output).string() + "\" 2>\"" + (dir_ / "err.txt").string() + "\"";
    return std::system(command.c_str());
  }
  std::filesystem::path dir_;
};

TEST_F(FontToolProgram, WritesTheFontAndRefusesABadSourceWithAMessage) {
  ASSERT_EQ(run(kGoodA, "good.fnt"), 0) << readFile(dir_ / "err.txt");
  const fonttool::Source source = fonttool::parseSource(kGoodA, "x");
  EXPECT_TRUE(readFile(dir_ / "good.fnt") == fonttool::buildFont(source.glyphs));

  EXPECT_NE(run("glyph 65 A\n  D1,3\nend\n", "bad.fnt"), 0);
  // A refused source must leave no output file at all, so that a later build step cannot pick up a
  // broken or empty font.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "bad.fnt"));
  const std::string message = readFile(dir_ / "err.txt");
  EXPECT_NE(message.find(":2: glyph 65 'A'"), std::string::npos) << message;
}

}  // namespace
