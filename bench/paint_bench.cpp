// Repaint speed: a full clear and paintEntities of full tables, against cairo and a pixel-writing floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#ifdef KORVANE_HAVE_CAIRO
#include <cairo.h>
#endif

#include "core/database.h"
#include "core/view.h"
#include "platform/display.h"

namespace {
namespace d = platform::display;

struct Seg {
  int x1, y1, x2, y2;
};

std::vector<Seg> gSegs;

// 12000 lines of mixed lengths (1 to 600 pixels) and directions inside the drawing area, 1000
// strokes of glyph size and 299 circles, at zoom 1.  Made afresh by every benchmark before its
// timing starts: the other benchmarks of the program put drawings of their own into the same
// tables, and in an interleaved run any of them may have come just before.
void fillDrawing() {
  gSegs.clear();
  auto& s = db::settings;
  s = db::Settings{};
  s.lineCapacity = 12000;
  s.textStrokeCapacity = 1000;
  db::createTables();
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> ux(1, 638), uy(15, 406), ua(0, 6.2831853f), ul(1, 600), us(1, 12);
  auto clampX = [](float v) { return std::clamp(v, 1.0f, 638.0f); };
  auto clampY = [](float v) { return std::clamp(v, 15.0f, 406.0f); };
  for (int i = 1; i <= 12000; ++i) {
    const float x = ux(rng), y = uy(rng), a = ua(rng), l = ul(rng);
    const float x2 = clampX(x + l * std::cos(a)), y2 = clampY(y + l * std::sin(a));
    db::lines.x1[i] = x;
    db::lines.y1[i] = y;
    db::lines.x2[i] = x2;
    db::lines.y2[i] = y2;
    db::lines.attr[i] = static_cast<float>(1 + i % 15) + (i % 7 == 0 ? 0.204f : 0.0f);
    db::lines.layer[i] = 1;
    gSegs.push_back({static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y)),
                     static_cast<int>(std::nearbyint(x2)), static_cast<int>(std::nearbyint(y2))});
  }
  s.lineCount = 12000;
  for (int i = 1; i <= 1000; ++i) {
    const float x = ux(rng), y = uy(rng);
    db::strokes.x1[i] = x;
    db::strokes.y1[i] = y;
    db::strokes.x2[i] = clampX(x + us(rng));
    db::strokes.y2[i] = clampY(y - us(rng));
    db::strokes.layer[i] = 1;
  }
  s.textStrokeCount = 1000;
  for (int i = 1; i <= 299; ++i) {
    db::circles.cx[i] = ux(rng);
    db::circles.cy[i] = uy(rng);
    db::circles.radius[i] = std::uniform_real_distribution<float>(2, 150)(rng);
    db::circles.layer[i] = 1;
  }
  s.circleCount = 299;
  s.zoom = 1;
  s.offsetX = s.offsetY = 0;
  d::setMode(640, 480);
}

long pixelsCovered() {
  long n = 0;
  for (const auto& g : gSegs) n += std::max(std::abs(g.x2 - g.x1), std::abs(g.y2 - g.y1)) + 1;
  return n;
}

// The drawing area as every repaint (RD, RG, the view commands) clears and clips it.
void clearAndClipDrawingArea() {
  const auto& s = db::settings;
  d::fillBox(1, 15, s.drawRight - 1, s.drawBottom, 0);
  d::setClip(0, 14, s.drawRight, s.drawBottom);
}

void BM_PaintEntities(benchmark::State& state) {
  fillDrawing();
  for (auto _ : state) {
    clearAndClipDrawingArea();
    view::paintEntities();
    d::resetClip();
    benchmark::DoNotOptimize(d::frame());
  }
  state.counters["lines"] = 12000;
}
BENCHMARK(BM_PaintEntities)->Unit(benchmark::kMicrosecond);

// The clearing alone, the part of a repaint that does not depend on the drawing.
void BM_ClearDrawingArea(benchmark::State& state) {
  fillDrawing();
  for (auto _ : state) {
    clearAndClipDrawingArea();
    d::resetClip();
    benchmark::DoNotOptimize(d::frame());
  }
}
BENCHMARK(BM_ClearDrawingArea)->Unit(benchmark::kMicrosecond);

// Only the 12000 lines, through the same pixel path: the figure compared with cairo and the floor.
void BM_OurLines(benchmark::State& state) {
  fillDrawing();
  for (auto _ : state) {
    d::setWriteMode(d::WriteMode::Replace);
    for (std::size_t i = 0; i < gSegs.size(); ++i)
      d::line(gSegs[i].x1, gSegs[i].y1, gSegs[i].x2, gSegs[i].y2, static_cast<int>(1 + i % 15));
    benchmark::DoNotOptimize(d::frame());
  }
  state.counters["pixels"] = static_cast<double>(pixelsCovered());
}
BENCHMARK(BM_OurLines)->Unit(benchmark::kMicrosecond);

// The same lines all dashed (pattern 204), so the cost of the line type shows on its own.
void BM_OurDashedLines(benchmark::State& state) {
  fillDrawing();
  for (auto _ : state) {
    d::setWriteMode(d::WriteMode::Replace);
    for (std::size_t i = 0; i < gSegs.size(); ++i)
      d::line(gSegs[i].x1, gSegs[i].y1, gSegs[i].x2, gSegs[i].y2, static_cast<int>(1 + i % 15), 204);
    benchmark::DoNotOptimize(d::frame());
  }
}
BENCHMARK(BM_OurDashedLines)->Unit(benchmark::kMicrosecond);

