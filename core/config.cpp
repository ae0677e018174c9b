// Reading and writing "config.fil": numbers in free format, strings up to a comma, two-character key codes.
#include "core/config.h"

#include <cmath>
#include <cstdlib>

#include "core/database.h"
#include "core/floattext.h"
#include "core/numbertext.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace config {

// Moves the 38 items of the configuration file into db::settings and back. The start and the load
// command check every item that is not reserved into a local Items before touching a setting, so a
// bad file changes none of them. What went wrong travels up as a Failure and is worded at the end,
// at length for the terminal or briefly for the message area. Saving reads the existing file
// first, because the reserved items are carried over from it.
std::vector<std::string> itemLines;
// The path of the file last found, set even if reading it then fails.
std::string loadedFrom;
// Index 0 is function key 1, item 29. Only readConfig fills it, and settingsLines writes the codes
// from here, not from the file.
std::array<std::string, 10> functionKeyCodes;

namespace {
constexpr int kItems = 38;
constexpr const char* kFileName = "config.fil";

std::string trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

enum class Kind { Integer, Number, String, TwoChars };

// Items 29 to 38 are the ten key codes, and what is not listed below that is an integer. Reserved
// items get a kind too, but readItems skips them before asking.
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

// Items 14 to 17, 22 and 28 are reserved: never looked at, written back as they stand.
bool reserved(int item) { return (item >= 14 && item <= 17) || item == 22 || item == 28; }

// The value a numeric item falls back to when the file's is not finite or makes no sense (the
// shipped file's), and the range it must lie in.
struct Range {
  double low, high, fallback;
  const char* name;
  bool aboveLow = false;  // the low end itself is outside (a text size of 0)

