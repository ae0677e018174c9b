// Typed offsets at the command line as a draftsman types them after a first clicked point, and the locate loop.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/database.h"
#include "input/locate.h"
#include "input/pick.h"
#include "input/pointer.h"
#include "input/typedentry.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "support/replay.h"
#include "core/calculatordisplay.h"

using replay::hasText;
using replay::Session;

namespace {

// The first point of every chain below.
constexpr float kAnchorX = 100, kAnchorY = 200;
const std::string kFirstPoint = "key Enter\nclick left 100 200\n";
// Keeps the mouse still after the last key: the typed point is taken where the entry put the cursor.
const std::string kTakeClick = "release left\n";

float f(const nlohmann::json& j) { return j.get<float>(); }

// The end of a stored line that is not the anchor (lines are stored left end first, so either may be it).
std::array<float, 2> otherEnd(const nlohmann::json& line) {
  if (f(line[0]) == kAnchorX && f(line[1]) == kAnchorY) return {f(line[2]), f(line[3])};
  return {f(line[0]), f(line[1])};
}

bool hasAnchorEnd(const nlohmann::json& line) {
  return (f(line[0]) == kAnchorX && f(line[1]) == kAnchorY) || (f(line[2]) == kAnchorX && f(line[3]) == kAnchorY);
}

// Events for a sequence of keys: "@Name" is a named key, anything else is typed.
std::string keys(const std::vector<std::string>& sequence) {
  std::string out;
  for (const auto& k : sequence) out += k[0] == '@' ? "key " + k.substr(1) + "\n" : "type " + k + "\n";
  return out;
}

}  // namespace

TEST(TypedOffsets, EachFormPlacesTheSecondPointRelativeToTheFirst) {
  struct Case {
    std::vector<std::string> keys;
    float right, up;  // world units, y counted upward
  } cases[] = {
      {{"10,5"}, 10, 5},
      {{"-2'6,0"}, -30, 0},
      {{"3'6,1'"}, 42, 12},
      {{"12,1/2"}, 12, 6},
      {{"10,30D"}, 10, 5.7735f},
      {{"5,90D"}, 0, 5},
      {{"5,270D"}, 0, 5},  // 270 is taken by its sign, like 90
      {{"5,-90D"}, 0, -5},
      {{"-10,30D"}, -10, 5.7735f},  // the angle form measures from |x|
      {{"-5,3"}, -5, 3},            // a plain number's sign is applied once
      {{"2.5,-1.25"}, 2.5f, -1.25f},
      {{"@Right", "7"}, 7, 0},
      {{"@Left", "7"}, -7, 0},
      {{"@Up", "7"}, 0, 7},
      {{"@Down", "7"}, 0, -7},
      {{"=", "5,0"}, 5, 0},  // the calculator shows nothing yet: "=" adds no text
  };
  for (const auto& c : cases) {
    const std::string what = keys(c.keys);
    Session s;
    const auto r = s.run(kFirstPoint + what + "key Enter\n" + kTakeClick);
    ASSERT_EQ(r.status, 0) << what << r.errors;
    ASSERT_EQ(r.dump["lineCount"], 1) << what;
    const auto& line = r.dump["lines"][0];
    ASSERT_TRUE(hasAnchorEnd(line)) << what << line;
    const auto end = otherEnd(line);
    EXPECT_NEAR(end[0], kAnchorX + c.right, 1e-3) << what;
    EXPECT_NEAR(end[1], kAnchorY - c.up, 1e-3) << what;
    EXPECT_EQ(r.dump["settings"]["typedPointPending"], 0) << what << "the line tool took the typed point";
    EXPECT_EQ(r.dump["settings"]["pointState"], 1) << what << "the chain goes on from the typed point";
  }
}

