// The points of an arc or polygon in world units.
#include "core/arcs.h"

#include <cmath>
#include <numbers>

namespace arcs {
namespace {
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
}  // namespace

int arcSegmentCount(float sweep) {
  if (sweep <= 45) return 8;
  if (sweep <= 90) return 16;
  if (sweep <= 180) return 24;
  if (sweep <= 270) return 40;
  return 80;
}

std::vector<WorldPoint> arcPoints(float sweep, int count, float cx, float cy, float r, const std::string& commandCode,
                                  float startAngle) {
  std::vector<WorldPoint> points;
  if (count < 1) return points;
  if (commandCode == "PO") startAngle = 180.0f / static_cast<float>(count) - 90.0f;
  const float step = sweep / static_cast<float>(count);
  points.reserve(static_cast<std::size_t>(count) + 1);
  for (int k = 0; k <= count; ++k) {
    // The first end of each segment is the second end of the one before, so the chain has no gaps.
    const float theta = static_cast<float>(k) * step + startAngle;
    const double radians = static_cast<double>(theta) * kRadiansPerDegree;
    points.push_back({cx + r * static_cast<float>(std::cos(radians)), cy - r * static_cast<float>(std::sin(radians))});
  }
  return points;
}

}  // namespace arcs