  bool holds(double v) const { return numbertext::fitsSingle(v) && (aboveLow ? v > low : v >= low) && v <= high; }
};

constexpr double kInt16Low = -32768, kInt16High = 32767;
constexpr double kLargestSize = 32000;  // as far as a screen coordinate reaches

Range rangeOf(int item) {
  switch (item) {
    case 1: return {kInt16Low, kInt16High, 0, "display mode"};
    case 2: return {kInt16Low, kInt16High, 0, "extended-mode call"};
    case 3: return {kInt16Low, kInt16High, 640, "screen width"};
    case 4: return {kInt16Low, kInt16High, 480, "screen height"};
    case 5: return {0, 2, 0, "memory method"};
    case 6: return {0, 15, 15, "line colour"};
    case 7: return {0, 15, 14, "cursor colour"};
    case 8: return {kInt16Low, kInt16High, -1, "cursor size"};
    case 9: return {0, kLargestSize, 8, "text size", true};
    case 10: return {0, 100, 1, "text width factor"};
    case 11: return {0, 100, 1, "text line spacing"};
    case 13: return {0, 6, 2, "decimal places"};
    case 18: return {0, kLargestSize, 3, "extend away"};
    case 19: return {0, kLargestSize, 3, "extend toward"};
    case 20: return {kInt16Low, kInt16High, 0, "extend stretch"};
    case 21: return {kInt16Low, kInt16High, -1, "rotate Y text"};
    default: return {kInt16Low, kInt16High, 0, "item"};
  }
}

// The whole file, checked item by item, with the values of the items the program uses.
struct Items {
  std::vector<std::string> lines;
  int ints[kItems + 1] = {};
  float nums[kItems + 1] = {};
  std::string strs[kItems + 1];
  std::vector<Notice> notices;  // one for each item that fell back to its default
};

enum class Fault { None, Missing, Unreadable, Short, Malformed };

// Which fields count depends on the fault: Missing has no path, Short has no kind or line.
struct Failure {
  Fault fault = Fault::None;
  std::string path;
  int item = 0;      // Short: the first missing item; Malformed: the item
  Kind kind = Kind::Integer;
  std::string line;  // Malformed: the line found
};

std::string expected(Kind k) {
  switch (k) {
    case Kind::Integer: return "an integer";
    case Kind::Number: return "a number";
    case Kind::String: return "a text";
    default: return "a two-character command code";
  }
}

// For the start, which reports on the terminal: where the file is and what the line holds.
std::string fullText(const Failure& f) {
  switch (f.fault) {
    case Fault::Missing:
      return std::string(kFileName) + ": not found in " + platform::files::startDirectory() + " nor in " +
             platform::files::dataDirectory();
    case Fault::Unreadable: return f.path + ": cannot be read";
    case Fault::Short:
      // item is the first one missing, so the file holds one less: with 20 lines item is 21.
      return f.path + ": item " + std::to_string(f.item) + " is missing (the file holds " + std::to_string(f.item - 1) +
             " of its 38 items)";
    case Fault::Malformed:
      return f.path + ": item " + std::to_string(f.item) + " should be " + expected(f.kind) + ", found \"" + f.line +
             "\"";
    default: return "";
  }
}

// For CS and CL, on the message area: at most 33 characters.
std::string briefText(const Failure& f) {
  // The longest text just fits: "config.fil short: item 38 missing" is 33 characters.
  const std::string item = " item " + std::to_string(f.item);
  switch (f.fault) {
    case Fault::Missing: return "config.fil not found";
    case Fault::Unreadable: return "config.fil cannot be read";
    case Fault::Short: return "config.fil short:" + item + " missing";
    case Fault::Malformed:
      return "config.fil" + item +
             (f.kind == Kind::Integer ? " not an integer" : f.kind == Kind::Number ? " not a number" : " has no code");
    default: return "";
  }
}

// The file's 38 lines, from the start directory or else the shipped one.
std::string gReadFrom;

bool readLines(std::vector<std::string>& raw, Failure& why) {
  why = Failure{};
  const auto path = gReadFrom.empty() ? platform::files::findDataFile(kFileName) : std::optional<std::string>(gReadFrom);
  if (!path) {
    why.fault = Fault::Missing;
    return false;
  }
  why.path = loadedFrom = *path;
  if (platform::files::readHostLines(*path, raw) != platform::files::kOk) {
    why.fault = Fault::Unreadable;
    return false;
  }
  if (static_cast<int>(raw.size()) < kItems) {
    why.fault = Fault::Short;
    why.item = static_cast<int>(raw.size()) + 1;
    return false;
  }
  raw.resize(kItems);
  return true;
}

bool readItems(Items& items, Failure& why) {
  std::vector<std::string> raw;
  if (!readLines(raw, why)) return false;
  for (int item = 1; item <= kItems; ++item) {
    const std::string& line = raw[static_cast<std::size_t>(item - 1)];
    if (reserved(item)) continue;
    const Kind k = kindOf(item);
    bool ok = true;
    if (k == Kind::Integer || k == Kind::Number) {
      double v = 0;
      ok = parseFigure(line, v);
      const Range r = rangeOf(item);
      // A figure single precision cannot hold (1e39, "inf"), or one outside what the setting can
      // mean, is not the user's intent: the setting keeps its default, and the start says so.
      if (ok && !r.holds(v)) {
        items.notices.push_back(
            {why.path + ": item " + std::to_string(item) + " (" + r.name + ") is \"" + trim(line) + "\", outside " +
                 std::string(r.aboveLow ? "above " : "") + numbertext::formatNumberBare(r.low) + " to " +
                 numbertext::formatNumberBare(r.high) + "; the default " + numbertext::formatNumberBare(r.fallback) +
                 " is used",
             "config.fil item " + std::to_string(item) + ": default used"});
        v = r.fallback;
      }
      if (k == Kind::Integer) items.ints[item] = numbertext::roundEven(v);
      else items.nums[item] = static_cast<float>(v);
    } else if (k == Kind::String) items.strs[item] = parseString(line);
    else {
      items.strs[item] = parseTwoCharacters(line);
      ok = !trim(line).empty();
    }
    if (!ok) {
      why.fault = Fault::Malformed;
      why.item = item;
      why.kind = k;
      why.line = line;
      return false;
    }
  }
  items.lines = std::move(raw);
  return true;
}

// The items both the start and CL take into the settings.
void applyCommonItems(const Items& v) {
  auto& s = db::settings;
  s.displayMode = v.ints[1];
  s.extendedModeCall = v.ints[2];
  s.memoryMethod = v.ints[5];
  s.currentColour = v.ints[6];
  s.cursorColour = v.ints[7];
  s.cursorSize = static_cast<db::Flag>(v.ints[8]);
  s.textWidthFactor = v.nums[10];
  s.textLineSpacing = v.nums[11];
  s.unitsName = v.strs[12];
  s.decimalPlaces = v.ints[13];
  s.extendAway = v.nums[18];
  s.extendToward = v.nums[19];
  s.extendStretch = static_cast<db::Flag>(v.ints[20]);
  s.rotateYDimText = static_cast<db::Flag>(v.ints[21]);
  s.workDirectory = v.strs[23];
  s.plotDirectory = v.strs[24];
  s.dxfDirectory = v.strs[25];
  s.lineSwapFile = v.strs[26];
  s.textSwapFile = v.strs[27];
}

std::string integerItem(int value) { return numbertext::formatNumber(value) + " "; }

}  // namespace

