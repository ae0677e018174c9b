// The block commands as a draftsman uses them: BC from a window, BS and BL with their files, BP, BU.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/littleendian.h"
#include "formats/blockfile.h"
#include "support/replay.h"

using replay::click;
using replay::hasText;
using replay::move;
using replay::Session;
using replay::shot;
using replay::texts;

namespace {

using Line = std::array<float, 6>;

std::vector<Line> lines(const nlohmann::json& dump) {
  std::vector<Line> out;
  for (const auto& l : dump["lines"]) {
    Line v{};
    for (std::size_t k = 0; k < 6; ++k) v[k] = l[k].get<float>();
    out.push_back(v);
  }
  return out;
}

struct Range {
  std::string name;
  int first, last;
};

std::vector<Range> blocks(const nlohmann::json& dump) {
  std::vector<Range> out;
  for (const auto& b : dump["blocks"]) out.push_back({b["name"], b["firstSlot"], b["lastSlot"]});
  return out;
}

void expectBlocks(const nlohmann::json& dump, const std::vector<Range>& expected, const std::string& what) {
  const auto got = blocks(dump);
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].name, expected[i].name) << what;
    EXPECT_EQ(got[i].first, expected[i].first) << what << " " << got[i].name;
    EXPECT_EQ(got[i].last, expected[i].last) << what << " " << got[i].name;
  }
  EXPECT_EQ(dump["blockCount"], expected.size()) << what;
}

void expectLine(const Line& l, float x1, float y1, float x2, float y2, float attr, const std::string& what) {
  EXPECT_NEAR(l[0], x1, 1e-3) << what;
  EXPECT_NEAR(l[1], y1, 1e-3) << what;
  EXPECT_NEAR(l[2], x2, 1e-3) << what;
  EXPECT_NEAR(l[3], y2, 1e-3) << what;
  EXPECT_FLOAT_EQ(l[4], attr) << what;
}

// The final move keeps the crosshair away from what is checked and lets the last command end.
const char* kPark = "move 600 390\n";

// A line drawn by two clicks, the chain ended.
std::string drawLine(int x1, int y1, int x2, int y2) { return click(x1, y1) + click(x2, y2) + "click middle\n"; }

// BC with the window corners, the reference point and the name (an empty name: Enter alone).
std::string blockCreate(int x1, int y1, int x2, int y2, int rx, int ry, const std::string& name) {
  return "type BC\n" + click(x1, y1) + click(x2, y2) + click(rx, ry) + (name.empty() ? "" : "type " + name + "\n") +
         "key Enter\n";
}

std::string typed(const std::string& code, const std::string& name) {
  return "type " + code + "\ntype " + name + "\nkey Enter\n";
}

// The chooser of BP and BU: its box stands at x = 67 and row r is picked at y = 10r + 9.
std::string pickRow(int row) { return click(80, 10 * row + 9); }
std::string place(int row, int x, int y) { return "type BP\n" + pickRow(row) + click(x, y); }

// A layout-4 drawing of n short lines (colour 15, layer 1) between x 100..503 and y 100..302.
std::string bigDrawing(int n) {
  std::string f;
  const auto put = [&](float v) { f += le::Writer().f32(v).str(); };
  for (float v : {24000.0f, 4.0f, 1.0f, 1.0f, 1.0f, static_cast<float>(n), 100.0f, 503.0f, 100.0f, 302.0f, 1.0f,
                  2.0f, 3.0f, 70.0f, 73.0f, 83.0f})
    put(v);
  auto x = [](int k) { return 100.0f + static_cast<float>(k % 400); };
  auto y = [](int k) { return 100.0f + static_cast<float>(k % 200); };
  for (int k = 1; k <= n; ++k) put(15.0f);
  for (int k = 1; k <= n; ++k) put(x(k));
  for (int k = 1; k <= n; ++k) put(y(k));
  for (int k = 1; k <= n; ++k) put(x(k) + 3);
  for (int k = 1; k <= n; ++k) put(y(k) + 2);
  for (int k = 1; k <= n; ++k) put(1.0f);
  put(0.0f);
  put(0.0f);
  return f;
}

const char* kDoor = " 2 \r\n 15 \r\n 10  0  20  10 \r\n 4.204 \r\n-5  2.5  0  .5 \r\n";

}  // namespace

