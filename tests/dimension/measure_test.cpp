// Measuring: the distance text in every unit, the angle of two legs, MD MX MY MA as a user runs them, and DZ.
#include "dimension/measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/readout.h"
#include "input/pointer.h"
#include "platform/backend.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "support/replay.h"

namespace {

using replay::click;
using replay::hasText;
using replay::move;
using replay::Session;

// The shipped configuration with the units (item 12) and decimal places (item 13) given, and the small
// crosshair (item 8).
void writeConfig(const Session& s, const std::string& units = "mm", int decimals = 2) {
  // The program finds an item by its place in this list, counted from 1, so units must stay
  // twelfth and decimals thirteenth; an entry added or dropped earlier shifts every later one.
  const std::vector<std::string> items = {" 0 ",
                                          " 0 ",
                                          " 640 ",
                                          " 480 ",
                                          " 0 ",
                                          " 15 ",
                                          " 14 ",
                                          " 0 ",
                                          " 8 ",
                                          " 1 ",
                                          " 1 ",
                                          units,
                                          " " + std::to_string(decimals) + " ",
                                          " 0 ",
                                          " 0 ",
                                          " 0 ",
                                          " 0 ",
                                          " 3 ",
                                          " 3 ",
                                          " 0 ",
                                          "-1 ",
                                          "",
                                          "",
                                          "",
                                          "",
                                          "L",
                                          "T",
                                          "",
                                          "ZA",
                                          "ZW",
                                          "ZL",
                                          "PA",
                                          "RD",
                                          "ER",
                                          "UE",
                                          "TP",
                                          "DS",
                                          "DL"};
  // Each item gets its own line ending, the empty ones too, so a blank entry still holds its place
  // and the items after it keep their numbers.
  std::string config;
  for (const auto& i : items) config += i + "\r\n";
  s.writeFile("config.fil", config);
}

// A move without a click, so it gives no point to a command that is still asking for one.
const std::string kPark = "move 600 390\n";

// The texts the status box under the read-out showed: at (284, 471) in colour 7.
std::vector<std::string> results(const std::vector<replay::DrawnText>& texts) {
  // Texts stay in drawing order and repeats are kept, so comparing the whole list also catches a
  // result shown twice or one that should not be there.
  std::vector<std::string> shown;
  for (const auto& t : texts)
    if (t.x == 284 && t.y == 471 && t.colour == 7) shown.push_back(t.text);
  return shown;
}

// One row for both unit tables. The in-program test below takes its distance from clicks and
// leaves value at 0.
struct UnitsCase {
  const char* units;
  int decimals;
  float value;
  const char* text;
};

}  // namespace

// ---- formatDistance ----

TEST(FormatDistance, EveryUnit) {
  // FIS writes feet, inches and sixteenths: 40.5 is 3 feet, 4 inches and 8 sixteenths. Rounding
  // carries upward: 23.99 has 15.84 sixteenths, which become 16, then a twelfth inch, then 2-0-0.
  // A tie goes to the even sixteenth: 1.03125 holds half a sixteenth and gives 0, 1.09375 holds
  // one and a half and gives 2. FID with no decimals takes its tie up instead, 4.5 inches to 5.
  // Fractions are reduced, 14/16 to 7/8, and decimal texts drop trailing zeros and a leading zero.
  const UnitsCase cases[] = {
      {"FIS", 2, 40.5f, " 3-4-8"},
      {"FIS", 2, 0, " 0-0-0"},
      {"fis", 2, 12, " 1-0-0"},
      {"FIS", 2, 23.99f, " 2-0-0"},
      {"FIS", 2, 1.03125f, " 0-1-0"},
      {"FIS", 2, 1.09375f, " 0-1-2"},
      {"FIF", 2, 40.5f, " 3'-4 1/2\""},
      {"FIF", 2, 23.99f, " 2'-0\""},
      {"FIF", 2, 0.0625f, " 0'-0 1/16\""},
      {"FIF", 2, 130.875f, " 10'-10 7/8\""},
      {"IF", 2, 0.25f, "  1/4\""},
      {"IF", 2, 11.97f, " 12\""},
      {"IF", 2, 30.75f, " 30 3/4\""},
      {"IF", 2, 0, " \""},
      {"FID", 2, 40.25f, " 3'-4.25\""},
      {"FID", 0, 40.5f, " 3'-5\""},
      {"FID", 1, 23.96f, " 2'-0\""},
      {"mm", 2, 12.345f, " 12.35mm"},
      {"mm", 0, 6, " 6mm"},
      {"Ft", 3, 25.70992f, " 25.71Ft"},
      {"", 2, 0.5f, " .5"},
      {"mm", 2, 40000, " 40000mm"},
  };
  for (const auto& c : cases) {
    // formatDistance takes only the value as an argument; units and decimals reach it through the
    // global settings, so both must be set before each call.
    db::settings.unitsName = c.units;
    db::settings.decimalPlaces = c.decimals;
    EXPECT_EQ(dimension::formatDistance(c.value), c.text) << c.units << " " << c.decimals << " " << c.value;
  }
  // The settings are global to the test program, so the last row's units would otherwise carry
  // over into the next test.
  db::settings = db::Settings{};
}