TEST(TypedOffsets, TheEntryIsEchoedOnThePromptLine) {
  Session s;
  const auto r = s.run(kFirstPoint + "type 3'6\ntexts " + s.path("t.json") + "\ntype ,1'\nkey Enter\ntexts " +
                       s.path("after.json") + "\n" + kTakeClick);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(t, 10, 420, 14, "x,y 3"));
  EXPECT_TRUE(hasText(t, 10, 420, 0, "x,y 3"));  // each echo is wiped before the next one
  EXPECT_TRUE(hasText(t, 10, 420, 14, "x,y 3'6"));
  const auto after = replay::readTexts(s.path("after.json"));
  EXPECT_TRUE(hasText(after, 10, 420, 14, "x,y 3'6,1'"));
  EXPECT_TRUE(hasText(after, 10, 420, 0, "x,y 3'6,1'"));  // Enter wipes the entry
}

TEST(TypedOffsets, ArrowKeysShowTheirDirectionAsThePrompt) {
  struct Case {
    const char* key;
    const char* prompt;
  } cases[] = {{"Up", "up "}, {"Left", "left "}, {"Right", "right "}, {"Down", "down "}};
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run(kFirstPoint + "key " + c.key + "\ntype 4\ntexts " + s.path("t.json") + "\nkey Esc\n");
    ASSERT_EQ(r.status, 0) << c.key << r.errors;
    const auto t = replay::readTexts(s.path("t.json"));
    EXPECT_TRUE(hasText(t, 10, 420, 14, c.prompt)) << c.key;
    EXPECT_TRUE(hasText(t, 10, 420, 14, std::string(c.prompt) + "4")) << c.key;
  }
}

TEST(TypedOffsets, OffsetsChainFromTheUnroundedPoint) {
  // 10,30D ends 5.7735 up, between two pixel rows; the next offset starts from there, not from the row.
  Session s;
  const auto r = s.run(kFirstPoint + "type 10,30D\nkey Enter\n" + kTakeClick + "type 10,0\nkey Enter\n" + kTakeClick);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lineCount"], 2);
  const auto& second = r.dump["lines"][1];
  EXPECT_NEAR(f(second[0]), 110, 1e-3);
  EXPECT_NEAR(f(second[1]), 200 - 5.7735f, 1e-3);
  EXPECT_NEAR(f(second[2]), 120, 1e-3);
  EXPECT_NEAR(f(second[3]), 200 - 5.7735f, 1e-3);
}

TEST(TypedOffsets, EntriesThatGiveNoPointPlaceNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
  } cases[] = {
      {"an entry emptied again", {"5", "@Backspace", "@Enter"}},
      {"an entry ending right after a feet mark", {"5'", "@Enter"}},
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run(kFirstPoint + keys(c.keys) + kTakeClick);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    EXPECT_EQ(r.dump["lineCount"], 0) << c.what;
    EXPECT_EQ(r.dump["settings"]["typedPointPending"], 0) << c.what;
    EXPECT_EQ(r.dump["settings"]["pointState"], 1) << c.what << ": the chain still waits at its first point";
    EXPECT_TRUE(r.dump["beeps"].empty()) << c.what;
    // The next typed point still counts from the first point.
    const auto next = Session().run(kFirstPoint + keys(c.keys) + kTakeClick + "type 4,0\nkey Enter\n" + kTakeClick);
    ASSERT_EQ(next.dump["lineCount"], 1) << c.what;
    EXPECT_FLOAT_EQ(f(next.dump["lines"][0][2]), 104) << c.what;
  }
}

