// LT, LS and LH as a user meets them: prompts, refusals, the status text, hidden items and the repaint.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/drawing.h"
#include "support/replay.h"

using replay::click;
using replay::hasText;
using replay::move;
using replay::Session;
using replay::shot;
using replay::texts;

namespace {

using replay::Drawing;
using replay::load;
using replay::Row;
using replay::rows;

// For entries that end with Enter, such as the layer numbers of LS and LH. The LT prompt takes a
// single key instead, so its cases write "type 1" without this helper.
std::string typed(const std::string& text) { return "type " + text + "\nkey Enter\n"; }
// Runs end with the pointer here, so a saved screen and the final one can be compared without a
// difference caused by the pointer's place.
const std::string kPark = "move 600 390\n";
constexpr int kStatusY = 412;  // drawBottom + 5
constexpr int kPromptY = 420;

// Five lines on layers 1, 2, 1, 2, 3, three strokes and three circles on layers 2, 1, 2.
Drawing layered() {
  // The layer is the last field of a row: index 5 for lines, 4 for strokes, 3 for circles. Layers
  // are interleaved so that hiding one has to reorder the slots, and each line has its own colour
  // (15 down to 11) so that it can be recognised afterwards. The 12.204 is colour 12 with line
  // type 204.
  Drawing d;
  d.lines = {{100, 100, 150, 100, 15, 1}, {100, 120, 150, 120, 14, 2}, {100, 140, 150, 140, 13, 1},
             {100, 160, 150, 160, 12.204f, 2}, {100, 180, 150, 180, 11, 3}};
  d.strokes = {{200, 100, 205, 110, 2}, {200, 120, 205, 130, 1}, {200, 140, 205, 150, 2}};
  d.circles = {{300, 100, 5, 2}, {300, 130, 6, 1}, {300, 160, 7, 2}};
  return d;
}

}  // namespace

TEST(LineType, DigitsSetTheTypeOfNewLinesAndTheStatusText) {
  struct Case {
    std::string keys;
    int lineType;
    const char* status;
  } cases[] = {
      {"type LT\ntype 1\n", 204, "Line Type= dashed, Layer= 1"},
      {"type LT\ntype x\ntype 9\ntype 1\n", 204, "Line Type= dashed, Layer= 1"},  // other keys are ignored
      {"type LT\ntype 1\ntype LT\ntype 0\n", 0, "Line Type= solid, Layer= 1"},
      {"type LT\ntype 1\ntype LT\nkey Esc\n", 204, "Line Type= dashed, Layer= 1"},  // Escape changes nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s;
    // flush.json is written but not read, so that t.json covers only what the LT keys drew. The
    // two left clicks then draw one line and the middle click ends the chain, which gives the test
    // a line to inspect.
    const auto r = s.run("key Enter\n" + texts(s, "flush.json") + c.keys + texts(s, "t.json") + click(100, 300) + click(200, 300) +
                         "click middle\n" + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["settings"]["currentLineType"], c.lineType);
    // The next line drawn carries it: colour + type / 1000.
    EXPECT_FLOAT_EQ(r.dump["lines"][0][4].get<float>(), c.lineType ? 15.204f : 15.0f);
    // The saved texts are a record of drawing calls, not of what is visible at the end. That is
    // why one file can hold the prompt in colour 14 and the same prompt again in colour 0, which
    // wipes it.
    const auto t = replay::readTexts(s.path("t.json"));
    EXPECT_TRUE(hasText(t, 10, kPromptY, 14, "(0)=solide, (1)=dashed (L)=like"));
    EXPECT_TRUE(hasText(t, 10, kPromptY, 0, "(0)=solide, (1)=dashed (L)=like")) << "the prompt is wiped";
    EXPECT_TRUE(hasText(t, 284, kStatusY, 15, c.status));
    EXPECT_EQ(r.dump["settings"]["drawingChanged"], -1);
  }
}

