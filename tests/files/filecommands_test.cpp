// Saving, loading, the name rules, the chooser, quitting and the recovery of unsaved work.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/littleendian.h"
#include "support/replay.h"

using replay::hasText;
using replay::Session;

namespace {
// Two lines, then the chain ends.
const char* kDraw = "key Enter\nclick left 100 200\nclick left 200 250\nclick left 300 150\nclick middle\n";

// Lists the top level of the session directory, names only and in no fixed order. The iterator
// does not descend, so a file saved under sub/ has to be looked for with exists().
std::vector<std::string> dirEntries(const Session& s) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(s.dir())) out.push_back(e.path().filename().string());
  return out;
}

// A version-1 drawing (integer-led records) holding the line (100, 100)-(300, 300).
std::string recordLayoutDrawing() {
  // The string comes to 50 bytes: five 2-byte integers and ten 4-byte floats.
  // ADamagedFileLoadsWhatItCanAndSaysSoUntilAKey cuts 20 off the end, so a change of length here
  // moves that cut.
  std::string f;
  const auto putInt = [&](std::int16_t v) { f += le::Writer().i16(v).str(); };
  const auto putFloat = [&](float v) { f += le::Writer().f32(v).str(); };
  putInt(24000);
  putInt(1);
  putInt(1);
  // The 15 stands before the coordinates and the 1 after them, while the dump lists the same line
  // as 100, 100, 300, 300, 15, 1. A reader that mixed up the two orders would fail the load test
  // below.
  for (float v : {0.0f, 0.0f, 0.0f, 0.0f, 15.0f, 100.0f, 100.0f, 300.0f, 300.0f, 1.0f}) putFloat(v);
  putInt(0);
  putInt(0);
  return f;
}

// Looks for leftovers of an interrupted save by the letters "tmp" in the name. text1.tmp is let
// through because the program keeps that file itself and it goes only on quitting, as
// QuitWithoutSavingCleansUp checks.
bool anyTemporary(const Session& s) {
  for (const auto& n : dirEntries(s))
    if (n.find("tmp") != std::string::npos && n != "text1.tmp") return true;
  return false;
}
}  // namespace

TEST(DrawingFiles, SaveThenLoadInALaterRunGivesTheSameDrawing) {
  Session s;
  // Each run() starts the program anew in the same session directory, so the drawing can reach the
  // second run only through the file.
  const auto saved = s.run(std::string(kDraw) + "type DS\ntype house\nkey Enter\n");
  ASSERT_EQ(saved.status, 0) << saved.errors;
  ASSERT_TRUE(s.exists("HOUSE.DWG"));
  EXPECT_EQ(saved.dump["settings"]["drawingName"], "HOUSE");
  EXPECT_EQ(saved.dump["settings"]["drawingChanged"], 0);
  // 52 + 4L header (units "FIS") + 24 per line + two zero counts.
  EXPECT_EQ(s.readFile("HOUSE.DWG").size(), 52u + 12u + 48u + 8u);

  std::filesystem::rename(s.path("HOUSE.DWG"), s.path("house.dwg"));  // found whatever its case
  const auto loaded = s.run("key Enter\ntype DL\ntype house\nkey Enter\nmove 10 30\n");
  // Stops here on a failed run, since the comparisons below would then read a dump that says
  // nothing about loading.
  ASSERT_EQ(loaded.status, 0) << loaded.errors;
  EXPECT_EQ(loaded.dump["lines"], saved.dump["lines"]);
  EXPECT_EQ(loaded.dump["settings"]["drawingName"], "HOUSE");
  // The view is fitted to the stored extents: x 100..300 over the drawing width.
  EXPECT_FLOAT_EQ(loaded.dump["settings"]["zoom"].get<float>(), 639.0f / 200.0f * 0.98f);
}

