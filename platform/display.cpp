// Framebuffer and pixel path shared by both backends: write mode, clip window and origin live here only.
#include "platform/display.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/screenfont.h"
#include "platform/zeroed.h"

namespace platform::display {
namespace {

struct Screen {
  int adapter = 9;
  int width = 640;
  int height = 480;
  WriteMode mode = WriteMode::Replace;
  int pen = 1;
  int originX = 0, originY = 0;
  int clipX1 = 0, clipY1 = 0, clipX2 = 639, clipY2 = 479;  // absolute, inclusive
  bool dirty = true;
  // What drawing touched since the window last asked.  A repaint first clears the drawing area,
  // so the thousands of calls that follow each find themselves inside it and add nothing.
  static constexpr std::size_t kMaxAreas = 32;
  std::array<Area, kMaxAreas> areas{};
  std::size_t areaCount = 0;
  // Only a replay that reports texts keeps them: every pointer move redraws the read-out, and a
  // window session would otherwise hold every text it ever drew.
  bool keepTexts = false;
  std::vector<DrawnText> texts;
};

Screen screen;
// Apart from the record so that it lies in zeroed memory, not in the program file's data, whose
// pages a first write must copy; on whole pages, which setMode clears by taking fresh ones.
alignas(4096) std::array<std::uint8_t, kMaxWidth * kMaxHeight> gPixels{};

constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Notes that drawing may have changed the rectangle, cut to the bounds given.
[[gnu::noinline]] void touchedWithin(long long x1, long long y1, long long x2, long long y2, const Area& bounds) {
  x1 = std::max<long long>(x1, bounds.x1);
  y1 = std::max<long long>(y1, bounds.y1);
  x2 = std::min<long long>(x2, bounds.x2);
  y2 = std::min<long long>(y2, bounds.y2);
  if (x1 > x2 || y1 > y2) return;
  const Area a{static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)};
  auto& areas = screen.areas;
  for (std::size_t i = 0; i < screen.areaCount; ++i) {
    const Area& b = areas[i];
    if (a.x1 >= b.x1 && a.x2 <= b.x2 && a.y1 >= b.y1 && a.y2 <= b.y2) return;
  }
  if (screen.areaCount < Screen::kMaxAreas) {
    areas[screen.areaCount++] = a;
    return;
  }
  Area all = a;
  for (const Area& b : areas) all = {std::min(all.x1, b.x1), std::min(all.y1, b.y1), std::max(all.x2, b.x2), std::max(all.y2, b.y2)};
  areas[0] = all;
  screen.areaCount = 1;
}

// Every write of a drawing call is cut to the clip window.  Inside a repaint every call lies in
// the one area of the cleared drawing area, which is looked at first.
inline void touched(long long x1, long long y1, long long x2, long long y2) {
  const Area& a = screen.areas[0];
  if (screen.areaCount > 0 && x1 >= a.x1 && x2 <= a.x2 && y1 >= a.y1 && y2 <= a.y2) return;
  touchedWithin(x1, y1, x2, y2, Area{screen.clipX1, screen.clipY1, screen.clipX2, screen.clipY2});
}

void touchedWhole() {
  screen.areas[0] = {0, 0, screen.width - 1, screen.height - 1};
  screen.areaCount = 1;
}

// The one place a pixel is written.  x, y are absolute screen coordinates.
inline void put(int x, int y, int colour) {
  if (x < screen.clipX1 || x > screen.clipX2 || y < screen.clipY1 || y > screen.clipY2) return;
  std::uint8_t& p = gPixels[static_cast<std::size_t>(y) * kMaxWidth + x];
  if (screen.mode == WriteMode::Xor)
    p = static_cast<std::uint8_t>((p ^ colour) & 15);
  else
    p = static_cast<std::uint8_t>(colour & 15);
}

inline void putPen(int x, int y, int colour) {
  if (screen.pen <= 1) {
    put(x, y, colour);
    return;
  }
  for (int dy = 0; dy < screen.pen; ++dy)
    for (int dx = 0; dx < screen.pen; ++dx) put(x + dx, y + dy, colour);
}

}  // namespace

