// One file's conversion inside a worker: a 2,000-line drawing file read and written as each output, without the process around it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/batch.h"
#include "core/database.h"
#include "formats/drawingfile.h"
#include "platform/files.h"

namespace {

// The scratch directory goes when the benchmarks end.
struct Scratch {
  std::string dir;
  ~Scratch() {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

// A drawing file of 2,000 lines, 200 text strokes and 50 circles in a scratch directory, written
// once; every benchmark reads it afresh, as each worker does.
const std::string& drawingPath() {
  static Scratch scratch;
  static const std::string path = [] {
    std::string error;
    if (!batch::prepare(KORVANE_DATA_DIR, "", error)) std::abort();
    formats::drawingfile::resetDrawingDatabase();
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> ux(0, 800), uy(0, 500), ur(1, 60);
    for (int i = 0; i < 2000; ++i)
      db::appendLine(ux(rng), uy(rng), ux(rng), uy(rng), db::makeAttr(1 + i % 15, i % 10 == 0 ? 204 : 0), 1, false);
    auto& s = db::settings;
    {
      db::StrokeColumns t;
      for (int i = 1; i <= 200; ++i) {
        t.x1[i] = ux(rng);
        t.y1[i] = uy(rng);
        t.x2[i] = t.x1[i] + 3;
        t.y2[i] = t.y1[i] + 4;
        t.layer[i] = 1;
      }
      s.textStrokeCount = 200;
    }
    for (int i = 0; i < 50; ++i) db::appendCircle(ux(rng), uy(rng), ur(rng), 1);
    char dir[] = "/tmp/korvane-bench-XXXXXX";
    scratch.dir = ::mkdtemp(dir);
    const std::string p = scratch.dir + "/BENCH.DWG";
    platform::files::writeHostFile(p, formats::drawingfile::writeDrawing());
    return p;
  }();
  return path;
}

void convertTo(benchmark::State& state, batch::Output output) {
  const std::string& path = drawingPath();
  batch::WriteOptions options;
  options.pictureSize = output == batch::Output::Png ? static_cast<int>(state.range(0)) : 0;
  std::vector<std::uint8_t> bytes;
  std::string failure;
  for (auto _ : state) {
    if (!batch::load(path).ok || !batch::render(output, options, bytes, failure)) state.SkipWithError("not converted");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ConvertToPdf(benchmark::State& state) { convertTo(state, batch::Output::Pdf); }
void BM_ConvertToDxf(benchmark::State& state) { convertTo(state, batch::Output::Dxf); }
void BM_ConvertToPng(benchmark::State& state) { convertTo(state, batch::Output::Png); }
BENCHMARK(BM_ConvertToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToDxf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToPng)->Arg(0)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace
