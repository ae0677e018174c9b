// Placing text: glyph geometry, Backspace, Enter and Escape, colours, the store, and damaged fonts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/database.h"
#include "app/dump.h"
#include "platform/display.h"
#include "platform/files.h"
#include "support/replay.h"
#include "text/font.h"
#include "text/placetext.h"

using replay::hasText;
using replay::Session;

namespace {

// ---- A font of a few plain glyphs, so every expected stroke can be worked out by hand. ----

// Glyph coordinates as "M1,1 D1,5": M moves, D draws; coordinates 1..10 (digit = coordinate - 1).
const std::map<int, std::string> kGlyphs = {
    {'A', "M1,1 D1,5"},                      // one upright stroke
    {'B', "M1,1 D5,1 D5,5 D1,5 D1,1 D3,3"},  // a box, drawn round, then a stroke inward
    {'C', "M7,1 D1,9"},                      // drawn right to left: stored with its ends exchanged
    {'D', "D3,3"},                           // starts with a draw: from wherever the pen was
};

struct Step {
  bool draw;
  int x, y;
};

std::vector<Step> parseSteps(const std::string& text) {
  std::vector<Step> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) {
    const auto comma = w.find(',');
    out.push_back({w[0] == 'D', std::stoi(w.substr(1, comma - 1)), std::stoi(w.substr(comma + 1))});
  }
  return out;
}

std::string fontRecord(const std::string& steps) {
  std::string pens(20, '\x1b'), xs(20, '0'), ys(20, '0');
  const auto parsed = parseSteps(steps);
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    pens[i] = parsed[i].draw ? 'D' : 'M';
    xs[i] = static_cast<char>('0' + parsed[i].x - 1);
    ys[i] = static_cast<char>('0' + parsed[i].y - 1);
  }
  return pens + xs + ys;
}

std::string fixtureFont() {
  std::string font;
  for (int code = 1; code <= 126; ++code) {
    const auto g = kGlyphs.find(code);
    font += fontRecord(g == kGlyphs.end() ? "" : g->second);
  }
  return font;
}

// ---- The expected strokes, worked out from the glyph formula independently of the program. ----

struct TextSetup {
  double clickX = 200, clickY = 150;  // the located point, screen pixels
  double u = 1, w = 1, p = 1, angle = 0, zoom = 1, offsetX = 0, offsetY = 0;
};

struct Cell {
  char c;
  int line, index;
};

using Stroke = std::array<double, 4>;

void cellPoint(const TextSetup& s, int line, int index, int gx, int gy, double& x, double& y) {
  const double a = s.angle * 3.14159265358979 / 180.0;
  const double dx = std::cos(a), dy = -std::sin(a);   // along the text
  const double nx = -std::sin(a), ny = -std::cos(a);  // up
  const double px = std::sin(a), py = std::cos(a);    // to the next line
  const double adv = 7.6 * s.w * s.u * s.zoom, pitch = 13 * s.p * s.u * s.zoom;
  double ox = s.clickX, oy = s.clickY + 2.5 * s.u * s.zoom;
  if (line > 0) {  // later lines start from one cell before the first column
    ox += -adv * dx + line * pitch * px;
    oy += -adv * dy + line * pitch * py;
  }
  const double along = (gx + 7.6 * index) * s.w * s.u * s.zoom, up = 1.25 * gy * s.u * s.zoom;
  x = ox + along * dx + up * nx;
  y = oy + along * dy + up * ny;
}

std::vector<Stroke> expectedStrokes(const TextSetup& s, const std::vector<Cell>& cells) {
  std::vector<Stroke> out;
  int penX = 0, penY = 0;
  for (const Cell& cell : cells) {
    const auto g = kGlyphs.find(cell.c);
    if (g == kGlyphs.end()) continue;
    for (const Step& st : parseSteps(g->second)) {
      if (st.draw) {
        Stroke k{};
        cellPoint(s, cell.line, cell.index, penX, penY, k[0], k[1]);
        cellPoint(s, cell.line, cell.index, st.x, st.y, k[2], k[3]);
        for (double* v : {&k[0], &k[2]}) *v = *v / s.zoom - s.offsetX;
        for (double* v : {&k[1], &k[3]}) *v = *v / s.zoom - s.offsetY;
        if (k[0] > k[2]) {
          std::swap(k[0], k[2]);
          std::swap(k[1], k[3]);
        }
        out.push_back(k);
      }
      penX = st.x;
      penY = st.y;
    }
  }
  return out;
}

