// The rectangle command and its two-corner box, from the user's clicks to the stored sides and the screen.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/database.h"
#include "core/view.h"
#include "draw/box.h"
#include "input/pointer.h"
#include "platform/backend.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "support/replay.h"

namespace {

using replay::Session;

// The shipped configuration with the line colour (item 6) set to 12, so the sides can be told from the
// rubber box (7), the crosshair (14) and the frames, and the small crosshair (item 8), which crosses
// nothing that is checked.
void writeConfigWithColour12(const Session& s) {
  const std::vector<std::string> items = {" 0 ", " 0 ", " 640 ", " 480 ", " 0 ", " 12 ", " 14 ", " 0 ", " 8 ", " 1 ",
                                          " 1 ", "FIS", " 2 ", " 0 ", " 0 ", " 0 ", " 0 ", " 3 ", " 3 ", " 0 ",
                                          "-1 ", "", "", "", "", "L", "T", "", "ZA", "ZW", "ZL", "PA", "RD", "ER",
                                          "UE", "TP", "DS", "DL"};
  std::string config;
  for (const auto& i : items) config += i + "\r\n";
  s.writeFile("config.fil", config);
}

// Parks the mouse (and the crosshair) away from every checked pixel.
const char* kPark = "move 600 390\n";

}  // namespace

TEST(Rectangle, FourSidesInOrderNormalisedInTheLineColourAndTheRubberBoxGone) {
  Session s;
  writeConfigWithColour12(s);
  // The first corner lower right, the second upper left: every side but the first is stored turned round.
  const auto r = s.run("key Enter\ntype RE\nclick left 300 250\nmove 250 200\nmove 230 170\nscreenshot " +
                       s.path("box.png") + "\nclick left 200 150\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::array<std::array<float, 4>, 4> sides = {{
      {300, 250, 300, 150},  // (x1, y1)-(x1, y2): vertical, kept in its order
      {200, 150, 300, 150},  // (x1, y2)-(x2, y2)
      {200, 150, 200, 250},  // (x2, y2)-(x2, y1)
      {200, 250, 300, 250},  // (x2, y1)-(x1, y1)
  }};
  ASSERT_EQ(r.dump["lineCount"], 4);
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const auto& got = r.dump["lines"][i];
    for (std::size_t k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(got[k].get<float>(), sides[i][k]) << "side " << i + 1;
    EXPECT_FLOAT_EQ(got[4].get<float>(), 12.0f) << "side " << i + 1 << ": the line colour, solid";
    EXPECT_FLOAT_EQ(got[5].get<float>(), 1.0f) << "side " << i + 1;
  }
  EXPECT_EQ(r.dump["settings"]["drawingChanged"], -1);

  // While the second corner is sought, the exclusive-or box follows the pointer (the sides away from the
  // crosshair at the cursor are checked).
  const auto box = replay::readPng(s.path("box.png"));
  EXPECT_EQ(box.count(230, 250, 300, 250, 7), 71);
  EXPECT_EQ(box.count(300, 170, 300, 250, 7), 81);

  // Afterwards: exactly the outline in colour 12, and nothing left of the rubber box anywhere.
  EXPECT_EQ(r.screen.count(200, 150, 300, 250, 12), 400);
  EXPECT_EQ(r.screen.count(201, 151, 299, 249, 0), 99 * 99) << "the inside is empty";
  // (Row 407 is left out: the calculator keypad's frame reaches into it.)
  EXPECT_EQ(r.screen.count(1, 15, 638, 406, 7), 0) << "no trace of the rubber box";
  EXPECT_EQ(r.screen.count(1, 15, 638, 406, 12 ^ 7), 0) << "no side drawn over a rubber box left behind";
}