TEST(DrawingFiles, NameRules) {
  struct Case {
    const char* entry;
    const char* message;  // nullptr: saved
    const char* file;
    const char* name;  // drawingName afterwards
  } cases[] = {
      {"abcdefghi", "Only 8 letters allowed in name", nullptr, "UNTITLED"},
      {"ab cd", "Illegal letter (use A-Z 0-9)", nullptr, "UNTITLED"},
      {"ab.c#", nullptr, "AB.DWG", "AB"},
      {"sub\\plan_1-b", nullptr, "sub/PLAN_1-B.DWG", "SUB\\PLAN_1-B"},
      // With an extension the directory is dropped with it.
      {"sub\\plan.dwg", nullptr, "PLAN.DWG", "PLAN"},
      {"", nullptr, "UNTITLED.DWG", "UNTITLED"},  // Enter saves under the drawing's name
      // A directory alone names no file (it saved "/.DWG" at the host's root).
      {"\\", "Illegal letter (use A-Z 0-9)", nullptr, "UNTITLED"},
      {"sub\\", "Illegal letter (use A-Z 0-9)", nullptr, "UNTITLED"},
  };
  for (const auto& c : cases) {
    Session s;
    std::filesystem::create_directories(s.path("sub"));
    const std::string entry = *c.entry ? std::string("type ") + c.entry + "\n" : "";
    const auto r = s.run(std::string(kDraw) + "type DS\n" + entry + "key Enter\nmove 10 30\ntexts " +
                         s.path("t.json") + "\nmove 20 30\n");
    ASSERT_EQ(r.status, 0) << c.entry << r.errors;
    const auto texts = replay::readTexts(s.path("t.json"));
    EXPECT_TRUE(hasText(texts, 10, 432, 14, "Enter saves as (UNTITLED)")) << c.entry;
    EXPECT_TRUE(hasText(texts, 10, 432, 0, "Enter saves as (UNTITLED)")) << c.entry << ": the hint is removed";
    EXPECT_EQ(r.dump["settings"]["drawingName"], c.name) << c.entry;
    if (c.message) {
      EXPECT_TRUE(hasText(texts, 10, 428, 14, c.message)) << c.entry;
      EXPECT_TRUE(hasText(texts, 10, 428, 0, c.message)) << c.entry << ": removed after its time";
      ASSERT_FALSE(r.dump["beeps"].empty());
      EXPECT_EQ(r.dump["beeps"][0], nlohmann::json::array({2000, 1}));
      for (const auto& n : dirEntries(s)) EXPECT_EQ(n.find(".DWG"), std::string::npos) << c.entry << ": nothing saved";
    } else {
      EXPECT_TRUE(s.exists(c.file)) << c.entry;
      EXPECT_TRUE(hasText(texts, 284, 460, 14, std::string("Dwg name ") + c.name + ".DWG")) << c.entry;
    }
  }
  Session s;
  std::filesystem::create_directories(s.path("sub"));
  s.run(std::string(kDraw) + "type DS\ntype sub\\plan.dwg\nkey Enter\n");
  EXPECT_FALSE(s.exists("sub/PLAN.DWG"));
}

// "..\\UP1" is a name one directory up: its dots are a directory's, not an extension, so every
// saving command gives it its own extension there, and DL finds the drawing by the same entry.
TEST(DrawingFiles, ADotInADirectoryPartIsNoExtension) {
  struct Case {
    const char* code;
    const char* after;  // events after the name
    const char* file;   // in the directory above the start directory
  } cases[] = {
      {"DS", "", "UP1.DWG"},
      {"DF", "", "UP1.DXF"},
      {"ST", "", "UP1.PDI"},
      {"DO", "click left 10 20\nkey Esc\n", "UP1.DO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Session s;
    s.startIn("work");
    const auto r = s.run(std::string(kDraw) + "type " + c.code + "\ntype ..\\UP1\nkey Enter\n" + c.after +
                         "move 10 30\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(s.exists(c.file));
    std::vector<std::string> inside;
    for (const auto& e : std::filesystem::directory_iterator(s.path("work"))) inside.push_back(e.path().filename().string());
    EXPECT_EQ(inside, std::vector<std::string>{}) << "nothing in the start directory";
    if (std::string(c.code) != "DS") continue;
    EXPECT_EQ(r.dump["settings"]["drawingName"], "..\\UP1");
    const auto loaded = s.run("key Enter\ntype DL\ntype ..\\up1\nkey Enter\nmove 10 30\ntexts " +
                              s.path("t.json") + "\nmove 20 30\n");
    ASSERT_EQ(loaded.status, 0) << loaded.errors;
    EXPECT_EQ(loaded.dump["lines"], r.dump["lines"]);
    EXPECT_EQ(loaded.dump["settings"]["drawingName"], "..\\UP1");
    EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 284, 460, 14, "Dwg name ..\\UP1.DWG"));
  }
}

// The lower-case "o" row shows that O counts as yes beside Y, and that the case of the answer does
// not matter.
TEST(DrawingFiles, OverwriteQuestion) {
  struct Case {
    const char* key;
    bool overwritten;
  } cases[] = {{"Y", true}, {"o", true}, {"N", false}};
  for (const auto& c : cases) {
    Session s;
    s.writeFile("HOUSE.DWG", "old bytes");
    // The first texts command comes while the question is still open and the second after the
    // answer, so each check below can tell what was drawn before the key from what was drawn after
    // it.
    const auto r = s.run(std::string(kDraw) + "type DS\ntype house\nkey Enter\ntexts " + s.path("t.json") +
                         "\nkey " + c.key + "\nmove 10 30\ntexts " + s.path("after.json") + "\nmove 20 30\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto asked = replay::readTexts(s.path("t.json"));
    EXPECT_TRUE(hasText(asked, 10, 420, 14, "(HOUSE.DWG) exists, overwrite?"));
    EXPECT_TRUE(hasText(asked, 284, 460, 0, "Dwg name UNTITLED.DWG")) << "the old name's field is removed first";
    // Any change to the bytes counts as overwritten. For N the file must still hold exactly the
    // old text.
    EXPECT_EQ(s.readFile("HOUSE.DWG") != "old bytes", c.overwritten) << c.key;
    EXPECT_EQ(r.dump["settings"]["drawingName"], "HOUSE") << "the new name stays either way";
    const auto after = replay::readTexts(s.path("after.json"));
    EXPECT_TRUE(hasText(after, 10, 420, 0, "(HOUSE.DWG) exists, overwrite?")) << c.key;
    EXPECT_TRUE(hasText(after, 284, 460, 14, "Dwg name HOUSE.DWG")) << c.key << ": and is shown";
  }
}

TEST(DrawingFiles, LoadReportsAMissingFile) {
  // Loading treats an extension differently from saving: it is kept and .DWG is added again. So
  // "house.dwg" looks for HOUSE.DWG.DWG and fails, although HOUSE.DWG is there.
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {{"nothere", "File (NOTHERE.DWG) not found"}, {"house.dwg", "File (HOUSE.DWG.DWG) not found"}};
  for (const auto& c : cases) {
    Session s;
    // Puts HOUSE.DWG on disk first, so that the second row fails because of the name that was
    // built and not because there is no drawing to find.
    s.run(std::string(kDraw) + "type DS\ntype house\nkey Enter\n");
    // Draws the two lines again before the failed load. Without them a load that wrongly cleared
    // the drawing could not be told from one that left it alone.
    const auto r = s.run(std::string(kDraw) + "type DL\ntype " + c.typed + "\nkey Enter\ntexts " +
                         s.path("t.json") + "\nkey Enter\nmove 10 30\n");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, c.message)) << c.typed;
    EXPECT_EQ(r.dump["lineCount"], 2) << "the drawing is untouched";
  }
}

TEST(DrawingFiles, ALoadEndsTheChainAndTakesTheCrosshairAwayWithTheOldDrawing) {
  // A record layout is not drawn after loading, so whatever the load leaves in the drawing area
  // is the load's own doing.
  Session s;
  s.writeFile("OLD.DWG", recordLayoutDrawing());
  // The two clicks draw a line and leave the chain open at (200, 300), and the move puts the
  // crosshair at (400, 300) with a rubber band behind it. The load must clear all of that. The
  // later moves finish at (300, 100), which is where the one permitted crosshair stands in the
  // screenshot.
  const auto r = s.run("key Enter\nclick left 100 300\nclick left 200 300\nmove 400 300\ntype DL\ntype old\n"
                       "key Enter\nmove 300 100\nmove 310 100\nmove 300 100\nscreenshot " +
                       s.path("loaded.png") + "\nclick left 500 100\nmove 510 100\nmove 500 100\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lines"], nlohmann::json::parse("[[100, 100, 300, 300, 15, 1]]"))
      << "the first click after the load starts a new chain instead of ending the old one";
  // One point is set and it is the click at x = 500, so that click opened a chain. Had the old
  // chain survived, it would have drawn a second line from the old anchor.
  EXPECT_EQ(r.dump["settings"]["pointState"], 1);
  EXPECT_FLOAT_EQ(r.dump["settings"]["anchorPointX"].get<float>(), 500.0f);
  // Only the crosshair at (300, 100) is left: no crosshair at (400, 300), no rubber band from (200, 300).
  const auto loaded = replay::readPng(s.path("loaded.png"));
  // Both corners are included: x 1 to 638 gives 638 columns and y 101 to 407 gives 307 rows. One
  // coloured pixel in each row is the crosshair's column at x = 300, hence 307. A leftover row at
  // y = 300 or a slanted band would raise the number.
  const int below = loaded.count(1, 101, 638, 407, 0), belowArea = 638 * 307;
  EXPECT_EQ(belowArea - below, 307) << "only the crosshair's own column below its row";
  // Columns 301 to 638 are 338 and rows 15 to 99 are 85, and all of them must be 0. The old
  // crosshair's column at x = 400 would pass through here.
  EXPECT_EQ(loaded.count(301, 15, 638, 99, 0), 338 * 85) << "nothing right of the crosshair above its row";
}