// Compares the two formatters with each other over a sweep instead of with fixed words, so a
// rounding or carry changed in one of them alone fails here.
TEST(FormatDistance, ReadsAsTheReadOutDoesInFeetAndInches) {
  // The read-out shows a distance on an axis with the same words: only its prefix letter stands before it.
  for (const char* units : {"FIS", "FIF", "IF", "FID"}) {
    for (int decimals : {0, 2}) {
      db::settings.unitsName = units;
      db::settings.decimalPlaces = decimals;
      // The step of 0.37 is no multiple of a sixteenth, so the values land at many different
      // places between two marks. The assertion stops at the first mismatch, which keeps one error
      // from printing thousands of lines.
      for (float v = 0; v < 800; v += 0.37f)
        ASSERT_EQ("x" + dimension::formatDistance(v), readout::formatCoordinate('x', v)) << units << " " << v;
    }
  }
  db::settings = db::Settings{};
}

// ---- the angle of two legs ----

TEST(MeasureAngle, AnglesCounterClockwiseFromTheFirstLeg) {
  // World y grows downward: (0, -10) is above the vertex.
  const struct {
    // Ends of the first and second leg relative to the vertex, which the loop puts at (0, 0).
    // Swapping the legs gives the rest of the full turn: right then up is 90, up then right is 0 -
    // 90, reported as 270.
    float x1, y1, x2, y2;
    int decimals;
    float degrees;
  } cases[] = {
      {10, 0, 0, -10, 2, 90},
      {0, -10, 10, 0, 2, 270},
      {10, 0, 0, 10, 2, 270},
      {10, 0, -10, 0, 2, 180},
      {10, 0, -10, -10, 2, 135},
      {10, 0, -10, 10, 2, 225},
      {10, 0, 10, 10, 2, 315},
      {10, 0, 10, -10, 2, 45},
      {-10, -10, 10, 10, 2, 180},
      {-10, -10, 10, 1, 2, 219.29f},
      {0, -10, 0, -20, 2, 0},
      {0, 10, -10, 0, 2, 270},
      // 54.7824 degrees: rounded up from 0.4999 of the last place on.
      {10, 0, 12, -17, 2, 54.78f},
      {10, 0, 12, -17, 1, 54.8f},
      {10, 0, 12, -17, 0, 55},
  };
  // The tolerance of 0.006 is smaller than the 0.02 between 54.78 and 54.8, so rounding at the
  // wrong place fails. An unrounded 54.7824 would still pass here; the next test is the one that
  // catches it.
  for (const auto& c : cases)
    EXPECT_NEAR(dimension::angleBetween(0, 0, c.x1, c.y1, c.x2, c.y2, c.decimals), c.degrees, 0.006)
        << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2 << " at " << c.decimals;
  // Straight below the vertex is 270, straight above 90.
  EXPECT_FLOAT_EQ(dimension::directionAngle(5, 5, 5, 9), 270);
  EXPECT_FLOAT_EQ(dimension::directionAngle(5, 5, 5, 1), 90);
  EXPECT_FLOAT_EQ(dimension::directionAngle(5, 5, 1, 5), 180);
  // Due right is 0 and not 360, although directions just below it count down from 360.
  EXPECT_FLOAT_EQ(dimension::directionAngle(5, 5, 9, 5), 0);
  // A second leg right of and below the vertex, the first left of and above it, is counted from 360 down.
  EXPECT_NEAR(dimension::secondLegAngle(0, 0, 10, 10, -10, -10), 315, 1e-4);
  // The second leg's end comes before the first leg's in the arguments. With the first leg right
  // of and above the vertex, the same second leg is given one turn lower, 315 - 360 = -45, so the
  // result depends on both legs and can be negative.
  EXPECT_NEAR(dimension::secondLegAngle(0, 0, 10, 10, 10, -10), -45, 1e-4);
}

