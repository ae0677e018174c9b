// Where two lines cross and how two stored lines are made to meet there: shared by SI, FL, XT, TR and double lines.
#pragma once
#include <optional>

namespace crossing {

struct Point {
  float x = 0.0f, y = 0.0f;
};

struct Segment {
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
};

// The kinds of pair the crossing rules tell apart (vertical: x1 = x2, horizontal: y1 = y2), in the order they
// are tried: a point-like segment counts as vertical first.
enum class CrossingCase {
  VerticalHorizontal,  // A vertical, B horizontal: I = (A.x1, B.y1)
  HorizontalVertical,  // A horizontal, B vertical: I = (B.x1, A.y1)
  Parallel,            // both vertical, both horizontal, or exactly equal slopes: no crossing
  Sloped,              // neither vertical
  OneVertical,         // exactly one vertical, the other sloped
};

// The crossing point of the two infinite lines through the segments, or none when they are parallel.  kind
// (may be null) receives the case.  The point does not depend on the order of a segment's ends.
std::optional<Point> crossingPoint(Segment a, Segment b, CrossingCase* kind = nullptr);

// True when a world point lands within 32000 pixels of the screen origin on both axes at the current view
// (db::settings zoom and offsets), the limit FL, XT, SI and the double-line corner hold to.
bool withinScreenRange(Point p);

enum class JoinResult {
  Joined,         // the moving lines now end at the crossing point
  NoCrossing,     // parallel, or (with the range check) a crossing point out of range: nothing changed
  EndOutOfRange,  // joined, but an end of one of the two lines is out of range; the change is kept
};

// Makes db::lines slot A (picked at pickA) meet slot B (picked at pickB) where their extensions cross: A's
// chosen end moves onto the crossing point, and B's too when bMoves (FL; XT and TR keep B).  Each line is put
// in the order x1 <= x2 first; a vertical line is ordered y1 <= y2 only while the ends are chosen and gets
// its stored order back.  checkRange applies the 32000-pixel limit to the crossing point and afterwards to
// every end of both lines.  Sets drawingChanged when a line changed.  Draws nothing and sounds nothing: the
// caller reports a failure its own way.
JoinResult joinLines(int slotA, float pickAX, float pickAY, int slotB, float pickBX, float pickBY, bool bMoves,
                     bool checkRange);

// The results of the two pairs of one double-line corner: side 2, then side 1.
struct DoubleCornerResult {
  JoinResult sideTwo = JoinResult::NoCrossing;
  JoinResult sideOne = JoinResult::NoCrossing;
};

// The automatic sharp corner between the last two double-line segments: slots (lineCount - 2, lineCount), then
// (lineCount - 3, lineCount - 1), each first slot picked at its (x1, y1), each second at its (x2, y2), both
// moving, with the range check of FL.  The side lines keep their direction of travel afterwards.  With fewer
// than four lines there is no corner to make and nothing changes.
DoubleCornerResult joinDoubleLineCorner();

}  // namespace crossing
