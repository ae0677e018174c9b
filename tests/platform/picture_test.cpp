// The window's picture: the changed rectangles of a frame, and a picture patched by them equal to one scaled whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/letterbox.h"
#include "platform/sdl/picture.h"

namespace {

using namespace platform::sdl;

constexpr int kW = 640, kH = 480, kPitch = 640;

using Frame = std::vector<std::uint8_t>;

void cross(Frame& f, int x, int y, int colour) {  // the full-screen crosshair, drawn by exclusive-or
  for (int i = 0; i < kW; ++i) f[static_cast<std::size_t>(y) * kPitch + i] ^= static_cast<std::uint8_t>(colour);
  for (int j = 14; j < 408; ++j) f[static_cast<std::size_t>(j) * kPitch + x] ^= static_cast<std::uint8_t>(colour);
}

Frame drawing() {
  Frame f(kPitch * kH, 0);
  std::mt19937 rng(5);
  for (int k = 0; k < 4000; ++k) f[rng() % f.size()] = static_cast<std::uint8_t>(1 + rng() % 15);
  for (int x = 0; x < kW; ++x) f[static_cast<std::size_t>(13) * kPitch + x] = 15;  // the menu bar's edge
  return f;
}

// Every differing pixel inside some rectangle; the area the rectangles cover, returned.
long checkCovered(const Frame& a, const Frame& b, const std::vector<Rect>& rects, const std::string& what) {
  long area = 0;
  for (const Rect& r : rects) {
    EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= kW && r.y + r.h <= kH) << what;
    area += static_cast<long>(r.w) * r.h;
  }
  int missed = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (a[static_cast<std::size_t>(y) * kPitch + x] == b[static_cast<std::size_t>(y) * kPitch + x]) continue;
      bool in = false;
      for (const Rect& r : rects) in = in || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
      missed += in ? 0 : 1;
    }
  EXPECT_EQ(missed, 0) << what << ": changed pixels outside every rectangle";
  return area;
}

TEST(ChangedRects, CoverEveryChangeAndLittleElse) {
  const Frame before = drawing();
  EXPECT_TRUE(changedRects(before.data(), before.data(), kW, kH, kPitch).empty()) << "an unchanged frame";

  Frame one = before;
  one[static_cast<std::size_t>(479) * kPitch + 639] ^= 3;  // the very last pixel
  const auto single = changedRects(one.data(), before.data(), kW, kH, kPitch);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].x, 639);
  EXPECT_EQ(single[0].y, 479);
  EXPECT_EQ(single[0].w * single[0].h, 1);

  // A pointer move: the crosshair taken back and drawn one step on, and the read-out rewritten.
  Frame shown = before, moved = before;
  cross(shown, 300, 200, 7);
  cross(moved, 303, 201, 7);
  for (int y = 440; y < 448; ++y)
    for (int x = 500; x < 580; x += 3) moved[static_cast<std::size_t>(y) * kPitch + x] ^= 14;
  const auto rects = changedRects(moved.data(), shown.data(), kW, kH, kPitch);
  const long area = checkCovered(moved, shown, rects, "a pointer move");
  EXPECT_LE(rects.size(), 6u);
  EXPECT_LT(area, 12000) << "two crosshairs and a read-out are a few thousand pixels, not " << area;

  // Changes all over the screen: still covered, in a bounded number of pieces.
  Frame noisy = before;
  std::mt19937 rng(9);
  for (int k = 0; k < 3000; ++k) noisy[rng() % noisy.size()] ^= 5;
  const auto many = changedRects(noisy.data(), before.data(), kW, kH, kPitch);
  checkCovered(noisy, before, many, "scattered changes");
  EXPECT_LE(many.size(), 48u);
}

