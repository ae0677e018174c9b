// Numbers as the program writes and reads them: the status-line number text, VAL and rounding.
#pragma once
#include <string>
#include <string_view>

namespace numbertext {

// One leading blank for a value that is not negative ("-" otherwise), at most 7 significant digits,
// no trailing zeros, no zero before the point (.5).  Values with 0.01 <= |v| < 10^7 are written in
// fixed form; others as a mantissa and a signed two-digit exponent ("1.5E+07", "1E-03").
std::string formatNumber(double value);
// The same text without its leading blank (a negative number keeps its "-").
std::string formatNumberBare(double value);

// The decimal value of the longest numeric prefix of a text (blanks before it skipped), 0 if none.
double val(std::string_view text);
// True when a value is a number single precision holds: not NaN, and finite once narrowed to a float
// (1e39 and a 40-digit figure are finite doubles but become infinity as floats).
bool fitsSingle(double value);
// True when every numeric prefix val() would take from the text fits single precision.
inline bool valFitsSingle(std::string_view text) { return fitsSingle(val(text)); }

// The text in capitals (ASCII letters only), as command codes and DOS names are compared.
std::string upperCase(std::string text);

// Rounds to the nearest integer, halves to the even one.
int roundEven(double value);
// Rounds to the nearest 16-bit integer value, clamped to -32768..32767.
int roundToInt16(double value);

}  // namespace numbertext
