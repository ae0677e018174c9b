// The coordinate read-out texts in every drawing unit: feet, inches, fractions, decimals, carries and overflow.
#include <gtest/gtest.h>

#include <string>

#include "core/database.h"
#include "core/readout.h"

namespace {

// In the feet and inch units d counts inches, so 40.5 is 3 feet, 4 inches and 8 sixteenths.
struct AxisCase {
  const char* units;
  int decimalPlaces;
  double d;
  const char* text;
};

std::ostream& operator<<(std::ostream& os, const AxisCase& c) {
  return os << c.units << " dp " << c.decimalPlaces << " d " << c.d;
}

class FormatCoordinateTable : public ::testing::TestWithParam<AxisCase> {
 protected:
  // The settings are a global that the cases overwrite. Resetting them before each case keeps the
  // result independent of the order in which the tests run.
  void SetUp() override { db::settings = db::Settings{}; }
};

TEST_P(FormatCoordinateTable, WritesTheAxis) {
  const AxisCase& c = GetParam();
  db::settings.unitsName = c.units;
  db::settings.decimalPlaces = c.decimalPlaces;
  EXPECT_EQ(readout::formatCoordinate('x', c.d), c.text);
}

// The figures are split from the magnitude and the sign is put in front, so 40.5 and -40.5 differ
// in the sign column alone. The largest case, 31999.9, is 2666 feet (31992 inches) and 7 inches,
// and the remaining .9 * 16 = 14.4 rounds to 14.
INSTANTIATE_TEST_SUITE_P(
    FeetInchesSixteenths, FormatCoordinateTable,
    ::testing::Values(AxisCase{"FIS", 2, 40.5, "x 3-4-8"}, AxisCase{"FIS", 2, -40.5, "x-3-4-8"},
                      AxisCase{"fis", 2, 40.5, "x 3-4-8"}, AxisCase{"FIS", 2, 0.0, "x 0-0-0"},
                      AxisCase{"FIS", 2, 36.0, "x 3-0-0"}, AxisCase{"FIS", 2, 41.0, "x 3-5-0"},
                      // 15.84 sixteenths carry into the inches, and 12 inches into the feet.
                      AxisCase{"FIS", 2, 11.99, "x 1-0-0"}, AxisCase{"FIS", 2, 13.9, "x 1-1-14"},
                      // Halves of a sixteenth go to the even count: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
                      AxisCase{"FIS", 2, 0.03125, "x 0-0-0"}, AxisCase{"FIS", 2, 0.09375, "x 0-0-2"},
                      AxisCase{"FIS", 2, 0.15625, "x 0-0-2"},
                      // The sign comes from the value even where the figures round to nothing.
                      AxisCase{"FIS", 2, -0.01, "x-0-0-0"}, AxisCase{"FIS", 2, 31999.9, "x 2666-7-14"}));

// Sixteenths are reduced to lowest terms: 2/16 reads 1/8 and 12/16 reads 3/4, while odd counts
// stay as they are. A count of zero drops the fraction with its blank. 23.99 has 15.84 sixteenths,
// which round to 16 and carry through 12 inches into 2'-0".
INSTANTIATE_TEST_SUITE_P(
    FeetInchesFraction, FormatCoordinateTable,
    ::testing::Values(AxisCase{"FIF", 2, 40.5, "x 3'-4 1/2\""}, AxisCase{"FIF", 2, 23.99, "x 2'-0\""},
                      AxisCase{"FIF", 2, -13.25, "x-1'-1 1/4\""}, AxisCase{"FIF", 2, 12.0, "x 1'-0\""},
                      AxisCase{"Fif", 2, 0.0, "x 0'-0\""}, AxisCase{"FIF", 2, 1.0 / 16, "x 0'-0 1/16\""},
                      AxisCase{"FIF", 2, 2.0 / 16, "x 0'-0 1/8\""}, AxisCase{"FIF", 2, 3.0 / 16, "x 0'-0 3/16\""},
                      AxisCase{"FIF", 2, 4.0 / 16, "x 0'-0 1/4\""}, AxisCase{"FIF", 2, 5.0 / 16, "x 0'-0 5/16\""},
                      AxisCase{"FIF", 2, 6.0 / 16, "x 0'-0 3/8\""}, AxisCase{"FIF", 2, 7.0 / 16, "x 0'-0 7/16\""},
                      AxisCase{"FIF", 2, 8.0 / 16, "x 0'-0 1/2\""}, AxisCase{"FIF", 2, 9.0 / 16, "x 0'-0 9/16\""},
                      AxisCase{"FIF", 2, 10.0 / 16, "x 0'-0 5/8\""},
                      AxisCase{"FIF", 2, 11.0 / 16, "x 0'-0 11/16\""},
                      AxisCase{"FIF", 2, 12.0 / 16, "x 0'-0 3/4\""},
                      AxisCase{"FIF", 2, 13.0 / 16, "x 0'-0 13/16\""},
                      AxisCase{"FIF", 2, 14.0 / 16, "x 0'-0 7/8\""},
                      AxisCase{"FIF", 2, 15.0 / 16, "x 0'-0 15/16\""}));

// Zero whole inches are written as nothing, but the blank before the fraction stays. So 0.25 shows
// two blanks after the x, the first being the sign column, and 0.0 leaves just the inch mark.
// 0.09375 is 1.5 sixteenths, which go to the even 2 and reduce to 1/8.
INSTANTIATE_TEST_SUITE_P(
    InchesFraction, FormatCoordinateTable,
    ::testing::Values(AxisCase{"IF", 2, 11.97, "x 12\""},  // the carry stops at the inches
                      AxisCase{"IF", 2, 0.25, "x  1/4\""}, AxisCase{"IF", 2, -0.25, "x- 1/4\""},
                      AxisCase{"if", 2, 0.0, "x \""}, AxisCase{"IF", 2, 30.0, "x 30\""},
                      AxisCase{"IF", 2, -5.5, "x-5 1/2\""}, AxisCase{"IF", 2, 100.0625, "x 100 1/16\""},
                      AxisCase{"IF", 2, 0.09375, "x  1/8\""}));

// The half must be added before the feet are split off: 35.6 at 0 places becomes 36.1 and reads
// 3'-0", where a later rounding would show 12 inches. At 6 places 40.123456 ends in 5 because that
// is the nearest float; floats near 40 lie about 0.0000038 apart.
INSTANTIATE_TEST_SUITE_P(
    FeetInchesDecimal, FormatCoordinateTable,
    ::testing::Values(AxisCase{"FID", 2, 40.5, "x 3'-4.5\""}, AxisCase{"FID", 2, -40.5, "x-3'-4.5\""},
                      // Rounded at the last place shown, and no zero before the point.
                      AxisCase{"FID", 2, 23.999, "x 2'-0\""}, AxisCase{"FID", 2, 12.345, "x 1'-.35\""},
                      AxisCase{"FID", 2, 12.344, "x 1'-.34\""},
                      // At 0 places 4.5 inches read 5: the half is added before the inches are cut.
                      AxisCase{"FID", 0, 40.5, "x 3'-5\""}, AxisCase{"FID", 0, 35.6, "x 3'-0\""},
                      AxisCase{"FID", 6, 40.123456, "x 3'-4.123455\""},
                      AxisCase{"fid", 1, 0.04, "x 0'-0\""}));

// A unit name that is none of the feet and inch codes, such as "FIX", is a plain suffix. The
// number keeps its own leading blank behind the sign column, hence two blanks, or a minus and a
// blank. Halves go up here, not to even: 12.5 at 0 places gives 13. 0.0078125 rounds to .007813,
// which is below .01 and so takes the exponent form.
INSTANTIATE_TEST_SUITE_P(
    Decimal, FormatCoordinateTable,
    ::testing::Values(AxisCase{"mm", 2, 12.345, "x  12.35mm"}, AxisCase{"mm", 2, -12.345, "x- 12.35mm"},
                      AxisCase{"Mm", 2, 12.345, "x  12.35Mm"},  // the name is appended as stored
                      AxisCase{"", 2, 12.345, "x  12.35"}, AxisCase{"FIX", 2, 3.0, "x  3FIX"},
                      AxisCase{"m", 0, 12.5, "x  13m"}, AxisCase{"m", 0, 12.49, "x  12m"},
                      AxisCase{"mm", 2, 0.125, "x  .13mm"}, AxisCase{"mm", 6, 1.234567, "x  1.234567mm"},
                      AxisCase{"mm", 6, 0.0078125, "x  7.813E-03mm"}, AxisCase{"mm", 2, 0.0, "x  0mm"}));

// The limit applies to the magnitude and includes 32000 itself; 31999 still prints. The dash
// belongs to the overflow text and is no sign: positive 32000 shows it as well.
INSTANTIATE_TEST_SUITE_P(
    Overflow, FormatCoordinateTable,
    ::testing::Values(AxisCase{"FIS", 2, 32000.0, "x-OVERFLOW"}, AxisCase{"FIF", 2, -32000.0, "x-OVERFLOW"},
                      AxisCase{"IF", 2, 1.0e6, "x-OVERFLOW"}, AxisCase{"FID", 2, 32000.5, "x-OVERFLOW"},
                      AxisCase{"mm", 2, 40000.0, "x-OVERFLOW"}, AxisCase{"mm", 0, 31999.0, "x  31999mm"}));

// A plain TEST has no fixture to reset the settings, so it does so itself.
TEST(FormatCoordinate, PrefixIsTheAxisLetter) {
  db::settings = db::Settings{};
  db::settings.unitsName = "FIS";
  EXPECT_EQ(readout::formatCoordinate('y', 40.5), "y 3-4-8");
  EXPECT_EQ(readout::formatCoordinate('y', 32000.0), "y-OVERFLOW");
}

class ReadoutText : public ::testing::Test {
 protected:
  // Starts from the defaults, so a test that sets no reference point can rely on them.
  void SetUp() override {
    db::settings = db::Settings{};
    db::settings.unitsName = "FIS";
  }
};

TEST_F(ReadoutText, OnTheReferencePointBothAxesReadZero) {
  db::settings.referencePointX = 100.0f;
  db::settings.referencePointY = 200.0f;
  EXPECT_EQ(readout::readoutText(100.0, 200.0), "x 0-0-0  y 0-0-0");
}

// x is the point minus the reference, y the reference minus the point: 400 - 359.5 = 40.5.
TEST_F(ReadoutText, YCountsUpwardFromTheReference) {
  // Defaults: the reference point is (0, 400).
  EXPECT_EQ(readout::readoutText(40.5, 359.5), "x 3-4-8  y 3-4-8");
  // Below the reference, y turns negative: 400 - 440.5 = -40.5.
  EXPECT_EQ(readout::readoutText(-40.5, 440.5), "x-3-4-8  y-3-4-8");
}

TEST_F(ReadoutText, OverflowOnOneAxisLeavesTheOther) {
  db::settings.unitsName = "mm";
  db::settings.referencePointX = 0.0f;
  db::settings.referencePointY = 0.0f;
  // The limit is checked per axis. y is 0 - 12 = -12, so its minus fills the sign column and the
  // number's own blank follows.
  EXPECT_EQ(readout::readoutText(40000.0, 12.0), "x-OVERFLOW  y- 12mm");
  // The flipped y axis makes -33000 into +33000, which is still past the limit.
  EXPECT_EQ(readout::readoutText(5.0, -33000.0), "x  5mm  y-OVERFLOW");
}

}  // namespace
