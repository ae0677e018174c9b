// Window copy, move and radial copy speed: each runs in one pass over the columns, so time grows with the lines.
#include <benchmark/benchmark.h>

#include <random>

#include "core/database.h"
#include "edit/windowops.h"
#include "platform/display.h"

namespace {
namespace d = platform::display;

// n lines of 1 to 40 pixels inside the drawing area at zoom 1, with room for one copy of each.
void fillLines(int n) {
  auto& s = db::settings;
  s = db::Settings{};
  s.lineCapacity = s.initialLineCapacity = 2 * n + 16;
  db::createTables();
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> ux(20, 600), uy(40, 380), ul(-20, 20);
  for (int i = 1; i <= n; ++i) {
    const float x = ux(rng), y = uy(rng);
    db::lines.x1[i] = x;
    db::lines.y1[i] = y;
    db::lines.x2[i] = x + ul(rng);
    db::lines.y2[i] = y + ul(rng);
    db::normaliseLine(i);
    db::lines.attr[i] = static_cast<float>(1 + i % 15);
    db::lines.layer[i] = 1;
  }
  s.lineCount = n;
  d::setMode(640, 480);
}

// A window round the whole drawing: every line is selected.
const edit::Window kAll{0, 639, 14, 407};

void BM_WindowCopy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fillLines(n);
  for (auto _ : state) {
    db::settings.lineCount = n;  // the copies of the last round are written over
    benchmark::DoNotOptimize(edit::copyPasses("WC", kAll, 0, 0, 3, 2, 1));
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_WindowMove(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fillLines(n);
  // There and back, so that the lines stay inside the window round after round.
  float step = 0.5f;
  for (auto _ : state) {
    edit::copyPasses("WM", edit::Window{-1, 641, 12, 409}, 0, 0, step, step, 1);
    step = -step;
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_RadialCopy(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fillLines(n);
  for (auto _ : state) {
    db::settings.lineCount = n;
    benchmark::DoNotOptimize(edit::radialPasses(kAll, 320, 210, 1, 5));
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_WindowCopy)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);
BENCHMARK(BM_WindowMove)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);
BENCHMARK(BM_RadialCopy)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);
