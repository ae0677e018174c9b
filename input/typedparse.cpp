// Typed coordinate entries: feet and inches, slope and angle forms, arrow keys, as offsets from the anchor.
#include "input/typedparse.h"

#include <cmath>
#include <numbers>

#include "core/numbertext.h"

namespace typedparse {
namespace {

constexpr float kScreenLimit = 32000.0f;

// VAL as a float; a figure single precision cannot hold is noted in `unfit` and read as 0.
float valOf(const std::string& text, bool& unfit) {
  const double v = numbertext::val(text);
  if (numbertext::fitsSingle(v)) return static_cast<float>(v);
  unfit = true;
  return 0.0f;
}

// A figure with a feet mark at `mark`: feet and inches, the sign of a leading "-" applying to both.
float feetAndInches(const std::string& figure, std::size_t mark, std::size_t end, bool& unfit) {
  const float feet = std::fabs(valOf(figure.substr(0, mark), unfit));
  const float inches = valOf(figure.substr(mark + 1, end - mark - 1), unfit);
  const float value = feet * 12.0f + inches;
  return !figure.empty() && figure[0] == '-' ? -value : value;
}

bool finite(float v) { return std::isfinite(v); }

TypedResult refusal() {
  TypedResult r;
  r.refused = true;
  return r;
}

bool contains(const std::string& text, char c) { return text.find(c) != std::string::npos; }

std::string arrowRewrite(const std::string& buffer, const std::string& prompt) {
  // The entry began with the arrow's own two-character key code, which is no part of the distance.
  const std::string n = buffer.size() > 2 ? buffer.substr(2) : std::string();
  const std::string direction = prompt.substr(0, 2);
  if (direction == "ri") return n + ",0";
  if (direction == "le") return "-" + n + ",0";
  if (direction == "up") return "0," + n;
  if (direction == "do") return "0,-" + n;
  return n;
}

}  // namespace

TypedResult parse(std::string buffer, bool arrowMode, const std::string& prompt, const std::string& commandCode,
                  float zoom, float anchorX, float anchorY) {
  TypedResult r;
  // An arrow with no distance typed after it places nothing: the rewrite alone would make ",0" of
  // it and store a zero-length line at the anchor.
  if (arrowMode && buffer.size() <= 2) return r;
  if (arrowMode) buffer = arrowRewrite(buffer, prompt);
  if (buffer.empty()) return r;

  bool unfit = false;
  // x figure, up to the first comma.
  const std::size_t comma = buffer.find(',');
  const std::size_t f = comma == std::string::npos ? buffer.size() : comma;
  const std::size_t mark = buffer.find('\'');
  if (mark != std::string::npos && mark < f) {
    r.x = feetAndInches(buffer, mark, f, unfit);
    if (unfit || !finite(r.x)) return refusal();
    if (mark + 1 == buffer.size()) return r;
  } else {
    r.x = valOf(buffer.substr(0, f), unfit);
  }
  if (unfit || !finite(r.x)) return refusal();
  const std::string rest = comma == std::string::npos ? std::string() : buffer.substr(comma + 1);
  if (commandCode == "DZ") return r;

  // y figure.
  const std::size_t restMark = rest.find('\'');
  r.y = restMark != std::string::npos ? feetAndInches(rest, restMark, rest.size(), unfit) : valOf(rest, unfit);

  // Slope form: rise over run scaled by the x distance.
  if (contains(rest, '/')) {
    const float t = valOf(rest.substr(rest.find('/') + 1), unfit);
    r.y = t == 0.0f ? 0.0f : std::fabs(r.x) * r.y / t;
    if (std::fabs(r.y * zoom) > kScreenLimit) r.y = 0.0f;
  }

  // Angle form: the y figure is an angle in degrees.
  if (contains(rest, 'D') || contains(rest, 'd')) {
    const float a = r.y;
    if (std::fabs(a) == 90.0f || std::fabs(a) == 270.0f) {
      r.y = (a > 0 ? 1.0f : -1.0f) * r.x;
      r.x = 0.0f;
    } else {
      r.y = static_cast<float>(std::fabs(r.x) * std::tan(a * std::numbers::pi / 180.0));
      if (std::fabs(r.y * zoom) > kScreenLimit) r.y = 0.0f;
    }
  }

  r.nextX = r.x * zoom + anchorX;
  r.nextY = -r.y * zoom + anchorY;
  // A figure too large for a float, or a point beyond the float range on the screen, is no point.
  if (unfit || !finite(r.y) || !finite(r.nextX) || !finite(r.nextY)) return refusal();
  r.cursorX = numbertext::roundToInt16(r.nextX);
  r.cursorY = numbertext::roundToInt16(r.nextY);
  r.pointPlaced = true;
  return r;
}

EntryStart startEntry(std::string prompt, std::string startKey, const std::string& commandCode) {
  EntryStart e;
  if (prompt.rfind("arrowkey", 0) == 0) {
    prompt.erase(0, 8);
    e.arrowMode = true;
  }
  e.buffer = std::move(startKey);
  // "S=" is a command of its own, so its "=" is never the calculator's result.
  if (!prompt.empty() && prompt.back() == '=' && commandCode != "S") {
    prompt.pop_back();
    e.buffer.clear();
    e.equalsAtOnce = true;
  }
  e.prompt = std::move(prompt);
  return e;
}

}  // namespace typedparse
