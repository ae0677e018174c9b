// libFuzzer entry: arbitrary text through the readers of typed and written text (config.fil items, the
// events file, script statements, point-data values, typed coordinates); none may crash, and none may
// let a value that is not a finite float through where a setting or a point is made.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/database.h"
#include "core/numbertext.h"
#include "files/pointdata.h"
#include "files/script.h"
#include "input/typedparse.h"
#include "platform/files.h"
#include "platform/headless/events.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "text reader broke a rule: %s\n", what);
  __builtin_trap();
}

bool finite(float v) { return std::isfinite(v); }

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  return lines;
}

// A start directory of its own for config.fil, made once.
const std::string& scratch() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/korvane-fuzz-text-XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    if (!d) std::abort();
    return std::string(d);
  }();
  return dir;
}

void configItems(const std::string& text) {
  {
    std::ofstream out(scratch() + "/config.fil", std::ios::binary | std::ios::trunc);
    out << text;
  }
  platform::files::setStartDirectory(scratch());
  platform::files::setDataDirectory(scratch());
  db::settings = db::Settings{};
  std::string error;
  std::vector<config::Notice> notices;
  if (!config::readConfig(error, &notices)) {
    if (error.empty()) fail("a refused config.fil without a reason");
    return;
  }
  const auto& s = db::settings;
  for (float v : {s.textSize, s.textWidthFactor, s.textLineSpacing, s.extendAway, s.extendToward})
    if (!finite(v)) fail("a config.fil setting that is not finite");
  if (s.currentColour < 0 || s.currentColour > 15 || s.cursorColour < 0 || s.cursorColour > 15)
    fail("a colour outside 0 to 15");
  if (s.decimalPlaces < 0 || s.decimalPlaces > 6) fail("decimal places outside 0 to 6");
  if (!(s.textSize > 0)) fail("a text size of 0 or less");
  for (const auto& n : notices)
    if (n.brief.size() > 33) fail("a notice wider than the message area");
}

void events(const std::string& text) {
  std::vector<platform::headless::Event> parsed;
  std::string error;
  if (!platform::headless::parseEvents(text, parsed, error) && error.empty()) fail("a refused events file, no reason");
}

void script(const std::string& text) {
  const auto lines = linesOf(text);
  for (const auto& line : lines) {
    const auto st = files::parseStatement(line);
    if (st.kind == files::Statement::Kind::Points || st.kind == files::Statement::Kind::Lines)
      if (st.count < -1 || st.count > 1000) fail("a count of prompt lines beyond the script's reach");
    if (!st.label.empty()) {
      const int at = files::findLabel(lines, st.label);
      if (at < 0 || at > static_cast<int>(lines.size())) fail("a label found outside the script");
    }
  }
}

void pointData(const std::string& text) {
  for (const auto& record : linesOf(text)) {
    std::array<float, 4> values{};
    const std::string_view rest = record.size() > 3 ? std::string_view(record).substr(3) : std::string_view();
    const int n = files::readValues(rest, values);
    if (n < 0 || n > 4) fail("more values than a record holds");
    float x = 0, y = 0;
    files::originRecord(record, x, y);
  }
}

void typed(const std::string& text, std::uint8_t flags) {
  static const char* const prompts[] = {"ri ", "le ", "up ", "do "};
  const bool arrow = (flags & 1) != 0;
  const std::string prompt = prompts[(flags >> 1) & 3];
  const std::string code = (flags & 8) ? "DZ" : "  ";
  const float zoom = (flags & 16) ? 1e-3f : (flags & 32) ? 1e3f : 1.0f;
  const auto r = typedparse::parse(text, arrow, prompt, code, zoom, 320.0f, 200.0f);
  if (r.refused && r.pointPlaced) fail("a refused entry placed a point");
  if (!finite(r.x) || !finite(r.y)) fail("typed offsets that are not finite");
  if (r.pointPlaced && (!finite(r.nextX) || !finite(r.nextY))) fail("a typed point that is not finite");
  if (r.cursorX < -32768 || r.cursorX > 32767 || r.cursorY < -32768 || r.cursorY > 32767)
    fail("a cursor outside 16 bits");
  const double v = numbertext::val(text);
  if (numbertext::fitsSingle(v) && !finite(static_cast<float>(v))) fail("fitsSingle let an infinity through");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t which = data[0], flags = data[1];
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (which % 5) {
    case 0: configItems(text); break;
    case 1: events(text); break;
    case 2: script(text); break;
    case 3: pointData(text); break;
    default: typed(text, flags); break;
  }
  return 0;
}
