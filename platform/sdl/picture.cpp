// The screen scaled into the window's picture a rectangle at a time, each pixel a function of the frame alone.
#include "platform/sdl/picture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace platform::sdl {
namespace {

// Each 8-bit channel of a 32-bit pixel mixed on its own, q with weight w of 256.
inline std::uint32_t mix(std::uint32_t p, std::uint32_t q, unsigned w) {
  if (w == 0 || p == q) return p;
  const unsigned v = 256 - w;
  const std::uint32_t lanes02 = (((p & 0xFF00FFu) * v + (q & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t lanes13 = (((p >> 8) & 0xFF00FFu) * v + ((q >> 8) & 0xFF00FFu) * w + 0x800080u) & 0xFF00FF00u;
  return lanes02 | lanes13;
}

// First and last output pixel that reads screen pixels first..last; last < first when none does.
void outputRange(const Axis& a, int first, int last, int& outFirst, int& outLast) {
  const int n = static_cast<int>(a.from.size());
  outFirst = 0;
  while (outFirst < n && std::max(a.from[outFirst], a.to[outFirst]) < first) ++outFirst;
  outLast = n - 1;
  while (outLast >= 0 && std::min(a.from[outLast], a.to[outLast]) > last) --outLast;
}

// The first column of from..to where the two rows differ, eight at a time; to + 1 when none does.
int firstDifference(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
  int i = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 7 <= to; i += 8) {
      std::uint64_t p, q;
      std::memcpy(&p, a + i, 8);
      std::memcpy(&q, b + i, 8);
      if (p != q) return i + std::countr_zero(p ^ q) / 8;
    }
  }
  for (; i <= to; ++i)
    if (a[i] != b[i]) return i;
  return to + 1;
}

// The last column of from..to where the two rows differ; from - 1 when none does.
int lastDifference(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
  int i = to;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i - 7 >= from; i -= 8) {
      std::uint64_t p, q;
      std::memcpy(&p, a + i - 7, 8);
      std::memcpy(&q, b + i - 7, 8);
      if (p != q) return i - 7 + (63 - std::countl_zero(p ^ q)) / 8;
    }
  }
  for (; i >= from; --i)
    if (a[i] != b[i]) return i;
  return from - 1;
}

}  // namespace

std::vector<Rect> changedRects(const std::uint8_t* now, const std::uint8_t* before, int width, int height, int pitch,
                               const RowSpan* rows) {
  std::vector<Rect> rects;
  Rect cur;
  long used = 0;  // changed-row spans inside cur, so a merge is refused once it would mostly cover unchanged pixels
  auto close = [&] {
    if (cur.h > 0) rects.push_back(cur);
    cur = Rect{};
    used = 0;
  };
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* a = now + static_cast<std::ptrdiff_t>(y) * pitch;
    const std::uint8_t* b = before + static_cast<std::ptrdiff_t>(y) * pitch;
    const int from = rows ? std::max(0, rows[y].first) : 0, to = rows ? std::min(width - 1, rows[y].last) : width - 1;
    const int x0 = from <= to ? firstDifference(a, b, from, to) : to + 1;
    if (x0 > to) {
      close();
      continue;
    }
    const int x1 = lastDifference(a, b, x0, to);
    const int span = x1 - x0 + 1;
    if (cur.h > 0) {
      const int mx0 = std::min(cur.x, x0), mx1 = std::max(cur.x + cur.w - 1, x1);
      const long merged = static_cast<long>(mx1 - mx0 + 1) * (cur.h + 1);
      // A wide row next to a narrow strip (a crosshair's two lines) makes rectangles of their own.
      if (2 * merged <= 3 * (used + span) + 4096) {
        cur.x = mx0;
        cur.w = mx1 - mx0 + 1;
        ++cur.h;
        used += span;
        continue;
      }
      close();
    }
    cur = Rect{x0, y, span, 1};
    used = span;
  }
  close();
  // Very many pieces (a changing pattern) cost more calls than they save: one rectangle round them.
  if (rects.size() > 48) {
    Rect all = rects.front();
    int right = all.x + all.w, bottom = all.y + all.h;
    for (const Rect& r : rects) {
      all.x = std::min(all.x, r.x);
      right = std::max(right, r.x + r.w);
      bottom = std::max(bottom, r.y + r.h);
    }
    all.w = right - all.x;
    all.h = bottom - all.y;
    rects.assign(1, all);
  }
  return rects;
}

Axis scaleAxis(int screenSize, int pictureSize, int wholeFactor, bool smooth) {
  Axis a;
  const auto n = static_cast<std::size_t>(std::max(0, pictureSize));
  a.from.resize(n);
  a.to.resize(n);
  a.toWeight.assign(n, 0);
  const int factor = std::max(1, wholeFactor);
  const int enlarged = screenSize * factor;
  for (int j = 0; j < pictureSize; ++j) {
    if (!smooth) {
      a.from[j] = a.to[j] = std::min(j / factor, screenSize - 1);
      continue;
    }
    // The centre of output pixel j in the enlarged screen, between the centres of two of its pixels.
    const double u = std::clamp((j + 0.5) * enlarged / pictureSize - 0.5, 0.0, enlarged - 1.0);
    const int i0 = static_cast<int>(u), i1 = std::min(i0 + 1, enlarged - 1);
    a.from[j] = i0 / factor;
    a.to[j] = i1 / factor;
    if (a.to[j] != a.from[j]) a.toWeight[j] = static_cast<int>(std::lround((u - i0) * 256));
    a.blends = a.blends || a.toWeight[j] != 0;
  }
  return a;
}

