// The calculator: its keys as a table of key sequences and displays, the keypad's cells, and CA at work.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/database.h"
#include "tools/calculator.h"
#include "ui/keypad.h"
#include "support/replay.h"

using calculator::CalculatorState;
using replay::Session;

namespace {

// Keys by their keypad labels; a run of digits and points is one key per character.
int codeOf(const std::string& label) {
  static const std::vector<std::pair<std::string, int>> kLabels = {
      {"7", 11},   {"4", 12},   {"1", 13},   {"0", 14},   {"10X", 15}, {"X-Y", 16}, {"8", 21},  {"5", 22},
      {"2", 23},   {".", 24},   {"9", 31},   {"6", 32},   {"3", 33},   {"=", 34},   {"CNV", 35}, {"X^2", 36},
      {"/", 41},   {"*", 42},   {"-", 43},   {"+", 44},   {"CL", 51},  {"CE", 52},  {"STO", 53}, {"RCL", 54},
      {"1/X", 55}, {"SQR", 56}, {"SIN", 61}, {"COS", 62}, {"TAN", 63}, {"ATN", 64}, {"PI", 65},  {"+-", 66}};
  for (const auto& [l, c] : kLabels)
    if (l == label) return c;
  ADD_FAILURE() << "no key " << label;
  return 0;
}

std::vector<int> codes(const std::string& keys) {
  std::vector<int> out;
  std::istringstream in(keys);
  std::string word;
  while (in >> word) {
    const bool number = word.find_first_not_of("0123456789.") == std::string::npos && word != "10X";
    if (number && word.size() > 1)
      for (char ch : word) out.push_back(codeOf(std::string(1, ch)));
    else
      out.push_back(codeOf(word));
  }
  return out;
}

CalculatorState press(const std::string& keys, CalculatorState c = {}) {
  for (int code : codes(keys)) c = calculator::calculatorKey(c, code);
  return c;
}

class CalculatorKeys : public ::testing::Test {
 protected:
  void SetUp() override { db::settings = db::Settings{}; }
  void TearDown() override { db::settings = db::Settings{}; }
};

}  // namespace

TEST_F(CalculatorKeys, SequencesShowTheirResults) {
  struct Case {
    const char* keys;
    const char* line;     // what the display line shows
    const char* display;  // calculatorDisplay, which "=" inserts into a typed entry
  } cases[] = {
      {"2 + 3 =", " 5", " 5"},
      // "=" again repeats the operation with the now empty second operand (0).
      {"2 + 3 = =", " 5", " 5"},
      // The second "+" replaces the pending operation and throws the 3 away.
      {"2 + 3 + 4 =", " 6", " 6"},
      {"9 SQR", " 3", " 3"},
      // After 5 + 9 the root is taken of the first operand.
      {"5 + 9 SQR", " 2.236068", " 2.236068"},
      {"30 SIN", " .5", " .5"},
      {"60 COS", " .5", " .5"},
      {"45 TAN", " 1", " 1"},
      {"1 ATN", " 45", " 45"},
      {"16 +- SQR", " 4", " 4"},  // the root of the absolute value
      {"7 X^2", " 49", " 49"},
      {"5 +-", "-5", "-5"},
      {"4 1/X", " .25", " .25"},
      {"0 1/X", "0", ""},  // nothing for 0
      {"2 10X", " 100", " 100"},
      {"-", "", ""},
      {"123 10X", "ERROR", "ERROR"},
      {"99 10X", "ERROR", "ERROR"},  // 10^99 is beyond single precision
      {"8 / 0 =", "ERROR", "ERROR"},
      {"7 / 2 =", " 3.5", " 3.5"},
      {"4 * 2.5 =", " 10", " 10"},
      {"3 - 8 =", "-5", "-5"},
      {"PI", " 3.141593", " 3.141593"},
      {"2 * PI =", " 6.283186", " 6.283186"},  // the operand is the written " 3.141593"
      {"8 - 2 X-Y =", "-6", "-6"},
      {"5 CE 7", "7", ""},
      {"5 + 6 CE 7 =", " 12", " 12"},
      {"2 + 3 = CL 7", "7", ""},
      // Digits after a result extend the second operand.
      {"2 + 3 = 4 =", " 9", " 9"},
      // A result outside the single-precision range changes nothing.
      {"38 10X X^2", " 1E+38", " 1E+38"},
      {"38 10X * 38 10X =", " 1E+38", " 1E+38"},
      // Memories: STO right after a first number stores the empty second operand, after a result the result.
      {"4 + 5 = STO 1 CL RCL 1", " 9", ""},
      {"7 STO 3 CL RCL 3", " 0", ""},
      {"7 + 2 STO 4 CL RCL 4", " 2", ""},
      // A point names no memory: STO still waits for its digit.
      {"4 + 5 = STO . 2 CL RCL 2", " 9", ""},
      // An operator ends the store mode: the digit after it is typed, not a memory.
      {"STO + 5", "5", ""},
      {"RCL 6", " 0", ""},
  };
  for (const auto& c : cases) {
    const CalculatorState s = press(c.keys);
    EXPECT_EQ(s.line, c.line) << c.keys;
    EXPECT_EQ(s.display, c.display) << c.keys;
  }
}