TEST(DrawingFiles, FailedSaveKeepsTheOldFileAndTheDrawing) {
  struct Case {
    std::vector<std::string> args;
    const char* entry;
    const char* line;
  } cases[] = {{{"--fail-writes", "61"}, "house", "DISK IS FULL"},
               {{}, "nodir\\house", "PATH NOT FOUND"},
               {{"--fail-writes", "75"}, "house", "Error 75 Occured"}};
  for (const auto& c : cases) {
    Session s;
    s.writeFile("HOUSE.DWG", "old bytes");
    // Y agrees to the overwrite question that the existing HOUSE.DWG raises, so the old bytes must
    // survive even when the user has already given them up. Enter then answers "press any key"
    // before drawing goes on.
    const auto r = s.run(std::string(kDraw) + "type DS\ntype " + c.entry + "\nkey Enter\nkey Y\ntexts " +
                             s.path("t.json") + "\nkey Enter\nclick left 400 300\nclick left 450 300\n",
                         c.args);
    ASSERT_EQ(r.status, 0) << r.errors;
    const auto texts = replay::readTexts(s.path("t.json"));
    EXPECT_TRUE(hasText(texts, 200, 200, 15, c.line)) << c.line;
    EXPECT_TRUE(hasText(texts, 200, 216, 14, "Drawing not saved, press any key")) << c.line;
    EXPECT_EQ(s.readFile("HOUSE.DWG"), "old bytes");
    EXPECT_FALSE(anyTemporary(s));
    // -1 is the flag's true value, and a successful save sets it to 0. It must stay set here, or
    // the unsaved work would count as saved.
    EXPECT_EQ(r.dump["settings"]["drawingChanged"], -1);
    // kDraw ends its chain after two lines, so the two further clicks make exactly one more: 2 + 1
    // = 3.
    EXPECT_EQ(r.dump["lineCount"], 3) << "the program went on and drew another line";
  }
}

