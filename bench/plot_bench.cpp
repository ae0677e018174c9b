// LP's reading of a plot file of 12,000 segments, as the command reads it (readPlotFile), with the Esc polls counted.
//
// BM_ReadPlot/0 is the layout of bench/whole.py: one line of "PUx,y;PDx,y;" pairs, which the DOS
// reading cannot take directly.  BM_ReadPlot/1 is what PL writes: one instruction to a line, the
// segments chained.  The counter "polls" is the number of times the reading asked for Esc: in the
// program each is a look at the keyboard.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "formats/plotfile.h"

namespace {

constexpr int kSegments = 12000;

std::string wholePyLayout() {
  std::string out = "IN;SP1;";
  std::uint32_t r = 12345;
  const auto next = [&] { return (r = r * 1103515245u + 12345u) >> 16 & 0x7FFF; };
  for (int i = 0; i < kSegments; ++i)
    out += "PU" + std::to_string(next() % 10000) + "," + std::to_string(next() % 7000) + ";PD" +
           std::to_string(next() % 10000) + "," + std::to_string(next() % 7000) + ";";
  return out + "PU;SP0;\n";
}

std::string plLayout() {
  std::string out = "IN;\r\nSP1;\r\nLT;\r\n";
  std::uint32_t r = 12345;
  const auto next = [&] { return (r = r * 1103515245u + 12345u) >> 16 & 0x7FFF; };
  out += "PU;PA" + std::to_string(next() % 10000) + "," + std::to_string(next() % 7000) + ";\r\n";
  for (int i = 0; i < kSegments; ++i)
    out += "PD " + std::to_string(next() % 10000) + "," + std::to_string(next() % 7000) + ";\r\n";
  return out + "PU;\r\n";
}

void BM_ReadPlot(benchmark::State& state) {
  const std::string file = state.range(0) == 0 ? wholePyLayout() : plLayout();
  const formats::plotfile::Plot start(kSegments + 10, 300, 15, 1.0f, 1.0f);
  long polls = 0;
  formats::plotfile::PlotReading how;
  how.escape = [&] {
    ++polls;
    return false;
  };
  int lines = 0;
  for (auto _ : state) {
    const formats::plotfile::Plot plot = formats::plotfile::readPlotFile(file, start, how);
    lines = plot.count;
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = lines;
  state.counters["polls"] = benchmark::Counter(static_cast<double>(polls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReadPlot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
