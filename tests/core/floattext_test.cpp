// Shortest float text with and without the library's <charconv>: both read back to the very float.
#include "core/floattext.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The array is not null-terminated by to_chars, so the string is built from the range that ends at
// the returned ptr.
std::string libraryShortest(float v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Counts the digits that carry the value: the exponent, sign, point and leading zeros are dropped
// first. "0.00125" gives 3 and "640" gives 2, while "-2098000384" counts in full as 10.
int significantDigits(const std::string& s) {
  std::string mantissa = s.substr(0, s.find_first_of("eE"));
  std::string digits;
  for (char c : mantissa)
    if (c >= '0' && c <= '9') digits += c;
  const auto first = digits.find_first_not_of('0');
  // A zero such as "0" or "0.0" has no non-zero digit to start from and counts as one digit.
  if (first == std::string::npos) return 1;
  digits = digits.substr(first);
  // Trailing zeros before the point of a fixed number are placeholders, not digits of the value.
  if (mantissa.find('.') == std::string::npos) digits = digits.substr(0, digits.find_last_not_of('0') + 1);
  return static_cast<int>(digits.size());
}

std::vector<float> samples() {
  std::vector<float> v = {0.0f, 1.0f, -1.0f, 0.1f, 0.125f, 1.0f / 3, 100000.0f, 123456.7f, 1e10f, 1.5e10f, 3.4028235e38f,
                          1.17549435e-38f, 1.4e-45f, -2.5e-7f, 16777216.0f, 16777217.0f, 99999.99f, 640.0f, 0.3f};
  // The fixed seed gives the same samples on each run, so a failing value can be reproduced.
  std::mt19937 random(20261221);
  for (int i = 0; i < 20000; ++i) {
    // Drawing bit patterns rather than values spreads the samples evenly over the exponents,
    // subnormals included. Infinities and NaN also turn up and are left out, since a NaN would
    // fail the equality checks by its nature.
    const float f = floattext::bitCast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(f)) v.push_back(f);
  }
  return v;
}

TEST(FloatText, PortableShortestReadsBackInNoMoreDigitsThanTheLibrarys) {
  for (float f : samples()) {
    const std::string p = floattext::portable::shortest(f);
    // This is float equality, so the sign of a zero is not checked here.
    ASSERT_EQ(std::strtof(p.c_str(), nullptr), f) << p;
    // The library may spell a large whole float out in full ("-2098000384" for -2.098e+09).
    ASSERT_LE(significantDigits(p), significantDigits(libraryShortest(f))) << p << " vs " << libraryShortest(f);
  }
}

TEST(FloatText, PortableFixedReadsBackWithoutExponent) {
  for (float f : samples()) {
    const std::string p = floattext::portable::shortestFixed(f);
    ASSERT_EQ(p.find_first_of("eE"), std::string::npos) << p;
    ASSERT_EQ(std::strtof(p.c_str(), nullptr), f) << p;
  }
  EXPECT_EQ(floattext::portable::shortestFixed(0.125f), "0.125");
  EXPECT_EQ(floattext::portable::shortestFixed(-640.0f), "-640");
  EXPECT_EQ(floattext::shortestFixed(0.1f), "0.1");
}

TEST(FloatText, ParseTakesOnlyAWholeDecimalNumber) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  const Case cases[] = {{"12.5", true, 12.5},  {"-0.25", true, -0.25}, {"1e3", true, 1000},   {".5", true, 0.5},
                        {"5.", true, 5},        {"", false, 0},         {" 1", false, 0},      {"+1", false, 0},
                        {"1 ", false, 0},       {"1x", false, 0},       {"0x10", false, 0},    {"-0x1p3", false, 0},
                        {"--1", false, 0},      {"e5", false, 0}};
  for (const Case& c : cases) {
    for (bool portable : {false, true}) {
      // No case has the value -99, so a parser that writes its output before it refuses the text
      // is caught.
      double v = -99;
      const bool ok = portable ? floattext::portable::parse(c.text, v) : floattext::parse(c.text, v);
      EXPECT_EQ(ok, c.ok) << '"' << c.text << "\" portable=" << portable;
      if (c.ok) EXPECT_EQ(v, c.value) << c.text;
      else EXPECT_EQ(v, -99) << "left alone on failure: " << c.text;
    }
  }
}

}  // namespace
