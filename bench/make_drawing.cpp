// Writes a drawing of many lines, for timing the view commands on a full table in a headless replay.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/database.h"
#include "formats/drawingfile.h"

// usage: korvane_bench_drawing OUT.DWG [LINES]   (default 10000 lines, a tenth of them dashed)
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.DWG [LINES]\n", argv[0]);
    return 2;
  }
  const int n = argc > 2 ? std::atoi(argv[2]) : 10000;
  auto& s = db::settings;
  if (n < 1 || n > s.lineCapacity) {
    std::fprintf(stderr, "%s: LINES must be 1 to %d\n", argv[0], s.lineCapacity);
    return 2;
  }
  db::createTables();
  // The same mix as the repaint benchmark: every length up to 600 units and every direction, in
  // a drawing a little wider than the screen so that the fitted view shows it all.
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> ux(0, 800), uy(0, 500), ua(0, 6.2831853f), ul(1, 600);
  for (int i = 1; i <= n; ++i) {
    const float x = ux(rng), y = uy(rng), a = ua(rng), l = ul(rng);
    db::lines.x1[i] = x;
    db::lines.y1[i] = y;
    db::lines.x2[i] = std::clamp(x + l * std::cos(a), 0.0f, 800.0f);
    db::lines.y2[i] = std::clamp(y + l * std::sin(a), 0.0f, 500.0f);
    db::lines.attr[i] = static_cast<float>(1 + i % 15) + (i % 10 == 0 ? 0.204f : 0.0f);
    db::lines.layer[i] = 1;
  }
  s.lineCount = n;
  const auto bytes = formats::drawingfile::writeDrawing();
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
