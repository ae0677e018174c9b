// PDF and SVG pages of the drawing area: the page's size and what goes on it, whoever writes the file.
#include "formats/plotpdf.h"

#include <cmath>
#include <map>

#include "core/database.h"
#include "core/view.h"
#include "platform/display.h"

namespace formats::plotpdf {

Window drawingAreaWindow() {
  const auto& s = db::settings;
  // Pixel centres are whole numbers: the inside of the frame runs from column 1 to drawRight - 1 and
  // from row 15 to drawBottom.
  return {view::screenToWorldX(0.5f), view::screenToWorldY(static_cast<float>(view::kDrawTop) + 0.5f),
          view::screenToWorldX(static_cast<float>(s.drawRight) - 0.5f),
          view::screenToWorldY(static_cast<float>(s.drawBottom) + 0.5f)};
}

bool pageSize(const Window& w, double mmPerUnit, double& widthMm, double& heightMm) {
  const double width = (static_cast<double>(w.right) - w.left) * mmPerUnit;
  const double height = (static_cast<double>(w.bottom) - w.top) * mmPerUnit;
  widthMm = width + 2 * kMarginMm;
  heightMm = height + 2 * kMarginMm;
  return std::isfinite(widthMm) && std::isfinite(heightMm) && width > 0 && height > 0 && widthMm <= kLargestPageMm &&
         heightMm <= kLargestPageMm;
}

std::uint32_t paperRgb(int colour) {
  // Paper is white: what is white on the screen is drawn black.
  return colour == 15 ? 0 : platform::display::paletteRgb(colour);
}

std::vector<PagePath> pagePaths(const std::vector<plotfile::Segment>& segments) {
  std::vector<PagePath> paths;
  std::map<std::pair<int, bool>, std::size_t> index;
  for (const auto& s : segments) {
    if (s.colour <= 0 || s.colour > 15) continue;  // colour 0 is black on the screen's black
    const std::pair<int, bool> key{s.colour, s.dashed};
    auto it = index.find(key);
    if (it == index.end()) {
      it = index.emplace(key, paths.size()).first;
      paths.push_back({s.colour, s.dashed, {}});
    }
    paths[it->second].segments.push_back(&s);
  }
  return paths;
}

}  // namespace formats::plotpdf
