// PDF and SVG pages of the drawing area through cairo, written into memory for the file layer's safe write.
#include "files/plotpdf.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <map>
#include <memory>

#include "core/database.h"
#include "core/view.h"
#include "platform/display.h"

namespace files::plotpdf {
namespace {

constexpr double kLineWidthMm = 0.25;
constexpr double kDashMm = 1.5;       // dashes and gaps alike, as the screen's pattern alternates
constexpr double kCentreDotMm = 0.2;  // the circle's centre pixel on paper
constexpr double kFullTurn = 6.283185307179586;

cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

void setColour(cairo_t* cr, int colour) {
  // Paper is white: what is white on the screen is drawn black.
  const std::uint32_t rgb = colour == 15 ? 0 : platform::display::paletteRgb(colour);
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

}  // namespace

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

bool render(Format format, const Window& w, double mmPerUnit, const std::vector<plotfile::Segment>& segments,
            const std::vector<plotfile::Circle>& circles, std::vector<std::uint8_t>& out) {
  double widthMm = 0, heightMm = 0;
  if (!(mmPerUnit > 0) || !pageSize(w, mmPerUnit, widthMm, heightMm)) return false;
  out.clear();
  const double pageW = widthMm * kPointsPerMm, pageH = heightMm * kPointsPerMm;
  cairo_surface_t* raw = format == Format::Pdf ? cairo_pdf_surface_create_for_stream(collect, &out, pageW, pageH)
                                               : cairo_svg_surface_create_for_stream(collect, &out, pageW, pageH);
  const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(raw, cairo_surface_destroy);
  if (cairo_surface_status(raw) != CAIRO_STATUS_SUCCESS) return false;
  cairo_t* cr = cairo_create(raw);
  const std::unique_ptr<cairo_t, void (*)(cairo_t*)> context(cr, cairo_destroy);

  // Points per world unit, and the world window's corner at the margin.
  const double scale = mmPerUnit * kPointsPerMm, margin = kMarginMm * kPointsPerMm;
  const auto px = [&](float x) { return margin + (static_cast<double>(x) - w.left) * scale; };
  const auto py = [&](float y) { return margin + (static_cast<double>(y) - w.top) * scale; };
  cairo_rectangle(cr, margin, margin, (static_cast<double>(w.right) - w.left) * scale,
                  (static_cast<double>(w.bottom) - w.top) * scale);
  cairo_clip(cr);
  cairo_set_line_width(cr, kLineWidthMm * kPointsPerMm);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

  // One path per colour and line type, in the order the colours first draw.
  std::vector<std::pair<int, bool>> order;
  std::map<std::pair<int, bool>, std::vector<const plotfile::Segment*>> groups;
  for (const auto& s : segments) {
    if (s.colour <= 0 || s.colour > 15) continue;  // colour 0 is black on the screen's black
    const std::pair<int, bool> key{s.colour, s.dashed};
    if (!groups.count(key)) order.push_back(key);
    groups[key].push_back(&s);
  }
  const double dash = kDashMm * kPointsPerMm;
  for (const auto& key : order) {
    setColour(cr, key.first);
    if (key.second) cairo_set_dash(cr, &dash, 1, 0);
    else cairo_set_dash(cr, nullptr, 0, 0);
    for (const auto* s : groups[key]) {
      cairo_move_to(cr, px(s->x1), py(s->y1));
      cairo_line_to(cr, px(s->x2), py(s->y2));
    }
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0);
  setColour(cr, 7);
  for (const auto& c : circles) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, px(c.cx), py(c.cy), static_cast<double>(c.radius) * scale, 0, kFullTurn);
  }
  cairo_stroke(cr);
  for (const auto& c : circles) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, px(c.cx), py(c.cy), kCentreDotMm * kPointsPerMm, 0, kFullTurn);
  }
  cairo_fill(cr);

  cairo_show_page(cr);
  cairo_surface_finish(raw);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS && cairo_surface_status(raw) == CAIRO_STATUS_SUCCESS && !out.empty();
}

}  // namespace files::plotpdf
