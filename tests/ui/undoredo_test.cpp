// Undo and redo as a user meets them: Ctrl+Z and Ctrl+Y at the command line after every kind of change, under each memory method.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/drawing.h"
#include "support/replay.h"

using nlohmann::json;
using replay::click;
using replay::move;
using replay::Session;

namespace {

const std::string kPark = "move 600 390\n";
const std::string kUndo = "key Code-26\n", kRedo = "key Code-25\n";

std::string typed(const std::string& text) { return "type " + text + "\nkey Enter\n"; }
std::string line(int x1, int y1, int x2, int y2) { return click(x1, y1) + click(x2, y2) + "click middle\n"; }
// The menu bar's title at column x, then the menu's row.
std::string menuPick(int x, int row) { return move(x, 14) + click(x, 14) + move(x + 10, 10 * row + 9) + click(x + 10, 10 * row + 9); }

// What a step gives back: the tables, the counts and capacities, and the settings the drawing carries.
json drawingOf(const json& dump) {
  json out;
  for (const char* k : {"lines", "strokes", "circles", "blocks", "lineCount", "textStrokeCount", "circleCount",
                        "blockCount", "blockLineCount", "lineCapacity", "textStrokeCapacity", "journalCount"})
    out[k] = dump[k];
  for (const char* k : {"currentLayer", "currentLineType", "textSize", "textWidthFactor", "textLineSpacing",
                        "unitsName", "decimalPlaces", "arrowType", "zoom", "offsetX", "offsetY"})
    out[k] = dump["settings"][k];
  return out;
}

// The texts the undo and redo keys left on the prompt row, in order.
std::vector<std::string> undoMessages(const std::vector<replay::DrawnText>& texts) {
  std::vector<std::string> out;
  for (const auto& t : texts)
    if (t.x == 10 && t.y == 420 && t.colour == 14 &&
        (t.text.rfind("Undone: ", 0) == 0 || t.text.rfind("Redone: ", 0) == 0 || t.text.rfind("Nothing to ", 0) == 0))
      out.push_back(t.text);
  return out;
}

int beeps(const json& dump) {
  int n = 0;
  for (const auto& b : dump["beeps"]) n += b == json::array({2000, 2}) ? 1 : 0;
  return n;
}

// The files the chain below reads: points for DI, a script that reads other points, a plot file.
void writeInputs(const Session& s) {
  s.writeFile("D.PDI", "\"OR0,0\"\r\n\"LI 10,10,300,200\"\r\n\"CI 50,50,10\"\r\n");
  s.writeFile("E.PDI", "\"OR0,0\"\r\n\"LI 20,300,200,20\"\r\n");
  s.writeFile("SCRIPT/DRAW.SCR", "Draw\r\nOUT.TXT\r\n*DI E.PDI\r\n");
  s.writeFile("ONE.PLT", "IN;SP1;PU100,100;PD2000,2000;PU;");
}

struct Step {
  const char* message;  // what undoing it says after "Undone: "; nullptr: no step (the drawing is as before)
  std::string events;
};

// Every kind of change, one after another, with a few commands between that change nothing of the
// drawing (saves, writes, the double-line mode).
const std::vector<Step>& chain() {
  static const std::vector<Step> steps = {
      {"Line segment", click(100, 100) + click(200, 100)},
      {"Line segment", click(200, 200) + "click middle\n"},
      {nullptr, "type DD\n"},
      {"Line segment", click(400, 100) + click(500, 100)},
      {"Line segment", click(500, 200) + "click middle\n"},  // its corner joined to the segment before
      {"CI-Circle", "type CI\n" + click(300, 200) + typed("20")},
      {"TP-Text Place", "type TP\n" + click(200, 300) + "type AB\nkey Esc\n"},
      {"TE-Text Erase", "type TE\n" + click(190, 280) + click(230, 310)},
      {"TP-Text Place", "type TP\n" + click(150, 230) + "type CD\nkey Esc\n"},
      {"RE-Rectangle", "type RE\n" + click(400, 250) + click(450, 300)},
      {"OE-Object Erase", "type OE\n" + click(150, 101)},
      {"ER-Erase Last", "type ER\n"},
      {"UE-Unerase", "type UE\n"},
      {"WM-Window Move", "type WM\n" + click(90, 90) + click(250, 260) + click(110, 110) + typed("20,10")},
      {"DX-Dimension X", "type DX\n" + click(100, 100) + click(200, 100) + click(150, 60)},
      {"BC-Block Create", "type BC\n" + click(380, 240) + click(460, 310) + click(400, 250) + typed("door")},
      {nullptr, "type BS\n" + typed("door")},
      {"BP-Block Place", "type BP\n" + click(80, 19) + click(500, 100)},
      {"BU-Block Unload", "type BU\n" + click(80, 19)},
      {"BL-Block Load", "type BL\n" + typed("door")},
      {"LS-Layer Select", "type LS\n" + typed("2")},
      {"LH-Layer Hide", "type LH\n" + typed("1")},
      {"DI-Data In", "type DI\n" + typed("D.PDI")},
      {"RS-Run Script", "type RS\n" + typed("draw.scr")},
      {nullptr, "type DF\n" + typed("first")},
      {"DZ-Drawing Resize", "type DZ\n" + click(100, 100) + click(200, 100) + typed("50")},
      {nullptr, "type DS\n" + typed("first")},
      {"ED-Erase Drawing", "type ED\ntype Y\n"},
      {"DL-Drawing Load", "type DL\n" + typed("first") + move(10, 30)},
      {"RX-Read DXF", "type RX\n" + typed("first") + move(10, 30)},
      {"LP-Load Plot", "type LP\n" + typed("one") + move(10, 30)},
  };
  return steps;
}

std::string at(int i) { return "s" + std::to_string(i) + ".json"; }

}  // namespace

