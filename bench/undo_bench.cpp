// The undo store's cost on a full drawing: the time of a step and of Ctrl+Z, and the memory of 100 steps.
//
// A full drawing: 12000 line slots with 11000 lines, 1000 strokes and 299 circles (RAM); under the
// expanded-memory method (argument 1) the strokes share the line capacity and there are 11000 of them.
//   BM_UndoNoChange       the end of a key that changed nothing (every key at the command line pays it)
//   BM_UndoSegmentStep    the end of a line segment: one new slot, the count up by one
//   BM_UndoWholeDrawing   the end of a load that replaced every slot
//   BM_UndoAndRedo        Ctrl+Z and Ctrl+Y of a segment, without the repaint
//   BM_UndoMemory         100 steps of each kind: counters `held` (the store's own count of its bytes),
//                         `heap` (what the allocator handed out for them) and `picture` (the copy of the
//                         drawing the store compares with), in bytes
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "core/database.h"
#include "core/memory.h"
#include "core/undo.h"
#include "platform/ems.h"

namespace {

constexpr int kLines = 11000;

void fillDrawing(int n) {
  auto& s = db::settings;
  auto& L = db::lines;
  s.lineCount = kLines;
  for (int i = 1; i <= kLines; ++i) {
    L.x1[i] = static_cast<float>(n + i);
    L.y1[i] = static_cast<float>(n + 2 * i);
    L.x2[i] = static_cast<float>(n + 3 * i);
    L.y2[i] = static_cast<float>(n + 4 * i);
    L.attr[i] = static_cast<float>(1 + (n + i) % 15);
    L.layer[i] = static_cast<float>(1 + (n + i) % 7);
  }
  s.textStrokeCount = s.sharedBuffer == db::kTrue ? kLines : s.textStrokeCapacity;
  {
    db::StrokeColumns t;
    for (int i = 1; i <= s.textStrokeCount; ++i) {
      t.x1[i] = static_cast<float>(n + 5 * i);
      t.y1[i] = static_cast<float>(n + 6 * i);
      t.x2[i] = static_cast<float>(n + 7 * i);
      t.y2[i] = static_cast<float>(n + 8 * i);
      t.layer[i] = static_cast<float>(1 + (n + i) % 7);
    }
  }
  s.circleCount = s.circleCapacity - 1;
  for (int i = 1; i <= s.circleCount; ++i) {
    db::circles.cx[i] = static_cast<float>(n + i);
    db::circles.cy[i] = static_cast<float>(n + 2 * i);
    db::circles.radius[i] = static_cast<float>(n + 3 * i);
    db::circles.layer[i] = static_cast<std::int16_t>(1 + (n + i) % 7);
  }
}

// A fresh full drawing under the method of argument 0, and a store that starts from it.  Every value
// of drawing n differs from drawing n - 1, so a load of one over the other changes every slot.
void start(const benchmark::State& state) {
  auto& s = db::settings;
  s = db::Settings{};
  db::createTables();
  platform::ems::configure(true, 256);
  if (state.range(0) == 1) {
    s.memoryMethod = 1;
    memory::chooseMemoryMethod();
  }
  fillDrawing(0);
  undo::setByteLimit(undo::kDefaultByteLimit);
  undo::begin();
}

void finish() {
  db::settings = db::Settings{};
  db::createTables();
  undo::begin();
}

// A segment: the next slot written and counted (the slot before it taken back out of the drawing
// first, so that the count stays put over many iterations).
void addSegment(int k) {
  auto& s = db::settings;
  s.lineCount = kLines + 1;
  db::lines.x1[kLines + 1] = static_cast<float>(k);
  db::lines.y1[kLines + 1] = 1;
}

void BM_UndoNoChange(benchmark::State& state) {
  start(state);
  for (auto _ : state) benchmark::DoNotOptimize(undo::closeStep("RD"));
  finish();
}

void BM_UndoSegmentStep(benchmark::State& state) {
  start(state);
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    db::settings.lineCount = kLines;
    undo::closeStep("");
    addSegment(++k);
    state.ResumeTiming();
    if (!undo::closeStep("Line segment")) state.SkipWithError("no step");
  }
  finish();
}

void BM_UndoWholeDrawing(benchmark::State& state) {
  start(state);
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fillDrawing(++n);
    state.ResumeTiming();
    if (!undo::closeStep("DL-Drawing Load")) state.SkipWithError("no step");
  }
  finish();
}

void BM_UndoAndRedo(benchmark::State& state) {
  start(state);
  addSegment(1);
  undo::closeStep("Line segment");
  for (auto _ : state) {
    if (!undo::undoStep() || !undo::redoStep()) state.SkipWithError("nothing to take back");
  }
  if (db::settings.lineCount != kLines + 1) state.SkipWithError("the segment did not come back");
  finish();
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

// Argument 1: 0 for 100 segments, 1 for 100 loads of a full drawing.
void BM_UndoMemory(benchmark::State& state) {
  const bool loads = state.range(1) == 1;
  std::size_t held = 0, heap = 0, picture = 0;
  for (auto _ : state) {
    state.PauseTiming();
    start(state);
    const std::size_t before = heapInUse();
    state.ResumeTiming();
    for (int k = 1; k <= 100; ++k) {
      if (loads) {
        state.PauseTiming();
        fillDrawing(k);
        state.ResumeTiming();
      } else {
        db::settings.lineCount = kLines + k - 1;
        db::lines.x1[static_cast<std::size_t>(kLines + k)] = static_cast<float>(k);
        db::lines.y1[static_cast<std::size_t>(kLines + k)] = 1;
        db::settings.lineCount = kLines + k;
      }
      undo::closeStep(loads ? "DL-Drawing Load" : "Line segment");
    }
    state.PauseTiming();
    if (undo::undoSteps() != 100) state.SkipWithError("steps were dropped");
    held = undo::bytesHeld();
    heap = heapInUse() - before;
    picture = undo::pictureBytes();
    finish();
    state.ResumeTiming();
  }
  state.counters["held"] = static_cast<double>(held);
  state.counters["heap"] = static_cast<double>(heap);
  state.counters["picture"] = static_cast<double>(picture);
}

}  // namespace

BENCHMARK(BM_UndoNoChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoSegmentStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoWholeDrawing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoAndRedo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoMemory)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