TEST(Chooser, PagesOfEighteenWithMoreAndSortedNames) {
  Session s;
  s.run(std::string(kDraw) + "type DS\ntype b1\nkey Enter\n");
  const std::string bytes = s.readFile("B1.DWG");
  // Starts at 2 because the run above has already saved B1. That makes 19 drawings, one more than
  // a page holds, so B9, the last in sorting order, falls alone on the second page.
  for (int i = 2; i <= 19; ++i) s.writeFile("B" + std::to_string(i) + ".DWG", bytes);
  s.writeFile("notes.txt", "not listed");
  const auto r = s.run("key Enter\ntype DL\ntexts " + s.path("p1.json") + "\nclick right 30 100\ntexts " +
                       s.path("p2.json") + "\nclick right 30 100\ntexts " + s.path("p3.json") + "\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  // Rows are 10 pixels apart from y = 16, so row 18 is at 16 + 17 * 10 = 186, with More at 196 and
  // Exit at 206. B1, B10 to B19 and B2 to B8 fill the 18 rows. The first row may be highlighted,
  // in which case its text is drawn in 1 instead of 7.
  const auto p1 = replay::readTexts(s.path("p1.json"));
  // Sorted by the character codes of the padded names: B1, B10..B19, B2, B3...
  EXPECT_TRUE(hasText(p1, 7, 16, 7, "B1") || hasText(p1, 7, 16, 1, "B1"));
  EXPECT_TRUE(hasText(p1, 7, 26, 7, "B10"));
  EXPECT_TRUE(hasText(p1, 7, 116, 7, "B19"));
  EXPECT_TRUE(hasText(p1, 7, 126, 7, "B2"));
  EXPECT_TRUE(hasText(p1, 7, 186, 7, "B8"));
  EXPECT_TRUE(hasText(p1, 7, 196, 7, "More.*.d"));
  EXPECT_TRUE(hasText(p1, 7, 206, 7, "Exit"));
  EXPECT_TRUE(hasText(p1, 10, 436, 15, "Path="));
  const auto p2 = replay::readTexts(s.path("p2.json"));
  EXPECT_TRUE(hasText(p2, 7, 16, 7, "B9"));
  // B10 was in the first texts file and is missing from this one, so each texts command reports
  // only what was drawn since the one before.
  EXPECT_FALSE(hasText(p2, 7, 26, 7, "B10"));
  const auto p3 = replay::readTexts(s.path("p3.json"));
  EXPECT_TRUE(hasText(p3, 7, 26, 7, "B10")) << "More. on the last page returns to the first";
}

TEST(Chooser, TheBoxItsShadowAndTheHighlightSitAtTheirPixels) {
  Session s;
  s.run(std::string(kDraw) + "type DS\ntype plan\nkey Enter\n");
  // Rows cover y 15 to 24, 25 to 34, 35 to 44 and so on, so y = 40 lies in the third. PLAN is the
  // only drawing in the directory, so the highlight also follows the pointer onto an empty row.
  // The probes at 34, 35, 44 and 45 test both edges of that row.
  const auto r = s.run("key Enter\ntype DL\nmove 30 40\nscreenshot " + s.path("box.png") + "\nkey Esc\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto box = replay::readPng(s.path("box.png"));
  struct Probe {
    int x, y, colour;
    const char* what;
  } probes[] = {
      {2, 100, 1, "the box's left column, outside its frame"},  {3, 100, 15, "the frame's left side"},
      {71, 100, 15, "the frame's right side"},                  {40, 14, 15, "the frame's top"},
      {40, 216, 15, "the frame's bottom"},                      {76, 100, 7, "the shadow's right side"},
      {40, 221, 7, "the shadow's bottom"},                      {77, 100, 0, "right of the shadow"},
      {74, 19, 7, "the shadow's top"},                          {74, 18, 0, "above the shadow"},
      {40, 222, 0, "below the shadow"},                         {4, 35, 7, "row 3 highlighted, top left"},
      {70, 44, 7, "row 3 highlighted, bottom right"},           {40, 34, 1, "row 2 not highlighted"},
      {40, 45, 1, "row 4 not highlighted"},
  };
  for (const auto& p : probes) EXPECT_EQ(box.at(p.x, p.y), p.colour) << p.what << " (" << p.x << ", " << p.y << ")";
}

TEST(Chooser, PickingARowLoadsIt) {
  Session s;
  s.run(std::string(kDraw) + "type DS\ntype plan\nkey Enter\n");
  // y = 18 lies in the first row, where the only drawing is listed. The click alone loads it, with
  // no Enter after it.
  const auto picked = s.run("key Enter\ntype DL\nclick left 30 18\nmove 10 30\n");
  ASSERT_EQ(picked.status, 0) << picked.errors;
  EXPECT_EQ(picked.dump["lineCount"], 2);
  EXPECT_EQ(picked.dump["settings"]["drawingName"], "PLAN");
}

TEST(Chooser, EveryWayOutRestoresTheScreenAndLoadsNothing) {
  struct Case {
    const char* code;
    const char* leave;
    bool pointerToMiddle;
  } cases[] = {
      {"DL", "key Esc", true},
      {"DL", "click middle 30 100", true},
      {"DL", "click left 30 207", true},  // "Exit"
      {"DL", "type pl\nkey Esc", true},  // Escape in the typed name
      {"RS", "key Esc", false},           // RS leaves the pointer where it was
  };
  // One session serves all the rows, since no way out may change anything on disk. The script file
  // gives RS something to list.
  Session s;
  s.run(std::string(kDraw) + "type DS\ntype plan\nkey Enter\n");
  std::filesystem::create_directories(s.path("SCRIPT"));
  s.writeFile("SCRIPT/RUN.SCR", "");
  for (const auto& c : cases) {
    // The pointer is parked at (600, 380) for the first and last pictures, so its row and column
    // stay clear of the counted area. The dump is taken before the final move, which would
    // otherwise overwrite the cursor position that the chooser left.
    const auto r = s.run(std::string("key Enter\nmove 600 380\nscreenshot ") + s.path("before.png") + "\ntype " +
                         c.code + "\nscreenshot " + s.path("open.png") + "\n" + c.leave + "\nwait 1\ndump " +
                         s.path("left.json") + "\nmove 600 380\n");
    ASSERT_EQ(r.status, 0) << c.leave << r.errors;
    const auto before = replay::readPng(s.path("before.png"));
    // Guards the comparisons that follow: if the chooser had not opened, the screen would look
    // restored without anything having been restored.
    EXPECT_GT(replay::readPng(s.path("open.png")).count(0, 14, 100, 230, 1), 5000) << c.leave << ": the box was up";
    EXPECT_EQ(r.screen.count(0, 14, 100, 230, 1), before.count(0, 14, 100, 230, 1)) << c.code << " " << c.leave;
    EXPECT_EQ(r.screen.count(0, 14, 100, 230, 1), 0) << c.code << " " << c.leave << ": the box is gone";
    EXPECT_EQ(r.dump["lineCount"], 0) << c.leave;
    EXPECT_EQ(r.dump["settings"]["drawingName"], "UNTITLED") << c.leave;
    const auto left = replay::readJson(s.path("left.json"));
    EXPECT_EQ(left["settings"]["cursorX"] == 320 && left["settings"]["cursorY"] == 204, c.pointerToMiddle)
        << c.code << " " << c.leave;
  }
}

TEST(Chooser, ATypedDirectoryChangesTheLoadPlotListButNamesADrawingForDL) {
  Session s;
  s.writeFile("plots/a1.plt", "");
  s.writeFile("plots/B2.PLT", "");
  s.writeFile("top.plt", "");
  // The same typed text goes to both commands. LP reads the trailing backslash as a change of
  // directory and lists again, while DL takes it as a name, upper-cases it and adds .DWG.
  const auto r = s.run("key Enter\ntype LP\ntype plots\\\nkey Enter\ntexts " + s.path("lp.json") +
                       "\nkey Esc\ntype DL\ntype plots\\\nkey Enter\ntexts " + s.path("dl.json") +
                       "\nkey Enter\nmove 10 30\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto lp = replay::readTexts(s.path("lp.json"));
  EXPECT_TRUE(hasText(lp, 10, 436, 15, "Path=plots\\")) << "as typed";
  EXPECT_TRUE(hasText(lp, 7, 16, 7, "A1") || hasText(lp, 7, 16, 1, "A1"));
  EXPECT_TRUE(hasText(lp, 7, 26, 7, "B2"));
  // top.plt lies outside plots. Had the old list been kept or merged, TOP would sort after A1 and
  // B2 and stand in this third row.
  EXPECT_FALSE(hasText(lp, 7, 36, 7, "TOP"));
  EXPECT_TRUE(hasText(lp, 7, 196, 7, "More.ots")) << "characters 3 to 5 of the new wildcard";
  // The setting holds the directory without the backslash that was typed, although the Path= line
  // shows it.
  EXPECT_EQ(r.dump["settings"]["plotDirectory"], "plots");
  EXPECT_TRUE(hasText(replay::readTexts(s.path("dl.json")), 10, 420, 14, "File (PLOTS\\.DWG) not found"));
}

TEST(Chooser, OnlyAKeyWithACharacterStartsATypedName) {
  Session s;
  s.run(std::string(kDraw) + "type DS\ntype plan\nkey Enter\n");
  for (const char* key : {"Right", "Enter", "Backspace"}) {
    // The key comes before the name. If it were taken as a character, or ended the entry, PLAN
    // would not be found and the line count would stay 0, since nothing is drawn in this run.
    const auto r = s.run(std::string("key Enter\ntype DL\nkey ") + key + "\ntype plan\nkey Enter\nmove 10 30\n");
    ASSERT_EQ(r.status, 0) << key << r.errors;
    EXPECT_EQ(r.dump["lineCount"], 2) << key << " is not part of the name";
    EXPECT_EQ(r.dump["settings"]["drawingName"], "PLAN") << key;
  }
}

TEST(Recovery, AKilledRunLeavesWorkThatTheNextStartRestores) {
  Session s;
  const auto killed = s.run(std::string(kDraw) + "signal TERM\n");
  EXPECT_EQ(killed.status, 128 + 15);
  EXPECT_TRUE(s.exists("plotwork.fil"));
  EXPECT_TRUE(s.exists("name"));
  EXPECT_TRUE(s.exists("chaiback"));
  EXPECT_EQ(killed.dump["lineCount"], 2);

  const auto restored = s.run("wait 1\nscreenshot " + s.path("restored.png") + "\ntexts " + s.path("t.json") +
                              "\nmove 10 30\n");
  ASSERT_EQ(restored.status, 0) << restored.errors;
  // The crosshair is drawn once, at the centre, and the read-out shows where it is.
  const auto shot = replay::readPng(s.path("restored.png"));
  EXPECT_EQ(shot.count(0, 15, 0, 407, 15), 393 - 1) << "the frame's left edge is crossed by the crosshair's row only";
  EXPECT_EQ(shot.at(320, 100), 14);
  EXPECT_EQ(shot.at(100, 204), 14);
  EXPECT_GT(shot.count(2, 471, 279, 478, 14), 20) << "the read-out";
  EXPECT_EQ(restored.dump["lines"], killed.dump["lines"]);
  EXPECT_TRUE(s.exists("chaiback")) << "kept until the drawing is saved, loaded over or quit";
  const auto texts = replay::readTexts(s.path("t.json"));
  EXPECT_FALSE(hasText(texts, 115, 100, 1, "Korvane v2.1a")) << "no title screen";
  EXPECT_TRUE(hasText(texts, 10, 428, 15, "Working... please wait"));
  EXPECT_TRUE(hasText(texts, 284, 460, 14, "Dwg name UNTITLED.DWG"));
  EXPECT_TRUE(hasText(texts, 10, 428, 15, "Recovered unsaved drawing UNTITLED"));
  EXPECT_NE(restored.dump["settings"]["zoom"].get<float>(), 1.0f) << "zoomed to fit";
}

// Work left behind on purpose before an outside program ran comes back without the recovery notice.
TEST(Recovery, OnlyAKilledRunsWorkIsAnnouncedAsRecovered) {
  Session s;
  s.run(std::string(kDraw) + "signal TERM\n");
  // Rewrites only the name file and keeps the work files of the killed run. The second line is the
  // mark: 1 means put aside before an outside program, 0 means work of a run that may be killed.
  // The new name shows that the title is read from here.
  s.writeFile("name", "PLAN\r\n 1 \r\n");
  const auto back = s.run("wait 1\ntexts " + s.path("t.json") + "\nmove 10 30\n");
  ASSERT_EQ(back.status, 0) << back.errors;
  EXPECT_EQ(back.dump["settings"]["drawingName"], "PLAN");
  for (const auto& t : replay::readTexts(s.path("t.json")))
    EXPECT_EQ(t.text.find("Recovered"), std::string::npos) << t.text;
}

TEST(Recovery, UnsavedWorkIsWrittenEveryFiveMinutesAndNothingElseIsLeftToRestore) {
  // A kill writes unsaved work by itself, so the first row must end without a signal to prove that
  // the timed save did it. The other rows end with one on purpose: even then nothing may be left,
  // because nothing is unsaved. 310 seconds is just past the 300 of five minutes.
  const std::string save = "type DS\ntype plan\nkey Enter\n";
  struct Case {
    const char* what;
    std::string events;
    bool left;
  } cases[] = {
      {"five minutes of unsaved work", std::string(kDraw) + "wait 310\nmove 10 30\n", true},
      {"saved, then five minutes", std::string(kDraw) + save + "wait 310\nsignal TERM\n", false},
      // The files written before the save hold less than the saved drawing.
      {"five minutes, then saved", std::string(kDraw) + "wait 310\nmove 10 30\n" + save + "signal TERM\n", false},
      {"nothing drawn since the start", "key Enter\nwait 310\nmove 10 30\nsignal TERM\n", false},
  };
  for (const auto& c : cases) {
    Session s;
    s.run(c.events);
    EXPECT_EQ(s.exists("chaiback"), c.left) << c.what;
    EXPECT_EQ(s.exists("plotwork.fil"), c.left) << c.what;
  }
}

TEST(Quit, QuitWithoutSavingCleansUp) {
  Session s;
  s.run(std::string(kDraw) + "wait 310\nmove 10 30\n");  // leaves recovery files behind
  ASSERT_TRUE(s.exists("chaiback"));
  // The run starts from the recovered drawing, so no Enter comes first. N declines the save and Q
  // answers the second question, and only then may the files be removed.
  const auto r = s.run("type QU\nkey N\ntexts " + s.path("t.json") + "\nkey Q\n");
  EXPECT_EQ(r.status, 0) << r.errors;
  const auto texts = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(texts, 10, 420, 14, "QUIT!!  Save drawing first?"));
  EXPECT_TRUE(hasText(texts, 10, 420, 14, "(Q)uit or (C)ontinue"));
  for (const char* f : {"text1.tmp", "plotwork.fil", "name", "chaiback"}) EXPECT_FALSE(s.exists(f)) << f;
}

TEST(Quit, YesSavesFirstAndContinueStays) {
  Session s;
  // The second question comes after a save as well, so Y and the name are followed by C. The two
  // clicks then add one line to the two of kDraw.
  const auto r = s.run(std::string(kDraw) + "type QU\nkey Y\ntype plan\nkey Enter\nkey C\nclick left 400 300\n"
                       "click left 450 300\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(s.exists("PLAN.DWG"));
  EXPECT_EQ(r.dump["lineCount"], 3) << "C went back to the drawing";
}

// Answered with C, the last question goes: DS's prompt that follows stands alone on its row.
TEST(Quit, ContinueTakesTheQuestionAway) {
  Session s;
  const auto r = s.run(std::string(kDraw) + "type QU\nkey N\nkey C\nmove 600 390\n" +
                       "screenshot " + s.path("back.png") + "\ntype DS\nscreenshot " +
                       s.path("ds.png") + "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  // The prompt row (10, 420) holds nothing once the answer is given ...
  EXPECT_EQ(replay::readPng(s.path("back.png")).count(1, 420, 279, 427, 14), 0);
  // ... and DS's "File name " only: nothing right of its ten characters.
  const auto ds = replay::readPng(s.path("ds.png"));
  EXPECT_GT(ds.count(10, 420, 10 + 8 * 10 - 1, 427, 14), 0);
  EXPECT_EQ(ds.count(10 + 8 * 10, 420, 279, 427, 14), 0);
}

TEST(DrawingFiles, ADamagedFileLoadsWhatItCanAndSaysSoUntilAKey) {
  Session saved;
  // Saves one real drawing to take the current layout's bytes from, so this row follows the writer
  // if the format changes. The record layout is built by hand.
  saved.run(std::string(kDraw) + "type DS\ntype house\nkey Enter\n");
  struct Case {
    const char* layout;
    std::string bytes;
  } cases[] = {{"current", saved.readFile("HOUSE.DWG")}, {"record", recordLayoutDrawing()}};
  for (auto& c : cases) {
    Session s;
    // The current file is 120 bytes: 64 of header, 48 of lines, 8 of counts. Cut to 100, it loses
    // the counts and the last 12 bytes of the lines. The record file goes from 50 to 30, which
    // leaves three integers and six floats and ends after the first coordinate.
    c.bytes.resize(c.bytes.size() - 20);  // cut inside the line columns or records
    s.writeFile("HOUSE.DWG", c.bytes);
    // The picture and the texts are taken before Space, while the message waits, and r.screen
    // shows the state after it. Both are needed to see that the message stays and then goes.
    const auto r = s.run("key Enter\ntype DL\ntype house\nkey Enter\nscreenshot " + s.path("said.png") +
                         "\ntexts " + s.path("t.json") + "\nkey Space\nmove 10 30\nmove 20 30\nmove 10 30\n");
    ASSERT_EQ(r.status, 0) << c.layout << r.errors;
    EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 428, 14, "Drawing file damaged:")) << c.layout;
    EXPECT_LE(r.dump["lineCount"].get<int>(), 1) << c.layout;
    // Shown until a key: the message and its reason, with the chooser's "Path=" gone from under them.
    const auto said = replay::readPng(s.path("said.png"));
    EXPECT_GT(said.count(10, 428, 279, 435, 14), 50) << c.layout;
    EXPECT_GT(said.count(10, 436, 279, 443, 14), 50) << c.layout << ": the reason";
    // Path= is drawn in colour 15 at y = 436, the same row as the reason, so leftover pixels of it
    // would show through the message.
    EXPECT_EQ(said.count(2, 420, 279, 443, 15), 0) << c.layout;
    EXPECT_EQ(r.screen.count(2, 420, 279, 443, 14), 0) << c.layout << ": gone after the key";
  }
}
