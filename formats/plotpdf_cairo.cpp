// PDF and SVG pages through cairo, written into memory for the file layer's safe write.
#include "formats/plotpdf.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <memory>

namespace formats::plotpdf {
namespace {

constexpr double kFullTurn = 6.283185307179586;

cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

void setColour(cairo_t* cr, int colour) {
  const std::uint32_t rgb = paperRgb(colour);
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

}  // namespace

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

  const double dash = kDashMm * kPointsPerMm;
  for (const auto& path : pagePaths(segments)) {
    setColour(cr, path.colour);
    if (path.dashed) cairo_set_dash(cr, &dash, 1, 0);
    else cairo_set_dash(cr, nullptr, 0, 0);
    for (const auto* s : path.segments) {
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

}  // namespace formats::plotpdf
