// Floats as the shortest text that reads back to the same value, and such text read back, on any
// standard library: the browser build's library lacks the floating-point <charconv> and bit_cast.
#pragma once
#include <cstring>
#include <string>
#include <string_view>

namespace floattext {

// The shortest digits that read back as the same float, fixed or with an exponent, whichever is
// shorter (as std::to_chars(first, last, v) writes them).
std::string shortest(float v);
// The same never in exponent form (std::to_chars with chars_format::fixed).
std::string shortestFixed(float v);
// The whole of `text` as a decimal number (std::from_chars of a double): no blanks, no sign "+",
// nothing after it.  False, with `out` unchanged, when it is not one.
bool parse(std::string_view text, double& out);

// The same without <charconv>, for a library that lacks it (and for testing against it).
namespace portable {
std::string shortest(float v);
std::string shortestFixed(float v);
bool parse(std::string_view text, double& out);
}  // namespace portable

// The bits of one type read as another of the same size.
template <class To, class From>
To bitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace floattext
