// Extents, the pixel range guard and painting, on tables set up directly.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "core/database.h"
#include "core/view.h"
#include "ui/commands.h"
#include "platform/display.h"

namespace {
namespace d = platform::display;

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db::settings = db::Settings{};
    db::createTables();
    d::setMode(640, 480);
  }
  static void line(float x1, float y1, float x2, float y2, float attr, float layer) {
    db::appendLine(x1, y1, x2, y2, attr, layer);
  }
  static void circle(float cx, float cy, float r, int layer) {
    const int i = ++db::settings.circleCount;
    db::circles.cx[i] = cx;
    db::circles.cy[i] = cy;
    db::circles.radius[i] = r;
    db::circles.layer[i] = static_cast<std::int16_t>(layer);
  }
  static void paint() {
    d::setClip(0, 14, 639, 407);
    view::paintEntities();
    d::resetClip();
  }
};
}  // namespace

TEST_F(ViewTest, EmptyDrawingHasThePlaceholderExtents) {
  const auto e = view::computeExtents("ZA");
  EXPECT_EQ(e.xMin, 32000);
  EXPECT_EQ(e.xMax, 0);
  EXPECT_EQ(e.yMin, 32000);
  EXPECT_EQ(e.yMax, 0);
}

TEST_F(ViewTest, LeadingHiddenLinesAreSkippedForZoomAllButNotForZoomWindow) {
  line(-500, -500, -400, -400, 15, -2);  // hidden, gathered at the front as the layer commands leave them
  line(10, 20, 110, 60, 15, 1);
  circle(300, 300, 50, 1);
  const auto all = view::computeExtents("ZA");
  EXPECT_EQ(all.xMin, 10);
  EXPECT_EQ(all.xMax, 350);
  EXPECT_EQ(all.yMin, 20);
  EXPECT_EQ(all.yMax, 350);
  const auto window = view::computeExtents("ZW");
  EXPECT_EQ(window.xMin, -500);
  EXPECT_EQ(window.yMin, -500);
}

TEST_F(ViewTest, AllLinesHiddenContributeNothingButCirclesStillDo) {
  line(0, 0, 100, 0, 15, -3);
  circle(50, 50, 10, 1);
  const auto e = view::computeExtents("ZA");
  EXPECT_EQ(e.xMin, 40);
  EXPECT_EQ(e.xMax, 60);
}

TEST_F(ViewTest, HiddenEntitiesAreNotPainted) {
  line(100, 100, 200, 100, 12, 1);
  line(100, 150, 200, 150, 12, -1);
  circle(400, 200, 30, -1);
  circle(500, 200, 30, 1);
  paint();
  EXPECT_EQ(d::pixelAt(150, 100), 12);
  EXPECT_EQ(d::pixelAt(150, 150), 0);
  EXPECT_EQ(d::pixelAt(430, 200), 0);
  EXPECT_EQ(d::pixelAt(530, 200), 7);
  EXPECT_EQ(d::pixelAt(500, 200), 7);  // the centre dot
}

TEST_F(ViewTest, LinesArePaintedInTheirColourAndLineType) {
  line(100, 100, 131, 100, db::makeAttr(14, 204), 1);  // dashed: two on, two off
  paint();
  std::string row;
  for (int x = 100; x < 108; ++x) row += d::pixelAt(x, 100) == 14 ? '#' : '.';
  EXPECT_EQ(row, "##..##..");
}

TEST_F(ViewTest, CircleRadiusIsRoundedFromTheSinglePrecisionProduct) {
  // 1.75 x (1 / 0.7) is 2.50000006 exactly but 2.5 in single precision, which rounds to the even 2.
  db::settings.zoom = 1.0f / 0.7f;
  circle(140, 140, 1.75f, 1);  // centre on screen (200, 200)
  paint();
  EXPECT_EQ(d::pixelAt(202, 200), 7);
  EXPECT_EQ(d::pixelAt(203, 200), 0);
}

TEST_F(ViewTest, ThePixelRangeGuard) {
  line(0, 0, 1000, 0, 15, 1);
  db::settings.zoom = 32.0f;
  EXPECT_TRUE(view::withinPixelRange(view::computeExtents("ZI")));
  db::settings.zoom = 32.1f;
  EXPECT_FALSE(view::withinPixelRange(view::computeExtents("ZI")));
}

TEST_F(ViewTest, FarOffLinesCostNothingAndDoNotWrap) {
  // A pan has no range guard: ends far outside the 16-bit range must still draw correctly.
  line(-3.0e7f, 200, 3.0e7f, 200, 15, 1);
  paint();
  EXPECT_EQ(d::pixelAt(0, 200), 15);
  EXPECT_EQ(d::pixelAt(639, 200), 15);
  EXPECT_EQ(d::pixelAt(320, 201), 0);
}