int adapterType() { return screen.adapter; }
void setAdapterType(int type) { screen.adapter = type; }

void setMode(int width, int height) {
  screen.width = std::clamp(width, 1, kMaxWidth);
  screen.height = std::clamp(height, 1, kMaxHeight);
  screen.mode = WriteMode::Replace;
  screen.pen = 1;
  resetClip();
  zeroed::clear(gPixels.data(), gPixels.size());
  screen.dirty = true;
  touchedWhole();
}

int width() { return screen.width; }
int height() { return screen.height; }

void setWriteMode(WriteMode mode) { screen.mode = mode; }
WriteMode writeMode() { return screen.mode; }
void setPenSize(int size) { screen.pen = std::max(1, size); }

void setClip(int x1, int y1, int x2, int y2) {
  setClipKeepOrigin(x1, y1, x2, y2);
  screen.originX = std::min(x1, x2);
  screen.originY = std::min(y1, y2);
}

void setClipKeepOrigin(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  screen.clipX1 = std::max(0, x1);
  screen.clipY1 = std::max(0, y1);
  screen.clipX2 = std::min(screen.width - 1, x2);
  screen.clipY2 = std::min(screen.height - 1, y2);
  screen.originX = 0;
  screen.originY = 0;
}

void resetClip() {
  screen.originX = screen.originY = 0;
  screen.clipX1 = screen.clipY1 = 0;
  screen.clipX2 = screen.width - 1;
  screen.clipY2 = screen.height - 1;
}

ClipWindow clipWindow() {
  return {screen.originX, screen.originY, screen.clipX1, screen.clipY1, screen.clipX2, screen.clipY2};
}

void setClipWindow(const ClipWindow& clip) {
  screen.originX = clip.originX;
  screen.originY = clip.originY;
  screen.clipX1 = std::max(0, clip.x1);
  screen.clipY1 = std::max(0, clip.y1);
  screen.clipX2 = std::min(screen.width - 1, clip.x2);
  screen.clipY2 = std::min(screen.height - 1, clip.y2);
}

void clearScreen(int colour) {
  for (int y = 0; y < screen.height; ++y)
    std::fill_n(&gPixels[static_cast<std::size_t>(y) * kMaxWidth], screen.width,
                static_cast<std::uint8_t>(colour & 15));
  screen.dirty = true;
  touchedWhole();
}

void pixel(int x, int y, int colour) {
  const int ax = x + screen.originX, ay = y + screen.originY;
  putPen(ax, ay, colour);
  screen.dirty = true;
  touched(ax, ay, static_cast<long long>(ax) + screen.pen - 1, static_cast<long long>(ay) + screen.pen - 1);
}