TEST(TypedOffsets, BackspaceAtTheStartOnlyBeeps) {
  Session s;
  const auto r = s.run(kFirstPoint + "type 5\nkey Backspace\ntexts " + s.path("first.json") +
                       "\nkey Backspace\ntexts " + s.path("second.json") + "\ntype 3,0\nkey Enter\n" + kTakeClick);
  ASSERT_EQ(r.status, 0) << r.errors;
  // The first Backspace takes the 5 away without a sound, the second has nothing left to take.
  EXPECT_EQ(r.dump["beeps"], nlohmann::json::parse("[[2000, 2]]"));
  const auto first = replay::readTexts(s.path("first.json"));
  EXPECT_TRUE(hasText(first, 10, 420, 0, "x,y 5"));
  EXPECT_TRUE(hasText(first, 10, 420, 14, "x,y "));
  const auto second = replay::readTexts(s.path("second.json"));
  EXPECT_TRUE(hasText(second, 10, 420, 14, "x,y "));  // the prompt itself is never eaten
  ASSERT_EQ(r.dump["lineCount"], 1);
  EXPECT_FLOAT_EQ(f(r.dump["lines"][0][2]), 103);
  EXPECT_FLOAT_EQ(f(r.dump["lines"][0][3]), 200);
}

TEST(TypedOffsets, BackspaceTakesBackOneCharacterAtATime) {
  Session s;
  const auto r = s.run(kFirstPoint + "type 12,5\nkey Backspace\nkey Backspace\ntype 3\nkey Enter\n" + kTakeClick);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lineCount"], 1);
  // 12,5 less two characters is 12, then 3: the entry 123 places the point 123 to the right.
  EXPECT_FLOAT_EQ(f(r.dump["lines"][0][2]), 223);
  EXPECT_FLOAT_EQ(f(r.dump["lines"][0][3]), 200);
  EXPECT_TRUE(r.dump["beeps"].empty());
}

TEST(TypedOffsets, EscapeCancelsWithoutAPointAndWipesThePrompt) {
  Session s;
  const auto r = s.run(kFirstPoint + "type 10,5\ntexts " + s.path("typed.json") + "\nkey Esc\ntexts " +
                       s.path("t.json") + "\n" + kTakeClick);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("typed.json")), 10, 420, 14, "x,y 10,5"));
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(t, 10, 420, 0, "x,y 10,5"));
  EXPECT_EQ(r.dump["lineCount"], 0);
  EXPECT_EQ(r.dump["settings"]["typedPointPending"], 0);
  EXPECT_EQ(r.dump["settings"]["buttonState"], 0);
  // Nothing of the entry is left on the prompt row.
  EXPECT_EQ(r.screen.count(10, 420, 279, 427, 14), 0);
}

TEST(TypedOffsets, EqualsTakesTheCalculatorDisplay) {
  // The calculator has shown nothing yet: "=" puts no text in and the entry goes on as typed.
  Session s;
  const auto r = s.run(kFirstPoint + "type =\ntexts " + s.path("t.json") + "\ntype 5,0\nkey Enter\n" + kTakeClick);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["calculatorDisplay"], "");
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(t, 10, 420, 14, "x,y "));
  EXPECT_FALSE(hasText(t, 10, 420, 14, "x,y ="));
  ASSERT_EQ(r.dump["lineCount"], 1);
  EXPECT_FLOAT_EQ(f(r.dump["lines"][0][2]), 105);
}

TEST(TypedOffsets, TheFirstPointOfAChainCanBeTyped) {
  // Without a chain the offset counts from the last point placed: here the end of an ended chain.
  Session s;
  const auto r = s.run("key Enter\nclick left 100 200\nclick left 150 200\nclick middle\ntype 0,50\nkey Enter\n" +
                       kTakeClick + "type 20,0\nkey Enter\n" + kTakeClick);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lineCount"], 2);
  const auto& l = r.dump["lines"][1];
  EXPECT_FLOAT_EQ(f(l[0]), 150);
  EXPECT_FLOAT_EQ(f(l[1]), 150);
  EXPECT_FLOAT_EQ(f(l[2]), 170);
  EXPECT_FLOAT_EQ(f(l[3]), 150);
}

