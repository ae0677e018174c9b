// Number text as the status lines and the read-out write it, and VAL as every typed entry reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "core/numbertext.h"

namespace {

// The text carries its sign column: a blank for zero and positive values, a minus for negative
// ones. -0.0 counts as zero and gets the blank.
struct FormatCase {
  double value;
  const char* text;
};

// GoogleTest finds this operator through the argument's type, so it must stay in the same
// namespace as the struct. Without it a failing case is printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const FormatCase& c) { return os << "value " << c.value; }

class FormatNumberTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTable, WritesTheStatusLineText) {
  EXPECT_EQ(numbertext::formatNumber(GetParam().value), GetParam().text) << "value " << GetParam().value;
}

// 0.01 narrowed to float is about 0.0099999998, yet it must still read " .01". A plain comparison
// of the narrowed value with the double 0.01 would therefore pick the exponent form. At the upper
// end 9999999 keeps its seven digits and 1.0e7 switches.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatNumberTable,
    ::testing::Values(
        FormatCase{0.0, " 0"}, FormatCase{-0.0, " 0"}, FormatCase{0.5, " .5"}, FormatCase{-0.5, "-.5"},
        FormatCase{12.5, " 12.5"}, FormatCase{1500.0, " 1500"}, FormatCase{100.0, " 100"},
        FormatCase{-7.25, "-7.25"}, FormatCase{1234567.0, " 1234567"},
        // Seven significant digits, rounded: the eighth goes.
        FormatCase{123.4567891, " 123.4568"}, FormatCase{1.0 / 3.0, " .3333333"}, FormatCase{2.0 / 3.0, " .6666667"},
        FormatCase{1234567.8, " 1234568"}, FormatCase{9999999.0, " 9999999"},
        // The value is a 32-bit float: 0.1f must not show its binary tail.
        FormatCase{static_cast<double>(0.1f), " .1"}, FormatCase{static_cast<double>(0.3f), " .3"},
        FormatCase{static_cast<double>(12.345f), " 12.345"},
        // Exponent form below .01 and from 10^7 on.
        FormatCase{0.01, " .01"}, FormatCase{0.0123, " .0123"}, FormatCase{0.00999, " 9.99E-03"},
        FormatCase{0.001, " 1E-03"}, FormatCase{-1.5e-5, "-1.5E-05"}, FormatCase{1.0e7, " 1E+07"},
        FormatCase{12345678.0, " 1.234568E+07"}, FormatCase{-2.5e12, "-2.5E+12"}, FormatCase{3.4e38, " 3.4E+38"},
        // Beyond the float range a double is infinite once narrowed (it used to come out as " i.f").
        FormatCase{1.0e39, " Inf"}, FormatCase{-1.0e39, "-Inf"}));

// Whole numbers are written as their digits up to seven of them, and in exponent form from there,
// whichever way the formatter gets to them; held against the exponent form's own digits.
TEST(FormatNumber, WholeNumbersAreTheirDigits) {
  for (double v = 1; v < 2e7; v = v < 3000 ? v + 1 : std::floor(v * 1.37) + 1) {
    char e[32];
    std::snprintf(e, sizeof e, "%.6e", static_cast<double>(static_cast<float>(v)));
    const int exponent = std::atoi(std::strchr(e, 'e') + 1);
    for (const double signed_ : {v, -v}) {
      const std::string text = numbertext::formatNumber(signed_);
      const std::string sign = signed_ < 0 ? "-" : " ";
      if (exponent <= 6) {
        EXPECT_EQ(text, sign + std::to_string(static_cast<long long>(static_cast<float>(v)))) << v;
      } else {
        EXPECT_NE(text.find("E+0"), std::string::npos) << v << " gives " << text;
      }
    }
  }
}

// A minus stays, and the zero before the point stays away: 0.25 gives ".25", not "0.25".
TEST(FormatNumberBare, DropsOnlyTheBlank) {
  EXPECT_EQ(numbertext::formatNumberBare(3.0), "3");
  EXPECT_EQ(numbertext::formatNumberBare(0.25), ".25");
  EXPECT_EQ(numbertext::formatNumberBare(-2.5), "-2.5");
  EXPECT_EQ(numbertext::formatNumberBare(0.0), "0");
}

struct ValCase {
  const char* text;
  double value;
};

std::ostream& operator<<(std::ostream& os, const ValCase& c) { return os << "text [" << c.text << "]"; }

class ValTable : public ::testing::TestWithParam<ValCase> {};

// The comparison allows a few units in the last place, since scaling by a power of ten, as for
// "1.5e-2", need not hit the nearest double.
TEST_P(ValTable, ReadsTheLongestNumericPrefix) {
  EXPECT_DOUBLE_EQ(numbertext::val(GetParam().text), GetParam().value) << "text [" << GetParam().text << "]";
}