// The window knows where drawing went and compares only there: given the spans drawing touched,
// the same rectangles come out as from comparing whole rows, for changes at either end of a span
// and in the middle of a long one, and nothing outside the spans is looked at.
TEST(ChangedRects, WithTheDrawnSpansTheSameAsComparingWholeRows) {
  const Frame shown = drawing();
  Frame now = shown;
  std::vector<RowSpan> spans(kH);
  auto touch = [&](int x, int y, std::uint8_t colour) {
    now[static_cast<std::size_t>(y) * kPitch + x] ^= colour;
    spans[y].first = std::min(spans[y].first, x);
    spans[y].last = std::max(spans[y].last, x);
  };
  for (int y = 14; y < 408; ++y) {  // two crosshair columns, and a span whose inside did not change
    touch(300, y, 7);
    touch(306, y, 7);
  }
  for (int x = 0; x < kW; ++x) touch(x, 201, 7);
  for (int x = 2; x < 280; x += 5) touch(x, 475, 14);
  for (int x = 0; x < 640; x += 64) touch(x + (x / 64) % 8, 3, 9);  // pieces 57 or more apart, at word edges
  spans[100].first = 0;
  spans[100].last = kW - 1;  // drawn over without a change
  const auto whole = changedRects(now.data(), shown.data(), kW, kH, kPitch);
  const auto known = changedRects(now.data(), shown.data(), kW, kH, kPitch, spans.data());
  ASSERT_EQ(known.size(), whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(known[i].x, whole[i].x) << i;
    EXPECT_EQ(known[i].y, whole[i].y) << i;
    EXPECT_EQ(known[i].w, whole[i].w) << i;
    EXPECT_EQ(known[i].h, whole[i].h) << i;
  }
  checkCovered(now, shown, known, "the drawn spans");

  Frame elsewhere = now;
  elsewhere[static_cast<std::size_t>(450) * kPitch + 10] ^= 1;  // outside every span
  EXPECT_EQ(changedRects(elsewhere.data(), shown.data(), kW, kH, kPitch, spans.data()).size(), known.size())
      << "columns outside the spans are not compared";
}

TEST(ScaleAxis, WholeFactorsAreExactAndSmoothScalingBlendsOnlyBlockEdges) {
  const Axis whole = scaleAxis(640, 1280, 2, false);
  for (int j = 0; j < 1280; ++j) {
    EXPECT_EQ(whole.from[j], j / 2);
    EXPECT_EQ(whole.to[j], j / 2);
    EXPECT_EQ(whole.toWeight[j], 0);
  }
  for (const auto& [screen, picture, factor] : std::vector<std::tuple<int, int, int>>{{640, 1024, 2}, {480, 768, 2}, {640, 921, 2}, {640, 1800, 3}, {640, 533, 1}}) {
    const Axis a = scaleAxis(screen, picture, factor, true);
    const std::string what = std::to_string(screen) + " to " + std::to_string(picture);
    int blended = 0;
    for (int j = 0; j < picture; ++j) {
      EXPECT_TRUE(a.to[j] == a.from[j] || a.to[j] == a.from[j] + 1) << what << " at " << j;
      EXPECT_TRUE(a.toWeight[j] >= 0 && a.toWeight[j] <= 256) << what;
      if (j > 0) {
        EXPECT_GE(a.from[j], a.from[j - 1]) << what;
      }
      blended += a.toWeight[j] > 0 ? 1 : 0;
    }
    EXPECT_EQ(a.from.front(), 0) << what;
    EXPECT_EQ(a.to.back(), screen - 1) << what;
    // Enlarged first, only pixels across a block edge mix two screen pixels.
    if (factor > 1) {
      EXPECT_LE(blended, screen + 1) << what;
    }
  }
}

// Each 8-bit channel mixed on its own, q with weight w of 256, rounded: the picture's one blend.
std::uint32_t blend(std::uint32_t p, std::uint32_t q, int w) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((p >> shift) & 255), b = static_cast<int>((q >> shift) & 255);
    out |= static_cast<std::uint32_t>((a * (256 - w) + b * w + 128) >> 8) << shift;
  }
  return out;
}

