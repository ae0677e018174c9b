// Writes the seed corpus for the drawing-reader fuzzer: small intact files of every layout.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/database.h"
#include "core/littleendian.h"
#include "formats/drawingfile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

bool save(const std::string& dir, const std::string& name, const Bytes& b) {
  const std::string path = dir + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // because buffered bytes may reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

// Versions 0 to 3: n lines, t strokes, m circles, and the trailer when asked.
Bytes recordFile(int version, int n, int t, int m, bool trailer) {
  le::Writer out;
  // The header grows with the version: version 0 starts straight with the line count, while
  // version 3 has 24000, 3, 1, 1.0 and 1.5 before it.
  if (version > 0) out.i16(24000).i16(version);
  if (version >= 2) out.i16(1);
  if (version >= 3) out.f32(1.0f).f32(1.5f);
  out.i16(n).f32(0).f32(0).f32(640).f32(400);
  // The last value alternates between 1 and -1, so three lines already hold both signs.
  for (int k = 1; k <= n; ++k)
    out.f32(7.0f + k).f32(10.0f * k).f32(5.0f).f32(20.0f * k).f32(-5.0f).f32(k % 2 ? 1.0f : -1.0f);
  out.i16(t);
  for (int k = 1; k <= t; ++k) out.f32(k).f32(2.0f * k).f32(k + 3.0f).f32(4.0f).f32(1.0f);
  out.i16(m);
  for (int k = 1; k <= m; ++k) out.f32(50.0f * k).f32(60.0f).f32(4.5f).i16(k);
  if (trailer) {
    out.f32(0.25f).i16(2).i16(2).i16('I').i16('N');
  }
  return std::move(out).bytes();
}

void sampleDatabase(int n, int t, int m) {
  db::settings = db::Settings{};
  formats::drawingfile::resetDrawingDatabase();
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
  ok &= save(dir, "v4_empty.dwg", formats::drawingfile::writeDrawing());
  sampleDatabase(4, 3, 2);
  ok &= save(dir, "v4_sample.dwg", formats::drawingfile::writeDrawing());
  sampleDatabase(12, 0, 0);
  ok &= save(dir, "v4_lines.dwg", formats::drawingfile::writeDrawing());
  sampleDatabase(1, 1, 1);
  ok &= save(dir, "restore_small.fil", formats::drawingfile::writeRestoreFile());
  if (!ok) std::fprintf(stderr, "make_seeds: could not write the seeds into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