// Blanks and tabs are skipped before the sign but not after it, so "- 5" reads 0. Text without a
// leading number also gives 0, so a caller can't tell "abc" from "0" by the result.
INSTANTIATE_TEST_SUITE_P(
    Texts, ValTable,
    ::testing::Values(ValCase{"12", 12.0}, ValCase{" 12", 12.0}, ValCase{"\t9", 9.0}, ValCase{"  -3.5abc", -3.5},
                      ValCase{"+4", 4.0}, ValCase{"-.25", -0.25}, ValCase{".5x", 0.5}, ValCase{"1e3", 1000.0},
                      ValCase{"1E3", 1000.0}, ValCase{"1.5e-2", 0.015}, ValCase{"2e+1", 20.0},
                      // An exponent letter without digits is not part of the number.
                      ValCase{"1e", 1.0}, ValCase{"2e+", 2.0}, ValCase{"30D", 30.0}, ValCase{"abc", 0.0},
                      ValCase{"", 0.0}, ValCase{".", 0.0}, ValCase{"-", 0.0}, ValCase{"- 5", 0.0},
                      ValCase{"1.2.3", 1.2}, ValCase{"7,5", 7.0}, ValCase{"3'6", 3.0}, ValCase{"1/2", 1.0}));

TEST(Val, AgreesBitForBitWithTheDecimalConversionOfItsPrefix) {
  // Whole numbers take a short way; whatever way a text takes, the double is the one strtod makes
  // of the number it begins with, sign of a zero included.
  const struct {
    const char* text;
    const char* number;
  } cases[] = {
      {"0", "0"}, {"-0", "-0"}, {"+0;", "+0"}, {"  -0,", "-0"}, {"7", "7"}, {"-12;", "-12"},
      {"123456789012345", "123456789012345"}, {"-999999999999999x", "-999999999999999"},
      {"1234567890123456", "1234567890123456"}, {"12345678901234567890", "12345678901234567890"},
      {"9007199254740993", "9007199254740993"}, {"00000000000000000042", "42"},
      {"12.", "12."}, {"12.75;", "12.75"}, {"3e2", "3e2"}, {"3e-2,", "3e-2"}, {"3e+", "3"}, {"3e", "3"},
      {"3E+4", "3E+4"}, {"5-", "5"}, {"\t 88 ", "88"}, {"6.02E23", "6.02E23"}, {"1e400", "1e400"},
  };
  for (const auto& c : cases) {
    const double got = numbertext::val(c.text), want = std::strtod(c.number, nullptr);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "text [" << c.text << "] gave " << got << ", not " << want;
  }
}

struct RoundCase {
  double value;
  int rounded;
};

std::ostream& operator<<(std::ostream& os, const RoundCase& c) { return os << "value " << c.value; }

class RoundEvenTable : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundEvenTable, SendsHalvesToEven) { EXPECT_EQ(numbertext::roundEven(GetParam().value), GetParam().rounded); }

// 2.5 goes down to 2 while 1.5 goes up to 2. std::round would give 3 for 2.5 and 1 for 0.5, so it
// can't stand in here.
INSTANTIATE_TEST_SUITE_P(Values, RoundEvenTable,
                         ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2}, RoundCase{-0.5, 0},
                                           RoundCase{-1.5, -2}, RoundCase{-2.5, -2}, RoundCase{2.4, 2},
                                           RoundCase{2.6, 3}, RoundCase{-2.6, -3}));

TEST(RoundToInt16, ClampsToSixteenBits) {
  // Clamped, not wrapped: keeping just the low sixteen bits of 40000 would give -25536.
  EXPECT_EQ(numbertext::roundToInt16(40000.0), 32767);
  EXPECT_EQ(numbertext::roundToInt16(-40000.0), -32768);
  // Halves go to even here too, so 120.5 gives 120, not 121.
  EXPECT_EQ(numbertext::roundToInt16(120.5), 120);
  // NaN needs its own path, because it fails every ordered comparison with the limits and
  // converting it to an integer is undefined.
  EXPECT_EQ(numbertext::roundToInt16(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace

TEST(FitsSingle, OnlyValuesAFloatHolds) {
  EXPECT_TRUE(numbertext::fitsSingle(0));
  EXPECT_TRUE(numbertext::fitsSingle(3.4028234e38));
  EXPECT_TRUE(numbertext::fitsSingle(-3.4028234e38));
  EXPECT_TRUE(numbertext::fitsSingle(1e-45));
  EXPECT_FALSE(numbertext::fitsSingle(3.41e38));
  EXPECT_FALSE(numbertext::fitsSingle(-1e39));
  EXPECT_FALSE(numbertext::fitsSingle(std::nan("")));
  EXPECT_FALSE(numbertext::fitsSingle(HUGE_VAL));
  EXPECT_FALSE(numbertext::valFitsSingle(std::string(40, '9')));
  EXPECT_TRUE(numbertext::valFitsSingle("1e38 and more"));
  EXPECT_TRUE(numbertext::valFitsSingle("no figure"));  // VAL 0
}