std::vector<std::array<double, 5>> storedStrokes(const nlohmann::json& dump) {
  std::vector<std::array<double, 5>> out;
  for (const auto& k : dump["strokes"]) out.push_back({k[0], k[1], k[2], k[3], k[4]});
  return out;
}

void expectStrokes(const nlohmann::json& dump, const std::vector<Stroke>& expected, double layer,
                   const std::string& what) {
  const auto got = storedStrokes(dump);
  ASSERT_EQ(got.size(), expected.size()) << what;
  ASSERT_EQ(dump["textStrokeCount"], static_cast<int>(expected.size())) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    for (std::size_t j = 0; j < 4; ++j)
      EXPECT_NEAR(got[i][j], expected[i][j], 2e-3) << what << " stroke " << i << " [" << j << "]";
    EXPECT_LE(got[i][0], got[i][2]) << what << " stroke " << i;
    EXPECT_EQ(got[i][4], layer) << what << " stroke " << i;
  }
}

// ---- Replay helpers. ----

std::vector<std::string> goodConfig() {
  return {" 0 ", " 0 ", " 640 ", " 480 ", " 0 ", " 15 ", " 14 ", "-1 ", " 8 ", " 1 ", " 1 ", "FIS", " 2 ",
          " 0 ", " 0 ", " 0 ", " 0 ", " 3 ", " 3 ", " 0 ", "-1 ", "", "", "", "", "L.SWP", "T.SWP", "",
          "ZA", "ZW", "ZL", "PA", "RD", "ER", "UE", "TP", "DS", "DL"};
}

// A start directory with the fixture font and a configuration of the given text settings.
void prepare(const Session& s, const std::string& size, const std::string& width = " 1 ",
             const std::string& spacing = " 1 ") {
  auto lines = goodConfig();
  lines[8] = size;
  lines[9] = width;
  lines[10] = spacing;
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  s.writeFile("config.fil", text);
  s.writeFile("text.fnt", fixtureFont());
}

// Past the title screen, TP, and the start point clicked at (200, 150).
const char* kStartText = "key Enter\ntype TP\nclick left 200 150\n";
// Keeps the crosshair away from the checked pixels.
const char* kPark = "move 600 390\n";

// ---- In-process placing of given texts, for the settings no built command can change yet. ----

class GivenText : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/korvane-placetext-XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    ASSERT_NE(d, nullptr);
    dir_ = d;
    std::filesystem::create_directories(dir_ + "/data");
    std::ofstream(dir_ + "/text.fnt", std::ios::binary) << fixtureFont();
    platform::files::setStartDirectory(dir_);
    platform::files::setDataDirectory(dir_ + "/data");
    db::settings = db::Settings{};
    db::createTables();
    platform::display::setMode(640, 480);
    platform::display::keepDrawnTexts(true);  // these tests read the texts drawn
    platform::display::takeDrawnTexts();
    std::string error;
    ASSERT_TRUE(text::openTextFiles(error)) << error;
  }
  void TearDown() override {
    text::closeAndRemoveJournal();
    text::fontFile.close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static nlohmann::json dumpNow() { return nlohmann::json::parse(dump::drawingJson()); }
  static int countColour(int colour, int x1 = 0, int y1 = 14, int x2 = 639, int y2 = 407) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (platform::display::pixelAt(x, y) == colour) ++n;
    return n;
  }
  std::string dir_;
};

}  // namespace

// ---- The font record reader. ----