Picture makePicture(const Letterbox& box) {
  Picture p;
  p.width = box.width;
  p.height = box.height;
  p.x = scaleAxis(box.screenWidth, box.width, box.wholeFactor, box.smooth);
  p.y = scaleAxis(box.screenHeight, box.height, box.wholeFactor, box.smooth);
  return p;
}

Rect pictureRect(const Picture& picture, const Rect& screen) {
  int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  outputRange(picture.x, screen.x, screen.x + screen.w - 1, x0, x1);
  outputRange(picture.y, screen.y, screen.y + screen.h - 1, y0, y1);
  if (x1 < x0 || y1 < y0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void scale(const Picture& picture, const std::uint8_t* frame, int framePitch, const std::uint32_t colours[16],
           const Rect& area, std::uint32_t* out, int outPitch) {
  if (area.w <= 0 || area.h <= 0) return;
  const auto width = static_cast<std::size_t>(area.w);
  const int* const fromX = picture.x.from.data() + area.x;
  const int* const toX = picture.x.to.data() + area.x;
  const int* const weightX = picture.x.toWeight.data() + area.x;
  const int* const fromY = picture.y.from.data() + area.y;
  const int* const toY = picture.y.to.data() + area.y;
  const int* const weightY = picture.y.toWeight.data() + area.y;
  // A crosshair's column is a dozen pixels wide and hundreds of rows tall: its rows are copied
  // without a call.
  // Enlarged, many output rows repeat the one above them: taken over whole.
  const auto repeatsRowAbove = [&](int j) {
    return j > 0 && fromY[j] == fromY[j - 1] && toY[j] == toY[j - 1] && weightY[j] == weightY[j - 1];
  };
  const auto copyRow = [width](std::uint32_t* to, const std::uint32_t* from) {
    if (width <= 16) {
      for (std::size_t i = 0; i < width; ++i) to[i] = from[i];
    } else {
      std::memcpy(to, from, width * sizeof *to);
    }
  };
  if (!picture.x.blends) {  // along x every output pixel is one screen pixel
    for (int j = 0; j < area.h; ++j) {
      std::uint32_t* o = out + static_cast<std::ptrdiff_t>(j) * outPitch;
      if (repeatsRowAbove(j)) {
        copyRow(o, o - outPitch);
        continue;
      }
      const std::uint8_t* a = frame + static_cast<std::ptrdiff_t>(fromY[j]) * framePitch;
      const auto wy = static_cast<unsigned>(weightY[j]);
      if (wy == 0) {
        for (std::size_t i = 0; i < width; ++i) o[i] = colours[a[fromX[i]] & 15];
        continue;
      }
      const std::uint8_t* b = frame + static_cast<std::ptrdiff_t>(toY[j]) * framePitch;
      for (std::size_t i = 0; i < width; ++i) o[i] = mix(colours[a[fromX[i]] & 15], colours[b[fromX[i]] & 15], wy);
    }
    return;
  }
  // One screen row across the area, scaled along x: each is used by every output row that reads
  // it, so a smooth picture mixes along x once a screen row and along y once an output row.
  thread_local std::vector<std::uint32_t> rowsAcross;
  rowsAcross.resize(2 * width);
  std::uint32_t* const rows[2] = {rowsAcross.data(), rowsAcross.data() + width};
  int rowOf[2] = {-1, -1};
  const auto across = [&](int screenRow) -> const std::uint32_t* {
    if (rowOf[0] == screenRow) return rows[0];
    if (rowOf[1] == screenRow) return rows[1];
    const int k = rowOf[0] < rowOf[1] ? 0 : 1;  // rows come down the screen: the older one goes
    const std::uint8_t* in = frame + static_cast<std::ptrdiff_t>(screenRow) * framePitch;
    std::uint32_t* row = rows[k];
    for (std::size_t i = 0; i < width; ++i)
      row[i] = mix(colours[in[fromX[i]] & 15], colours[in[toX[i]] & 15], static_cast<unsigned>(weightX[i]));
    rowOf[k] = screenRow;
    return row;
  };
  for (int j = 0; j < area.h; ++j) {
    std::uint32_t* o = out + static_cast<std::ptrdiff_t>(j) * outPitch;
    if (repeatsRowAbove(j)) {
      copyRow(o, o - outPitch);
      continue;
    }
    const std::uint32_t* a = across(fromY[j]);
    const auto wy = static_cast<unsigned>(weightY[j]);
    if (wy == 0) {
      copyRow(o, a);
      continue;
    }
    const std::uint32_t* b = across(toY[j]);
    for (std::size_t i = 0; i < width; ++i) o[i] = mix(a[i], b[i], wy);
  }
}

}  // namespace platform::sdl
