// The side menu: menu-file lines, MF on and off, highlights, picks, page switches and missing files.
#include <gtest/gtest.h>

#include <string>

#include "ui/sidemenu.h"
#include "support/replay.h"

using replay::hasText;
using replay::Screen;
using replay::Session;
using replay::click;
using replay::differingPixels;
using replay::dump;
using replay::move;
using replay::shot;
using replay::texts;

namespace {

// The y of side-menu row i and the text row of its label.
int rowY(int row) { return 10 * row + 10; }
int labelY(int row) { return 10 * row + 8; }


// Label-coloured pixels (anything but black and the highlight's white) in the strip's rows.
int stripInk(const Screen& sc, int y1, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = 561; x <= 639; ++x)
      if (sc.at(x, y) != 0) ++n;
  return n;
}

std::string menuFile(const std::vector<std::string>& rows) {
  std::string s;
  for (const auto& row : rows) s += row + "\r\n";
  return s;
}

}  // namespace

TEST(SideMenuFile, LinesGiveLabelCodeHotKeysAndPage) {
  struct Case {
    const char* line;
    const char* label;
    const char* code;
    const char* descriptor;
    char first, second;
    int secondIndex;
  } cases[] = {
      {"Zoom all/ZA106", "Zoom all", "ZA", " 1 6", 'Z', 'a', 5},
      {"Extend/XT002", "Extend", "XT", " 0 2", 0, 'x', 1},
      {"Dbl line/DD100", "Dbl line", "DD", " 1 0", 'D', 0, 0},
      // v equal to DD: a page-switch row; the page is the last two characters...
      {"Edit   >>/MS10102", "Edit   >>", "MS", " 1 1/2", 'E', 'E', 0},
      {"Far/MS00012", "Far", "MS", " 0 0/12", 0, 0, 0},
      // ... or the last one when those two do not read as a number above 0.
      {"Back/MS000x5", "Back", "MS", " 0 0/5", 0, 0, 0},
      // A hot key beyond the line is not drawn.
      {"Arc/AR190", "Arc", "AR", " 1 90", 'A', 0, 0},
      {"Heading", "Heading", "", "", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto row = menus::parseSideMenuLine(c.line);
    EXPECT_EQ(row.label, c.label);
    EXPECT_EQ(row.code, c.code);
    EXPECT_EQ(row.descriptor, c.descriptor);
    EXPECT_EQ(row.firstHotKey, c.first);
    EXPECT_EQ(row.secondHotKey, c.second);
    if (c.second) {
      EXPECT_EQ(row.secondHotKeyIndex, c.secondIndex);
    }
  }
}

TEST(SideMenuFile, LinesAreReadAsOneField) {
  EXPECT_EQ(menus::menuFileField("  Arc/AR102  "), "Arc/AR102");
  EXPECT_EQ(menus::menuFileField("Ar,c/AR102"), "Ar");
  EXPECT_EQ(menus::menuFileField("   "), "");
  EXPECT_EQ(menus::sideMenuFileName(12), "menu12.cme");
}

// MF shows page 1 in a strip right of column 560 and frames the smaller drawing area; MF again
// gives the whole width back and leaves nothing of the strip behind.
TEST(SideMenu, MenuFlipShowsTheStripAndFlipsBack) {
  Session s;
  const auto r = s.run("key Enter\n" + move(200, 300) + shot(s, "before.png") + texts(s, "flush.json") +
                       "type MF\n" + move(200, 301) + dump(s, "on-dump.json") + texts(s, "on.json") +
                       shot(s, "on.png") + move(610, 300) + dump(s, "strip.json") + move(200, 300) +
                       "type MF\nkey Esc\n" + move(200, 301) + move(200, 300) + shot(s, "after.png"));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto on = replay::readJson(s.path("on-dump.json"));
  EXPECT_EQ(on["settings"]["drawRight"], 560);
  EXPECT_EQ(on["settings"]["sideMenuOn"], -1);
  EXPECT_EQ(replay::readJson(s.path("strip.json"))["settings"]["cursorX"], 610) << "the strip can be reached";
  const auto t = replay::readTexts(s.path("on.json"));
  EXPECT_TRUE(hasText(t, 562, labelY(1), 14, "* DRAW *"));     // the first row
  EXPECT_TRUE(hasText(t, 562, labelY(2), 2, "Rectangle"));
  EXPECT_TRUE(hasText(t, 562, labelY(2), 10, "R"));            // hot keys
  EXPECT_TRUE(hasText(t, 570, labelY(2), 10, "e"));
  EXPECT_TRUE(hasText(t, 562, labelY(24), 7, "Snap cen"));     // beyond row 23
  EXPECT_TRUE(hasText(t, 562, labelY(31), 7, "Edit   >>"));
  const Screen sc = replay::readPng(s.path("on.png"));
  EXPECT_EQ(sc.at(560, 200), 15) << "the drawing-area frame moved left";
  EXPECT_EQ(sc.at(600, 14), 0) << "no frame in the strip";
  // The status box ends at the strip; the calculator covers its edge but for the display row.
  EXPECT_EQ(sc.at(560, 473), 2);
  EXPECT_EQ(replay::readPng(s.path("before.png")).at(560, 473), 0);
  for (int c = 1; c <= 15; ++c) EXPECT_EQ(sc.at(499 + 9 * c, 7), c) << "palette swatch " << c;
  EXPECT_EQ(r.dump["settings"]["drawRight"], 639);
  EXPECT_EQ(r.dump["settings"]["sideMenuOn"], 0);
  differingPixels(replay::readPng(s.path("before.png")), replay::readPng(s.path("after.png")), "flip-twice");
}

TEST(SideMenu, NoSideMenuOnTheShortScreen) {
  Session s;
  const auto r = s.run("key Enter\n" + move(200, 100) + "type MF\n" + move(200, 101), {"--adapter", "5"});
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["drawRight"], 639);
  EXPECT_EQ(r.dump["settings"]["sideMenuOn"], 0);
}