TEST(GlyphRecord, StepsStopAtTheEndCodeAfterTwentyStepsOrWhereTheBytesEnd) {
  const std::string full = fontRecord("M1,1 D5,1 D5,5");
  const std::string twenty(20, 'D'), twentyX(20, '4'), twentyY(20, '9');
  std::string odd = fontRecord("M1,1 D3,5");
  odd[0] = 'x';     // any pen code but "D" moves
  odd[21] = 'z';    // a character that is no digit counts as digit 0
  odd[41] = '\xff';
  struct Case {
    const char* what;
    std::string record;
    int available;
    std::vector<text::GlyphStep> expected;
  } cases[] = {
      {"end code after three steps", full, 60, {{false, 1, 1}, {true, 5, 1}, {true, 5, 5}}},
      {"twenty steps and no end code", twenty + twentyX + twentyY, 60,
       std::vector<text::GlyphStep>(20, text::GlyphStep{true, 5, 10})},
      {"odd pen codes and digits", odd, 60, {{false, 1, 1}, {true, 1, 1}}},
      {"y digits of two steps only", full, 42, {{false, 1, 1}, {true, 5, 1}}},
      {"pen codes and x digits only", full, 40, {}},
      {"nothing in the file", full, 0, {}},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> bytes(c.record.begin(), c.record.end());
    EXPECT_EQ(text::decodeGlyph(bytes, c.available), c.expected) << c.what;
  }
}

// ---- Geometry, through the real program. ----