TEST(TypedOffsets, TheReadOutMeasuresFromTheTypedPoint) {
  // After a typed point the crosshair sits on it and the next read-out counts from it.
  Session s;
  const auto r = s.run(kFirstPoint + "type 24,-12\nkey Enter\n" + kTakeClick + "move 148 200\ntexts " +
                       s.path("t.json") + "\nmove 600 390\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["referencePointX"], 124);
  EXPECT_EQ(r.dump["settings"]["referencePointY"], 212);
  // The shipped configuration reads feet, inches and fractions: 24 right and 12 up of (124, 212).
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 2, 471, 14, "x 2'-0\"  y 1'-0\""));
}

// ---- The locate loop, run in this process with scripted devices ----
//
// No command asks for its points through locatePoint yet, so it is driven directly: each step reaches the
// program when it polls the device the step belongs to, as in the replay.

namespace {
namespace dev = platform::devices;

struct Step {
  enum Kind { Move, Press, Release, Key } kind;
  int x = 0, y = 0;
  std::string key;
};
Step move(int x, int y) { return {Step::Move, x, y, ""}; }
Step press(int buttons) { return {Step::Press, buttons, 0, ""}; }
Step release() { return {Step::Release, 0, 0, ""}; }
std::vector<Step> typed(const std::string& text) {
  std::vector<Step> out;
  for (char c : text) out.push_back({Step::Key, 0, 0, std::string(1, c)});
  return out;
}
Step key(const std::string& k) { return {Step::Key, 0, 0, k}; }

class LocateLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    db::settings = db::Settings{};
    db::createTables();
    platform::display::setMode(640, 480);
    input::pointer = input::PointerState{};
    dev::mouse() = dev::MouseState{};
    dev::keyboard().queue.clear();
    platform::display::keepDrawnTexts(true);  // these tests read the texts drawn
    platform::display::takeDrawnTexts();
  }
  void TearDown() override { platform::useBackend(platform::Backend{}); }

  // Runs the loop over the steps; once they are used up every keyboard poll gets an Escape, so a loop
  // that wants more input than the script gives ends instead of spinning.
  template <class Run>
  auto drive(std::vector<Step> steps, Run run) {
    steps_ = std::move(steps);
    next_ = 0;
    platform::Backend b;
    b.pump = [this](platform::Device d) { pump(d); };
    platform::useBackend(b);
    const auto out = run();
    texts_ = platform::display::takeDrawnTexts();
    return out;
  }
  bool locate(std::vector<Step> steps, const std::string& prompt, input::LocatedPoint& result,
              bool setReference = true) {
    return drive(std::move(steps), [&] { return input::locatePoint(prompt, result, setReference); });
  }
  bool shown(const std::string& text, int colour) const {
    for (const auto& t : texts_)
      if (t.x == 10 && t.y == 420 && t.colour == colour && t.text == text) return true;
    return false;
  }
  std::size_t unused() const { return steps_.size() - next_; }

 private:
  void pump(platform::Device d) {
    if (next_ >= steps_.size()) {
      if (d == platform::Device::Keyboard) dev::pressKey("\x1b");
      return;
    }
    const Step& s = steps_[next_];
    if (s.kind == Step::Key) {
      if (d != platform::Device::Keyboard) return;
      dev::pressKey(s.key);
    } else {
      if (d != platform::Device::Mouse) return;
      if (s.kind == Step::Move) dev::moveMouseTo(s.x, s.y);
      if (s.kind == Step::Press) dev::mouse().buttons = s.x;
      if (s.kind == Step::Release) dev::mouse().buttons = 0;
    }
    ++next_;
  }
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::vector<platform::display::DrawnText> texts_;
};

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST_F(LocateLoop, AClickGivesTheCursorInWorldUnits) {
  db::settings.zoom = 2;
  db::settings.offsetX = 10;
  db::settings.offsetY = -5;
  input::LocatedPoint p;
  ASSERT_TRUE(locate({move(200, 150), press(1), release()}, "Locate center of circle", p));
  EXPECT_FALSE(p.typed);
  EXPECT_FALSE(p.rightClick);
  EXPECT_FLOAT_EQ(p.worldX, 200 / 2.0f - 10);
  EXPECT_FLOAT_EQ(p.worldY, 150 / 2.0f + 5);
  EXPECT_FLOAT_EQ(db::settings.referencePointX, 90);
  EXPECT_FLOAT_EQ(db::settings.referencePointY, 80);
  EXPECT_TRUE(shown("Locate center of circle", 14));
  EXPECT_TRUE(shown("Locate center of circle", 0));
  EXPECT_EQ(db::settings.buttonState, 0);
  EXPECT_EQ(unused(), 0u);
}