// The whole chain taken back step by step to the empty drawing and given again to the end, under each
// memory method: every step gives back exactly the drawing before it, and again the one after it.
TEST(Undo, EveryKindOfStepTakenBackAndGivenAgainUnderEachMemoryMethod) {
  const auto& steps = chain();
  std::vector<int> kept;  // the steps that are steps, in order
  for (int i = 0; i < static_cast<int>(steps.size()); ++i)
    if (steps[static_cast<std::size_t>(i)].message) kept.push_back(i);
  for (const int method : {0, 1, 2}) {
    SCOPED_TRACE("memory method " + std::to_string(method));
    Session s;
    replay::writeConfig(s, method);
    writeInputs(s);
    std::string events = "key Enter\n" + kPark + replay::dump(s, "s0.json");
    for (std::size_t i = 0; i < steps.size(); ++i) events += steps[i].events + kPark + replay::dump(s, at(static_cast<int>(i) + 1));
    events += replay::texts(s, "flush.json");
    for (std::size_t k = 0; k < kept.size(); ++k) events += kUndo + replay::dump(s, "u" + std::to_string(k) + ".json");
    events += kUndo;
    for (std::size_t k = 0; k < kept.size(); ++k) events += kRedo + replay::dump(s, "r" + std::to_string(k) + ".json");
    events += kRedo + replay::texts(s, "messages.json");
    const auto r = s.run(events + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;

    std::vector<json> state;
    for (std::size_t i = 0; i <= steps.size(); ++i) state.push_back(drawingOf(replay::readJson(s.path(at(static_cast<int>(i))))));
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const bool step = steps[i].message != nullptr;
      EXPECT_EQ(state[i] != state[i + 1], step) << "step " << i + 1 << (step ? " changes the drawing" : " changes nothing");
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
      const auto i = static_cast<std::size_t>(kept[kept.size() - 1 - k]);
      EXPECT_EQ(drawingOf(replay::readJson(s.path("u" + std::to_string(k) + ".json"))), state[i])
          << "undoing " << steps[i].message << " gives back the drawing before it";
      expected.push_back(std::string("Undone: ") + steps[i].message);
    }
    expected.push_back("Nothing to undo");
    for (std::size_t k = 0; k < kept.size(); ++k) {
      const auto i = static_cast<std::size_t>(kept[k]);
      EXPECT_EQ(drawingOf(replay::readJson(s.path("r" + std::to_string(k) + ".json"))), state[i + 1])
          << "redoing " << steps[i].message << " gives back the drawing after it";
      expected.push_back(std::string("Redone: ") + steps[i].message);
    }
    expected.push_back("Nothing to redo");
    EXPECT_EQ(undoMessages(replay::readTexts(s.path("messages.json"))), expected);
    EXPECT_EQ(beeps(r.dump), 2) << "nothing to undo and nothing to redo each beep";
    // (The disk method clears the flag whenever it writes a set to its swap file, the dump's included.)
    if (method != 2) {
      EXPECT_EQ(r.dump["settings"]["drawingChanged"], -1) << "a drawing given back is unsaved work";
    }
  }
}

// A new change drops the steps that could be redone; a view command is no change and keeps them.
TEST(Undo, ANewChangeDropsWhatCouldBeRedone) {
  Session s;
  replay::writeConfig(s);
  const auto r = s.run("key Enter\n" + line(100, 100, 200, 100) + line(100, 150, 200, 150) + kUndo + "type ZI\n" +
                       click(320, 200) + kRedo + replay::dump(s, "redone.json") + kUndo + line(300, 300, 400, 300) + kRedo +
                       replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(replay::readJson(s.path("redone.json"))["lineCount"], 2) << "ZI left the step to redo";
  const auto lines = replay::rows(r.dump["lines"]);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (replay::Row{100, 100, 200, 100, 12, 1}));
  EXPECT_NE(lines[1], (replay::Row{100, 150, 200, 150, 12, 1})) << "the new line took the undone one's place for good";
  EXPECT_EQ(undoMessages(replay::readTexts(s.path("t.json"))).back(), "Nothing to redo");
  EXPECT_EQ(beeps(r.dump), 1);
}