TEST_F(CalculatorKeys, OperandsAndModesAfterEachKindOfKey) {
  CalculatorState s = press("2 + 3 =");
  EXPECT_EQ(s.currentOperand, 2);
  EXPECT_EQ(s.operand1, " 5");
  EXPECT_EQ(s.operand2, "");
  EXPECT_EQ(s.pendingOperation, 4);
  s = press("*", s);
  EXPECT_EQ(s.pendingOperation, 2);
  s = press("5 X^2", s);  // a function key works on the first operand
  EXPECT_EQ(s.currentOperand, 1);
  EXPECT_EQ(s.operand1, " 25");
  EXPECT_EQ(s.operand2, "5");
  s = press("X-Y", s);
  EXPECT_EQ(s.operand1, "5");
  EXPECT_EQ(s.operand2, " 25");
  EXPECT_EQ(s.line, " 25") << "X-Y leaves the display line alone";
  s = press("CL", s);
  EXPECT_EQ(s.operand1, "");
  EXPECT_EQ(s.operand2, "");
  EXPECT_EQ(s.currentOperand, 1);
  EXPECT_EQ(s.pendingOperation, 0);
  // "=" without a pending operation does nothing.
  s = press("8 =", s);
  EXPECT_EQ(s.line, "8");
  EXPECT_EQ(s.display, "");
  // The memories outlive CL; STO then RCL leaves only the recall waiting.
  s = press("CL 6 * 7 = STO 9 CL", s);
  EXPECT_FLOAT_EQ(s.memories[9], 42.0f);
  s = press("STO RCL", s);
  EXPECT_FALSE(s.storeMode);
  EXPECT_TRUE(s.recallMode);
  s = press("9", s);
  EXPECT_FALSE(s.recallMode);
  EXPECT_EQ(s.operand1, " 42");
  // 10X works on the current operand without switching to the first; its text may have two characters.
  s = press("CL 1 + 3 10X", s);
  EXPECT_EQ(s.currentOperand, 2);
  EXPECT_EQ(s.operand2, " 1000");
  EXPECT_EQ(s.operand1, "1");
  s = press("CL 2 + 3 = +- +- 10X", s);  // " 5" written by the calculator counts its blank: two characters
  EXPECT_EQ(s.line, " 100000");
  s = press("CL 2 + 3 = 10X", s);  // " 5" as the first operand: 10^5 is taken from the current, empty, second
  EXPECT_EQ(s.line, " 1");
  s = press("CL 2 + 3 = SQR 10X", s);
  EXPECT_EQ(s.line, "ERROR") << "the root of 5 is written with more than two characters";
  // Each function key and the clear keys end a waiting mode.
  for (const char* key : {"CL", "CE", "+", "X-Y", "PI", "SIN", "10X", "CNV", "1/X", "+-"}) {
    CalculatorState m = press("STO");
    m = press(key, m);
    EXPECT_FALSE(m.storeMode) << key;
  }
}

