// The pocket calculator of the status area: each key as a pure function of the calculator's state, and CA.
#pragma once
#include <array>
#include <string>

namespace calculator {

// Keys are named by the keypad cell they sit in: column x 10 + row (ui/keypad.h maps a pointer position
// to a cell).  The keys of the last two rows are two columns wide and answer to both codes.
enum KeyCode : int {
  kNoKey = 0,
  kSeven = 11, kFour = 12, kOne = 13, kZero = 14, kTenPower = 15, kExchange = 16,
  kEight = 21, kFive = 22, kTwo = 23, kPoint = 24,
  kNine = 31, kSix = 32, kThree = 33, kEquals = 34, kConvert = 35, kSquare = 36,
  kDivide = 41, kMultiply = 42, kMinus = 43, kPlus = 44,
  kClear = 51, kClearEntry = 52, kStore = 53, kRecall = 54, kReciprocal = 55, kSquareRoot = 56,
  kSine = 61, kCosine = 62, kTangent = 63, kArcTangent = 64, kPi = 65, kNegate = 66,
};

// Everything the calculator remembers between keys, and between uses of CA for the whole run.
struct CalculatorState {
  std::string display;  // calculatorDisplay: the last result, function value or "ERROR"
  std::string operand1, operand2;  // as typed or computed
  int currentOperand = 1;          // the operand that digit keys extend
  int pendingOperation = 0;        // 0 none, 1 "/", 2 "*", 3 "-", 4 "+"
  bool storeMode = false, recallMode = false;  // the next digit key names a memory
  std::array<float, 10> memories{};            // M0..M9
  std::string line;  // what the display line shows: the display, an operand or a converted value
};

// The state after one key.  Pure but for CNV, which reads the drawing units (unitsName, decimalPlaces)
// from db::settings.  A code that names no key (the display row, outside the keypad) changes nothing.
CalculatorState calculatorKey(CalculatorState state, int code);

// The key a keyboard key selects: the digits, ".", "/", "*", "-" and "+" their own, "=" and Enter the "="
// key, the space bar and Delete CL; kNoKey for every other key.
int keyCodeForKey(const std::string& key);

// The calculator of this run (its display is mirrored in calculator::calculatorDisplay, which typed
// entries insert on "=").
extern CalculatorState state;

// CA: works the keypad with the mouse or the keyboard until Escape.
void runCalculator();

}  // namespace calculator
