// Reading "config.fil": numbers in free format, strings up to a comma, two-character key codes.
#include "core/config.h"

#include <cmath>
#include <cstdlib>

#include "core/database.h"
#include "core/numbertext.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace config {

std::vector<std::string> itemLines;
std::string loadedFrom;

namespace {
constexpr int kItems = 38;

std::string trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

enum class Kind { Integer, Number, String, TwoChars };

Kind kindOf(int item) {
  switch (item) {
    case 9: case 10: case 11: case 18: case 19:
      return Kind::Number;
    case 12: case 22: case 23: case 24: case 25: case 26: case 27: case 28:
      return Kind::String;
    default:
      return item >= 29 ? Kind::TwoChars : Kind::Integer;
  }
}

bool load(std::vector<std::string>& lines, std::string& error) {
  const auto path = platform::files::findDataFile("config.fil");
  if (!path) {
    error = "config.fil: not found in " + platform::files::startDirectory() + " nor in " +
            platform::files::dataDirectory();
    return false;
  }
  loadedFrom = *path;
  std::vector<std::string> raw;
  if (platform::files::readHostLines(*path, raw) != platform::files::kOk) {
    error = *path + ": cannot be read";
    return false;
  }
  if (static_cast<int>(raw.size()) < kItems) {
    error = *path + ": item " + std::to_string(raw.size() + 1) + " is missing (the file holds " +
            std::to_string(raw.size()) + " of its 38 items)";
    return false;
  }
  lines = raw;
  return true;
}

std::string expected(Kind k) {
  switch (k) {
    case Kind::Integer: return "an integer";
    case Kind::Number: return "a number";
    case Kind::String: return "a text";
    default: return "a two-character command code";
  }
}

}  // namespace

bool parseNumber(const std::string& line, float& value) {
  const std::string t = trim(line);
  if (t.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  value = static_cast<float>(v);
  return true;
}

bool parseInteger(const std::string& line, int& value) {
  float v = 0;
  if (!parseNumber(line, v) || std::fabs(v) > 32767.0f) return false;
  value = numbertext::roundEven(v);
  return true;
}

std::string parseString(const std::string& line) {
  std::size_t a = 0;
  while (a < line.size() && line[a] == ' ') ++a;
  const std::size_t comma = line.find(',', a);
  return line.substr(a, comma == std::string::npos ? std::string::npos : comma - a);
}

std::string parseTwoCharacters(const std::string& line) {
  std::string s = line.substr(0, 2);
  while (s.size() < 2) s += ' ';
  return s;
}

bool readDisplayItems(std::string& error) {
  std::vector<std::string> lines;
  if (!load(lines, error)) return false;
  auto& s = db::settings;
  int values[4];
  for (int item = 1; item <= 4; ++item)
    if (!parseInteger(lines[item - 1], values[item - 1])) {
      error = loadedFrom + ": item " + std::to_string(item) + " should be an integer, found \"" + lines[item - 1] + "\"";
      return false;
    }
  s.displayMode = values[0];
  s.extendedModeCall = values[1];
  if (s.displayMode > 0) {
    s.screenWidth = values[2];
    s.screenHeight = values[3];
  }
  return true;
}

bool readConfig(std::string& error) {
  std::vector<std::string> lines;
  if (!load(lines, error)) return false;
  auto& s = db::settings;
  int ints[kItems + 1] = {};
  float nums[kItems + 1] = {};
  std::string strs[kItems + 1];
  for (int item = 1; item <= kItems; ++item) {
    const std::string& line = lines[static_cast<std::size_t>(item - 1)];
    // Items 14 to 17 are reserved: they are kept for writing back and never looked at.
    if (item >= 14 && item <= 17) continue;
    const Kind k = kindOf(item);
    bool ok = true;
    if (k == Kind::Integer) ok = parseInteger(line, ints[item]);
    else if (k == Kind::Number) ok = parseNumber(line, nums[item]);
    else if (k == Kind::String) strs[item] = parseString(line);
    else {
      strs[item] = parseTwoCharacters(line);
      ok = !trim(line).empty();
    }
    if (!ok) {
      error = loadedFrom + ": item " + std::to_string(item) + " should be " + expected(k) + ", found \"" + line + "\"";
      return false;
    }
  }
  itemLines.assign(lines.begin(), lines.begin() + kItems);
  s.displayMode = ints[1];
  s.extendedModeCall = ints[2];
  if (s.displayMode > 0) {
    s.screenWidth = ints[3];
    s.screenHeight = ints[4];
  }
  s.memoryMethod = ints[5];
  s.currentColour = ints[6];
  s.cursorColour = ints[7];
  s.cursorSize = static_cast<db::Flag>(ints[8]);
  s.textSize = nums[9];  // multiplied by 0.125 when the screen comes up
  s.textWidthFactor = nums[10];
  s.textLineSpacing = nums[11];
  s.unitsName = strs[12];
  s.decimalPlaces = ints[13];
  s.extendAway = nums[18];
  s.extendToward = nums[19];
  s.extendStretch = static_cast<db::Flag>(ints[20]);
  s.rotateYDimText = static_cast<db::Flag>(ints[21]);
  s.workDirectory = strs[23];
  s.plotDirectory = strs[24];
  s.dxfDirectory = strs[25];
  s.lineSwapFile = strs[26];
  s.textSwapFile = strs[27];
  for (int n = 1; n <= 10; ++n) platform::keyboard::programFunctionKey(n, strs[28 + n]);
  return true;
}

}  // namespace config