TEST_F(CalculatorKeys, ConvertWritesTheDisplayInTheDrawingUnits) {
  struct Case {
    const char* units;
    int places;
    const char* keys;
    const char* line;
  } cases[] = {
      {"FIS", 2, "40.5 +- +-", " 3-4-8"},
      // A negative value goes through the same formulas: its feet are the floor of v / 12.
      {"FIS", 2, "6 +-", "-1-6-0"},
      {"fif", 2, "40.5 +- +-", " 3'-4 1/2\""},
      {"FIF", 2, "23.99 +- +-", " 2'-0\""},
      {"FIF", 2, "35 +- +-", " 2'-11\""},
      {"IF", 2, ".25 +- +-", "  1/4\""},
      {"IF", 2, "11.97 +- +-", " 12\""},
      {"FID", 2, "40.5 +- +-", " 3'-4.5\""},
      {"FID", 0, "40.5 +- +-", " 3'-5\""},
      {"mm", 2, "12.345 +- +-", " 12.35mm"},
      {"FIS", 2, "", " 0-0-0"},  // nothing shown yet: the value of an empty display is 0
  };
  for (const auto& c : cases) {
    db::settings.unitsName = c.units;
    db::settings.decimalPlaces = c.places;
    const CalculatorState before = press(c.keys);
    const CalculatorState after = press("CNV", before);
    EXPECT_EQ(after.line, c.line) << c.units << " " << c.keys;
    EXPECT_EQ(after.display, before.display) << "CNV changes only the display line";
  }
}

TEST(CalculatorKeyboard, OnlyTheKeypadsCharactersAreTaken) {
  const std::string taken = "1234567890/*-+=. ";
  const int expected[] = {13, 23, 33, 12, 22, 32, 11, 21, 31, 14, 41, 42, 43, 44, 34, 24, 51};
  for (std::size_t i = 0; i < taken.size(); ++i)
    EXPECT_EQ(calculator::keyCodeForKey(std::string(1, taken[i])), expected[i]) << taken[i];
  EXPECT_EQ(calculator::keyCodeForKey("\r"), 34) << "Enter";
  EXPECT_EQ(calculator::keyCodeForKey(std::string("\0\x53", 2)), 51) << "Delete";
  for (const std::string& other : {std::string("a"), std::string("C"), std::string("\b"), std::string("\x1b"),
                                   std::string("\0\x48", 2), std::string("\0\x3b", 2), std::string(",")})
    EXPECT_EQ(calculator::keyCodeForKey(other), 0);
}

// Every pixel of the keypad and around it maps to the cell the design's column and row edges give.
TEST(KeypadCells, EveryPointMapsToItsCell) {
  db::settings = db::Settings{};
  const int b = db::settings.drawBottom;
  struct Span {
    int first, last;
  };
  const Span columns[] = {{515, 530}, {531, 546}, {547, 562}, {563, 578}, {579, 610}, {611, 638}};
  const Span rows[] = {{1, 12}, {13, 22}, {23, 32}, {33, 42}, {43, 52}, {53, 62}, {63, 72}};
  auto index = [](const auto& spans, int v) {
    int i = 1;
    for (const Span& s : spans) {
      if (v >= s.first && v <= s.last) return i;
      ++i;
    }
    return 0;
  };
  for (int x = 505; x <= 645; ++x)
    for (int y = b - 3; y <= b + 76; ++y) {
      const int c = index(columns, x), r = index(rows, y - b);
      ASSERT_EQ(menus::keypadCode(x, y), c && r ? c * 10 + r : 0) << x << "," << y;
    }
  EXPECT_EQ(menus::keypadCode(515, b + 1), 11);
  EXPECT_EQ(menus::keypadCode(638, b + 72), 67);
  EXPECT_EQ(menus::keypadCode(639, b + 30), 0) << "the right edge line is no key";
}

// ---- CA at work, through the replay ----