// Every picture pixel, from its definition: the two screen rows it reads, each mixed along x, then
// the two mixed along y; scaled whole and in parts, at whole factors and smoothly.
TEST(Picture, EveryPixelAsTheAxesDefineIt) {
  std::uint32_t colours[16];
  for (int c = 0; c < 16; ++c) colours[c] = 0xFF000000u | static_cast<std::uint32_t>(c * 0x0F0E0D);
  Frame f = drawing();
  cross(f, 300, 200, 7);
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1366, 768}, {1280, 960}, {1229, 691}, {1920, 1080}, {700, 500}}) {
    const Letterbox box = fitScreen(w, h, kW, kH);
    const Picture picture = makePicture(box);
    const std::string what = std::to_string(w) + "x" + std::to_string(h);
    auto expected = [&](int px, int py) {
      auto row = [&](int sy) {
        const std::uint8_t* in = f.data() + static_cast<std::size_t>(sy) * kPitch;
        return blend(colours[in[picture.x.from[px]]], colours[in[picture.x.to[px]]], picture.x.toWeight[px]);
      };
      return blend(row(picture.y.from[py]), row(picture.y.to[py]), picture.y.toWeight[py]);
    };
    for (const Rect& area : {Rect{0, 0, picture.width, picture.height}, pictureRect(picture, Rect{297, 14, 7, 394}),
                             pictureRect(picture, Rect{2, 472, 278, 8}), Rect{picture.width - 5, 1, 5, 3}}) {
      std::vector<std::uint32_t> out(static_cast<std::size_t>(area.w) * area.h);
      scale(picture, f.data(), kPitch, colours, area, out.data(), area.w);
      long differing = 0;
      for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x)
          differing += out[static_cast<std::size_t>(y) * area.w + x] != expected(area.x + x, area.y + y) ? 1 : 0;
      EXPECT_EQ(differing, 0) << what << " area " << area.x << "," << area.y << " " << area.w << "x" << area.h;
    }
  }
}

// What the window shows, patched rectangle by rectangle, against the same frame scaled whole.
TEST(Picture, PatchedByTheChangedRectanglesItEqualsTheFrameScaledWhole) {
  std::uint32_t colours[16];
  for (int c = 0; c < 16; ++c) colours[c] = 0xFF000000u | static_cast<std::uint32_t>(c * 0x0F0E0D);
  for (const auto& [w, h, screenH] : std::vector<std::tuple<int, int, int>>{
           {1366, 768, 480}, {1229, 691, 480}, {1920, 1080, 480}, {1800, 1350, 480}, {600, 400, 480}, {1024, 768, 350}}) {
    const Letterbox box = fitScreen(w, h, kW, screenH);
    const Picture picture = makePicture(box);
    const std::string what = std::to_string(w) + "x" + std::to_string(h) + " of 640x" + std::to_string(screenH);
    Frame shown = drawing(), now = shown;
    cross(shown, 300, 200, 7);
    std::vector<std::uint32_t> patched(static_cast<std::size_t>(picture.width) * picture.height, 0);
    scale(picture, shown.data(), kPitch, colours, Rect{0, 0, picture.width, picture.height}, patched.data(), picture.width);
    cross(now, 333, 300, 7);
    for (int x = 0; x < kW; ++x) now[static_cast<std::size_t>(screenH - 1) * kPitch + x] = 9;  // the last row
    for (const Rect& r : changedRects(now.data(), shown.data(), kW, screenH, kPitch)) {
      const Rect area = pictureRect(picture, r);
      std::vector<std::uint32_t> part(static_cast<std::size_t>(area.w) * area.h);
      scale(picture, now.data(), kPitch, colours, area, part.data(), area.w);
      for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x)
          patched[static_cast<std::size_t>(area.y + y) * picture.width + area.x + x] = part[static_cast<std::size_t>(y) * area.w + x];
    }
    std::vector<std::uint32_t> whole(patched.size());
    scale(picture, now.data(), kPitch, colours, Rect{0, 0, picture.width, picture.height}, whole.data(), picture.width);
    long differing = 0;
    for (std::size_t i = 0; i < whole.size(); ++i) differing += whole[i] != patched[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << what;
    // A pixel of a block's inside is the screen pixel's own colour, unblended.
    const int bx = static_cast<int>(picture.x.from.size()) / 2, by = static_cast<int>(picture.y.from.size()) / 3;
    if (picture.x.toWeight[bx] == 0 && picture.y.toWeight[by] == 0) {
      EXPECT_EQ(whole[static_cast<std::size_t>(by) * picture.width + bx],
                colours[now[static_cast<std::size_t>(picture.y.from[by]) * kPitch + picture.x.from[bx]]])
          << what;
    }
  }
}

}  // namespace
