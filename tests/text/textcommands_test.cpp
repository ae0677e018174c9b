// RT, TD, TT, BA and the window erases TE, WE and EW: what is placed, what is erased, and every way out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "text/font.h"
#include "core/database.h"
#include "platform/backend.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "support/replay.h"
#include "text/textcommands.h"
#include "text/textfile.h"
#include "text/windowerase.h"

using replay::click;
using replay::hasText;
using replay::move;
using replay::Session;
using replay::shot;
using replay::texts;

namespace {

// The replays that get compared end with this move, so the pointer rests at the same point in each
// of them.
const std::string kPark = "move 600 390\n";

// The characters the journal "text1.tmp" holds, record by record (the code field of each), from the
// file's bytes as the dump gives them in hex.
std::string journalCodes(const replay::Result& r) {
  const std::string hex = r.dump["journal"].get<std::string>();
  std::vector<std::uint8_t> bytes;
  // Two hex digits make one byte; the bound i + 1 < size drops an odd last digit instead of
  // parsing half a byte.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  std::string codes;
  const int count = r.dump["journalCount"].get<int>();
  // A record is 36 bytes. The second condition keeps the loop inside the dumped bytes even if
  // journalCount promises more: with 72 bytes and a count of 3, n stops after 0 and 1.
  for (int n = 0; n < count && static_cast<std::size_t>(n + 1) * 36 <= bytes.size(); ++n) {
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(n) * 36;
    codes += static_cast<char>(text::journalRecordCode(std::vector<std::uint8_t>(first, first + 36)));
  }
  return codes;
}

// Typing the same text with TP at the same point: the strokes any other source must give.
replay::Result typedWithTP(const std::string& before, int x, int y, const std::string& text) {
  Session s;
  // The settings in before must run ahead of TP to affect the strokes, and Esc ends the typing so
  // that the parking move is not part of it.
  return s.run("key Enter\n" + before + "type TP\n" + click(x, y) + "type " + text + "\nkey Esc\n" + kPark);
}

}  // namespace

