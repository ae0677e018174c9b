// `korvane info`: what a drawing, DXF or HP-GL file holds, as text or JSON, read as DL, RX or LP read it and changing nothing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/convert.h"
#include "core/database.h"
#include "formats/drawingfile.h"

namespace app {
namespace {

const char* kInfoUsage = "usage: korvane info [--json] [--config FILE] FILE\n";
const char* kInfoHelp =
    "Says what a drawing file (.DWG), DXF file (.DXF) or HP-GL plot file (.PLT ...) holds: its kind, the\n"
    "layout of a drawing file (0 to 4), the counts of lines, text strokes and circles, the extents,\n"
    "the units, the blocks, the layers used (and which are hidden), and any damage.  The file is read\n"
    "as DL, RX and LP read it; nothing is written.\n"
    "\n"
    "  --json         the same as one JSON object\n"
    "  --config FILE  the units and text settings from FILE instead of the shipped config.fil (they\n"
    "                 decide how a DXF file's units are taken)\n"
    "\n"
    "The exit status is 0 for a file read whole, 1 for a damaged file or one that could not be read,\n"
    "2 for a wrong command line.\n";

struct LayerUse {
  int lines = 0, strokes = 0, circles = 0;
  bool hidden = false;
};

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7f) {
      // Drawing names and notes are DOS text: bytes beyond ASCII are given as their code points.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string jsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// Layers by number (the sign of a hidden layer taken off), in order.
std::map<int, LayerUse> layersUsed() {
  const auto& s = db::settings;
  std::map<int, LayerUse> used;
  auto note = [&](double layer, int LayerUse::*count) {
    if (!std::isfinite(layer)) return;
    const int n = static_cast<int>(std::lround(std::fabs(layer)));
    LayerUse& u = used[n];
    ++(u.*count);
    u.hidden = u.hidden || layer < 0;
  };
  for (int i = 1; i <= s.lineCount; ++i) note(db::lines.layer[static_cast<std::size_t>(i)], &LayerUse::lines);
  if (s.textStrokeCount > 0) {
    db::StrokeColumns t;
    for (int i = 1; i <= s.textStrokeCount; ++i) note(t.layer[static_cast<std::size_t>(i)], &LayerUse::strokes);
  }
  for (int i = 1; i <= s.circleCount; ++i) note(db::circles.layer[static_cast<std::size_t>(i)], &LayerUse::circles);
  return used;
}

}  // namespace

int infoTool(int argc, char** argv, const std::string& dataDirectory) {
  bool json = false;
  std::string config, file;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--json") {
      json = true;
    } else if (a == "--help" || a == "-h") {
      std::fputs(kInfoUsage, stdout);
      std::fputs(kInfoHelp, stdout);
      return 0;
    } else if (a == "--config" && i + 1 < argc) {
      config = argv[++i];
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      std::fprintf(stderr, "korvane info: unknown option %s\n%s", a.c_str(), kInfoUsage);
      return 2;
    } else if (file.empty()) {
      file = a;
    } else {
      std::fprintf(stderr, "korvane info: one file at a time\n%s", kInfoUsage);
      return 2;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "korvane info: no file\n%s", kInfoUsage);
    return 2;
  }
  std::string error;
  if (!batch::prepare(dataDirectory, config, error)) {
    std::fprintf(stderr, "korvane info: %s\n", error.c_str());
    return 2;
  }
  const batch::Loaded loaded = batch::load(file);
  const auto& s = db::settings;
  const bool readable = loaded.ok || loaded.damaged;
  const formats::drawingfile::Extents e = formats::drawingfile::drawingExtents();
  const bool hasExtents = e.xMin <= e.xMax && e.yMin <= e.yMax;
  const std::map<int, LayerUse> layers = readable ? layersUsed() : std::map<int, LayerUse>{};
  const int lines = readable ? s.lineCount : 0, strokes = readable ? s.textStrokeCount : 0,
            circles = readable ? s.circleCount : 0;

  if (json) {
    std::string out = "{\n";
    out += "  \"file\": " + jsonString(file) + ",\n";
    out += "  \"kind\": " + jsonString(batch::kindName(loaded.kind)) + ",\n";
    out += "  \"layout\": " + (loaded.kind == batch::Kind::Drawing && loaded.version >= 0
                                    ? std::to_string(loaded.version) : std::string("null")) + ",\n";
    out += "  \"read\": " + std::string(readable ? "true" : "false") + ",\n";
    out += "  \"damaged\": " + std::string(loaded.damaged ? "true" : "false") + ",\n";
    out += "  \"failure\": " + (loaded.ok ? std::string("null") : jsonString(loaded.failure)) + ",\n";
    out += "  \"notes\": [";
    for (std::size_t i = 0; i < loaded.notes.size(); ++i) out += (i ? ", " : "") + jsonString(loaded.notes[i]);
    out += "],\n";
    out += "  \"lines\": " + std::to_string(lines) + ",\n";
    out += "  \"textStrokes\": " + std::to_string(strokes) + ",\n";
    out += "  \"circles\": " + std::to_string(circles) + ",\n";
    out += "  \"extents\": ";
    if (readable && hasExtents)
      out += "{\"xMin\": " + jsonNumber(e.xMin) + ", \"xMax\": " + jsonNumber(e.xMax) + ", \"yMin\": " +
             jsonNumber(e.yMin) + ", \"yMax\": " + jsonNumber(e.yMax) + "}";
    else
      out += "null";
    out += ",\n";
    out += "  \"units\": " + jsonString(s.unitsName) + ",\n";
    out += "  \"decimalPlaces\": " + std::to_string(s.decimalPlaces) + ",\n";
    out += "  \"blocks\": " + std::to_string(s.blockCount) + ",\n";
    out += "  \"layers\": [";
    bool first = true;
    for (const auto& [n, u] : layers) {
      out += std::string(first ? "\n" : ",\n") + "    {\"layer\": " + std::to_string(n) +
             ", \"lines\": " + std::to_string(u.lines) + ", \"textStrokes\": " + std::to_string(u.strokes) +
             ", \"circles\": " + std::to_string(u.circles) + ", \"hidden\": " + (u.hidden ? "true" : "false") + "}";
      first = false;
    }
    out += layers.empty() ? "]\n" : "\n  ]\n";
    out += "}\n";
    std::fputs(out.c_str(), stdout);
  } else {
    std::printf("File: %s\n", file.c_str());
    std::printf("Kind: %s\n", batch::kindName(loaded.kind));
    if (loaded.kind == batch::Kind::Drawing && loaded.version >= 0) std::printf("Layout: %d\n", loaded.version);
    if (!loaded.ok) std::printf("%s\n", loaded.failure.c_str());
    for (const std::string& n : loaded.notes) std::printf("Note: %s\n", n.c_str());
    if (readable) {
      std::printf("Lines: %d\nText strokes: %d\nCircles: %d\n", lines, strokes, circles);
      if (hasExtents)
        std::printf("Extents: x %s to %s, y %s to %s\n", jsonNumber(e.xMin).c_str(), jsonNumber(e.xMax).c_str(),
                    jsonNumber(e.yMin).c_str(), jsonNumber(e.yMax).c_str());
      else
        std::printf("Extents: none\n");
      std::printf("Units: %s, %d decimal places\n", s.unitsName.c_str(), s.decimalPlaces);
      std::printf("Blocks: %d\n", s.blockCount);
      std::printf("Layers:");
      if (layers.empty()) std::printf(" none");
      for (const auto& [n, u] : layers) std::printf(" %d%s", n, u.hidden ? " (hidden)" : "");
      std::printf("\n");
    }
  }
  return loaded.ok ? 0 : 1;
}

}  // namespace app