TEST(LineType, LikeTakesTheTypeOfAPickedLine) {
  Drawing d;
  d.lines = {{100, 100, 200, 100, 9.204f, 1}, {100, 200, 200, 200, 9, 1}};
  struct Case {
    const char* name;
    std::string keys;
    // A session starts with type 0, so the solid and the cancelled cases first set 204. A result
    // of 0 then proves that the pick was used, and 204 that the cancelled pick left the type
    // alone.
    int lineType;
  } cases[] = {
      {"dashed", "type LT\ntype L\n" + click(150, 100), 204},
      {"solid, lower-case l", "type LT\ntype 1\ntype LT\ntype l\n" + click(150, 200), 0},
      {"a cancelled pick keeps the type", "type LT\ntype 1\ntype LT\ntype L\nkey Esc\n", 204},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    const auto r = s.run(load(s, d) + texts(s, "flush.json") + c.keys + texts(s, "t.json") + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["settings"]["currentLineType"], c.lineType);
    EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, kPromptY, 14, "Line type like what?"));
    // The picked line is only read: both rows must be as loaded.
    EXPECT_EQ(rows(r.dump["lines"]), d.lines);
  }
}

TEST(LayerSelect, MakesALayerCurrentAndShown) {
  Drawing d = layered();
  // A hidden item is stored with its layer number negated. Here slots 2 and 4 are hidden where
  // they stand, not gathered at the front as LH would leave them.
  for (auto& l : d.lines)
    if (l[5] == 2) l[5] = -2;
  Session s;
  // prompt.json is saved while the entry is still open, t.json once the number is accepted and
  // before the new line is drawn.
  const auto r = s.run(load(s, d) + texts(s, "flush.json") + "type LS\n" + texts(s, "prompt.json") + typed("2") +
                       texts(s, "t.json") + click(100, 300) + click(200, 300) + "click middle\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("prompt.json")), 10, kPromptY, 14, "Select current layer "));
  EXPECT_EQ(r.dump["settings"]["currentLayer"], 2);
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 284, kStatusY, 15, "Line Type= solid, Layer= 2"));
  const auto lines = rows(r.dump["lines"]);
  // Five loaded lines and the one just drawn; the indexing below relies on this count.
  ASSERT_EQ(lines.size(), 6u);
  // Compared with a fresh layered(), because d holds the negated layers. Showing a layer turns -2
  // back into 2 and moves no slot.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(lines[i], layered().lines[i]) << "shown again, in place";
  EXPECT_EQ(lines[5][5], 2) << "a new line is on the current layer";
}

TEST(LayerSelect, OutsideTheLayersChangesNothingButShows) {
  // 0 and numbers from 500 on never become current; a typed -3 is layer 3.
  struct Case {
    const char* entry;
    // The current layer is 1 at the start, so a 1 here means the entry was refused. Halves round
    // to the even number: 2.5 gives 2, but 3.5 gives 4.
    int current;
  } cases[] = {{"0", 1}, {"500", 1}, {"600", 1}, {"-3", 3}, {"2.5", 2}, {"3.5", 4}};
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run(load(s, layered()) + "type LS\n" + typed(c.entry) + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(r.dump["settings"]["currentLayer"], c.current) << c.entry;
  }
}