// The fields of all lines come back in one flat list, so a comma and a line end cannot be told
// apart in the result: "A,B" and "A", "B" on two lines would expect the same vector.
TEST(TextFile, FieldsEndAtCommasAndLineEnds) {
  struct Case {
    const char* what;
    // In the end-of-file case the literal is split after \x1a because a hex escape takes in as
    // many hex digits as follow, and B is one of them.
    std::string content;
    std::vector<std::string> fields;
  } cases[] = {
      {"the blank after a comma is skipped", "A, B\r\n", {"A", "B"}},
      {"a quoted field keeps its commas", "\"X, Y\",Z\r\n", {"X, Y", "Z"}},
      {"blanks before a field are skipped, not after", "   lead  \r\nnext", {"lead  ", "next"}},
      {"text after a closing quote is dropped", "\"Q\" junk, R\r\n", {"Q", "R"}},
      {"an empty line is an empty field", "one\r\n\r\ntwo\r\n", {"one", "", "two"}},
      {"a comma before the line end leaves an empty field", "A,\r\n", {"A", ""}},
      {"bare line feeds and carriage returns end lines too", "a\nb\rc", {"a", "b", "c"}},
      {"an unclosed quote ends with its line", "\"open, quote\r\nB\r\n", {"open, quote", "B"}},
      {"the DOS end-of-file mark ends the reading", "A\r\n\x1a" "B\r\n", {"A"}},
      {"an empty file has no field", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(text::textFields(c.content), c.fields) << c.what;
}

TEST(WindowErase, OnlyWhatLiesStrictlyInsideTheWindowOnAShownLayer) {
  // Each border case below puts exactly one coordinate on 100 or 300 and keeps the others inside,
  // so a single comparison that lets equality through fails under its own name.
  const text::EraseWindow w{.xMin = 100, .xMax = 300, .yMin = 100, .yMax = 300};
  struct Case {
    const char* what;
    float x1, y1, x2, y2, layer;
    bool inside;
  } cases[] = {
      {"well inside", 150, 150, 200, 250, 1, true},
      {"ends in either order", 200, 250, 150, 150, 1, true},
      {"touching the left border", 100, 150, 200, 150, 1, false},
      {"touching the right border", 150, 150, 300, 150, 1, false},
      {"touching the top border", 150, 100, 150, 200, 1, false},
      {"touching the bottom border", 150, 200, 150, 300, 1, false},
      {"one end outside", 150, 150, 350, 150, 1, false},
      // Stored right to left, as arcs and placed blocks are: its left end is outside.
      {"stored right to left with an end outside", 250, 150, 50, 150, 1, false},
      {"on a hidden layer", 150, 150, 200, 250, -1, false},
      {"on layer 0", 150, 150, 200, 250, 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(text::liesInWindow(c.x1, c.y1, c.x2, c.y2, c.layer, w), c.inside) << c.what;
  // A circle is judged by its centre alone; no radius is passed, so one that reaches far beyond
  // the window still counts as inside.
  EXPECT_TRUE(text::centreInWindow(200, 200, 1, w));
  EXPECT_FALSE(text::centreInWindow(100, 200, 1, w)) << "the border is outside";
  EXPECT_FALSE(text::centreInWindow(200, 200, 0, w)) << "a hidden circle stays";
  EXPECT_FALSE(text::centreInWindow(200, 301, 1, w));
}

// ---- RT, TD and TT through the replay ----

TEST(ReadText, FieldsArePlacedOneLinePitchApart) {
  // The points show the line pitch. At the default size 8 one line is 13 units, so the second
  // field goes from y 200 to 213. Size 16 doubles that to 26 and double spacing doubles it again
  // to 52, hence 252. At 90 degrees the same 13 is added to x instead of y.
  struct Case {
    const char* what;
    std::string settings;
    std::string file;
    // Where TP must type each field for the same strokes.
    std::vector<std::pair<std::string, std::array<int, 2>>> typed;
  } cases[] = {
      {"two fields on one line, downward", "", "A, B\r\n", {{"A", {100, 200}}, {"B", {100, 213}}}},
      {"quotes keep a comma", "", "\"X, Y\",Z\r\n", {{"X, Y", {100, 200}}, {"Z", {100, 213}}}},
      {"double spacing and size 16", "type TL\ntype 2\nkey Enter\ntype TZ\ntype 16\nkey Enter\n", "A\r\nB\r\n",
       {{"A", {100, 200}}, {"B", {100, 252}}}},
      {"at 90 degrees the lines advance to the right", "type TA\ntype 90\nkey Enter\n", "A, B\r\n",
       {{"A", {100, 200}}, {"B", {113, 200}}}},
  };
  for (const auto& c : cases) {
    Session s;
    s.writeFile("notes.txt", c.file);
    const auto r = s.run("key Enter\n" + c.settings + "type RT\ntype notes.txt\nkey Enter\n" + click(100, 200) + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    std::string before = c.settings, events;
    for (const auto& [text, at] : c.typed)
      events += "type TP\n" + click(at[0], at[1]) + "type " + text + "\nkey Esc\n";
    // A fresh session keeps the reference strokes apart from those RT has just placed.
    Session t;
    const auto expected = t.run("key Enter\n" + before + events + kPark);
    ASSERT_EQ(expected.status, 0) << expected.errors;
    // Without this check two empty stroke lists would compare equal and the case would pass
    // although nothing was drawn.
    ASSERT_GT(expected.dump["textStrokeCount"].get<int>(), 0) << c.what;
    EXPECT_EQ(r.dump["strokes"], expected.dump["strokes"]) << c.what;
    // RT has to journal as many records as the separate TP commands do together, not just draw the
    // same strokes.
    EXPECT_EQ(r.dump["journalCount"], expected.dump["journalCount"]) << c.what;
  }
}

TEST(ReadText, AMissingFileIsNamedAndNothingIsStored) {
  Session s;
  // The texts are captured twice, once while the message waits for a key and once after "key x"
  // has dismissed it.
  const auto r = s.run("key Enter\ntype RT\ntype nothere.txt\nkey Enter\n" + texts(s, "shown.json") + "key x\n" +
                       texts(s, "gone.json") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("shown.json")), 10, 420, 14, "File (NOTHERE.TXT) not found"));
  // Removal is not tested by a string being absent: the same string at the same place is expected
  // again, with 0 where it had 14 while it was shown.
  const auto gone = replay::readTexts(s.path("gone.json"));
  EXPECT_TRUE(hasText(gone, 10, 420, 0, "File (NOTHERE.TXT) not found"));
  EXPECT_TRUE(hasText(gone, 10, 412, 0, "Enter Command RT-Read Text")) << "the title goes too";
  EXPECT_EQ(r.dump["textStrokeCount"], 0);
  EXPECT_EQ(r.dump["journalCount"], 0);
  EXPECT_EQ(r.dump["settings"]["commandBuffer"], "") << "the key that went on was taken by the message";
}

TEST(ReadText, EscapeAtEveryPromptPlacesNothing) {
  // The scripts leave RT at the file name, RT at the point to place the text, and TD and TT at
  // their point.
  const char* cases[] = {
      "type RT\nkey Esc\n",
      "type RT\ntype notes.txt\nkey Enter\nkey Esc\n",
      "type TD\nkey Esc\n",
      "type TT\nkey Esc\n",
  };
  for (const char* c : cases) {
    Session s;
    // The file exists in every case, so an empty result comes from the Escape and not from a file
    // that could not be read.
    s.writeFile("notes.txt", "A, B\r\n");
    const auto r = s.run(std::string("key Enter\n") + c + kPark);
    ASSERT_EQ(r.status, 0) << c << r.errors;
    EXPECT_EQ(r.dump["textStrokeCount"], 0) << c;
    EXPECT_EQ(r.dump["journalCount"], 0) << c;
  }
  // The keyboard is polled before each field: an Escape typed ahead stops the reading before the first.
  Session s;
  s.writeFile("notes.txt", "A, B\r\n");
  // Unlike the second script above, the point has already been clicked here, so only the check
  // before the first field can keep "A" from being placed.
  const auto r = s.run("key Enter\ntype RT\ntype notes.txt\nkey Enter\n" + click(100, 200) + "key Esc\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["textStrokeCount"], 0);
  EXPECT_EQ(r.dump["journalCount"], 0);
}

TEST(DateAndTime, PlacedAsTheVirtualClockPrintsThem) {
  struct Case {
    const char* code;
    // Run in both the tested and the reference session, so the two differ only in where the text
    // comes from. Waiting 3600 seconds takes the clock from 09:00 to 10:00.
    std::string before;
    std::string text;
  } cases[] = {
      {"TD", "", "DATE: 01-01-2000"},
      {"TT", "", "TIME: 09:00"},
      // An hour of virtual time; the move wakes the blanked screen.
      {"TT", "wait 3600\nmove 300 300\n", "TIME: 10:00"},
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run("key Enter\n" + c.before + "type " + c.code + "\n" + click(100, 200) + kPark);
    ASSERT_EQ(r.status, 0) << c.text << r.errors;
    // The journal holds the characters as if they had been typed, closed by an Escape: "TIME:
    // 09:00" gives 11 characters and 1 Escape, 12 records.
    EXPECT_EQ(journalCodes(r), c.text + "\x1b");
    const auto typed = typedWithTP(c.before, 100, 200, c.text);
    ASSERT_EQ(typed.status, 0) << typed.errors;
    ASSERT_GT(typed.dump["textStrokeCount"].get<int>(), 0);
    EXPECT_EQ(r.dump["strokes"], typed.dump["strokes"]) << c.text;
  }
}

TEST(DateAndTime, PickedFromTheTextMenu) {
  // Text menu (bar columns 117..173), "Date" is its 8th item.
  Session s;
  // This gives 89. The menu's items are 10 rows apart, so the same sum with 6 for 8 gives the 69
  // that picks TE in the last test.
  const int y = 10 * 8 + 9;
  // The first move and click open the menu, the second pair picks the item, and the last click
  // answers TD's prompt for a point.
  const auto r = s.run("key Enter\n" + move(130, 14) + click(130, 14) + move(140, y) + click(140, y) + click(100, 200) +
                       kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  // The menu must end in the same command code as typing TD does.
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "TD");
  EXPECT_EQ(journalCodes(r), "DATE: 01-01-2000\x1b");
}

// ---- The settings dialogue's block angle ----

TEST(BlockAngle, PromptAndStatusFields) {
  Session s;
  // The first capture is taken while the prompt waits for its number, the second after the angle
  // 30 has been accepted.
  const auto r = s.run("key Enter\ntype BA\n" + texts(s, "prompt.json") + "type 30\nkey Enter\n" + kPark +
                       texts(s, "fields.json"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("prompt.json")), 10, 420, 14, "Input block angle "));
  const auto fields = replay::readTexts(s.path("fields.json"));
  EXPECT_TRUE(hasText(fields, 284, 444, 14, "Text size = 8"));
  EXPECT_TRUE(hasText(fields, 284, 452, 14, "Text angle = 0"));
  EXPECT_FLOAT_EQ(r.dump["settings"]["textAngle"].get<float>(), 0) << "the text angle is not the block angle";
}

namespace {

// The program's own routines driven in this process by the replay backend.  Every script ends with moves
// the routine never takes, because a replay that runs out of events ends the process.
class TextCommandsInProcess : public ::testing::Test {
 protected:
  // The tests that loop over cases also call this directly, so it must be able to run repeatedly
  // and leave empty tables each time.
  void SetUp() override {
    platform::hooks().onPoll = nullptr;
    db::settings = db::Settings{};
    db::createTables();
    platform::display::setMode(640, 480);
  }
  // The backend, the key queue and the tables belong to the process, not to the fixture object, so
  // whatever is left in them would reach the next test.
  void TearDown() override {
    platform::useBackend({});
    platform::devices::keyboard().queue.clear();
    db::settings = db::Settings{};
    db::createTables();
    // The block angle is kept outside db::settings, so resetting the settings does not clear it.
    text::blockAngle = 0;
  }
  // Call this before the routine under test, which takes its clicks and keys from the script. The
  // three added moves are the spare events that keep the replay from running dry.
  void start(const std::string& script) {
    std::vector<platform::headless::Event> events;
    std::string error;
    ASSERT_TRUE(platform::headless::parseEvents(script + "move 1 1\nmove 2 2\nmove 3 3\n", events, error)) << error;
    platform::headless::start(std::move(events), {});
  }
};

void addLine(float x1, float y1, float x2, float y2) { db::appendLine(x1, y1, x2, y2, 15.0f, 1.0f, false); }

// Slots count from 1: the counter is raised first, so the first stroke goes to index 1 and index 0
// is not used.
void addStroke(float x1, float y1, float x2, float y2, float layer) {
  auto& s = db::settings;
  ++s.textStrokeCount;
  // This object is a view of the stored columns, not a copy: what is written through it is still
  // there when strokeStarts makes another one.
  db::StrokeColumns t;
  t.x1[s.textStrokeCount] = x1;
  t.y1[s.textStrokeCount] = y1;
  t.x2[s.textStrokeCount] = x2;
  t.y2[s.textStrokeCount] = y2;
  t.layer[s.textStrokeCount] = layer;
}

void addCircle(float cx, float cy, float r, int layer) {
  auto& s = db::settings;
  ++s.circleCount;
  db::circles.cx[s.circleCount] = cx;
  db::circles.cy[s.circleCount] = cy;
  db::circles.radius[s.circleCount] = r;
  db::circles.layer[s.circleCount] = static_cast<std::int16_t>(layer);
}

// The start point is enough to identify a line, since the five lines of fillDrawing start at five
// different points.
std::vector<std::array<float, 2>> lineStarts() {
  std::vector<std::array<float, 2>> out;
  for (int i = 1; i <= db::settings.lineCount; ++i) out.push_back({db::lines.x1[i], db::lines.y1[i]});
  return out;
}
// Two strokes of fillDrawing share the start (150, 260), one shown and one hidden, so this list
// alone cannot tell which of them survived; the layer has to be checked too.
std::vector<std::array<float, 2>> strokeStarts() {
  std::vector<std::array<float, 2>> out;
  db::StrokeColumns t;
  for (int i = 1; i <= db::settings.textStrokeCount; ++i) out.push_back({t.x1[i], t.y1[i]});
  return out;
}
std::vector<std::array<float, 3>> circleList() {
  std::vector<std::array<float, 3>> out;
  for (int i = 1; i <= db::settings.circleCount; ++i) out.push_back({db::circles.cx[i], db::circles.cy[i], db::circles.radius[i]});
  return out;
}

// One of each kind inside the window (100, 100)-(300, 300), one outside, one on a hidden layer, one
// touching the border.
void fillDrawing() {
  // The order of these calls matters: it fixes the slots, and the expected lists of the erase test
  // depend on which entry is last when another is erased.
  addLine(150, 150, 200, 200);  // inside
  addLine(350, 150, 400, 150);  // outside
  addLine(100, 200, 150, 200);  // on the border
  addLine(250, 250, 120, 120);  // inside, stored right to left
  addLine(250, 150, 50, 150);   // right to left with its left end outside
  addStroke(150, 260, 160, 270, 1);   // inside
  addStroke(150, 260, 160, 270, -1);  // inside but hidden
  addStroke(400, 260, 410, 270, 1);   // outside
  addStroke(200, 200, 210, 210, 1);   // inside
  addCircle(200, 200, 500, 1);  // centre inside: the radius does not count
  addCircle(400, 200, 10, 1);   // outside
  addCircle(150, 150, 10, 0);   // hidden
  addCircle(250, 250, 5, 1);    // inside
}

const std::string kWindow = "click left 100 100\nclick left 300 300\n";

}  // namespace

TEST_F(TextCommandsInProcess, EachEraseCommandTakesItsKindsFromTheWindow) {
  using P = std::vector<std::array<float, 2>>;
  using C = std::vector<std::array<float, 3>>;
  // Erasing slot 1 brings in the last line, (250, 150), which stays because its other end is at x
  // 50. Slots 2 and 3 stay, and slot 4, now the last, is erased, which leaves three.
  const P allLines = {{150, 150}, {350, 150}, {100, 200}, {250, 250}, {250, 150}};
  // The last slot takes an erased one's place and is tested in its turn.
  const P linesLeft = {{250, 150}, {350, 150}, {100, 200}};
  const P allStrokes = {{150, 260}, {150, 260}, {400, 260}, {200, 200}};
  // Slot 1 is erased and receives (200, 200), which is inside as well; it is erased in turn and
  // (400, 260) moves in and stays. Going on to slot 2 without testing slot 1 again would leave
  // (200, 200) behind.
  const P strokesLeft = {{400, 260}, {150, 260}};
  const C allCircles = {{200, 200, 500}, {400, 200, 10}, {150, 150, 10}, {250, 250, 5}};
  // The circles that remain keep their order, unlike lines and strokes. Filling gaps from the end
  // would have put (150, 150) first.
  const C circlesLeft = {{400, 200, 10}, {150, 150, 10}};
  struct Case {
    const char* code;
    P lines, strokes;
    C circles;
  } cases[] = {
      {"TE", allLines, strokesLeft, allCircles},
      {"WE", linesLeft, allStrokes, circlesLeft},
      {"EW", linesLeft, strokesLeft, circlesLeft},
  };
  for (const auto& c : cases) {
    // Each case needs the full drawing again, so the fixture is set up and torn down by hand
    // around it, in addition to the calls the framework makes.
    SetUp();
    fillDrawing();
    // Cleared after the drawing is filled, so a true value at the end can only come from the
    // erase.
    db::settings.drawingChanged = db::kFalse;
    start(kWindow);
    text::eraseInWindow(c.code);
    EXPECT_EQ(lineStarts(), c.lines) << c.code;
    EXPECT_EQ(strokeStarts(), c.strokes) << c.code;
    EXPECT_EQ(circleList(), c.circles) << c.code;
    EXPECT_EQ(db::settings.drawingChanged, db::kTrue) << c.code;
    // The hidden stroke keeps its layer: the test changes no stored value.
    if (std::string(c.code) != "WE") {
      // Slot 2 is still the hidden stroke here, because the erased strokes were both replaced in
      // slot 1.
      db::StrokeColumns t;
      EXPECT_FLOAT_EQ(t.layer[2], -1.0f) << c.code;
    }
    TearDown();
  }
}

TEST_F(TextCommandsInProcess, TheWindowMayBeGivenFromEitherCorner) {
  fillDrawing();
  start("click left 300 300\nclick left 100 100\n");
  text::eraseInWindow("EW");
  // Two of the 5 lines, two of the 4 strokes and two of the 4 circles lie inside, the same ones as
  // with the corners given the other way round.
  EXPECT_EQ(db::settings.lineCount, 3);
  EXPECT_EQ(db::settings.textStrokeCount, 2);
  EXPECT_EQ(db::settings.circleCount, 2);
}

TEST_F(TextCommandsInProcess, EscapeAtEitherCornerErasesNothing) {
  for (const char* script : {"key Esc\n", "click left 100 100\nkey Esc\n"}) {
    SetUp();
    fillDrawing();
    db::settings.drawingChanged = db::kFalse;
    start(script);
    text::eraseInWindow("EW");
    EXPECT_EQ(db::settings.lineCount, 5) << script;
    EXPECT_EQ(db::settings.textStrokeCount, 4) << script;
    EXPECT_EQ(db::settings.circleCount, 4) << script;
    // A cancelled command must not mark the drawing as changed, even when the first corner had
    // already been given.
    EXPECT_EQ(db::settings.drawingChanged, db::kFalse) << script;
    TearDown();
  }
}

TEST_F(TextCommandsInProcess, TextStrokesInTheSharedLineBuffersAreErasedThere) {
  // The memory method that keeps the stroke set in the line columns, switched in while it is used.
  db::settings.sharedBuffer = db::kTrue;
  // The strokes now live in the line columns, so they get the capacity of those. Both settings
  // must be in place before addStroke, which writes through a view made at that moment.
  db::settings.textStrokeCapacity = db::settings.lineCapacity;
  addStroke(150, 260, 160, 270, 1);
  addStroke(400, 260, 410, 270, 1);
  start(kWindow);
  text::eraseInWindow("TE");
  // The first stroke is inside and goes; the second moves from slot 2 to slot 1 and stays.
  EXPECT_EQ(strokeStarts(), (std::vector<std::array<float, 2>>{{400, 260}}));
}

TEST_F(TextCommandsInProcess, BlockAngleIsStoredAndEscapeKeepsIt) {
  start("type -30\nkey Enter\n");
  text::textSettingDialog("BA");
  EXPECT_FLOAT_EQ(text::blockAngle, -30.0f) << "any value, sign kept";
  EXPECT_FLOAT_EQ(db::settings.textAngle, 0.0f);
  // Resets the block angle and drops the rest of the first script before the Escape half begins.
  TearDown();
  SetUp();
  // 45 differs from both the default 0 and the typed 10, so the check tells a kept angle from a
  // reset one and from an accepted one.
  text::blockAngle = 45;
  start("type 10\nkey Esc\n");
  text::textSettingDialog("BA");
  EXPECT_FLOAT_EQ(text::blockAngle, 45.0f);
}

// ---- The window erases through the replay: what the screen shows afterwards ----

TEST(WindowErase, TheScreenAfterwardsIsTheRepaintOfTheTables) {
  // A line inside the window and one touching its border, a text inside and one outside.
  const std::string drawing = click(150, 150) + click(200, 180) + "click middle\n" + click(100, 200) + click(150, 200) +
                              "click middle\ntype TP\n" + click(150, 250) + "type AB\nkey Esc\ntype TP\n" +
                              click(400, 250) + "type AB\nkey Esc\n";
  struct Case {
    const char* what;
    std::string command;
    // Two lines are drawn and only one is strictly inside, so 1 is left after WE or EW and 2
    // otherwise. The 350 separates the text at x 150 from the one at 400; a count of -1 means that
    // no text was to be erased.
    int lines, strokesLeftOfThe350;
  } cases[] = {
      {"TE", "type TE\n" + kWindow, 2, 0},
      {"WE", "type WE\n" + kWindow, 1, -1},
      {"EW", "type EW\n" + kWindow, 1, 0},
      {"TE from the Text menu", move(130, 14) + click(130, 14) + move(140, 69) + click(140, 69) + kWindow, 2, 0},
      {"escape at the second corner", "type WE\nclick left 100 100\nmove 250 250\nkey Esc\n", 2, -1},
  };
  for (const auto& c : cases) {
    Session s;
    // The screen is saved right after the command, then RD repaints from the tables. The pointer
    // steps to (600, 391) and back to the parking point, so it stands at the same place in both
    // pictures.
    const auto r = s.run("key Enter\n" + drawing + c.command + kPark + shot(s, "after.png") + "type RD\n" +
                         move(600, 391) + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    EXPECT_EQ(r.dump["lineCount"], c.lines) << c.what;
    int left = 0, all = 0;
    for (const auto& st : r.dump["strokes"]) {
      ++all;
      if (st[0].get<float>() < 350) ++left;
    }
    ASSERT_GT(all, 0) << c.what;
    // Both texts are "AB" and have the same number of strokes, so if the inner one is untouched
    // exactly half of them start left of 350.
    if (c.strokesLeftOfThe350 >= 0) EXPECT_EQ(left, c.strokesLeftOfThe350) << c.what;
    else EXPECT_EQ(left, all / 2) << c.what << ": the text inside stays";
    // Row 407, the frame's edge, is left out: RD draws it unlike the start-up screen whatever ran before.
    EXPECT_EQ(replay::differingPixels(r.screen, replay::readPng(s.path("after.png")), "window_erase", 0, 14, 639, 406),
              0)
        << c.what;
  }
}