namespace {

// The pixels of one line from p on, `count` of them, a step along the major axis each time and a
// minor step when Bresenham's error (starting at dMajor / 2, taking dMinor a step and given back
// dMajor when it goes below zero) runs out.  That error loop costs a branch per pixel that the
// predictor misses at every irregular minor step; instead the minor offset of pixel i is worked
// out from its closed form, floor((i * dMinor + dMajor - 1 - dMajor / 2) / dMajor), in 32.32
// fixed point with the reciprocal rounded up: the excess stays below 1e-4 for any line on the
// screen, far under the 1/dMajor that could change a floor, so every pixel is Bresenham's own.
// The loop then has no branch but its count, and nothing chained from one pixel to the next but
// two additions.
struct Fixed {
  std::uint64_t start, step;  // the minor offset of pixel i is (start + i * step) >> 32
};

inline Fixed minorSteps(int dMajor, int dMinor) {
  if (dMajor <= 0) return {0, 0};
  const auto major = static_cast<std::uint64_t>(dMajor);
  const std::uint64_t reciprocal = ((std::uint64_t{1} << 32) + major - 1) / major;
  return {static_cast<std::uint64_t>(dMajor - 1 - dMajor / 2) * reciprocal, static_cast<std::uint64_t>(dMinor) * reciprocal};
}

template <bool kXor>
inline void write(std::uint8_t* q, std::uint8_t c) {
  *q = kXor ? static_cast<std::uint8_t>((*q ^ c) & 15) : c;
}

template <bool kXor>
[[gnu::noinline, gnu::aligned(64)]] void walkPixels(std::uint8_t* p, int count, std::ptrdiff_t major, std::ptrdiff_t minor,
                                                     Fixed f, std::uint8_t c) {
  std::uint64_t acc = f.start;
  for (int i = 0; i < count; ++i) {
    write<kXor>(p + static_cast<std::ptrdiff_t>(acc >> 32) * minor, c);
    p += major;
    acc += f.step;
  }
}

// A dashed line visits only its pixels that are on: the pattern repeats every 8 steps, so each of
// its set bits is one pass over every eighth pixel, and no pixel is read or branched on.
template <bool kXor>
[[gnu::noinline, gnu::aligned(64)]] void walkDashed(std::uint8_t* p, int count, std::ptrdiff_t major, std::ptrdiff_t minor,
                                                     Fixed f, std::uint8_t c, std::uint32_t dashes) {
  for (int first = 0; first < 8 && first < count; ++first) {
    if (((dashes >> (31 - first)) & 1) == 0) continue;
    std::uint64_t acc = f.start + static_cast<std::uint64_t>(first) * f.step;
    const std::uint64_t step = 8 * f.step;
    std::uint8_t* q = p + first * major;
    for (int i = first; i < count; i += 8) {
      write<kXor>(q + static_cast<std::ptrdiff_t>(acc >> 32) * minor, c);
      q += 8 * major;
      acc += step;
    }
  }
}

// Bresenham between two points already inside the clip window; `phase` is the step index of the
// first point along the original line, so the dash pattern does not move when a line is clipped.
template <bool kXor, bool kDashed>
void walk(int x1, int y1, int x2, int y2, std::uint8_t c, int pattern, long phase) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int stepX = x1 < x2 ? 1 : -1, stepY = (y1 < y2 ? 1 : -1) * kMaxWidth;
  std::uint8_t* p = &gPixels[static_cast<std::size_t>(y1) * kMaxWidth + x1];
  const int major = dx >= dy ? stepX : stepY, minor = dx >= dy ? stepY : stepX;
  const int dMajor = std::max(dx, dy), dMinor = std::min(dx, dy);
  // The pattern four times over in one word, turned so that its top bit belongs to the first pixel.
  const std::uint32_t dashes =
      std::rotl(0x01010101u * static_cast<std::uint32_t>(pattern & 255), static_cast<int>(phase & 7));
  const Fixed f = minorSteps(dMajor, dMinor);
  if (kDashed) walkDashed<kXor>(p, dMajor + 1, major, minor, f, c, dashes);
  else walkPixels<kXor>(p, dMajor + 1, major, minor, f, c);
}

// Bresenham between two points already inside the clip window; `phase` is the step index of the
// first point along the original line, so the dash pattern does not move when a line is clipped.
void rasterise(int x1, int y1, int x2, int y2, int colour, int pattern, long phase) {
  touched(std::min(x1, x2), std::min(y1, y2), static_cast<long long>(std::max(x1, x2)) + screen.pen - 1,
          static_cast<long long>(std::max(y1, y2)) + screen.pen - 1);
  const bool solid = (pattern & 255) == 0 || (pattern & 255) == 255;
  if (screen.pen <= 1) {
    const auto c = static_cast<std::uint8_t>(colour & 15);
    const bool x = screen.mode == WriteMode::Xor;
    if (solid) x ? walk<true, false>(x1, y1, x2, y2, c, 0, 0) : walk<false, false>(x1, y1, x2, y2, c, 0, 0);
    else x ? walk<true, true>(x1, y1, x2, y2, c, pattern, phase) : walk<false, true>(x1, y1, x2, y2, c, pattern, phase);
    return;
  }
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const int steps = std::max(dx, dy);
  int x = x1, y = y1;
  const bool major = dx >= dy;
  int err = major ? dx / 2 : dy / 2;
  for (int i = 0; i <= steps; ++i) {
    if (solid || (pattern & (0x80 >> ((phase + i) & 7)))) putPen(x, y, colour);
    if (major) {
      x += sx;
      err -= dy;
      if (err < 0) {
        err += dx;
        y += sy;
      }
    } else {
      y += sy;
      err -= dx;
      if (err < 0) {
        err += dy;
        x += sx;
      }
    }
  }
}

}  // namespace