TEST(LayerHide, HidesAndShowsAgainAndFiveHundredShowsAll) {
  struct Case {
    std::string keys;
    // In the third case, hiding 2 gives -2 -2 1 1 3. Hiding 3 exchanges the fifth slot with the
    // third, the first one not hidden, giving -2 -2 -3 1 1. Entry 500 then only removes the signs.
    std::vector<float> lineLayers;  // in slot order afterwards
  } cases[] = {
      // Layer 2 hidden: its lines gathered at the front in their order, the others after them.
      {"type LH\n" + typed("2"), {-2, -2, 1, 1, 3}},
      // LH 2 again shows it; the slots keep the gathered order.
      {"type LH\n" + typed("2") + "type LH\n" + typed("2"), {2, 2, 1, 1, 3}},
      {"type LH\n" + typed("2") + "type LH\n" + typed("3") + "type LH\n" + typed("500"), {2, 2, 3, 1, 1}},
      // An entry outside 1..499 other than 500 changes nothing.
      {"type LH\n" + typed("0"), {1, 2, 1, 2, 3}},
      {"type LH\n" + typed("700"), {1, 2, 1, 2, 3}},
      {"type LH\nkey Esc\n", {1, 2, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s;
    const auto r = s.run(load(s, layered()) + c.keys + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    // Only the layers are compared here, so two exchanged lines of the same layer would go
    // unnoticed; the next test compares whole rows.
    std::vector<float> layers;
    for (const auto& l : rows(r.dump["lines"])) layers.push_back(l[5]);
    EXPECT_EQ(layers, c.lineLayers);
    EXPECT_EQ(r.dump["settings"]["currentLayer"], 1);
  }
}

TEST(LayerHide, HiddenItemsGoToTheFrontOfEveryTableInTheirOrder) {
  Session s;
  const auto r = s.run(load(s, layered()) + "type LH\n" + typed("2") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const Drawing d = layered();
  auto hidden = [](Row r, std::size_t layerAt) {
    r[layerAt] = -r[layerAt];
    return r;
  };
  // One scan exchanging each hidden slot with the front: 1 2 3 4 5 becomes 2 4 3 1 5.
  EXPECT_EQ(rows(r.dump["lines"]),
            (std::vector<Row>{hidden(d.lines[1], 5), hidden(d.lines[3], 5), d.lines[2], d.lines[0], d.lines[4]}));
  // The first stroke is already at the front and stays; the third changes places with the second.
  // The circles have the same layer pattern and so the same result.
  EXPECT_EQ(rows(r.dump["strokes"]), (std::vector<Row>{hidden(d.strokes[0], 4), hidden(d.strokes[2], 4), d.strokes[1]}));
  EXPECT_EQ(rows(r.dump["circles"]), (std::vector<Row>{hidden(d.circles[0], 3), hidden(d.circles[2], 3), d.circles[1]}));
}

TEST(LayerHide, TheCurrentLayerIsNotHidden) {
  Session s;
  // Layer 1 is current after loading, so entering 1 must be refused. t.json is saved after a
  // pointer move, when it has to hold both the message and its wiping.
  const auto r = s.run(load(s, layered()) + texts(s, "flush.json") + "type LH\n" + texts(s, "hint.json") + typed("1") +
                       "move 600 380\n" + texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(rows(r.dump["lines"]), layered().lines);
  const auto hint = replay::readTexts(s.path("hint.json"));
  EXPECT_TRUE(hasText(hint, 10, kPromptY, 14, "Select layer to hide "));
  EXPECT_TRUE(hasText(hint, 10, 428, 15, "500 to Unhide all"));
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(t, 10, kPromptY, 14, "Cannot hide current layer"));
  EXPECT_TRUE(hasText(t, 10, kPromptY, 0, "Cannot hide current layer"));
  // The whole list is compared, so a second beep would fail as well as a missing one.
  EXPECT_EQ(r.dump["beeps"], nlohmann::json::parse("[[2000, 2]]"));
}

TEST(LayerHide, TheScreenIsTheRepaintAndHiddenLinesAreGone) {
  const std::string cases[] = {
      "type LH\n" + typed("2"),
      "type LH\n" + typed("2") + "type LS\n" + typed("2"),
      "type LH\n" + typed("3") + "type LH\n" + typed("500"),
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c);
    Session s;
    // The screen left by the commands is saved first, then RD redraws everything. The pointer
    // moves away and back to the same place before the final screen is taken.
    const auto r = s.run(load(s, layered()) + c + kPark + shot(s, "after.png") + "type RD\n" + move(600, 391) + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    // The rectangle stops at row 406, above the status text at 412 and the prompt at 420, which
    // are not part of the drawing.
    EXPECT_EQ(replay::differingPixels(r.screen, replay::readPng(s.path("after.png")), "layers_repaint", 0, 14, 639, 406), 0);
  }
  Session s;
  const auto r = s.run(load(s, layered()) + "type LH\n" + typed("2") + kPark);
  EXPECT_EQ(r.screen.count(100, 120, 150, 120, 14), 0) << "layer 2 is not drawn";
  // A solid line from x = 100 to 150 includes both ends: 150 - 100 + 1 = 51 pixels.
  EXPECT_EQ(r.screen.count(100, 140, 150, 140, 13), 51) << "layer 1 still is";
  // The box just encloses the first circle, centre (300, 100) and radius 5, which is on layer 2.
  EXPECT_EQ(r.screen.count(295, 95, 305, 105, 7), 0) << "nor its circle";
}

TEST(LayerHide, ZoomAllSkipsTheGatheredHiddenLinesAndZoomWindowStillCountsThem) {
  // The far line on layer 2 is the second slot; once hidden it leads the table, where the zoom-all
  // extents skip it, while the zoom window's guard still measures it.
  Drawing d;
  d.lines = {{100, 100, 200, 100, 15, 1}, {100, 200, 30000, 300, 15, 2}};
  struct Case {
    std::string keys;
    // The zoom is the screen width over the width of the counted lines, less 2 percent. The short
    // line alone spans 100, giving about 6.26; with the far line the span is 30000 - 100 = 29900,
    // giving about 0.021.
    float zoom;
  } cases[] = {
      {"type LH\n" + typed("2") + "type ZA\n", 639.0f / 100.0f * 0.98f},
      {"type ZA\n", 639.0f / 29900.0f * 0.98f},
      {"type LH\n" + typed("2") + "type LS\n" + typed("2") + "type ZA\n", 639.0f / 29900.0f * 0.98f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s;
    const auto r = s.run(load(s, d) + c.keys + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_FLOAT_EQ(r.dump["settings"]["zoom"].get<float>(), c.zoom);
  }
  // Zooming in on the short line: the hidden far line still counts and would leave the pixel range.
  Session s;
  // A window 20 units wide needs a zoom well above 10, which would put x = 30000 beyond 300 000
  // pixels. The zoom is refused and stays at 1.
  const auto r = s.run(load(s, d) + "type LH\n" + typed("2") + "type ZW\n" + click(90, 90) + click(110, 110) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_FLOAT_EQ(r.dump["settings"]["zoom"].get<float>(), 1.0f);
}

TEST(Layers, PickedFromTheDrawMenuAsTyped) {
  // Draw menu: "Line type" row 9, "Layer Sel" row 17, "Layer Hide" row 18.
  auto pick = [](int row) { return move(470, 14) + click(470, 14) + move(480, 10 * row + 9) + click(480, 10 * row + 9); };
  struct Case {
    std::string typed, picked;
  } cases[] = {
      {"type LT\ntype 1\n", pick(9) + "type 1\n"},
      {"type LS\n" + typed("3"), pick(17) + typed("3")},
      {"type LH\n" + typed("2"), pick(18) + typed("2")},
  };
  for (const auto& c : cases) {
    // Separate sessions, so that neither route starts from settings or lines the other has
    // changed.
    Session a, b;
    const auto t = a.run(load(a, layered()) + c.typed + kPark);
    const auto p = b.run(load(b, layered()) + c.picked + kPark);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(p.status, 0) << p.errors;
    for (const char* k : {"currentLineType", "currentLayer"}) EXPECT_EQ(p.dump["settings"][k], t.dump["settings"][k]) << k;
    // Equal tables also mean the same slot order after LH, not just the same lines hidden.
    EXPECT_EQ(p.dump["lines"], t.dump["lines"]);
    EXPECT_EQ(p.dump["settings"]["lastCommand"], t.dump["settings"]["lastCommand"]);
  }
}
