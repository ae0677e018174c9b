// Linear and angular dimensions and their settings.
#pragma once
#include <string>
#include <vector>

#include "ui/commands.h"

namespace dimension {

// ---- the geometry of a linear dimension: it reads nothing but its arguments and stores nothing (its
// rotations go through arrow::rotatePoint, which marks the drawing changed) ----

struct Segment {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The settings that shape a dimension, taken from db::settings when one is placed.
struct Shape {
  float u = 1;  // the glyph unit, textSize
  float w = 1;  // textWidthFactor
  float away = 0, toward = 0;  // extendAway, extendToward, in glyph units
  bool stretch = false;
  bool rotateY = false;
  int arrowType = 1;
  int placement = 0;  // -1 L, 0 C, 1 R
};
Shape currentShape();

// The pieces in the order they are stored.  Lines are given as built; the store normalises them.
struct Linear {
  std::string code;                // DX, DY or DA; DA on two points of one x or one y turns into DY or DX
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // P1 and P2 as ordered (P1 the left point, or for DY the lower)
  std::vector<Segment> dimensionLines;   // DY with horizontal text: the first half, then D
  Segment d;                             // the dimension line D the rest is built against
  Segment extension1, extension2;
  std::vector<Segment> terminators;  // two lines at the first end, then two at the second (types 1 and 2)
  bool circles = false;              // type 3: a circle of radius 3u at each end of D
  float g = 0;                       // DA: the direction of P1P2 in degrees; 0 otherwise
  float middleY = 0;                 // DY with horizontal text: the middle of the gap
};
Linear buildLinear(const std::string& code, float x1, float y1, float x2, float y2, float mx, float my,
                   const Shape& shape);

// Where the text of n characters goes: its line origin (world units) and the text angle; fitCheck when
// the text would start before the dimension line's first end (DY with horizontal text has no check).
struct TextSpot {
  float x = 0, y = 0;
  float angle = 0;
  bool fitCheck = false;
  Segment band[2];      // the two dashed lines of the placement preview
};
TextSpot textSpot(const Linear& dim, int n, const Shape& shape);
// The F answer to the fit check: the text size that fits n characters (and one advance) on D, and the
// spot centred on D with that size.
float fitSize(const Linear& dim, int n, const Shape& shape);
TextSpot fittedSpot(const Linear& dim, int n, const Shape& shape, float newSize);

// Commands.
void linearDimension(const std::string& code);  // DX, DY, DA
void angleDimension(const std::string& code);   // AD
void dimensionText();                           // DT
void placeTextSide();                           // PT
void arrowTypeCommand();                        // AT
void rotateYCommand();                          // YR
void extendCommand();                           // DE
void cumulativeCommand();                       // CU

// The rows of these commands in the command table.
std::vector<commands::Command> dimensionRows();

}  // namespace dimension