namespace {

constexpr int kBottom = 407;  // drawBottom of the 480-row screen
constexpr int kLineX = 520, kLineY = kBottom + 64;

// The middle of a key's cell, from the design's column and row edges.
std::string clickKey(int code) {
  const int columnEdges[][2] = {{515, 530}, {531, 546}, {547, 562}, {563, 578}, {579, 610}, {611, 638}};
  const int rowEdges[][2] = {{1, 12}, {13, 22}, {23, 32}, {33, 42}, {43, 52}, {53, 62}};
  const auto* c = columnEdges[code / 10 - 1];
  const auto* r = rowEdges[code % 10 - 1];
  return replay::click((c[0] + c[1] + 1) / 2, kBottom + (r[0] + r[1] + 1) / 2);
}

std::string clickKeys(const std::vector<int>& keys) {
  std::string events;
  for (int k : keys) events += clickKey(k);
  return events;
}

// The last text the display line was given (white; the old text is taken away in black first).
std::string lastLine(const std::vector<replay::DrawnText>& texts, bool& found) {
  found = false;
  std::string line, erased;
  for (const auto& t : texts) {
    if (t.x != kLineX || t.y != kLineY) continue;
    if (t.colour == 0) {
      erased = t.text;
      continue;
    }
    EXPECT_EQ(t.colour, 15) << t.text;
    if (found) {
      EXPECT_EQ(erased, line) << "the text shown before is the one taken away";
    }
    line = t.text;
    found = true;
  }
  return line;
}

}  // namespace

// Each cell, clicked in its middle, works its own key: a short run of clicks per key whose result only
// that key gives.  The two-cell keys are clicked in both their cells.
TEST(Calculator, EachKeypadCellClickedWorksItsKey) {
  struct Probe {
    std::vector<int> keys;
    const char* line;
  } probes[] = {
      {{51, 11}, "7"}, {{51, 21}, "8"}, {{51, 31}, "9"}, {{51, 12}, "4"}, {{51, 22}, "5"}, {{51, 32}, "6"},
      {{51, 13}, "1"}, {{51, 23}, "2"}, {{51, 33}, "3"}, {{51, 14}, "0"}, {{51, 24}, "."},
      {{51, 21, 41, 23, 34}, " 4"}, {{51, 21, 42, 23, 34}, " 16"}, {{51, 21, 43, 23, 34}, " 6"},
      {{51, 21, 44, 23, 34}, " 10"},
      {{51, 22, 51, 11}, "7"},  // CL: not 57
      {{51, 22, 52, 11}, "7"},  // CE
      {{51, 12, 44, 22, 34, 53, 13, 51, 54, 13}, " 9"},  // STO and RCL
      {{51, 33, 14, 61}, " .5"}, {{51, 32, 14, 62}, " .5"}, {{51, 12, 22, 63}, " 1"}, {{51, 13, 64}, " 45"},
      {{51, 23, 15}, " 100"}, {{51, 33, 25}, " 1000"},
      {{51, 21, 42, 22, 34, 35}, " 3'-4\""}, {{51, 21, 42, 32, 34, 45}, " 4'-0\""},  // CNV in the shipped FIF
      {{51, 12, 55}, " .25"}, {{51, 65}, " 3.141593"},
      {{51, 21, 43, 23, 16, 34}, "-6"}, {{51, 31, 43, 12, 26, 34}, "-5"},  // X-Y: 2 - 8 and 4 - 9
      {{51, 11, 36}, " 49"}, {{51, 32, 46}, " 36"}, {{51, 31, 56}, " 3"}, {{51, 22, 66}, "-5"},
  };
  Session s;
  std::string events = "key Enter\nmove 300 300\ntype CA\n";
  for (std::size_t i = 0; i < std::size(probes); ++i)
    events += clickKeys(probes[i].keys) + replay::texts(s, "p" + std::to_string(i) + ".json");
  const auto r = s.run(events + "key Esc\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  for (std::size_t i = 0; i < std::size(probes); ++i) {
    bool found = false;
    const std::string line = lastLine(replay::readTexts(s.path("p" + std::to_string(i) + ".json")), found);
    EXPECT_TRUE(found) << "probe " << i;
    EXPECT_EQ(line, probes[i].line) << "probe " << i;
  }
}