// Lines are clipped before they are rasterised, so a line whose ends lie far off the screen (a
// view without a range guard, such as a pan) costs no more than its visible part.
void line(int x1, int y1, int x2, int y2, int colour, int pattern) {
  screen.dirty = true;
  const long long ax = static_cast<long long>(x1) + screen.originX, ay = static_cast<long long>(y1) + screen.originY;
  const long long bx = static_cast<long long>(x2) + screen.originX, by = static_cast<long long>(y2) + screen.originY;
  const long long cx1 = screen.clipX1, cy1 = screen.clipY1, cx2 = screen.clipX2, cy2 = screen.clipY2;
  if ((ax < cx1 && bx < cx1) || (ax > cx2 && bx > cx2) || (ay < cy1 && by < cy1) || (ay > cy2 && by > cy2))
    return;
  if (ax >= cx1 && ax <= cx2 && bx >= cx1 && bx <= cx2 && ay >= cy1 && ay <= cy2 && by >= cy1 && by <= cy2) {
    rasterise(static_cast<int>(ax), static_cast<int>(ay), static_cast<int>(bx), static_cast<int>(by), colour, pattern, 0);
    return;
  }
  // Liang-Barsky against the clip window, widened by half a pixel so edge pixels are kept.
  const double dx = static_cast<double>(bx - ax), dy = static_cast<double>(by - ay);
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - (cx1 - 0.5), (cx2 + 0.5) - ax, ay - (cy1 - 0.5), (cy2 + 0.5) - ay};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0.0) {
      if (r > t1) return;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return;
      t1 = std::min(t1, r);
    }
  }
  auto clampX = [&](double v) { return static_cast<int>(std::clamp<double>(std::nearbyint(v), cx1, cx2)); };
  auto clampY = [&](double v) { return static_cast<int>(std::clamp<double>(std::nearbyint(v), cy1, cy2)); };
  const int sx = clampX(ax + t0 * dx), sy = clampY(ay + t0 * dy);
  const int ex = clampX(ax + t1 * dx), ey = clampY(ay + t1 * dy);
  // The phase is the number of steps along the major axis from the line's first point to the first
  // pixel drawn: counted from that pixel itself, so a cut on a half pixel cannot round it short.
  const long phase = std::fabs(dx) >= std::fabs(dy) ? static_cast<long>(std::llabs(sx - ax)) : static_cast<long>(std::llabs(sy - ay));
  rasterise(sx, sy, ex, ey, colour, pattern, phase);
}

