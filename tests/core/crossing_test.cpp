// Crossing points of two lines and the end rules of fillet, extend, trim and the double-line corner.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/database.h"
#include "core/crossing.h"

namespace {

using crossing::CrossingCase;
using crossing::JoinResult;
using crossing::Point;
using crossing::Segment;

// ---- crossingPoint ----

struct CrossCase {
  const char* name;
  Segment a, b;
  CrossingCase kind;
  bool found;
  Point at;
};

std::ostream& operator<<(std::ostream& os, const CrossCase& c) { return os << c.name; }

class CrossingPointTable : public ::testing::TestWithParam<CrossCase> {};

TEST_P(CrossingPointTable, FindsTheCrossing) {
  const CrossCase& c = GetParam();
  CrossingCase kind = CrossingCase::Parallel;
  const std::optional<Point> p = crossing::crossingPoint(c.a, c.b, &kind);
  EXPECT_EQ(kind, c.kind);
  ASSERT_EQ(p.has_value(), c.found);
  if (p) {
    EXPECT_NEAR(p->x, c.at.x, 1e-4f);
    EXPECT_NEAR(p->y, c.at.y, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrossingPointTable,
    ::testing::Values(
        CrossCase{"vertical_then_horizontal", {10, 0, 10, 50}, {0, 30, 40, 30}, CrossingCase::VerticalHorizontal, true,
                  {10, 30}},
        // The horizontal line need not reach the vertical one: the lines are infinite.
        CrossCase{"horizontal_then_vertical", {0, 7, 5, 7}, {20, -3, 20, 1}, CrossingCase::HorizontalVertical, true,
                  {20, 7}},
        CrossCase{"both_vertical", {10, 0, 10, 50}, {20, 0, 20, 50}, CrossingCase::Parallel, false, {}},
        CrossCase{"both_vertical_same_x", {10, 0, 10, 50}, {10, 60, 10, 70}, CrossingCase::Parallel, false, {}},
        CrossCase{"both_horizontal", {0, 5, 10, 5}, {0, 9, 10, 9}, CrossingCase::Parallel, false, {}},
        CrossCase{"sloped_x", {0, 0, 10, 10}, {0, 10, 10, 0}, CrossingCase::Sloped, true, {5, 5}},
        CrossCase{"sloped_outside_both", {0, 0, 2, 1}, {10, 0, 12, -4}, CrossingCase::Sloped, true, {8, 4}},
        CrossCase{"horizontal_with_sloped", {0, 5, 10, 5}, {0, 0, 10, 10}, CrossingCase::Sloped, true, {5, 5}},
        CrossCase{"sloped_parallel", {0, 0, 10, 5}, {0, 3, 10, 8}, CrossingCase::Parallel, false, {}},
        // Equal slopes written with different ends are still exactly equal.
        CrossCase{"sloped_parallel_other_ends", {0, 0, 3, 1}, {1, 4, 7, 6}, CrossingCase::Parallel, false, {}},
        CrossCase{"vertical_with_sloped", {4, 0, 4, 20}, {0, 0, 10, 5}, CrossingCase::OneVertical, true, {4, 2}},
        CrossCase{"sloped_with_vertical", {0, 10, 10, 0}, {3, 50, 3, 60}, CrossingCase::OneVertical, true, {3, 7}},
        CrossCase{"point_with_sloped", {4, 9, 4, 9}, {0, 0, 8, 4}, CrossingCase::OneVertical, true, {4, 2}}));

TEST(CrossingPoint, VerticalCrossingKeepsItsXExactly) {
  const auto p = crossing::crossingPoint({0.1f, 0, 0.1f, 10}, {0, 0.3f, 0.7f, 1.9f});
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->x, 0.1f);
  EXPECT_NEAR(p->y, 0.3f + (1.6f / 0.7f) * 0.1f, 1e-5f);
}

TEST(CrossingPoint, KindMayBeLeftOut) {
  EXPECT_FALSE(crossing::crossingPoint({0, 0, 1, 1}, {0, 1, 1, 2}).has_value());
  EXPECT_TRUE(crossing::crossingPoint({0, 0, 1, 1}, {0, 1, 1, 0}).has_value());
}

// ---- withinScreenRange ----

struct RangeCase {
  float zoom, offsetX, offsetY;
  Point p;
  bool inside;
};

std::ostream& operator<<(std::ostream& os, const RangeCase& c) {
  return os << "(" << c.p.x << ", " << c.p.y << ") zoom " << c.zoom << " offsets " << c.offsetX << ", " << c.offsetY;
}

class ScreenRangeTable : public ::testing::TestWithParam<RangeCase> {
 protected:
  void SetUp() override { db::settings = db::Settings{}; }
};

TEST_P(ScreenRangeTable, HoldsTo32000Pixels) {
  const RangeCase& c = GetParam();
  db::settings.zoom = c.zoom;
  db::settings.offsetX = c.offsetX;
  db::settings.offsetY = c.offsetY;
  EXPECT_EQ(crossing::withinScreenRange(c.p), c.inside) << c.p.x << "," << c.p.y << " zoom " << c.zoom;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenRangeTable,
    ::testing::Values(RangeCase{1, 0, 0, {32000, 0}, true}, RangeCase{1, 0, 0, {32001, 0}, false},
                      RangeCase{1, 0, 0, {0, -32000}, true}, RangeCase{1, 0, 0, {0, -32001}, false},
                      RangeCase{2, 0, 0, {16000, 16000}, true}, RangeCase{2, 0, 0, {16001, 0}, false},
                      RangeCase{2, 0, 0, {0, -16001}, false}, RangeCase{2, 1000, 0, {15000, 0}, true},
                      RangeCase{2, 1001, 0, {15000, 0}, false}, RangeCase{0.5f, 0, -1000, {0, 65000}, true},
                      RangeCase{0.5f, 0, 0, {0, 65000}, false}));

// ---- joinLines on the line table ----

class JoinLines : public ::testing::Test {
 protected:
  void SetUp() override {
    db::settings = db::Settings{};
    db::createTables();
  }
  static int add(Segment s) {
    const int i = ++db::settings.lineCount;
    db::lines.x1[i] = s.x1;
    db::lines.y1[i] = s.y1;
    db::lines.x2[i] = s.x2;
    db::lines.y2[i] = s.y2;
    db::lines.attr[i] = 15.0f;
    return i;
  }
  static void expectSlot(int i, Segment s, float tolerance = 0.0f) {
    const auto& l = db::lines;
    if (tolerance == 0.0f) {
      EXPECT_EQ(l.x1[i], s.x1) << "slot " << i;
      EXPECT_EQ(l.y1[i], s.y1) << "slot " << i;
      EXPECT_EQ(l.x2[i], s.x2) << "slot " << i;
      EXPECT_EQ(l.y2[i], s.y2) << "slot " << i;
    } else {
      EXPECT_NEAR(l.x1[i], s.x1, tolerance) << "slot " << i;
      EXPECT_NEAR(l.y1[i], s.y1, tolerance) << "slot " << i;
      EXPECT_NEAR(l.x2[i], s.x2, tolerance) << "slot " << i;
      EXPECT_NEAR(l.y2[i], s.y2, tolerance) << "slot " << i;
    }
  }
};

TEST_F(JoinLines, FilletOfVerticalAndHorizontal) {
  const int a = add({10, 0, 10, 50});
  const int b = add({0, 30, 40, 30});
  db::settings.drawingChanged = db::kFalse;
  EXPECT_EQ(crossing::joinLines(a, 10, 10, b, 30, 30, true, true), JoinResult::Joined);
  expectSlot(a, {10, 0, 10, 30});
  expectSlot(b, {10, 30, 40, 30});
  EXPECT_EQ(db::settings.drawingChanged, db::kTrue);
}

TEST_F(JoinLines, PickSideDecidesWhichEndsMove) {
  // The same corner picked below the crossing on the vertical and left of it on the horizontal.
  const int a = add({10, 0, 10, 50});
  const int b = add({0, 30, 40, 30});
  EXPECT_EQ(crossing::joinLines(a, 10, 45, b, 2, 30, true, true), JoinResult::Joined);
  expectSlot(a, {10, 30, 10, 50});
  expectSlot(b, {0, 30, 10, 30});
}

TEST_F(JoinLines, HorizontalFirstThenVertical) {
  const int a = add({0, 30, 40, 30});
  const int b = add({10, 0, 10, 50});
  EXPECT_EQ(crossing::joinLines(a, 30, 30, b, 10, 10, true, true), JoinResult::Joined);
  expectSlot(a, {10, 30, 40, 30});
  expectSlot(b, {10, 0, 10, 30});
}

TEST_F(JoinLines, VerticalKeepsItsStoredOrderAndOthersEndNormalised) {
  const int a = add({10, 50, 10, 0});  // stored bottom to top
  const int b = add({40, 30, 0, 30});  // stored right to left
  EXPECT_EQ(crossing::joinLines(a, 10, 10, b, 30, 30, true, true), JoinResult::Joined);
  expectSlot(a, {10, 30, 10, 0});
  expectSlot(b, {10, 30, 40, 30});
}

TEST_F(JoinLines, ExtendLengthensTheShortLineOnly) {
  const int a = add({0, 10, 5, 10});
  const int b = add({20, 0, 20, 40});
  EXPECT_EQ(crossing::joinLines(a, 2, 10, b, 20, 35, false, true), JoinResult::Joined);
  expectSlot(a, {0, 10, 20, 10});
  expectSlot(b, {20, 0, 20, 40});
}

TEST_F(JoinLines, ExtendLengthensAVerticalAtItsNearerEnd) {
  const int a = add({30, 0, 30, 5});
  const int b = add({0, 25, 50, 25});
  EXPECT_EQ(crossing::joinLines(a, 30, 2, b, 40, 25, false, true), JoinResult::Joined);
  expectSlot(a, {30, 0, 30, 25});
  expectSlot(b, {0, 25, 50, 25});
}

TEST_F(JoinLines, StationaryLineIsOnlyPutInOrder) {
  // Both lines are ordered x1 <= x2 for the rules; the one that stays keeps its geometry.
  const int a = add({0, 10, 5, 10});
  const int b = add({30, 40, 20, 0});
  EXPECT_EQ(crossing::joinLines(a, 2, 10, b, 25, 20, false, true), JoinResult::Joined);
  expectSlot(a, {0, 10, 22.5f, 10});
  expectSlot(b, {20, 0, 30, 40});
}

TEST_F(JoinLines, CutKeepsThePickedSide) {
  const int a = add({0, 10, 30, 10});
  const int b = add({20, 0, 20, 40});
  EXPECT_EQ(crossing::joinLines(a, 25, 10, b, 20, 5, false, false), JoinResult::Joined);
  expectSlot(a, {20, 10, 30, 10});

  const int c = add({0, 12, 30, 12});
  EXPECT_EQ(crossing::joinLines(c, 5, 12, b, 20, 5, false, false), JoinResult::Joined);
  expectSlot(c, {0, 12, 20, 12});
  expectSlot(b, {20, 0, 20, 40});
}

TEST_F(JoinLines, TrimOfCrossingDiagonalsKeepsThePickedSide) {
  const int edge = add({0, 0, 20, 20});
  const int t1 = add({0, 20, 20, 0});
  EXPECT_EQ(crossing::joinLines(t1, 15, 5, edge, 0, 0, false, false), JoinResult::Joined);
  expectSlot(t1, {10, 10, 20, 0});
  const int t2 = add({0, 20, 20, 0});
  EXPECT_EQ(crossing::joinLines(t2, 5, 15, edge, 0, 0, false, false), JoinResult::Joined);
  expectSlot(t2, {0, 20, 10, 10});
  expectSlot(edge, {0, 0, 20, 20});
}

struct QuadrantCase {
  const char* name;
  Segment moving;
  Point pick;
  Segment expected;
};

std::ostream& operator<<(std::ostream& os, const QuadrantCase& c) { return os << c.name; }

class QuadrantRule : public JoinLines, public ::testing::WithParamInterface<QuadrantCase> {};

// The cutting edge is the sloped line y = x, so every case crosses at the quadrant rule.
TEST_P(QuadrantRule, MovesTheEndTheQuadrantsChoose) {
  const QuadrantCase& c = GetParam();
  const int edge = add({0, 0, 20, 20});
  const int t = add(c.moving);
  EXPECT_EQ(crossing::joinLines(t, c.pick.x, c.pick.y, edge, 0, 0, false, false), JoinResult::Joined);
  expectSlot(t, c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuadrantRule,
    ::testing::Values(
        // Short of the crossing, both ends in one quadrant: lengthened at the nearer end.
        QuadrantCase{"both_lower_left", {0, 8, 2, 6}, {1, 7}, {0, 8, 4, 4}},
        QuadrantCase{"both_upper_left", {2, -6, 4, -2}, {3, -4}, {2, -6, 10, 10}},
        QuadrantCase{"both_upper_right", {12, 8, 16, 4}, {14, 6}, {10, 10, 16, 4}},
        QuadrantCase{"both_lower_right", {12, 14, 14, 18}, {13, 16}, {10, 10, 14, 18}},
        // Stored right to left: ordered first, so the same ends result.
        QuadrantCase{"reversed_upper_right", {16, 4, 12, 8}, {14, 6}, {10, 10, 16, 4}},
        // A horizontal line picked left of the crossing, a little above it, keeps its left part.
        QuadrantCase{"horizontal_picked_above_left", {0, 10, 20, 10}, {5, 9.5f}, {0, 10, 10, 10}},
        QuadrantCase{"horizontal_picked_below_right", {0, 10, 20, 10}, {15, 10.5f}, {10, 10, 20, 10}},
        QuadrantCase{"horizontal_picked_above_right", {0, 10, 20, 10}, {15, 9.5f}, {10, 10, 20, 10}},
        QuadrantCase{"horizontal_picked_below_left", {0, 10, 20, 10}, {5, 10.5f}, {0, 10, 10, 10}}));

TEST_F(JoinLines, SlopedBesideVertical) {
  const int v = add({10, 0, 10, 40});
  const int s = add({0, 0, 20, 10});
  EXPECT_EQ(crossing::joinLines(v, 10, 30, s, 2, 1, true, true), JoinResult::Joined);
  expectSlot(v, {10, 5, 10, 40});
  expectSlot(s, {0, 0, 10, 5});
}

TEST_F(JoinLines, SlopedFirstBesideVerticalPickedRight) {
  const int s = add({0, 0, 20, 10});
  const int v = add({10, 0, 10, 40});
  EXPECT_EQ(crossing::joinLines(s, 18, 9, v, 10, 2, true, true), JoinResult::Joined);
  expectSlot(s, {10, 5, 20, 10});
  expectSlot(v, {10, 0, 10, 5});
}

TEST_F(JoinLines, ParallelChangesNothing) {
  const int a = add({10, 0, 0, 5});   // stored right to left: not even normalised on failure
  const int b = add({10, 3, 0, 8});
  db::settings.drawingChanged = db::kFalse;
  EXPECT_EQ(crossing::joinLines(a, 5, 2.5f, b, 5, 5.5f, true, true), JoinResult::NoCrossing);
  expectSlot(a, {10, 0, 0, 5});
  expectSlot(b, {10, 3, 0, 8});
  EXPECT_EQ(db::settings.drawingChanged, db::kFalse);

  const int h1 = add({0, 1, 5, 1});
  const int h2 = add({0, 2, 5, 2});
  EXPECT_EQ(crossing::joinLines(h1, 1, 1, h2, 1, 2, true, false), JoinResult::NoCrossing);
  expectSlot(h1, {0, 1, 5, 1});
}

TEST_F(JoinLines, CrossingOutOfRangeFailsOnlyWithTheCheck) {
  // Nearly parallel lines crossing far to the right, at x = 40000.
  const int a = add({0, 0, 100, 0});
  const int b = add({0, -1, 100, -1.0f + 100.0f / 40000.0f});
  EXPECT_EQ(crossing::joinLines(a, 50, 0, b, 50, -1, true, true), JoinResult::NoCrossing);
  expectSlot(a, {0, 0, 100, 0});

  // Trim makes no range check.
  EXPECT_EQ(crossing::joinLines(a, 50, 0, b, 50, -1, false, false), JoinResult::Joined);
  EXPECT_NEAR(db::lines.x2[a], 40000.0f, 1.0f);
  EXPECT_EQ(db::lines.x1[a], 0.0f);
}

TEST_F(JoinLines, RangeFollowsZoomAndOffset) {
  const int a = add({0, 10, 5, 10});
  const int b = add({20000, 0, 20000, 40});
  db::settings.zoom = 2.0f;
  EXPECT_EQ(crossing::joinLines(a, 2, 10, b, 20000, 35, false, true), JoinResult::NoCrossing);
  expectSlot(a, {0, 10, 5, 10});
  db::settings.offsetX = -5000.0f;  // (20000 - 5000) * 2 = 30000 pixels
  EXPECT_EQ(crossing::joinLines(a, 2, 10, b, 20000, 35, false, true), JoinResult::Joined);
  expectSlot(a, {0, 10, 20000, 10});
}

TEST_F(JoinLines, EndOutOfRangeKeepsTheChange) {
  const int a = add({20, 10, 40000, 10});
  const int b = add({30, 0, 30, 50});
  EXPECT_EQ(crossing::joinLines(a, 35000, 10, b, 30, 5, true, true), JoinResult::EndOutOfRange);
  expectSlot(a, {30, 10, 40000, 10});
  expectSlot(b, {30, 0, 30, 10});
  EXPECT_EQ(db::settings.drawingChanged, db::kTrue);
  // The same lines without the check simply join.
  const int c = add({20, 12, 40000, 12});
  EXPECT_EQ(crossing::joinLines(c, 35000, 12, b, 30, 5, false, false), JoinResult::Joined);
}

TEST_F(JoinLines, EndOutOfRangeOfTheSecondLineCounts) {
  const int a = add({30, 0, 30, 50});
  const int b = add({20, 10, 40000, 10});
  EXPECT_EQ(crossing::joinLines(a, 30, 5, b, 35000, 10, true, true), JoinResult::EndOutOfRange);
  expectSlot(a, {30, 0, 30, 10});
  expectSlot(b, {30, 10, 40000, 10});
  // Extend leaves the far line alone, but its ends are still checked.
  const int c = add({30, 60, 30, 70});
  EXPECT_EQ(crossing::joinLines(c, 30, 65, b, 35000, 10, false, true), JoinResult::EndOutOfRange);
  expectSlot(c, {30, 10, 30, 70});
}

// ---- the automatic corner of double lines ----

// A chain west from (110, 50) to (10, 50), then north to (10, 0), offsets 2 and 4, stored as the line tool
// stores side lines: side 1 then side 2 of each segment, in the direction of travel.
class DoubleLineCorner : public JoinLines {
 protected:
  void SetUp() override {
    JoinLines::SetUp();
    add({110, 52, 10, 52});  // 1: segment 1, side 1 (left of travel: south)
    add({110, 46, 10, 46});  // 2: segment 1, side 2 (north)
    add({8, 50, 8, 0});      // 3: segment 2, side 1 (west)
    add({14, 50, 14, 0});    // 4: segment 2, side 2 (east)
  }
};

TEST_F(DoubleLineCorner, JoinsBothSidesAndKeepsTheDirectionOfTravel) {
  const auto r = crossing::joinDoubleLineCorner();
  EXPECT_EQ(r.sideTwo, JoinResult::Joined);
  EXPECT_EQ(r.sideOne, JoinResult::Joined);
  expectSlot(1, {110, 52, 8, 52});  // the outer side is lengthened to the corner
  expectSlot(2, {110, 46, 14, 46});  // the inner side is cut back to it
  expectSlot(3, {8, 52, 8, 0});
  expectSlot(4, {14, 46, 14, 0});
}

TEST_F(DoubleLineCorner, UsesTheLastFourSlotsOnly) {
  // An earlier segment before the two: slots 1..2 are now older lines and stay as they are.
  db::settings = db::Settings{};
  db::createTables();
  add({200, 52, 110, 52});
  add({200, 46, 110, 46});
  add({110, 52, 10, 52});
  add({110, 46, 10, 46});
  add({8, 50, 8, 0});
  add({14, 50, 14, 0});
  crossing::joinDoubleLineCorner();
  expectSlot(1, {200, 52, 110, 52});
  expectSlot(2, {200, 46, 110, 46});
  expectSlot(3, {110, 52, 8, 52});
  expectSlot(4, {110, 46, 14, 46});
  expectSlot(5, {8, 52, 8, 0});
  expectSlot(6, {14, 46, 14, 0});
}

TEST_F(DoubleLineCorner, StraightOnChangesNothing) {
  // Two segments both going west: each pair of sides is parallel, so there is no corner to make.
  db::settings = db::Settings{};
  db::createTables();
  add({110, 52, 60, 52});
  add({110, 46, 60, 46});
  add({60, 52, 10, 52});
  add({60, 46, 10, 46});
  const auto r = crossing::joinDoubleLineCorner();
  EXPECT_EQ(r.sideTwo, JoinResult::NoCrossing);
  EXPECT_EQ(r.sideOne, JoinResult::NoCrossing);
  expectSlot(1, {110, 52, 60, 52});
  expectSlot(4, {60, 46, 10, 46});
}

TEST_F(DoubleLineCorner, SlopedTurnMeetsAtOnePoint) {
  // East along y = 0 then down-right at 45 degrees, sides 0 and 4 as the line tool builds them.
  db::settings = db::Settings{};
  db::createTables();
  const float h = 4.0f * std::sqrt(0.5f);
  add({0, 0, 100, 0});                   // 1: segment 1, side 1 (offset 0)
  add({0, 4, 100, 4});                   // 2: segment 1, side 2 (south)
  add({100, 0, 200, 100});               // 3: segment 2, side 1
  add({100 - h, h, 200 - h, 100 + h});   // 4: segment 2, side 2 (south-west)
  const auto r = crossing::joinDoubleLineCorner();
  EXPECT_EQ(r.sideTwo, JoinResult::Joined);
  EXPECT_EQ(r.sideOne, JoinResult::Joined);
  const auto& l = db::lines;
  // Far ends untouched, near ends meeting in one point on each side.
  EXPECT_EQ(l.x1[2], 0.0f);
  EXPECT_EQ(l.x2[4], 200 - h);
  EXPECT_EQ(l.y2[4], 100 + h);
  EXPECT_EQ(l.x2[2], l.x1[4]);
  EXPECT_EQ(l.y2[2], l.y1[4]);
  EXPECT_NEAR(l.y2[2], 4.0f, 1e-4f);
  EXPECT_NEAR(l.x2[2], 100.0f - h + (4.0f - h), 1e-3f);
  expectSlot(1, {0, 0, 100, 0});
  expectSlot(3, {100, 0, 200, 100});
}

TEST_F(DoubleLineCorner, TooFewLinesDoNothing) {
  db::settings = db::Settings{};
  db::createTables();
  add({110, 52, 10, 52});
  add({110, 46, 10, 46});
  add({8, 50, 8, 0});
  const auto r = crossing::joinDoubleLineCorner();
  EXPECT_EQ(r.sideTwo, JoinResult::NoCrossing);
  expectSlot(1, {110, 52, 10, 52});
  expectSlot(3, {8, 50, 8, 0});
}

TEST_F(DoubleLineCorner, CornerOutOfRangeIsRefusedLikeAFillet) {
  db::settings.zoom = 400.0f;  // both corners land within range, the far ends at x = 110 do not
  const auto r = crossing::joinDoubleLineCorner();
  EXPECT_EQ(r.sideTwo, JoinResult::EndOutOfRange);
  EXPECT_EQ(r.sideOne, JoinResult::EndOutOfRange);
  expectSlot(1, {110, 52, 8, 52});
}

}  // namespace
