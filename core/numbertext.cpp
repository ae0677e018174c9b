// Number formatting and parsing shared by every status line, read-out and file of the program.
#include "core/numbertext.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace numbertext {

std::string formatNumber(double value) {
  // Narrow first: a double beyond the float range becomes infinite here and must be caught as such.
  const float single = static_cast<float>(value);
  if (std::isnan(single)) return " NaN";
  if (std::isinf(single)) return single < 0 ? "-Inf" : " Inf";
  const char* sign = value < 0 ? "-" : " ";
  double v = std::fabs(static_cast<double>(single));
  if (v == 0.0) return " 0";
  // A whole number of up to seven digits is its digits: the read-out writes several at every
  // pointer move (feet, inches, sixteenths).
  if (v < 1e7 && v == std::floor(v)) {
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(v)).ptr;
    return sign + std::string(digits, end);
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", v);  // d.dddddde±XX: 7 significant digits, rounded
  std::string s = buf;
  const auto e = s.find('e');
  std::string digits = s.substr(0, 1) + s.substr(2, e - 2);  // 7 digits
  const int exponent = std::atoi(s.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  if (exponent >= -2 && exponent <= 6) {
    if (exponent >= 0) {
      const auto intLen = static_cast<std::size_t>(exponent + 1);
      std::string intPart = digits.substr(0, std::min(intLen, digits.size()));
      while (intPart.size() < intLen) intPart += '0';
      const std::string frac = digits.size() > intLen ? digits.substr(intLen) : "";
      out = intPart + (frac.empty() ? "" : "." + frac);
    } else {
      out = "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
  } else {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += ex;
  }
  return sign + out;
}

std::string formatNumberBare(double value) {
  const std::string s = formatNumber(value);
  return s[0] == ' ' ? s.substr(1) : s;
}

double val(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::size_t j = i;
  const bool negative = j < text.size() && text[j] == '-';
  if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
  const std::size_t digitsFrom = j;
  // A whole number of up to 15 digits is exact in a double, as strtod would make it: most numbers
  // a plot or drawing file holds, read without building a string.
  std::uint64_t whole = 0;
  while (j < text.size() && j - digitsFrom < 16 && text[j] >= '0' && text[j] <= '9')
    whole = whole * 10 + static_cast<std::uint64_t>(text[j++] - '0');
  const bool exponentDigits = j + 1 < text.size() && (text[j] == 'E' || text[j] == 'e') &&
                              (std::isdigit(static_cast<unsigned char>(text[j + 1])) ||
                               ((text[j + 1] == '-' || text[j + 1] == '+') && j + 2 < text.size() &&
                                std::isdigit(static_cast<unsigned char>(text[j + 2]))));
  const bool plainWhole = j > digitsFrom && j - digitsFrom <= 15 &&
                          (j == text.size() || (text[j] != '.' && !(text[j] >= '0' && text[j] <= '9') && !exponentDigits));
  if (plainWhole) {
    const auto value = static_cast<double>(whole);
    return negative ? -value : value;
  }
  std::string num;
  j = i;
  if (j < text.size() && (text[j] == '-' || text[j] == '+')) num += text[j++];
  bool digits = false, point = false;
  while (j < text.size()) {
    const char c = text[j];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits = true;
      num += c;
    } else if (c == '.' && !point) {
      point = true;
      num += c;
    } else {
      break;
    }
    ++j;
  }
  if (!digits) return 0.0;
  // An exponent counts only when digits follow it.
  if (j < text.size() && (text[j] == 'E' || text[j] == 'e')) {
    std::size_t k = j + 1;
    std::string ex = "e";
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) ex += text[k++];
    bool exDigits = false;
    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) {
      ex += text[k++];
      exDigits = true;
    }
    if (exDigits) num += ex;
  }
  return std::strtod(num.c_str(), nullptr);
}

bool fitsSingle(double value) {
  // Compared in double: narrowing a value beyond the float range is where the infinity comes from.
  return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

std::string upperCase(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

int roundEven(double value) {
  // NaN and both infinities give 0, not a limit, and roundToInt16 inherits that. Finite values are
  // clamped before the cast, because converting an out-of-range double to int is undefined.
  if (!std::isfinite(value)) return 0;
  const double r = std::nearbyint(value);
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(r);
}

int roundToInt16(double value) {
  const int r = roundEven(value);
  return r > 32767 ? 32767 : r < -32768 ? -32768 : r;
}

}  // namespace numbertext
