// Which lines, text strokes and circles a window takes: the rectangle tests of the window commands.
#pragma once
#include <string>

namespace edit {

// A window in world units with its corners sorted: xMin < xMax and yMin < yMax (world y grows
// downward, as on the screen).
struct Window {
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// The two corners of the two-corner dialogue (screen pixels, in any order) as a world window.
Window windowFromCorners(int x1, int y1, int x2, int y2);

// How a command tests what lies in its window.
enum class Rule {
  Strict,     // WM WC WR WX WG WZ RC BC: strictly inside, touching the border is outside
  Inclusive,  // WO: inside or on the border
  PerEnd,     // WS: each line end on its own, strictly inside
};
Rule ruleFor(const std::string& code);

// A line or text stroke of a Strict or Inclusive command.  The x values are tested as stored, x1
// against xMin and x2 against xMax only, which is exactly "inside" for lines stored with x1 <= x2
// and is kept for the others because drawings made with it depend on what it took; the y values as
// their least and greatest.  Only a shown layer (layer > 0) is taken.  PerEnd takes a line when
// either end is taken (endInside) and its layer is shown.
bool lineSelected(const Window& w, Rule rule, float x1, float y1, float x2, float y2, float layer);
// One end of a line for WS: strictly inside.
bool endInside(const Window& w, float x, float y);
// A circle by its centre: strictly inside for Strict and PerEnd, inside or on the border for
// Inclusive; only on a shown layer.
bool circleSelected(const Window& w, Rule rule, float cx, float cy, int layer);

}  // namespace edit