TEST(Calculator, TypedKeysAndTheDisplayLine) {
  Session s;
  // Typed keys, Enter for "=", the space bar and Delete for CL; letters are not keys.
  const auto r = s.run("key Enter\nmove 300 300\ntype CA\ntype 12*3\n" + replay::texts(s, "typed.json") +
                       "key Enter\n" + replay::texts(s, "enter.json") + "type 4 x9\n" + replay::texts(s, "space.json") +
                       "key Delete\ntype 2/4=\n" + replay::texts(s, "delete.json") + "key Esc\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  bool found = false;
  EXPECT_EQ(lastLine(replay::readTexts(s.path("typed.json")), found), "3");
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("typed.json")), kLineX, kLineY, 15, "12"));
  EXPECT_EQ(lastLine(replay::readTexts(s.path("enter.json")), found), " 36");
  EXPECT_EQ(lastLine(replay::readTexts(s.path("space.json")), found), "9") << "the space cleared the 4";
  EXPECT_EQ(lastLine(replay::readTexts(s.path("delete.json")), found), " .5");
  EXPECT_EQ(r.dump["settings"]["calculatorDisplay"], " .5");
  // The display line on the screen: white digits in the row below the keys, nothing else in that row.
  EXPECT_GT(r.screen.count(520, kLineY, 543, kLineY + 7, 15), 0);
  EXPECT_EQ(r.screen.count(516, kLineY, 638, kLineY + 7, 15) + r.screen.count(516, kLineY, 638, kLineY + 7, 0),
            123 * 8);
}