// View commands and the wheel are not steps: undo takes back the change before them and leaves the
// view alone.
TEST(Undo, TheViewStaysWhereTheUserPutIt) {
  Session s;
  replay::writeConfig(s);
  const auto r = s.run("key Enter\n" + line(100, 100, 200, 100) + "type ZI\n" + click(150, 100) + kPark +
                       replay::dump(s, "zoomed.json") + kUndo + replay::dump(s, "undone.json") +
                       line(300, 300, 400, 300) + move(300, 200) + "wheel up\n" + kPark +
                       replay::dump(s, "wheeled.json") + menuPick(410, 8) + kPark + kUndo + replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto zoomed = replay::readJson(s.path("zoomed.json"))["settings"];
  const auto undone = replay::readJson(s.path("undone.json")), wheeled = replay::readJson(s.path("wheeled.json"));
  ASSERT_NE(zoomed["zoom"], 1);
  EXPECT_EQ(undone["lineCount"], 0) << "the line undone after ZI";
  for (const char* k : {"zoom", "offsetX", "offsetY"}) EXPECT_EQ(undone["settings"][k], zoomed[k]) << k;
  ASSERT_NE(wheeled["settings"]["zoom"], zoomed["zoom"]) << "the wheel zoomed";
  EXPECT_EQ(r.dump["lines"], wheeled["lines"]) << "ER, picked from the menu after the wheel, undone";
  for (const char* k : {"zoom", "offsetX", "offsetY"}) EXPECT_EQ(r.dump["settings"][k], wheeled["settings"][k]) << k;
  EXPECT_EQ(undoMessages(replay::readTexts(s.path("t.json"))),
            (std::vector<std::string>{"Undone: Line segment", "Undone: ER-Erase Last"}));
}

// A drawing replaced by a load comes back with its name and the view it was seen in.
TEST(Undo, ALoadTakenBackBringsBackTheDrawingItsNameAndView) {
  Session s;
  replay::writeConfig(s);
  const auto r = s.run("key Enter\n" + line(100, 100, 300, 300) + "type DS\n" + typed("other") + "type ED\ntype Y\n" +
                       line(50, 60, 70, 80) + "type DS\n" + typed("mine") + "type ZI\n" + click(60, 70) + kPark +
                       replay::dump(s, "before.json") + "type DL\n" + typed("other") + move(10, 30) + kPark +
                       replay::dump(s, "loaded.json") + kUndo + replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto before = replay::readJson(s.path("before.json")), loaded = replay::readJson(s.path("loaded.json"));
  ASSERT_NE(loaded["lines"], before["lines"]);
  ASSERT_NE(loaded["settings"]["zoom"], before["settings"]["zoom"]) << "the load fitted its drawing";
  EXPECT_EQ(r.dump["lines"], before["lines"]);
  EXPECT_EQ(r.dump["settings"]["drawingName"], "MINE");
  for (const char* k : {"zoom", "offsetX", "offsetY"}) EXPECT_EQ(r.dump["settings"][k], before["settings"][k]) << k;
  EXPECT_TRUE(replay::hasText(replay::readTexts(s.path("t.json")), 284, 460, 14, "Dwg name MINE.DWG"));
}

// The two keys belong to "Enter Command": a command waiting for a point or a text reads past them.
TEST(Undo, AtAnyOtherPromptTheKeysDoNothing) {
  Session s;
  replay::writeConfig(s);
  const auto r = s.run("key Enter\n" + line(100, 100, 200, 100) + "type RE\n" + kUndo + kRedo + click(300, 250) +
                       kUndo + click(350, 300) + "type TP\n" + click(200, 300) + "type A\n" + kUndo + "type B\n" +
                       kRedo + "key Esc\n" + replay::dump(s, "done.json") + "type TP\n" + click(200, 340) +
                       "type AB\nkey Esc\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto done = replay::readJson(s.path("done.json"));
  EXPECT_EQ(done["lineCount"], 5) << "the line and the rectangle";
  // The same text typed again 40 pixels lower: the keys put nothing into the first.
  const auto strokes = replay::rows(r.dump["strokes"]);
  ASSERT_EQ(strokes.size() % 2, 0u);
  const std::size_t half = strokes.size() / 2;
  ASSERT_EQ(done["strokes"].size(), half);
  for (std::size_t i = 0; i < half; ++i) {
    EXPECT_FLOAT_EQ(strokes[i][0], strokes[half + i][0]);
    EXPECT_FLOAT_EQ(strokes[i][1] + 40, strokes[half + i][1]);
  }
  EXPECT_EQ(beeps(done), 0);
}

// A pick in the pull-down menu is a step like the typed command, named alike.
TEST(Undo, ACommandPickedFromTheMenuIsTakenBack) {
  Session s;
  replay::writeConfig(s);
  const auto r = s.run("key Enter\n" + line(100, 100, 200, 100) + menuPick(470, 1) + click(300, 250) + click(350, 300) +
                       kPark + replay::dump(s, "drawn.json") + kUndo + replay::texts(s, "t.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(replay::readJson(s.path("drawn.json"))["lineCount"], 5) << "the menu's first Draw entry drew the rectangle";
  EXPECT_EQ(r.dump["lineCount"], 1);
  EXPECT_EQ(undoMessages(replay::readTexts(s.path("t.json"))), std::vector<std::string>{"Undone: RE-Rectangle"});
}

// What undo leaves on the screen is what a repaint of the drawing before the step shows.
TEST(Undo, TheScreenShowsTheDrawingGivenBack) {
  Session s;
  replay::writeConfig(s);
  const auto r = s.run("key Enter\n" + line(100, 100, 200, 100) + "type CI\n" + click(150, 200) + typed("30") +
                       "type TP\n" + click(120, 250) + "type AB\nkey Esc\ntype RD\n" + kPark +
                       replay::shot(s, "before.png") + "type WM\n" + click(90, 90) + click(250, 270) + click(100, 100) +
                       typed("100,-50") + kPark + kUndo + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(replay::differingPixels(replay::readPng(s.path("before.png")), r.screen, "undo-screen", 1, 15, 638, 406), 0);
}

// ER and UE keep their own stack of erased lines, and undoing either puts that stack back too.
TEST(Undo, EraseLastAndUneraseWorkAsBeforeAndAreStepsThemselves) {
  Session s;
  replay::writeConfig(s);
  const auto r = s.run("key Enter\n" + line(100, 100, 200, 100) + line(100, 150, 200, 150) + "type ER\ntype ER\n" +
                       kUndo + replay::dump(s, "one.json") + "type UE\n" + replay::dump(s, "two.json") + kUndo + kUndo +
                       "type UE\ntype UE\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(replay::readJson(s.path("one.json"))["lineCount"], 1) << "the second ER taken back";
  EXPECT_EQ(replay::readJson(s.path("two.json"))["lineCount"], 2) << "UE brings back the line the first ER erased";
  EXPECT_EQ(replay::rows(r.dump["lines"]), (std::vector<replay::Row>{{100, 100, 200, 100, 12, 1}, {100, 150, 200, 150, 12, 1}}))
      << "with UE and the ER before it taken back, the two UEs find the two erased lines";
}

// A recorded session writes the two keys so that its replay undoes and redoes alike.
TEST(Undo, ARecordingReplaysTheKeys) {
  Session s;
  replay::writeConfig(s);
  const auto first = s.run("key Enter\n" + line(100, 100, 200, 100) + line(100, 150, 200, 150) + kUndo + kUndo + kRedo +
                               kPark,
                           {"--record", s.path("rec.events")});
  ASSERT_EQ(first.status, 0) << first.errors;
  const std::string recorded = s.readFile("rec.events");
  EXPECT_NE(recorded.find("key Code-26\n"), std::string::npos);
  EXPECT_NE(recorded.find("key Code-25\n"), std::string::npos);
  ASSERT_EQ(first.dump["lineCount"], 1);
  const auto again = s.run(recorded);
  ASSERT_EQ(again.status, 0) << again.errors;
  EXPECT_EQ(again.dump["lines"], first.dump["lines"]);
  EXPECT_EQ(again.dump["beeps"], first.dump["beeps"]);
}

// On the screen blanked after 900 idle seconds the two keys wake it, as any key does, and undo nothing.
TEST(Undo, TheKeysWakeABlankedScreenAndUndoNothing) {
  Session s;
  replay::writeConfig(s);
  const auto r = s.run("key Enter\n" + line(100, 100, 200, 100) + kPark + "wait 901\n" + replay::shot(s, "blank.png") +
                       kUndo + replay::shot(s, "woken.png"));
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(replay::readPng(s.path("blank.png")).count(0, 0, 639, 479, 0), 640 * 480) << "the screen was blanked";
  EXPECT_EQ(replay::readPng(s.path("woken.png")).count(100, 100, 200, 100, 12), 101) << "the line is shown again";
  EXPECT_EQ(r.dump["lineCount"], 1);
}
