// The pocket calculator: operands as texts, one pending operation, ten memories and the keypad's dialogue.
#include "tools/calculator.h"

#include <cmath>
#include <utility>

#include "core/calculatordisplay.h"
#include "core/database.h"
#include "core/numbertext.h"
#include "core/units.h"
#include "input/pointer.h"
#include "platform/display.h"
#include "platform/mouse.h"
#include "ui/keypad.h"

namespace calculator {

CalculatorState state;

namespace {
namespace d = platform::display;
namespace mouse = platform::mouse;
using numbertext::formatNumber;
using numbertext::formatNumberBare;

// A result is kept only strictly inside this range, which a single-precision value can hold.
constexpr double kLimit = 3.4028230607370965e38;
constexpr double kDegreesPerRadian = 57.29577951307855;

bool accepted(double r) { return r > -kLimit && r < kLimit; }  // NaN is refused too
// Results are kept in single precision and written as the status line writes numbers.
std::string numberText(double r) { return formatNumber(static_cast<float>(r)); }
double value(const std::string& text) { return numbertext::val(text); }

// The keys of the last two rows span two cells each.
int canonicalCode(int code) {
  switch (code) {
    case 25: return kTenPower;
    case 45: return kConvert;
    case 26: return kExchange;
    case 46: return kSquare;
    default: return code;
  }
}

char characterOf(int code) {
  switch (code) {
    case kZero: return '0';
    case kOne: return '1';
    case kTwo: return '2';
    case kThree: return '3';
    case kFour: return '4';
    case kFive: return '5';
    case kSix: return '6';
    case kSeven: return '7';
    case kEight: return '8';
    case kNine: return '9';
    case kPoint: return '.';
    default: return 0;
  }
}

// CNV's text: the drawing units of DU and DP, by the formulas of the measuring commands applied to the
// value as it is, so that a negative value counts its feet from the floor of v / 12 (-6 in FIS reads
// -1-6-0).  No overflow test: the display never holds more than a single-precision number.
std::string unitsText(double v) {
  const auto& s = db::settings;
  const double scale = std::pow(10.0, s.decimalPlaces);
  switch (units::fromName(s.unitsName)) {
    case units::Units::FeetInchesSixteenths: {
      const units::FeetInches f = units::toSixteenths(v, true);
      return formatNumber(f.feet) + "-" + formatNumberBare(f.inches) + "-" + std::to_string(f.sixteenths);
    }
    case units::Units::FeetInchesFraction: {
      const units::FeetInches f = units::toSixteenths(v, true);
      return formatNumber(f.feet) + "'-" + formatNumberBare(f.inches) + units::withFraction(f.sixteenths) + "\"";
    }
    case units::Units::InchesFraction: {
      const units::FeetInches f = units::toSixteenths(v, false);
      return (f.inches == 0 ? std::string(" ") : formatNumber(f.inches)) + units::withFraction(f.sixteenths) + "\"";
    }
    case units::Units::FeetInchesDecimal: {
      // Counted in whole units of 10^-places, so that the inches never fall one unit short.
      const double whole = std::floor((v + 0.5 / scale) * scale);
      double feet = 0, rest = 0;
      units::splitWhole(whole, 12 * scale, feet, rest);
      return formatNumber(feet) + "'-" + formatNumberBare(rest / scale) + "\"";
    }
    case units::Units::Decimal:
      break;
  }
  return formatNumber(std::floor((v + 0.5 / scale) * scale) / scale) + s.unitsName;
}

double unary(int code, double v) {
  switch (code) {
    case kSquare: return v * v;
    case kSquareRoot: return std::sqrt(std::fabs(v));
    case kSine: return std::sin(v / kDegreesPerRadian);
    case kCosine: return std::cos(v / kDegreesPerRadian);
    case kTangent: return std::tan(v / kDegreesPerRadian);
    case kArcTangent: return std::atan(v) * kDegreesPerRadian;
    case kNegate: return v == 0 ? 0.0 : -v;
    default: return 1 / v;  // kReciprocal; never called for 0
  }
}

void show(CalculatorState& c, const std::string& text) {
  c.display = text;
  c.line = text;
}

}  // namespace

CalculatorState calculatorKey(CalculatorState c, int code) {
  code = canonicalCode(code);
  auto current = [&c]() -> std::string& { return c.currentOperand == 2 ? c.operand2 : c.operand1; };
  auto endModes = [&c] { c.storeMode = c.recallMode = false; };

  if (const char ch = characterOf(code)) {
    if (c.storeMode || c.recallMode) {
      if (ch == '.') return c;  // a point names no memory: the mode still waits for a digit
      const auto m = static_cast<std::size_t>(ch - '0');
      if (c.storeMode) {
        const double v = value(c.currentOperand == 2 && c.operand2.empty() ? c.operand1 : c.operand2);
        if (accepted(v)) c.memories[m] = static_cast<float>(v);
      } else {
        current() = numberText(c.memories[m]);
        c.line = current();
      }
      endModes();
      return c;
    }
    current() += ch;
    c.line = current();
    return c;
  }

  switch (code) {
    case kDivide:
    case kMultiply:
    case kMinus:
    case kPlus:
      endModes();
      c.currentOperand = 2;
      c.pendingOperation = code - 40;
      c.operand2.clear();
      return c;
    case kEquals: {
      if (c.pendingOperation == 0) return c;
      const double a = value(c.operand1), b = value(c.operand2);
      double r = 0;
      switch (c.pendingOperation) {
        case 1:
          if (b == 0) {
            show(c, "ERROR");
            return c;
          }
          r = a / b;
          break;
        case 2: r = a * b; break;
        case 3: r = a - b; break;
        default: r = a + b; break;
      }
      if (!accepted(r)) return c;
      show(c, numberText(r));
      c.currentOperand = 2;
      c.operand1 = c.display;
      c.operand2.clear();
      return c;
    }
    case kSquare:
    case kSquareRoot:
    case kSine:
    case kCosine:
    case kTangent:
    case kArcTangent:
    case kNegate:
    case kReciprocal: {
      endModes();
      c.currentOperand = 1;
      const double v = value(c.operand1);
      if (code == kReciprocal && v == 0) return c;
      const double r = unary(code, v);
      if (!accepted(r)) return c;
      c.operand1 = numberText(r);
      show(c, c.operand1);
      return c;
    }
    case kTenPower: {
      endModes();
      std::string& operand = current();
      const double r = operand.size() > 2 ? HUGE_VAL : std::pow(10.0, value(operand));
      if (!accepted(r)) {
        show(c, "ERROR");
        return c;
      }
      operand = numberText(r);
      show(c, operand);
      return c;
    }
    case kPi:
      endModes();
      current() = numberText(3.1415927f);
      show(c, current());
      return c;
    case kExchange:
      endModes();
      std::swap(c.operand1, c.operand2);
      return c;
    case kClear:
      endModes();
      c.operand1.clear();
      c.operand2.clear();
      c.display.clear();
      c.line.clear();
      c.currentOperand = 1;
      c.pendingOperation = 0;
      return c;
    case kClearEntry:
      endModes();
      current().clear();
      c.line.clear();
      return c;
    case kStore:
      c.storeMode = true;
      c.recallMode = false;
      return c;
    case kRecall:
      c.recallMode = true;
      c.storeMode = false;
      return c;
    case kConvert:
      endModes();
      c.line = unitsText(static_cast<float>(value(c.display)));
      return c;
    default:
      return c;
  }
}

int keyCodeForKey(const std::string& key) {
  if (key == "\r") return kEquals;
  if (key == std::string("\0\x53", 2)) return kClear;  // Delete
  if (key.size() != 1) return kNoKey;
  switch (key[0]) {
    case '0': return kZero;
    case '1': return kOne;
    case '2': return kTwo;
    case '3': return kThree;
    case '4': return kFour;
    case '5': return kFive;
    case '6': return kSix;
    case '7': return kSeven;
    case '8': return kEight;
    case '9': return kNine;
    case '.': return kPoint;
    case '/': return kDivide;
    case '*': return kMultiply;
    case '-': return kMinus;
    case '+': return kPlus;
    case '=': return kEquals;
    case ' ': return kClear;
    default: return kNoKey;
  }
}

namespace {

// The box mark that follows the pointer over the keys, drawn twice to take it away.
void toggleMark(int x, int y) {
  const auto mode = d::writeMode();
  d::setWriteMode(d::WriteMode::Xor);
  d::setPenSize(1);
  d::box(x - 6, y - 4, x + 5, y + 3, 15);
  d::setWriteMode(mode);
}

void clipToCalculator() {
  const auto& s = db::settings;
  d::setClipKeepOrigin(515, s.drawBottom, 639, s.screenHeight - 1);
}

void press(int code) {
  state.display = calculatorDisplay;
  state = calculatorKey(state, code);
  calculatorDisplay = state.display;
  if (state.line != menus::calculatorLineText()) menus::drawCalculatorLine(state.line);
}

}  // namespace

void runCalculator() {
  auto& s = db::settings;
  // The pointer goes back here afterwards; the crosshair stays where it is meanwhile.
  const int homeX = s.cursorX, homeY = s.cursorY;
  clipToCalculator();
  mouse::setLimitsY(s.drawBottom + 7, s.screenHeight - 15);
  mouse::setLimitsX(521, 634);
  mouse::setDoubleSpeedThreshold(100);
  const int shape = mouse::pointerShape();
  mouse::setPointerShape(1);
  // The line starts from what the screen shows: a regeneration may have put the display back on it.
  state.line = menus::calculatorLineText();
  bool markShown = false;
  int markX = 0, markY = 0;
  auto follow = [&](int x, int y) {
    if (markShown && x == markX && y == markY) return;
    if (markShown) toggleMark(markX, markY);
    toggleMark(x, y);
    markX = x;
    markY = y;
    markShown = true;
  };
  for (;;) {
    int x = 0, y = 0, buttons = 0;
    input::readMouse(x, y, buttons);
    follow(x, y);
    if (buttons != 0) {
      // The key is the one under the pointer once the button is let go.
      while (buttons != 0) {
        input::readMouse(x, y, buttons);
        follow(x, y);
      }
      press(menus::keypadCode(x, y));
      continue;
    }
    const std::string key = input::readKey();
    if (key.empty()) continue;
    if (key == "\x1b") break;
    if (const int code = keyCodeForKey(key)) press(code);
  }
  if (markShown) toggleMark(markX, markY);
  mouse::setPointerShape(shape);
  d::resetClip();
  mouse::setLimitsY(14, s.drawBottom + 1);
  mouse::setLimitsX(0, s.drawRight);
  mouse::setDoubleSpeedThreshold(100);
  input::setPointer(homeX, homeY);
}

}  // namespace calculator