// A pick runs the row's code as if typed: the same zoom as typing ZI and clicking the same centre.
TEST(SideMenu, PickRunsTheRowsCommand) {
  Session typed, picked;
  const auto t = typed.run("key Enter\n" + move(200, 100) + "type MF\n" + move(300, 200) + "type ZI\n" +
                           click(300, 200) + move(301, 200));
  const int zoomIn = 15;
  const auto p = picked.run("key Enter\n" + move(200, 100) + "type MF\n" + move(600, rowY(zoomIn)) +
                            move(601, rowY(zoomIn)) + shot(picked, "lit.png") + texts(picked, "lit.json") +
                            click(601, rowY(zoomIn)) + dump(picked, "moved.json") + click(300, 200) +
                            move(301, 200) + shot(picked, "after.png"));
  ASSERT_EQ(t.status, 0) << t.errors;
  ASSERT_EQ(p.status, 0) << p.errors;
  EXPECT_EQ(p.dump["settings"]["lastCommand"], "ZI");
  ASSERT_NE(t.dump["settings"]["zoom"].get<float>(), 1.0f);
  for (const char* k : {"zoom", "offsetX", "offsetY"}) EXPECT_EQ(p.dump["settings"][k], t.dump["settings"][k]) << k;
  // Before the command asks for its point the pointer is put into the drawing area.
  const auto moved = replay::readJson(picked.path("moved.json"));
  EXPECT_EQ(moved["settings"]["cursorX"], 530);
  EXPECT_EQ(moved["settings"]["cursorY"], 200);
  const Screen lit = replay::readPng(picked.path("lit.png"));
  EXPECT_EQ(lit.at(561, 10 * zoomIn + 7), 15) << "highlight box";
  EXPECT_EQ(lit.at(639, 10 * zoomIn + 16), 15);
  EXPECT_EQ(lit.at(561, 10 * zoomIn + 6), 0) << "the row above is not lit";
  EXPECT_TRUE(hasText(replay::readTexts(picked.path("lit.json")), 562, labelY(zoomIn), 4, "Zoom in"));
  EXPECT_GT(lit.count(562, labelY(zoomIn), 620, labelY(zoomIn) + 7, 4), 20);
}