// A second number shown over a longer first one leaves none of the first behind.
TEST(Calculator, TheDisplayLineIsClearedWhole) {
  Session shown, fresh;
  const auto r = shown.run("key Enter\nmove 300 300\ntype CA\ntype 888888\nkey Delete\ntype 1\nkey Esc\n");
  const auto f = fresh.run("key Enter\nmove 300 300\ntype CA\ntype 1\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(f.status, 0) << f.errors;
  EXPECT_EQ(replay::differingPixels(f.screen, r.screen, "calculator_line", 515, kBottom, 639, 479), 0);
}

TEST(Calculator, ALongNumberStaysInsideTheFrame) {
  Session s;
  const auto r = s.run("key Enter\nmove 300 300\ntype CA\ntype 12345678901234567890\n" + replay::texts(s, "long.json") +
                       replay::shot(s, "long.png") + "key Esc\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  bool found = false;
  EXPECT_EQ(lastLine(replay::readTexts(s.path("long.json")), found), "12345678901234") << "as much as fits";
  const auto shot = replay::readPng(s.path("long.png"));
  EXPECT_EQ(shot.count(639, kLineY, 639, kLineY + 7, 7), 8) << "the keypad's right edge is whole";
}

TEST(Calculator, TheMarkGoesAndThePointerComesBackWithItsRange) {
  Session s;
  const auto r = s.run("key Enter\nmove 300 300\n" + replay::shot(s, "before.png") + "type CA\nmove 100 100\n" +
                       replay::shot(s, "clamped.png") + "move 530 430\nmove 600 450\n" + replay::shot(s, "mark.png") +
                       "key Esc\n" + replay::shot(s, "after.png") + "move 300 470\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto before = replay::readPng(s.path("before.png"));
  // Over the keys the mark follows the pointer: a 12 x 8 outline in exclusive-or white.
  const auto mark = replay::readPng(s.path("mark.png"));
  EXPECT_EQ(replay::differingPixels(before, mark, "mark_elsewhere", 0, 0, 639, kBottom), 0)
      << "the crosshair stays where it was";
  int changed = 0;
  for (int y = 446; y <= 453; ++y)
    for (int x = 594; x <= 605; ++x)
      if (mark.at(x, y) != before.at(x, y)) {
        EXPECT_EQ(mark.at(x, y), before.at(x, y) ^ 15) << x << "," << y;
        ++changed;
      }
  EXPECT_EQ(changed, 2 * 12 + 2 * 6);
  // The pointer could not leave the keys: the mark stood at the corner of its range.
  const auto clamped = replay::readPng(s.path("clamped.png"));
  EXPECT_EQ(clamped.at(515, kBottom + 3), before.at(515, kBottom + 3) ^ 15);
  EXPECT_EQ(clamped.at(526, kBottom + 10), before.at(526, kBottom + 10) ^ 15);
  // Escape takes the mark away and puts the pointer back.
  // (The read-out row is left out: the message area is cleared after every command.)
  const auto after = replay::readPng(s.path("after.png"));
  EXPECT_EQ(replay::differingPixels(before, after, "calculator_after", 0, 0, 639, 470), 0);
  EXPECT_EQ(replay::differingPixels(before, after, "calculator_after_keypad", 280, 471, 639, 479), 0);
  // The pointer has its own range again: down to the row under the drawing area.
  EXPECT_EQ(r.dump["settings"]["cursorX"], 300);
  EXPECT_EQ(r.dump["settings"]["cursorY"], kBottom + 1);
}

TEST(Calculator, StateOutlivesTheCommandAndTheRegenerationShowsTheDisplay) {
  Session s;
  const auto r = s.run("key Enter\nmove 300 300\ntype CA\ntype 2+3=7\nkey Esc\n" + replay::texts(s, "flush.json") +
                       "type RG\n" + replay::texts(s, "rg.json") + "type CA\n" + clickKey(16) +
                       replay::texts(s, "xy.json") + "type =\n" + replay::texts(s, "again.json") + "key Esc\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  bool found = false;
  EXPECT_EQ(lastLine(replay::readTexts(s.path("rg.json")), found), " 5") << "the regeneration shows the result";
  EXPECT_TRUE(found);
  lastLine(replay::readTexts(s.path("xy.json")), found);
  EXPECT_FALSE(found) << "X-Y leaves the display line as the screen shows it";
  // The operands were kept: after X-Y the sum is 7 + 5.
  EXPECT_EQ(lastLine(replay::readTexts(s.path("again.json")), found), " 12");
}

TEST(Calculator, TheResultGoesIntoALinesOffsetWithEquals) {
  Session s;
  // A chain is open at (100, 200); the calculator works out 6 * 7 and the offset takes it with "=".
  const auto r = s.run("key Enter\nclick left 100 200\ntype CA\ntype 6*7=\nkey Esc\ntype =\n" +
                       replay::texts(s, "entry.json") + "type ,10\nkey Enter\nmove 600 390\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("entry.json")), 10, 420, 14, "x,y  42"));
  ASSERT_EQ(r.dump["lineCount"], 1);
  const auto& l = r.dump["lines"][0];
  EXPECT_FLOAT_EQ(l[0].get<float>(), 100);
  EXPECT_FLOAT_EQ(l[1].get<float>(), 200);
  EXPECT_FLOAT_EQ(l[2].get<float>(), 142);
  EXPECT_FLOAT_EQ(l[3].get<float>(), 190);
}

TEST(Calculator, BackspaceAfterEqualsStopsAtThePrompt) {
  Session s;
  // " 5" comes in with "=": two Backspaces take it back, a third only beeps and leaves "x,y " whole.
  const auto r = s.run("key Enter\nmove 300 300\ntype CA\ntype 2+3=\nkey Esc\ntype =\nkey Backspace\nkey Backspace\n" +
                       replay::texts(s, "two.json") + "key Backspace\n" + replay::texts(s, "three.json") + "key Esc\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("two.json")), 10, 420, 14, "x,y "));
  std::string last;
  for (const auto& t : replay::readTexts(s.path("three.json")))
    if (t.x == 10 && t.y == 420 && t.colour == 14) last = t.text;
  EXPECT_EQ(last, "x,y ");
  ASSERT_EQ(r.dump["beeps"].size(), 1u);
  EXPECT_EQ(r.dump["beeps"][0][0], 2000);
  EXPECT_EQ(r.dump["beeps"][0][1], 2);
}

TEST(Calculator, PickedFromTheFileMenu) {
  // File menu, row 15: "Calculator".
  Session typed, picked;
  const std::string keys = "type 6*7=\nkey Esc\n";
  const auto t = typed.run("key Enter\nmove 300 300\ntype CA\n" + keys);
  const auto p = picked.run("key Enter\n" + replay::move(20, 14) + replay::click(20, 14) + replay::move(30, 159) +
                            replay::click(30, 159) + keys);
  ASSERT_EQ(t.status, 0) << t.errors;
  ASSERT_EQ(p.status, 0) << p.errors;
  EXPECT_EQ(t.dump["settings"]["calculatorDisplay"], " 42");
  EXPECT_EQ(p.dump["settings"]["calculatorDisplay"], " 42");
}