void circle(int cx, int cy, int radius, int colour) {
  cx += screen.originX;
  cy += screen.originY;
  screen.dirty = true;
  if (radius < 0) radius = -radius;
  {
    const long long r = radius, pen = screen.pen - 1;
    touched(cx - r, cy - r, cx + r + pen, cy + r + pen);
  }
  if (radius == 0) {
    putPen(cx, cy, colour);
    return;
  }
  const long long lcx = cx, lcy = cy, lr = radius;
  if (lcx + lr < screen.clipX1 || lcx - lr > screen.clipX2 || lcy + lr < screen.clipY1 || lcy - lr > screen.clipY2)
    return;
  // A circle that encloses the whole window shows nothing; a huge one is drawn by scanning the
  // window instead of walking its whole circumference.
  {
    auto inside = [&](double x, double y) {
      const double ddx = x - cx, ddy = y - cy;
      return std::sqrt(ddx * ddx + ddy * ddy) < radius - 1.0;
    };
    if (inside(screen.clipX1, screen.clipY1) && inside(screen.clipX2, screen.clipY1) &&
        inside(screen.clipX1, screen.clipY2) && inside(screen.clipX2, screen.clipY2))
      return;
  }
  if (radius > 2048) {
    std::vector<std::pair<int, int>> pts;
    const double r2 = static_cast<double>(radius) * radius;
    for (int x = screen.clipX1; x <= screen.clipX2; ++x) {
      const double d = r2 - static_cast<double>(x - cx) * (x - cx);
      if (d < 0) continue;
      const int h = static_cast<int>(std::nearbyint(std::sqrt(d)));
      pts.emplace_back(x, cy + h);
      pts.emplace_back(x, cy - h);
    }
    for (int y = screen.clipY1; y <= screen.clipY2; ++y) {
      const double d = r2 - static_cast<double>(y - cy) * (y - cy);
      if (d < 0) continue;
      const int w = static_cast<int>(std::nearbyint(std::sqrt(d)));
      pts.emplace_back(cx + w, y);
      pts.emplace_back(cx - w, y);
    }
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    for (auto [px, py] : pts) putPen(px, py, colour);
    return;
  }
  if (screen.mode == WriteMode::Replace && screen.pen <= 1 && lcx - lr >= screen.clipX1 &&
      lcx + lr <= screen.clipX2 && lcy - lr >= screen.clipY1 && lcy + lr <= screen.clipY2) {
    // Wholly inside the window: no clip test per pixel.
    const auto c = static_cast<std::uint8_t>(colour & 15);
    std::uint8_t* centre = &gPixels[static_cast<std::size_t>(cy) * kMaxWidth + cx];
    int x = radius, y = 0, err = 1 - radius;
    while (x >= y) {
      const int xr = x * kMaxWidth, yr = y * kMaxWidth;
      centre[yr + x] = c;
      centre[xr + y] = c;
      centre[xr - y] = c;
      centre[yr - x] = c;
      centre[-yr - x] = c;
      centre[-xr - y] = c;
      centre[-xr + y] = c;
      centre[-yr + x] = c;
      ++y;
      if (err < 0) {
        err += 2 * y + 1;
      } else {
        --x;
        err += 2 * (y - x) + 1;
      }
    }
    return;
  }
  if (screen.mode == WriteMode::Replace && screen.pen <= 1) {
    // Replace mode may write a pixel twice where octants meet: nothing to sort out.
    int x = radius, y = 0, err = 1 - radius;
    while (x >= y) {
      put(cx + x, cy + y, colour);
      put(cx + y, cy + x, colour);
      put(cx - y, cy + x, colour);
      put(cx - x, cy + y, colour);
      put(cx - x, cy - y, colour);
      put(cx - y, cy - x, colour);
      put(cx + y, cy - x, colour);
      put(cx + x, cy - y, colour);
      ++y;
      if (err < 0) {
        err += 2 * y + 1;
      } else {
        --x;
        err += 2 * (y - x) + 1;
      }
    }
    return;
  }
  // Midpoint circle; the octant points are collected first so that exclusive-or drawing never
  // touches a pixel twice where octants meet.
  std::vector<std::pair<int, int>> pts;
  int x = radius, y = 0, err = 1 - radius;
  while (x >= y) {
    const int ox[8] = {x, y, -y, -x, -x, -y, y, x};
    const int oy[8] = {y, x, x, y, -y, -x, -x, -y};
    for (int k = 0; k < 8; ++k) pts.emplace_back(cx + ox[k], cy + oy[k]);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
  std::sort(pts.begin(), pts.end());
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  for (auto [px, py] : pts) putPen(px, py, colour);
}

void box(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const WriteMode saved = screen.mode;
  // Corners are written once so that an exclusive-or box can be taken back by drawing it again.
  line(x1, y1, x2, y1, colour);
  if (y2 > y1) line(x1, y2, x2, y2, colour);
  if (y2 - y1 > 1) {
    line(x1, y1 + 1, x1, y2 - 1, colour);
    if (x2 > x1) line(x2, y1 + 1, x2, y2 - 1, colour);
  }
  screen.mode = saved;
}

// Clipped once, then written row by row: the drawing area is cleared this way before every
// repaint, so the box must cost no more than the bytes it covers.
void fillBox(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 += screen.originX;
  x2 += screen.originX;
  y1 += screen.originY;
  y2 += screen.originY;
  x1 = std::max(x1, screen.clipX1);
  y1 = std::max(y1, screen.clipY1);
  x2 = std::min(x2, screen.clipX2);
  y2 = std::min(y2, screen.clipY2);
  screen.dirty = true;
  if (x1 > x2 || y1 > y2) return;
  touched(x1, y1, x2, y2);
  const auto c = static_cast<std::uint8_t>(colour & 15);
  const auto span = static_cast<std::size_t>(x2 - x1 + 1);
  std::uint8_t* row = &gPixels[static_cast<std::size_t>(y1) * kMaxWidth + x1];
  if (screen.mode == WriteMode::Xor) {
    // Every stored pixel is below 16, so the exclusive-or needs no mask of its own.
    for (int y = y1; y <= y2; ++y, row += kMaxWidth)
      for (std::size_t i = 0; i < span; ++i) row[i] = static_cast<std::uint8_t>(row[i] ^ c);
    return;
  }
  for (int y = y1; y <= y2; ++y, row += kMaxWidth) std::memset(row, c, span);
}

void text(int x, int y, std::string_view s, int colour, int scale) {
  if (screen.keepTexts) screen.texts.push_back({x, y, colour, std::string(s)});
  screen.dirty = true;
  if (scale < 1) scale = 1;
  const int ax = x + screen.originX, ay = y + screen.originY;
  if (!s.empty())
    touched(ax, ay, ax + static_cast<long long>(s.size()) * 8 * scale - 1, ay + 8LL * scale - 1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::uint8_t* g = screenGlyph(static_cast<unsigned char>(s[i]));
    const int cx = ax + static_cast<int>(i) * 8 * scale;
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if (g[row] & (0x80 >> col))
          for (int sy = 0; sy < scale; ++sy)
            for (int sx = 0; sx < scale; ++sx)
              put(cx + col * scale + sx, ay + row * scale + sy, colour);
  }
}

std::vector<std::uint16_t> saveRect(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  std::vector<std::uint16_t> buf;
  buf.push_back(static_cast<std::uint16_t>(x2 - x1 + 1));
  buf.push_back(static_cast<std::uint16_t>(y2 - y1 + 1));
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) buf.push_back(static_cast<std::uint16_t>(std::max(0, pixelAt(x, y))));
  return buf;
}