// Rows 35 to 38 and empty rows do not react; moving across rows takes each highlight away again.
TEST(SideMenu, DeadRowsAndLeftHighlights) {
  Session s;
  auto rows = std::vector<std::string>(40);
  rows[0] = "Mine";
  rows[1] = "Zoom all/ZA106";
  rows[35] = "Dead/ZA106";
  s.writeFile("menu1.cme", menuFile(rows));
  const auto r = s.run("key Enter\n" + move(200, 100) + "type MF\nkey Esc\n" + move(200, 101) + move(200, 100) +
                       shot(s, "on.png") + move(600, rowY(36)) + click(600, rowY(36)) + move(600, rowY(3)) +
                       click(600, rowY(3)) + move(600, rowY(2)) + move(600, rowY(5)) + move(600, 5) +
                       dump(s, "top.json") + move(200, 101) + move(200, 100) + shot(s, "left.png"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.dump["settings"]["lastCommand"], "MF");
  EXPECT_FLOAT_EQ(r.dump["settings"]["zoom"].get<float>(), 1.0f);
  // Above row 2 the pointer is held at row 25.
  EXPECT_EQ(replay::readJson(s.path("top.json"))["settings"]["cursorY"], 25);
  differingPixels(replay::readPng(s.path("on.png")), replay::readPng(s.path("left.png")), "highlights-left");
}

TEST(SideMenu, PageRowsSwitchPages) {
  struct Step {
    int row, page;
    const char* title;
  } steps[] = {{31, 2, "* EDIT *"}, {32, 3, "Text+File"}, {31, 1, "* DRAW *"}};
  Session s;
  std::string ev = "key Enter\n" + move(200, 100) + "type MF\n" + move(200, 101);
  for (int i = 0; i < 3; ++i)
    ev += texts(s, "flush" + std::to_string(i) + ".json") + move(600, rowY(steps[i].row)) +
          click(600, rowY(steps[i].row)) + move(300, 200) + dump(s, "dump" + std::to_string(i) + ".json") +
          texts(s, "page" + std::to_string(i) + ".json") + shot(s, "page" + std::to_string(i) + ".png");
  ev += "type MS\n" + move(300, 201);
  const auto r = s.run(ev);
  ASSERT_EQ(r.status, 0) << r.errors;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(steps[i].title);
    EXPECT_EQ(replay::readJson(s.path("dump" + std::to_string(i) + ".json"))["settings"]["sideMenuPage"],
              steps[i].page);
    EXPECT_TRUE(hasText(replay::readTexts(s.path("page" + std::to_string(i) + ".json")), 562, labelY(1), 14,
                        steps[i].title));
    const Screen sc = replay::readPng(s.path("page" + std::to_string(i) + ".png"));
    for (int c = 1; c <= 15; ++c) EXPECT_EQ(sc.at(499 + 9 * c, 7), c) << "palette swatch " << c;
  }
  // Page 1 has a row 25, page 2 none: nothing of it is left after the switch.
  EXPECT_EQ(stripInk(replay::readPng(s.path("page0.png")), labelY(25) - 1, labelY(25) + 8), 0);
  EXPECT_GT(stripInk(replay::readPng(s.path("page2.png")), labelY(25) - 1, labelY(25) + 8), 0);
  // Typed, MS switches nothing.
  EXPECT_EQ(r.dump["settings"]["sideMenuPage"], 1);
}

