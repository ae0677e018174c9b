// PDF and SVG pages through cairo, opened when the first page is written, into memory for the file layer's safe write.
#include "formats/plotpdf.h"

#include <algorithm>

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/sharedlib.h"

namespace formats::plotpdf {
namespace {

constexpr double kFullTurn = 6.283185307179586;

// cairo's functions as a table, filled from the library by its soname: most runs write no page,
// and mapping cairo with its dozens of dependencies at start was most of an empty run's time.
#define KORVANE_CAIRO_FUNCTIONS(X) X(cairo_arc) X(cairo_clip) X(cairo_create) X(cairo_destroy) X(cairo_fill) X(cairo_line_to) X(cairo_move_to) X(cairo_new_sub_path) X(cairo_pdf_surface_create_for_stream) X(cairo_rectangle) X(cairo_set_dash) X(cairo_set_line_cap) X(cairo_set_line_width) X(cairo_set_source_rgb) X(cairo_show_page) X(cairo_status) X(cairo_stroke) X(cairo_surface_destroy) X(cairo_surface_finish) X(cairo_surface_status) X(cairo_svg_surface_create_for_stream)
struct Library {
#define KORVANE_CAIRO_SLOT(name) decltype(&::name) name = nullptr;
  KORVANE_CAIRO_FUNCTIONS(KORVANE_CAIRO_SLOT)
#undef KORVANE_CAIRO_SLOT
#if CAIRO_VERSION >= CAIRO_VERSION_ENCODE(1, 16, 0)
  // Since cairo 1.16, and not needed to write a page: null in an older library, whose PDFs then
  // carry the time of writing.
  decltype(&::cairo_pdf_surface_set_metadata) cairo_pdf_surface_set_metadata = nullptr;
#endif
};
Library lib;

// True once cairo is loaded; without it the pages come from our own writer, and stderr says why once.
bool loadCairo() {
  static int state = 0;  // 0 not tried, 1 loaded, -1 missing
  if (state != 0) return state > 0;
  std::string why;
  void* handle = platform::sharedlib::open({"libcairo.so.2", "libcairo.so"}, why);
  Library table;
  const bool ok = handle && platform::sharedlib::resolve(handle,
                                                         {
#define KORVANE_CAIRO_ENTRY(name) {#name, reinterpret_cast<void**>(&table.name)},
                                                             KORVANE_CAIRO_FUNCTIONS(KORVANE_CAIRO_ENTRY)
#undef KORVANE_CAIRO_ENTRY
                                                         },
                                                         why);
  if (ok) {
#if CAIRO_VERSION >= CAIRO_VERSION_ENCODE(1, 16, 0)
    std::string older;
    if (!platform::sharedlib::resolve(
            handle, {{"cairo_pdf_surface_set_metadata", reinterpret_cast<void**>(&table.cairo_pdf_surface_set_metadata)}},
            older))
      table.cairo_pdf_surface_set_metadata = nullptr;
#endif
    lib = table;
  } else
    std::fprintf(stderr, "korvane: cairo (Debian package libcairo2) could not be loaded (%s); PDF and SVG pages are written by Korvane's own writer\n",
                 why.c_str());
  state = ok ? 1 : -1;
  return ok;
}

cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

void setColour(cairo_t* cr, int colour) {
  const std::uint32_t rgb = paperRgb(colour);
  lib.cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

}  // namespace

bool render(Format format, const Window& w, const Sheet& sheet, const std::vector<plotfile::Segment>& segments,
            const std::vector<plotfile::Circle>& circles, std::vector<std::uint8_t>& out) {
  if (!loadCairo()) return renderPlain(format, w, sheet, segments, circles, out);
  PageFrame f;
  if (!pageFrame(w, sheet, f)) return false;
  out.clear();
  const double pageW = f.pageW, pageH = f.pageH, clipX = f.clipX, clipY = f.clipY, clipW = f.clipW, clipH = f.clipH;
  const double scale = f.scale;
  const auto px = [&](float x) { return f.x(w, x); };
  const auto py = [&](float y) { return f.y(w, y); };
  cairo_surface_t* raw = format == Format::Pdf ? lib.cairo_pdf_surface_create_for_stream(collect, &out, pageW, pageH)
                                               : lib.cairo_svg_surface_create_for_stream(collect, &out, pageW, pageH);
  const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(raw, lib.cairo_surface_destroy);
  if (lib.cairo_surface_status(raw) != CAIRO_STATUS_SUCCESS) return false;
#if CAIRO_VERSION >= CAIRO_VERSION_ENCODE(1, 16, 0)
  if (format == Format::Pdf && lib.cairo_pdf_surface_set_metadata)
    lib.cairo_pdf_surface_set_metadata(raw, CAIRO_PDF_METADATA_CREATE_DATE, isoDate(pageDate()).c_str());
#endif
  cairo_t* cr = lib.cairo_create(raw);
  const std::unique_ptr<cairo_t, void (*)(cairo_t*)> context(cr, lib.cairo_destroy);

  lib.cairo_rectangle(cr, clipX, clipY, std::max(clipW, 0.0), std::max(clipH, 0.0));
  lib.cairo_clip(cr);
  lib.cairo_set_line_width(cr, kLineWidthMm * kPointsPerMm);
  lib.cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

  const double dash = kDashMm * kPointsPerMm;
  for (const auto& path : pagePaths(segments)) {
    setColour(cr, path.colour);
    if (path.dashed) lib.cairo_set_dash(cr, &dash, 1, 0);
    else lib.cairo_set_dash(cr, nullptr, 0, 0);
    for (const auto* s : path.segments) {
      lib.cairo_move_to(cr, px(s->x1), py(s->y1));
      lib.cairo_line_to(cr, px(s->x2), py(s->y2));
    }
    lib.cairo_stroke(cr);
  }
  lib.cairo_set_dash(cr, nullptr, 0, 0);
  setColour(cr, 7);
  for (const auto& c : circles) {
    lib.cairo_new_sub_path(cr);
    lib.cairo_arc(cr, px(c.cx), py(c.cy), static_cast<double>(c.radius) * scale, 0, kFullTurn);
  }
  lib.cairo_stroke(cr);
  for (const auto& c : circles) {
    lib.cairo_new_sub_path(cr);
    lib.cairo_arc(cr, px(c.cx), py(c.cy), kCentreDotMm * kPointsPerMm, 0, kFullTurn);
  }
  lib.cairo_fill(cr);

  lib.cairo_show_page(cr);
  lib.cairo_surface_finish(raw);
  return lib.cairo_status(cr) == CAIRO_STATUS_SUCCESS && lib.cairo_surface_status(raw) == CAIRO_STATUS_SUCCESS && !out.empty();
}

}  // namespace formats::plotpdf