TEST(Rectangle, SidesPastTheDrawingAreaAreCutAtItsEdge) {
  // A typed second corner 150 below the first lands in the status area: the sides are stored whole but
  // drawn only inside the drawing area, like the rubber box, so everything below it looks as it did.
  Session s, untouched;
  writeConfigWithColour12(s);
  writeConfigWithColour12(untouched);
  const auto r = s.run("key Enter\ntype RE\nclick left 350 300\ntype 100,-150\nkey Enter\n" + std::string(kPark));
  const auto before = untouched.run("key Enter\n" + std::string(kPark));
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(before.status, 0) << before.errors;
  ASSERT_EQ(r.dump["lineCount"], 4);
  EXPECT_FLOAT_EQ(r.dump["lines"][1][1].get<float>(), 450.0f) << "the bottom side lies below the drawing area";
  EXPECT_EQ(r.screen.count(350, 300, 450, 300, 12), 101) << "the top side";
  EXPECT_EQ(r.screen.count(350, 301, 350, 407, 12), 107) << "the left side down to the last row";
  EXPECT_EQ(replay::differingPixels(before.screen, r.screen, "rectangle-below", 0, 408, 639, 479), 0)
      << "the frames, the messages and the status fields";
}

// ---- in process: a dashed rectangle, which the replay cannot select ----

namespace {
namespace dev = platform::devices;

struct Step {
  enum Kind { Move, Press, Release } kind;
  int x = 0, y = 0;
};

// Drives box::locateBox with mouse steps; each step reaches the program when it reads the mouse, and a
// keyboard poll after the steps are used up gets an Escape, so a dialogue wanting more ends.
class DashedRectangle : public ::testing::Test {
 protected:
  void SetUp() override {
    db::settings = db::Settings{};
    db::createTables();
    db::settings.currentColour = 12;
    db::settings.currentLineType = 204;
    db::settings.currentLayer = 1;
    platform::display::setMode(640, 480);
    input::pointer = input::PointerState{};
    dev::mouse() = dev::MouseState{};
    dev::keyboard().queue.clear();
  }
  void TearDown() override { platform::useBackend(platform::Backend{}); }

  bool rectangle(std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    platform::Backend b;
    b.pump = [this](platform::Device d) {
      if (next_ >= steps_.size()) {
        if (d == platform::Device::Keyboard) dev::pressKey("\x1b");
        return;
      }
      if (d != platform::Device::Mouse) return;
      const Step& s = steps_[next_++];
      if (s.kind == Step::Move) dev::moveMouseTo(s.x, s.y);
      dev::mouse().buttons = s.kind == Step::Press ? 1 : 0;
    };
    platform::useBackend(b);
    const int before = db::settings.lineCount;
    box::rectangleCommand();
    return db::settings.lineCount == before + 4;
  }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

}  // namespace

TEST_F(DashedRectangle, SidesShowTheDashesARepaintGivesThem) {
  namespace d = platform::display;
  // The first corner upper right, the second lower left: the bottom side runs right to left as given
  // and is stored turned round.  Its 101 pixels are no multiple of the 8-pixel pattern, so drawn from
  // its other end it would show other dashes.
  ASSERT_TRUE(rectangle({{Step::Move, 300, 100}, {Step::Press}, {Step::Release}, {Step::Move, 200, 200},
                         {Step::Press}, {Step::Release}}));
  ASSERT_EQ(db::settings.lineCount, 4);
  input::hideCrosshair();
  std::vector<std::vector<int>> shown;
  const auto row = [](int y) {
    std::vector<int> v;
    for (int x = 200; x <= 300; ++x) v.push_back(d::pixelAt(x, y));
    return v;
  };
  const auto column = [](int x) {
    std::vector<int> v;
    for (int y = 100; y <= 200; ++y) v.push_back(d::pixelAt(x, y));
    return v;
  };
  shown = {column(300), row(200), column(200), row(100)};
  // The same sides as a repaint draws them, from their stored first ends.
  d::clearScreen(0);
  d::setWriteMode(d::WriteMode::Replace);
  for (int i = 1; i <= 4; ++i) view::drawLineSlot(i, 12, 204);
  const std::vector<std::vector<int>> repainted = {column(300), row(200), column(200), row(100)};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(shown[i], repainted[i]) << "side " << i + 1;
  EXPECT_NE(shown[1], std::vector<int>(101, 12)) << "the sides are dashed";
}
