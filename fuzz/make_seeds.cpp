// Writes the seed corpus for the drawing-reader fuzzer: small intact files of every layout.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/database.h"
#include "files/drawingfile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Le {
  Bytes bytes;
  Le& f(float v) {
    const auto u = std::bit_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
    return *this;
  }
  Le& i(int v) {
    const auto u = static_cast<std::uint16_t>(v);
    bytes.push_back(static_cast<std::uint8_t>(u));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    return *this;
  }
};

bool save(const std::string& dir, const std::string& name, const Bytes& b) {
  const std::string path = dir + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

// Versions 0 to 3: n lines, t strokes, m circles, and the trailer when asked.
Bytes recordFile(int version, int n, int t, int m, bool trailer) {
  Le le;
  if (version > 0) le.i(24000).i(version);
  if (version >= 2) le.i(1);
  if (version >= 3) le.f(1.0f).f(1.5f);
  le.i(n).f(0).f(0).f(640).f(400);
  for (int k = 1; k <= n; ++k) le.f(7.0f + k).f(10.0f * k).f(5.0f).f(20.0f * k).f(-5.0f).f(k % 2 ? 1.0f : -1.0f);
  le.i(t);
  for (int k = 1; k <= t; ++k) le.f(k).f(2.0f * k).f(k + 3.0f).f(4.0f).f(1.0f);
  le.i(m);
  for (int k = 1; k <= m; ++k) le.f(50.0f * k).f(60.0f).f(4.5f).i(k);
  if (trailer) {
    le.f(0.25f).i(2).i(2).i('I').i('N');
  }
  return le.bytes;
}

void sampleDatabase(int n, int t, int m) {
  db::settings = db::Settings{};
  drawingfile::resetDrawingDatabase();
  auto& s = db::settings;
  for (int k = 1; k <= n; ++k) db::appendLine(3.0f * k, 4.0f, 9.0f * k, -2.0f * k, db::makeAttr(k % 16, k % 3 ? 0 : 204), k % 4 ? 1.0f : -2.0f);
  for (int k = 1; k <= t; ++k) {
    const auto i = static_cast<std::size_t>(k);
    db::strokes.x1[i] = static_cast<float>(k);
    db::strokes.y1[i] = 1.0f;
    db::strokes.x2[i] = k + 0.5f;
    db::strokes.y2[i] = 3.0f;
  }
  s.textStrokeCount = t;
  for (int k = 1; k <= m; ++k) {
    const auto i = static_cast<std::size_t>(k);
    db::circles.cx[i] = 10.0f * k;
    db::circles.cy[i] = 20.0f;
    db::circles.radius[i] = 2.0f;
    db::circles.layer[i] = static_cast<std::int16_t>(k % 3 ? 1 : -1);
  }
  s.circleCount = m;
  s.unitsName = "FIS";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIRECTORY\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  for (int v = 0; v <= 3; ++v)
    for (bool trailer : {false, true})
      ok &= save(dir, "v" + std::to_string(v) + (trailer ? "_trailer" : "") + ".dwg", recordFile(v, 3, 2, 2, trailer));
  ok &= save(dir, "v0_empty.dwg", recordFile(0, 0, 0, 0, false));
  sampleDatabase(0, 0, 0);
  ok &= save(dir, "v4_empty.dwg", drawingfile::writeDrawing());
  sampleDatabase(4, 3, 2);
  ok &= save(dir, "v4_sample.dwg", drawingfile::writeDrawing());
  sampleDatabase(12, 0, 0);
  ok &= save(dir, "v4_lines.dwg", drawingfile::writeDrawing());
  sampleDatabase(1, 1, 1);
  ok &= save(dir, "restore_small.fil", drawingfile::writeRestoreFile());
  if (!ok) std::fprintf(stderr, "make_seeds: could not write the seeds into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