TEST(DatabaseOps, UsageTextAndEraseUnerase) {
  db::settings = db::Settings{};
  db::createTables();
  struct Case {
    int lines, strokes;
    const char* text;
  } cases[] = {
      {1500, 0, "lines  12.5% Text 0%"},
      // Worked in single precision: 3012 / 12000 x 1000 is 250.99998, so the figure drops to 25.
      {3012, 0, "lines  25% Text 0%"},
      {0, 251, "lines  0% Text 25%"},
  };
  for (const auto& c : cases) {
    db::settings.lineCount = c.lines;
    db::settings.textStrokeCount = c.strokes;
    EXPECT_EQ(db::usageText(), c.text) << c.lines << " " << c.strokes;
  }
  db::settings.textStrokeCount = 0;
  db::settings.lineCount = 0;
  d::setMode(640, 480);
  db::appendLine(30, 40, 10, 20, 5, 1);  // stored right to left: ends exchanged
  EXPECT_EQ(db::lines.x1[1], 10);
  EXPECT_EQ(db::lines.y1[1], 20);
  db::appendLine(50, 60, 70, 80, 5, 1);
  db::appendLine(90, 91, 92, 93, 5, 1);
  db::eraseLine(1);
  db::eraseLine(1);
  EXPECT_EQ(db::settings.lineCount, 1);
  db::appendLine(1, 2, 3, 4, 5, 1);  // overwrites the line erased last
  // UE as the command table runs it: the table work and the line drawn back in colour 13.
  app::installCommands();
  const auto unerase = [] { commands::findCommand("UE")->run("UE"); };
  unerase();
  ASSERT_EQ(db::settings.lineCount, 3);
  EXPECT_EQ(db::lines.x1[3], 10);  // the first of the two erased lines returns
  EXPECT_EQ(d::pixelAt(20, 30), 13);
  unerase();  // nothing above any more
  EXPECT_EQ(db::settings.lineCount, 3);
}

TEST(DatabaseOps, UneraseNeverTakesABlockLineIntoTheDrawing) {
  db::settings = db::Settings{};
  db::settings.lineCapacity = 3;
  db::createTables();
  d::setMode(640, 480);
  db::appendLine(10, 20, 30, 40, 5, 1);
  db::appendLine(50, 60, 70, 80, 5, 1);
  // The top slot holds a loaded block's line, right above the last drawing line.
  db::settings.blockLineCount = 1;
  db::lines.x1[3] = 5;
  db::lines.y1[3] = 6;
  db::unerase();
  EXPECT_EQ(db::settings.lineCount, 2);
}

TEST(DatabaseOps, ClearDrawingRestoresCapacities) {
  db::settings = db::Settings{};
  db::settings.lineCapacity = 11750;
  db::settings.textStrokeCapacity = 1250;
  db::settings.zoom = 3;
  db::settings.referencePointX = 5;
  db::clearDrawing();
  EXPECT_EQ(db::settings.lineCapacity, 12000);
  EXPECT_EQ(db::settings.textStrokeCapacity, 1000);
  EXPECT_EQ(db::settings.zoom, 1.0f);
  EXPECT_EQ(db::settings.referencePointY, 400.0f);
  EXPECT_EQ(db::lines.layer[12000], 1.0f);
}

namespace {

// The repaint against each line drawn on its own through the public mapping and attribute decoding,
// at rounding ties of both: the repaint's own inline rounding must give every pixel they give.
TEST_F(ViewTest, TheRepaintMapsAndDecodesEveryLineAsPixelXYAndTheAttributeFunctionsDo) {
  struct Case {
    float zoom, offsetX, offsetY;
  } views[] = {{1, 0, 0}, {2, 0.25f, -7.75f}, {0.5f, 1, 1}, {3, -0.5f, 0.5f}, {1e-3f, 1e5f, 2e5f}, {4e7f, 0, 0}};
  const float attrs[] = {2.5f, 3.5f, 7.204f, 9.2045f, 4.0005f, 1.5f, 15.999f, 0.5f, -1.5f, -3.204f, 1e8f, 12.5005f};
  for (const auto& v : views) {
    SetUp();
    auto& s = db::settings;
    for (int k = 0; k < 240; ++k) {
      // Ends on half pixels and on whole ones, across and inside the area.
      const float x = static_cast<float>(k % 24) * 26.5f, y = 14.5f + static_cast<float>(k % 20) * 19.75f;
      line(x, y, x + static_cast<float>(k % 7) * 40.5f - 100.0f, y + static_cast<float>(k % 5) * 30.25f - 60.0f,
           attrs[k % 12], 1);
    }
    s.zoom = v.zoom;
    s.offsetX = v.offsetX;
    s.offsetY = v.offsetY;
    d::clearScreen(0);
    paint();
    std::vector<std::uint8_t> painted(d::frame(), d::frame() + 640 * 480);
    d::resetClip();
    d::clearScreen(0);
    d::setClip(0, 14, 639, 407);
    const auto& L = db::lines;
    for (int i = 1; i <= s.lineCount; ++i)
      d::line(view::pixelX(L.x1[i]), view::pixelY(L.y1[i]) - view::kDrawTop, view::pixelX(L.x2[i]),
              view::pixelY(L.y2[i]) - view::kDrawTop, db::attrColour(L.attr[i]), db::attrLineType(L.attr[i]));
    d::resetClip();
    int differing = 0;
    for (std::size_t i = 0; i < painted.size(); ++i) differing += painted[i] != d::frame()[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "zoom " << v.zoom << ", offsets " << v.offsetX << ", " << v.offsetY;
  }
}

}  // namespace