// Base (100, 50) and the line (110, 50)-(120, 60): the block holds (10, 0)-(20, 10).  A line touching
// the window's border and one outside it stay out; the drawing is not changed and the window's
// rubber box leaves nothing behind.
TEST(BlockCreate, TakesWhatLiesStrictlyInsideRelativeToTheBasePoint) {
  Session s;
  const auto r = s.run("key Enter\n" + drawLine(110, 50, 120, 60) + drawLine(105, 55, 125, 55) +
                       drawLine(300, 300, 320, 320) + blockCreate(105, 45, 130, 70, 100, 50, "door") + kPark +
                       shot(s, "after.png") + "type RD\n" + kPark + shot(s, "repaint.png") + typed("BS", "door") +
                       kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  expectBlocks(r.dump, {{"DOOR", 12000, 12000}}, "one line taken");
  EXPECT_EQ(r.dump["blockLineCount"], 1);
  EXPECT_EQ(r.dump["lineCount"], 3) << "the drawing keeps its lines";
  EXPECT_TRUE(r.dump["beeps"].empty());
  EXPECT_EQ(s.readFile("DOOR.BLK"), " 1 \r\n 15 \r\n 10  0  20  10 \r\n");
  // The drawing area only: the repaint also redraws the frames and the read-out.
  replay::differingPixels(replay::readPng(s.path("repaint.png")), replay::readPng(s.path("after.png")), "bc", 0, 15,
                          639, 406);
}

// Text strokes are taken after the lines, in colour 7; the first line taken lies in the last slot,
// so the file (written from firstSlot up) lists them in reverse.
TEST(BlockCreate, TextStrokesJoinTheLinesInColourSeven) {
  Session s;
  const auto r = s.run("key Enter\n" + drawLine(160, 120, 190, 130) + "type TP\n" + click(200, 150) +
                       "type A\nkey Esc\n" + blockCreate(150, 100, 300, 200, 150, 100, "mark") + typed("BS", "mark") +
                       kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto& strokes = r.dump["strokes"];
  ASSERT_FALSE(strokes.empty());
  std::vector<std::string> expected;  // in the order taken
  expected.push_back(" 15 \r\n 10  20  40  30 \r\n");
  for (const auto& t : strokes) {
    const float x1 = t[0], y1 = t[1], x2 = t[2], y2 = t[3];
    if (!(150 < x1 && x2 < 300 && 100 < std::min(y1, y2) && std::max(y1, y2) < 200)) continue;
    using formats::blockfile::freeNumber;
    expected.push_back(freeNumber(7) + "\r\n" + freeNumber(x1 - 150.0f) + freeNumber(y1 - 100.0f) +
                       freeNumber(x2 - 150.0f) + freeNumber(y2 - 100.0f) + "\r\n");
  }
  ASSERT_GT(expected.size(), 1u) << "the letter lies inside the window";
  std::string file = " " + std::to_string(expected.size()) + " \r\n";
  for (auto it = expected.rbegin(); it != expected.rend(); ++it) file += *it;
  EXPECT_EQ(s.readFile("MARK.BLK"), file);
  expectBlocks(r.dump, {{"MARK", 12001 - static_cast<int>(expected.size()), 12000}}, "lines and strokes");
}

TEST(BlockCreate, NameRules) {
  struct Case {
    const char* name;
    const char* message;  // nullptr: no message
    std::vector<Range> blocks;
    std::size_t beeps;
  } cases[] = {
      {"door_12", nullptr, {{"DOOR", 12000, 12000}, {"DOOR_12", 11999, 11999}}, 0},
      {"abcdefghi", "Only 8 letters allowed in name", {{"DOOR", 12000, 12000}}, 1},
      {"ab cd", "Illegal letter (use A-Z 0-9)", {{"DOOR", 12000, 12000}}, 1},
      {"ab-cd", "Illegal letter (use A-Z 0-9)", {{"DOOR", 12000, 12000}}, 1},  // the drawing names' "-" is not allowed
      {"Door", nullptr, {{"DOOR", 12000, 12000}}, 1},                          // the same name upper-cased
      {"", nullptr, {{"DOOR", 12000, 12000}}, 0},                              // Enter alone makes nothing
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run("key Enter\n" + drawLine(110, 50, 120, 60) + blockCreate(105, 45, 130, 70, 100, 50, "door") +
                         blockCreate(105, 45, 130, 70, 100, 50, c.name) + kPark + texts(s, "t.json") + kPark);
    ASSERT_EQ(r.status, 0) << c.name << r.errors;
    expectBlocks(r.dump, c.blocks, c.name);
    ASSERT_EQ(r.dump["beeps"].size(), c.beeps) << c.name;
    if (c.beeps) {
      EXPECT_EQ(r.dump["beeps"][0], nlohmann::json::array({2000, 1})) << c.name;
    }
    const auto t = replay::readTexts(s.path("t.json"));
    EXPECT_TRUE(hasText(t, 10, 420, 14, "Input block name ")) << c.name;
    if (c.message) {
      EXPECT_TRUE(hasText(t, 10, 428, 14, c.message)) << c.name;
      EXPECT_TRUE(hasText(t, 10, 428, 0, c.message)) << c.name << ": wiped after its time";
    }
  }
}

TEST(BlockCreate, EscapeAtEveryStepMakesNoBlockAndLeavesNoBox) {
  struct Case {
    const char* what;
    std::string events;
  } cases[] = {
      {"first corner", "type BC\n" + click(105, 45) + "key Esc\n"},
      {"reference point", "type BC\n" + click(105, 45) + click(130, 70) + "type 5\nkey Esc\n"},
      {"name", "type BC\n" + click(105, 45) + click(130, 70) + click(100, 50) + "type do\nkey Esc\n"},
  };
  for (const auto& c : cases) {
    Session s;
    const auto r = s.run("key Enter\n" + drawLine(110, 50, 120, 60) + kPark + shot(s, "before.png") + c.events +
                         kPark + shot(s, "after.png") + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    EXPECT_TRUE(r.dump["blocks"].empty()) << c.what;
    EXPECT_EQ(r.dump["blockLineCount"], 0) << c.what;
    replay::differingPixels(replay::readPng(s.path("before.png")), replay::readPng(s.path("after.png")),
                            std::string("esc-") + c.what, 0, 14, 639, 407);
  }
}

// A window that holds nothing makes an empty block: it places and saves nothing and unloads.
TEST(BlockCreate, AnEmptyWindowMakesAnEmptyBlock) {
  Session s;
  const auto r = s.run("key Enter\n" + drawLine(110, 50, 120, 60) + blockCreate(300, 300, 350, 350, 320, 320, "none") +
                       blockCreate(105, 45, 130, 70, 100, 50, "door") + place(1, 200, 200) + typed("BS", "none") +
                       "type BU\n" + pickRow(1) + kPark + place(1, 250, 250) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(s.readFile("NONE.BLK"), " 0 \r\n");
  expectBlocks(r.dump, {{"DOOR", 12000, 12000}}, "the empty block unloaded");
  const auto got = lines(r.dump);
  ASSERT_EQ(got.size(), 2u) << "the empty block placed nothing";
  expectLine(got[1], 260, 250, 270, 260, 15, "DOOR placed after the empty block went");
}

// The block area meeting the drawing stops the copying with the long beep; the block keeps what
// was copied (here the one free slot: the first line taken).
TEST(BlockCreate, StopsWithABeepWhereTheBlocksMeetTheDrawing) {
  Session s;
  s.writeFile("BIG.DWG", bigDrawing(11999));
  const auto r = s.run("key Enter\n" + typed("DL", "big") + blockCreate(2, 16, 636, 404, 10, 20, "all") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["lineCount"], 11999);
  expectBlocks(r.dump, {{"ALL", 12000, 12000}}, "one slot was free");
  EXPECT_EQ(r.dump["blockLineCount"], 1);
  ASSERT_EQ(r.dump["beeps"].size(), 1u);
  EXPECT_EQ(r.dump["beeps"][0], nlohmann::json::array({2000, 2}));
}

TEST(Blocks, TwentyAtMost) {
  Session s;
  std::filesystem::create_directories(s.path("BLK"));
  std::string events = "key Enter\n" + drawLine(110, 50, 120, 60);
  for (int k = 1; k <= 21; ++k) {
    s.writeFile("BLK/B" + std::to_string(k) + ".BLK", " 1 \r\n 15 \r\n 1  2  3  4 \r\n");
    events += typed("BL", "b" + std::to_string(k));
  }
  events += kPark + texts(s, "bl.json") + blockCreate(105, 45, 130, 70, 100, 50, "door") + kPark +
            texts(s, "bc.json") + kPark;
  const auto r = s.run(events);
  ASSERT_EQ(r.status, 0) << r.errors;
  ASSERT_EQ(r.dump["blocks"].size(), 20u);
  EXPECT_EQ(r.dump["blocks"][19]["name"], "B20");
  EXPECT_EQ(r.dump["blocks"][19]["firstSlot"], 11981);
  EXPECT_EQ(r.dump["blockLineCount"], 20);
  for (const char* f : {"bl.json", "bc.json"}) {
    const auto t = replay::readTexts(s.path(f));
    EXPECT_TRUE(hasText(t, 10, 428, 14, "Too many components")) << f;
    EXPECT_TRUE(hasText(t, 10, 428, 0, "Too many components")) << f << ": wiped after its time";
  }
  EXPECT_EQ(r.dump["beeps"], nlohmann::json::parse("[[2000, 1], [2000, 1]]"));
}

// BS writes the block in slot order with CR LF and free-format numbers; BL in a later run puts the
// same lines in the same slots.  A typed bare name is looked for under BLK\, then where BS wrote.
TEST(BlockFiles, SaveThenLoadGivesTheSameSlots) {
  Session s;
  const auto made = s.run("key Enter\n" + drawLine(110, 50, 120, 60) + drawLine(115, 52, 111, 68) +
                          blockCreate(105, 45, 130, 70, 100, 50, "door") + typed("BS", "door") + kPark);
  ASSERT_EQ(made.status, 0) << made.errors;
  // (111, 68)-(115, 52) is stored normalised and taken second: it lies in the first slot.
  EXPECT_EQ(s.readFile("DOOR.BLK"), " 2 \r\n 15 \r\n 11  18  15  2 \r\n 15 \r\n 10  0  20  10 \r\n");
  expectBlocks(made.dump, {{"DOOR", 11999, 12000}}, "made");

  const std::string written = s.readFile("DOOR.BLK");
  const auto loaded = s.run("key Enter\n" + typed("BL", "door") + typed("BS", "door") + "key Y\n" + kPark);
  ASSERT_EQ(loaded.status, 0) << loaded.errors;
  expectBlocks(loaded.dump, {{"DOOR", 11999, 12000}}, "loaded");
  EXPECT_EQ(loaded.dump["blockLineCount"], 2);
  EXPECT_EQ(loaded.dump["lineCount"], 0) << "a loaded block is not drawn into the drawing";
  EXPECT_EQ(loaded.dump["settings"]["drawingChanged"], -1);
  EXPECT_TRUE(loaded.dump["beeps"].empty());
  EXPECT_EQ(s.readFile("DOOR.BLK"), written) << "BS wrote again what BL read";
}

// BS and BL from the File menu ("Blk save" is its twelfth item, "Blk load" the thirteenth): the same
// name entry and chooser as typed.
TEST(BlockFiles, SaveAndLoadFromTheFileMenu) {
  auto fileMenu = [](int row) { return move(20, 14) + click(20, 14) + move(30, 10 * row + 9) + click(30, 10 * row + 9); };
  Session s;
  const auto made = s.run("key Enter\n" + drawLine(110, 50, 120, 60) + blockCreate(105, 45, 130, 70, 100, 50, "door") +
                          fileMenu(12) + "type door\nkey Enter\n" + kPark);
  ASSERT_EQ(made.status, 0) << made.errors;
  EXPECT_EQ(s.readFile("DOOR.BLK"), " 1 \r\n 15 \r\n 10  0  20  10 \r\n");
  const auto loaded = s.run("key Enter\n" + fileMenu(13) + "type door\nkey Enter\n" + kPark);
  ASSERT_EQ(loaded.status, 0) << loaded.errors;
  expectBlocks(loaded.dump, {{"DOOR", 12000, 12000}}, "loaded from the menu");
  EXPECT_EQ(loaded.dump["blockLineCount"], 1);
}

TEST(BlockFiles, WhereBlockLoadLooks) {
  struct Case {
    const char* what;
    std::string events;
  } cases[] = {
      {"typed, from BLK\\ first", typed("BL", "door")},
      {"typed with its directory", typed("BL", "blk\\door")},
      {"picked from the list of the start directory", "type BL\n" + click(10, 19)},
  };
  for (const auto& c : cases) {
    Session s;
    std::filesystem::create_directories(s.path("BLK"));
    s.writeFile("BLK/DOOR.BLK", kDoor);
    s.writeFile("DOOR.BLK", " 1 \r\n 3 \r\n 1  1  2  2 \r\n");
    const auto r = s.run("key Enter\n" + c.events + place(1, 200, 200) + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    const auto got = lines(r.dump);
    const bool fromBlk = std::string(c.what).find("picked") == std::string::npos;
    ASSERT_EQ(got.size(), fromBlk ? 2u : 1u) << c.what;
    if (fromBlk) {
      expectLine(got[0], 210, 200, 220, 210, 15, c.what);
      expectLine(got[1], 195, 202.5f, 200, 200.5f, 4.204f, c.what);
    } else {
      expectLine(got[0], 201, 201, 202, 202, 3, c.what);
    }
  }
}

TEST(BlockFiles, SaveAsksBeforeOverwritingAndKeepsTheOldFileWithoutABlock) {
  struct Case {
    const char* what;
    std::string entry, key;
    const char* file;
    bool written;
    const char* message;
  } cases[] = {
      {"Y overwrites", "door", "Y", "DOOR.BLK", true, nullptr},
      {"o overwrites", "door", "o", "DOOR.BLK", true, nullptr},
      {"N keeps", "door", "N", "DOOR.BLK", false, nullptr},
      {"no such block", "gate", "Y", "GATE.BLK", false, "Block not in memory"},
  };
  for (const auto& c : cases) {
    Session s;
    s.writeFile(c.file, "old bytes");
    const auto r = s.run("key Enter\n" + drawLine(110, 50, 120, 60) + blockCreate(105, 45, 130, 70, 100, 50, "door") +
                         typed("BS", c.entry) + texts(s, "asked.json") + "key " + c.key + "\n" + kPark +
                         texts(s, "t.json") + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    EXPECT_TRUE(hasText(replay::readTexts(s.path("asked.json")), 10, 420, 14,
                        std::string("(") + c.file + ") exists, overwrite?"))
        << c.what;
    EXPECT_EQ(s.readFile(c.file), c.written ? " 1 \r\n 15 \r\n 10  0  20  10 \r\n" : "old bytes") << c.what;
    const auto t = replay::readTexts(s.path("t.json"));
    if (c.message) {
      EXPECT_TRUE(hasText(t, 10, 428, 14, c.message)) << c.what;
      EXPECT_TRUE(hasText(t, 10, 428, 0, c.message)) << c.what;
      EXPECT_EQ(r.dump["beeps"], nlohmann::json::parse("[[2000, 1]]")) << c.what;
    }
    if (c.written) {
      EXPECT_TRUE(hasText(t, 10, 445, 15, std::string("Saving, (") + c.file + ")")) << c.what;
    }
  }
  // A directory in the entry: the file goes to the start directory, and that is the file asked about.
  Session s;
  std::filesystem::create_directories(s.path("sub"));
  const auto r = s.run("key Enter\n" + drawLine(110, 50, 120, 60) + blockCreate(105, 45, 130, 70, 100, 50, "door") +
                       typed("BS", "sub\\door") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(s.exists("DOOR.BLK"));
  EXPECT_FALSE(s.exists("sub/DOOR.BLK"));
}

TEST(BlockFiles, LoadRefusals) {
  Session s;
  std::filesystem::create_directories(s.path("BLK"));
  s.writeFile("BLK/DOOR.BLK", kDoor);
  s.writeFile("BLK/WIDE.BLK", " 3 \r\n 1 \r\n 1  1  1  1 \r\n 2 \r\n 2  2  2  2 \r\n 3 \r\n 3  3  3  3 \r\n");
  s.writeFile("BIG.DWG", bigDrawing(11998));
  const auto r = s.run("key Enter\n" + typed("BL", "gate") + texts(s, "missing.json") + "key Enter\n" + kPark +
                       texts(s, "wiped.json") + typed("BL", "door") + typed("BL", "door") + typed("BL", "blk\\door") +
                       kPark + "dump " + s.path("twice.json") + "\n" + "type BU\n" + pickRow(1) + typed("DL", "big") +
                       typed("BL", "wide") + kPark + texts(s, "memory.json") + typed("BL", "door") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("missing.json")), 10, 420, 14, "File (BLK\\GATE.BLK) not found"));
  EXPECT_TRUE(hasText(replay::readTexts(s.path("wiped.json")), 10, 420, 0, "File (BLK\\GATE.BLK) not found"));
  const auto twice = replay::readJson(s.path("twice.json"));
  expectBlocks(twice, {{"DOOR", 11999, 12000}}, "the same name twice, and once with BLK\\ typed");
  EXPECT_EQ(twice["beeps"], nlohmann::json::parse("[[2000, 1], [2000, 1]]"));
  const auto memory = replay::readTexts(s.path("memory.json"));
  EXPECT_TRUE(hasText(memory, 10, 428, 14, "Not enough memory"));
  EXPECT_TRUE(hasText(memory, 10, 428, 0, "Not enough memory"));
  // Three lines do not fit above 11998; two do, up to the last slot.
  expectBlocks(r.dump, {{"DOOR", 11999, 12000}}, "after the drawing was loaded");
  EXPECT_EQ(r.dump["lineCount"], 11998);
  EXPECT_EQ(r.dump["beeps"].size(), 3u);
}

// A damaged file never stops the program: BL keeps what it could read whole, says so in the message
// area until a key, and the kept lines place as any block's.
TEST(BlockFiles, DamagedFilesLoadWhatTheyHold) {
  struct Case {
    const char* what;
    std::string file;
    const char* note;
    std::size_t kept;  // -1: no block
  } cases[] = {
      {"cut short", " 3 \r\n 15 \r\n 10  0  20  10 \r\n 4 \r\n 1  2", "Ends after 1 of 3 lines", 1},
      {"garbage numbers", " 2 \r\n 15 \r\n 10  0  20  10 \r\n 4 \r\n 1  2x  3  4 \r\n", "Line 2 holds no number", 1},
      {"a count past the end", " 30000 \r\n 15 \r\n 10  0  20  10 \r\n", "Ends after 1 of 30000 lines", 1},
      {"a count past any table", " 99999 \r\n 15 \r\n 10  0  20  10 \r\n", "Its line count is not valid", 1},
      {"no count", "\x01\x02\xff garbage", "No line count at its start", static_cast<std::size_t>(-1)},
  };
  for (const auto& c : cases) {
    Session s;
    s.writeFile("BAD.BLK", c.file);
    const bool kept = c.kept != static_cast<std::size_t>(-1);
    const auto r = s.run("key Enter\n" + typed("BL", "bad") + texts(s, "shown.json") + "key Enter\n" + kPark +
                         texts(s, "after.json") + (kept ? place(1, 200, 200) : "") + kPark);
    ASSERT_EQ(r.status, 0) << c.what << r.errors;
    const auto shown = replay::readTexts(s.path("shown.json"));
    EXPECT_TRUE(hasText(shown, 10, 428, 14, "Block file damaged:")) << c.what;
    EXPECT_TRUE(hasText(shown, 10, 436, 14, c.note)) << c.what;
    const auto after = replay::readTexts(s.path("after.json"));
    EXPECT_TRUE(hasText(after, 10, 428, 0, "Block file damaged:")) << c.what << ": wiped after the key";
    EXPECT_TRUE(hasText(after, 10, 436, 0, c.note)) << c.what;
    if (!kept) {
      EXPECT_TRUE(r.dump["blocks"].empty()) << c.what;
      EXPECT_TRUE(r.dump["lines"].empty()) << c.what;
      continue;
    }
    expectBlocks(r.dump, {{"BAD", 12000, 12000}}, c.what);
    const auto got = lines(r.dump);
    ASSERT_EQ(got.size(), c.kept) << c.what;
    expectLine(got[0], 210, 200, 220, 210, 15, c.what);
  }
}

// BP at angle 0 and, after BA, at 90 degrees (counter-clockwise on the screen about the point), and
// under a zoomed view, where the block keeps its size in world units.
TEST(BlockPlace, AtAnAngleAndUnderAZoomedView) {
  Session s;
  std::filesystem::create_directories(s.path("BLK"));
  s.writeFile("BLK/DOOR.BLK", kDoor);
  const auto r = s.run("key Enter\n" + typed("BL", "door") + place(1, 200, 200) + kPark + texts(s, "zero.json") +
                       "type BA\ntype 90\nkey Enter\n" + place(1, 300, 100) + kPark + texts(s, "ninety.json") +
                       "type BA\ntype 0\nkey Enter\ntype ZI\n" + click(320, 200) + kPark + "dump " +
                       s.path("zoomed.json") + "\n" + place(1, 400, 300) + kPark + shot(s, "placed.png") +
                       "type RD\n" + kPark + shot(s, "repaint.png") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto got = lines(r.dump);
  ASSERT_EQ(got.size(), 6u);
  expectLine(got[0], 210, 200, 220, 210, 15, "angle 0");
  expectLine(got[1], 195, 202.5f, 200, 200.5f, 4.204f, "angle 0");
  expectLine(got[2], 300, 90, 310, 80, 15, "angle 90");
  expectLine(got[3], 302.5f, 105, 300.5f, 100, 4.204f, "angle 90");
  EXPECT_FLOAT_EQ(got[0][5], 1.0f) << "the current layer";
  const auto zoomed = replay::readJson(s.path("zoomed.json"))["settings"];
  const float zoom = zoomed["zoom"], ox = zoomed["offsetX"], oy = zoomed["offsetY"];
  ASSERT_NE(zoom, 1.0f);
  const float px = 400 / zoom - ox, py = 300 / zoom - oy;
  expectLine(got[4], px + 10, py, px + 20, py + 10, 15, "zoomed");
  expectLine(got[5], px - 5, py + 2.5f, px, py + 0.5f, 4.204f, "zoomed");
  EXPECT_TRUE(hasText(replay::readTexts(s.path("zero.json")), 10, 436, 2, "Current Block angle =  0"));
  const auto ninety = replay::readTexts(s.path("ninety.json"));
  EXPECT_TRUE(hasText(ninety, 10, 436, 2, "Current Block angle =  90"));
  EXPECT_TRUE(hasText(ninety, 10, 436, 0, "Current Block angle =  90"));
  EXPECT_TRUE(hasText(ninety, 10, 420, 14, "Locate placement "));
  // The placed lines are drawn as a repaint draws them, dashed line included.
  replay::differingPixels(replay::readPng(s.path("repaint.png")), replay::readPng(s.path("placed.png")), "bp", 0, 14,
                          639, 407);
  EXPECT_EQ(r.dump["blocks"].size(), 1u) << "placing never changes the block";
}

TEST(BlockPlace, TypedOffsetsAndEscape) {
  Session s;
  std::filesystem::create_directories(s.path("BLK"));
  s.writeFile("BLK/DOOR.BLK", kDoor);
  // A typed placement counts from the anchor point, y upward; Escape and a typed name that is no
  // block place nothing.
  const auto r = s.run("key Enter\n" + typed("BL", "door") + drawLine(100, 100, 150, 100) + "type BP\n" + pickRow(1) +
                       "dump " + s.path("anchor.json") + "\ntype 50,20\nkey Enter\n" + "type BP\n" + pickRow(1) +
                       "key Esc\n" + "type BP\ntype gate\nkey Enter\n" + click(300, 300) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto anchor = replay::readJson(s.path("anchor.json"))["settings"];
  const float ax = anchor["anchorPointX"], ay = anchor["anchorPointY"];
  const auto got = lines(r.dump);
  ASSERT_EQ(got.size(), 3u) << "Escape and an unknown name place nothing";
  expectLine(got[1], ax + 50 + 10, ay - 20, ax + 50 + 20, ay - 20 + 10, 15, "typed placement");
  EXPECT_EQ(r.dump["beeps"], nlohmann::json::parse("[[2000, 1]]")) << "the unknown name beeps";
}

TEST(BlockPlace, FromTheDrawMenu) {
  // Draw menu (bar columns 458..504): "Blk createBC" is row 13, "Blk place BP" row 14.
  auto menuPick = [](int x, int row) { return move(x, 14) + click(x, 14) + move(x, 10 * row + 9) + click(x, 10 * row + 9); };
  Session s;
  const auto r = s.run("key Enter\n" + drawLine(110, 50, 120, 60) + menuPick(470, 13) + click(105, 45) + click(130, 70) +
                       click(100, 50) + "type door\nkey Enter\n" + menuPick(480, 14) + pickRow(1) + click(300, 300) + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  expectBlocks(r.dump, {{"DOOR", 12000, 12000}}, "from the menu");
  const auto got = lines(r.dump);
  ASSERT_EQ(got.size(), 2u);
  expectLine(got[1], 310, 300, 320, 310, 15, "placed from the menu");
}

// Unloading the middle of three blocks moves the lower one up; both others still place their lines.
TEST(BlockUnload, TheOthersStayPlaceable) {
  Session s;
  std::filesystem::create_directories(s.path("BLK"));
  s.writeFile("BLK/A.BLK", " 1 \r\n 1 \r\n 1  2  3  4 \r\n");
  s.writeFile("BLK/B.BLK", " 2 \r\n 2 \r\n 5  6  7  8 \r\n 2 \r\n 9  9  9  9 \r\n");
  s.writeFile("BLK/C.BLK", " 3 \r\n 3 \r\n 10  11  12  13 \r\n 4 \r\n 14  15  16  17 \r\n 5 \r\n 18  19  20  21 \r\n");
  const auto r = s.run("key Enter\n" + typed("BL", "a") + typed("BL", "b") + typed("BL", "c") + "type BU\n" + kPark +
                       texts(s, "list.json") + pickRow(2) + kPark + "dump " + s.path("unloaded.json") + "\n" +
                       place(2, 300, 300) + place(1, 100, 100) + "type BU\ntype b\nkey Enter\n" + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto list = replay::readTexts(s.path("list.json"));
  EXPECT_TRUE(hasText(list, 72, 16, 7, "A"));
  EXPECT_TRUE(hasText(list, 72, 26, 7, "B"));
  EXPECT_TRUE(hasText(list, 72, 36, 7, "C"));
  const auto unloaded = replay::readJson(s.path("unloaded.json"));
  expectBlocks(unloaded, {{"A", 12000, 12000}, {"C", 11997, 11999}}, "B unloaded");
  EXPECT_EQ(unloaded["blockLineCount"], 4);
  const auto got = lines(r.dump);
  ASSERT_EQ(got.size(), 4u);
  expectLine(got[0], 310, 311, 312, 313, 3, "C");
  expectLine(got[1], 314, 315, 316, 317, 4, "C");
  expectLine(got[2], 318, 319, 320, 321, 5, "C");
  expectLine(got[3], 101, 102, 103, 104, 1, "A");
  EXPECT_EQ(r.dump["beeps"], nlohmann::json::parse("[[2000, 1]]")) << "B is no longer there to unload";
}

// With the table full up to the block lines, no command's line goes into a block slot: the line
// tool and RE store nothing, BP places nothing, and the block saves as it was loaded.
TEST(Blocks, TheDrawingNeverGrowsIntoTheBlocks) {
  Session s;
  std::filesystem::create_directories(s.path("BLK"));
  s.writeFile("BLK/DOOR.BLK", kDoor);
  s.writeFile("BIG.DWG", bigDrawing(11997));
  const auto r = s.run("key Enter\n" + typed("DL", "big") + typed("BL", "door") + drawLine(10, 20, 30, 40) +
                       drawLine(50, 60, 70, 80) + "type RE\n" + click(200, 200) + click(250, 250) + place(1, 300, 300) +
                       typed("BS", "door") + kPark);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["lineCount"], 11998) << "one line fitted below the block";
  expectBlocks(r.dump, {{"DOOR", 11999, 12000}}, "kept");
  EXPECT_EQ(s.readFile("DOOR.BLK"), kDoor);
}

// A drawing saved while blocks are loaded holds the drawing's lines only; loading it back leaves
// no block and no block line.
TEST(Blocks, ASavedDrawingHoldsNoBlockLines) {
  Session s;
  std::filesystem::create_directories(s.path("BLK"));
  s.writeFile("BLK/DOOR.BLK", kDoor);
  const auto saved = s.run("key Enter\n" + drawLine(110, 50, 120, 60) + drawLine(300, 300, 320, 320) +
                           blockCreate(105, 45, 130, 70, 100, 50, "mine") + typed("BL", "door") + typed("DS", "house") +
                           kPark);
  ASSERT_EQ(saved.status, 0) << saved.errors;
  ASSERT_EQ(saved.dump["blockLineCount"], 3);
  EXPECT_EQ(s.readFile("HOUSE.DWG").size(), 52u + 12u + 24u * 2 + 8u);
  const auto loaded = s.run("key Enter\n" + typed("DL", "house") + kPark);
  ASSERT_EQ(loaded.status, 0) << loaded.errors;
  EXPECT_EQ(loaded.dump["lines"], saved.dump["lines"]);
  EXPECT_EQ(loaded.dump["lineCount"], 2);
  EXPECT_TRUE(loaded.dump["blocks"].empty());
  EXPECT_EQ(loaded.dump["blockLineCount"], 0);
}
