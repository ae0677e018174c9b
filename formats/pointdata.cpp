// Point-data files (.PDI) as text: the record fields DI reads and the drawing as the records ST writes.
#include "formats/pointdata.h"

#include <vector>

#include "core/database.h"
#include "core/floattext.h"
#include "core/numbertext.h"

namespace formats::pointdata {
namespace {
using db::settings;
using numbertext::upperCase;

// The shortest digits that read back to the same float: a file ST writes gives back the very
// numbers of the drawing.
std::string exactNumber(float v) {
  return floattext::shortest(v);
}

std::string quoted(const std::string& record) { return "\"" + record + "\""; }

}  // namespace

int readValues(std::string_view text, std::array<float, 4>& values) {
  int n = 0;
  while (n < 4 && text.find_first_not_of(" \t") != std::string_view::npos) {
    values[static_cast<std::size_t>(n++)] = static_cast<float>(numbertext::val(text));
    const auto comma = text.find(',');
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return n;
}

bool originRecord(const std::string& record, float& x, float& y) {
  if (upperCase(record.substr(0, 2)) != "OR") return false;
  x = static_cast<float>(numbertext::val(record.substr(2)));
  const auto comma = record.find(',');
  y = comma == std::string::npos ? 0.0f : static_cast<float>(numbertext::val(record.substr(comma + 1)));
  return true;
}

std::string pointDataText() {
  const auto& s = settings;
  std::vector<std::string> out;
  out.push_back(quoted("OR 0,0"));  // the drawing's own origin: nothing to locate when it is read
  int colour = -1, lineType = -1;
  auto use = [&](int c, int t) {
    if (c != colour) out.push_back("LC " + std::to_string(c));
    if (t != lineType) out.push_back(t != 0 ? "LT 1" : "LT 0");
    colour = c;
    lineType = t;
  };
  // y counts upward in a data file.
  auto line = [&](float x1, float y1, float x2, float y2) {
    out.push_back(quoted("LI " + exactNumber(x1) + "," + exactNumber(-y1) + "," + exactNumber(x2) + "," +
                         exactNumber(-y2)));
  };
  const auto& L = db::lines;
  for (int i = 1; i <= s.lineCount; ++i) {
    use(db::attrColour(L.attr[i]), db::attrLineType(L.attr[i]));
    line(L.x1[i], L.y1[i], L.x2[i], L.y2[i]);
  }
  if (s.textStrokeCount > 0) {
    const db::StrokeColumns t;
    for (int i = 1; i <= s.textStrokeCount; ++i) {
      use(7, 0);  // strokes are drawn in colour 7
      line(t.x1[i], t.y1[i], t.x2[i], t.y2[i]);
    }
  }
  const auto& C = db::circles;
  for (int i = 1; i <= s.circleCount; ++i)
    out.push_back(quoted("CI " + exactNumber(C.cx[i]) + "," + exactNumber(-C.cy[i]) + "," + exactNumber(C.radius[i])));
  // The line type a data file sets stays set: it ends as the drawing had it.
  const int current = s.currentLineType != 0 ? 204 : 0;
  if (lineType != -1 && lineType != current) out.push_back(current != 0 ? "LT 1" : "LT 0");
  std::string text;
  for (const std::string& r : out) text += r + "\r\n";
  return text;
}

}  // namespace formats::pointdata