TEST_F(LocateLoop, ATypedOffsetCountsFromTheAnchorWithItsPromptAndKey) {
  db::settings.zoom = 2;
  input::pointer.anchorX = 100;
  input::pointer.anchorY = 200;
  input::LocatedPoint p;
  ASSERT_TRUE(locate(std::vector<Step>{move(300, 300)} + typed("5,2.25") + std::vector<Step>{key("\r"), release()},
                     "Locate new location ", p));
  EXPECT_TRUE(p.typed);
  // 5 right and 2.25 up in world units are 10 and 4.5 pixels at zoom 2.
  EXPECT_FLOAT_EQ(p.screenX, 110);
  EXPECT_FLOAT_EQ(p.screenY, 195.5f);
  EXPECT_FLOAT_EQ(p.worldX, 55);
  EXPECT_FLOAT_EQ(p.worldY, 97.75f);
  EXPECT_FLOAT_EQ(db::settings.referencePointY, 97.75f);
  EXPECT_TRUE(shown("Locate new location 5", 14));
  EXPECT_TRUE(shown("Locate new location 5,2.25", 14));
  EXPECT_EQ(input::pointer.typedPointPending, db::kFalse) << "the loop took the typed point";
}

TEST_F(LocateLoop, AnEntryWithoutAPointKeepsTheLoopWaiting) {
  input::pointer.anchorX = 100;
  input::pointer.anchorY = 200;
  input::LocatedPoint p;
  ASSERT_TRUE(
      locate(typed("5'") + std::vector<Step>{key("\r"), move(250, 260), press(1), release()}, "Locate corner ", p));
  EXPECT_FALSE(p.typed);
  EXPECT_FLOAT_EQ(p.worldX, 250);
  EXPECT_FLOAT_EQ(p.worldY, 260);
  EXPECT_TRUE(shown("Locate corner 5'", 14));
}

TEST_F(LocateLoop, ARightClickTakesTheNearestLineEnd) {
  db::appendLine(100, 200, 150, 200, 15, 1);
  db::appendLine(300, 300, 300, 100, 15, 1, false);
  input::LocatedPoint p;
  ASSERT_TRUE(locate({move(290, 140), press(2), release()}, "Locate first point", p));
  EXPECT_TRUE(p.rightClick);
  EXPECT_FLOAT_EQ(p.worldX, 300);
  EXPECT_FLOAT_EQ(p.worldY, 100);
  EXPECT_FLOAT_EQ(db::settings.referencePointX, 300);
  EXPECT_FLOAT_EQ(db::settings.referencePointY, 100);
  EXPECT_FALSE(input::hasSnap()) << "the snap result was used up";
  EXPECT_EQ(db::settings.buttonState, 0);
}

TEST_F(LocateLoop, EscapeLeavesWithoutAPoint) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"at the prompt", {move(200, 200), key("\x1b")}},
      {"inside a typed entry", typed("12,") + std::vector<Step>{key("\x1b")}},
  };
  for (auto& c : cases) {
    SetUp();
    input::LocatedPoint p;
    EXPECT_FALSE(locate(c.steps, "Locate end point", p)) << c.what;
    EXPECT_FLOAT_EQ(db::settings.referencePointX, 0) << c.what;
    EXPECT_FLOAT_EQ(db::settings.referencePointY, 400) << c.what;
    EXPECT_TRUE(shown("Locate end point", 0)) << c.what;
    EXPECT_EQ(input::pointer.typedPointPending, db::kFalse) << c.what;
    EXPECT_EQ(unused(), 0u) << c.what;
  }
}