bool parseFigure(const std::string& line, double& value) {
  const std::string t = trim(line);
  if (t.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0') return false;
  value = v;
  return true;
}

bool parseNumber(const std::string& line, float& value) {
  const std::string t = trim(line);
  if (t.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || !numbertext::fitsSingle(v)) return false;
  value = static_cast<float>(v);
  return true;
}

// Accepts -32767 to 32767. The range is tested before the rounding, so 32767.5 is refused; a
// fraction within the range is rounded, not refused.
bool parseInteger(const std::string& line, int& value) {
  float v = 0;
  if (!parseNumber(line, v) || std::fabs(v) > 32767.0f) return false;
  value = numbertext::roundEven(v);
  return true;
}

// Leading blanks and everything from the first comma on are dropped, while blanks before the comma
// stay: "  mm, x" gives "mm". A blank line gives an empty text, which is no fault.
std::string parseString(const std::string& line) {
  std::size_t a = 0;
  while (a < line.size() && line[a] == ' ') ++a;
  const std::size_t comma = line.find(',', a);
  return line.substr(a, comma == std::string::npos ? std::string::npos : comma - a);
}

// The result is exactly two characters, since short lines are filled up with blanks: "Z" becomes
// "Z ". Leading blanks are not skipped.
std::string parseTwoCharacters(const std::string& line) {
  std::string s = line.substr(0, 2);
  while (s.size() < 2) s += ' ';
  return s;
}

bool readDisplayItems(std::string& error) {
  Failure why;
  std::vector<std::string> lines;
  if (!readLines(lines, why)) {
    error = fullText(why);
    return false;
  }
  auto& s = db::settings;
  int values[4];
  for (int item = 1; item <= 4; ++item) {
    double v = 0;
    if (!parseFigure(lines[item - 1], v)) {
      error = loadedFrom + ": item " + std::to_string(item) + " should be an integer, found \"" + lines[item - 1] +
              "\"";
      return false;
    }
    // As at the start, which said so: a figure outside the item's range is its default.
    const Range r = rangeOf(item);
    if (!r.holds(v)) v = r.fallback;
    values[item - 1] = numbertext::roundEven(v);
  }
  s.displayMode = values[0];
  s.extendedModeCall = values[1];
  if (s.displayMode > 0) {
    s.screenWidth = values[2];
    s.screenHeight = values[3];
  }
  return true;
}

void readFrom(const std::string& hostPath) { gReadFrom = hostPath; }

bool readConfig(std::string& error, std::vector<Notice>* notices) {
  Items v;
  Failure why;
  if (!readItems(v, why)) {
    error = fullText(why);
    return false;
  }
  if (notices) *notices = v.notices;
  itemLines = v.lines;
  auto& s = db::settings;
  applyCommonItems(v);
  if (s.displayMode > 0) {
    s.screenWidth = v.ints[3];
    s.screenHeight = v.ints[4];
  }
  s.textSize = v.nums[9];  // multiplied by 0.125 when the screen comes up
  for (int n = 1; n <= 10; ++n) {
    functionKeyCodes[static_cast<std::size_t>(n - 1)] = v.strs[28 + n];
    platform::keyboard::programFunctionKey(n, v.strs[28 + n]);
  }
  return true;
}

bool loadSettings(std::string& message) {
  Items v;
  Failure why;
  if (!readItems(v, why)) {
    message = briefText(why);
    return false;
  }
  // The display size stays the one in use until the display is next started; the function keys
  // stay programmed as the start left them.
  applyCommonItems(v);
  db::settings.textSize = v.nums[9] * 0.125f;
  // Taken, but said: the first item that fell back to its default.
  message = v.notices.empty() ? std::string() : v.notices.front().brief;
  return true;
}

std::string numberItem(float value) {
  // A setting that is not a number would make the file one the next start refuses.
  if (!std::isfinite(value)) value = 0.0f;
  // The short form is kept only if parseNumber, which also reads the file, turns it back into the
  // very same value.
  std::string text = numbertext::formatNumber(value);
  float back = 0;
  if (!parseNumber(text, back) || back != value) {
    // Seven digits do not always bring a single back: then as many as it takes.
    text = (value < 0 ? "" : " ") + floattext::shortest(value);
  }
  return text + " ";
}

// The place in the list is the item number, 28 entries here and ten key codes after them, so an
// entry added or left out would shift all that follow.
std::vector<std::string> settingsLines(const std::vector<std::string>& fileLines) {
  const auto& s = db::settings;
  // An item the given lines do not reach becomes an empty line, which keeps the later items in
  // their places.
  auto kept = [&](int item) {
    const auto i = static_cast<std::size_t>(item - 1);
    return i < fileLines.size() ? fileLines[i] : std::string();
  };
  // The text size is written in the file's measure: 2 in use goes out as 16.
  std::vector<std::string> out = {
      integerItem(s.displayMode), integerItem(s.extendedModeCall), integerItem(s.screenWidth),
      integerItem(s.screenHeight), integerItem(s.memoryMethod), integerItem(s.currentColour),
      integerItem(s.cursorColour), integerItem(s.cursorSize), numberItem(s.textSize / 0.125f),
      numberItem(s.textWidthFactor), numberItem(s.textLineSpacing), s.unitsName,
      integerItem(s.decimalPlaces), kept(14), kept(15), kept(16), kept(17),
      numberItem(s.extendAway), numberItem(s.extendToward), integerItem(s.extendStretch),
      integerItem(s.rotateYDimText), kept(22), s.workDirectory, s.plotDirectory,
      s.dxfDirectory, s.lineSwapFile, s.textSwapFile, kept(28)};
  for (const std::string& code : functionKeyCodes) out.push_back(parseTwoCharacters(code));
  return out;
}

// A file that is missing or faulty is reported and not written over.
bool saveSettings(std::string& message, int& writeError) {
  // Stays kOk when the reading fails, so the caller can tell that from a failed write.
  writeError = platform::files::kOk;
  Items v;
  Failure why;
  if (!readItems(v, why)) {
    message = briefText(why);
    return false;
  }
  std::string text;
  for (const std::string& line : settingsLines(v.lines)) text += line + "\r\n";
  writeError = platform::files::writeAtomic(kFileName, std::vector<std::uint8_t>(text.begin(), text.end()));
  if (writeError != platform::files::kOk) {
    message = "config.fil not saved";
    return false;
  }
  return true;
}

}  // namespace config
