// DI and ST as a user meets them: the records of a point-data file, its origin, colour and text
// settings, full stores, and the drawing written as point data and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "files/pointdata.h"
#include "support/replay.h"

using replay::hasText;
using replay::Session;
using nlohmann::json;

namespace {

// DI with a typed name.
std::string dataIn(const std::string& name) { return "type DI\ntype " + name + "\nkey Enter\n"; }

// Ends each record with CR LF, the last one too.
std::string records(const std::vector<std::string>& rs) {
  std::string text;
  for (const auto& r : rs) text += r + "\r\n";
  return text;
}

// Puts the pointer at one fixed place after the commands. Where two screen shots are compared, it
// is at the same spot in both.
const char* kPark = "move 600 390\n";

// Segments as sets: the order of a rectangle's sides is no part of what it is.
std::vector<std::array<float, 4>> segments(const json& lines) {
  // Keeps only the four coordinates. Colour and the value after it are dropped, so tests that care
  // about those look at the dump itself.
  std::vector<std::array<float, 4>> out;
  for (const auto& l : lines) out.push_back({l[0].get<float>(), l[1].get<float>(), l[2].get<float>(), l[3].get<float>()});
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// The return value counts the fields taken, not the numbers understood: "x,2" gives 2 with 0 in
// the first place. Places beyond the count keep what they held, and a fifth field is ignored.
TEST(PointDataValues, EachValueUpToTheNextComma) {
  struct Case {
    const char* text;
    int given;
    std::array<float, 4> values;  // starting from 9, 9, 9, 9
  } cases[] = {
      {"0,0,10,10", 4, {0, 0, 10, 10}},
      {" 1.5 , -2,3e1", 3, {1.5f, -2, 30, 9}},
      {"7", 1, {7, 9, 9, 9}},
      {"", 0, {9, 9, 9, 9}},
      {"   ", 0, {9, 9, 9, 9}},
      {"x,2", 2, {0, 2, 9, 9}},
      {"1,2,3,4,5", 4, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    // The 9s are set again for each row, so a 9 in the result means that the place was not
    // written.
    std::array<float, 4> v{9, 9, 9, 9};
    EXPECT_EQ(files::readValues(c.text, v), c.given) << c.text;
    EXPECT_EQ(v, c.values) << c.text;
  }
}

// The two letters count in either case and need no blank after them. A missing y comes out as 0,
// and a record of another kind, or one too short, is no origin.
TEST(PointDataValues, TheOriginRecord) {
  struct Case {
    const char* record;
    bool origin;
    float x, y;
  } cases[] = {{"OR100,50", true, 100, 50}, {"or 12.5, -3", true, 12.5f, -3}, {"OR 7", true, 7, 0},
               {"LI 0,0,1,1", false, 0, 0}, {"O", false, 0, 0}};
  for (const auto& c : cases) {
    float x = 0, y = 0;
    EXPECT_EQ(files::originRecord(c.record, x, y), c.origin) << c.record;
    EXPECT_FLOAT_EQ(x, c.x) << c.record;
    EXPECT_FLOAT_EQ(y, c.y) << c.record;
  }
}

TEST(DataIn, RecordsWithTheirOwnOrigin) {
  // World y grows downward while the file's y grows upward. With the origin at (100, 50), the
  // file's end (10, 10) becomes (100 + 10, 50 - 10), which is (110, 40).
  struct Case {
    const char* what;
    std::vector<std::string> file;
    std::vector<std::array<float, 4>> lines;
  } cases[] = {
      {"a line from the origin, y upward", {"\"OR100,50\"", "\"LI 0,0,10,10\""}, {{100, 50, 110, 40}}},
      {"ends exchanged so that x1 <= x2", {"\"OR0,0\"", "\"LI 10,0,0,0\""}, {{0, 0, 10, 0}}},
      {"a rectangle, without the origin",
       {"\"OR100,50\"", "\"RE 0,0,10,5\""},
       {{0, -5, 10, -5}, {0, 0, 0, -5}, {0, 0, 10, 0}, {10, 0, 10, -5}}},
      {"missing values keep the previous record's", {"\"OR0,0\"", "\"LI 0,0,10,10\"", "\"LI 5,5\""},
       {{0, 0, 10, -10}, {5, -5, 10, -10}}},
      {"other records are ignored", {"\"OR0,0\"", "\"XY 1,2,3,4\"", "\"TH 1,2\"", "\"LI 1,1,2,2\""}, {{1, -1, 2, -2}}},
  };
  for (const auto& c : cases) {
    // A new session for each row starts with an empty drawing, so the dump holds nothing but this
    // file's lines.
    Session s;
    s.writeFile("D.PDI", records(c.file));
    // The name is typed in lower case though the file is D.PDI, so the test also covers finding it
    // in upper case.
    const auto r = s.run("key Enter\n" + dataIn("d.pdi") + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    auto expected = c.lines;
    // The dump's segments are sorted by the helper, so the expected ones need the same order
    // before they are compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(segments(r.dump["lines"]), expected) << c.what;
    for (const auto& l : r.dump["lines"]) EXPECT_FLOAT_EQ(l[4].get<float>(), 15.0f) << c.what << ": the current colour";
    // A set flag is -1 in the dump: reading records counts as a change to the drawing.
    EXPECT_EQ(r.dump["settings"]["drawingChanged"], -1) << c.what;
  }
}

// Vertex i at 360 i / n + 180 / n - 90 degrees: a square with its first vertex at -45 degrees.
TEST(DataIn, APolygonRecord) {
  Session s;
  s.writeFile("D.PDI", records({"\"OR0,0\"", "\"PO 0,0,10,4\""}));
  const auto r = s.run("key Enter\n" + dataIn("d.pdi") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lines"].size(), 4u);
  // The record gives centre (0, 0), radius 10 and 4 sides, so the corners lie 10 x cos 45 degrees,
  // about 7.071, from the centre along each axis.
  const float h = 10.0f * std::sqrt(0.5f);
  // The first side goes from vertex 0 at -45 degrees, (7.071, -7.071), to vertex 1 at 45 degrees,
  // (7.071, 7.071).
  const json& first = r.dump["lines"][0];
  EXPECT_NEAR(first[0].get<float>(), h, 1e-4);
  EXPECT_NEAR(first[1].get<float>(), -h, 1e-4);
  EXPECT_NEAR(first[2].get<float>(), h, 1e-4);
  EXPECT_NEAR(first[3].get<float>(), h, 1e-4);
  // Comparing absolute values covers the remaining sides without fixing their order or direction.
  for (const auto& l : r.dump["lines"])
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(std::fabs(l[static_cast<std::size_t>(k)].get<float>()), h, 1e-4);
}

TEST(DataIn, CirclesAndTheirLayer) {
  Session s;
  s.writeFile("D.PDI", records({"\"OR300,300\"", "\"CI 5,5,3\"", "\"CI -1,2,-4\""}));
  const auto r = s.run("key Enter\n" + dataIn("d.pdi") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // The centre is the record's own, with y turned over: (5, 5) becomes (5, -5), and the origin
  // (300, 300) is not added. The last value is the layer.
  EXPECT_EQ(r.dump["circles"], json::parse("[[5, -5, 3, 1]]")) << "a negative radius is no circle";
}

TEST(DataIn, WithoutAnOriginRecordTheUserLocatesIt) {
  Session s;
  s.writeFile("D.PDI", records({"\"LI 0,0,10,10\""}));
  // The texts are taken once while the prompt waits and once after the click. The click then
  // serves as the origin: (0, 0)-(10, 10) becomes (200, 100)-(210, 90).
  const auto r = s.run("key Enter\n" + dataIn("d.pdi") + replay::texts(s, "t.json") + "click left 200 100\n" +
                       replay::texts(s, "after.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lines"], json::parse("[[200, 100, 210, 90, 15, 1]]"));
  const auto t = replay::readTexts(s.path("t.json"));
  EXPECT_TRUE(hasText(t, 10, 422, 15, "Locate orgin point"));
  EXPECT_TRUE(hasText(t, 10, 430, 15, "Press esc to exit"));
  const auto after = replay::readTexts(s.path("after.json"));
  // A prompt is removed by drawing the same text at the same place in colour 0, so the removal is
  // itself found among the drawn texts.
  EXPECT_TRUE(hasText(after, 10, 422, 0, "Locate orgin point"));
  EXPECT_TRUE(hasText(after, 10, 430, 0, "Press esc to exit"));
}

TEST(DataIn, EscAtTheOriginAddsNothing) {
  Session s;
  s.writeFile("D.PDI", records({"\"LI 0,0,10,10\""}));
  // After Esc the left click sets a single point and the middle click ends the chain. One point
  // makes no line, so the count stays 0. Had the origin still been awaited, the click would have
  // placed the file's line.
  const auto r = s.run("key Enter\n" + dataIn("d.pdi") + "key Esc\nclick left 200 100\nclick middle\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lineCount"], 0) << "the click after Esc is a line tool's point, no origin";
}

TEST(DataIn, AMissingFileIsReported) {
  Session s;
  // The first texts are taken while the message is up. The space key dismisses it, and the second
  // texts then hold the same words in colour 0.
  const auto r = s.run("key Enter\n" + dataIn("none.pdi") + replay::texts(s, "t.json") + "key Space\n" +
                       replay::texts(s, "after.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 436, 14, "File not found"));
  EXPECT_TRUE(hasText(replay::readTexts(s.path("after.json")), 10, 436, 0, "File not found"));
}

// LC lasts only while the file is read; LT, TA, TZ and DU stay as the file left them.
TEST(DataIn, ColourRestoredSettingsKept) {
  Session s;
  // LC 4 and LT 1 apply to the first line only, since LC 2 and LT 0 come before the second. LC 99
  // sits between them to show that a number outside the colours does not stop the file.
  s.writeFile("D.PDI", records({"\"OR0,0\"", "LC 4", "LT 1", "\"LI 0,0,10,0\"", "LC 99", "TA 30", "TZ 16", "DU MM",
                                "DD", "LC 2", "LT 0", "\"LI 0,5,10,5\""}));
  const auto r = s.run("key Enter\n" + dataIn("d.pdi") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lines"].size(), 2u);
  // A line's colour and type share one number: the colour plus the type in thousandths. Colour 4
  // with line type 204 is 4.204, and a solid line is the plain colour.
  EXPECT_FLOAT_EQ(r.dump["lines"][0][4].get<float>(), 4.204f) << "colour 4, dashed";
  EXPECT_FLOAT_EQ(r.dump["lines"][1][4].get<float>(), 2.0f) << "LC 99 is no colour: 2 came after it";
  const auto& st = r.dump["settings"];
  EXPECT_EQ(st["currentColour"], 15);
  EXPECT_EQ(st["currentLineType"], 0);
  EXPECT_FLOAT_EQ(st["textAngle"].get<float>(), 30.0f);
  // TZ is divided by 8 to give the text size, so 16 becomes 2.
  EXPECT_FLOAT_EQ(st["textSize"].get<float>(), 2.0f);
  EXPECT_EQ(st["unitsName"], "MM");
  // DD switched the double line mode on, and it is still on after the file.
  EXPECT_EQ(st["doubleLineMode"], -1);
}

// The k records after TP are lines of text, each 10 x textSize x zoom further down the text.
TEST(DataIn, TextLinesFollowTheTextsDirection) {
  struct Case {
    const char* angle;
    float dx, dy;  // world units from one line to the next
  } cases[] = {{"0", 0, 10}, {"90", 10, 0}};
  for (const auto& c : cases) {
    Session s;
    // TZ 8 is text size 1, so at zoom 1 the step between lines is 10 units. At angle 0 it goes
    // down the screen, at 90 degrees to the right.
    s.writeFile("D.PDI", records({"\"OR200,200\"", "TZ 8", std::string("TA ") + c.angle, "\"TP 0,0,2\"", "I", "I",
                                  "\"LI 0,0,1,1\""}));
    const auto r = s.run("key Enter\n" + dataIn("d.pdi") + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    const json& strokes = r.dump["strokes"];
    ASSERT_GT(strokes.size(), 0u) << c.angle;
    // Both text lines hold the same letter, so the strokes must split evenly: the first half is
    // the first line, the second half the second.
    ASSERT_EQ(strokes.size() % 2, 0u) << c.angle;
    const std::size_t n = strokes.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
      // Stroke i of the second line is set against stroke i of the first. Their difference is the
      // step alone, whatever the letter's shape.
      EXPECT_NEAR(strokes[n + i][0].get<float>() - strokes[i][0].get<float>(), c.dx, 1e-3) << c.angle;
      EXPECT_NEAR(strokes[n + i][1].get<float>() - strokes[i][1].get<float>(), c.dy, 1e-3) << c.angle;
    }
    // TP asked for two lines of text. If the reader took one too many, the LI record would be
    // drawn as text and the count would be 0.
    EXPECT_EQ(r.dump["lineCount"], 1) << c.angle << ": the record after the text lines is read as a record";
  }
}

// What DI draws is what a repaint draws.
TEST(DataIn, DrawsAsTheRepaintDoes) {
  Session s;
  s.writeFile("D.PDI", records({"\"OR300,200\"", "LC 12", "\"LI -50,0,50,30\"", "LT 1", "\"RE 0,0,40,20\"",
                                "\"CI 0,0,25\"", "\"PO 0,0,60,6\"", "\"TP -40,-40,1\"", "PLAN"}));
  // The first shot shows what DI drew by itself. RD then repaints from the stores, and the pointer
  // is parked again before the second shot.
  const auto r = s.run("key Enter\n" + dataIn("d.pdi") + kPark + replay::shot(s, "di.png") + "type RD\n" + kPark +
                       replay::shot(s, "rd.png"));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto drawn = replay::readPng(s.path("di.png"));
  // Without this check two empty screens would pass the comparison below. Colour 12 is the one the
  // file sets with LC.
  EXPECT_GT(drawn.count(1, 15, 638, 406, 12), 100) << "the lines are on the screen";
  EXPECT_EQ(replay::differingPixels(replay::readPng(s.path("rd.png")), drawn, "di_vs_rd", 1, 15, 638, 406), 0);
}

// A full store never takes a record in part: the rest of the file is left out, and the user is told.
TEST(DataIn, AFullStoreStopsTheFile) {
  // The polygon takes 11999 places. The rectangle needs four and does not fit, so none of its
  // sides is stored, and the circle after it is not read although the circle store is empty.
  struct Case {
    const char* what;
    std::vector<std::string> file;
    int lines, circles;
    const char* message;
  } cases[] = {
      {"lines", {"\"OR0,0\"", "\"PO 0,0,100,11999\"", "\"RE 0,0,1,1\"", "\"CI 1,1,1\""}, 11999, 0,
       "Out of memory for lines"},
      {"circles", {}, 0, 300, "Out of memory for circles"},
  };
  cases[1].file = {"\"OR0,0\""};
  // 301 circles for 300 places. The radii run from 1 to 301, so each record is a real circle and
  // the last one is refused only because the store is full. The line after it must then be
  // missing.
  for (int i = 0; i < 301; ++i) cases[1].file.push_back("\"CI 1,1," + std::to_string(i + 1) + "\"");
  cases[1].file.push_back("\"LI 0,0,1,1\"");
  for (const auto& c : cases) {
    Session s;
    s.writeFile("D.PDI", records(c.file));
    // The texts are taken while the message stands, and the space key after that dismisses it.
    const auto r = s.run("key Enter\n" + dataIn("d.pdi") + replay::texts(s, "t.json") + "key Space\n" + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    EXPECT_EQ(r.dump["lineCount"], c.lines) << c.what;
    EXPECT_EQ(r.dump["circleCount"], c.circles) << c.what;
    EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 452, 15, c.message)) << c.what;
    EXPECT_EQ(r.dump["settings"]["currentColour"], 15) << c.what;
  }
}

// The pull-down File menu's "Data in" opens the chooser; a picked file is read.
TEST(DataIn, FromTheFileMenuAndTheChooser) {
  Session s;
  s.writeFile("WALL.PDI", records({"\"OR100,50\"", "\"LI 0,0,10,10\""}));
  // Three picks, each with the pointer moved there first: the File menu at (20, 14), its item at
  // (30, 89), and the chooser's entry at (10, 16). No name is typed.
  const auto r = s.run("key Enter\n" + replay::move(20, 14) + replay::click(20, 14) + replay::move(30, 89) +
                       replay::click(30, 89) + replay::move(10, 16) + replay::click(10, 16) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lines"], json::parse("[[100, 50, 110, 40, 15, 1]]"));
}

TEST(SaveText, WritesTheDrawingAsRecords) {
  Session s;
  const auto r = s.run("key Enter\nclick left 100 200\nclick left 300 250\nclick middle\ntype ST\ntype plan\nkey Enter\n" +
                       std::string(kPark));
  ASSERT_EQ(r.status, 0) << r.errors;
  // The file is compared byte for byte. World y is written with its sign changed, 200 as -200,
  // because DI changes it again on reading. With the origin at 0,0 nothing has to be added.
  EXPECT_EQ(s.readFile("PLAN.PDI"), "\"OR 0,0\"\r\nLC 15\r\nLT 0\r\n\"LI 100,-200,300,-250\"\r\n");
}

// Lines of every colour and type, text strokes and circles come back from the file ST writes,
// slot for slot; strokes become lines in colour 7.
TEST(SaveText, ReadBackGivesTheSameDrawing) {
  Session first;
  // Uneven coordinates, a seven-sided polygon and a radius of 0.001 are there to show any digits
  // lost in writing. The line K7 is the text that TP asks for.
  first.writeFile("MAKE.PDI", records({"\"OR123.25,77.5\"", "LC 3", "\"PO 0,0,41.3,7\"", "LT 1", "\"LI -5,2,8.125,-9\"",
                                       "LC 14", "\"RE 1.1,2.2,3.3,4.4\"", "\"CI 0.1,0.2,33.3\"", "\"TP 0,0,1\"",
                                       "K7", "\"CI -7,9,1e-3\""}));
  const auto a = first.run("key Enter\nclick left 100 200\nclick left 300 250\nclick middle\n" + dataIn("make.pdi") +
                           "type ST\ntype round\nkey Enter\n" + kPark);
  ASSERT_EQ(a.status, 0) << a.errors;
  // Without text strokes the loop below would add nothing, and the change from strokes to lines
  // would go unchecked.
  ASSERT_GT(a.dump["textStrokeCount"].get<int>(), 0);
  // The file left the line type dashed; the file ST writes leaves it so too.
  ASSERT_EQ(a.dump["settings"]["currentLineType"], 204);

  Session second;
  // Only the file's text passes from one session to the other, so what comes back was read from
  // it.
  second.writeFile("ROUND.PDI", first.readFile("ROUND.PDI"));
  const auto b = second.run("key Enter\n" + dataIn("round.pdi") + kPark);
  ASSERT_EQ(b.status, 0) << b.errors;
  json expected = a.dump["lines"];
  for (const auto& t : a.dump["strokes"]) {
    // A stroke has four coordinates and one more value. As a line it gets colour 7 in between, and
    // that last value moves from place 4 to place 5.
    json l = {t[0], t[1], t[2], t[3], 7, t[4]};
    // DI stores a line with the smaller x first, so a stroke (5, 1)-(2, 3) is expected as (2,
    // 3)-(5, 1). Both coordinates of an end must move together.
    if (l[0].get<float>() > l[2].get<float>()) {
      std::swap(l[0], l[2]);
      std::swap(l[1], l[3]);
    }
    expected.push_back(l);
  }
  // Whole lists are compared, not sets: the drawing's lines must come first and the strokes after
  // them, each in its old order.
  EXPECT_EQ(b.dump["lines"], expected);
  EXPECT_EQ(b.dump["circles"], a.dump["circles"]);
  EXPECT_EQ(b.dump["textStrokeCount"], 0);
  EXPECT_EQ(b.dump["settings"]["currentLineType"], a.dump["settings"]["currentLineType"]);
}

// The extension typed is replaced, so shop.dwg is saved as SHOP.PDI. Nine letters or a blank
// within the name are refused with a message.
TEST(SaveText, NameEntryAsDrawingSave) {
  struct Case {
    const char* entry;  // "" for Enter alone
    const char* file;   // nullptr: nothing written
    const char* message;
  } cases[] = {{"", "UNTITLED.PDI", nullptr},
               {"shop.dwg", "SHOP.PDI", nullptr},
               {"abcdefghi", nullptr, "Only 8 letters allowed in name"},
               {"ab cd", nullptr, "Illegal letter (use A-Z 0-9)"}};
  for (const auto& c : cases) {
    Session s;
    // For the empty entry there is no type line at all, so the script sends Enter alone and the
    // suggested name is taken.
    const std::string entry = *c.entry ? std::string("type ") + c.entry + "\n" : "";
    const auto r = s.run("key Enter\nclick left 100 200\nclick left 300 250\nclick middle\ntype ST\n" +
                         replay::texts(s, "t.json") + entry + "key Enter\n" + kPark + replay::texts(s, "after.json") +
                         "move 590 390\n");
    ASSERT_EQ(r.status, 0) << c.entry << r.errors;
    EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 432, 14, "Enter saves as (UNTITLED)")) << c.entry;
    if (c.file) {
      EXPECT_TRUE(s.exists(c.file)) << c.entry;
    }
    if (c.message) {
      EXPECT_TRUE(hasText(replay::readTexts(s.path("after.json")), 10, 428, 14, c.message)) << c.entry;
    }
    EXPECT_EQ(r.dump["settings"]["drawingName"], "UNTITLED") << c.entry << ": ST names no drawing";
  }
}

TEST(SaveText, AsksBeforeOverwriting) {
  for (const char* key : {"N", "Y"}) {
    Session s;
    // The content is no point data, so it cannot be mistaken for something ST wrote.
    s.writeFile("PLAN.PDI", "old");
    const auto r = s.run("key Enter\nclick left 100 200\nclick left 300 250\nclick middle\ntype ST\ntype plan\n" +
                         std::string("key Enter\n") + replay::texts(s, "t.json") + "key " + key + "\n" + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_TRUE(hasText(replay::readTexts(s.path("t.json")), 10, 420, 14, "(PLAN.PDI) exists, overwrite?")) << key;
    // One comparison serves both answers: the file must be unchanged for N and changed for Y.
    EXPECT_EQ(s.readFile("PLAN.PDI") == "old", std::string(key) == "N") << key;
  }
}