#ifdef KORVANE_HAVE_CAIRO
void BM_CairoLines(benchmark::State& state) {
  fillDrawing();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1.0);
  for (auto _ : state) {
    for (std::size_t i = 0; i < gSegs.size(); ++i) {
      const double c = static_cast<double>(1 + i % 15) / 15.0;
      cairo_set_source_rgb(cr, c, 1.0 - c, 0.5);
      cairo_move_to(cr, gSegs[i].x1 + 0.5, gSegs[i].y1 + 0.5);
      cairo_line_to(cr, gSegs[i].x2 + 0.5, gSegs[i].y2 + 0.5);
      cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoLines)->Unit(benchmark::kMicrosecond);
#endif

// Every pixel of every line as a buffer offset, in the order a line is walked: from its first
// point, one step along the major axis each time and a minor step when the error runs out.  The
// floors below must write exactly these pixels, or they are not a floor for our lines.
struct FloorPixels {
  std::vector<std::uint32_t> offsets;
  std::vector<std::uint32_t> lineEnds;  // one past each line's last offset
};

FloorPixels walkOffsets() {
  FloorPixels f;
  for (const auto& g : gSegs) {
    const int dx = std::abs(g.x2 - g.x1), dy = std::abs(g.y2 - g.y1);
    const int sx = g.x1 < g.x2 ? 1 : -1, sy = g.y1 < g.y2 ? 1 : -1;
    const bool shallow = dx >= dy;
    const int dMajor = std::max(dx, dy), dMinor = std::min(dx, dy);
    int x = g.x1, y = g.y1, err = dMajor / 2;
    for (int i = 0; i <= dMajor; ++i) {
      f.offsets.push_back(static_cast<std::uint32_t>(y * 640 + x));
      (shallow ? x : y) += shallow ? sx : sy;
      err -= dMinor;
      if (err < 0) {
        err += dMajor;
        (shallow ? y : x) += shallow ? sy : sx;
      }
    }
    f.lineEnds.push_back(static_cast<std::uint32_t>(f.offsets.size()));
  }
  return f;
}

// What BM_OurLines leaves on a cleared screen, to hold each floor's buffer against.
std::vector<std::uint8_t> ourLinesFrame() {
  d::resetClip();
  d::setWriteMode(d::WriteMode::Replace);
  d::clearScreen(0);
  for (std::size_t i = 0; i < gSegs.size(); ++i)
    d::line(gSegs[i].x1, gSegs[i].y1, gSegs[i].x2, gSegs[i].y2, static_cast<int>(1 + i % 15));
  return {d::frame(), d::frame() + 640 * 480};
}

bool sameFrame(const std::vector<std::uint8_t>& buffer) {
  const auto expected = ourLinesFrame();
  return std::memcmp(buffer.data(), expected.data(), expected.size()) == 0;
}

// The floor: each pixel of every line written at its real address, in the order of our line walk,
// with the addresses worked out before the timing starts, so nothing else is left to do.
void BM_PixelFloor(benchmark::State& state) {
  fillDrawing();
  const FloorPixels f = walkOffsets();
  std::vector<std::uint8_t> buffer(640 * 480);
  auto paint = [&] {
    std::uint8_t* const out = buffer.data();
    const std::uint32_t* off = f.offsets.data();
    std::uint32_t k = 0;
    std::uint8_t colour = 1;
    for (const std::uint32_t end : f.lineEnds) {
      for (; k < end; ++k) out[off[k]] = colour;
      colour = static_cast<std::uint8_t>(colour % 15 + 1);
    }
  };
  paint();
  if (!sameFrame(buffer) || static_cast<long>(f.offsets.size()) != pixelsCovered()) {
    state.SkipWithError("the floor does not write the pixels our lines write");
    return;
  }
  for (auto _ : state) {
    paint();
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(f.offsets.size());
}
BENCHMARK(BM_PixelFloor)->Unit(benchmark::kMicrosecond);

// The other way to the same pixels: a bare Bresenham walk with no clip, mode or pattern to look
// at.  Its minor steps depend on the data, so no line becomes a single run of one row.
void BM_PixelFloorWalk(benchmark::State& state) {
  fillDrawing();
  std::vector<std::uint8_t> buffer(640 * 480);
  auto paint = [&] {
    std::uint8_t colour = 1;
    for (const auto& g : gSegs) {
      const int dx = std::abs(g.x2 - g.x1), dy = std::abs(g.y2 - g.y1);
      const int sx = g.x1 < g.x2 ? 1 : -1, sy = (g.y1 < g.y2 ? 1 : -1) * 640;
      const int major = dx >= dy ? sx : sy, minor = dx >= dy ? sy : sx;
      const int dMajor = std::max(dx, dy), dMinor = std::min(dx, dy);
      std::uint8_t* p = &buffer[static_cast<std::size_t>(g.y1) * 640 + g.x1];
      int err = dMajor / 2;
      for (int i = 0; i <= dMajor; ++i) {
        *p = colour;
        p += major;
        err -= dMinor;
        if (err < 0) {
          err += dMajor;
          p += minor;
        }
      }
      colour = static_cast<std::uint8_t>(colour % 15 + 1);
    }
  };
  paint();
  if (!sameFrame(buffer)) {
    state.SkipWithError("the walk does not write the pixels our lines write");
    return;
  }
  for (auto _ : state) {
    paint();
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PixelFloorWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
