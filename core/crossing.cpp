// Crossing points of two lines and the end rules that make stored lines meet there.
#include "core/crossing.h"

#include <cmath>
#include <utility>

#include "core/database.h"

namespace crossing {
namespace {

constexpr double kScreenLimit = 32000.0;

bool isVertical(const Segment& s) { return s.x1 == s.x2; }
bool isHorizontal(const Segment& s) { return s.y1 == s.y2; }

void swapEnds(Segment& s) {
  std::swap(s.x1, s.x2);
  std::swap(s.y1, s.y2);
}

Segment transposed(const Segment& s) { return {s.y1, s.x1, s.y2, s.x2}; }

// The slope m of the form y = constant - m * x (rise per run with y counted upward).  Kept as a 32-bit
// float like every number of the program, so "exactly equal" means equal in that width.
float slopeOf(const Segment& s) {
  return static_cast<float>((static_cast<double>(s.y1) - s.y2) / (static_cast<double>(s.x2) - s.x1));
}

// Crossing of two lines given by a point and a slope each, or none for equal slopes.  A's slope is applied
// last, so when it is 0 the crossing lies exactly on A.
std::optional<Point> slopeCrossing(const Segment& a, float ma, const Segment& b, float mb) {
  if (ma == mb) return std::nullopt;
  const double x = (static_cast<double>(b.y1) - a.y1 + static_cast<double>(mb) * b.x1 -
                    static_cast<double>(ma) * a.x1) /
                   (static_cast<double>(mb) - ma);
  const double y = a.y1 - static_cast<double>(ma) * (x - a.x1);
  return Point{static_cast<float>(x), static_cast<float>(y)};
}

// Which end of a moving line goes to the crossing point.
enum class EndRule { Vertical, Horizontal, BesideVertical, Quadrant };

// Quadrant of q about the crossing point i, with world y growing downward: 1 upper right, 2 upper left,
// 3 lower left, 4 lower right, 0 straight above or below.
int quadrant(Point q, Point i) {
  if (q.x > i.x) return q.y <= i.y ? 1 : 4;
  if (q.x < i.x) return q.y >= i.y ? 3 : 2;
  return 0;
}

void moveEnd(Segment& s, Point pick, Point i, EndRule rule) {
  bool moveSecond = false;
  switch (rule) {
    case EndRule::Vertical:
      moveSecond = pick.y < i.y;  // picked above: the upper part stays
      break;
    case EndRule::Horizontal:
    case EndRule::BesideVertical:
      moveSecond = pick.x < i.x;  // picked on the left: the left part stays
      break;
    case EndRule::Quadrant: {
      const int qp = quadrant(pick, i);
      int q1 = quadrant({s.x1, s.y1}, i);
      const int q2 = quadrant({s.x2, s.y2}, i);
      if (q1 == q2) {
        // The whole line lies on one side: lengthen it at the end nearer to the crossing.
        if (q1 == 1) q1 = 3;
        else if (q1 == 4) q1 = 2;
      }
      moveSecond = q1 == qp || (pick.x < i.x && isHorizontal(s));
      break;
    }
  }
  if (moveSecond) {
    s.x2 = i.x;
    s.y2 = i.y;
  } else {
    s.x1 = i.x;
    s.y1 = i.y;
  }
}

// Puts a copy in the order the end rules assume.  Returns true for a vertical line that was turned round,
// whose stored order goes back afterwards; a line that was exchanged for x1 <= x2 stays exchanged.
bool orderForRules(Segment& s) {
  if (s.x1 > s.x2) {
    swapEnds(s);
    return false;
  }
  if (isVertical(s) && s.y1 > s.y2) {
    swapEnds(s);
    return true;
  }
  return false;
}

Segment readSlot(int i) {
  const auto& l = db::lines;
  return {l.x1[i], l.y1[i], l.x2[i], l.y2[i]};
}

void writeSlot(int i, const Segment& s) {
  auto& l = db::lines;
  l.x1[i] = s.x1;
  l.y1[i] = s.y1;
  l.x2[i] = s.x2;
  l.y2[i] = s.y2;
}

bool endsWithinRange(const Segment& s) {
  return withinScreenRange({s.x1, s.y1}) && withinScreenRange({s.x2, s.y2});
}

void swapSlotEnds(int i) {
  Segment s = readSlot(i);
  swapEnds(s);
  writeSlot(i, s);
}

// One pair of a double-line corner: A held at its start, B at its end, both in the direction of travel.
JoinResult joinTravelPair(int slotA, int slotB) {
  const auto& l = db::lines;
  const bool aTurned = l.x1[slotA] > l.x2[slotA];
  const bool bTurned = l.x1[slotB] > l.x2[slotB];
  const JoinResult result =
      joinLines(slotA, l.x1[slotA], l.y1[slotA], slotB, l.x2[slotB], l.y2[slotB], true, true);
  if (result != JoinResult::NoCrossing) {
    // The side lines must keep the direction of travel until the chain ends.
    if (aTurned) swapSlotEnds(slotA);
    if (bTurned) swapSlotEnds(slotB);
  }
  return result;
}

}  // namespace

std::optional<Point> crossingPoint(Segment a, Segment b, CrossingCase* kind) {
  CrossingCase k;
  std::optional<Point> p;
  const bool va = isVertical(a), vb = isVertical(b), ha = isHorizontal(a), hb = isHorizontal(b);
  if (va && hb) {
    k = CrossingCase::VerticalHorizontal;
    p = Point{a.x1, b.y1};
  } else if (ha && vb) {
    k = CrossingCase::HorizontalVertical;
    p = Point{b.x1, a.y1};
  } else if ((va && vb) || (ha && hb)) {
    k = CrossingCase::Parallel;
  } else if (!va && !vb) {
    p = slopeCrossing(a, slopeOf(a), b, slopeOf(b));
    k = p ? CrossingCase::Sloped : CrossingCase::Parallel;
  } else {
    // One vertical: the same computation with x and y exchanged, where the vertical line has the inverse
    // slope 0 (even when it is a single point) and goes first, so that the crossing keeps its x exactly.
    const Segment vertical = transposed(va ? a : b), other = transposed(va ? b : a);
    const auto t = slopeCrossing(vertical, 0.0f, other, slopeOf(other));
    if (t) p = Point{t->y, t->x};
    k = CrossingCase::OneVertical;
  }
  if (kind) *kind = k;
  return p;
}

bool withinScreenRange(Point p) {
  const auto& s = db::settings;
  const double z = s.zoom;
  return std::fabs(p.x * z + s.offsetX * z) <= kScreenLimit && std::fabs(p.y * z + s.offsetY * z) <= kScreenLimit;
}

JoinResult joinLines(int slotA, float pickAX, float pickAY, int slotB, float pickBX, float pickBY, bool bMoves,
                     bool checkRange) {
  Segment a = readSlot(slotA), b = readSlot(slotB);
  const bool aVerticalTurned = orderForRules(a);
  const bool bVerticalTurned = orderForRules(b);

  CrossingCase kind;
  const std::optional<Point> found = crossingPoint(a, b, &kind);
  if (!found || (checkRange && !withinScreenRange(*found))) return JoinResult::NoCrossing;
  const Point i = *found;

  EndRule ruleA = EndRule::Quadrant, ruleB = EndRule::Quadrant;
  switch (kind) {
    case CrossingCase::VerticalHorizontal:
      ruleA = EndRule::Vertical;
      ruleB = EndRule::Horizontal;
      break;
    case CrossingCase::HorizontalVertical:
      ruleA = EndRule::Horizontal;
      ruleB = EndRule::Vertical;
      break;
    case CrossingCase::OneVertical:
      ruleA = isVertical(a) ? EndRule::Vertical : EndRule::BesideVertical;
      ruleB = isVertical(a) ? EndRule::BesideVertical : EndRule::Vertical;
      break;
    case CrossingCase::Sloped:
    case CrossingCase::Parallel:
      break;
  }
  moveEnd(a, {pickAX, pickAY}, i, ruleA);
  if (bMoves) moveEnd(b, {pickBX, pickBY}, i, ruleB);

  if (aVerticalTurned) swapEnds(a);
  if (bVerticalTurned) swapEnds(b);
  writeSlot(slotA, a);
  writeSlot(slotB, b);
  db::settings.drawingChanged = db::kTrue;

  if (checkRange && !(endsWithinRange(a) && endsWithinRange(b))) return JoinResult::EndOutOfRange;
  return JoinResult::Joined;
}

DoubleCornerResult joinDoubleLineCorner() {
  DoubleCornerResult r;
  const int n = db::settings.lineCount;
  if (n < 4) return r;
  r.sideTwo = joinTravelPair(n - 2, n);
  r.sideOne = joinTravelPair(n - 3, n - 1);
  return r;
}

}  // namespace crossing