TEST(SideMenu, MissingAndShortMenuFilesShowWhatTheyHave) {
  Session s;
  s.writeFile("menu1.cme", "Mine\r\nZoom all/ZA106\r\nGone   >>/MS10107\r\n");
  const auto r = s.run("key Enter\n" + move(200, 100) + texts(s, "flush.json") + "type MF\n" + move(200, 101) +
                       texts(s, "short.json") + move(600, rowY(3)) + click(600, rowY(3)) + move(300, 200) +
                       texts(s, "missing.json") + shot(s, "missing.png") + dump(s, "missing-dump.json"));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto shortFile = replay::readTexts(s.path("short.json"));
  EXPECT_TRUE(hasText(shortFile, 562, labelY(1), 14, "Mine"));
  EXPECT_TRUE(hasText(shortFile, 562, labelY(2), 2, "Zoom all"));
  EXPECT_TRUE(hasText(shortFile, 10, 428, 15, "menu1.cme has only 3 of 40 rows"));
  const auto missing = replay::readTexts(s.path("missing.json"));
  EXPECT_TRUE(hasText(missing, 10, 428, 15, "Menu file menu7.cme not found"));
  const auto j = replay::readJson(s.path("missing-dump.json"));
  EXPECT_EQ(j["settings"]["sideMenuPage"], 7);
  EXPECT_EQ(j["beeps"].size(), 2u);
  EXPECT_EQ(stripInk(replay::readPng(s.path("missing.png")), 15, 407), 0) << "an empty side menu";
}

// Entering the strip drops a line in progress: its rubber band goes and no line is stored.  (While
// a chain runs the line tool keeps the pointer out of the strip; a command that ends by releasing
// the pointer, here UE, lets it through with the chain still open.)
TEST(SideMenu, EnteringTheStripDropsALineInProgress) {
  Session s;
  const auto r = s.run("key Enter\n" + move(200, 100) + "type MF\nkey Esc\n" + move(200, 101) + move(200, 100) +
                       shot(s, "before.png") + click(200, 100) + "type UE\n" + move(400, 300) + move(600, 300) +
                       move(200, 101) + move(200, 100) + shot(s, "after.png") + dump(s, "after.json"));
  ASSERT_EQ(r.status, 0) << r.errors;
  const auto j = replay::readJson(s.path("after.json"));
  EXPECT_EQ(j["settings"]["pointState"], 0);
  EXPECT_EQ(j["settings"]["lineCount"], 0);
  // The click moved the reference point, so the read-out below differs; the picture above must not.
  differingPixels(replay::readPng(s.path("before.png")), replay::readPng(s.path("after.png")), "band-dropped", 0, 0,
                  639, 407);
}

// A menu file has 40 rows, and the last one is shown too, on the band below the strip; a page without
// a row 40 leaves nothing of the old one there.
TEST(SideMenu, RowFortyIsShownAndTakenAwayByAPageSwitch) {
  Session s;
  auto first = std::vector<std::string>(40), second = std::vector<std::string>(40);
  first[0] = "One";
  first[30] = "Next/MS10102";
  first[39] = "Forty/ZA106";
  second[0] = "Two";
  s.writeFile("menu1.cme", menuFile(first));
  s.writeFile("menu2.cme", menuFile(second));
  const auto r = s.run("key Enter\n" + move(200, 100) + shot(s, "off.png") + texts(s, "flush.json") + "type MF\n" +
                       move(200, 101) + texts(s, "page1.json") + move(600, rowY(31)) + click(600, rowY(31)) +
                       move(200, 101) + shot(s, "page2.png"));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(hasText(replay::readTexts(s.path("page1.json")), 562, labelY(40), 7, "Forty"));
  EXPECT_EQ(r.dump["settings"]["sideMenuPage"], 2);
  // The band of row 40 shows the frame and the keypad again, as before the side menu was on.
  differingPixels(replay::readPng(s.path("off.png")), replay::readPng(s.path("page2.png")), "row40-band", 561,
                  labelY(40), 639, labelY(40) + 7);
}
