// Typed coordinate entries: plain, feet-and-inches, slope, angle and arrow forms, and where each places the point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/typedparse.h"

namespace {

constexpr float kTan30TimesTen = 5.7735f;
constexpr float kLoose = 1e-4f;

struct OffsetCase {
  const char* entry;
  bool placed;
  float x, y;
  float tolerance;  // 0: exact
};

std::ostream& operator<<(std::ostream& os, const OffsetCase& c) { return os << "entry [" << c.entry << "]"; }

class OffsetTable : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(OffsetTable, GivesTheOffset) {
  const OffsetCase& c = GetParam();
  const auto r = typedparse::parse(c.entry, false, "x,y ", "", 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(r.pointPlaced, c.placed);
  if (c.tolerance == 0.0f) {
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(r.y, c.y);
  } else {
    EXPECT_NEAR(r.x, c.x, c.tolerance);
    EXPECT_NEAR(r.y, c.y, c.tolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Examples, OffsetTable,
    ::testing::Values(OffsetCase{"10,5", true, 10, 5, 0}, OffsetCase{"-2'6,0", true, -30, 0, 0},
                      OffsetCase{"3'6,1'", true, 42, 12, 0}, OffsetCase{"12,1/2", true, 12, 6, 0},
                      OffsetCase{"10,30D", true, 10, kTan30TimesTen, kLoose}, OffsetCase{"5,90D", true, 0, 5, 0}));

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, OffsetTable,
    ::testing::Values(
        // The sign of a plain number is applied once.
        OffsetCase{"-5,3", true, -5, 3, 0},
        // 270 degrees is straight up like 90; the negative angles go down.
        OffsetCase{"5,270D", true, 0, 5, 0}, OffsetCase{"5,-90D", true, 0, -5, 0},
        OffsetCase{"5,-270D", true, 0, -5, 0}, OffsetCase{"-5,90D", true, 0, -5, 0},
        // The angle form measures from |x|, so the point goes left and still up.
        OffsetCase{"-10,30D", true, -10, kTan30TimesTen, kLoose},
        OffsetCase{"10,30d", true, 10, kTan30TimesTen, kLoose},
        OffsetCase{"10,-30D", true, 10, -kTan30TimesTen, kLoose},
        // The slope form takes |x| too, and the sign of the rise.
        OffsetCase{"-12,1/2", true, -12, 6, 0}, OffsetCase{"12,-1/4", true, 12, -3, 0},
        // A leading minus makes feet and inches negative together; a minus on the inches alone is theirs.
        OffsetCase{"1,-2'6", true, 1, -30, 0}, OffsetCase{"2'-6,0", true, 18, 0, 0},
        OffsetCase{"1'6", true, 18, 0, 0}, OffsetCase{"0,1'", true, 0, 12, 0},
        OffsetCase{"7", true, 7, 0, 0}, OffsetCase{"10,0,5", true, 10, 0, 0}, OffsetCase{"abc", true, 0, 0, 0},
        OffsetCase{"5',", true, 60, 0, 0}));

INSTANTIATE_TEST_SUITE_P(
    ErrorPaths, OffsetTable,
    ::testing::Values(
        OffsetCase{"", false, 0, 0, 0},
        // Ending right after the feet mark places nothing but still returns x.
        OffsetCase{"5'", false, 60, 0, 0}, OffsetCase{"-5'", false, -60, 0, 0},
        // A zero run gives no rise.
        OffsetCase{"12,1/0", true, 12, 0, 0}, OffsetCase{"12,3/", true, 12, 0, 0},
        // Off the 16-bit screen at zoom 1: 10 * 4000 and 10 * tan(89.99) are replaced by 0.
        OffsetCase{"10,4000/1", true, 10, 0, 0}, OffsetCase{"10,89.99D", true, 10, 0, 0},
        // Just inside the limit the slope stays.
        OffsetCase{"10,3200/1", true, 10, 32000, 0}));

TEST(TypedParse, ZoomDecidesWhenASlopeOrAngleIsTooBig) {
  auto r = typedparse::parse("10,2000/1", false, "x,y ", "", 1.0f, 0, 0);
  EXPECT_EQ(r.y, 20000.0f);
  r = typedparse::parse("10,2000/1", false, "x,y ", "", 2.0f, 0, 0);
  EXPECT_EQ(r.y, 0.0f);
  EXPECT_TRUE(r.pointPlaced);

  r = typedparse::parse("10,80D", false, "x,y ", "", 1.0f, 0, 0);
  EXPECT_NEAR(r.y, 56.7128f, 1e-3f);
  r = typedparse::parse("10,80D", false, "x,y ", "", 1000.0f, 0, 0);
  EXPECT_EQ(r.y, 0.0f);

  // Plain numbers have no such limit.
  r = typedparse::parse("10,40000", false, "x,y ", "", 1.0f, 0, 0);
  EXPECT_EQ(r.y, 40000.0f);
}

TEST(TypedParse, DrawingResizeStopsAfterX) {
  auto r = typedparse::parse("1.5", false, "Input actual distance 1.5", "DZ", 1.0f, 50, 60);
  EXPECT_FALSE(r.pointPlaced);
  EXPECT_EQ(r.x, 1.5f);
  r = typedparse::parse("1.5,3", false, "", "DZ", 1.0f, 50, 60);
  EXPECT_FALSE(r.pointPlaced);
  EXPECT_EQ(r.x, 1.5f);
  EXPECT_EQ(r.y, 0.0f);
  r = typedparse::parse("2'6", false, "", "DZ", 1.0f, 0, 0);
  EXPECT_EQ(r.x, 30.0f);
}

TEST(TypedParse, PlacesThePointFromTheAnchorWithYUpward) {
  const auto r = typedparse::parse("10,5", false, "x,y ", "", 2.0f, 100.25f, 200.5f);
  ASSERT_TRUE(r.pointPlaced);
  EXPECT_EQ(r.nextX, 120.25f);
  EXPECT_EQ(r.nextY, 190.5f);
  EXPECT_EQ(r.cursorX, 120);
  EXPECT_EQ(r.cursorY, 190);  // 190.5 rounds to the even neighbour
}

TEST(TypedParse, CursorRoundsHalvesToEven) {
  auto r = typedparse::parse("1,0", false, "", "", 1.0f, 0.5f, 3.5f);
  EXPECT_EQ(r.cursorX, 2);
  EXPECT_EQ(r.cursorY, 4);
  r = typedparse::parse("0,0", false, "", "", 1.0f, 2.5f, 2.5f);
  EXPECT_EQ(r.nextX, 2.5f);
  EXPECT_EQ(r.cursorX, 2);
  EXPECT_EQ(r.cursorY, 2);
}

TEST(TypedParse, NinetyDegreesPutsThePointOnTheAnchorColumn) {
  const auto r = typedparse::parse("5,90D", false, "", "", 1.5f, 10.0f, 20.0f);
  EXPECT_EQ(r.nextX, 10.0f);
  EXPECT_EQ(r.nextY, 12.5f);
}

struct ArrowCase {
  std::string buffer;  // starts with the extended key code: a zero byte and the scan code
  const char* prompt;
  bool placed;
  float x, y;
};

std::ostream& operator<<(std::ostream& os, const ArrowCase& c) { return os << "arrow prompt [" << c.prompt << "]"; }

class ArrowTable : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowTable, MovesInTheArrowsDirection) {
  const ArrowCase& c = GetParam();
  const auto r = typedparse::parse(c.buffer, true, c.prompt, "", 1.0f, 0, 0);
  EXPECT_EQ(r.pointPlaced, c.placed) << c.prompt;
  EXPECT_EQ(r.x, c.x) << c.prompt;
  EXPECT_EQ(r.y, c.y) << c.prompt;
}

const std::string kRight = std::string(1, '\0') + "M";
const std::string kLeft = std::string(1, '\0') + "K";
const std::string kUp = std::string(1, '\0') + "H";
const std::string kDown = std::string(1, '\0') + "P";

INSTANTIATE_TEST_SUITE_P(
    Arrows, ArrowTable,
    ::testing::Values(ArrowCase{kRight + "7", "right 7", true, 7, 0}, ArrowCase{kLeft + "7", "left 7", true, -7, 0},
                      ArrowCase{kUp + "7", "up 7", true, 0, 7}, ArrowCase{kDown + "7", "down 7", true, 0, -7},
                      ArrowCase{kRight + "2'6", "right 2'6", true, 30, 0},
                      ArrowCase{kLeft + "2'6", "left 2'6", true, -30, 0},
                      ArrowCase{kDown + "1'", "down 1'", true, 0, -12},
                      // Enter straight after the arrow, or after Backspace ate into the key code: no
                      // distance, no point (not a zero-length line at the anchor).
                      ArrowCase{kRight, "right ", false, 0, 0},
                      ArrowCase{std::string(1, '\0'), "up ", false, 0, 0}));

TEST(TypedParse, ArrowCodeIsNotReadOutsideArrowMode) {
  // Without arrow mode the same text is an ordinary entry: VAL of a zero byte is 0.
  const auto r = typedparse::parse(kRight + "7", false, "right 7", "", 1.0f, 0, 0);
  EXPECT_EQ(r.x, 0.0f);
}

TEST(StartEntry, ArrowPromptLosesItsPrefix) {
  const auto e = typedparse::startEntry("arrowkeyright ", kRight, "");
  EXPECT_EQ(e.prompt, "right ");
  EXPECT_TRUE(e.arrowMode);
  EXPECT_EQ(e.buffer, kRight);
  EXPECT_FALSE(e.equalsAtOnce);
  EXPECT_EQ(typedparse::startEntry("arrowkeyup ", kUp, "").prompt, "up ");
}

TEST(StartEntry, EqualsTakesTheCalculatorAtOnceExceptForS) {
  auto e = typedparse::startEntry("x,y =", "=", "");
  EXPECT_EQ(e.prompt, "x,y ");
  EXPECT_EQ(e.buffer, "");
  EXPECT_TRUE(e.equalsAtOnce);
  EXPECT_FALSE(e.arrowMode);

  e = typedparse::startEntry("x,y =", "=", "S");
  EXPECT_EQ(e.prompt, "x,y =");
  EXPECT_EQ(e.buffer, "=");
  EXPECT_FALSE(e.equalsAtOnce);
}

TEST(StartEntry, OrdinaryKeyStartsTheBuffer) {
  const auto e = typedparse::startEntry("Locate new location 5", "5", "MO");
  EXPECT_EQ(e.prompt, "Locate new location 5");
  EXPECT_EQ(e.buffer, "5");
  EXPECT_FALSE(e.arrowMode);
  EXPECT_FALSE(e.equalsAtOnce);
}

TEST(StartEntry, ArrowEntryParsesThroughTheStrippedPrompt) {
  const auto e = typedparse::startEntry("arrowkeyleft ", kLeft, "");
  // The editor appends each typed key to both the prompt and the buffer.
  const auto r = typedparse::parse(e.buffer + "4", e.arrowMode, e.prompt + "4", "", 2.0f, 100.0f, 100.0f);
  ASSERT_TRUE(r.pointPlaced);
  EXPECT_EQ(r.nextX, 92.0f);
  EXPECT_EQ(r.nextY, 100.0f);
}

}  // namespace

// A figure single precision cannot hold, or a point it would carry beyond the float range, is
// refused: no point, offsets 0.  Figures a float holds are taken however large.
TEST(TypedParse, FiguresBeyondSinglePrecisionAreRefused) {
  const std::string forty(40, '9');
  struct Case {
    std::string entry, code;
    float zoom;
    bool refused;
  } cases[] = {
      {"1e39", "  ", 1, true},
      {"1e39,0", "  ", 1, true},
      {"5,1e39", "  ", 1, true},
      {"-" + forty + ",2", "  ", 1, true},
      {"1e39'6,0", "  ", 1, true},
      {"1'" + forty + ",0", "  ", 1, true},
      {"1e39'", "  ", 1, true},  // ends after the feet mark, and still refused
      {"5,3/1e39", "  ", 1, true},
      {"5,1e39D", "  ", 1, true},
      {"1e39", "DZ", 1, true},
      {"3e38,0", "  ", 2, true},  // the point on the screen passes the float range
      {"3e38,0", "  ", 1, false},
      {"-3.4e38,3.4e38", "  ", 1, false},
      {"1e38,0", "  ", 1, false},
      {"1e38", "DZ", 1, false},
      {"5,1e38/1e-38", "  ", 1, false},  // a slope too steep is put on the anchor's row, as always
  };
  for (const auto& c : cases) {
    const auto r = typedparse::parse(c.entry, false, "", c.code, c.zoom, 100, 200);
    EXPECT_EQ(r.refused, c.refused) << c.entry;
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y)) << c.entry;
    if (c.refused) {
      EXPECT_FALSE(r.pointPlaced) << c.entry;
      EXPECT_EQ(r.x, 0.0f) << c.entry;
    } else if (c.code != "DZ") {
      EXPECT_TRUE(r.pointPlaced) << c.entry;
      EXPECT_TRUE(std::isfinite(r.nextX) && std::isfinite(r.nextY)) << c.entry;
    }
  }
  // Arrow keys go through the same figure.
  EXPECT_TRUE(typedparse::parse(std::string("\0M1e39", 6), true, "right ", "", 1, 0, 0).refused);
}
