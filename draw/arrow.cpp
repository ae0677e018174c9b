// Arrowheads on lines, and the rotation of a point about a centre.
#include "draw/arrow.h"

#include <cmath>
#include <numbers>

#include "core/database.h"
#include "core/memory.h"
#include "core/view.h"
#include "platform/display.h"
#include "ui/statusfields.h"

namespace arrow {
namespace {

// Builds an arrowhead as two ordinary entries in the line table. Both arms are laid out as if the
// line were horizontal, then turned about the tip by the line's angle, and each is normalised
// before it is drawn from its slot. Capacity is checked before either slot is written.
constexpr double kDegrees = 180.0 / std::numbers::pi;

void drawStoredLine(int slot, int colour) {
  namespace d = platform::display;
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Replace);
  view::drawLineSlot(slot, colour, 0);
  d::setWriteMode(mode);
}

}  // namespace

void rotatePoint(float cx, float cy, float px, float py, float& outX, float& outY, float angle) {
  const double dx = static_cast<double>(px) - cx;
  const double up = static_cast<double>(cy) - py;  // y counted upward, as the angle is seen on the screen
  const double r = std::sqrt(dx * dx + up * up);
  double phi;
  // The arctangent covers only -90 to 90 degrees, so the left half gets 180 added: dx = -1, up = 1
  // gives -45, then 135. A zero dx is kept out of the division.
  if (dx != 0.0) {
    phi = std::atan(up / dx) * kDegrees;
    if (dx < 0.0) phi += 180.0;
    else if (up < 0.0) phi += 360.0;
  } else {
    phi = up >= 0.0 ? 90.0 : 270.0;
  }
  const double theta = (angle + phi) / kDegrees;
  outX = static_cast<float>(cx + r * std::cos(theta));
  outY = static_cast<float>(cy - r * std::sin(theta));
  db::settings.drawingChanged = db::kTrue;
}

void addArrowhead(float x1, float y1, float x2, float y2, const std::string& commandCode) {
  auto& s = db::settings;
  float theta;
  // Negated because world y grows downward: from (0, 0) to (10, 10) the slope is 1 and theta -45,
  // clockwise on the screen.
  if (x2 != x1) {
    const double slope = (static_cast<double>(y1) - y2) / (static_cast<double>(x1) - x2);
    theta = static_cast<float>(-std::atan(slope) * kDegrees);
  } else {
    theta = y1 >= y2 ? 90.0f : -90.0f;
  }
  // The slope is the same for a line and its reverse, so k points the arms left when the other end
  // lies left of the tip.
  const float k = x1 > x2 ? -1.0f : 1.0f;
  const float size = s.textSize;

  // Both arms or neither.  A grant from the capacity manager has already counted the first slot.
  int first;
  if (s.lineCount + 2 + s.blockLineCount > s.lineCapacity) {
    if (!memory::growCapacity(3)) return;
    first = s.lineCount;
  } else {
    first = ++s.lineCount;
  }
  const int second = ++s.lineCount;

  const bool dimension = commandCode == "AD";
  const int colour = dimension ? 7 : s.currentColour;
  const float attr = static_cast<float>(colour);
  auto& l = db::lines;
  const float armX = x1 + 6.0f * k * size;
  const float armY[2] = {y1 - 2.0f * size, y1 + 2.0f * size};
  const int slots[2] = {first, second};
  for (int arm = 0; arm < 2; ++arm) {
    const int i = slots[arm];
    rotatePoint(x1, y1, x1, y1, l.x1[i], l.y1[i], theta);
    rotatePoint(x1, y1, armX, armY[arm], l.x2[i], l.y2[i], theta);
    l.attr[i] = attr;
    l.layer[i] = static_cast<float>(s.currentLayer);
    db::normaliseLine(i);
    drawStoredLine(i, colour);
  }
  menus::drawUsageText();
  s.drawingChanged = db::kTrue;
}

}  // namespace arrow