TEST(PlaceText, AdvanceLinePitchAndWidthFactorFollowTheSettings) {
  struct Case {
    const char* what;
    const char* size;
    const char* width;
    const char* spacing;
    TextSetup setup;
  } cases[] = {
      {"size 8", " 8 ", " 1 ", " 1 ", {.u = 1}},
      {"size 16, wide, widely spaced", " 16 ", " 2 ", " 1.5 ", {.u = 2, .w = 2, .p = 1.5}},
      {"size 24, narrow, close", " 24 ", " .5 ", " .75 ", {.u = 3, .w = 0.5, .p = 0.75}},
  };
  for (const auto& c : cases) {
    Session s;
    prepare(s, c.size, c.width, c.spacing);
    const auto r = s.run(std::string(kStartText) + "type AB\nkey Enter\ntype A\nkey Esc\n" + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    const TextSetup& e = c.setup;
    expectStrokes(r.dump, expectedStrokes(e, {{'A', 0, 0}, {'B', 0, 1}, {'A', 1, 1}}), 1, c.what);
    const auto got = storedStrokes(r.dump);
    ASSERT_EQ(got.size(), 7u) << c.what;
    // Said plainly: B's cell is one advance right of A's, and the second line's A stands exactly
    // one line pitch under the first.
    EXPECT_NEAR(got[1][0] - got[0][0], 7.6 * e.w * e.u, 2e-3) << c.what;  // both start at gx 1
    EXPECT_NEAR(got[6][0], got[0][0], 2e-3) << c.what;
    EXPECT_NEAR(got[6][1] - got[0][1], 13 * e.p * e.u, 2e-3) << c.what;
    EXPECT_NEAR(got[0][1], 150 + 2.5 * e.u - 1.25 * e.u, 2e-3) << c.what;  // gy 1 above the dropped origin
    EXPECT_EQ(r.dump["settings"]["currentLayer"], 1);
  }
}

TEST(PlaceText, TheJournalCountsEveryCharacterAndTheStoreEveryStroke) {
  Session s;
  prepare(s, " 8 ");
  const auto r = s.run(std::string(kStartText) + "type ABC D\nkey Esc\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // C is drawn right to left and stored left to right; D draws on from the space's last point,
  // which is C's, since a glyph never resets the pen.
  expectStrokes(r.dump, expectedStrokes({}, {{'A', 0, 0}, {'B', 0, 1}, {'C', 0, 2}, {' ', 0, 3}, {'D', 0, 4}}), 1,
                "ABC D");
  EXPECT_EQ(r.dump["journalCount"], 6);  // five characters and the Escape
  EXPECT_EQ(r.dump["settings"]["drawingChanged"], -1);
  EXPECT_EQ(r.dump["settings"]["buttonState"], 0);
}

TEST(PlaceText, BackspaceTakesBackOnlyWhatTheCurrentLineHolds) {
  struct Case {
    const char* what;
    std::string keys;
    std::vector<Cell> placed;
    int journalCount;
  } cases[] = {
      {"nothing typed: nothing happens", "key Backspace\ntype A\nkey Esc\n", {{'A', 0, 0}}, 2},
      {"the last character", "type BA\nkey Backspace\nkey Esc\n", {{'B', 0, 0}}, 2},
      {"two characters, then one typed again", "type BA\nkey Backspace\nkey Backspace\ntype A\nkey Esc\n",
       {{'A', 0, 0}}, 2},
      {"more than the line holds", "type A\nkey Backspace\nkey Backspace\nkey Backspace\ntype B\nkey Esc\n",
       {{'B', 0, 0}}, 2},
      // Over an Enter only the Enter's empty glyph goes: the origin stays on the new line and
      // the next character takes its index 0, one advance left of the first column.
      {"over an Enter", "type A\nkey Enter\nkey Backspace\ntype B\nkey Esc\n", {{'A', 0, 0}, {'B', 1, 0}}, 3},
      {"over an Enter, then once more", "type A\nkey Enter\nkey Backspace\nkey Backspace\ntype B\nkey Esc\n",
       {{'A', 0, 0}, {'B', 1, 0}}, 3},
      {"within the second line", "type A\nkey Enter\ntype BA\nkey Backspace\ntype C\nkey Esc\n",
       {{'A', 0, 0}, {'B', 1, 1}, {'C', 1, 2}}, 5},
  };
  for (const auto& c : cases) {
    Session s;
    prepare(s, " 8 ");
    const auto r = s.run(std::string(kStartText) + c.keys + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    expectStrokes(r.dump, expectedStrokes({}, c.placed), 1, c.what);
    EXPECT_EQ(r.dump["journalCount"], c.journalCount) << c.what;
  }
}

TEST(PlaceText, StrokesAreDrawnInColourSevenUnderAMagentaCursor) {
  Session s;
  prepare(s, " 16 ");  // u = 2: origin (200, 155), glyph unit 2 pixels across, 2.5 up
  const auto r = s.run(std::string(kStartText) + "screenshot " + s.path("located.png") + "\ntexts " +
                       s.path("located.json") + "\ntype A\nscreenshot " + s.path("typed.png") + "\nkey Esc\n" +
                       kPark + "texts " + s.path("end.json") + "\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto located = replay::readPng(s.path("located.png"));
  const auto typed = replay::readPng(s.path("typed.png"));
  ASSERT_EQ(located.width, 640);
  // Before any key: the cursor underlines cell 0, 6 glyph units long, on the origin's row.
  for (int x = 200; x <= 212; ++x) EXPECT_EQ(located.at(x, 155), 13) << "cursor at x " << x;
  EXPECT_EQ(located.at(213, 155), 0);
  // TP hides the crosshair while text is typed.
  EXPECT_EQ(located.at(400, 150), 0);
  EXPECT_EQ(located.at(200, 300), 0);
  // After A: its stroke (x 202, rows 142..152) in colour 7; the cursor moved behind A's last pen
  // point (gx 1) and left no trace where it stood.
  for (int y = 143; y <= 151; ++y) EXPECT_EQ(typed.at(202, y), 7) << "row " << y;
  EXPECT_EQ(typed.at(200, 155), 0);
  EXPECT_EQ(typed.at(201, 155), 0);
  for (int x = 202; x <= 214; ++x) EXPECT_EQ(typed.at(x, 155), 13) << "cursor at x " << x;
  // At the end: the stroke stays, the cursor is gone, the crosshair is back.
  for (int y = 143; y <= 151; ++y) EXPECT_EQ(r.screen.at(202, y), 7) << "row " << y;
  EXPECT_EQ(r.screen.count(1, 15, 638, 406, 13), 0);
  EXPECT_EQ(r.screen.at(100, 390), 14);
  const auto t1 = replay::readTexts(s.path("located.json"));
  EXPECT_TRUE(hasText(t1, 10, 420, 14, "Locate starting point"));
  EXPECT_TRUE(hasText(t1, 10, 420, 0, "Locate starting point"));
  EXPECT_TRUE(hasText(t1, 10, 420, 14, "Enter text (esc) to exit"));
  const auto t2 = replay::readTexts(s.path("end.json"));
  EXPECT_TRUE(hasText(t2, 10, 420, 0, "Enter text (esc) to exit"));
  // The usage status is rewritten with the new stroke.
  EXPECT_TRUE(hasText(t2, 284, 428, 14, "lines  0% Text .1%"));
}

TEST(PlaceText, BackspaceErasesTheGlyphFromTheScreen) {
  Session s;
  prepare(s, " 16 ");
  const auto r = s.run(std::string(kStartText) + "type AB\nkey Backspace\nkey Esc\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // A at x 202; B's box in cell 1 spans x 217.2..225.2 and rows 142.5..152.5.
  for (int y = 143; y <= 151; ++y) EXPECT_EQ(r.screen.at(202, y), 7) << "A, row " << y;
  EXPECT_EQ(r.screen.count(214, 140, 230, 154, 7), 0);
  EXPECT_EQ(r.dump["textStrokeCount"], 1);
}

TEST(PlaceText, EscapeWhileLocatingPlacesNothingAndEndsTheCommand) {
  Session s;
  prepare(s, " 8 ");
  // After the Escape the clicks belong to the line tool again.
  const auto r = s.run("key Enter\ntype TP\nmove 200 150\ntexts " + s.path("t0.json") + "\nkey Esc\ntexts " +
                       s.path("t1.json") + "\nclick left 300 300\nclick left 400 300\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["textStrokeCount"], 0);
  EXPECT_EQ(r.dump["journalCount"], 0);
  EXPECT_EQ(r.dump["lineCount"], 1);
  EXPECT_TRUE(hasText(replay::readTexts(s.path("t0.json")), 10, 420, 14, "Locate starting point"));
  const auto t1 = replay::readTexts(s.path("t1.json"));
  EXPECT_TRUE(hasText(t1, 10, 420, 0, "Locate starting point"));
  for (const auto& t : t1) EXPECT_NE(t.text, "Enter text (esc) to exit") << "entry began after all";
  EXPECT_EQ(r.screen.count(11, 420, 278, 427, 14), 0) << "the prompt row is cleared";
}

TEST(PlaceText, OnlyTheLeftButtonLocatesTheStart) {
  Session s;
  prepare(s, " 8 ");
  const auto r = s.run("key Enter\ntype TP\nclick right 300 300\nclick middle 320 320\nclick left 200 150\n"
                       "type A\nkey Esc\n" + std::string(kPark));
  ASSERT_EQ(r.status, 0) << r.errors;
  expectStrokes(r.dump, expectedStrokes({}, {{'A', 0, 0}}), 1, "right and middle clicks pass by");
}

TEST(PlaceText, RedrawPaintsTheStoredStrokesAgainInColourSeven) {
  Session s;
  prepare(s, " 16 ");
  const auto r = s.run(std::string(kStartText) + "type BC\nkey Esc\n" + kPark + "screenshot " +
                       s.path("before.png") + "\ntype RD\nmove 600 380\n");
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto before = replay::readPng(s.path("before.png"));
  ASSERT_EQ(before.width, 640);
  // RD clears the drawing area first, so every colour-7 pixel after it was painted from the store.
  EXPECT_GT(r.screen.count(190, 120, 260, 170, 7), 40);
  int differ = 0;
  for (int y = 120; y <= 170; ++y)
    for (int x = 190; x <= 260; ++x)
      if ((before.at(x, y) == 7) != (r.screen.at(x, y) == 7)) ++differ;
  EXPECT_EQ(differ, 0) << "the repaint matches the glyphs drawn while typing";
  for (const auto& k : storedStrokes(r.dump)) {
    // Pixels round halves to even, as the program does.
    EXPECT_EQ(r.screen.at(static_cast<int>(std::nearbyint(k[0])), static_cast<int>(std::nearbyint(k[1]))), 7);
    EXPECT_EQ(r.screen.at(static_cast<int>(std::nearbyint(k[2])), static_cast<int>(std::nearbyint(k[3]))), 7);
  }
}

// With the shipped font, live placing and RD put every stroke on the same pixels, whatever the size,
// angle or place (a "B" at (110, 65) had two pixels of a stroke swapped after RD).
TEST(PlaceText, LivePlacingAndTheRepaintDrawTheSamePixels) {
  struct Case {
    std::string setup;
    int x, y;
    std::string text;
  } cases[] = {
      {"", 110, 65, "B"},
      {"", 200, 150, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"", 60, 300, "abcdefghijklmnopqrstuvwxyz 0123456789"},
      {"type TZ\ntype 11\nkey Enter\ntype TA\ntype 30\nkey Enter\n", 150, 350, "Wxyz 4/7 B&Q"},
      {"type TZ\ntype 5\nkey Enter\ntype TA\ntype 135\nkey Enter\n", 400, 200, "R2D2 %$#@"},
      {"type TW\ntype 1.7\nkey Enter\ntype TA\ntype -60\nkey Enter\n", 300, 60, "Mixed CASE"},
      {"type ZI\n" + replay::click(333, 211), 120, 250, "Zoomed in, then placed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Session s;
    const auto r = s.run("key Enter\n" + c.setup + "type TP\n" + replay::click(c.x, c.y) + "type " + c.text +
                         "\nkey Esc\n" + kPark + replay::shot(s, "live.png") + "type RD\n" + kPark);
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_GT(r.dump["textStrokeCount"].get<int>(), 0);
    EXPECT_EQ(replay::differingPixels(replay::readPng(s.path("live.png")), r.screen, "live-rd", 1, 15, 638, 406), 0);
  }
}

// ---- The font file at start-up. ----

TEST(TextFont, MissingFontStopsTheProgramNamingBothPlaces) {
  // A copy of the program whose data directory has a configuration but no font.
  Session s;
  std::filesystem::create_directories(s.path("prog/data"));
  std::filesystem::create_directories(s.path("start"));
  std::filesystem::copy_file(KORVANE_BINARY, s.path("prog/korvane"));
  std::filesystem::copy_file(std::string(KORVANE_DATA_DIR) + "/config.fil", s.path("prog/data/config.fil"));
  s.writeFile("start/.events", "key Enter\n");
  const std::string run = "timeout 60 '" + s.path("prog/korvane") + "' --headless --events '" +
                          s.path("start/.events") + "' '" + s.path("start") + "'";
  const int raw = std::system((run + " 2>'" + s.path("err") + "' >/dev/null").c_str());
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const std::string err = s.readFile("err");
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1);
  EXPECT_NE(err.find("text.fnt"), std::string::npos) << err;
  EXPECT_NE(err.find(s.path("start")), std::string::npos) << err;
  EXPECT_NE(err.find(s.path("prog/data")), std::string::npos) << err;
  // The same program runs once the start directory holds a font.
  s.writeFile("start/text.fnt", fixtureFont());
  const int raw2 =
      std::system((run + " --dump '" + s.path("d.json") + "' 2>'" + s.path("err2") + "' >/dev/null").c_str());
  EXPECT_TRUE(WIFEXITED(raw2) && WEXITSTATUS(raw2) == 0) << s.readFile("err2");
  EXPECT_EQ(replay::readJson(s.path("d.json"))["settings"]["journalFile"], s.path("start/text1.tmp"))
      << "the journal is created in the start directory";
  EXPECT_FALSE(s.exists("start/text1.tmp")) << "and removed when the replay ends, as a normal end removes it";
}

TEST(TextFont, DamagedFontsNeverReadOutsideTheFile) {
  std::string garbage;
  unsigned seed = 12345;
  for (int i = 0; i < 4321; ++i) {
    seed = seed * 1103515245u + 12345u;
    garbage += static_cast<char>(seed >> 16);
  }
  std::string oddDigits = fixtureFont();
  oddDigits[64 * 60 + 41] = 'q';  // A's second y digit: no digit, so read as 0 (coordinate 1)
  std::string everything;
  for (int c = 33; c <= 126; ++c) everything += static_cast<char>(c);
  struct Case {
    const char* what;
    std::string font;
    int strokes;  // -1: any number, as long as each stays in its cell's reach; -2: see below
  } cases[] = {
      {"empty file", "", 0},
      // Record B keeps its pen codes, x digits and five y digits: the box, not the inward stroke.
      {"cut inside B's y digits", fixtureFont().substr(0, 65 * 60 + 45), 1 + 4},
      {"cut before B's y digits", fixtureFont().substr(0, 65 * 60 + 30), 1},
      {"a digit that is none", oddDigits, -2},
      {"noise", garbage, -1},
  };
  for (const auto& c : cases) {
    Session s;
    prepare(s, " 8 ");
    s.writeFile("text.fnt", c.font);
    const auto r = s.run(std::string(kStartText) + "type " + everything + "\nkey Esc\n" + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    EXPECT_EQ(r.dump["journalCount"], static_cast<int>(everything.size()) + 1) << c.what;
    if (c.strokes >= 0) {
      EXPECT_EQ(r.dump["textStrokeCount"], c.strokes) << c.what;
    }
    if (c.strokes == -2) {
      // A's stroke now ends where it starts, at (1, 1); the other glyphs are untouched.
      const auto got = storedStrokes(r.dump);
      ASSERT_EQ(got.size(), 8u) << c.what;
      double x = 0, y = 0;
      cellPoint({}, 0, 'A' - '!', 1, 1, x, y);  // A's cell in the run typed from "!"
      for (std::size_t j : {0u, 2u}) EXPECT_NEAR(got[0][j], x, 2e-3) << c.what;
      for (std::size_t j : {1u, 3u}) EXPECT_NEAR(got[0][j], y, 2e-3) << c.what;
    }
    // Glyph coordinates stay within 0..10, so no stroke leaves the band of cells it was typed in.
    for (const auto& k : storedStrokes(r.dump)) {
      for (double x : {k[0], k[2]}) {
        EXPECT_GE(x, 200 - 1e-3) << c.what;
        EXPECT_LE(x, 200 + 10 + 7.6 * 94 + 1e-3) << c.what;
      }
      for (double y : {k[1], k[3]}) {
        EXPECT_GE(y, 152.5 - 12.5 - 1e-3) << c.what;
        EXPECT_LE(y, 152.5 + 1e-3) << c.what;
      }
    }
  }
}

// ---- Given texts, in process: the angle has no command yet, so it is set directly. ----

TEST_F(GivenText, AngleZoomAndOffsetsTurnAndPlaceTheGlyphs) {
  struct Case {
    const char* what;
    TextSetup setup;
    int layer;
  } cases[] = {
      {"angle 90", {.clickX = 200, .clickY = 300, .u = 2, .angle = 90}, 3},
      {"angle 30, narrow, spaced", {.clickX = 150, .clickY = 200, .u = 1.5, .w = 0.5, .p = 1.5, .angle = 30}, 2},
      {"angle -45, zoomed and panned",
       {.clickX = 300, .clickY = 100, .u = 1, .w = 1.25, .angle = -45, .zoom = 2, .offsetX = 10, .offsetY = -5}, 1},
  };
  for (const auto& c : cases) {
    db::settings = db::Settings{};
    db::createTables();
    auto& st = db::settings;
    st.textSize = static_cast<float>(c.setup.u);
    st.textWidthFactor = static_cast<float>(c.setup.w);
    st.textLineSpacing = static_cast<float>(c.setup.p);
    st.textAngle = static_cast<float>(c.setup.angle);
    st.zoom = static_cast<float>(c.setup.zoom);
    st.offsetX = static_cast<float>(c.setup.offsetX);
    st.offsetY = static_cast<float>(c.setup.offsetY);
    st.currentLayer = c.layer;
    text::placeText(static_cast<float>(c.setup.clickX), static_cast<float>(c.setup.clickY), "AB\rA\x1b", "DT");
    expectStrokes(dumpNow(), expectedStrokes(c.setup, {{'A', 0, 0}, {'B', 0, 1}, {'A', 1, 1}}), c.layer, c.what);
    EXPECT_EQ(st.journalCount, 5) << c.what;
  }
}

TEST_F(GivenText, AtNinetyDegreesTheTextClimbsAndTheNextLineLiesToTheRight) {
  auto& st = db::settings;
  st.textSize = 2;
  st.textAngle = 90;
  text::placeText(200, 300, "AA\rA\x1b", "DT");
  const auto got = storedStrokes(dumpNow());
  ASSERT_EQ(got.size(), 3u);
  // An upright glyph stroke lies across the screen at 90 degrees, its top end to the left: it is
  // stored with the ends exchanged.
  EXPECT_NEAR(got[0][1], got[0][3], 1e-3);
  EXPECT_LT(got[0][0], got[0][2]);
  EXPECT_NEAR(got[1][1], got[0][1] - 7.6 * 2, 1e-3) << "the next character stands higher up";
  EXPECT_NEAR(got[1][0], got[0][0], 1e-3);
  EXPECT_NEAR(got[2][0], got[0][0] + 13 * 2, 1e-3) << "the next line lies to the right";
  EXPECT_NEAR(got[2][1], got[0][1], 1e-3);
}

TEST_F(GivenText, LoadingStoresAndJournalsButDrawsNothing) {
  for (const char* code : {"LP", "RX"}) {
    db::settings = db::Settings{};
    db::createTables();
    platform::display::setMode(640, 480);
    platform::display::keepDrawnTexts(true);  // these tests read the texts drawn
    platform::display::takeDrawnTexts();
    const std::vector<std::uint8_t> before(platform::display::frame(), platform::display::frame() + 640 * 480);
    text::placeText(200, 200, "AB\x1b", code);
    const std::vector<std::uint8_t> after(platform::display::frame(), platform::display::frame() + 640 * 480);
    EXPECT_EQ(before, after) << code;
    EXPECT_TRUE(platform::display::takeDrawnTexts().empty()) << code;
    EXPECT_EQ(db::settings.textStrokeCount, 6) << code;
    EXPECT_EQ(db::settings.journalCount, 3) << code;
  }
  // Any other code draws the text and leaves no cursor or prompt behind.
  db::settings = db::Settings{};
  db::createTables();
  platform::display::setMode(640, 480);
  text::placeText(200, 200, "AB\x1b", "DT");
  EXPECT_GT(countColour(7), 20);
  EXPECT_EQ(countColour(13), 0);
  EXPECT_EQ(countColour(14, 0, 415, 300, 430), 0);
}

TEST_F(GivenText, TheTextEndsAtItsEscape) {
  text::placeText(200, 200, "A\x1b" "A", "DT");
  EXPECT_EQ(db::settings.textStrokeCount, 1);
  EXPECT_EQ(db::settings.journalCount, 2);
}

TEST_F(GivenText, AFullStoreRefusesTheRestOfTheGlyphAndTriesAgainWithTheNext) {
  auto& st = db::settings;
  st.textSize = 2;
  st.textStrokeCapacity = 3;
  st.blockCount = 1;  // a loaded block: the capacity manager has no room to give
  text::placeText(200, 200, "BA\x1b", "DT");
  EXPECT_EQ(st.textStrokeCount, 3);
  EXPECT_EQ(st.journalCount, 3);
  int messages = 0;
  for (const auto& t : platform::display::takeDrawnTexts())
    if (t.x == 10 && t.y == st.commandLineY + 40 && t.colour == 15 && t.text == "Out of memory for text") ++messages;
  // The capacity manager says it when it refuses, and the text placing says it again over the same
  // pixels: twice for B, twice for A.
  EXPECT_EQ(messages, 4) << "for B and for A";
  EXPECT_GT(countColour(15, 10, 452, 200, 459), 20) << "the message is visible below the drawing area";
  // B's origin (200, 205): its bottom, right side and top are drawn, its left side was refused.
  EXPECT_EQ(platform::display::pixelAt(202, 200), 0);
  EXPECT_EQ(platform::display::pixelAt(210, 200), 7);
  EXPECT_EQ(countColour(7, 214, 180, 240, 210), 0) << "A was refused altogether";
}
