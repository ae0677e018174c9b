// The memory methods' speed: a full swap cycle and a 250-slot move, each beside a plain memcpy of the same bytes.
//
// BM_SwapCycle/method/lines/strokes switches the stroke set in and the line set back (requests 1
// and 2) under EMS (0) or the disk (1, nothing changed between cycles; 2, drawingChanged set
// before each cycle, so both files are written).  A cycle moves each set out and back, and the
// line slots above the drawing aside and back: BM_MemcpySwapBytes copies that many bytes (its first
// argument is not used).
// BM_GrowStrokes is request 1 at the start sizes (12000 line slots, 11000 lines, 1000 strokes):
// every column of both tables is resized keeping its contents, as BM_MemcpyGrowBytes copies.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/memory.h"
#include "platform/ems.h"
#include "platform/files.h"

namespace {

constexpr int kCapacity = 12000;

void fill(db::FloatColumn& column, int from, int to, float base) {
  for (int i = from; i <= to; ++i) column[static_cast<std::size_t>(i)] = base + static_cast<float>(i);
}

std::size_t swapBytes(int lines, int strokes) {
  const std::size_t slots = 6u * static_cast<std::size_t>(lines) + 5u * static_cast<std::size_t>(strokes) +
                            5u * static_cast<std::size_t>(kCapacity - lines);
  return 2 * slots * sizeof(float);
}

// A scratch start directory for the swap files, gone with the benchmark.
struct ScratchDirectory {
  ScratchDirectory() {
    char tmpl[] = "/tmp/korvane-bench-XXXXXX";
    path = ::mkdtemp(tmpl);
    platform::files::setStartDirectory(path);
  }
  ~ScratchDirectory() { std::filesystem::remove_all(path); }
  std::string path;
};

void BM_SwapCycle(benchmark::State& state) {
  const int method = static_cast<int>(state.range(0));
  const int lines = static_cast<int>(state.range(1)), strokes = static_cast<int>(state.range(2));
  ScratchDirectory scratch;
  platform::ems::configure(true, 256);
  auto& s = db::settings;
  s = db::Settings{};
  s.memoryMethod = method == 0 ? 1 : 2;
  s.lineSwapFile = "LINES.SWP";
  s.textSwapFile = "TEXT.SWP";
  db::createTables();
  memory::chooseMemoryMethod();
  s.lineCount = lines;
  for (auto* c : {&db::lines.x1, &db::lines.y1, &db::lines.x2, &db::lines.y2, &db::lines.attr})
    fill(*c, 1, lines, 1.0f);
  s.textStrokeCount = strokes;
  {
    db::StrokeColumns t;
    for (auto* c : {&t.x1, &t.y1, &t.x2, &t.y2}) fill(*c, 1, strokes, 2.0f);
  }
  for (auto _ : state) {
    if (method == 2) s.drawingChanged = db::kTrue;
    memory::swapSets(1);
    benchmark::DoNotOptimize(db::lines.x1[1]);
    memory::swapSets(2);
    benchmark::ClobberMemory();
  }
  if (db::lines.x1[static_cast<std::size_t>(lines)] != 1.0f + static_cast<float>(lines))
    state.SkipWithError("the line set did not come back");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(swapBytes(lines, strokes)));
  s = db::Settings{};
  db::createTables();
}

void BM_MemcpySwapBytes(benchmark::State& state) {
  const std::size_t bytes = swapBytes(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  std::vector<char> from(bytes, 1), to(bytes, 0);
  for (auto _ : state) {
    // As for the move's yardstick: both buffers look used from outside, so the copy stays.
    char* source = from.data();
    char* target = to.data();
    benchmark::DoNotOptimize(source);
    benchmark::DoNotOptimize(target);
    std::memcpy(target, source, bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

constexpr int kLines = 11000;

// Every column keeps its contents through the move: six line columns of 11750 slots, five stroke
// columns of 1000.
constexpr std::size_t kGrowBytes = (6u * 11750u + 5u * 1000u) * sizeof(float);

void startSizes() {
  auto& s = db::settings;
  s.lineCapacity = kCapacity;
  s.textStrokeCapacity = 1000;
  db::lines.resize(kCapacity);
  db::strokes.resize(1000);
  s.lineCount = kLines;
  s.textStrokeCount = 1000;
}

void BM_GrowStrokes(benchmark::State& state) {
  auto& s = db::settings;
  s = db::Settings{};
  db::createTables();
  for (auto* c : {&db::lines.x1, &db::lines.y1, &db::lines.x2, &db::lines.y2, &db::lines.attr})
    fill(*c, 1, kLines, 1.0f);
  for (auto* c : {&db::strokes.x1, &db::strokes.y1, &db::strokes.x2, &db::strokes.y2}) fill(*c, 1, 1000, 2.0f);
  for (auto _ : state) {
    state.PauseTiming();
    startSizes();
    state.ResumeTiming();
    if (!memory::growCapacity(1)) {
      state.SkipWithError("refused");
      break;
    }
    benchmark::ClobberMemory();
  }
  if (db::strokes.x1[1000] != 1002.0f || db::lines.x1[kLines] != 1.0f + kLines) state.SkipWithError("contents lost");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kGrowBytes));
  s = db::Settings{};
  db::createTables();
}

void BM_MemcpyGrowBytes(benchmark::State& state) {
  std::vector<char> from(kGrowBytes, 1), to(kGrowBytes, 0);
  for (auto _ : state) {
    // Both buffers are made to look used from outside, or the copy of a constant buffer into one
    // nobody reads is taken away altogether.
    char* source = from.data();
    char* target = to.data();
    benchmark::DoNotOptimize(source);
    benchmark::DoNotOptimize(target);
    std::memcpy(target, source, kGrowBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kGrowBytes));
}

void swapSizes(benchmark::internal::Benchmark* b) {
  for (int method : {0, 1, 2}) {
    b->Args({method, 12000, 12000});  // both tables full
    b->Args({method, 6000, 1000});    // half the lines: the slots above them are kept aside too
  }
}

void copySizes(benchmark::internal::Benchmark* b) {
  b->Args({0, 12000, 12000});
  b->Args({0, 6000, 1000});
}

}  // namespace

BENCHMARK(BM_SwapCycle)->Apply(swapSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpySwapBytes)->Apply(copySizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GrowStrokes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyGrowBytes)->Unit(benchmark::kMicrosecond);