// Uses the near-exact float comparison, so a result left at 54.7824 fails where the table above
// lets it through.
TEST(MeasureAngle, TheRoundedAngleIsAWholeNumberOfTheLastPlace) {
  // At two places 54.7824 is 5478.24 units of the last place, which round to 5478 and give 54.78.
  EXPECT_FLOAT_EQ(dimension::angleBetween(0, 0, 10, 0, 12, -17, 2), 54.78f);
  EXPECT_FLOAT_EQ(dimension::angleBetween(0, 0, 10, 0, 12, -17, 0), 55);
  // A right angle stays 90 at every number of places the read-out allows.
  for (int places = 0; places < 7; ++places)
    EXPECT_FLOAT_EQ(dimension::angleBetween(0, 0, 10, 0, 0, -10, places), 90) << places;
  EXPECT_FLOAT_EQ(dimension::angleBetween(0, 0, 10, 0, 10, -10, 5), 45);
}

// ---- MD, MX, MY, MA ----

TEST(Measure, DistancesBetweenTwoClicks) {
  // All three commands get the same clicks, (310, 205) and (304, 230). X falls by 6 and is still
  // reported as positive, Y differs by 25, and the straight distance is the root of 36 + 625,
  // about 25.71.
  const struct {
    const char* code;
    const char* text;
  } cases[] = {{"MX", " 6mm"}, {"MY", " 25mm"}, {"MD", " 25.71mm"}};
  for (const auto& c : cases) {
    Session s;
    writeConfig(s);
    // Nothing reads flush.json. Dumping the texts empties the record, so t.json starts after the
    // first prompt has appeared and can show it being wiped.
    const auto r = s.run("key Enter\ntype " + std::string(c.code) + "\n" + replay::texts(s, "flush.json") +
                         click(310, 205) + click(304, 230) + replay::texts(s, "t.json") + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto t = replay::readTexts(s.path("t.json"));
    EXPECT_EQ(results(t), std::vector<std::string>{c.text}) << c.code;
    // Colour 0 is the background: the prompt is removed by drawing the same text over it, and that
    // second drawing is what is looked for.
    EXPECT_TRUE(hasText(t, 10, 420, 0, "Locate first point")) << "the first prompt, wiped";
    EXPECT_TRUE(hasText(t, 10, 420, 14, "Locate second point"));
    EXPECT_EQ(r.dump["lineCount"], 0) << "measuring draws nothing";
    EXPECT_FLOAT_EQ(r.dump["settings"]["referencePointX"].get<float>(), 310) << "the first point is the reference";
    EXPECT_FLOAT_EQ(r.dump["settings"]["referencePointY"].get<float>(), 205);
  }
}

// The same two clicks as above, about 25.71 apart: 2 feet leave 1.71 inches, and 0.71 of an inch
// is 11.36 sixteenths, rounded to 11.
TEST(Measure, InTheDrawingUnits) {
  const UnitsCase cases[] = {{"FIF", 2, 0, " 2'-1 11/16\""}, {"FIS", 2, 0, " 2-1-11"}, {"IF", 2, 0, " 25 11/16\""}};
  for (const auto& c : cases) {
    Session s;
    writeConfig(s, c.units, c.decimals);
    const auto r =
        s.run("key Enter\ntype MD\n" + click(310, 205) + click(304, 230) + replay::texts(s, "t.json") + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(results(replay::readTexts(s.path("t.json"))), std::vector<std::string>{c.text}) << c.units;
  }
}

TEST(Measure, AngleBetweenTwoLegs) {
  const struct {
    // Screen points of the two leg ends, clicked after the vertex at (300, 200). The third case
    // has legs of 10 and 30, so unequal lengths must not affect the angle.
    int x1, y1, x2, y2;
    const char* text;
  } cases[] = {
      {310, 200, 300, 190, " 90 degrees"}, {300, 190, 310, 200, " 270 degrees"}, {310, 200, 300, 230, " 270 degrees"}};
  for (const auto& c : cases) {
    Session s;
    writeConfig(s);
    // Two dumps split the run at the second point, so that a result shown too early would turn up
    // in the first one.
    const auto r = s.run("key Enter\ntype MA\n" + click(300, 200) + click(c.x1, c.y1) + replay::texts(s, "t1.json") +
                         click(c.x2, c.y2) + replay::texts(s, "t2.json") + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto legs = replay::readTexts(s.path("t1.json"));
    EXPECT_TRUE(hasText(legs, 10, 420, 14, "Locate center point"));
    EXPECT_TRUE(hasText(legs, 10, 420, 14, "Locate second point"));
    EXPECT_TRUE(results(legs).empty()) << "nothing is shown before the third point";
    const auto t = replay::readTexts(s.path("t2.json"));
    // The third prompt may be drawn on either side of the first dump, so it counts in whichever of
    // the two it appears.
    EXPECT_TRUE(hasText(legs, 10, 420, 14, "Locate third point") || hasText(t, 10, 420, 14, "Locate third point"));
    EXPECT_EQ(results(t), std::vector<std::string>{c.text});
  }
}

// The limit belongs to the measuring commands and not to the text: formatDistance itself writes
// 40000mm in the first table. The line is horizontal, so MX and MD both measure 40000 and both
// must refuse it.
TEST(Measure, OverflowFrom32000On) {
  Session s;
  writeConfig(s);
  // A line 40000 long, fitted to the screen, measured between its ends (right clicks take them exactly).
  const auto r =
      s.run("key Enter\n" + click(100, 100) + "type 40000,0\nkey Enter\nclick middle\ntype ZA\n" + kPark +
            "type MX\nclick right 5 210\nclick right 630 210\ntype MD\nclick right 5 210\nclick right 630 210\n" +
            replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // Without the stored line the right clicks would have no ends to take. Their positions also
  // depend on where ZA places those ends, so a change to the fit can break this test.
  ASSERT_EQ(r.dump["lineCount"], 1);
  EXPECT_EQ(results(replay::readTexts(s.path("t.json"))), (std::vector<std::string>{"MX OVERFLOW", "MD OVERFLOW"}));
}

// Other commands and typed input run while a measurement waits for its second point, and each time
// the measurement must pick up where it was.
TEST(Measure, KeysGoToTheDispatcherMeanwhile) {
  Session s;
  writeConfig(s);
  // A typed offset gives the second point; a snap (SM) gives it from a picked line's midpoint; a zoom
  // in between changes the view and the measuring goes on.
  const auto r = s.run("key Enter\n" + click(100, 300) + click(200, 300) + "click middle\n" +
                       replay::texts(s, "flush.json") + "type MD\n" + click(300, 200) + "type 30,40\nkey Enter\n" +
                       "type MX\n" + click(100, 200) + "type SM\n" + click(120, 301) + "type MD\n" + click(100, 300) +
                       "type ZA\n" + "click right 630 200\n" + replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto t = replay::readTexts(s.path("t.json"));
  // The offset 30,40 gives 50. The line from 100 to 200 has its midpoint at 150, 50 from the first
  // click, and its far end is 100 from its near end although ZA changed the scale in between.
  EXPECT_EQ(results(t), (std::vector<std::string>{" 50mm", " 50mm", " 100mm"}));
  // After ZA has shown its own title, the measuring command's comes back.
  std::vector<std::string> commandLine;
  for (const auto& x : t)
    if (x.x == 10 && x.y == 412 && x.colour == 14) commandLine.push_back(x.text);
  // The search for the measuring title starts at the zoom title, because the same title was also
  // drawn before the zoom and a search from the beginning would find that one.
  const auto za = std::find(commandLine.begin(), commandLine.end(), "Enter Command ZA-Zoom All");
  // Must hold before the next line, which searches from this position to the end.
  ASSERT_NE(za, commandLine.end());
  EXPECT_NE(std::find(za, commandLine.end(), "Enter Command MD-Measure Distance"), commandLine.end());
  EXPECT_NE(r.dump["settings"]["zoom"].get<float>(), 1.0f) << "ZA ran inside the measuring";
}

// The first point has to be kept in drawing coordinates; kept as a screen position it would shift
// with the pan and the typed offset would no longer measure 50.
TEST(Measure, ATypedSecondPointCountsFromTheFirstAfterAPan) {
  Session s;
  writeConfig(s);
  // PA between the two points moves the view; the typed offset still counts from the first point.
  const auto r = s.run("key Enter\ntype MD\n" + click(300, 200) + "type PA\n" + click(200, 150) +
                       "type 30,40\nkey Enter\n" + replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // Had the pan done nothing, the distance would come out right without proving anything, so this
  // is checked first.
  ASSERT_NE(r.dump["settings"]["offsetX"].get<float>(), 0.0f) << "the pan moved the view";
  EXPECT_EQ(results(replay::readTexts(s.path("t.json"))), std::vector<std::string>{" 50mm"});
}

// The dump after the second MX's first click takes the earlier 6mm out of the record. That MX is
// then cancelled with one point given, and MY with none.
TEST(Measure, EscapeShowsNothingButTheReferenceHasMoved) {
  Session s;
  writeConfig(s);
  const auto r = s.run("key Enter\ntype MX\n" + click(310, 205) + click(304, 230) + "type MX\n" + click(250, 150) +
                       replay::texts(s, "flush.json") + move(280, 170) + "key Esc\n" + "type MY\nkey Esc\n" +
                       replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(results(replay::readTexts(s.path("t.json"))).empty()) << "the box keeps the first result";
  // The reference is the cancelled MX's first point. Neither the later mouse move to (280, 170)
  // nor the MY cancelled before any point changes it.
  EXPECT_FLOAT_EQ(r.dump["settings"]["referencePointX"].get<float>(), 250);
  EXPECT_FLOAT_EQ(r.dump["settings"]["referencePointY"].get<float>(), 150);
}

TEST(Measure, PickedFromTheDimensionMenu) {
  Session s;
  writeConfig(s);
  // The Dimension menu opens from its bar columns (174..266); "Msure X" is its 14th item.
  const auto r = s.run("key Enter\nmove 200 14\nclick left 200 14\nmove 200 149\nclick left 200 149\n" +
                       click(310, 205) + click(304, 230) + replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // Shows that the click landed on the X item and not on a neighbour; a menu reordered or laid out
  // differently needs new click positions here.
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "MX");
  EXPECT_EQ(results(replay::readTexts(s.path("t.json"))), std::vector<std::string>{" 6mm"});
}

namespace {

// The measuring in process, for the cumulative setting that no command can turn on yet: each mouse step
// reaches the program when it reads the mouse.
class Cumulative : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are reset before the tables are built and before the units and the cumulative
    // flag are set, since a later reset would overwrite both.
    db::settings = db::Settings{};
    db::createTables();
    db::settings.unitsName = "mm";
    db::settings.cumulativeDims = db::kTrue;
    // The running total lies outside the settings, so their reset does not clear it.
    dimension::cumulativeTotal = 0;
    platform::display::setMode(640, 480);
    platform::display::keepDrawnTexts(true);
    // Pointer, mouse and key queue are global as well; a button or key left from an earlier test
    // would be taken as input by the first command.
    input::pointer = input::PointerState{};
    platform::devices::mouse() = platform::devices::MouseState{};
    platform::devices::keyboard().queue.clear();
  }
  void TearDown() override {
    // The installed pump holds a pointer to this fixture, so it has to be replaced before the
    // fixture is destroyed.
    platform::useBackend(platform::Backend{});
    platform::display::keepDrawnTexts(false);
    dimension::cumulativeTotal = 0;
    db::settings = db::Settings{};
  }

  // Clicks at the points in turn, then runs the command.
  void clicks(const std::vector<std::pair<int, int>>& points) {
    // Only the script is laid out here. It is played when the caller's next dimension call reads
    // the mouse, so clicks() has to come before the command it feeds.
    steps_.clear();
    for (const auto& [x, y] : points) {
      // One click is three mouse reads: arrive with the button up, press, release. The release
      // lets the next point's press count as a new one; two points make six steps.
      steps_.push_back({x, y, 0});
      steps_.push_back({x, y, 1});
      steps_.push_back({x, y, 0});
    }
    next_ = 0;
    platform::Backend b;
    b.pump = [this](platform::Device d) {
      namespace dev = platform::devices;
      // Once the steps are used up, a keyboard poll gets Escape, so a command that wants more
      // points ends instead of waiting forever.
      if (next_ >= steps_.size()) {
        if (d == platform::Device::Keyboard) dev::pressKey("\x1b");
        return;
      }
      // Keyboard polls use up no step, so however often a command looks at the keys between mouse
      // reads, it misses no part of a click.
      if (d != platform::Device::Mouse) return;
      const Step& s = steps_[next_++];
      dev::moveMouseTo(s.x, s.y);
      dev::mouse().buttons = s.buttons;
    };
    platform::useBackend(b);
  }
  std::vector<std::string> shown() {
    // Taking the texts also removes them, so each call reports only what was drawn since the one
    // before. Position and colour are those results() filters by.
    std::vector<std::string> texts;
    for (const auto& t : platform::display::takeDrawnTexts())
      if (t.x == 284 && t.y == 471 && t.colour == 7) texts.push_back(t.text);
    return texts;
  }

 private:
  struct Step {
    int x, y, buttons;
  };
  // The script and the position in it are shared by clicks() and the pump it installs; both are
  // reset together, or a new script would start in the middle.
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

}  // namespace

// One total serves distances and angles alike: 6, then 6 + 4 = 10, then 10 + 30 = 40, then 40 + 90
// = 130. A distance comes back as the total, whereas the angle comes back as itself and only its
// text shows the total.
TEST_F(Cumulative, DistancesAndAnglesAddUp) {
  dimension::TwoPoints p;
  clicks({{310, 205}, {304, 230}});
  ASSERT_TRUE(dimension::locateTwoPoints("MX", dimension::LocateMode::Measure, p));
  EXPECT_FLOAT_EQ(p.distance, 6);
  clicks({{100, 100}, {104, 300}});
  ASSERT_TRUE(dimension::locateTwoPoints("MX", dimension::LocateMode::Measure, p));
  EXPECT_FLOAT_EQ(p.distance, 10) << "the second measure reports the total";
  clicks({{100, 100}, {100, 130}});
  ASSERT_TRUE(dimension::locateTwoPoints("MY", dimension::LocateMode::Measure, p));
  dimension::measure("MA");  // nothing to click: Escape, nothing added
  clicks({{300, 200}, {310, 200}, {300, 190}});
  dimension::Angle a;
  ASSERT_TRUE(dimension::measureAngle("MA", a));
  EXPECT_FLOAT_EQ(a.degrees, 90) << "the angle itself";
  EXPECT_EQ(shown(), (std::vector<std::string>{" 6mm", " 10mm", " 40mm", " 130 degrees"}));
  // A dimension's measuring adds nothing, and neither does a cancelled one.
  clicks({{100, 100}, {200, 100}});
  // Quiet returns the plain 100 and leaves the total at 130, although the cumulative setting is
  // still on.
  ASSERT_TRUE(dimension::locateTwoPoints("DX", dimension::LocateMode::Quiet, p));
  EXPECT_FLOAT_EQ(p.distance, 100);
  EXPECT_FLOAT_EQ(dimension::cumulativeTotal, 130);
  EXPECT_TRUE(shown().empty()) << "a dimension's measuring shows nothing";
}

// With the first point preset, one click has to be enough. If the call asked for a first point
// too, the click would go there, Escape would follow and the call would fail.
TEST_F(Cumulative, ReuseTheFirstPoint) {
  dimension::TwoPoints p;
  p.x1 = 100;
  p.y1 = 100;
  clicks({{150, 130}});
  ASSERT_TRUE(dimension::locateTwoPoints("DY", dimension::LocateMode::ReuseFirst, p));
  EXPECT_FLOAT_EQ(p.x1, 100);
  EXPECT_FLOAT_EQ(p.x2, 150);
  EXPECT_FLOAT_EQ(p.distance, 30);
}

// ---- DZ ----

namespace {

// A line, a circle and a text, so that every table has something to scale.
const std::string kDrawing = click(100, 100) + click(200, 100) + "click middle\ntype CI\n" + click(300, 200) +
                             "type 10\nkey Enter\ntype TP\n" + click(300, 300) + "type AB\nkey Esc\n";
// DZ between the line's ends (right clicks take them exactly): 100 measured.
const std::string kMeasureLine = "type DZ\nclick right 103 102\nclick right 197 98\n";

}  // namespace

// The factor is the actual distance over the measured one, 50 / 100 = 0.5, and it multiplies the
// coordinates themselves, so the line's end at (200, 100) moves to (100, 50).
TEST(DrawingResize, ScalesEveryTableAndFitsTheView) {
  Session s;
  writeConfig(s);
  // The number is typed and dumped before Enter, so that t.json holds the prompt as it looks while
  // digits are being entered.
  const auto r =
      s.run("key Enter\n" + kDrawing + replay::dump(s, "before.json") + kMeasureLine + replay::texts(s, "flush.json") +
            "type 50\n" + replay::texts(s, "t.json") + "key Enter\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto before = replay::readJson(s.path("before.json"));
  // Each table must hold something, or the comparison loops below would pass without checking a
  // row.
  ASSERT_EQ(before["lineCount"], 1);
  ASSERT_EQ(before["circleCount"], 1);
  ASSERT_GT(before["textStrokeCount"].get<int>(), 0);
  ASSERT_EQ(r.dump["textStrokeCount"], before["textStrokeCount"]);
  // The first four values of a line or stroke are its end points; a circle has three values that
  // scale. What follows them in a row is not a length.
  for (const char* table : {"lines", "strokes", "circles"})
    for (std::size_t i = 0; i < before[table].size(); ++i)
      for (std::size_t k = 0; k < (std::string(table) == "circles" ? 3u : 4u); ++k)
        EXPECT_FLOAT_EQ(r.dump[table][i][k].get<float>(), before[table][i][k].get<float>() * 0.5f)
            << table << " " << i << " " << k;
  // The fifth value is the line colour, 15 from the configuration, and must not be halved.
  EXPECT_FLOAT_EQ(r.dump["lines"][0][4].get<float>(), 15) << "attributes stay";
  EXPECT_FLOAT_EQ(r.dump["settings"]["textSize"].get<float>(), before["settings"]["textSize"].get<float>() * 0.5f);
  EXPECT_NE(r.dump["settings"]["zoom"].get<float>(), 1.0f) << "the zoom-all fit";
  // The prompt is redrawn with the entry behind it at each key, so after the first digit it ends
  // in 5.
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "Input actual distance5"));
}

// The factor is 200 / 100 = 2. The line's second x doubles in full from 200 to 400, so the limit
// holds for the text size setting alone and not for the scaling of the tables.
TEST(DrawingResize, TextSizeStopsAt1125) {
  Session s;
  writeConfig(s);
  const auto r = s.run("key Enter\n" + kDrawing + kMeasureLine + "type 200\nkey Enter\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_FLOAT_EQ(r.dump["lines"][0][2].get<float>(), 400);
  EXPECT_FLOAT_EQ(r.dump["settings"]["textSize"].get<float>(), 1.125f);
}

TEST(DrawingResize, RefusedValuesChangeNoTableButStillFit) {
  // Escape, zero, a negative number and an empty entry all come after both points are measured, so
  // each one skips the scaling and still reaches the fit.
  const char* answers[] = {"key Esc\n", "type 0\nkey Enter\n", "type -5\nkey Enter\n", "key Enter\n"};
  for (const char* a : answers) {
    Session s;
    writeConfig(s);
    const auto r = s.run("key Enter\n" + kDrawing + replay::dump(s, "before.json") + kMeasureLine + a + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto before = replay::readJson(s.path("before.json"));
    for (const char* table : {"lines", "strokes", "circles"}) EXPECT_EQ(r.dump[table], before[table]) << a << table;
    EXPECT_EQ(r.dump["settings"]["textSize"], before["settings"]["textSize"]);
    EXPECT_NE(r.dump["settings"]["zoom"].get<float>(), 1.0f) << a;
  }
}

// Cancels once before the first point and once between the two. Unlike a refused distance, this
// ends the command before the fit, so the zoom stays at exactly 1.
TEST(DrawingResize, EscapeWhileMeasuringCancelsTheWholeCommand) {
  for (const char* e : {"type DZ\nkey Esc\n", "type DZ\nclick right 103 102\nkey Esc\n"}) {
    Session s;
    writeConfig(s);
    const auto r = s.run("key Enter\n" + kDrawing + replay::dump(s, "before.json") + e + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto before = replay::readJson(s.path("before.json"));
    EXPECT_EQ(r.dump["lines"], before["lines"]);
    EXPECT_FLOAT_EQ(r.dump["settings"]["zoom"].get<float>(), 1.0f) << "no fit";
  }
}

// Both right clicks lie near the line's end at (100, 100) and take that same point, so the
// measured distance is 0 and 50 / 0 would give no usable factor.
TEST(DrawingResize, TwoPointsOnOneSpotScaleNothing) {
  Session s;
  writeConfig(s);
  const auto r = s.run("key Enter\n" + kDrawing + replay::dump(s, "before.json") +
                       "type DZ\nclick right 103 102\nclick right 104 101\ntype 50\nkey Enter\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lines"], replay::readJson(s.path("before.json"))["lines"]);
}