TEST_F(LocateLoop, TheReferenceStaysWhenTheCommandSaysSo) {
  input::LocatedPoint p;
  ASSERT_TRUE(locate({move(200, 150), press(1), release()}, "Locate", p, false));
  EXPECT_FLOAT_EQ(p.worldX, 200);
  EXPECT_FLOAT_EQ(db::settings.referencePointX, 0);
  EXPECT_FLOAT_EQ(db::settings.referencePointY, 400);
}

// Lines on hidden layers (a negative layer) are never candidates; the layer commands are not built yet, so
// the tables are filled directly.
TEST_F(LocateLoop, HiddenLinesGiveNoEndAndAreNeverPicked) {
  db::appendLine(100, 200, 150, 200, 15, 1);
  db::appendLine(295, 140, 400, 140, 15, -1);  // hidden, with an end right at the click
  db::appendLine(300, 300, 300, 100, 15, 1, false);
  input::LocatedPoint p;
  ASSERT_TRUE(locate({move(295, 142), press(2), release()}, "Locate first point", p));
  EXPECT_FLOAT_EQ(p.worldX, 300);
  EXPECT_FLOAT_EQ(p.worldY, 100);

  int index = 0;
  float px = 0, py = 0;
  db::Flag cancelled = db::kFalse;
  std::string prompt = "Select line ";
  drive({move(350, 140), press(1), release()}, [&] {
    input::pickObject(index, px, py, prompt, 0, cancelled);
    return 0;
  });
  EXPECT_EQ(index, 3) << "the hidden line under the click is passed over";
  EXPECT_EQ(cancelled, db::kFalse);
  EXPECT_FLOAT_EQ(px, 350);
  EXPECT_FLOAT_EQ(py, 140);
}

TEST_F(LocateLoop, WhenEveryLineIsHiddenTheRightButtonGivesNoClick) {
  // As with no lines at all: the press is not turned into a left click at the cursor.
  db::appendLine(100, 200, 150, 200, 15, -1);
  db::settings.clickKind = 3;
  const bool snapped = drive({move(120, 210), press(2), release()}, [] {
    input::readPointer();
    float distance = 0, x = 0, y = 0;
    return input::snapNearestEnd(distance, db::kFalse, x, y, true);
  });
  EXPECT_FALSE(snapped);
  EXPECT_EQ(db::settings.buttonState & 1, 0);
  EXPECT_FALSE(input::hasSnap());
  EXPECT_FLOAT_EQ(db::settings.referencePointX, 0);
  EXPECT_FLOAT_EQ(db::settings.referencePointY, 400);
}

// ---- The typed-entry editor on its own ----

class TypedEntryEditor : public LocateLoop {
 protected:
  struct Outcome {
    bool placed = false;
    float x = 0, y = 0;
    db::Flag cancelled = 0;
    std::string buffer, code;
  };
  Outcome edit(const std::string& key, const std::string& prompt, const std::string& code, std::vector<Step> steps,
               input::EntryFlags flags = {}) {
    Outcome o;
    o.code = code;
    o.placed = drive(std::move(steps), [&] {
      return input::editTypedEntry(key, o.buffer, prompt, o.code, flags, o.x, o.y, o.cancelled);
    });
    return o;
  }
};

