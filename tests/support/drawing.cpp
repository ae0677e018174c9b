// Drawings made by hand for replay tests.
#include "support/drawing.h"

#include "core/littleendian.h"

namespace replay {

// Each section is led by its row count as a 16-bit integer, in the order lines, strokes, circles.
// A line row needs at least six values and a circle row four.
std::string Drawing::bytes() const {
  le::Writer w;
  w.i16(24000).i16(1).i16(static_cast<int>(lines.size()));
  for (int k = 0; k < 4; ++k) w.f32(0);
  // The attr goes ahead of the coordinates: the row {1, 2, 3, 4, 7, 1} is written as 7, 1, 2, 3,
  // 4, 1.
  for (const auto& l : lines)
    for (float v : {l[4], l[0], l[1], l[2], l[3], l[5]}) w.f32(v);
  w.i16(static_cast<int>(strokes.size()));
  for (const auto& t : strokes)
    for (float v : t) w.f32(v);
  w.i16(static_cast<int>(circles.size()));
  for (const auto& c : circles) w.f32(c[0]).f32(c[1]).f32(c[2]).i16(static_cast<int>(c[3]));
  return w.str();
}

// The file is written by this call, not when the script runs, so a second call for the same
// session replaces the first drawing.
std::string load(const Session& s, const Drawing& d) {
  s.writeFile("W.DWG", d.bytes());
  return "key Enter\ntype DL\ntype w\nkey Enter\ntype RD\n";
}

void writeConfig(const Session& s, int memoryMethod) {
  const std::string method = " " + std::to_string(memoryMethod) + " ";
  const std::vector<std::string> items = {" 0 ", " 0 ", " 640 ", " 480 ", method, " 12 ", " 14 ", " 0 ", " 8 ", " 1 ",
                                          " 1 ", "FIF", " 2 ",   " 0 ",   " 0 ", " 0 ",  " 0 ",  " 3 ", " 3 ", " 0 ",
                                          "-1 ", "",    "",      "",      "",    "L",    "T",    "",    "ZA",  "ZW",
                                          "ZL",  "PA",  "RD",    "ER",    "UE",  "TP",   "DS",   "DL"};
  std::string config;
  for (const auto& i : items) config += i + "\r\n";
  s.writeFile("config.fil", config);
}

// A null table gives no rows; a cell that is no number throws.
std::vector<Row> rows(const nlohmann::json& table) {
  std::vector<Row> out;
  for (const auto& r : table) {
    Row row;
    for (const auto& v : r) row.push_back(v.get<float>());
    out.push_back(row);
  }
  return out;
}

}  // namespace replay
