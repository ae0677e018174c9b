// The window's own share of a pointer move: the changed rectangles of a moved crosshair and read-out, found from the drawn spans, and scaled into the picture.
#ifdef KORVANE_HAVE_SDL
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/letterbox.h"
#include "platform/sdl/picture.h"

namespace {

using namespace platform::sdl;

constexpr int kW = 640, kH = 480;

void cross(std::vector<std::uint8_t>& f, int x, int y) {
  for (int i = 0; i < kW; ++i) f[static_cast<std::size_t>(y) * kW + i] ^= 7;
  for (int j = 14; j < 408; ++j) f[static_cast<std::size_t>(j) * kW + x] ^= 7;
}

// A frame's work at a window of the given size: the crosshair five pixels on, the read-out rewritten.
void BM_PointerMovePicture(benchmark::State& state) {
  const Letterbox box = fitScreen(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), kW, kH);
  const Picture picture = makePicture(box);
  std::vector<std::uint8_t> shown(kW * kH, 0), now;
  for (int k = 0; k < 3000; ++k) shown[static_cast<std::size_t>(k) * 7919 % shown.size()] = static_cast<std::uint8_t>(1 + k % 15);
  cross(shown, 300, 200);
  now = shown;
  cross(now, 300, 200);
  cross(now, 305, 200);
  std::vector<RowSpan> spans(kH);
  for (int y = 14; y < 408; ++y) spans[y] = {300, 305};
  spans[200] = {0, kW - 1};
  for (int y = 472; y < 480; ++y) {
    spans[y] = {2, 279};
    for (int x = 2; x < 280; x += 3) now[static_cast<std::size_t>(y) * kW + x] ^= 14;
  }
  std::uint32_t colours[16];
  for (int c = 0; c < 16; ++c) colours[c] = 0xFF000000u | static_cast<std::uint32_t>(c * 0x0F0E0D);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(box.width) * box.height);
  long pixels = 0;
  for (auto _ : state) {
    for (const Rect& r : changedRects(now.data(), shown.data(), kW, kH, kW, spans.data())) {
      const Rect area = pictureRect(picture, r);
      scale(picture, now.data(), kW, colours, area, out.data() + static_cast<std::ptrdiff_t>(area.y) * box.width + area.x, box.width);
      pixels += static_cast<long>(area.w) * area.h;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["pixels"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PointerMovePicture)->Args({1366, 768})->Args({1920, 1080})->Args({1280, 960})->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