TEST_F(TypedEntryEditor, APointMovesTheMouseThereUnlessThePointerIsKept) {
  for (const bool keep : {false, true}) {
    SetUp();
    input::pointer.anchorX = 100;
    input::pointer.anchorY = 200;
    dev::moveMouseTo(300, 300);
    input::EntryFlags flags;
    if (keep) flags.keepPointer = db::kTrue;
    const auto o = edit("1", "x,y 1", "", typed("0,5") + std::vector<Step>{key("\r")}, flags);
    ASSERT_TRUE(o.placed) << keep;
    EXPECT_FLOAT_EQ(o.x, 10) << keep;
    EXPECT_FLOAT_EQ(o.y, 5) << keep;
    // The simulated click is at the computed point either way.
    EXPECT_EQ(db::settings.cursorX, 110) << keep;
    EXPECT_EQ(db::settings.cursorY, 195) << keep;
    EXPECT_EQ(db::settings.buttonState, 1) << keep;
    EXPECT_EQ(input::pointer.typedPointPending, db::kTrue) << keep;
    EXPECT_EQ(dev::mouse().x, keep ? 300 : 110) << keep;
    EXPECT_EQ(dev::mouse().y, keep ? 300 : 195) << keep;
  }
}

TEST_F(TypedEntryEditor, EqualsInsertsTheCalculatorDisplay) {
  const std::string saved = calculator::calculatorDisplay;
  calculator::calculatorDisplay = "12.5";
  input::pointer.anchorX = 100;
  input::pointer.anchorY = 200;
  // "=" typed at the command line opens the entry with the display at once; "," and a y figure follow.
  auto o = edit("=", "x,y =", "", typed(",3") + std::vector<Step>{key("\r")});
  EXPECT_TRUE(o.placed);
  EXPECT_FLOAT_EQ(o.x, 12.5f);
  EXPECT_FLOAT_EQ(o.y, 3);
  EXPECT_TRUE(shown("x,y 12.5", 14));
  EXPECT_TRUE(shown("x,y 12.5,3", 14));
  // The inserted characters are taken back one by one like typed ones.
  SetUp();
  const auto beeps = platform::sound::history().size();
  o = edit("=", "x,y =", "", {key("\b"), key("\b"), key("\r")});
  EXPECT_FLOAT_EQ(o.x, 12);
  EXPECT_TRUE(shown("x,y 12", 14));
  EXPECT_EQ(platform::sound::history().size(), beeps) << "nothing to beep about: characters were left";
  calculator::calculatorDisplay = saved;
}

TEST_F(TypedEntryEditor, DZTakesOnlyTheFirstFigureAndPlacesNoPoint) {
  const auto o = edit("", "Enter resize factor ", "DZ", typed("1.5,7") + std::vector<Step>{key("\r")});
  EXPECT_FALSE(o.placed);
  EXPECT_FLOAT_EQ(o.x, 1.5f);
  EXPECT_EQ(db::settings.buttonState, 0);
  EXPECT_EQ(input::pointer.typedPointPending, db::kFalse);
}

TEST_F(TypedEntryEditor, RawTextIsReturnedUnparsed) {
  std::string text;
  const bool ok = drive(typed("3'6,x") + std::vector<Step>{key("\r")}, [&] { return input::readText("Name ", text); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(text, "3'6,x");
  EXPECT_EQ(db::settings.buttonState, 0) << "raw text never clicks";
  EXPECT_TRUE(shown("Name 3'6,x", 14));
}

TEST_F(TypedEntryEditor, EscapeEmptiesTheEntryAndTheCallersCode) {
  input::pointer.typedPointPending = db::kTrue;
  const auto o = edit("7", "x,y 7", "ZZ", typed("5") + std::vector<Step>{key("\x1b")});
  EXPECT_FALSE(o.placed);
  EXPECT_EQ(o.cancelled, db::kTrue);
  EXPECT_EQ(o.buffer, "");
  EXPECT_EQ(o.code, "");
  EXPECT_EQ(input::pointer.typedPointPending, db::kFalse);
  EXPECT_TRUE(shown("x,y 75", 0));
  EXPECT_EQ(db::settings.buttonState, 0);
}
