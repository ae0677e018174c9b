// Shortest float text: the standard library's <charconv> where it has it, a search over precisions
// checked by reading each candidate back where it has not.
#include "core/floattext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace floattext {
namespace {

std::string printed(const char* format, int precision, float v) {
  char buf[96];
  const int n = std::snprintf(buf, sizeof buf, format, precision, static_cast<double>(v));
  return n > 0 && n < static_cast<int>(sizeof buf) ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

bool readsBack(const std::string& text, float v) { return std::strtof(text.c_str(), nullptr) == v; }

// The shortest of a format over increasing precision that reads back as v.
std::string search(const char* format, int first, int last, float v) {
  for (int p = first; p <= last; ++p) {
    std::string s = printed(format, p, v);
    if (!s.empty() && readsBack(s, v)) return s;
  }
  return printed(format, last, v);
}

}  // namespace

namespace portable {

std::string shortest(float v) {
  // Nine significant digits always bring a float back.
  if (v == 0.0f) return std::signbit(v) ? "-0" : "0";
  return search("%.*g", 1, 9, v);
}

std::string shortestFixed(float v) {
  // The smallest float needs 45 places after the point.
  return search("%.*f", 0, 46, v);
}

bool parse(std::string_view text, double& out) {
  if (text.empty()) return false;
  // strtod takes more than a decimal number: blanks before it, a "+", hexadecimal.
  const char c = text.front();
  if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == '+') return false;
  const std::string s(text);
  const std::size_t sign = s[0] == '-' ? 1 : 0;
  if (s.size() > sign + 1 && s[sign] == '0' && (s[sign + 1] == 'x' || s[sign + 1] == 'X')) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return false;
  out = v;
  return true;
}

}  // namespace portable

std::string shortest(float v) {
#if defined(__cpp_lib_to_chars)
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
#else
  return portable::shortest(v);
#endif
}

std::string shortestFixed(float v) {
#if defined(__cpp_lib_to_chars)
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
#else
  return portable::shortestFixed(v);
#endif
}

bool parse(std::string_view text, double& out) {
#if defined(__cpp_lib_to_chars)
  if (text.empty()) return false;
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  out = v;
  return true;
#else
  return portable::parse(text, out);
#endif
}

}  // namespace floattext
