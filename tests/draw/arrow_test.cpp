// Rotation of a point about a centre and the arrowheads built from it: geometry, slots, colours and capacity.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/database.h"
#include "draw/arrow.h"
#include "platform/display.h"

namespace {

// ---- rotatePoint ----

struct RotateCase {
  const char* name;
  float cx, cy, px, py, angle;
  float x, y;
};

std::ostream& operator<<(std::ostream& os, const RotateCase& c) { return os << c.name; }

class RotatePointTable : public ::testing::TestWithParam<RotateCase> {
 protected:
  void SetUp() override { db::settings = db::Settings{}; }
};

TEST_P(RotatePointTable, TurnsCounterClockwiseOnTheScreen) {
  const RotateCase& c = GetParam();
  float x = -999, y = -999;
  arrow::rotatePoint(c.cx, c.cy, c.px, c.py, x, y, c.angle);
  EXPECT_NEAR(x, c.x, 1e-4f);
  EXPECT_NEAR(y, c.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, RotatePointTable,
    ::testing::Values(RotateCase{"quarter_turn_goes_up", 0, 0, 10, 0, 90, 0, -10},
                      RotateCase{"half_turn", 0, 0, 10, 0, 180, -10, 0},
                      RotateCase{"quarter_back_goes_down", 0, 0, 10, 0, -90, 0, 10},
                      RotateCase{"full_turn", 0, 0, 10, 0, 360, 10, 0},
                      RotateCase{"about_a_centre", 100, 50, 110, 50, 90, 100, 40},
                      RotateCase{"forty_five", 0, 0, 10, 0, 45, 7.0710678f, -7.0710678f}));

// No turn must give the point back in every quadrant: a wrong quadrant correction shows here.
INSTANTIATE_TEST_SUITE_P(
    QuadrantsUnturned, RotatePointTable,
    ::testing::Values(RotateCase{"upper_right", 5, 5, 8, 1, 0, 8, 1}, RotateCase{"upper_left", 5, 5, 2, 1, 0, 2, 1},
                      RotateCase{"lower_left", 5, 5, 2, 9, 0, 2, 9}, RotateCase{"lower_right", 5, 5, 8, 9, 0, 8, 9},
                      RotateCase{"straight_up", 5, 5, 5, 1, 0, 5, 1}, RotateCase{"straight_down", 5, 5, 5, 9, 0, 5, 9},
                      RotateCase{"left", 5, 5, 1, 5, 0, 1, 5}, RotateCase{"centre", 5, 5, 5, 5, 30, 5, 5}));

// A quarter turn maps (dx, up) to (-up, dx).
INSTANTIATE_TEST_SUITE_P(
    QuadrantsQuarterTurn, RotatePointTable,
    ::testing::Values(RotateCase{"upper_right", 5, 5, 8, 1, 90, 1, 2}, RotateCase{"upper_left", 5, 5, 2, 1, 90, 1, 8},
                      RotateCase{"lower_left", 5, 5, 2, 9, 90, 9, 8}, RotateCase{"lower_right", 5, 5, 8, 9, 90, 9, 2},
                      RotateCase{"straight_up", 5, 5, 5, 1, 90, 1, 5},
                      RotateCase{"straight_down", 5, 5, 5, 9, 90, 9, 5}));

TEST(RotatePoint, MarksTheDrawingChanged) {
  db::settings = db::Settings{};
  db::settings.drawingChanged = db::kFalse;
  float x, y;
  arrow::rotatePoint(0, 0, 1, 0, x, y, 0);
  EXPECT_EQ(db::settings.drawingChanged, db::kTrue);
}

// ---- addArrowhead ----

class AddArrowhead : public ::testing::Test {
 protected:
  void SetUp() override {
    db::settings = db::Settings{};
    db::createTables();
    db::settings.currentColour = 12;
    db::settings.currentLineType = 204;
    db::settings.currentLayer = 3;
    platform::display::setMode(640, 480);
    platform::display::keepDrawnTexts(true);  // these tests read the texts drawn
    platform::display::takeDrawnTexts();
  }
  static void expectArm(int slot, float x1, float y1, float x2, float y2) {
    const auto& l = db::lines;
    EXPECT_NEAR(l.x1[slot], x1, 1e-4f) << "slot " << slot;
    EXPECT_NEAR(l.y1[slot], y1, 1e-4f) << "slot " << slot;
    EXPECT_NEAR(l.x2[slot], x2, 1e-4f) << "slot " << slot;
    EXPECT_NEAR(l.y2[slot], y2, 1e-4f) << "slot " << slot;
  }
};

TEST_F(AddArrowhead, ArmsOfAHorizontalArrowPointer) {
  db::settings.drawingChanged = db::kFalse;
  arrow::addArrowhead(10, 10, 20, 10, "AP");
  ASSERT_EQ(db::settings.lineCount, 2);
  expectArm(1, 10, 10, 16, 8);
  expectArm(2, 10, 10, 16, 12);
  for (int i : {1, 2}) {
    EXPECT_EQ(db::lines.attr[i], 12.0f);  // the colour only: arms are solid
    EXPECT_EQ(db::lines.layer[i], 3.0f);
  }
  EXPECT_EQ(db::settings.drawingChanged, db::kTrue);
}

TEST_F(AddArrowhead, ArmsAreDrawnAtOnceAndTheUsageRewritten) {
  arrow::addArrowhead(10, 10, 20, 10, "AP");
  namespace d = platform::display;
  EXPECT_EQ(d::pixelAt(10, 10), 12);
  EXPECT_EQ(d::pixelAt(16, 8), 12);
  EXPECT_EQ(d::pixelAt(16, 12), 12);
  EXPECT_EQ(d::pixelAt(13, 9), 12);
  EXPECT_EQ(d::pixelAt(20, 10), 0);  // the line itself is the line tool's to draw
  EXPECT_EQ(d::writeMode(), d::WriteMode::Replace);
  bool usage = false;
  for (const auto& t : d::takeDrawnTexts())
    if (t.text == db::usageText() && t.x == 284 && t.y == db::settings.drawBottom + 21 && t.colour == 14) usage = true;
  EXPECT_TRUE(usage);
}

TEST_F(AddArrowhead, DrawsThroughTheViewAndKeepsTheWriteMode) {
  db::settings.zoom = 2.0f;
  db::settings.offsetX = 5.0f;
  db::settings.offsetY = 1.0f;
  platform::display::setWriteMode(platform::display::WriteMode::Xor);
  arrow::addArrowhead(10, 10, 20, 10, "AP");
  // (10 + 5) * 2 = 30, (10 + 1) * 2 = 22; the arm end (16, 8) maps to (42, 18).
  EXPECT_EQ(platform::display::pixelAt(30, 22), 12);
  EXPECT_EQ(platform::display::pixelAt(42, 18), 12);
  EXPECT_EQ(platform::display::writeMode(), platform::display::WriteMode::Xor);
}

TEST_F(AddArrowhead, DimensionArrowsAreColourSeven) {
  arrow::addArrowhead(10, 10, 20, 10, "AD");
  EXPECT_EQ(db::lines.attr[1], 7.0f);
  EXPECT_EQ(db::lines.attr[2], 7.0f);
  EXPECT_EQ(platform::display::pixelAt(16, 8), 7);
}

TEST_F(AddArrowhead, LeftwardArrowIsStoredNormalised) {
  arrow::addArrowhead(20, 10, 10, 10, "AP");
  expectArm(1, 14, 8, 20, 10);
  expectArm(2, 14, 12, 20, 10);
}

TEST_F(AddArrowhead, VerticalArrowsPointBackAlongTheLine) {
  // Tip below, line going up the screen: the arms open upward.
  arrow::addArrowhead(10, 20, 10, 0, "AP");
  expectArm(1, 8, 14, 10, 20);
  expectArm(2, 10, 20, 12, 14);
  // Tip above, line going down: the arms open downward.
  arrow::addArrowhead(10, 0, 10, 20, "AP");
  expectArm(3, 10, 0, 12, 6);
  expectArm(4, 8, 6, 10, 0);
}

TEST_F(AddArrowhead, SlopedArrowArmsLieEitherSideOfTheLine) {
  // A line going up and to the right on the screen at 45 degrees.
  arrow::addArrowhead(0, 0, 10, -10, "AP");
  const float c = std::sqrt(0.5f);
  expectArm(1, 0, 0, 4 * c, -8 * c);  // (6, 2) turned by 45 degrees: (6c - 2c, -(6c + 2c))
  expectArm(2, 0, 0, 8 * c, -4 * c);
}

TEST_F(AddArrowhead, SizeFollowsTheTextSize) {
  db::settings.textSize = 2.0f;
  arrow::addArrowhead(10, 10, 20, 10, "AP");
  expectArm(1, 10, 10, 22, 6);
  expectArm(2, 10, 10, 22, 14);
}

TEST_F(AddArrowhead, NeedsTwoFreeSlots) {
  // A capacity of 5 that the capacity manager cannot grow (no room to take from the initial size); the
  // columns are longer, so a wrong check shows as a wrong count rather than a write past the end.
  db::settings.lineCapacity = 10;
  db::createTables();
  db::settings.lineCapacity = 5;
  db::settings.initialLineCapacity = 5;
  db::settings.lineCount = 4;
  arrow::addArrowhead(10, 10, 20, 10, "AP");
  EXPECT_EQ(db::settings.lineCount, 4);
  EXPECT_EQ(db::lines.x1[5], 0.0f);

  db::settings.lineCount = 3;
  arrow::addArrowhead(10, 10, 20, 10, "AP");
  EXPECT_EQ(db::settings.lineCount, 5);
  expectArm(4, 10, 10, 16, 8);
  expectArm(5, 10, 10, 16, 12);
}

TEST_F(AddArrowhead, BlockLinesCountAgainstTheRoom) {
  db::settings.lineCapacity = 10;
  db::createTables();
  db::settings.lineCapacity = 6;
  db::settings.initialLineCapacity = 6;
  db::settings.blockLineCount = 2;
  db::settings.lineCount = 3;  // 3 + 2 + 2 > 6
  arrow::addArrowhead(10, 10, 20, 10, "AP");
  EXPECT_EQ(db::settings.lineCount, 3);
  db::settings.lineCount = 2;  // 2 + 2 + 2 = 6
  arrow::addArrowhead(10, 10, 20, 10, "AP");
  EXPECT_EQ(db::settings.lineCount, 4);
}

}  // namespace