void restoreRect(int x1, int y1, const std::vector<std::uint16_t>& buffer) {
  if (buffer.size() < 2) return;
  const int w = buffer[0], h = buffer[1];
  if (buffer.size() < 2 + static_cast<std::size_t>(w) * h) return;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int px = x1 + x, py = y1 + y;
      if (px < 0 || py < 0 || px >= screen.width || py >= screen.height) continue;
      gPixels[static_cast<std::size_t>(py) * kMaxWidth + px] =
          static_cast<std::uint8_t>(buffer[2 + static_cast<std::size_t>(y) * w + x] & 15);
    }
  screen.dirty = true;
  // Put back whatever the clip window: cut to the screen itself.
  touchedWithin(x1, y1, static_cast<long long>(x1) + w - 1, static_cast<long long>(y1) + h - 1,
                Area{0, 0, screen.width - 1, screen.height - 1});
}

int pixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return -1;
  return gPixels[static_cast<std::size_t>(y) * kMaxWidth + x];
}

const std::uint8_t* frame() { return gPixels.data(); }

bool takeDirty() {
  const bool d = screen.dirty;
  screen.dirty = false;
  return d;
}

void takeDrawnAreas(std::vector<Area>& into) {
  into.insert(into.end(), screen.areas.begin(), screen.areas.begin() + static_cast<std::ptrdiff_t>(screen.areaCount));
  screen.areaCount = 0;
}

std::uint32_t paletteRgb(int colour) { return kPalette[static_cast<std::size_t>(colour & 15)]; }

void keepDrawnTexts(bool on) {
  screen.keepTexts = on;
  if (!on) std::vector<DrawnText>().swap(screen.texts);
}

std::vector<DrawnText> takeDrawnTexts() {
  std::vector<DrawnText> out;
  out.swap(screen.texts);
  return out;
}

}  // namespace platform::display
